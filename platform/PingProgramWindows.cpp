#include "PingProgram.h"

#include <QProcess>

#include <windows.h>

namespace platform {

PingPlatform hostPingPlatform()
{
    return PingPlatform::Windows;
}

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
    if (!process.waitForFinished(PingProgramLimitMs)) {
        process.kill();
        process.waitForFinished();
        return false;
    }
    return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0 &&
           process.readAllStandardOutput().contains("TTL=");
}

} // namespace platform
