#pragma once

#include "MachineStore.h"
#include "ui/MachineListModel.h"

#include <QHash>

// Brings the list in line with the store after someone else changed it, row by row, so a
// view keeps its selection and filter: rows of machines that are gone are removed, changed
// machines take their new cells and group (as an edit does), new machines are appended, and
// rows of unchanged machines keep everything, the ping cells and Online/Offline included; a
// device's last answer takes the store's when that is later.
// Rows are matched by drawing number. Throws StoreError when the store fails; the list is
// then left as it was.
void refreshMachineList(MachineListModel& list, const MachineStore& store);

// The same in two steps, so the store can be read off the window's thread: what the store
// holds (throws StoreError), then the list brought in line with it.
struct StoredList
{
    QList<MachineRecord> machines;
    QHash<QString, MachineListModel::LastAnswered> lastAnswers;
};
StoredList readStoredList(const MachineStore& store);
void applyStoredList(MachineListModel& list, const StoredList& stored);
