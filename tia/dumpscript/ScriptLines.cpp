#include "ScriptLines.h"

#include "FindNth.h"

namespace tia::dumpscript {

namespace {

QString indexList(const QList<int>& indices)
{
    QStringList parts;
    for (int index : indices)
        parts.append(QString::number(index));
    return parts.join(QLatin1Char(','));
}

// The element named inside the tag: "<label>[i]" & ... SmartTags("<db>.<path>[i]")
void appendElementLines(const SettingEntry& entry, const QString& dbName, const QList<int>& bounds,
                        QStringList& lines)
{
    forEachIndex(bounds, [&](const QList<int>& indices) {
        const QString index = QLatin1Char('[') + indexList(indices) + QLatin1Char(']');
        lines.append(
            QStringLiteral("oFile.LinePrint(\"%1%2\" & sDelimiter & SmartTags(\"%3.%4%2\") "
                           "& sGap & sDelimiter)")
                .arg(entry.label, index, dbName, entry.path));
    });
}

// One element read from the array tag by index, the index printed after it.
void appendIndexedLines(const SettingEntry& entry, const QString& dbName, int bound,
                        QStringList& lines)
{
    for (int x = 0; x <= bound; ++x) {
        lines.append(
            QStringLiteral("oFile.LinePrint(\"%1\" & sDelimiter & SmartTags(\"%2.%3\")(%4) "
                           "& sDelimiter & \"%4\" & sGap & sDelimiter)")
                .arg(entry.label, dbName, entry.path, QString::number(x)));
    }
}

} // namespace

void appendScriptLines(const SettingEntry& entry, const QString& dbName, QStringList& lines)
{
    const QString& type = entry.datatype;
    // A type merely named like an array (a quoted user data type) is a single value.
    const bool isArray = type.startsWith(QLatin1String("Array["));
    if (isArray && !type.contains(QLatin1Char(','))) {
        const int bound = upperBound(type, 1, QStringLiteral("]"), 1);
        if (type.contains(QLatin1String("String")))
            appendElementLines(entry, dbName, {bound}, lines);
        else
            appendIndexedLines(entry, dbName, bound, lines);
    } else if (isArray) {
        const qsizetype dimensions = type.count(QLatin1String(".."));
        if (dimensions >= 2 && dimensions <= 4)
            appendElementLines(entry, dbName, upperBounds(type), lines);
    } else {
        lines.append(QStringLiteral("oFile.LinePrint(\"%1\" & sDelimiter & SmartTags(\"%2.%3\") & "
                                    "sGap & sDelimiter)")
                         .arg(entry.label, dbName, entry.path));
    }
}

} // namespace tia::dumpscript
