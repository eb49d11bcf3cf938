// The window's TIA buttons, wired at start-up with the backend loaded as the program loads it.
#include "../gui/AppFixture.h"
#include "../network/PlantNetwork.h"
#include "JobsInTests.h"
#include "RecordingDesktop.h"
#include "app/MachineFilterField.h"
#include "app/MachineStatusBar.h"
#include "app/MainWindow.h"
#include "network/PingAddress.h"
#include "projectfiles/SelectionToolbar.h"
#include "tia/TiaBackend.h"
#include "tiasim/SimControl.h"
#include "ui/SelectedRows.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QMenu>
#include <QPluginLoader>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <memory>

namespace {

// Creates the folders on the way, since QFile makes only the file. A failed ASSERT leaves this
// helper but not its caller, which goes on with the failure recorded.
void writeJson(const QString& path, const QJsonObject& json)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QJsonDocument(json).toJson());
}

// Submits the window's file chooser, with its first (newest) entry, once it is up, and
// keeps its title.
void submitChooserWhenShown(QString* title)
{
    // Polls instead of waiting, because the chooser only appears after this function has returned.
    // The timer belongs to the application and so outlives the call; `title` must stay valid until
    // the chooser has been answered.
    auto* timer = new QTimer(qApp);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, title] {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            // The visibility check passes over a chooser that has been closed but not yet
            // destroyed.
            if (widget->objectName() == QLatin1String("chooser") && widget->isVisible()) {
                *title = widget->windowTitle();
                // The title is read first, as the click ends the chooser and its widget may not
                // outlast that.
                widget->findChild<QPushButton*>()->click();
                // The timer can't be deleted outright inside its own signal. Stopping it as well
                // prevents a second click, and returning ends the walk over widgets that the click
                // may have changed.
                timer->deleteLater();
                timer->stop();
                return;
            }
        }
    });
    timer->start(20);
}

// Runs the event loop until the button is enabled, for at most 10 seconds, because the toolbar is
// updated through events. A button that is already enabled returns true at once without any event
// being handled. The final state is returned, so a timeout shows up in the caller's check.
bool waitUntilEnabled(const QAbstractButton* button)
{
    QElapsedTimer timer;
    timer.start();
    while (!button->isEnabled() && timer.elapsed() < 10000)
        QApplication::processEvents(QEventLoop::AllEvents, 50);
    return button->isEnabled();
}

// Runs the real window against the simulated portal inside the test process. Cases prepare files
// and settings first, then call startApp(), click, wait for the jobs and read the journal for what
// the portal was asked to do.
class TiaInWindow : public AppFixture
{
protected:
    void SetUp() override
    {
        // The base comes first, because the journal's path below is taken from `home`.
        AppFixture::SetUp();
        QString error;
        ASSERT_TRUE(tia::loadTiaBackend(QStringLiteral(DORVIK_BUNDLE_DIR), &error))
            << error.toStdString();
        // Puts the journal into this case's home folder, where journal() looks for it.
        qputenv("TIA_SIM_JOURNAL", home.filePath(QStringLiteral("journal.jsonl")).toUtf8());
    }
    void TearDown() override
    {
        // The order matters: a job still running could use a portal, so jobs end before the
        // portals are closed. The journal variable and the base's set-up go last.
        waitForJobs(jobRunner());
        // Qt shares one root object between loaders of the same library, so this second loader
        // reaches the instance the window has been using and closes the portals opened there.
        QPluginLoader loader(tia::backendFolder(QStringLiteral(DORVIK_BUNDLE_DIR)) +
                             QStringLiteral("/siemens_tia_scripting"));
        qobject_cast<tiasim::Control*>(loader.instance())->closeAllPortals();
        qunsetenv("TIA_SIM_JOURNAL");
        AppFixture::TearDown();
    }

