#pragma once

#include "DumpEntries.h"
#include "ScriptLines.h"
#include "UserConstants.h"
#include "tia/TiaError.h"

#include <QIODevice>
#include <QString>

namespace tia::dumpscript {

// A dump script holds at most this many lines; a block that would give more fails first.
inline constexpr qint64 MaxScriptLines = 1'000'000;

// An export that is not well-formed XML; the text says where.
class XmlSyntaxError : public Error
{
public:
    using Error::Error;
};

// The leaf members of the global data block of the export read from xml, an opened device (of
// the file named by source), a piece at a time. Throws XmlSyntaxError for text that is not XML,
// and tia::Error for a text larger or nested deeper than a SimaticML file may be, when the
// export holds no global data block, when it has members but none in a block interface
// namespace, and for a bound of an enclosing array that is neither a number nor a known
// constant.
QList<LeafMember> readBlock(QIODevice& xml, const QString& source, const UserConstants& constants);

// Writes the dump script lines of leaves to sink, with the tags of block dbName. Throws
// tia::Error for a bound that is neither a number nor a known constant, for a name that the
// script's encoding cannot represent, and before the lines of a member that would take the
// script past maxLines; the lines before a failure are in sink.
void dumpLeaves(const QList<LeafMember>& leaves, const QString& dbName,
                const UserConstants& constants, LineSink& sink, qint64 maxLines = MaxScriptLines);

} // namespace tia::dumpscript
