/*
 * Drives the application's main window with mouse clicks, key presses and triggered actions, and
 * checks menus, sorting, columns, selection, settings, pinging and the filter. startWith() stores
 * machines and settings, starts the app and waits for an active window, so a test that needs other
 * machines adds them before that call. Two row numberings meet here: root()->machines() holds the
 * whole list in its sorted order, while the tree's model holds only the rows the filter keeps.
 * Background work is awaited with waitForJobs() or qWaitFor(), and the sweeps get their answers
 * from a probe that the test sets before starting them.
 */
#include "AppFixture.h"
#include "JobsInTests.h"
#include "ProbeGate.h"

#include "app/MachineFilterField.h"
#include "app/MachineStatusBar.h"
#include "app/MachineToolbar.h"
#include "app/MainWindow.h"
#include "app/SettingsWindow.h"
#include "network/PingAllCommand.h"
#include "projectfiles/ItemMenu.h"
#include "projectfiles/SelectionToolbar.h"
#include "ui/SelectedRows.h"

#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

#include <nlohmann/json.hpp>

namespace {

class MainWindowTest : public AppFixture
{
protected:
    // Stores one machine per drawing number, all alike in name, subnet and phase, so that only the
    // drawing number tells them apart. It returns void because the ASSERT_ macros it uses compile
    // only in such functions. An empty list adds nothing and just starts the app over what is
    // already stored.
    void startWith(std::initializer_list<const char*> drawings)
    {
        for (const char* drawing : drawings)
            addMachine(drawing, "Machine", "1", "Cold");
        writeSettingsFile(R"({"LocalProjectPath": "/plant"})");
        ASSERT_TRUE(startApp());
        root()->activateWindow();
        // Key presses and shortcuts depend on which window is active, so no test goes on before
        // this one is.
        ASSERT_TRUE(QTest::qWaitForWindowActive(root()));
    }
    QHeaderView* header() const { return root()->tree()->header(); }
    // Takes the logical column number. sectionViewportPosition() turns it into an x within the
    // header's viewport, which is the widget that receives the mouse.
    void clickHeading(int column)
    {
        QTest::mouseClick(header()->viewport(), Qt::LeftButton, {},
                          QPoint(header()->sectionViewportPosition(column) + 4, 4));
    }
    // Reads the list model and not the tree's, so it gives every machine in sorted order, whatever
    // the filter hides.
    QStringList drawings() const
    {
        QStringList list;
        for (int row = 0; row < root()->machines()->rowCount(); ++row)
            list << root()->machines()->cell(row, 0);
        return list;
    }
    // Gives rows of the tree's model, as shown on screen. They are sorted because the selection
    // model hands them out in the order of its ranges, not from top to bottom.
    QList<int> selectedRows() const
    {
        QList<int> rows;
        for (const QModelIndex& index : root()->tree()->selectionModel()->selectedRows())
            rows << index.row();
        std::sort(rows.begin(), rows.end());
        return rows;
    }
};

TEST_F(MainWindowTest, MenusAndToolbarAreInPlace)
{
    startWith({});
    QStringList menus;
    for (QAction* action : root()->menuBar()->actions())
        menus << action->text();
    EXPECT_EQ(menus, (QStringList{"&File", "&Edit", "&Machine", "&View", "&Tools", "&Help"}));
    QStringList file;
    // Entry 0 of the menu bar is "&File", as the check above has just established. Separators have
    // no text, so they are written as "-" to pin their places too.
    for (QAction* action : root()->menuBar()->actions()[0]->menu()->actions())
        file << (action->isSeparator() ? QStringLiteral("-") : action->text());
    EXPECT_EQ(file, (QStringList{"Add Machine", "-", "Export as csv", "Import from csv",
                                 "Copy register to server...", "-", "Settings", "-", "Exit"}));
    EXPECT_EQ(root()->addMachineAction->shortcut(), QKeySequence(QStringLiteral("Ctrl+N")));
    QStringList texts;
    // The order of the buttons counts as well: other tests pair them by index with the entries of
    // the Machine menu.
    for (QToolButton* button : root()->toolbar()->buttons()) {
        texts << button->text();
        EXPECT_EQ(button->height(), 60);
        EXPECT_EQ(button->iconSize(), QSize(25, 25));
        EXPECT_EQ(button->toolButtonStyle(), Qt::ToolButtonTextUnderIcon);
    }
    EXPECT_EQ(texts, (QStringList{"Get HMI\nsettings", "Sm@rt\nClient", "Drawing", "Tia\nportal",
                                  "Retrieve", "Archive"}));
    QStringList headings;
    for (int column = 0; column < 6; ++column)
        headings
            << root()->machines()->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString();
    EXPECT_EQ(headings,
              (QStringList{"Drawing nr", "Machine Name", "Ip", "CPU (.1)", "HMI (.2)", "IO (.3)"}));
}

TEST_F(MainWindowTest, HeadingClicksAlternatePerColumnStartingAscending)
{
    // Stored as b, a, c on purpose, so that sorted order and storage order can be told apart. The
    // list already starts out ascending by drawing number.
    startWith({"b", "a", "c"});
    EXPECT_EQ(drawings(), (QStringList{"a", "b", "c"}));
    // The sort at start does not count as a click: the first click gives ascending again, and only
    // the second one turns the order round.
    clickHeading(0);
    EXPECT_EQ(drawings(), (QStringList{"a", "b", "c"}));
    clickHeading(0);
    EXPECT_EQ(drawings(), (QStringList{"c", "b", "a"}));
    clickHeading(1); // all names equal: insertion (storage) order
    EXPECT_EQ(drawings(), (QStringList{"b", "a", "c"}));
    // Third click on this column, so ascending again after ascending and descending. The click on
    // the other heading in between has not used up a turn.
    clickHeading(0);
    EXPECT_EQ(drawings(), (QStringList{"a", "b", "c"}));

    app->load_data(); // as after an import: the next click on "Drawing nr" sorts descending
    // The reload runs as a job. Without this wait the click could come before the new rows are in.
    waitForJobs(jobRunner());
    clickHeading(0);
    EXPECT_EQ(drawings(), (QStringList{"c", "b", "a"}));
}

TEST_F(MainWindowTest, HiddenColumnSurvivesARestartUntilShowAll)
{
    startWith({"a"});
    // A point three pixels inside the Ip heading. The column to hide is taken from this position,
    // so it has to lie within that section.
    const QPoint onIp(header()->sectionViewportPosition(MachineListModel::IpAdres) + 3, 3);
    Q_EMIT header()->customContextMenuRequested(onIp);
    EXPECT_TRUE(root()->tree()->headerMenu()->isVisible());
    // The menu is closed before the action is triggered, as when a user picks an entry; the column
    // chosen by the right-click must still be known by then.
    root()->tree()->headerMenu()->hide();
    root()->hideColumnAction->trigger();
    // QHeaderView reports size 0 for a hidden section, so this holds whether the column is hidden
    // or shrunk to nothing.
    EXPECT_EQ(header()->sectionSize(MachineListModel::IpAdres), 0);
    closeApp();
    // Read only after closeApp(), by which time the column widths must be in the settings file.
    // The width 0 found there is what hides the column at the next start.
    const auto written = nlohmann::json::parse(settingsFile().toStdString());
    EXPECT_EQ(written["Ip_adres_width"], 0);
    EXPECT_EQ(written["Ip_adres_stretch"], 0);

    ASSERT_TRUE(startApp());
    EXPECT_EQ(header()->sectionSize(MachineListModel::IpAdres), 0);
    root()->showAllAction->trigger();
    // Widths by column number after "show all": every column gets its own fixed width, not just
    // the hidden one, which comes back as 30.
    const int expected[] = {70, 280, 30, 80, 80, 80};
    for (int column = 0; column < 6; ++column)
        EXPECT_EQ(header()->sectionSize(column), expected[column]) << column;
    // Hiding the column had set this to 0. Showing all must restore it in the settings too, not
    // only on screen.
    EXPECT_EQ(app->global_settings().integer(SettingKey::Ip_adres_stretch), 1);
}

TEST_F(MainWindowTest, RightClickOutsideRowsAndHeadingsShowsNoMenu)
{
    startWith({});
    // With no machines stored, any point in the tree lies outside the rows.
    Q_EMIT root()->tree()->customContextMenuRequested(QPoint(20, 20));
    EXPECT_FALSE(root()->tree()->itemMenu()->isVisible());
    // length() is the sum of all section widths, so 50 pixels further is to the right of the last
    // heading.
    Q_EMIT header()->customContextMenuRequested(QPoint(header()->length() + 50, 3));
    EXPECT_FALSE(root()->tree()->headerMenu()->isVisible());
}

TEST_F(MainWindowTest, ShiftArrowsOnlyExtendTheSelectionAndStopAtTheEnds)
{
    startWith({"a", "b", "c"});
    MachineTreeView* tree = root()->tree();
    tree->setFocus();
    // Sets the current row and selects it too, which gives the extension its starting point at row
    // 0.
    tree->setCurrentIndex(tree->model()->index(0, 0));
    QTest::keyClick(tree, Qt::Key_Up, Qt::ShiftModifier);
    EXPECT_EQ(selectedRows(), QList<int>{0});
    EXPECT_EQ(tree->currentIndex().row(), 0);

    // From row 0 two presses lead to row 2, the last of three. The third press below has nowhere
    // to go and must leave the current row at 2.
    QTest::keyClick(tree, Qt::Key_Down, Qt::ShiftModifier);
    QTest::keyClick(tree, Qt::Key_Down, Qt::ShiftModifier);
    EXPECT_EQ(selectedRows(), (QList<int>{0, 1, 2}));
    EXPECT_EQ(tree->currentIndex().row(), 2);
    QTest::keyClick(tree, Qt::Key_Down, Qt::ShiftModifier);
    EXPECT_EQ(tree->currentIndex().row(), 2);

    QTest::keyClick(tree, Qt::Key_Up, Qt::ShiftModifier); // never shrinks the selection
    EXPECT_EQ(selectedRows(), (QList<int>{0, 1, 2}));
    EXPECT_EQ(tree->currentIndex().row(), 1);
}

TEST_F(MainWindowTest, WindowKeysFireTheirActionsOnlyUnmodifiedByShift)
{
    startWith({"a"});
    // Both spies exist before the first key press, since a spy counts only what is emitted after
    // its creation. Ctrl+N and Ctrl+Shift+N together must leave the count at 1.
    QSignalSpy add(root()->addMachineAction, &QAction::triggered);
    QSignalSpy del(root()->deleteKeyAction, &QAction::triggered);
    root()->tree()->setFocus();
    QTest::keyClick(root()->tree(), Qt::Key_N, Qt::ControlModifier);
    QTest::keyClick(root()->tree(), Qt::Key_N, Qt::ControlModifier | Qt::ShiftModifier);
    QTest::keyClick(root()->tree(), Qt::Key_Delete);
    EXPECT_EQ(add.count(), 1);
    EXPECT_EQ(del.count(), 1);
}

TEST_F(MainWindowTest, SettingsWindowSetsTheProjectFolderOnlyOnSave)
{
    startWith({});
    root()->settingsAction->trigger();
    auto* window = root()->findChild<SettingsWindow*>();
    ASSERT_NE(window, nullptr);
    EXPECT_GE(window->width(), 320);
    EXPECT_GE(window->height(), 110);
    // Centred with the fraction cut off once, also when the window's width is odd.
    EXPECT_EQ(window->pos(),
              QPoint(int(root()->x() + root()->width() / 2.0 - window->width() / 2.0),
                     int(root()->y() + root()->height() / 2.0 - window->height() / 2.0)));
    EXPECT_EQ(window->entry()->text(), QStringLiteral("/plant"));

    auto* browse = window->findChild<QPushButton*>(QStringLiteral("browseButton"));
    // No file is queued in dialogs.files, which stands for a cancelled dialog. The entry must keep
    // its text and not become empty.
    browse->click(); // cancelled
    EXPECT_EQ(window->entry()->text(), QStringLiteral("/plant"));
    // The queued path answers the next file dialog. It reaches the entry only; the stored setting
    // stays "/plant" until it is saved.
    dialogs.files.push_back(QStringLiteral("/srv/new plant"));
    browse->click();
    EXPECT_EQ(window->entry()->text(), QStringLiteral("/srv/new plant"));
    EXPECT_EQ(app->global_settings().text(SettingKey::LocalProjectPath), QStringLiteral("/plant"));

    // Return in the entry presses "Save Settings".
    window->entry()->setText(QStringLiteral(" typed "));
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitFor([window] { return QApplication::activeWindow() == window; }));
    QTest::keyClick(window->entry(), Qt::Key_Return);
    // The spaces around the text are kept: the path is stored exactly as typed, without trimming.
    EXPECT_EQ(app->global_settings().text(SettingKey::LocalProjectPath), QStringLiteral(" typed "));
    // Saving closes the window and its object goes away, possibly only after events have run,
    // hence the wait. The window pointer must not be used after this.
    EXPECT_TRUE(QTest::qWaitFor([&] { return root()->findChild<SettingsWindow*>() == nullptr; }));
}