    // Returns the arguments of each recorded call with that name, oldest first. No file means no
    // calls and gives an empty list; callers use value(0), which then yields an empty object, so a
    // check fails instead of reading past the end.
    QList<QJsonObject> journal(const QString& call) const
    {
        QList<QJsonObject> found;
        QFile file(home.filePath(QStringLiteral("journal.jsonl")));
        if (!file.open(QIODevice::ReadOnly))
            return found;
        // The journal holds one JSON object per line, so each line is parsed on its own. A line
        // that doesn't parse becomes an empty object and doesn't match the call's name.
        while (!file.atEnd()) {
            const QJsonObject line = QJsonDocument::fromJson(file.readLine()).object();
            if (line.value(QStringLiteral("call")).toString() == call)
                found.append(line.value(QStringLiteral("args")).toObject());
        }
        return found;
    }
    // The project folder of machine 1001 with its archive, and its project when asked; the
    // Settings file names it.
    QString plantWithArchiveOf1001(bool withProject)
    {
        const QString plant = home.filePath(QStringLiteral("plant"));
        const QJsonObject project{
            {QStringLiteral("format"), QStringLiteral("dorvik-tia-sim-project")},
            {QStringLiteral("name"), QStringLiteral("1001")}};
        // Archive and project file carry the same project object, so what is retrieved has the
        // same name as what could be opened.
        writeJson(plant + QStringLiteral("/Archives/1001.zap19"),
                  {{QStringLiteral("format"), QStringLiteral("dorvik-tia-sim-archive")},
                   {QStringLiteral("project"), project}});
        // Left out, the machine has an archive to retrieve but nothing to open or archive.
        if (withProject)
            writeJson(plant + QStringLiteral("/Projects/1001/1001.ap19"), project);
        // Must be written before startApp(), which the callers do after this returns.
        writeSettingsFile(QJsonDocument(QJsonObject{{QStringLiteral("LocalProjectPath"), plant}})
                              .toJson(QJsonDocument::Compact));
        return plant;
    }
};

// The journal's paths have backslashes; expected paths are converted before they are compared. The
// argument is a copy, so the caller's string is unchanged.
QString lib(QString path)
{
    return path.replace(QLatin1Char('/'), QLatin1Char('\\'));
}

} // namespace

TEST_F(TiaInWindow, RetrieveAndArchiveButtonsDriveTiaPortalForTheSelectedMachine)
{
    const QString plant = plantWithArchiveOf1001(true);
    // No subnet: selecting the machine sends no probe anywhere.
    addMachine("1001", "Egg transfer", "", "Cold");
    ASSERT_TRUE(startApp());

    // Selects the whole row through the selection model, as the toolbar works on the selected
    // machine. There is only one machine, so row 0 is the right one.
    root()->tree()->selectionModel()->select(root()->tree()->model()->index(0, 0),
                                             QItemSelectionModel::ClearAndSelect |
                                                 QItemSelectionModel::Rows);
    // Archive first: the retrieved copy would be a second project of the machine.
    ASSERT_TRUE(waitUntilEnabled(root()->toolbar()->ArchiveTiaButton));
    root()->toolbar()->ArchiveTiaButton->click();
    // The click only starts the job; the journal and the messages can be relied on once it has
    // ended.
    waitForJobs(jobRunner());
    EXPECT_EQ(
        journal(QStringLiteral("archive")).value(0).value(QStringLiteral("target_directory_path")),
        lib(plant + QStringLiteral("/9) Archive")));
    ASSERT_FALSE(dialogs.messages.isEmpty());
    EXPECT_EQ(dialogs.messages.last().title, QStringLiteral("Archiving busy"));
    // The new archive is now a second one of the machine: the chooser asks, the newest wins.
    ASSERT_TRUE(waitUntilEnabled(root()->toolbar()->RetrieveTiaButton));
    // Waiting for the button above ran the event loop, which also lets the finished job's text
    // reach the status bar.
    EXPECT_EQ(root()->findChild<MachineStatusBar*>()->result(),
              QStringLiteral("Archived 1001 to ") +
                  QDir::toNativeSeparators(plant + QStringLiteral("/9) Archive/1001.zap19")));
    QString title;
    // Has to be set up before the click: the chooser may hold up the code that opened it, and then
    // only the timer can answer.
    submitChooserWhenShown(&title);
    root()->toolbar()->RetrieveTiaButton->click();
    waitForJobs(jobRunner());
    // The title stays empty if no chooser appeared, so this also proves that the user was asked.
    EXPECT_EQ(title, QStringLiteral("Retrieve 1001 Egg transfer: choose the archive"));
    // The target is built from the drawing number and the machine's name: "1001 Egg transfer",
    // then PLC.
    EXPECT_EQ(
        journal(QStringLiteral("save_as")).value(0).value(QStringLiteral("target_directory_path")),
        lib(plant + QStringLiteral("/1001 Egg transfer/PLC")));
    EXPECT_EQ(root()->findChild<MachineStatusBar*>()->result(),
              QStringLiteral("Retrieved 1001 to ") +
                  QDir::toNativeSeparators(plant + QStringLiteral("/1001 Egg transfer/PLC")));
}

