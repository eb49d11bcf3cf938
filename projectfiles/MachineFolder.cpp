/*
 * Builds a machine's folder name and checks its two parts. The name is joined without any check,
 * so machineFolderProblem has to be asked before a folder is made from it.
 */
#include "MachineFolder.h"

namespace {

std::optional<QString> valueProblem(const QString& value, const QString& what)
{
    // Both separators are refused on each system, not just the system's own.
    if (value.contains(QLatin1Char('/')) || value.contains(QLatin1Char('\\')))
        return what + QStringLiteral(" contains a path separator");
    if (value == QLatin1String(".") || value == QLatin1String(".."))
        return what + QStringLiteral(" is \"") + value + QLatin1Char('"');
    // "C:12" is refused, "1:5" passes. The size test comes first, as value[1] needs two
    // characters.
    if (value.size() >= 2 && value[1] == QLatin1Char(':') && value[0].isLetter() &&
        value[0].unicode() < 0x80)
        return what + QStringLiteral(" starts with a drive");
    for (const QChar c : value) {
        if (c.unicode() < 0x20)
            return what + QStringLiteral(" contains a control character");
    }
    return std::nullopt;
}

} // namespace

QString machineFolderName(const QString& drawingNr, const QString& machineName)
{
    return drawingNr + QLatin1Char(' ') + machineName;
}

std::optional<QString> machineFolderProblem(const QString& drawingNr, const QString& machineName)
{
    // When both values are bad, the drawing number is the one reported.
    if (const auto problem = valueProblem(drawingNr, QStringLiteral("the drawing number")))
        return problem;
    return valueProblem(machineName, QStringLiteral("the machine name"));
}
