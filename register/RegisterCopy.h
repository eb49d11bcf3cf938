#pragma once

#include <QStringList>

class MachineStore;

// Copies every machine of `from` into `to` in one transaction, with every column as stored;
// machines whose drawing number `to` already holds are left unchanged there. Creates the
// table on either side when it is missing. Throws
// StoreError, having changed nothing in `to`, when either store fails.
struct CopyOutcome
{
    int machines = 0;    // in `from`
    QStringList skipped; // drawing numbers left out, in `from`'s order
};
CopyOutcome copyRegister(const MachineStore& from, const MachineStore& to);

// What the user is told after a copy: how many machines went over, and which were left out.
QString copyReport(const CopyOutcome& outcome, const QString& target);
