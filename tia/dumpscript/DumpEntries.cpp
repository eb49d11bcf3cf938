#include "DumpEntries.h"

#include "FindNth.h"
#include "tia/TiaError.h"

#include <QUrl>

namespace tia::dumpscript {

namespace {

const QString InterfacePath = QStringLiteral("/automation/Openness/SW/Interface/v5");

bool isInterfaceMember(const QDomElement& element)
{
    return element.localName() == QLatin1String("Member") &&
           QUrl(element.namespaceURI()).path() == InterfacePath;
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
void walkMembers(const QDomElement& start, QList<MemberEntry>& entries)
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
        if (isInterfaceMember(child)) {
            if (level.current == level.base)
                level.current = level.base + 1;
            entries.append({level.current, requiredAttribute(child, QStringLiteral("Name")),
                            requiredAttribute(child, QStringLiteral("Datatype"))});
        }
        const int depth = level.current;
        levels.append({child.firstChildElement(), depth, depth});
    }
}

bool isUdtArray(const QString& datatype)
{
    return datatype.contains(QLatin1String("] of \""));
}

struct Enclosing
{
    int depth;
    QString part;      // the member's name
    QList<int> bounds; // that array's upper bounds; empty for anything else
};

QString indexText(const QList<int>& indices, qsizetype from, qsizetype count)
{
    QStringList parts;
    for (qsizetype i = from; i < from + count; ++i)
        parts.append(QString::number(indices[i]));
    return QLatin1Char('[') + parts.join(QLatin1Char(',')) + QLatin1Char(']');
}

void appendLeaf(const QList<Enclosing>& enclosing, const MemberEntry& member,
                QList<SettingEntry>& settings)
{
    QList<int> bounds;
    for (const Enclosing& outer : enclosing)
        bounds.append(outer.bounds);
    forEachIndex(bounds, [&](const QList<int>& indices) {
        QStringList parts;
        qsizetype used = 0;
        for (const Enclosing& outer : enclosing) {
            if (outer.bounds.isEmpty()) {
                parts.append(outer.part);
            } else {
                parts.append(outer.part + indexText(indices, used, outer.bounds.size()));
                used += outer.bounds.size();
            }
        }
        parts.append(member.name);
        const QString label =
            parts.size() == 1 ? parts.first() : parts.mid(1).join(QLatin1Char('.'));
        settings.append({parts.join(QLatin1Char('.')), label, member.datatype});
    });
}

} // namespace

QList<MemberEntry> memberEntries(const QDomElement& root)
{
    QList<MemberEntry> entries;
    for (QDomElement block = root.firstChildElement(); !block.isNull();
         block = block.nextSiblingElement()) {
        if (block.namespaceURI().isEmpty() &&
            block.localName() == QLatin1String("SW.Blocks.GlobalDB"))
            walkMembers(block, entries);
    }
    return entries;
}

int upperBound(const QString& datatype, int range, const QString& delimiter, int delimiterCount)
{
    const QString rangeText = QStringLiteral("..");
    const qsizetype start = find_nth(datatype, rangeText, range);
    const qsizetype end = find_nth(datatype, delimiter, delimiterCount);
    if (start < 0 || end < start + rangeText.size())
        throw Error(QStringLiteral("no array bound in %1").arg(datatype));
    const QString text = datatype.mid(start + rangeText.size(), end - start - rangeText.size());
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    if (!ok)
        throw Error(QStringLiteral("array bound is not a whole number: %1 in %2")
                        .arg(text.trimmed(), datatype));
    return value;
}

QList<int> upperBounds(const QString& datatype)
{
    const int dimensions = static_cast<int>(datatype.count(QLatin1String("..")));
    QList<int> bounds;
    for (int k = 1; k <= dimensions; ++k) {
        bounds.append(k < dimensions ? upperBound(datatype, k, QStringLiteral(","), k)
                                     : upperBound(datatype, k, QStringLiteral("]"), 1));
    }
    return bounds;
}

void forEachIndex(const QList<int>& upperBounds,
                  const std::function<void(const QList<int>&)>& visit)
{
    for (int bound : upperBounds) {
        if (bound < 0)
            return;
    }
    QList<int> indices(upperBounds.size(), 0);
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

QList<SettingEntry> settingEntries(const QList<MemberEntry>& members)
{
    QList<SettingEntry> settings;
    QList<Enclosing> enclosing;
    for (qsizetype i = 0; i < members.size(); ++i) {
        const MemberEntry& member = members[i];
        while (!enclosing.isEmpty() && enclosing.last().depth >= member.depth)
            enclosing.removeLast();
        const bool leaf = i + 1 == members.size() || members[i + 1].depth <= member.depth;
        // Read also for an unexpanded array, so a bound that is no number fails here too.
        const QList<int> bounds =
            isUdtArray(member.datatype) ? upperBounds(member.datatype) : QList<int>();
        if (leaf)
            appendLeaf(enclosing, member, settings);
        else
            enclosing.append({member.depth, member.name, bounds});
    }
    return settings;
}

} // namespace tia::dumpscript
