#include "PingAddress.h"

#include <QStandardPaths>

#ifdef Q_OS_WIN
#include <QProcess>

#include <windows.h>
#else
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
#endif

namespace {

// Far beyond one probe's wait; a ping that hangs past it is taken for unreachable.
constexpr int ProbeLimitMs = 10000;

} // namespace

PingPlatform hostPingPlatform()
{
#ifdef Q_OS_WIN
    return PingPlatform::Windows;
#else
    return PingPlatform::Unix;
#endif
}

QStringList pingArguments(const QString& address, PingPlatform platform)
{
    if (platform == PingPlatform::Windows)
        return {QStringLiteral("-n"), QStringLiteral("1"), QStringLiteral("-w"),
                QStringLiteral("500"), address};
    return {QStringLiteral("-c"), QStringLiteral("1"), QStringLiteral("-W"), QStringLiteral("0.5"),
            address};
}

bool isIpv4Address(const QString& address)
{
    const QStringList fields = address.split(QLatin1Char('.'));
    if (fields.size() != 4)
        return false;
    for (const QString& field : fields) {
        if (field.isEmpty() || field.size() > 3 ||
            (field.size() > 1 && field[0] == QLatin1Char('0')))
            return false;
        for (const QChar c : field) {
            if (c < QLatin1Char('0') || c > QLatin1Char('9'))
                return false;
        }
        if (field.toInt() > 255)
            return false;
    }
    return true;
}

namespace {

#ifdef Q_OS_WIN
// Windows' ping also ends with status 0 when the only reply is a router's "Destination host
// unreachable" (and Wine's whatever happened), so an answer must show as its reply line,
// which carries "TTL=" in every language.
bool pingAnswers(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.setProgram(program);
    process.setArguments(arguments);
    process.setStandardInputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    process.setCreateProcessArgumentsModifier(
        [](QProcess::CreateProcessArguments* creation) { creation->flags |= CREATE_NO_WINDOW; });
    process.start();
    if (!process.waitForStarted())
        return false;
    if (!process.waitForFinished(ProbeLimitMs)) {
        process.kill();
        process.waitForFinished();
        return false;
    }
    return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0 &&
           process.readAllStandardOutput().contains("TTL=");
}
#else
// posix_spawn, not QProcess: a plant-wide sweep starts hundreds of these side by side, and
// a spawn that shares the address space until exec costs a fraction of a fork of this
// process.
bool pingAnswers(const QString& program, const QStringList& arguments)
{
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
    const int pidfd = static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
    if (pidfd >= 0) {
        pollfd ended{pidfd, POLLIN, 0};
        int ready = 0;
        do
            ready = poll(&ended, 1, ProbeLimitMs);
        while (ready < 0 && errno == EINTR);
        if (ready == 0) {
            inTime = false;
            kill(pid, SIGKILL);
        }
        close(pidfd);
    }
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return inTime && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}
#endif

} // namespace

bool PingAddress(const QString& address)
{
    if (!isIpv4Address(address))
        return false;
    const QString program = QStandardPaths::findExecutable(QStringLiteral("ping"));
    return !program.isEmpty() && pingAnswers(program, pingArguments(address, hostPingPlatform()));
}
