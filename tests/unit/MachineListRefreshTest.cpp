// The list follows changes another computer made to the register: each row stays the stored
// machine it shows, even among machines of one drawing number.
#include "register/MachineListRefresh.h"
#include "register/MachineListLoading.h"
#include "register/MachineStore.h"
#include "ui/MachineListModel.h"

#include <QTemporaryDir>

#include <SQLiteCpp/Database.h>

#include <gtest/gtest.h>

namespace {

TEST(MachineListRefresh, RowsKeepTheirStoredMachineAmongNamesakes)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("Dorvik.db"));
    MachineStore store(path);
    store.FirstStartSql();
    {
        SQLite::Database db(path.toStdString(), SQLite::OPEN_READWRITE);
        db.exec("INSERT INTO tbMachines (DrawingNr, Name, ipAdres, Projectid, Tags, SlaveNumber) "
                "VALUES ('1001', 'One', 1, 1, 'Cold', 0), ('1001', 'Two', 1, 1, 'Cold', 2), "
                "('1001', 'Three', 1, 1, 'Cold', 4)");
    }
    MachineListModel list;
    loadMachineList(list, store);
    ASSERT_EQ(list.rowCount(), 3);
    const qint64 first = list.row(0).storeId;
    const qint64 second = list.row(1).storeId;
    const qint64 third = list.row(2).storeId;

    // Elsewhere: the first machine goes, the second is renamed and gets a number of its own.
    store.DeleteMachine(QStringLiteral("1001"), first);
    store.UpdateMachine(QStringLiteral("1001"), QStringLiteral("1002"), QStringLiteral("Second"),
                        QStringLiteral("1"), QStringLiteral("Cold"), QStringLiteral("2"), second);
    applyStoredList(list, readStoredList(store));

    ASSERT_EQ(list.rowCount(), 2);
    const struct
    {
        qint64 storeId;
        const char* drawingNr;
        const char* name;
        int sharedBy;
    } expected[] = {{second, "1002", "Second", 1}, {third, "1001", "Three", 1}};
    for (const auto& machine : expected) {
        const int row = list.row(0).storeId == machine.storeId ? 0 : 1;
        EXPECT_EQ(list.row(row).storeId, machine.storeId);
        EXPECT_EQ(list.cell(row, MachineListModel::DrawingNr), machine.drawingNr);
        EXPECT_EQ(list.cell(row, MachineListModel::MachineName), machine.name);
        EXPECT_EQ(list.row(row).sharedBy, machine.sharedBy);
    }
}

} // namespace
