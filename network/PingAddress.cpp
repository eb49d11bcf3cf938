/*
 * Probes an address by running the system's ping program once. The text must pass as a plain
 * dotted IPv4 address before it reaches the command line.
 */
#include "PingAddress.h"

#include <QStandardPaths>

// One request with a wait of half a second in either style: Windows takes milliseconds (500), the
// other form seconds (0.5).
QStringList pingArguments(const QString& address, platform::PingPlatform style)
{
    if (style == platform::PingPlatform::Windows)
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
        // A leading zero is refused because some programs read such a field as octal: "010" could
        // mean 8. Three digits at most also keep toInt() in range.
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
    return !program.isEmpty() &&
           platform::pingAnswers(program, pingArguments(address, platform::hostPingPlatform()));
}