// What a job makes shows in the toolbar at once: after Retrieve, the machine has a project to
// open and archive, without choosing it again.
TEST_F(TiaInWindow, TheToolbarFollowsTheProjectARetrieveMade)
{
    // Without a project, the machine starts with its archive alone.
    plantWithArchiveOf1001(false);
    addMachine("1001", "Egg transfer", "", "Cold");
    ASSERT_TRUE(startApp());
    root()->tree()->selectionModel()->select(root()->tree()->model()->index(0, 0),
                                             QItemSelectionModel::ClearAndSelect |
                                                 QItemSelectionModel::Rows);
    ASSERT_TRUE(waitUntilEnabled(root()->toolbar()->RetrieveTiaButton));
    // Checked after the wait for Retrieve, when the machine's files have been looked up; before
    // that a disabled button would prove nothing.
    EXPECT_FALSE(root()->toolbar()->OpenTiabutton->isEnabled());

    // One archive leaves nothing to choose, so no chooser has to be answered here.
    root()->toolbar()->RetrieveTiaButton->click();
    waitForJobs(jobRunner());
    // The selection isn't touched between the click and this wait, so the buttons can only change
    // because the job's result was noticed.
    EXPECT_TRUE(waitUntilEnabled(root()->toolbar()->OpenTiabutton));
    EXPECT_TRUE(waitUntilEnabled(root()->toolbar()->ArchiveTiaButton));
}

