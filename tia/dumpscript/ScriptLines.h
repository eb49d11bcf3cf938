#pragma once

#include "DumpEntries.h"

#include <QString>

namespace tia::dumpscript {

// Which lines a datatype gives and over which index ranges.
struct ScriptShape
{
    enum class Form
    {
        Value,   // one line naming the tag
        Indexed, // one line per element, read from the array tag by index
        Element, // one line per element, named inside the tag
        Nothing, // an array of a kind the script does not print
    };
    Form form = Form::Nothing;
    QList<qint64> bounds; // the arrays' upper bounds

    // Saturated at the largest qint64.
    qint64 lineCount() const;
};

// Throws tia::Error for an array bound that is neither a number nor a known constant.
ScriptShape scriptShape(const QString& datatype, const UserConstants& constants);

// Where the lines go: each is appended to text(), its line end included, then lineEnded() is
// called, so the sink can pass the text on before it grows large.
class LineSink
{
public:
    virtual ~LineSink() = default;
    virtual QString& text() = 0;
    virtual void lineEnded() = 0;
};

// Writes the WinCC lines that print entry's values, read through the tags of block dbName.
void appendScriptLines(const SettingEntry& entry, const ScriptShape& shape, const QString& dbName,
                       LineSink& sink);

} // namespace tia::dumpscript