TEST_F(MainWindowTest, StatusBarCountsMachinesAndTheSweepsVerdicts)
{
    // These two get subnets 2 and 3 and must be stored before startWith(), which adds c and starts
    // the app.
    addMachine("a", "Machine", "2", "Cold");
    addMachine("b", "Machine", "3", "Cold");
    startWith({"c"}); // subnet 1
    const auto status = [this] {
        return root()->findChild<MachineStatusBar*>()->text();
    };
    // Counted once the list, read in the background, is in.
    EXPECT_TRUE(QTest::qWaitFor([&] { return status() == QStringLiteral("3 machines"); }))
        << status().toStdString();

    auto* pingAll = root()->findChild<PingAllCommand*>();
    ASSERT_NE(pingAll, nullptr);
    // Only c's CPU answers: its subnet is 1 and the CPU has address .1. One answering device is
    // enough to count a machine as online, so c is online, while a and b are offline.
    pingAll->setProbe([](const QString& address) { return address == "172.17.1.1"; });
    root()->pingAllAction->trigger();
    EXPECT_TRUE(QTest::qWaitFor([&] {
        return status() == QStringLiteral("3 machines \u00b7 1 online \u00b7 2 offline");
    })) << status().toStdString();

    // The filter looks at the subnet, not at the full address: the 2 in "172" would otherwise
    // match all three machines and the bar would say "showing 3".
    QTest::keyClicks(root()->filterField(), QStringLiteral("2")); // a's subnet
    EXPECT_TRUE(QTest::qWaitFor([&] {
        return status() ==
               QStringLiteral("3 machines \u00b7 1 online \u00b7 2 offline \u00b7 showing 1");
    })) << status().toStdString();

    app->load_data(); // the verdicts go with the reload; the filter stays
    EXPECT_TRUE(QTest::qWaitFor([&] {
        return status() == QStringLiteral("3 machines \u00b7 showing 1");
    })) << status().toStdString();
}

