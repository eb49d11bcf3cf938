// The Tools windows driven as the engineer drives them, answered through the dialog seam, on
// the simulated TIA Portal: what each makes, and the box each failure of the toolbox gives.
#include "ToolWindowFixture.h"

#include "JobsInTests.h"
#include "TestSystem.h"

#include "tia/CopyStandardWindow.h"
#include "tia/KestoToolBoxTia.h"
#include "tia/RenameDevicesWindow.h"
#include "tia/TiaToolsMenu.h"
#include "ui/MachineListModel.h"
#include "ui/SelectedRows.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QJsonDocument>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QTreeView>

namespace {

// The windows are children of m_main and work in the background, so a test fills the entries and
// queues its dialog answers first, presses the button, and looks at the recorded boxes once the
// work has finished.
class ToolsWindows : public ToolWindowFixture
{
protected:
    static Machine machine(const char* drawingNr, const char* octet)
    {
        return {QString::fromLatin1(drawingNr), QStringLiteral("Machine"),
                QString::fromLatin1(octet)};
    }

    // Both devices carry the number 1001 and the third octet 5, so a copy for 1005 with octet 9
    // has to change names as well as addresses.
    QJsonObject standard() const
    {
        return projectJson(QStringLiteral("1001"),
                           {plcDevice(QStringLiteral("PLC_1001"), QStringLiteral("172.17.5.11")),
                            hmiDevice(QStringLiteral("HMI_1001"), QStringLiteral("172.17.5.12"))});
    }

    // The window belongs to m_main and can also delete itself after a success. A test that looks
    // at it after the work holds it in a QPointer, which turns null at that moment.
    CopyStandardWindow* copyWindow(const QString& drawingNr = QStringLiteral("1005"),
                                   const QString& octet = QStringLiteral("9"))
    {
        return new CopyStandardWindow(&m_main, m_toolbox, openness(), projects, drawingNr, octet);
    }

