#pragma once

class MachineListModel;
class MachineStore;

// Brings the list in line with the store after someone else changed it, row by row, so a
// view keeps its selection and filter: rows of machines that are gone are removed, changed
// machines take their new cells and group (as an edit does), new machines are appended, and
// rows of unchanged machines keep everything, the ping cells and Online/Offline included; a
// device's last answer takes the store's when that is later.
// Rows are matched by drawing number. Throws StoreError when the store fails; the list is
// then left as it was.
void refreshMachineList(MachineListModel& list, const MachineStore& store);