// Every toolbar button is also an entry of the Machine menu: named as the button, with a key of
// its own, enabled while the button is, and pressing it.
TEST_F(MainWindowTest, TheToolbarIsInTheMachineMenuWithAKeyEach)
{
    startWith({});
    auto* menu = root()->findChild<QMenu*>(QStringLiteral("machineMenu"));
    ASSERT_NE(menu, nullptr);
    const QList<QAction*> entries = menu->actions();
    const QList<QToolButton*> buttons = root()->toolbar()->buttons();
    // Stops the test on a mismatch, because the loops below use one index for both lists.
    ASSERT_EQ(entries.size(), buttons.size());
    QStringList keys;
    for (qsizetype i = 0; i < buttons.size(); ++i) {
        SCOPED_TRACE(buttons[i]->objectName().toStdString());
        // A label broken over two lines on the button is a single line in the menu:
        // "Sm@rt\nClient" becomes "Sm@rt Client".
        EXPECT_EQ(entries[i]->text(), buttons[i]->text().replace(u'\n', u' '));
        keys << entries[i]->shortcut().toString();
        // Switched both ways with no event processing in between, so the menu entry has to follow
        // the button within the same call.
        buttons[i]->setEnabled(false);
        EXPECT_FALSE(entries[i]->isEnabled());
        buttons[i]->setEnabled(true);
        EXPECT_TRUE(entries[i]->isEnabled());
        // Spying on the button rather than the entry shows that the entry really presses the
        // button, and does so once.
        QSignalSpy pressed(buttons[i], &QToolButton::clicked);
        entries[i]->trigger();
        EXPECT_EQ(pressed.count(), 1);
        buttons[i]->setEnabled(false);
    }
    waitForJobs(jobRunner());
    QStringList distinct = keys;
    // Entries without a key go first, then repeated keys. A missing key and a shared key both make
    // the count fall below the number of buttons, so the one comparison covers both.
    distinct.removeAll(QString());
    distinct.removeDuplicates();
    EXPECT_EQ(distinct.size(), buttons.size());

    // The row menu's entries read as the toolbar's and show the same keys.
    const auto* rowMenu = root()->findChild<ItemMenu*>();
    ASSERT_NE(rowMenu, nullptr);
    // Listed in the order of the toolbar, since the loop below compares by index.
    const QList<const QAction*> rowEntries = {
        rowMenu->getHmiSettingsAction, rowMenu->openSmartClientAction, rowMenu->openDrawingAction,
        rowMenu->openPlcProgramAction, rowMenu->retrieveAction,        rowMenu->archiveAction};
    for (qsizetype i = 0; i < buttons.size(); ++i) {
        EXPECT_EQ(rowEntries[i]->text(), entries[i]->text());
        EXPECT_EQ(rowEntries[i]->shortcut().toString(), keys[i]);
    }
}

