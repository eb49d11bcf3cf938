/*
 * Drives the Add and Edit windows and the delete question the way a user would, then compares the
 * rows in the store, the rows in the list model and the dialogs that were recorded. The fixture
 * ties these together: a store file in a temporary folder, and a main window whose tree shows the
 * list. A test acts, calls settle() so that background work has ended, and then looks at the
 * outcome. Edit and delete take their machines from the tree's selection, so select() comes before
 * them.
 */
#include "JobsInTests.h"
#include "RecordingDialogs.h"
#include "StoreValues.h"
#include "register/AddMachineWindow.h"
#include "register/DeleteMachine.h"
#include "register/EditMachineWindow.h"
#include "register/MachineListLoading.h"
#include "ui/ColouredMachineListModel.h"
#include "ui/SelectedRows.h"

#include <SQLiteCpp/Database.h>

#include <QApplication>
#include <QFont>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>

#include <gtest/gtest.h>

namespace {

using store::Value;

using store_values::text;

// GoogleTest builds a new fixture for each test, so each starts with its own folder, an empty list
// and no recorded dialogs.
class MachineWindowsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        store.FirstStartSql();
        tree->setModel(&list);
        // Odd sizes on purpose: the test of the centred window can tell 801 / 2 = 400 from a half
        // rounded up to 401.
        mainWindow.setGeometry(100, 80, 801, 601);
        mainWindow.show();
    }

    // One machine in the store and as a list row; returns the row.
    int addStored(const char* drawing, const char* name, const char* octet, const char* slave,
                  const char* group)
    {
        store.InsertMachine(text(drawing), text(name), text(octet), QVariant::fromValue<qint64>(1),
                            text("Not started"), text("Not started"), text("Not started"),
                            text(group), text(slave));
        // The six cells have no place for the slave number. An Edit window that shows it must have
        // got it from the store, which is what the tests expecting "7" check.
        return list.appendRow({QString::fromUtf8(drawing), QString::fromUtf8(name),
                               QString::fromUtf8(octet), QString(), QString(), QString()},
                              {QString::fromUtf8(group)});
    }

    // Reads the store afresh at each call. The tests use the columns by index: 0 drawing number, 1
    // name, 2 the address part as a number, 3 to 5 the three "Not started" texts, 6 group, 7 slave
    // number.
    QList<QList<Value>> stored() const { return store.SelectExportRows(1).rows; }

    // The store works in the background; its outcome is shown when it ends.
    static void settle() { waitForJobs(jobRunner()); }

    // Keeps the order of the rows, so a comparison checks the sorting as well as which machines
    // are left.
    QStringList listDrawings() const
    {
        QStringList drawings;
        for (int row = 0; row < list.rowCount(); ++row)
            drawings << list.cell(row, MachineListModel::DrawingNr);
        return drawings;
    }

    // Replaces the selection by these whole rows. Without the clearing, the Select flag would add
    // them to what an earlier step had selected.
    void select(std::initializer_list<int> rows)
    {
        tree->clearSelection();
        for (int row : rows)
            tree->selectionModel()->select(list.index(row, 0),
                                           QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }

    // Overwrites all four entries, where "" empties one. The group is not touched; choose() picks
    // that.
    static void type(MachineWindow* window, const char* drawing, const char* name,
                     const char* octet, const char* slave)
    {
        window->drawingNrEntry()->setText(QString::fromUtf8(drawing));
        window->nameEntry()->setText(QString::fromUtf8(name));
        window->ipAdresEntry()->setText(QString::fromUtf8(octet));
        window->slaveNrEntry()->setText(QString::fromUtf8(slave));
    }

    // The values in the order drawing number, name, address part, slave number, group. The group
    // is the name it is stored by, such as "Chicks", not the "Chick process" that its radio button
    // shows.
    static QStringList entries(const MachineWindow* window)
    {
        const MachineInput input = window->input();
        return {input.drawingNr, input.name, input.ipAdres, input.slaveNr, input.group};
    }

    // The radio buttons carry the group's stored name as their object name. A click, unlike
    // setChecked, also sends the signals that a user's click would.
    static void choose(MachineWindow* window, const char* group)
    {
        window->findChild<QRadioButton*>(QString::fromUtf8(group))->click();
    }

    // Gives nullptr when the window has no such button. The Edit test uses that to show there is
    // no Add button; elsewhere the result is used unchecked, so the name must exist.
    static QPushButton* button(MachineWindow* window, const char* name)
    {
        return window->findChild<QPushButton*>(QString::fromUtf8(name));
    }

    // geometry() counts from the parent's corner, so only items of one parent can be compared.
    // QRectF keeps the half pixels that the centre of a QRect would lose.
    static QPointF centre(const QWidget* item) { return QRectF(item->geometry()).center(); }

    // The order of these members matters: they are destroyed from last to first, so the folder
    // that holds the store's file is removed after everything that uses it.
    QTemporaryDir dir;
    MachineStore store{dir.filePath(QStringLiteral("Dorvik.db"))};
    // Records messages and questions instead of showing boxes that would wait for a user. A test
    // puts the replies into answers beforehand; with none there, the delete question counts as not
    // confirmed.
    RecordingDialogs dialogs;
    QWidget mainWindow;
    // Owned by mainWindow as its child, so it needs no delete.
    QTreeView* tree = new QTreeView(&mainWindow);
    ColouredMachineListModel list;
};

