#include "MachineRules.h"

#include <QRegularExpression>

namespace {

bool matchesWhole(const QString& text, const char* pattern)
{
    // Explicit [0-9] and [a-zA-Z]: \d and \w would also take other scripts' digits and letters.
    const QRegularExpression expression(
        QRegularExpression::anchoredPattern(QString::fromLatin1(pattern)));
    return expression.match(text).hasMatch();
}

} // namespace

bool validate_drawingnr(const QString& text)
{
    return matchesWhole(text, "[0-9]{8}|[0-9]{2}[a-zA-Z][0-9]{7}");
}

bool validate_ipadres(const QString& text)
{
    return text.isEmpty() || matchesWhole(text, "[01]?[0-9]{1,2}|2[0-4][0-9]|25[0-5]");
}

bool validate_SlaveNr(const QString& text)
{
    return text.isEmpty() || matchesWhole(text, "[0-9]");
}

QString machineInputProblem(const MachineInput& input)
{
    if (!validate_drawingnr(input.drawingNr))
        return QStringLiteral("drawing number must be 8 numbers");
    if (!validate_ipadres(input.ipAdres))
        return QStringLiteral("ip-adres must be between 1 - 255");
    if (!validate_SlaveNr(input.slaveNr))
        return QStringLiteral("Slave nr must be between 0 - 9");
    if (input.name.isEmpty())
        return QStringLiteral("machine name can not be empty");
    return QString();
}
