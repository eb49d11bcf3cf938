/*
 * Turns the Member elements of a global data block's XML into the tag paths a script prints. The
 * elements are first read into a flat list in document order, where depth alone records the
 * nesting. The leaves are then picked out of that list, each with the members around it and their
 * array bounds, and a leaf is last expanded into one entry per combination of indices. Bounds come
 * from the datatype text, with quoted names looked up in the user constants.
 */
#include "DumpEntries.h"

#include "FindNth.h"
#include "tia/TiaError.h"

#include <QRegularExpression>
#include <QSet>
#include <QUrl>
#include <QXmlStreamReader>

#include <limits>

namespace tia::dumpscript {

namespace {

// v3 (V15) and v4 (V16) name the same members as v5 (V17 and later).
bool isInterfaceNamespace(const QString& uri)
{
    // Only the path of the URI is compared, so scheme and host play no part. A version too large
    // for an int converts to 0 and is turned down.
    static const QRegularExpression path(
        QStringLiteral("^/automation/Openness/SW/Interface/v([0-9]+)$"));
    const QRegularExpressionMatch match = path.match(QUrl(uri).path());
    return match.hasMatch() && match.captured(1).toInt() >= 3;
}

QString requiredAttribute(const QXmlStreamReader& reader, const QString& name)
{
    const QXmlStreamAttributes attributes = reader.attributes();
    if (!attributes.hasAttribute(name))
        throw Error(
            QStringLiteral("Member without \"%1\" at line %2").arg(name).arg(reader.lineNumber()));
    return attributes.value(name).toString();
}

bool isArray(const QString& datatype)
{
    return datatype.startsWith(QLatin1String("Array["));
}

QString indexText(const QList<qint64>& indices, qsizetype from, qsizetype count)
{
    QString text(QLatin1Char('['));
    for (qsizetype i = from; i < from + count; ++i) {
        if (i > from)
            text += QLatin1Char(',');
        text += QString::number(indices[i]);
    }
    return text + QLatin1Char(']');
}

qint64 boundValue(const QString& text, const QString& datatype, const UserConstants& constants)
{
    const auto failure = [&](const QString& why) {
        return Error(QStringLiteral("array bound is not a whole number: %1%2 in %3")
                         .arg(text, why, datatype));
    };
    // A quoted bound such as "MAX" names a constant and is looked up without its quotes; anything
    // else must parse as a number.
    const bool quoted =
        text.size() >= 2 && text.startsWith(QLatin1Char('"')) && text.endsWith(QLatin1Char('"'));
    if (!quoted) {
        bool ok = false;
        const qint64 value = text.toLongLong(&ok);
        if (!ok)
            throw failure(QString());
        return value;
    }
    const std::optional<QString> value = constants.value(text.mid(1, text.size() - 2));
    if (!value)
        throw failure(QStringLiteral(" (no user constant of that name)"));
    const std::optional<qint64> number = wholeNumber(*value);
    if (!number)
        throw failure(QStringLiteral(" (its value is %1)").arg(*value));
    return *number;
}

} // namespace

BlockMembers blockMembers(BoundedXmlReader& xml)
{
    // Per open element inside a data block: a level's depth rises by one at its first Member;
    // everything below follows that depth.
    struct Level
    {
        // base is the depth at which the element was opened, current the one its children get. In
        // a Section opened at 0, the first Member raises current to 1 and later siblings stay at
        // 1; a Member opened at 1 gives its inner Members 2.
        int base;
        int current;
    };
    BlockMembers found;
    QList<Level> levels;
    // A block repeats a few datatypes over and over; its members share one copy of each.
    QSet<QString> datatypes;
    int open = 0;
    QXmlStreamReader& reader = xml.reader();
    while (!reader.atEnd()) {
        const QXmlStreamReader::TokenType token = xml.readNext();
        if (token == QXmlStreamReader::EndElement) {
            --open;
            if (!levels.isEmpty())
                levels.removeLast();
        }
        if (token != QXmlStreamReader::StartElement)
            continue;
        ++open;
        if (levels.isEmpty()) {
            // An open count of 2 means a direct child of the document element; levels stays empty
            // outside such a block, so Members elsewhere are ignored.
            if (open == 2 && reader.namespaceUri().isEmpty() &&
                reader.name() == QLatin1String("SW.Blocks.GlobalDB")) {
                found.globalDb = true;
                levels.append({0, 0});
            }
            continue;
        }
        Level& parent = levels.last();
        if (reader.name() == QLatin1String("Member")) {
            const QString uri = reader.namespaceUri().toString();
            if (isInterfaceNamespace(uri)) {
                if (parent.current == parent.base)
                    parent.current = parent.base + 1;
                const QString name = requiredAttribute(reader, QStringLiteral("Name"));
                const QString datatype = requiredAttribute(reader, QStringLiteral("Datatype"));
                const auto known = datatypes.constFind(datatype);
                found.members.append(
                    {parent.current, name,
                     known != datatypes.cend() ? *known : *datatypes.insert(datatype)});
            } else if (found.foreignNamespace.isEmpty()) {
                found.foreignNamespace = uri;
            }
        }
        // Copied out before the append, which may reallocate levels and leave parent dangling. An
        // element that is no Member passes the depth on unchanged, so wrappers such as Section do
        // not count.
        const int depth = parent.current;
        levels.append({depth, depth});
    }
    return found;
}

qint64 saturatingProduct(qint64 a, qint64 b)
{
    // Dividing first tests for overflow without causing it; the check for 0 guards the division.
    if (a != 0 && b > std::numeric_limits<qint64>::max() / a)
        return std::numeric_limits<qint64>::max();
    return a * b;
}

qint64 upperBound(const QString& datatype, int range, const QString& delimiter, int delimiterCount,
                  const UserConstants& constants)
{
    const QString rangeText = QStringLiteral("..");
    const qsizetype start = find_nth(datatype, rangeText, range);
    // Both counts start at the beginning of the text. For Array[0..1, 0..2] of Int, range 1 with
    // the first comma gives 1, and range 2 with the first closing bracket gives 2. A missing
    // delimiter is -1 and fails the check below, as does one that comes too early.
    const qsizetype end = find_nth(datatype, delimiter, delimiterCount);
    if (start < 0 || end < start + rangeText.size())
        throw Error(QStringLiteral("no array bound in %1").arg(datatype));
    const QString text = datatype.mid(start + rangeText.size(), end - start - rangeText.size());
    return boundValue(text.trimmed(), datatype, constants);
}

QList<qint64> upperBounds(const QString& datatype, const UserConstants& constants)
{
    const int dimensions = static_cast<int>(datatype.count(QLatin1String("..")));
    QList<qint64> bounds;
    for (int k = 1; k <= dimensions; ++k) {
        bounds.append(k < dimensions ? upperBound(datatype, k, QStringLiteral(","), k, constants)
                                     : upperBound(datatype, k, QStringLiteral("]"), 1, constants));
    }
    return bounds;
}

void forEachIndex(const QList<qint64>& upperBounds,
                  const std::function<void(const QList<qint64>&)>& visit)
{
    for (qint64 bound : upperBounds) {
        if (bound < 0)
            return;
    }
    // Counts like an odometer: bounds 1 and 2 give [0,0], [1,0], [0,1], [1,1], [0,2], [1,2].
    // Without bounds the empty list is visited once, which is how a leaf outside arrays gets its
    // one entry.
    QList<qint64> indices(upperBounds.size(), 0);
    while (true) {
        visit(indices);
        qsizetype k = 0;
        while (k < indices.size() && indices[k] == upperBounds[k])
            indices[k++] = 0;
        if (k == indices.size())
            return;
        ++indices[k];
    }
}

QList<LeafMember> leafMembers(const QList<MemberEntry>& members, const UserConstants& constants)
{
    QList<LeafMember> leaves;
    QList<Enclosing> enclosing;
    QList<int> depths; // of the members in enclosing
    for (qsizetype i = 0; i < members.size(); ++i) {
        const MemberEntry& member = members[i];
        // Drops members that ended before this one, siblings included, so that enclosing holds
        // just its ancestors; depths must shrink along with it.
        while (!depths.isEmpty() && depths.last() >= member.depth) {
            depths.removeLast();
            enclosing.removeLast();
        }
        // The list is in document order, so a member has inner ones exactly when the next entry is
        // deeper; a Struct without members counts as a leaf.
        const bool leaf = i + 1 == members.size() || members[i + 1].depth <= member.depth;
        if (leaf) {
            leaves.append({enclosing, member});
        } else {
            enclosing.append({member.name, isArray(member.datatype)
                                               ? upperBounds(member.datatype, constants)
                                               : QList<qint64>()});
            depths.append(member.depth);
        }
    }
    return leaves;
}

qint64 elementCount(const LeafMember& leaf)
{
    qint64 count = 1;
    for (const Enclosing& outer : leaf.enclosing) {
        for (qint64 bound : outer.bounds) {
            if (bound < 0)
                return 0;
            // Bounds 1 and 2 give 2 * 3 = 6 elements. The largest qint64 is not raised by one, as
            // that would overflow.
            count = saturatingProduct(
                count, bound == std::numeric_limits<qint64>::max() ? bound : bound + 1);
        }
    }
    return count;
}

QString memberPath(const LeafMember& leaf)
{
    QStringList parts;
    for (const Enclosing& outer : leaf.enclosing)
        parts.append(outer.name);
    parts.append(leaf.member.name);
    return parts.join(QLatin1Char('.'));
}

void forEachSetting(const LeafMember& leaf, const std::function<void(const SettingEntry&)>& visit)
{
    // One flat list for all enclosing arrays; used marks where the next array's indices begin in
    // it.
    QList<qint64> bounds;
    for (const Enclosing& outer : leaf.enclosing)
        bounds.append(outer.bounds);
    const qsizetype parts = leaf.enclosing.size() + 1;
    forEachIndex(bounds, [&](const QList<qint64>& indices) {
        QString path;
        QString label;
        qsizetype used = 0;
        for (qsizetype k = 0; k < leaf.enclosing.size(); ++k) {
            const Enclosing& outer = leaf.enclosing[k];
            QString part = outer.name;
            if (!outer.bounds.isEmpty()) {
                part += indexText(indices, used, outer.bounds.size());
                used += outer.bounds.size();
            }
            if (k > 0)
                path += QLatin1Char('.');
            path += part;
            // The label lacks the first part, so its separators start one part later than the
            // path's: Param, Zones and Temp give Param.Zones[0].Temp and Zones[0].Temp.
            if (k > 1)
                label += QLatin1Char('.');
            if (k > 0)
                label += part;
        }
        if (parts > 1) {
            path += QLatin1Char('.');
            if (parts > 2)
                label += QLatin1Char('.');
        }
        path += leaf.member.name;
        label += leaf.member.name;
        visit({path, label, leaf.member.datatype});
    });
}

} // namespace tia::dumpscript
