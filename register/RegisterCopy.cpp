/*
 * Copies machines between two stores by reading all of them and inserting the missing ones, and
 * words the outcome for the user.
 */
#include "RegisterCopy.h"

#include "MachineStore.h"

CopyOutcome copyRegister(const MachineStore& from, const MachineStore& to)
{
    // Both tables must exist before the read and the insert.
    from.FirstStartSql();
    to.FirstStartSql();
    const QList<StoredMachine> machines = from.SelectAllMachines();
    return {static_cast<int>(machines.size()), to.InsertMissingMachines(machines)};
}

QString copyReport(const CopyOutcome& outcome, const QString& target)
{
    const QStringList& skipped = outcome.skipped;
    const int machineCount = outcome.machines;
    // The first number leaves the skipped ones out: 5 machines with 2 skipped read as 3 of 5.
    QString text = QStringLiteral("%1 of %2 machines were copied to %3.")
                       .arg(machineCount - skipped.size())
                       .arg(machineCount)
                       .arg(target);
    if (!skipped.isEmpty())
        text += QStringLiteral("\nThese drawing numbers were there already and were left "
                               "unchanged:\n") +
                skipped.join(QLatin1Char('\n'));
    return text;
}