    // The base fixture is fully built before these initializers run, so path() and scripting() can
    // be used here. m_toolbox is shared because each window gets it as well.
    QString projects = path(QStringLiteral("Projects"));
    std::shared_ptr<const KestoToolBoxTia> m_toolbox = std::make_shared<const KestoToolBoxTia>(
        scripting(), path(QStringLiteral("TiaOpenness")), nullptr, nullptr, [](auto) {});
};

TEST_F(ToolsWindows, CopyMakesTheRenamedCopyFromTheChosenStandard)
{
    const QString source = writeProject(QStringLiteral("std/1001/1001.ap19"), standard());
    QPointer<CopyStandardWindow> window = copyWindow();
    expectFits(window);
    // The answer must be queued before the click, since the file dialog is asked for and answered
    // within it.
    dialogs.files.push_back(source);
    window->findChild<QPushButton*>(QStringLiteral("standardEntryBrowse"))->click();
    press(window);

    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_EQ(dialogs.messages[0].kind, ui::MessageKind::Information);
    EXPECT_EQ(dialogs.messages[0].title, QStringLiteral("Copy standard project"));
    EXPECT_TRUE(dialogs.messages[0].text.contains(
        QDir::toNativeSeparators(projects + QStringLiteral("/1005"))))
        << dialogs.messages[0].text.toStdString();
    // Folder and file both take the new number: std/1001/1001.ap19 becomes 1005/1005.ap19 under
    // the projects folder.
    const QString copy = projects + QStringLiteral("/1005/1005.ap19");
    EXPECT_TRUE(QFileInfo::exists(copy));
    // Collects just the new values, whatever object they were written to, so the checks below do
    // not depend on the order.
    QStringList set;
    for (const QJsonObject& line : journal())
        if (line.value(QStringLiteral("call")).toString() == QLatin1String("SetAttribute"))
            set.append(line[QStringLiteral("args")][QStringLiteral("value")].toString());
    EXPECT_TRUE(set.contains(QStringLiteral("PLC_1005")));
    EXPECT_TRUE(set.contains(QStringLiteral("172.17.9.11")));
    // A deferred deletion is carried out by an event loop, and none is running here, so the
    // pending events are delivered by hand before the pointer is checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(window.isNull()) << "closes after a success";
}

// TIA Portal takes its time to open the standard (a pipe the test fills when it likes). Closing
// the window meanwhile asks; "No" keeps the work and the window, "Yes" gives the work up and
// closes the window at once: what TIA Portal returns later is dropped, no box is shown.
TEST_F(ToolsWindows, ClosingWhileTheCopyWorksAsksAndGivesTheWorkUp)
{
    ASSERT_TRUE(QDir().mkpath(path(QStringLiteral("std/1001"))));
    const QString source = path(QStringLiteral("std/1001/1001.ap19"));
    if (!testsystem::makePipe(source))
        GTEST_SKIP() << "this file system holds no named pipes";
    // The project's text is made here and not by writeProject, because it has to go into the pipe
    // later; that is why the format entry is inserted by hand.
    QJsonObject json = standard();
    json.insert(QStringLiteral("format"), QStringLiteral("dorvik-tia-sim-project"));
    const QByteArray content = QJsonDocument(json).toJson();
    QPointer<CopyStandardWindow> window = copyWindow();
    window->show();
    dialogs.files.push_back(source);
    window->findChild<QPushButton*>(QStringLiteral("standardEntryBrowse"))->click();
    // Set up before the click, so that no signal is missed. press() cannot be used here: it would
    // wait for an end that cannot come before the pipe is filled.
    QSignalSpy finished(window.data(), &ToolWindow::workFinished);
    window->runButton()->click();
    // Opens once the portal reads the standard: the work is inside TIA Portal's call.
    QFile pipe(source);
    // Opening a named pipe for writing blocks until someone reads from it, which holds the test
    // here until the work has got that far. Unbuffered lets the write below go straight into the
    // pipe.
    ASSERT_TRUE(pipe.open(QIODevice::WriteOnly | QIODevice::Unbuffered));

    // One answer for each close: "No" for the first, "Yes" for the second.
    dialogs.answers = {false, true};
    window->close();
    ASSERT_EQ(dialogs.questions.size(), 1);
    EXPECT_EQ(dialogs.questions[0].text,
              QStringLiteral("Copy standard project is running: cancel it and close?"));
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(window->busy());
    window->close();
    EXPECT_FALSE(window->isVisible());
    // The window reports the end of its work as soon as it is given up, although the job itself is
    // still waiting on the pipe.
    EXPECT_EQ(finished.size(), 1);

    // Only now can the portal read the project and the job come to its end. Waiting for it makes
    // the checks below cover a late result as well.
    EXPECT_EQ(pipe.write(content), content.size());
    pipe.close();
    waitForJobs(jobRunner());
    EXPECT_TRUE(dialogs.messages.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(projects + QStringLiteral("/1005/1005.ap19")));
}

TEST_F(ToolsWindows, CopyFailuresAreBoxesWithTheToolboxTextAndTheWindowStays)
{
    const QString source = writeProject(QStringLiteral("std/1001/1001.ap19"), standard());
    // The standard lies inside Projects/1006, the very folder a copy for 1006 would replace, so
    // going on would remove the source.
    const QString inside = writeProject(QStringLiteral("Projects/1006/std/1001.ap19"), standard());
    const struct
    {
        QString standard;
        QString drawingNr;
        QString octet;
        QString text;
        // Tells whether the mistake shows only once TIA Portal opens the file, as with the missing
        // one, or is caught from the entries before a portal is started.
        bool opensPortal;
    } cases[] = {
        {path(QStringLiteral("none/none.ap19")), QStringLiteral("1005"), QStringLiteral("9"),
         QStringLiteral("none.ap19"), true},
        {inside, QStringLiteral("1006"), QStringLiteral("9"), QStringLiteral("lies in the folder"),
         false},
        {source, QStringLiteral("1005"), QStringLiteral("300"), QStringLiteral("0 to 255"), false},
        {QString(), QStringLiteral("1005"), QStringLiteral("9"),
         QStringLiteral("Give the standard"), false},
    };
    for (const auto& wrong : cases) {
        dialogs.messages.clear();
        // Without the calls of the case before, an open_portal in the journal can only come from
        // this one.
        QFile::remove(path(QStringLiteral("journal.jsonl")));
        QPointer<CopyStandardWindow> window = copyWindow(wrong.drawingNr, wrong.octet);
        entry(window, "standardEntry", wrong.standard);
        press(window);
        // If the window had asked for its own deletion, this would carry it out, so the check that
        // follows really shows that it stays.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ASSERT_FALSE(window.isNull()) << "stays open to mend the entries";
        ASSERT_EQ(dialogs.messages.size(), 1) << wrong.text.toStdString();
        EXPECT_EQ(dialogs.messages[0].kind, ui::MessageKind::Error);
        EXPECT_TRUE(dialogs.messages[0].text.contains(wrong.text))
            << dialogs.messages[0].text.toStdString();
        EXPECT_EQ(journalCalls().contains(QStringLiteral("open_portal")), wrong.opensPortal)
            << wrong.text.toStdString();
        EXPECT_TRUE(window->runButton()->isEnabled());
        // The window stays open after a failure, so the test has to remove it; the portals are
        // closed too, and the next case starts without either.
        delete window;
        control().closeAllPortals();
    }
    // The standard inside the target folder is still there, so the refusal came before anything
    // was removed.
    EXPECT_TRUE(QFileInfo::exists(inside));
    EXPECT_TRUE(dialogs.questions.isEmpty()) << "refused before asking to remove anything";
}

TEST_F(ToolsWindows, CopyAsksBeforeRemovingAnExistingTargetFolder)
{
    const QString source = writeProject(QStringLiteral("std/1001/1001.ap19"), standard());
    const QString kept = projects + QStringLiteral("/1005/notes.txt");
    QDir().mkpath(QFileInfo(kept).path());
    // The temporary file object creates an empty file and closes it again at the end of the
    // statement.
    QFile(kept).open(QIODevice::WriteOnly);

    // "No" has to come first: it leaves the folder in place, so the second round is asked about it
    // again. After "No" the notes remain and there is no copy; after "Yes" it is the other way
    // round.
    for (const bool remove : {false, true}) {
        dialogs.answers.push_back(remove);
        auto* window = copyWindow();
        entry(window, "standardEntry", source);
        press(window);
        EXPECT_EQ(QFileInfo::exists(kept), !remove);
        EXPECT_EQ(QFileInfo::exists(projects + QStringLiteral("/1005/1005.ap19")), remove);
    }
    // One question for each round, and it names the folder that would be removed.
    ASSERT_EQ(dialogs.questions.size(), 2);
    EXPECT_TRUE(dialogs.questions[0].text.contains(
        QDir::toNativeSeparators(projects + QStringLiteral("/1005"))));
    // Return alone keeps the folder.
    EXPECT_EQ(dialogs.questions[0].defaultAnswer, ui::DefaultAnswer::No);
}

TEST_F(ToolsWindows, RenameListsTheOpenProjectsAndRenamesTheChosenOne)
{
    const QString file = writeProject(QStringLiteral("1001/1001.ap19"), standard());
    runPortalWith(file);
    auto* window = new RenameDevicesWindow(&m_main, openness(), machine("1005", "9"));
    // The window fetches the open projects in the background when it is made; before that is done
    // the choice could still be empty.
    settle(window);
    expectFits(window);
    auto* choice = window->findChild<QComboBox*>(QStringLiteral("projectChoice"));
    ASSERT_EQ(choice->count(), 1);
    EXPECT_TRUE(
        choice->currentText().startsWith(QStringLiteral("1001 (") + QDir::toNativeSeparators(file)))
        << choice->currentText().toStdString();
    // The old number is filled in from the name of the chosen project, the new one from the
    // machine.
    EXPECT_EQ(window->findChild<QLineEdit*>(QStringLiteral("oldDrawingNrEntry"))->text(),
              QStringLiteral("1001"));
    // The chosen machine's number and subnet are filled in.
    EXPECT_EQ(window->findChild<QLineEdit*>(QStringLiteral("newDrawingNrEntry"))->text(),
              QStringLiteral("1005"));
    EXPECT_EQ(window->findChild<QLineEdit*>(QStringLiteral("octetEntry"))->text(),
              QStringLiteral("9"));
    press(window);

    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_EQ(dialogs.messages[0].kind, ui::MessageKind::Information);
    EXPECT_TRUE(dialogs.messages[0].text.contains(QStringLiteral("1005")));
    // Looks at the project open in the portal, not at the file on disk, so this holds whether or
    // not the rename saved it.
    const auto project = openness().GetProcesses()[0]->Attach()->Projects()[0];
    EXPECT_EQ(project->Devices()[0]->Name(), QStringLiteral("PLC_1005"));
    EXPECT_EQ(project->Devices()[0]
                  ->DeviceItems()[1]
                  ->DeviceItems()[0]
                  ->GetNetworkInterface()
                  ->Nodes()[0]
                  ->GetAttribute(QStringLiteral("Address")),
              QStringLiteral("172.17.9.11"));
}

TEST_F(ToolsWindows, RenameFailuresAreBoxesWithTheToolboxText)
{
    auto* window = new RenameDevicesWindow(&m_main, openness(), machine("1005", ""));
    settle(window);
    // This box comes from fetching the list, before any button is pressed: without a portal that
    // already fails.
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_EQ(dialogs.messages[0].text, QStringLiteral("Tia portal not running"));

    // The choice also takes typed text, so a project can be named even though the list is empty.
    window->findChild<QComboBox*>(QStringLiteral("projectChoice"))
        ->setEditText(QStringLiteral("1001"));
    press(window);
    ASSERT_EQ(dialogs.messages.size(), 2);
    EXPECT_EQ(dialogs.messages[1].kind, ui::MessageKind::Error);
    EXPECT_EQ(dialogs.messages[1].text, QStringLiteral("Tia portal not running"));

    // The same window tries again with a portal running. That one holds 1002, not the 1001 typed
    // in, so the error changes from no portal to no such project.
    runPortalWith(
        writeProject(QStringLiteral("1002/1002.ap19"), projectJson(QStringLiteral("1002"))));
    press(window);
    ASSERT_EQ(dialogs.messages.size(), 3);
    EXPECT_EQ(dialogs.messages[2].text, QStringLiteral("project not found"));
    delete window;
}

TEST_F(ToolsWindows, RenameActsOnTheChosenOfTwoProjectsOfTheSameName)
{
    const QString first = writeProject(
        QStringLiteral("a/1007/1007.ap19"),
        projectJson(QStringLiteral("1007"),
                    {plcDevice(QStringLiteral("PLC_1007"), QStringLiteral("172.17.5.11"))}));
    const QString second = writeProject(
        QStringLiteral("b/1007/1007.ap19"),
        projectJson(QStringLiteral("1007"),
                    {plcDevice(QStringLiteral("PLC_1007"), QStringLiteral("172.17.6.11"))}));
    runPortalWith(first);
    runPortalWith(second);
    // Searches every portal for the project with this path, as the name would fit both. If none
    // has it the result is empty and the comparison fails.
    const auto deviceIn = [this](const QString& file) {
        for (const auto& process : openness().GetProcesses())
            for (const auto& project : process->Attach()->Projects())
                if (QDir::fromNativeSeparators(project->Path()) == file)
                    return project->Devices()[0]->Name();
        return QString();
    };

    auto* window = new RenameDevicesWindow(&m_main, openness(), machine("1008", ""));
    settle(window);
    auto* choice = window->findChild<QComboBox*>(QStringLiteral("projectChoice"));
    ASSERT_EQ(choice->count(), 2);
    EXPECT_TRUE(choice->itemText(0).contains(QDir::toNativeSeparators(first)))
        << choice->itemText(0).toStdString();
    EXPECT_TRUE(choice->itemText(1).contains(QDir::toNativeSeparators(second)))
        << choice->itemText(1).toStdString();
    // The text after the last " in " names the portal, and it has to differ between the two
    // entries.
    EXPECT_NE(choice->itemText(0).section(QStringLiteral(" in "), -1),
              choice->itemText(1).section(QStringLiteral(" in "), -1))
        << "each names its TIA Portal";

    // A name that both have is no choice; nothing is renamed.
    choice->setEditText(QStringLiteral("1007"));
    press(window);
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_EQ(dialogs.messages[0].kind, ui::MessageKind::Error);
    EXPECT_TRUE(dialogs.messages[0].text.contains(QDir::toNativeSeparators(second)))
        << dialogs.messages[0].text.toStdString();
    // Both projects are checked, since a wrong choice between them would show in either one.
    EXPECT_EQ(deviceIn(first), QStringLiteral("PLC_1007"));
    EXPECT_EQ(deviceIn(second), QStringLiteral("PLC_1007"));

    // An old number that no device carries is named, and nothing is renamed.
    choice->setCurrentIndex(1);
    entry(window, "oldDrawingNrEntry", QStringLiteral("1002"));
    press(window);
    ASSERT_EQ(dialogs.messages.size(), 2);
    EXPECT_EQ(dialogs.messages[1].kind, ui::MessageKind::Error);
    EXPECT_TRUE(dialogs.messages[1].text.contains(QStringLiteral("1002")))
        << dialogs.messages[1].text.toStdString();
    EXPECT_EQ(deviceIn(second), QStringLiteral("PLC_1007"));

    // Choosing the index that is already current signals no change, so the choice goes to the
    // other entry and back. That fills in 1007 again over the 1002 typed before.
    choice->setCurrentIndex(0);
    choice->setCurrentIndex(1);
    EXPECT_EQ(window->findChild<QLineEdit*>(QStringLiteral("oldDrawingNrEntry"))->text(),
              QStringLiteral("1007"));
    press(window);
    ASSERT_EQ(dialogs.messages.size(), 3);
    EXPECT_EQ(dialogs.messages[2].kind, ui::MessageKind::Information)
        << dialogs.messages[2].text.toStdString();
    // Only the chosen project changes; the other one, with the same name and the same device,
    // keeps PLC_1007.
    EXPECT_EQ(deviceIn(first), QStringLiteral("PLC_1007"));
    EXPECT_EQ(deviceIn(second), QStringLiteral("PLC_1008"));
}

TEST_F(ToolsWindows, TheMenuStartsTheWindowsWithTheSelectedMachine)
{
    MachineListModel list;
    list.appendRow({QStringLiteral("1001"), QStringLiteral("Egg transfer"), QStringLiteral("5")},
                   {});
    list.appendRow({QStringLiteral("1005"), QStringLiteral("Washer"), QStringLiteral("9")}, {});
    QTreeView tree;
    tree.setModel(&list);
    // Lets two rows be selected at once, which one of the cases below needs.
    tree.setSelectionMode(QAbstractItemView::ExtendedSelection);
    QMenu menu;
    // The machine and the folder are handed over as functions, so the menu can ask for them when
    // an action is triggered and sees the selection of that moment.
    TiaToolsMenu tools(
        &menu, &m_main, [&tree] { return chosenMachine(&tree); }, [this] { return projects; },
        m_toolbox, openness());

    // Exactly one selected row gives its machine to the window. With two rows there is no single
    // machine to take, and the entries stay as empty as with none.
    const struct
    {
        QList<int> selected;
        QString drawingNr;
        QString octet;
    } cases[] = {{{1}, QStringLiteral("1005"), QStringLiteral("9")},
                 {{0, 1}, QString(), QString()},
                 {{}, QString(), QString()}};
    for (const auto& selection : cases) {
        // Each select below adds to what is already selected, so the rows of the case before have
        // to go first.
        tree.clearSelection();
        for (const int row : selection.selected)
            tree.selectionModel()->select(list.index(row, 0),
                                          QItemSelectionModel::Select | QItemSelectionModel::Rows);
        tools.copyStandardAction->trigger();
        auto* window = m_main.findChild<CopyStandardWindow*>();
        ASSERT_TRUE(window);
        EXPECT_EQ(window->findChild<QLineEdit*>(QStringLiteral("drawingNrEntry"))->text(),
                  selection.drawingNr);
        EXPECT_EQ(window->findChild<QLineEdit*>(QStringLiteral("octetEntry"))->text(),
                  selection.octet);
        // The target folder does not depend on the selection and is filled in for every case.
        EXPECT_EQ(window->findChild<QLineEdit*>(QStringLiteral("targetFolderEntry"))->text(),
                  QDir::toNativeSeparators(projects));
        // The window is looked up among the children of m_main by its type, so one left over could
        // be found in place of the next.
        delete window;
    }
}

} // namespace
