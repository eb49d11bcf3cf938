#include "DumpBlock.h"

#include "DumpEntries.h"
#include "platform/SystemCodePage.h"
#include "tia/TiaError.h"

#include <QDir>

#include <limits>

namespace tia::dumpscript {

namespace {

// The script is written in the system's code page (the ANSI code page on Windows), which may
// lack characters of a name; a "?" in its place would name a tag that does not exist. A quote
// or a line break would end the script's text in the middle of the name.
void requireWritable(const QString& name, const QString& what)
{
    for (const QChar c : name) {
        if (c == u'"' || c.unicode() < 0x20)
            throw Error(QStringLiteral("%1 %2 holds a quote or a control character, which a "
                                       "script line cannot hold")
                            .arg(what, name));
    }
    // An unpaired surrogate is no character at all; the UTF-8 encoder would write "?" for it
    // without an error.
    bool unpaired = false;
    for (qsizetype i = 0; i < name.size() && !unpaired; ++i) {
        if (name[i].isHighSurrogate() && i + 1 < name.size() && name[i + 1].isLowSurrogate())
            ++i;
        else
            unpaired = name[i].isSurrogate();
    }
    if (unpaired || !platform::systemCodePageHolds(name))
        throw Error(QStringLiteral("%1 %2 holds characters that the system's character set "
                                   "cannot represent")
                        .arg(what, name));
}

} // namespace

QList<LeafMember> readBlock(QIODevice& xml, const QString& source, const UserConstants& constants)
{
    BoundedXmlReader reader(xml, source);
    const BlockMembers block = blockMembers(reader);
    if (reader.reader().hasError())
        throw XmlSyntaxError(QStringLiteral("XML parse error: %1: line %2, column %3")
                                 .arg(reader.reader().errorString())
                                 .arg(reader.reader().lineNumber())
                                 .arg(reader.reader().columnNumber()));
    if (!block.globalDb)
        throw Error(QStringLiteral("%1 holds no global data block (SW.Blocks.GlobalDB)")
                        .arg(QDir::toNativeSeparators(source)));
    if (block.members.isEmpty() && !block.foreignNamespace.isEmpty())
        throw Error(QStringLiteral("the members of the data block in %1 are in the namespace %2, "
                                   "which is not a block interface this program reads")
                        .arg(QDir::toNativeSeparators(source), block.foreignNamespace));
    return leafMembers(block.members, constants);
}

void dumpLeaves(const QList<LeafMember>& leaves, const QString& dbName,
                const UserConstants& constants, LineSink& sink, qint64 maxLines)
{
    requireWritable(dbName, QStringLiteral("The data block name"));
    qint64 total = 0;
    for (const LeafMember& leaf : leaves) {
        const ScriptShape shape = scriptShape(leaf.member.datatype, constants);
        const qint64 lines = saturatingProduct(elementCount(leaf), shape.lineCount());
        total = lines > std::numeric_limits<qint64>::max() - total
                    ? std::numeric_limits<qint64>::max()
                    : total + lines;
        if (total > maxLines)
            throw Error(QStringLiteral("%1 gives %2 lines, which makes %3 in all; a dump script "
                                       "holds at most %4")
                            .arg(memberPath(leaf))
                            .arg(lines)
                            .arg(total)
                            .arg(maxLines));
        if (lines == 0)
            continue;
        requireWritable(memberPath(leaf), QStringLiteral("The member"));
        forEachSetting(leaf, [&](const SettingEntry& entry) {
            appendScriptLines(entry, shape, dbName, sink);
        });
    }
}

} // namespace tia::dumpscript