// Which machine the single-machine actions and the toolbar checks reach after a sequence of
// selection steps on the window's list of 200, 300 and 500, each with a drawing, a project
// and an answering panel.
TEST_F(TiaInWindow, SingleMachineActionsReachTheOneSelectedRowWhereverTheFocusIs)
{
    SKIP_WITHOUT_PLANT_NETWORK();
    PlantNetwork plant;
    // The HMI check must reach the plant network's answering panels.
    setProbeInUse({});
    // A scope guard: the deleter puts the refusing probe back however the case ends, also when an
    // ASSERT returns early. The pointer itself isn't used, but it must not be null, or unique_ptr
    // would skip the deleter. Declared after `plant`, it runs before the network is taken down.
    const std::unique_ptr<void, void (*)(void*)> refuseAgain(
        &plant, [](void*) { setProbeInUse([](const QString&) { return false; }); });
    const QString plant_folder = home.filePath(QStringLiteral("plant"));
    // The octet is the third part of the panel's address: machine 300 with 6 answers at
    // 172.17.6.2.
    const struct
    {
        const char* drawingNr;
        const char* octet;
    } machines[] = {{"200", "5"}, {"300", "6"}, {"500", "8"}};
    for (const auto& machine : machines) {
        const QString nr = QString::fromLatin1(machine.drawingNr);
        writeJson(plant_folder + QStringLiteral("/%1/%1.ap19").arg(nr),
                  {{QStringLiteral("format"), QStringLiteral("dorvik-tia-sim-project")},
                   {QStringLiteral("name"), nr}});
        QFile pdf(plant_folder + QStringLiteral("/%1.pdf").arg(nr));
        // Opening for writing creates an empty file, which is enough: the desktop is a recording
        // one and only the path is compared.
        ASSERT_TRUE(pdf.open(QIODevice::WriteOnly));
        addMachine(machine.drawingNr, "Machine", machine.octet, "Cold");
        ASSERT_TRUE(plant.answer(QStringLiteral("172.17.%1.2").arg(QLatin1String(machine.octet))))
            << qPrintable(plant.error());
    }
    writeSettingsFile(QJsonDocument(QJsonObject{{QStringLiteral("LocalProjectPath"), plant_folder}})
                          .toJson(QJsonDocument::Compact));
    ASSERT_TRUE(startApp()) << (dialogs.messages.isEmpty()
                                    ? std::string()
                                    : dialogs.messages[0].text.toStdString());
    // The steps below use real positions, and rows only have those once the window is laid out.
    root()->show();
    MachineTreeView* tree = root()->tree();
    auto* checks = root()->findChild<SelectionToolbar*>();
    ASSERT_NE(checks, nullptr);
    RecordingDesktop desktop;

    // Looks the row up by its drawing number each time, so a step doesn't depend on the order of
    // the list. A number that isn't found gives the point (0, 0).
    const auto at = [&](const char* drawingNr) {
        for (int row = 0; row < tree->model()->rowCount(); ++row) {
            const QModelIndex index = tree->model()->index(row, 0);
            if (index.data().toString() == QLatin1String(drawingNr))
                return tree->visualRect(index).center();
        }
        return QPoint();
    };
    using Step = std::function<void()>;
    // Builds a step to be run later. The number and the modifiers are captured by value, since
    // these parameters are gone by then; the position is worked out only when the step runs.
    const auto click = [&](const char* nr, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        return Step([&, nr, modifiers] {
            QTest::mouseClick(tree->viewport(), Qt::LeftButton, modifiers, at(nr));
        });
    };
    const auto key = [&](Qt::Key pressed, Qt::KeyboardModifiers modifiers) {
        return Step([&, pressed, modifiers] { QTest::keyClick(tree, pressed, modifiers); });
    };
    // A simulated mouse click doesn't produce a context menu event, so one is made by hand, with
    // the position in both viewport and screen coordinates. The menu is hidden again so that it
    // can't take the input of the next step.
    const auto rightClick = [&](const char* nr) {
        return Step([&, nr] {
            const QPoint point = at(nr);
            QContextMenuEvent event(QContextMenuEvent::Mouse, point,
                                    tree->viewport()->mapToGlobal(point));
            QApplication::sendEvent(tree->viewport(), &event);
            tree->itemMenu()->hide();
        });
    };

    // Each case pulls focus and selection apart. Ctrl-clicking 500 twice adds and removes it,
    // leaving the focus on 500 but only 200 selected; Ctrl+Down moves the focus alone. Two
    // selected rows reach nothing, whereas a right-click narrows the selection to its own row,
    // even from a full selection.
    const struct
    {
        const char* sequence;
        QList<Step> steps;
        const char* reached; // by "Drawing", "Tia portal" and "Get HMI settings"; "" for none
    } cases[] = {
        {"click 300", {click("300")}, "300"},
        {"click 200, Ctrl-click 500 twice",
         {click("200"), click("500", Qt::ControlModifier), click("500", Qt::ControlModifier)},
         "200"},
        {"click 200, Ctrl+Down twice",
         {click("200"), key(Qt::Key_Down, Qt::ControlModifier),
          key(Qt::Key_Down, Qt::ControlModifier)},
         "200"},
        {"click 500, Ctrl+Up, Ctrl-click 300 and 500",
         {click("500"), key(Qt::Key_Up, Qt::ControlModifier), click("300", Qt::ControlModifier),
          click("500", Qt::ControlModifier)},
         "300"},
        {"click 200, Shift+Down", {click("200"), key(Qt::Key_Down, Qt::ShiftModifier)}, ""},
        {"click 200, Ctrl-click 500", {click("200"), click("500", Qt::ControlModifier)}, ""},
        {"click 200, right-click 500", {click("200"), rightClick("500")}, "500"},
        {"select all, right-click 300",
         {click("200"), key(Qt::Key_A, Qt::ControlModifier), rightClick("300")},
         "300"},
    };
    const MachineToolbar* bar = root()->toolbar();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sequence);
        // This leaves the current row where the last case put it; each case therefore begins with
        // a plain click, which sets both focus and selection.
        tree->clearSelection();
        for (const Step& step : c.steps) {
            step();
            QApplication::processEvents();
        }
        QApplication::processEvents();
        // Events are handled before this so that the selection starts its checks, and after it so
        // that their results reach the buttons.
        ASSERT_TRUE(checks->waitForChecks(20000));
        QApplication::processEvents();

        const QString reached = QString::fromLatin1(c.reached);
        desktop.documents.clear();
        desktop.urls.clear();
        // The recorded desktop can be emptied between cases, but the journal keeps growing, so its
        // length is noted here and compared afterwards.
        const qsizetype opened = journal(QStringLiteral("open_project")).size();
        for (QAbstractButton* button :
             {bar->OpenDrawingbutton, bar->OpenTiabutton, bar->GetSettingbutton}) {
            EXPECT_EQ(button->isEnabled(), !reached.isEmpty()) << qPrintable(button->objectName());
            // click() does nothing on a disabled button, so with no machine reached the three
            // lists must stay as they were.
            button->click();
        }
        waitForJobs(jobRunner());
        const QList<QJsonObject> projects = journal(QStringLiteral("open_project"));
        if (reached.isEmpty()) {
            EXPECT_TRUE(desktop.documents.isEmpty());
            EXPECT_EQ(projects.size(), opened);
            EXPECT_TRUE(desktop.urls.isEmpty());
            continue;
        }
        EXPECT_EQ(desktop.documents, QStringList{plant_folder + QStringLiteral("/") + reached +
                                                 QStringLiteral(".pdf")});
        // Exactly one more project than before; stopping here otherwise keeps last() from being
        // read on an empty list.
        ASSERT_EQ(projects.size(), opened + 1);
        EXPECT_EQ(projects.last().value(QStringLiteral("project_file_path")).toString(),
                  lib(plant_folder + QStringLiteral("/%1/%1.ap19").arg(reached)));
        // Repeats the octets of the machines table above, so the two have to be changed together.
        const QString octet = reached == QLatin1String("200")   ? QStringLiteral("5")
                              : reached == QLatin1String("300") ? QStringLiteral("6")
                                                                : QStringLiteral("8");
        ASSERT_EQ(desktop.urls.size(), 1);
        EXPECT_EQ(desktop.urls.first().host(), QStringLiteral("172.17.%1.2").arg(octet));
    }
}

