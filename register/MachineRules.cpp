/*
 * Decides whether typed or imported fields may become a machine. The single-field checks answer
 * yes or no; machineInputProblem and importedMachineProblem run them in a fixed order and return
 * the text of the first failure, empty meaning accepted. controlCharacterAt stands apart and
 * reports a position instead.
 */
#include "MachineRules.h"

#include <QRegularExpression>

#include <charconv>

namespace {

// Explicit [0-9] and [a-zA-Z]: \d and \w would also take other scripts' digits and letters.
// Compiled once: an import checks every record.
QRegularExpression wholeMatch(const char* pattern)
{
    // The anchors enclose the whole alternation; without them nine digits would pass on their
    // first eight.
    QRegularExpression expression(
        QRegularExpression::anchoredPattern(QString::fromLatin1(pattern)));
    expression.optimize();
    return expression;
}

} // namespace

bool validate_drawingnr(const QString& text)
{
    // Takes 12345678 and 12A3456789, but not 12A34567, which has only five digits after the
    // letter.
    static const QRegularExpression drawingNr = wholeMatch("[0-9]{8}|[0-9]{2}[a-zA-Z][0-9]{7}");
    return drawingNr.match(text).hasMatch();
}

bool validate_ipadres(const QString& text)
{
    if (text.isEmpty())
        return true;
    // Three characters hold at most 999, so the conversion below cannot overflow; 007 passes and
    // 0255 does not.
    if (text.size() > 3)
        return false;
    // Unsigned: no sign is taken; other scripts' digits become '?' and are refused.
    const QByteArray digits = text.toLatin1();
    unsigned value = 0;
    const auto [end, error] = std::from_chars(digits.cbegin(), digits.cend(), value);
    // The number must use up the whole text: "12a" stops at the letter and is refused, as is 256.
    return error == std::errc() && end == digits.cend() && value <= 255;
}

bool validate_SlaveNr(const QString& text)
{
    return text.isEmpty() ||
           (text.size() == 1 && text[0] >= QLatin1Char('0') && text[0] <= QLatin1Char('9'));
}

QString machineInputProblem(const MachineInput& input)
{
    if (!validate_drawingnr(input.drawingNr))
        return QStringLiteral(
            "drawing number must be 8 digits (0-9), or 2 digits, a letter (a-z, A-Z) and 7 digits");
    if (!validate_ipadres(input.ipAdres))
        return QStringLiteral("ip-adres must be between 1 - 255");
    if (!validate_SlaveNr(input.slaveNr))
        return QStringLiteral("Slave nr must be between 0 - 9");
    if (input.name.isEmpty())
        return QStringLiteral("machine name can not be empty");
    // size() counts UTF-16 units, so a character outside the basic plane counts as two.
    if (input.name.size() > MaxFieldLength)
        return QStringLiteral("machine name can not be longer than %1 characters")
            .arg(MaxFieldLength);
    return QString();
}

QString importedMachineProblem(const MachineInput& input)
{
    // Trimmed for this test only: blanks alone are refused, while blanks around a number stay in
    // it.
    if (input.drawingNr.trimmed().isEmpty())
        return QStringLiteral("the drawing number is empty");
    if (!validate_ipadres(input.ipAdres))
        return QStringLiteral("the subnet (ipAdres) \"%1\" is not a number 0-255")
            .arg(input.ipAdres);
    if (!validate_SlaveNr(input.slaveNr))
        return QStringLiteral("the slave number \"%1\" is not one digit 0-9").arg(input.slaveNr);
    if (input.name.isEmpty())
        return QStringLiteral("the name is empty");
    return QString();
}

// Returns the first such place: "a\nb" gives 1 with Refused and -1 with Allowed, while a tab is
// reported either way.
qsizetype controlCharacterAt(QStringView text, LineEnds lineEnds)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        const bool lineEnd = c == u'\r' || c == u'\n';
        if ((c < 0x20 || c == 0x7f) && !(lineEnd && lineEnds == LineEnds::Allowed))
            return i;
    }
    return -1;
}