// What the watch or a sweep hears of the chosen machine's panel decides its HMI buttons at once.
TEST_F(MainWindowTest, TheHmiButtonsFollowThePanelsAnswers)
{
    startWith({"a"});
    root()->tree()->selectionModel()->select(root()->tree()->model()->index(0, 0),
                                             QItemSelectionModel::ClearAndSelect |
                                                 QItemSelectionModel::Rows);
    auto* toolbar = root()->findChild<SelectionToolbar*>();
    ASSERT_NE(toolbar, nullptr);
    // Selecting a row starts checks in the background. They must be finished, and their results
    // delivered by processEvents(), before the loop, or a late result could change the buttons in
    // the middle of it.
    ASSERT_TRUE(toolbar->waitForChecks(30000));
    QApplication::processEvents();
    const MachineToolbar* bar = root()->toolbar();
    // The second "Online" shows that the buttons come back after having been switched off. No wait
    // follows setCell(), so they must change before it returns.
    for (const char* heard : {"Online", "Offline", "Online"}) {
        root()->machines()->setCell(0, MachineListModel::HMI, QString::fromLatin1(heard));
        const bool answers = QLatin1String(heard) == QLatin1String("Online");
        EXPECT_EQ(bar->GetSettingbutton->isEnabled(), answers) << heard;
        EXPECT_EQ(bar->OpenSCbutton->isEnabled(), answers) << heard;
    }
}

