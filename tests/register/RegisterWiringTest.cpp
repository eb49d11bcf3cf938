/*
 * Drives the main window's register actions one after another in a running app and checks what
 * each brings about: a window, a file or a changed list. The steps build on each other, as the
 * edit and the deletes work on the rows that the import left. Paths and answers are queued in
 * dialogs before the action that uses them.
 */
#include "AppFixture.h"
#include "JobsInTests.h"

#include "app/MainWindow.h"
#include "register/AddMachineWindow.h"
#include "register/EditMachineWindow.h"

#include <QFile>
#include <QFileInfo>

namespace {

class RegisterWiringTest : public AppFixture
{
protected:
    QStringList drawings() const
    {
        QStringList list;
        for (int row = 0; row < root()->machines()->rowCount(); ++row)
            list << root()->machines()->cell(row, MachineListModel::DrawingNr);
        return list;
    }
    void selectOnly(int row)
    {
        root()->tree()->selectionModel()->select(root()->machines()->index(row, 0),
                                                 QItemSelectionModel::ClearAndSelect |
                                                     QItemSelectionModel::Rows);
    }
};

TEST_F(RegisterWiringTest, MenuEntriesAndKeysReachTheRegister)
{
    addMachine("20000000", "Second", "2", "Cold");
    writeSettingsFile(R"({"LocalProjectPath": "/plant"})");
    ASSERT_TRUE(startApp());

    root()->addMachineAction->trigger();
    AddMachineWindow* add = root()->findChild<AddMachineWindow*>();
    ASSERT_NE(add, nullptr);
    EXPECT_TRUE(add->isVisible());
    add->close();

    // The name check is case-sensitive: a path ending in .CSV still gets .csv appended.
    dialogs.files.push_back(home.filePath(QStringLiteral("report.CSV")));
    root()->exportCsvAction->trigger();
    waitForJobs(jobRunner());
    EXPECT_TRUE(QFileInfo::exists(home.filePath(QStringLiteral("report.CSV.csv"))));

    const QString imported = home.filePath(QStringLiteral("machines.csv"));
    QFile file(imported);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The file names 30000000 before 10000000, and 20000000 is already stored, so the expected
    // list shows ordering by number, not by arrival.
    file.write("DrawingNr,Name,ipAdres,Extra1,Extra2,Extra3,Tags,SlaveNumber\n"
               "30000000,Third,3,,,,Washing,1\n10000000,First,1,,,,Cold,0\n");
    file.close();
    dialogs.files.push_back(imported);
    root()->importCsvAction->trigger();
    waitForJobs(jobRunner());
    EXPECT_EQ(drawings(), (QStringList{"10000000", "20000000", "30000000"}));

    selectOnly(1);
    root()->editRowAction->trigger();
    const EditMachineWindow* edit = root()->findChild<EditMachineWindow*>();
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->oldDrawingNr(), QStringLiteral("20000000"));

    // One answer for each delete. Row 1 (20000000) goes first, then row 0 (10000000), which leaves
    // 30000000.
    dialogs.answers = {true, true};
    root()->deleteRowAction->trigger();
    waitForJobs(jobRunner());
    selectOnly(0);
    root()->deleteKeyAction->trigger();
    waitForJobs(jobRunner());
    EXPECT_EQ(dialogs.questions.size(), 2);
    EXPECT_EQ(drawings(), QStringList{"30000000"});
    EXPECT_TRUE(dialogs.messages.isEmpty());
}

} // namespace