TEST_F(MachineWindowsTest, AddWindowOpensCentredWithItsItemsInPlace)
{
    AddMachineWindow* window = NewRow(&mainWindow, &list, store);
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Add machine"));
    EXPECT_GE(window->width(), 450);
    EXPECT_GE(window->height(), 120);
    EXPECT_FALSE(window->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_EQ(window->parentWidget(), &mainWindow);
    EXPECT_FALSE(window->isModal());
    // Half of the odd sizes is cut off.
    EXPECT_EQ(window->pos(),
              mainWindow.pos() + QPoint(400 - window->width() / 2, 300 - window->height() / 2));

    QStringList labels;
    for (const QLabel* label : window->findChildren<QLabel*>())
        labels << label->text();
    // Also pins the places 2, 3 and 4 by which the address check below picks its labels.
    EXPECT_EQ(labels,
              (QStringList{"Drawing number:", "Machine name:", "ip-adres: 172.17.", ".", "X"}));
    EXPECT_EQ(window->findChild<QRadioButton*>("Chicks")->text(), QStringLiteral("Chick process"));

    // Tab goes through the entries, the groups and the buttons in reading order.
    QStringList tabOrder;
    QWidget* focus = window->drawingNrEntry();
    // Walks the focus chain instead of pressing Tab, so that each radio button is seen on its own.
    // The chain also holds items that Tab skips, such as labels, which the inner loop passes over.
    // The 11 steps are 4 entries, 5 groups and 2 buttons.
    for (int i = 0; i < 11; ++i, focus = focus->nextInFocusChain()) {
        while (!(focus->focusPolicy() & Qt::TabFocus))
            focus = focus->nextInFocusChain();
        tabOrder << focus->objectName();
    }
    EXPECT_EQ(tabOrder, (QStringList{"drawingNrEntry", "machineNameEntry", "ipAdresEntry",
                                     "slaveNrEntry", "Cold", "Transfer", "Chicks", "Washing",
                                     "Utility", "addButton", "closeButton"}));

    // The address reads as one, left to right on one line: 172.17.[subnet].[slave]X
    const QList<QLabel*> labelItems = window->findChildren<QLabel*>();
    const QWidget* address[] = {labelItems[2], window->ipAdresEntry(), labelItems[3],
                                window->slaveNrEntry(), labelItems[4]};
    // Each item must end before the next one begins. The middles may differ by 2 pixels, as labels
    // and entries need not be equally high.
    for (size_t i = 1; i < std::size(address); ++i) {
        EXPECT_LE(address[i - 1]->geometry().right(), address[i]->geometry().left()) << i;
        EXPECT_NEAR(centre(address[i - 1]).y(), centre(address[i]).y(), 2) << i;
    }
    // Groups in two columns: Cold eggs, Egg Transfer, Chick process; Washing, Utility.
    const auto radio = [&](const char* name) {
        return window->findChild<QRadioButton*>(name);
    };
    EXPECT_EQ(radio("Cold")->x(), radio("Chicks")->x());
    EXPECT_LT(radio("Cold")->y(), radio("Transfer")->y());
    EXPECT_LT(radio("Transfer")->y(), radio("Chicks")->y());
    EXPECT_GT(radio("Washing")->x(), radio("Cold")->x());
    EXPECT_EQ(radio("Washing")->y(), radio("Cold")->y());
    EXPECT_EQ(radio("Utility")->y(), radio("Transfer")->y());
    EXPECT_LT(centre(button(window, "addButton")).x(), centre(button(window, "closeButton")).x());
    EXPECT_GT(button(window, "addButton")->y(), radio("Chicks")->geometry().bottom());

    // A new window starts with slave number 0 and the group Transfer; the other entries are empty.
    EXPECT_EQ(entries(window), (QStringList{"", "", "", "0", "Transfer"}));
    EXPECT_EQ(window->focusWidget(), window->drawingNrEntry());
}

TEST_F(MachineWindowsTest, AddStoresAppendsAndReadiesForTheNextMachine)
{
    addStored("20000000", "Existing", "1", "0", "Cold");
    AddMachineWindow* window = NewRow(&mainWindow, &list, store);
    type(window, "10A0000001", "New machine", "007", "");
    choose(window, "Washing");
    button(window, "addButton")->click();
    settle();

    EXPECT_TRUE(dialogs.messages.isEmpty());
    ASSERT_EQ(stored().size(), 2);
    // The 007 that was typed is stored as the number 7, while the list row checked below keeps it
    // as typed. The empty slave number is stored as an empty text, not as a null.
    EXPECT_EQ(stored()[1],
              (QList<Value>{text("10A0000001"), text("New machine"), QVariant::fromValue<qint64>(7),
                            text("Not started"), text("Not started"), text("Not started"),
                            text("Washing"), text("")}));
    ASSERT_EQ(list.rowCount(), 2);
    EXPECT_EQ(list.row(1).cells, (MachineListModel::Cells{"10A0000001", "New machine", "007"}));
    EXPECT_EQ(list.tags(1), QStringList{"Washing"});

    EXPECT_TRUE(window->isVisible());
    // The group stays chosen for the next machine, but the slave number is emptied and does not go
    // back to the 0 of a new window.
    EXPECT_EQ(entries(window), (QStringList{"", "", "", "", "Washing"}));
    EXPECT_EQ(window->focusWidget(), window->drawingNrEntry());
}

TEST_F(MachineWindowsTest, AddRefusalsShowTheFirstMessageAndKeepWhatWasTyped)
{
    // Each row mends the fault that the row before reported and keeps the later ones. The first
    // has a bad drawing number, 256 and 10, yet only the drawing number may be named. In the third
    // the empty address part is accepted, so the slave number is next.
    const struct
    {
        const char* drawing;
        const char* name;
        const char* octet;
        const char* slave;
        const char* message;
    } cases[] = {
        {"1234567", "Name", "256", "10",
         "drawing number must be 8 digits (0-9), or 2 digits, a letter (a-z, A-Z) and 7 digits"},
        {"12345678", "Name", "256", "10", "ip-adres must be between 1 - 255"},
        {"12345678", "Name", "", "10", "Slave nr must be between 0 - 9"},
        {"12345678", "", "", "", "machine name can not be empty"},
    };
    AddMachineWindow* window = NewRow(&mainWindow, &list, store);
    for (const auto& c : cases) {
        // Cleared for each case, so that the size of 1 below counts this refusal alone.
        dialogs.messages.clear();
        type(window, c.drawing, c.name, c.octet, c.slave);
        const QStringList typed = entries(window);
        window->add_newmachine();
        settle();
        ASSERT_EQ(dialogs.messages.size(), 1) << c.message;
        EXPECT_EQ(dialogs.messages[0].title, QStringLiteral("Invalid Input"));
        EXPECT_EQ(dialogs.messages[0].text, QString::fromUtf8(c.message));
        EXPECT_EQ(dialogs.messages[0].parent, window);
        EXPECT_EQ(entries(window), typed);
    }
    // Checked once after all cases: no refusal may have left a row behind in the store or in the
    // list.
    EXPECT_TRUE(stored().isEmpty());
    EXPECT_EQ(list.rowCount(), 0);
}

TEST_F(MachineWindowsTest, DuplicateDrawingNumberIsRefusedAndTheEntriesKept)
{
    addStored("12345678", "First", "1", "0", "Cold");
    AddMachineWindow* window = NewRow(&mainWindow, &list, store);
    type(window, "12345678", "Second", "2", "5");
    choose(window, "Utility");
    window->add_newmachine();
    settle();

    ASSERT_EQ(dialogs.messages.size(), 1);
    // The title is Error and not Invalid Input: the entries pass the rules, but the number is
    // already taken.
    EXPECT_EQ(dialogs.messages[0].title, QStringLiteral("Error"));
    EXPECT_EQ(dialogs.messages[0].text,
              QStringLiteral("Machine already exists, Drawing number name must be unique"));
    EXPECT_EQ(stored().size(), 1);
    EXPECT_EQ(list.rowCount(), 1);
    // The group is kept along with the entries, so the user only has to correct the number.
    EXPECT_EQ(entries(window), (QStringList{"12345678", "Second", "2", "5", "Utility"}));
}

TEST_F(MachineWindowsTest, ReturnAnywhereAddsAndEscapeCloses)
{
    AddMachineWindow* window = NewRow(&mainWindow, &list, store);
    // Keyboard focus takes effect only in the active window, so the test waits for that before it
    // moves the focus.
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    type(window, "12345678", "By Return", "", "1");
    QPushButton* close = button(window, "closeButton");
    // With the focus on Close, a dialog could take Return as a press of that button. Here it must
    // add the machine and leave the window open.
    close->setFocus();
    QTest::keyClick(close, Qt::Key_Return);
    settle();
    EXPECT_EQ(stored().size(), 1);
    EXPECT_TRUE(window->isVisible());
    type(window, "12345679", "By Return in an entry", "", "1");
    // Key_Enter is the one on the number pad, Key_Return the main one; both have to add.
    QTest::keyClick(window->nameEntry(), Qt::Key_Enter);
    settle();
    EXPECT_EQ(stored().size(), 2);

    // A QPointer turns null when its object is destroyed, which tells a deleted window from a
    // hidden one. Deferred deletions wait for the event loop, so they are sent here by hand before
    // the check.
    QPointer<AddMachineWindow> alive(window);
    QTest::keyClick(window->drawingNrEntry(), Qt::Key_Escape);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(alive.isNull());
}

TEST_F(MachineWindowsTest, StoreFailureIsAnErrorBoxAndKeepsTheEntries)
{
    const MachineStore broken(dir.path()); // a folder where the store file should be
    AddMachineWindow* window = NewRow(&mainWindow, &list, broken);
    type(window, "12345678", "Machine", "", "");
    window->add_newmachine();
    settle();
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_EQ(dialogs.messages[0].title, QStringLiteral("Error"));
    EXPECT_EQ(entries(window)[0], QStringLiteral("12345678"));
    // The list gets its row only once the store has taken the machine; otherwise it would show one
    // that is stored nowhere.
    EXPECT_EQ(list.rowCount(), 0);
}

TEST_F(MachineWindowsTest, EditSavesInPlaceAndDropsTheOnlineTag)
{
    addStored("11111111", "Other", "1", "0", "Cold");
    const int row = addStored("22222222", "Sorter", "12", "7", "Chicks");
    list.setCell(row, MachineListModel::CPU, QStringLiteral("Online"));
    list.setCell(row, MachineListModel::HMI, QStringLiteral("Offline"));
    // The Online tag has to be there at first, or the checks below that saving drops it, and the
    // text colour with it, would prove nothing.
    list.setTags(row, {QStringLiteral("Chicks"), QStringLiteral("Online")});
    select({row});

    EditMachineWindow* window = EditRow(&mainWindow, selectedMachines(tree), &list, store);
    settle();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Edit"));
    EXPECT_GE(window->width(), 450);
    EXPECT_EQ(entries(window), (QStringList{"22222222", "Sorter", "12", "7", "Chicks"}));
    EXPECT_EQ(button(window, "addButton"), nullptr);
    EXPECT_LT(centre(button(window, "saveButton")).x(), window->width() / 2.0);
    EXPECT_GT(centre(button(window, "cancelButton")).x(), window->width() / 2.0);
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    // No entry has the focus when Edit opens, unlike in the Add window, where typing starts at the
    // drawing number. The cast also gives nullptr if nothing has the focus.
    EXPECT_EQ(qobject_cast<QLineEdit*>(QApplication::focusWidget()), nullptr);

    type(window, "22222223", "Sorter 2", "13", "");
    choose(window, "Washing");
    // Taken before the click, because saving closes and deletes the window; the plain pointer must
    // not be used after that.
    QPointer<EditMachineWindow> alive(window);
    button(window, "saveButton")->click();
    settle();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    EXPECT_TRUE(dialogs.messages.isEmpty());
    EXPECT_TRUE(alive.isNull());
    // The CPU and HMI texts outlive the edit, although the Online tag does not: the tags go from
    // Chicks and Online to Washing alone.
    EXPECT_EQ(list.row(row).cells,
              (MachineListModel::Cells{"22222223", "Sorter 2", "13", "Online", "Offline", ""}));
    EXPECT_EQ(list.tags(row), QStringList{"Washing"});
    EXPECT_FALSE(list.data(list.index(row, 0), Qt::ForegroundRole).isValid());
    EXPECT_EQ(stored()[1],
              (QList<Value>{text("22222223"), text("Sorter 2"), QVariant::fromValue<qint64>(13),
                            text("Not started"), text("Not started"), text("Not started"),
                            text("Washing"), text("")}));
    // The other machine must not have been touched by the change of drawing number.
    EXPECT_EQ(stored()[0][0], text("11111111"));
}

// Return anywhere in Edit saves; Cancel closes it and leaves the machine as it was.
TEST_F(MachineWindowsTest, EditSavesOnReturnAndCancelLeavesTheMachineAsItWas)
{
    const int row = addStored("22222222", "Sorter", "12", "7", "Chicks");
    // Cancel has to come first. Both passes work on the same row, and after a saved "By Return"
    // the name "Sorter" that the Cancel pass expects would be gone.
    for (const bool saving : {false, true}) {
        SCOPED_TRACE(saving ? "Return" : "Cancel");
        select({row});
        EditMachineWindow* window = EditRow(&mainWindow, selectedMachines(tree), &list, store);
        ASSERT_NE(window, nullptr);
        settle();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
        // Cancel gets a changed name as well, so that an edit really is thrown away.
        window->nameEntry()->setText(saving ? QStringLiteral("By Return") : QStringLiteral("Gone"));
        const QPointer<EditMachineWindow> alive(window);
        if (saving)
            QTest::keyClick(window->nameEntry(), Qt::Key_Return);
        else
            button(window, "cancelButton")->click();
        settle();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(alive.isNull());
        EXPECT_EQ(stored()[0][1], text(saving ? "By Return" : "Sorter"));
        EXPECT_EQ(list.cell(row, MachineListModel::MachineName),
                  saving ? QStringLiteral("By Return") : QStringLiteral("Sorter"));
    }
}

TEST_F(MachineWindowsTest, EditRefusesEmptyNameAndAnotherMachinesNumber)
{
    addStored("11111111", "Other", "1", "0", "Cold");
    const int row = addStored("22222222", "Sorter", "12", "7", "Chicks");
    list.appendRow({"33333333", "Only listed", "", "", "", ""}, {"Cold"});
    select({2});
    EditMachineWindow* unknown = EditRow(&mainWindow, selectedMachines(tree), &list, store);
    settle();
    // The store holds no such machine. Number and name still come from the list, but slave number
    // and group are those of a new window: Transfer, although the row is tagged Cold.
    EXPECT_EQ(entries(unknown), (QStringList{"33333333", "Only listed", "", "0", "Transfer"}));
    unknown->close();

    select({row});
    EditMachineWindow* window = EditRow(&mainWindow, selectedMachines(tree), &list, store);
    settle();
    // Taken before the two refused saves, so that one comparison covers every row and column.
    const QList<QList<Value>> before = stored();
    type(window, "22222222", "", "12", "7");
    window->save_settings();
    settle();
    // A valid text this time, but the number belongs to the other machine, so the refusal has the
    // title Error.
    type(window, "11111111", "Sorter", "12", "7");
    window->save_settings();
    settle();

    ASSERT_EQ(dialogs.messages.size(), 2);
    EXPECT_EQ(dialogs.messages[0].text, QStringLiteral("machine name can not be empty"));
    EXPECT_EQ(dialogs.messages[1].title, QStringLiteral("Error"));
    EXPECT_EQ(dialogs.messages[1].text,
              QStringLiteral("Machine already exists, Drawing number name must be unique"));
    EXPECT_EQ(dialogs.messages[1].parent, window);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(stored(), before);
    EXPECT_EQ(list.cell(row, MachineListModel::DrawingNr), QStringLiteral("22222222"));

    // A machine's own number must not count as a duplicate when it is saved again. The window is
    // the same one, still usable after two refusals.
    type(window, "22222222", "Kept number", "12", "7");
    window->save_settings();
    settle();
    EXPECT_EQ(stored()[1][1], text("Kept number"));
}

TEST_F(MachineWindowsTest, EditKeepsAStoredGroupOutsideTheFiveUnlessAnotherIsPicked)
{
    // The space at the end counts: "Utilities " is none of the five groups, so no radio button may
    // be checked.
    const int row = addStored("44444444", "Pump", "3", "1", "Utilities ");
    select({row});
    EditMachineWindow* window = EditRow(&mainWindow, selectedMachines(tree), &list, store);
    settle();
    ASSERT_NE(window, nullptr);
    for (const QRadioButton* radio : window->findChildren<QRadioButton*>())
        EXPECT_FALSE(radio->isChecked()) << qPrintable(radio->objectName());

    type(window, "44444444", "Pump 2", "3", "1");
    window->save_settings();
    settle();
    EXPECT_EQ(stored()[0][1], text("Pump 2"));
    // Saved without a choice, the group keeps its exact text with the space. Falling back to a
    // default such as Transfer would silently move the machine to another group.
    EXPECT_EQ(stored()[0][6], text("Utilities "));

    select({row});
    // A save closes the window, so the second edit needs a new one.
    window = EditRow(&mainWindow, selectedMachines(tree), &list, store);
    settle();
    choose(window, "Utility");
    window->save_settings();
    settle();
    EXPECT_EQ(stored()[0][6], text("Utility"));
    EXPECT_TRUE(dialogs.messages.isEmpty());
}

// A short CSV record can store a machine without a drawing number: the list shows it as an
// empty one, which no stored row matches.
TEST_F(MachineWindowsTest, EditOrDeleteThatChangesNoStoredMachineSaysSoAndReloadsTheList)
{
    addStored("11111111", "Other", "1", "0", "Cold");
    // Value() is stored as a null. In SQL a comparison with = never holds for a null, so looking
    // for the "" of the list finds nothing.
    store.InsertMachine(Value(), text("Nameless"), text("2"), QVariant::fromValue<qint64>(1),
                        text(""), text(""), text(""), text("Cold"), text("0"));
    loadMachineList(list, store);
    for (const bool editing : {true, false}) {
        SCOPED_TRACE(editing ? "edit" : "delete");
        // Only the list has this row, so its absence at the end shows that the list was read
        // again. Each pass adds it anew, as the reload of the pass before has dropped it.
        list.appendRow({"55555555", "Only listed", "", "", "", ""}, {"Cold"});
        const int nameless = 0;
        ASSERT_EQ(list.cell(nameless, MachineListModel::MachineName), QStringLiteral("Nameless"));
        const QList<QList<Value>> before = stored();
        dialogs.messages.clear();

        select({nameless});
        if (editing) {
            EditMachineWindow* window = EditRow(&mainWindow, selectedMachines(tree), &list, store);
            settle();
            ASSERT_NE(window, nullptr);
            // Valid entries, so that the save gets past the input rules and fails because no
            // stored machine matches.
            type(window, "66666666", "Renamed", "2", "0");
            window->save_settings();
            settle();
        } else {
            // Deleting needs a yes before it reaches the store; the edit asks nothing.
            dialogs.answers = {true};
            delete_machine(&mainWindow, selectedMachines(tree), &list, store);
            settle();
        }

        EXPECT_EQ(stored(), before);
        ASSERT_EQ(dialogs.messages.size(), 1);
        EXPECT_EQ(dialogs.messages[0].title, QStringLiteral("Error"));
        EXPECT_EQ(
            dialogs.messages[0].text,
            QStringLiteral(
                "The register holds no machine with drawing number \"\"; nothing was changed."));
        // Reloaded: the row only the list had is gone, the stored ones are shown as stored.
        EXPECT_EQ(listDrawings(), (QStringList{"", "11111111"}));
        EXPECT_EQ(list.cell(0, MachineListModel::MachineName), QStringLiteral("Nameless"));
    }
}

TEST_F(MachineWindowsTest, DeleteAsksOnceNamingTheMachinesWithNoAsDefaultThenRemovesThem)
{
    for (const char* drawing : {"10000000", "20000000", "30000000", "40000000"})
        addStored(drawing, "Machine", "1", "0", "Cold");
    // Selected out of order, while the question below names the machines in the order of the list:
    // rows 0, 1 and 3.
    select({0, 3, 1});

    // No answer has been prepared, so this counts as a no: the question is recorded and nothing is
    // deleted.
    delete_machine(&mainWindow, selectedMachines(tree), &list, store);
    settle();
    ASSERT_EQ(dialogs.questions.size(), 1);
    EXPECT_EQ(dialogs.questions[0].title, QStringLiteral("Delete machine"));
    EXPECT_EQ(dialogs.questions[0].text,
              QStringLiteral("Delete 3 machines: 10000000 Machine, 20000000 Machine, "
                             "40000000 Machine?"));
    EXPECT_EQ(dialogs.questions[0].defaultAnswer, ui::DefaultAnswer::No);
    EXPECT_EQ(list.rowCount(), 4);
    EXPECT_EQ(stored().size(), 4);

    // The selection still stands, so the same call with a yes now removes the three rows.
    dialogs.answers = {true};
    delete_machine(&mainWindow, selectedMachines(tree), &list, store);
    settle();
    EXPECT_EQ(dialogs.questions.size(), 2);
    EXPECT_EQ(listDrawings(), QStringList{"30000000"});
    ASSERT_EQ(stored().size(), 1);
    EXPECT_EQ(stored()[0][0], text("30000000"));

    tree->clearSelection();
    // A yes lies ready, yet with nothing selected there must be no question, so the count stays at
    // 2 and the last machine stays.
    dialogs.answers = {true};
    delete_machine(&mainWindow, selectedMachines(tree), &list, store);
    settle();
    EXPECT_EQ(dialogs.questions.size(), 2);
    EXPECT_EQ(listDrawings(), QStringList{"30000000"});
    EXPECT_EQ(stored().size(), 1);
}

// Older versions stored a number twice; the window tells the rows apart and acts on the one
// chosen.
TEST_F(MachineWindowsTest, ANumberHeldTwiceIsMarkedAndEditAndDeleteActOnTheChosenRowAlone)
{
    {
        // Written straight into the file, because InsertMachine is shown above to refuse a second
        // machine of the same number. The braces close this connection before the store reads the
        // file.
        SQLite::Database db(dir.filePath(QStringLiteral("Dorvik.db")).toStdString(),
                            SQLite::OPEN_READWRITE);
        db.exec("INSERT INTO tbMachines (DrawingNr, Name, ipAdres, Projectid, Tags, SlaveNumber) "
                "VALUES ('10000001', 'First', 1, 1, 'Cold', 1), ('10000001', 'Second', 2, 1, "
                "'Cold', 2), ('10000001', 'Third', 3, 1, 'Cold', 3), ('20000000', 'Other', 4, "
                "1, 'Cold', 4)");
    }
    loadMachineList(list, store);
    ASSERT_EQ(list.rowCount(), 4);
    EXPECT_TRUE(list.data(list.index(1, MachineListModel::DrawingNr), Qt::ToolTipRole)
                    .toString()
                    .startsWith(QStringLiteral("3 machines hold drawing number 10000001")));
    // The font marks the repeated numbers: row 1 is one of three and italic, row 3 has its number
    // to itself and is not.
    EXPECT_TRUE(list.data(list.index(1, 0), Qt::FontRole).value<QFont>().italic());
    EXPECT_FALSE(list.data(list.index(3, 0), Qt::FontRole).value<QFont>().italic());

    select({1});
    EditMachineWindow* window = EditRow(&mainWindow, selectedMachines(tree), &list, store);
    settle();
    ASSERT_NE(window, nullptr);
    // The chosen row's own slave number, not the first machine's of that number.
    EXPECT_EQ(window->input().slaveNr, QStringLiteral("2"));
    window->nameEntry()->setText(QStringLiteral("Second renamed"));
    window->save_settings();
    settle();

    dialogs.answers = {true};
    // Row 2 is "Third". If the delete went by drawing number, all three machines would go and only
    // "Other" would be left.
    select({2});
    delete_machine(&mainWindow, selectedMachines(tree), &list, store);
    settle();
    EXPECT_TRUE(dialogs.messages.isEmpty());

    QStringList names;
    for (const QList<Value>& row : stored())
        names << store::textOf(row[1]);
    EXPECT_EQ(names, (QStringList{"First", "Second renamed", "Other"}));
    // The slave number was inserted as a number and not edited, so after the rename it has to be
    // the number 2 still, not the text "2".
    EXPECT_EQ(stored()[1][7], store::Value(QVariant::fromValue<qint64>(2)));
    QStringList listed;
    for (int row = 0; row < list.rowCount(); ++row)
        listed << list.cell(row, MachineListModel::MachineName);
    EXPECT_EQ(listed, (QStringList{"First", "Second renamed", "Other"}));
}

TEST(DeleteQuestion, NamesTenMachinesAtMostAndCountsTheRest)
{
    QStringList eleven;
    // The % 10 keeps the numbers at eight digits: the tenth text is "10000000 M0" and the eleventh
    // repeats the first. arg() fills both %1 marks.
    for (int i = 1; i <= 11; ++i)
        eleven.append(QStringLiteral("1000000%1 M%1").arg(i % 10));
    const QString question = deleteQuestion(eleven);
    EXPECT_TRUE(question.startsWith(QStringLiteral("Delete 11 machines: 10000001 M1, ")));
    // M0 is the tenth and last machine named; the eleventh is only counted, as "1 more".
    EXPECT_TRUE(question.endsWith(QStringLiteral("10000000 M0 and 1 more?")))
        << qPrintable(question);
    // For one machine the wording is singular, and no "and ... more" follows.
    EXPECT_EQ(deleteQuestion({QStringLiteral("10010001 Egg transfer")}),
              QStringLiteral("Delete 1 machine: 10010001 Egg transfer?"));
}

} // namespace
