#include "DumpEntries.h"

#include "FindNth.h"
#include "tia/TiaError.h"

#include <QRegularExpression>
#include <QUrl>

#include <limits>

namespace tia::dumpscript {

namespace {

// v3 (V15) and v4 (V16) name the same members as v5 (V17 and later).
bool isInterfaceNamespace(const QString& uri)
{
    static const QRegularExpression path(
        QStringLiteral("^/automation/Openness/SW/Interface/v([0-9]+)$"));
    const QRegularExpressionMatch match = path.match(QUrl(uri).path());
    return match.hasMatch() && match.captured(1).toInt() >= 3;
}

QString requiredAttribute(QDomElement member, const QString& name)
{
    const QDomAttr attribute = member.attributeNode(name);
    if (attribute.isNull())
        throw Error(
            QStringLiteral("Member without \"%1\" at line %2").arg(name).arg(member.lineNumber()));
    return attribute.value();
}

// Walks the element tree without recursion, so a deeply nested file cannot exhaust the stack.
// A level's depth rises by one at its first Member; everything below follows that depth.
void walkMembers(const QDomElement& start, BlockMembers& found)
{
    struct Level
    {
        QDomElement next;
        int base;
        int current;
    };
    QList<Level> levels{{start.firstChildElement(), 0, 0}};
    while (!levels.isEmpty()) {
        Level& level = levels.last();
        if (level.next.isNull()) {
            levels.removeLast();
            continue;
        }
        const QDomElement child = level.next;
        level.next = child.nextSiblingElement();
        if (child.localName() == QLatin1String("Member")) {
            if (isInterfaceNamespace(child.namespaceURI())) {
                if (level.current == level.base)
                    level.current = level.base + 1;
                found.members.append({level.current,
                                      requiredAttribute(child, QStringLiteral("Name")),
                                      requiredAttribute(child, QStringLiteral("Datatype"))});
            } else if (found.foreignNamespace.isEmpty()) {
                found.foreignNamespace = child.namespaceURI();
            }
        }
        const int depth = level.current;
        levels.append({child.firstChildElement(), depth, depth});
    }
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

BlockMembers blockMembers(const QDomElement& root)
{
    BlockMembers found;
    for (QDomElement block = root.firstChildElement(); !block.isNull();
         block = block.nextSiblingElement()) {
        if (block.namespaceURI().isEmpty() &&
            block.localName() == QLatin1String("SW.Blocks.GlobalDB")) {
            found.globalDb = true;
            walkMembers(block, found);
        }
    }
    return found;
}

qint64 saturatingProduct(qint64 a, qint64 b)
{
    if (a != 0 && b > std::numeric_limits<qint64>::max() / a)
        return std::numeric_limits<qint64>::max();
    return a * b;
}

qint64 upperBound(const QString& datatype, int range, const QString& delimiter, int delimiterCount,
                  const UserConstants& constants)
{
    const QString rangeText = QStringLiteral("..");
    const qsizetype start = find_nth(datatype, rangeText, range);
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
        while (!depths.isEmpty() && depths.last() >= member.depth) {
            depths.removeLast();
            enclosing.removeLast();
        }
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
