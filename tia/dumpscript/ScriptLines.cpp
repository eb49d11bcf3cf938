/*
 * Turns the datatype of an entry into the script lines that print its values. scriptShape() picks
 * a form and the upper bounds, lineCount() works out how many lines that makes, and
 * appendScriptLines() writes them to a LineSink. The last two work from the shape alone and do not
 * look at the datatype again.
 */
#include "ScriptLines.h"

#include "platform/TextLineEnd.h"

#include <limits>

namespace tia::dumpscript {

namespace {

const QLatin1String LineEnd = platform::textLineEnd();

void appendIndexList(const QList<qint64>& indices, QString& text)
{
    text += QLatin1Char('[');
    for (qsizetype i = 0; i < indices.size(); ++i) {
        if (i > 0)
            text += QLatin1Char(',');
        text += QString::number(indices[i]);
    }
    text += QLatin1Char(']');
}

} // namespace

qint64 ScriptShape::lineCount() const
{
    switch (form) {
    case Form::Value:
        return 1;
    case Form::Nothing:
        return 0;
    case Form::Indexed:
    case Form::Element:
        break;
    }
    // Indices count from 0, so bounds {3, 1} give (3 + 1) * (1 + 1) = 8 lines. A negative bound
    // gives none.
    qint64 count = 1;
    for (qint64 bound : bounds) {
        if (bound < 0)
            return 0;
        // The largest qint64 is used as it stands, because adding 1 would overflow.
        count = saturatingProduct(count,
                                  bound == std::numeric_limits<qint64>::max() ? bound : bound + 1);
    }
    return count;
}

ScriptShape scriptShape(const QString& datatype, const UserConstants& constants)
{
    // A type merely named like an array (a quoted user data type) is a single value.
    const bool isArray = datatype.startsWith(QLatin1String("Array["));
    if (!isArray)
        return {ScriptShape::Form::Value, {}};
    if (!datatype.contains(QLatin1Char(','))) {
        const qint64 bound = upperBound(datatype, 1, QStringLiteral("]"), 1, constants);
        // The test is for contained text, so an array of WString takes the Element form too.
        return {datatype.contains(QLatin1String("String")) ? ScriptShape::Form::Element
                                                           : ScriptShape::Form::Indexed,
                {bound}};
    }
    // Each dimension brings one "..", so "Array[0..1, 0..2] of Int" counts 2.
    const qsizetype dimensions = datatype.count(QLatin1String(".."));
    if (dimensions < 2 || dimensions > 4)
        return {ScriptShape::Form::Nothing, {}};
    return {ScriptShape::Form::Element, upperBounds(datatype, constants)};
}

void appendScriptLines(const SettingEntry& entry, const ScriptShape& shape, const QString& dbName,
                       LineSink& sink)
{
    // The reference is held across every lineEnded() call, so a sink may empty this string but
    // must keep returning the same one.
    QString& text = sink.text();
    switch (shape.form) {
    case ScriptShape::Form::Value:
        text += QLatin1String("oFile.LinePrint(\"") + entry.label +
                QLatin1String("\" & sDelimiter & SmartTags(\"") + dbName + QLatin1Char('.') +
                entry.path + QLatin1String("\") & sGap & sDelimiter)") + LineEnd;
        sink.lineEnded();
        break;
    case ScriptShape::Form::Indexed:
        // With label L, block D, path P and index 2, the tag reads SmartTags("D.P")(2), and the
        // index is printed again as a column of its own.
        forEachIndex(shape.bounds, [&](const QList<qint64>& indices) {
            const QString x = QString::number(indices[0]);
            text += QLatin1String("oFile.LinePrint(\"") + entry.label +
                    QLatin1String("\" & sDelimiter & SmartTags(\"") + dbName + QLatin1Char('.') +
                    entry.path + QLatin1String("\")(") + x + QLatin1String(") & sDelimiter & \"") +
                    x + QLatin1String("\" & sGap & sDelimiter)") + LineEnd;
            sink.lineEnded();
        });
        break;
    case ScriptShape::Form::Element:
        // Here indices 1 and 2 become part of both names: the label L[1,2] and the tag
        // SmartTags("D.P[1,2]").
        forEachIndex(shape.bounds, [&](const QList<qint64>& indices) {
            text += QLatin1String("oFile.LinePrint(\"") + entry.label;
            appendIndexList(indices, text);
            text += QLatin1String("\" & sDelimiter & SmartTags(\"") + dbName + QLatin1Char('.') +
                    entry.path;
            appendIndexList(indices, text);
            text += QLatin1String("\") & sGap & sDelimiter)") + LineEnd;
            sink.lineEnded();
        });
        break;
    case ScriptShape::Form::Nothing:
        break;
    }
}

} // namespace tia::dumpscript
