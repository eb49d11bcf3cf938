#pragma once

#include "UserConstants.h"
#include "XmlLimits.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

namespace tia::dumpscript {

// One Member element of the block's interface, in document order, each before its inner ones.
struct MemberEntry
{
    int depth = 0; // 1 for the block's own members
    QString name;
    QString datatype;
};

// What an export holds of global data blocks.
struct BlockMembers
{
    bool globalDb = false; // an SW.Blocks.GlobalDB element was found
    // A namespace of Member elements that were passed over, when there were any.
    QString foreignNamespace;
    QList<MemberEntry> members;
};

// One value (or array of values) to print: its tag path and datatype.
struct SettingEntry
{
    QString path;  // Param.Zones[0].Temp
    QString label; // the path without its first part; a top-level member's own name
    QString datatype;
};

// A member that encloses others: a Struct, a user data type or an array of either.
struct Enclosing
{
    QString name;
    QList<qint64> bounds; // an array's upper bounds; empty for anything else
};

// A member without inner members, with the members around it.
struct LeafMember
{
    QList<Enclosing> enclosing;
    MemberEntry member;
};

// The Member elements of every SW.Blocks.GlobalDB under the document element, in any interface
// version, read to the document's end. Throws tia::Error for a Member without its name or
// datatype and for nesting past the reader's limit; stops at an XML error, which the reader
// then holds.
BlockMembers blockMembers(BoundedXmlReader& xml);

// The leaves of the member tree. Reads the bounds of every array that encloses members, so a
// bound that is neither a number nor a known constant fails here (tia::Error).
QList<LeafMember> leafMembers(const QList<MemberEntry>& members, const UserConstants& constants);

// How many times the leaf occurs: once per element of every array around it (saturated at the
// largest qint64).
qint64 elementCount(const LeafMember& leaf);

// The leaf's dotted path without index parts, as a message names it.
QString memberPath(const LeafMember& leaf);

// Calls visit with the leaf's entry for every element of the arrays around it, the first index
// of the outermost array running fastest.
void forEachSetting(const LeafMember& leaf, const std::function<void(const SettingEntry&)>& visit);

// Calls visit with every combination of indices 0..upperBounds[k], the first index running
// fastest; with none when a bound is negative.
void forEachIndex(const QList<qint64>& upperBounds,
                  const std::function<void(const QList<qint64>&)>& visit);

// a * b, or the largest qint64 when that does not fit; both not negative.
qint64 saturatingProduct(qint64 a, qint64 b);

// The upper bound between the end of the range-th ".." in datatype and its delimiterCount-th
// delimiter: a whole number or a quoted constant of constants. Throws tia::Error otherwise.
qint64 upperBound(const QString& datatype, int range, const QString& delimiter, int delimiterCount,
                  const UserConstants& constants);

// The upper bounds of the array datatype's dimensions (Array[0..1, 0..2] of Int gives 1, 2).
QList<qint64> upperBounds(const QString& datatype, const UserConstants& constants);

} // namespace tia::dumpscript