// Ping selected, in the menu and the row menu, acts on the selection and waits for one.
TEST_F(MainWindowTest, PingSelectedIsEnabledOnlyWithASelection)
{
    startWith({"a", "b"});
    const auto enabled = [this] {
        return root()->pingSelectedAction->isEnabled() && root()->pingRowAction->isEnabled();
    };
    // Cleared first, so that the test does not depend on whether the start left a row selected.
    root()->tree()->clearSelection();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !enabled(); }));
    root()->tree()->selectionModel()->select(root()->tree()->model()->index(1, 0),
                                             QItemSelectionModel::Select |
                                                 QItemSelectionModel::Rows);
    EXPECT_TRUE(QTest::qWaitFor(enabled));
    root()->tree()->clearSelection();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !enabled(); }));
}

TEST_F(MainWindowTest, PingAllReadsStopPingWhileItRunsAndEscapeOrItStopsTheSweep)
{
    startWith({"a", "b"});
    // Holds each probe back until it is opened, which keeps a sweep running for as long as the
    // test needs.
    ProbeGate gate;
    auto* pingAll = root()->findChild<PingAllCommand*>();
    ASSERT_NE(pingAll, nullptr);
    pingAll->setProbe(gate.probe());
    const auto cells = [this](int row) {
        QStringList texts;
        for (int column : {MachineListModel::CPU, MachineListModel::HMI, MachineListModel::IO})
            texts << root()->machines()->cell(row, column);
        return texts;
    };

    // Two rounds that differ only in how the sweep is stopped: by Escape, then by triggering the
    // same action that started it.
    for (const bool byEscape : {true, false}) {
        SCOPED_TRACE(byEscape ? "Escape" : "Stop ping");
        root()->pingAllAction->trigger();
        // Two machines with three devices each make six probes. Once all six are held, the sweep
        // is surely running and has no answer yet.
        ASSERT_TRUE(gate.waitUntilWaiting(6));
        EXPECT_EQ(root()->pingAllAction->text(), QStringLiteral("Stop ping"));
        EXPECT_FALSE(root()->pingSelectedAction->isEnabled());
        EXPECT_FALSE(root()->pingRowAction->isEnabled());
        if (byEscape) {
            // The window's key, and the progress window's where a platform activates it.
            EXPECT_TRUE(root()->stopPingAction->isEnabled());
            EXPECT_EQ(root()->stopPingAction->shortcut(), QKeySequence(Qt::Key_Escape));
            QWidget* active = QApplication::activeWindow();
            ASSERT_NE(active, nullptr);
            QTest::keyClick(active == root() ? static_cast<QWidget*>(root()->tree()) : active,
                            Qt::Key_Escape);
        } else {
            root()->pingAllAction->trigger();
        }
        // Checked without waiting while the gate still holds the probes: stopping must take effect
        // at once and not wait for them to return.
        EXPECT_FALSE(pingAll->isRunning());
        EXPECT_EQ(root()->pingAllAction->text(), QStringLiteral("Ping all"));
        EXPECT_FALSE(root()->stopPingAction->isEnabled());
        // A stopped sweep leaves the cells empty, with no trace of the probes that were under way.
        EXPECT_EQ(cells(0), (QStringList{"", "", ""}));
        gate.openAll(false); // the abandoned probes end
        // Waits for the old probes to finish before the gate is reset; any left over would be
        // counted among the six of the next round.
        ASSERT_TRUE(QTest::qWaitFor([&] { return gate.running() == 0; }));
        gate.reset();
    }

    // Escape with nothing running stops nothing and does no harm; then a full sweep.
    QTest::keyClick(root()->tree(), Qt::Key_Escape);
    // The gate now stays open and every probe gets a yes, so this sweep runs to its end without
    // being held.
    gate.openAll(true);
    root()->pingAllAction->trigger();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !pingAll->isRunning(); }));
    EXPECT_EQ(cells(1), (QStringList{"Online", "Online", "Online"}));
}

