/*
 * Finds drawing numbers held by several machines, once as groups of machines and once as a notice
 * for the window. The first function groups the given machines itself; the second relies on the
 * count that each row of the list already carries. Neither keeps anything between calls.
 */
#include "SharedNumbers.h"

#include "ui/MachineFilter.h"
#include "ui/MachineListModel.h"

#include <QHash>
#include <QSet>

#include <algorithm>

QList<QList<MachineRecord>> machinesSharingNumbers(const QList<MachineRecord>& machines)
{
    // The hash has no order of its own: append keeps the machines of one number in the order
    // given, and the numbers are sorted below.
    QHash<QString, QList<MachineRecord>> byNumber;
    for (const MachineRecord& machine : machines)
        byNumber[store::textOf(machine.DrawingNr)].append(machine);
    QStringList numbers;
    for (auto held = byNumber.cbegin(); held != byNumber.cend(); ++held) {
        if (held->size() > 1)
            numbers.append(held.key());
    }
    std::sort(numbers.begin(), numbers.end(),
              [](const QString& a, const QString& b) { return compareByCharacterCode(a, b) < 0; });
    QList<QList<MachineRecord>> shared;
    for (const QString& number : numbers)
        shared.append(byNumber.value(number));
    return shared;
}

QString sharedNumbersNotice(const MachineListModel& list)
{
    // A set, since a shared number appears on several rows: three rows with A1 and two with B2
    // make 2 numbers.
    QSet<QString> numbers;
    for (int row = 0; row < list.rowCount(); ++row) {
        if (list.row(row).sharedBy > 1)
            numbers.insert(list.cell(row, MachineListModel::DrawingNr));
    }
    if (numbers.isEmpty())
        return QString();
    const QString held = numbers.size() == 1
                             ? QStringLiteral("1 drawing number is held")
                             : QStringLiteral("%1 drawing numbers are held").arg(numbers.size());
    return held + QStringLiteral(" by more than one machine: type \"%1\" in the filter to see "
                                 "them, then renumber or delete them")
                      .arg(MachineFilter::SharedNumberWord);
}
