#include "PingAddress.h"

#include <QProcess>
#include <QStandardPaths>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

#include <mutex>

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

bool PingAddress(const QString& address)
{
    if (!isIpv4Address(address))
        return false;
    const QString program = QStandardPaths::findExecutable(QStringLiteral("ping"));
    if (program.isEmpty())
        return false;

    QProcess process;
    process.setProgram(program);
    process.setArguments(pingArguments(address, hostPingPlatform()));
    process.setStandardInputFile(QProcess::nullDevice());
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
#ifdef Q_OS_WIN
    process.setCreateProcessArgumentsModifier(
        [](QProcess::CreateProcessArguments* arguments) { arguments->flags |= CREATE_NO_WINDOW; });
#endif
    process.start();
    if (!process.waitForStarted())
        return false;
    if (!process.waitForFinished(ProbeLimitMs)) {
        process.kill();
        process.waitForFinished();
        return false;
    }
    return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

namespace {

std::mutex g_probeLock;
std::function<bool(const QString&)> g_probe;

} // namespace

bool probeInUse(const QString& address)
{
    std::function<bool(const QString&)> probe;
    {
        const std::lock_guard lock(g_probeLock);
        probe = g_probe;
    }
    return probe ? probe(address) : PingAddress(address);
}

void setProbeInUse(std::function<bool(const QString&)> probe)
{
    const std::lock_guard lock(g_probeLock);
    g_probe = std::move(probe);
}