TEST_F(MainWindowTest, FilterHidesRowsWhileHeadingsAndKeysWorkOnTheRowsShown)
{
    addMachine("1001", "Egg line 1", "1", "Cold");
    addMachine("1002", "Washer", "2", "Washing");
    addMachine("1003", "Egg line 2", "3", "Chicks");
    startWith({});
    MachineTreeView* tree = root()->tree();
    const auto shown = [tree] {
        QStringList drawings;
        for (int row = 0; row < tree->model()->rowCount(); ++row)
            drawings << tree->model()->index(row, 0).data().toString();
        return drawings;
    };
    const auto selectedDrawings = [this] {
        QStringList drawings;
        // The leading :: is needed because the fixture's own selectedRows() hides the free
        // function. This one gives rows of the full list: with 1002 filtered out, rows 0 and 2 are
        // 1003 and 1001, while the shown rows 0 and 1 would wrongly name 1002.
        for (const int row : ::selectedRows(root()->tree()))
            drawings << root()->machines()->cell(row, MachineListModel::DrawingNr);
        return drawings;
    };

    tree->setFocus();
    QTest::keyClick(tree, Qt::Key_F, Qt::ControlModifier);
    EXPECT_EQ(QApplication::focusWidget(), root()->filterField());
    QTest::keyClicks(root()->filterField(), QStringLiteral("EGG"));
    EXPECT_EQ(shown(), (QStringList{"1001", "1003"}));
    clickHeading(0);
    clickHeading(0); // descending
    EXPECT_EQ(shown(), (QStringList{"1003", "1001"}));

    // Shift+Down reaches the next row shown, not the hidden 1002.
    tree->setFocus();
    // Row 0 as shown is 1003, because the list is now sorted descending.
    tree->setCurrentIndex(tree->model()->index(0, 0));
    QTest::keyClick(tree, Qt::Key_Down, Qt::ShiftModifier);
    EXPECT_EQ(selectedDrawings(), (QStringList{"1003", "1001"}));

    // Escape empties the field and shows every row again; the selection stays.
    root()->filterField()->setFocus();
    QTest::keyClick(root()->filterField(), Qt::Key_Escape);
    EXPECT_TRUE(root()->filterField()->text().isEmpty());
    EXPECT_EQ(shown(), (QStringList{"1003", "1002", "1001"}));
    // With 1002 back, 1001 has moved from shown row 1 to row 2. The selection must follow the
    // machine and not the row number.
    EXPECT_EQ(selectedDrawings(), (QStringList{"1003", "1001"}));
    EXPECT_EQ(root()->machines()->rowCount(), 3);

    // Tab: filter, list, then the toolbar.
    root()->toolbar()->OpenDrawingbutton->setEnabled(true);
    // Tab passes over disabled widgets, so the button was enabled by hand just above to give the
    // toolbar a place to stop.
    QTest::keyClick(root()->filterField(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), tree);
    QTest::keyClick(tree, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), root()->toolbar()->OpenDrawingbutton);
}