// The store file becomes a folder while the window runs: each action that reads or writes the
// store says so in one error box, and the window goes on.
TEST_F(TiaInWindow, EveryActionOnABrokenStoreShowsOneErrorBoxAndTheWindowKeepsRunning)
{
    const QString plant = home.filePath(QStringLiteral("plant"));
    writeJson(plant + QStringLiteral("/1001/1001.ap19"),
              {{QStringLiteral("format"), QStringLiteral("dorvik-tia-sim-project")},
               {QStringLiteral("name"), QStringLiteral("1001")}});
    writeSettingsFile(QJsonDocument(QJsonObject{{QStringLiteral("LocalProjectPath"), plant}})
                          .toJson(QJsonDocument::Compact));
    addMachine("1001", "Egg transfer", "5", "Cold");
    const QString csv = home.filePath(QStringLiteral("machines.csv"));
    QFile csvFile(csv);
    ASSERT_TRUE(csvFile.open(QIODevice::WriteOnly));
    // One complete machine, so that the import has a row to store and its error comes from the
    // store.
    csvFile.write("DrawingNr,Name,ipAdres,Extra1,Extra2,Extra3,Tags,SlaveNumber\r\n"
                  "12345678,New,7,,,,Cold,1\r\n");
    csvFile.close();
    ASSERT_TRUE(startApp()) << (dialogs.messages.isEmpty()
                                    ? std::string()
                                    : dialogs.messages[0].text.toStdString());
    root()->show();
    // The window has already loaded its list, so row 0 can still be selected. A folder at the
    // store's path can't be opened as a file, which makes each later access fail.
    ASSERT_TRUE(QFile::remove(paths().storeFile()));
    ASSERT_TRUE(QDir().mkpath(paths().storeFile()));
    RecordingDesktop desktop;
    // Selected after the store broke: its panel check ends at the store, before any probe.
    root()->tree()->selectionModel()->select(root()->tree()->model()->index(0, 0),
                                             QItemSelectionModel::ClearAndSelect |
                                                 QItemSelectionModel::Rows);
    QApplication::processEvents();
    ASSERT_TRUE(root()->findChild<SelectionToolbar*>()->waitForChecks(20000));
    QApplication::processEvents();
    // The panel buttons stay off because the check got no address. The menu actions below must
    // still be enabled, as trigger() does nothing on a disabled action and no box would appear.
    EXPECT_FALSE(root()->toolbar()->GetSettingbutton->isEnabled());
    EXPECT_FALSE(root()->toolbar()->OpenSCbutton->isEnabled());
    // Drops whatever start-up and the selection reported, so that each action is counted from
    // zero.
    dialogs.messages.clear();

    const auto action = [&](const char* name) {
        return root()->findChild<QAction*>(name);
    };
    // `prepare` queues the answer an action's dialog will ask for: a yes for deleting, a file name
    // for import and export. Without it the action could stop at the dialog and never reach the
    // store. It is tested before use, since calling an empty std::function throws.
    const struct
    {
        const char* action;
        std::function<void()> prepare;
    } cases[] = {
        {"openPlcProgramAction", {}},
        {"getHmiSettingsAction", {}},
        {"openSmartClientAction", {}},
        {"pingAllAction", {}},
        {"editRowAction", {}},
        {"deleteRowAction",
         [&] {
             dialogs.answers = {true};
         }},
        {"importCsvAction",
         [&] {
             dialogs.files = {csv};
         }},
        {"exportCsvAction",
         [&] {
             dialogs.files = {home.filePath(QStringLiteral("out.csv"))};
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.action);
        QAction* trigger = action(c.action);
        ASSERT_NE(trigger, nullptr);
        if (c.prepare)
            c.prepare();
        // Ping all deselects the first selected row.
        root()->tree()->selectionModel()->select(root()->tree()->model()->index(0, 0),
                                                 QItemSelectionModel::ClearAndSelect |
                                                     QItemSelectionModel::Rows);
        trigger->trigger();
        // Some actions do their work in a job, so the box may come from there; the events handled
        // next deliver what is still queued.
        waitForJobs(jobRunner());
        QApplication::processEvents();
        // Stops the case if there is no box, because the lines below read the first one.
        ASSERT_EQ(dialogs.messages.size(), 1);
        EXPECT_EQ(dialogs.messages[0].kind, ui::MessageKind::Error);
        EXPECT_TRUE(dialogs.messages[0].text.contains(QStringLiteral("unable to open")))
            << qPrintable(dialogs.messages[0].text);
        dialogs.messages.clear();
        EXPECT_TRUE(root()->isVisible());
    }
    // The failed read stops each action before its outward step: no page, program or project was
    // opened.
    EXPECT_TRUE(desktop.urls.isEmpty());
    EXPECT_TRUE(desktop.started.isEmpty());
    EXPECT_TRUE(journal(QStringLiteral("open_project")).isEmpty());
    // Still the one machine: neither the confirmed delete nor the import changed the list when the
    // store refused them.
    EXPECT_EQ(root()->machines()->rowCount(), 1);
}

// With a filter typed and the list sorted, the two rows the user selects are the machines that
// Archive, Retrieve and Delete reach; clearing the filter keeps them selected.
TEST_F(TiaInWindow, WithAFilterActionsReachExactlyTheSelectedRowsShown)
{
    const QString plant = home.filePath(QStringLiteral("plant"));
    // Three names contain "north"; 1003 doesn't, and in the sorted list it lies between the two
    // machines that will be selected.
    const char* const machines[][2] = {{"1001", "North egg transfer"},
                                       {"1002", "North washer"},
                                       {"1003", "South washer"},
                                       {"1004", "North chick counter"}};
    for (const auto& machine : machines) {
        const QString drawingNr = QString::fromLatin1(machine[0]);
        const QJsonObject project{
            {QStringLiteral("format"), QStringLiteral("dorvik-tia-sim-project")},
            {QStringLiteral("name"), drawingNr}};
        writeJson(plant + QStringLiteral("/Archives/%1.zap19").arg(drawingNr),
                  {{QStringLiteral("format"), QStringLiteral("dorvik-tia-sim-archive")},
                   {QStringLiteral("project"), project}});
        writeJson(plant + QStringLiteral("/Projects/%1/%1.ap19").arg(drawingNr), project);
        // No subnet: selecting a machine sends no probe anywhere.
        addMachine(machine[0], machine[1], "", "Cold");
    }
    writeSettingsFile(QJsonDocument(QJsonObject{{QStringLiteral("LocalProjectPath"), plant}})
                          .toJson(QJsonDocument::Compact));
    ASSERT_TRUE(startApp());
    MachineTreeView* tree = root()->tree();
    // Reads what the user sees, filtered and sorted, from the tree's own model.
    const auto shown = [tree] {
        QStringList drawings;
        for (int row = 0; row < tree->model()->rowCount(); ++row)
            drawings << tree->model()->index(row, 0).data().toString();
        return drawings;
    };
    // Reads the selection as rows of the full machine list, the way the actions need it. Comparing
    // it with shown() tests the mapping: row 1 is 1002 with the filter but 1003 without it, so an
    // unmapped row number could reach the wrong machine.
    const auto selected = [this] {
        QStringList drawings;
        for (const int row : selectedRows(root()->tree()))
            drawings << root()->machines()->cell(row, MachineListModel::DrawingNr);
        return drawings;
    };

    QTest::keyClicks(root()->filterField(), QStringLiteral("north"));
    // Emitting the header's signal stands for a user's click on the column. The second one turns
    // the order around.
    tree->header()->sectionClicked(MachineListModel::DrawingNr); // ascending, as loaded
    tree->header()->sectionClicked(MachineListModel::DrawingNr); // descending
    ASSERT_EQ(shown(), (QStringList{"1004", "1002", "1001"}));
    // The first two rows shown: rows 0 and 2 of the list beneath.
    tree->selectionModel()->select(
        QItemSelection(tree->model()->index(0, 0), tree->model()->index(1, 0)),
        QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    ASSERT_EQ(selected(), (QStringList{"1004", "1002"}));

    ASSERT_TRUE(waitUntilEnabled(root()->toolbar()->ArchiveTiaButton));
    root()->toolbar()->ArchiveTiaButton->click();
    waitForJobs(jobRunner());
    QStringList archived;
    for (const QJsonObject& args : journal(QStringLiteral("archive")))
        archived << args.value(QStringLiteral("archive_name")).toString();
    // Sorted because the case checks which machines were archived, not which came first.
    archived.sort();
    EXPECT_EQ(archived, (QStringList{"1002", "1004"}));

    // Each machine now has two archives: its chooser is answered with the newest.
    auto* chooserAnswers = new QTimer(root());
    // Unlike submitChooserWhenShown(), this timer keeps running after a click, because one
    // Retrieve opens a chooser for each of the two machines.
    QObject::connect(chooserAnswers, &QTimer::timeout, chooserAnswers, [] {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (widget->objectName() == QLatin1String("chooser") && widget->isVisible())
                widget->findChild<QPushButton*>()->click();
        }
    });
    chooserAnswers->start(20);
    ASSERT_TRUE(waitUntilEnabled(root()->toolbar()->RetrieveTiaButton));
    root()->toolbar()->RetrieveTiaButton->click();
    waitForJobs(jobRunner());
    // Both choosers have been answered once the jobs are done; stopping here keeps the timer from
    // clicking later on.
    chooserAnswers->stop();
    QStringList retrievedInto;
    for (const QJsonObject& args : journal(QStringLiteral("save_as")))
        retrievedInto << args.value(QStringLiteral("target_directory_path")).toString();
    retrievedInto.sort();
    // Two targets, each with its own machine's number and name, show that neither 1001 nor the
    // hidden 1003 was retrieved.
    EXPECT_EQ(retrievedInto,
              (QStringList{lib(plant + QStringLiteral("/1002 North washer/PLC")),
                           lib(plant + QStringLiteral("/1004 North chick counter/PLC"))}));

    root()->filterField()->clear();
    // 1003 returns to its place between the selected rows. They are no longer neighbours, yet the
    // selection must neither take it in nor lose 1002.
    EXPECT_EQ(shown(), (QStringList{"1004", "1003", "1002", "1001"}));
    EXPECT_EQ(selected(), (QStringList{"1004", "1002"}));

    // The filter is typed again so that Delete too runs with 1003 hidden between the selected
    // machines.
    QTest::keyClicks(root()->filterField(), QStringLiteral("north"));
    // Queued before the trigger, as the question is asked while the action runs.
    dialogs.answers.push_back(true);
    root()->deleteKeyAction->trigger();
    waitForJobs(jobRunner());
    QStringList stored;
    // Reads the store itself and not the window, so a row that only vanished from view would still
    // be found. The first column is the drawing number.
    for (const QList<store::Value>& row : app->store().SelectExportRows(1).rows)
        stored << store::textOf(row[0]);
    EXPECT_EQ(stored, (QStringList{"1001", "1003"}));
    // 1003 is still stored but hidden by the filter, which leaves 1001 as the only row shown.
    EXPECT_EQ(shown(), QStringList{"1001"});
}
