#pragma once

#include <QDomElement>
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

// One value (or array of values) to print: its tag path and datatype.
struct SettingEntry
{
    QString path;  // Param.Zones[0].Temp
    QString label; // the path without its first part; a top-level member's own name
    QString datatype;
};

// The Member elements of every SW.Blocks.GlobalDB under root.
QList<MemberEntry> memberEntries(const QDomElement& root);

// The leaves of the member tree, each member of an array of a user data type once per element.
QList<SettingEntry> settingEntries(const QList<MemberEntry>& members);

// Calls visit with every combination of indices 0..upperBounds[k], the first index running
// fastest.
void forEachIndex(const QList<int>& upperBounds,
                  const std::function<void(const QList<int>&)>& visit);

// The whole number between the end of the range-th ".." in datatype and its delimiterCount-th
// delimiter; throws tia::Error when there is none or it is not a whole number.
int upperBound(const QString& datatype, int range, const QString& delimiter, int delimiterCount);

// The upper bounds of the array datatype's dimensions (Array[0..1, 0..2] of Int gives 1, 2).
QList<int> upperBounds(const QString& datatype);

} // namespace tia::dumpscript