TEST_F(MainWindowTest, MenusShowTheirKeysAndDoubleClickOpensEdit)
{
    startWith({"a", "b"});
    EXPECT_EQ(root()->addMachineAction->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_N));
    EXPECT_EQ(root()->pingAllAction->shortcut(), QKeySequence(Qt::Key_F5));
    EXPECT_EQ(root()->deleteRowAction->shortcut(), QKeySequence(Qt::Key_Delete));
    EXPECT_EQ(root()->findAction->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_F));
    QStringList editMenu;
    for (QAction* action : root()->menuBar()->actions()[1]->menu()->actions())
        editMenu << (action->isSeparator() ? QStringLiteral("-") : action->text());
    EXPECT_EQ(editMenu,
              (QStringList{"Ping all", "Ping selected", "Create folders", "-", "Find machine"}));
    // Only which action fires is asked here: no sweep, no question, no window.
    for (QAction* action : {root()->pingAllAction, root()->deleteKeyAction, root()->editRowAction})
        QObject::disconnect(action, &QAction::triggered, nullptr, nullptr);
    // The spies are made after the disconnect above, which cuts every receiver of the signal and
    // would have cut them too.
    QSignalSpy ping(root()->pingAllAction, &QAction::triggered);
    QSignalSpy del(root()->deleteKeyAction, &QAction::triggered);
    QSignalSpy edit(root()->editRowAction, &QAction::triggered);
    root()->tree()->setFocus();
    QTest::keyClick(root()->tree(), Qt::Key_F5);
    // If both actions held Delete for the whole window, Qt would find the key ambiguous and
    // trigger neither; the count of 1 shows that they do not clash.
    QTest::keyClick(root()->tree(), Qt::Key_Delete); // the window's key, not the row menu's
    EXPECT_EQ(ping.count(), 1);
    EXPECT_EQ(del.count(), 1);

    MachineTreeView* tree = root()->tree();
    // Both rows are selected to begin with, so that the final check proves the click narrowed the
    // selection to b before the edit.
    tree->selectAll();
    const QPoint onB = tree->visualRect(tree->model()->index(1, 1)).center();
    // As a mouse sends it: press, release, then the second press as a double-click.
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, onB);
    QMouseEvent doubleClick(QEvent::MouseButtonDblClick, onB, tree->viewport()->mapToGlobal(onB),
                            Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(tree->viewport(), &doubleClick);
    EXPECT_EQ(edit.count(), 1);
    const QModelIndexList selected = tree->selectionModel()->selectedRows();
    ASSERT_EQ(selected.size(), 1);
    EXPECT_EQ(selected.first().data().toString(), QStringLiteral("b"));
}

} // namespace
