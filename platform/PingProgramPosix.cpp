/*
 * Starts the ping as a child process, waits a limited time for its end and judges by its exit
 * status alone. The child goes from posix_spawn to a poll on its pidfd and then to waitpid, which
 * also follows a kill. What the ping prints is thrown away.
 */
#include "PingProgram.h"

#include <QFile>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace platform {

PingPlatform hostPingPlatform()
{
    return PingPlatform::Unix;
}

// posix_spawn, not QProcess: a plant-wide sweep starts hundreds of these side by side, and
// a spawn that shares the address space until exec costs a fraction of a fork of this
// process.
bool pingAnswers(const QString& program, const QStringList& arguments)
{
    // Owns the bytes that argv points into, so it must stay alive and unchanged until the spawn is
    // done.
    std::vector<QByteArray> texts;
    texts.push_back(QFile::encodeName(program));
    for (const QString& argument : arguments)
        texts.push_back(argument.toLocal8Bit());
    std::vector<char*> argv;
    for (QByteArray& text : texts)
        argv.push_back(text.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0)
        return false;

    bool inTime = true;
    // A pidfd turns readable when its process ends, which lets poll put a limit on the wait.
    const int pidfd = static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
    if (pidfd >= 0) {
        pollfd ended{pidfd, POLLIN, 0};
        int ready = 0;
        do
            ready = poll(&ended, 1, PingProgramLimitMs);
        while (ready < 0 && errno == EINTR);
        if (ready == 0) {
            inTime = false;
            kill(pid, SIGKILL);
        }
        close(pidfd);
    }
    int status = 0;
    // Collects the child after a kill as well; otherwise it would remain as a zombie.
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    // inTime matters on its own: a ping that ends with 0 between the timeout and the kill still
    // counts as unanswered.
    return inTime && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

} // namespace platform
