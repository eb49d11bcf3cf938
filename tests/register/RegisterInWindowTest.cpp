/*
 * Drives the main window and its dialogs against a register on a PostgreSQL test server, and
 * checks what the list shows, which messages appear and what ends up in the register file or
 * database. Tests prepare the database and files first and then call startApp(). A second
 * MachineStore on the same connection plays another Dorvik: it changes rows behind the window's
 * back or reads what the window stored. Slow work runs as jobs, so tests wait on the job runner or
 * the event loop before they look at results. The server object is shared, so a test that pauses
 * it has to resume it.
 */
#include "AppFixture.h"
#include "JobsInTests.h"
#include "PostgresServer.h"
#include "app/MachineFilterField.h"
#include "app/MachineTreeView.h"
#include "app/MainWindow.h"
#include "app/SettingsWindow.h"
#include "register/AddMachineWindow.h"
#include "register/CopyRegisterWindow.h"
#include "register/EditMachineWindow.h"
#include "register/RegisterConnection.h"
#include "ui/MachineFilterModel.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <functional>

namespace {

class RegisterInWindowTest : public AppFixture
{
protected:
    void SetUp() override
    {
        AppFixture::SetUp();
        // A fatal failure here keeps the test body from running, so a server that did not start is
        // reported once, with its own error text.
        ASSERT_EQ(server.error(), QString());
        connection = server.connection(server.createDatabase());
    }

    void useRegister(const QString& where) const
    {
        // The register file is written before the application starts, when its directory may not
        // exist yet. mkpath also succeeds when it does.
        QDir().mkpath(paths().SettingPath);
        QString error;
        ASSERT_TRUE(writeRegisterFile(paths().registerFile(), where, &error));
    }

    // Writes straight to the given store, past the window. The tests tell machines apart by
    // drawing number and name, so the other columns get fixed values.
    static void store(const MachineStore& target, const char* drawing, const char* name)
    {
        target.InsertMachine(QString::fromUtf8(drawing), QString::fromUtf8(name),
                             QStringLiteral("5"), QVariant::fromValue<qint64>(1),
                             QStringLiteral("Not started"), QStringLiteral("Not started"),
                             QStringLiteral("Not started"), QStringLiteral("Cold"),
                             QStringLiteral("0"));
    }

    QStringList shownDrawingNrs() const
    {
        QStringList shown;
        // Reads the filtered model, not the full one, so the result holds the rows the user sees,
        // in the order shown.
        const MachineFilterModel* view = root()->shownMachines();
        for (int row = 0; row < view->rowCount(); ++row)
            shown << view->index(row, 0).data().toString();
        return shown;
    }

    PostgresServer& server = PostgresServer::shared();
    // Empty until SetUp() has asked the server for a database.
    QString connection;
};

TEST_F(RegisterInWindowTest, StartUpWithoutTheServerStopsNamingItButNotThePassword)
{
    // One failing start: "named" is how the message has to describe the register, "reason" a part
    // of the cause it has to pass on. Both connections carry the password s3cret, so there is
    // something that the message could wrongly repeat. A host that begins with a slash is a socket
    // directory to PostgreSQL's client library, hence the missing file as the reason in the first
    // case.
    struct Case
    {
        const char* what;
        QString where;
        QString named;
        QString reason;
    } cases[] = {
        {"unreachable",
         QStringLiteral("host=/nonexistent/pg port=5432 user=dorvik password=s3cret "
                        "dbname=plant1"),
         QStringLiteral("database plant1 on server /nonexistent/pg:5432 as user dorvik"),
         QStringLiteral("No such file or directory")},
        {"login refused",
         QString(connection)
                 .replace(QStringLiteral("user=dorvik"), QStringLiteral("user=intruder")) +
             QStringLiteral(" password=s3cret"),
         QStringLiteral("as user intruder"), QStringLiteral("\"intruder\" does not exist")},
    };
    for (const Case& c : cases) {
        dialogs.messages.clear();
        useRegister(c.where);
        EXPECT_FALSE(startApp()) << c.what;
        // Has to be fatal, as the lines below read the first message.
        ASSERT_EQ(dialogs.messages.size(), 1) << c.what;
        const QString& text = dialogs.messages[0].text;
        EXPECT_EQ(dialogs.messages[0].title, QStringLiteral("Dorvik V1.2.0"));
        EXPECT_TRUE(text.contains(c.named)) << text.toStdString();
        EXPECT_TRUE(text.contains(c.reason)) << text.toStdString();
        EXPECT_FALSE(text.contains(QStringLiteral("s3cret"))) << text.toStdString();
        // Drops this application before the next case starts another.
        app.reset();
    }
}

TEST_F(RegisterInWindowTest, AnotherDorviksChangeShowsWithinTwoSecondsKeepingSelectionAndFilter)
{
    const MachineStore other = MachineStore::forRegister(connection, QString());
    other.FirstStartSql();
    store(other, "10000001", "Hatcher");
    store(other, "10000002", "Setter");
    store(other, "20000001", "Boiler");
    writeSettingsFile(R"({"LocalProjectPath": "/tmp"})");
    useRegister(connection);
    ASSERT_TRUE(startApp());
    EXPECT_EQ(app->store().location(), MachineStore::forRegister(connection, {}).location());
    ASSERT_EQ(root()->machines()->rowCount(), 3);

    // "1000" occurs in 10000001 and 10000002 but not in 20000001, so one of the three machines is
    // hidden.
    QTest::keyClicks(root()->filterField(), QStringLiteral("1000"));
    ASSERT_EQ(shownDrawingNrs(), (QStringList{"10000001", "10000002"}));
    // Row 1 of the filtered list is 10000002.
    root()->tree()->selectionModel()->select(root()->shownMachines()->index(1, 0),
                                             QItemSelectionModel::ClearAndSelect |
                                                 QItemSelectionModel::Rows);

    // One added and one deleted keeps the total at three, so a comparison of row counts would miss
    // the change. The deletion also moves 10000002 from row 1 to row 0, so the selection has to
    // follow the machine and not the row number.
    store(other, "10000003", "Sorter");
    other.DeleteMachine(QStringLiteral("10000001"));
    const QStringList expected{"10000002", "10000003"};
    // Runs the event loop while it waits, which the refresh needs, and returns as soon as the list
    // matches.
    EXPECT_TRUE(QTest::qWaitFor([&] { return shownDrawingNrs() == expected; }, 2000))
        << shownDrawingNrs().join(QLatin1Char(' ')).toStdString();
    // The two shown machines and 20000001, still hidden by the filter.
    EXPECT_EQ(root()->machines()->rowCount(), 3);
    const QModelIndexList selected = root()->tree()->selectionModel()->selectedRows();
    ASSERT_EQ(selected.size(), 1);
    EXPECT_EQ(selected[0].data().toString(), QStringLiteral("10000002"));
    EXPECT_TRUE(dialogs.messages.isEmpty());
}

// A server that stops answering holds none of the register's actions: each returns at once and
// waits as a job, and its outcome shows when the server answers again.
TEST_F(RegisterInWindowTest, AddEditAndDeleteWaitForAFrozenServerWithoutHoldingTheWindow)
{
    const MachineStore other = MachineStore::forRegister(connection, QString());
    other.FirstStartSql();
    store(other, "10000001", "Hatcher");
    writeSettingsFile(R"({"LocalProjectPath": "/tmp"})");
    useRegister(connection);
    ASSERT_TRUE(startApp());
    // Jobs left from the start would otherwise be counted in whileFrozen, which expects exactly
    // one.
    waitForJobs(jobRunner());
    // The search runs down column 0, the drawing numbers. An ASSERT in a lambda leaves just the
    // lambda, so the test itself goes on after a failure here.
    const auto selectOnly = [this](const char* drawingNr) {
        const QModelIndexList found = root()->shownMachines()->match(
            root()->shownMachines()->index(0, 0), Qt::DisplayRole, QString::fromUtf8(drawingNr));
        ASSERT_EQ(found.size(), 1) << drawingNr;
        root()->tree()->selectionModel()->select(found[0], QItemSelectionModel::ClearAndSelect |
                                                               QItemSelectionModel::Rows);
    };
    // Pauses the server, runs the action, checks that it became a job, then resumes and waits for
    // the outcome. Whatever the action expects is therefore checked before the server can answer,
    // and what follows the call sees the finished result. A failed ASSERT inside the action
    // returns from the action alone, so the server is still resumed.
    const auto whileFrozen = [this](const std::function<void()>& action) {
        ASSERT_TRUE(server.pause());
        action();
        // Back in the event loop with the server silent: the action is a job.
        EXPECT_EQ(jobRunner().runningCount(), 1);
        server.resume();
        waitForJobs(jobRunner());
    };

    root()->addMachineAction->trigger();
    auto* add = root()->findChild<AddMachineWindow*>();
    ASSERT_NE(add, nullptr);
    add->drawingNrEntry()->setText(QStringLiteral("10000002"));
    add->nameEntry()->setText(QStringLiteral("Setter"));
    whileFrozen([&] {
        add->add_newmachine();
        EXPECT_TRUE(add->isWaiting());
        // The new machine must not show before the server has confirmed it.
        EXPECT_EQ(shownDrawingNrs(), QStringList{"10000001"});
    });
    EXPECT_FALSE(add->isWaiting());
    EXPECT_EQ(shownDrawingNrs(), (QStringList{"10000001", "10000002"}));
    add->close();

    selectOnly("10000001");
    // Declared outside the action, because the window comes into being while the server is frozen
    // and is filled in after it has answered.
    EditMachineWindow* edit = nullptr;
    whileFrozen([&] {
        root()->editRowAction->trigger();
        edit = root()->findChild<EditMachineWindow*>();
        ASSERT_NE(edit, nullptr);
        EXPECT_TRUE(edit->isWaiting());
    });
    ASSERT_FALSE(edit->isWaiting());
    edit->nameEntry()->setText(QStringLiteral("Hatcher 2"));
    // Becomes null when the window is deleted, where the plain pointer would dangle.
    const QPointer<EditMachineWindow> editOpen(edit);
    whileFrozen([&] { edit->save_settings(); });
    // Deletion through deleteLater() waits for the event loop; this carries it out now, so that
    // the next line can tell whether the save closed the window.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(editOpen.isNull());
    EXPECT_EQ(root()->machines()->cell(0, MachineListModel::MachineName),
              QStringLiteral("Hatcher 2"));

    selectOnly("10000002");
    // The answer to the question that the delete asks; it has to be ready before the action is
    // triggered.
    dialogs.answers = {true};
    whileFrozen([&] { root()->deleteRowAction->trigger(); });
    EXPECT_EQ(shownDrawingNrs(), QStringList{"10000001"});
    // Read through the other store, so this checks the database and not just the window's own
    // list.
    QStringList stored;
    for (const MachineRecord& machine : other.SelectMachines())
        stored << store::textOf(machine.DrawingNr) + u' ' + store::textOf(machine.Name);
    EXPECT_EQ(stored, QStringList{"10000001 Hatcher 2"});
    EXPECT_TRUE(dialogs.messages.isEmpty());

    // Cancelled while the server is silent: the window is free at once; what the server did
    // after all reaches the list through the live refresh.
    root()->addMachineAction->trigger();
    add = root()->findChild<AddMachineWindow*>();
    ASSERT_NE(add, nullptr);
    add->drawingNrEntry()->setText(QStringLiteral("10000003"));
    add->nameEntry()->setText(QStringLiteral("Sorter"));
    // Paused by hand, because whileFrozen expects the job to be still running after the action,
    // and here it is cancelled.
    ASSERT_TRUE(server.pause());
    add->add_newmachine();
    ASSERT_TRUE(add->isWaiting());
    jobRunner().cancelAll();
    EXPECT_FALSE(add->isWaiting());
    server.resume();
    // Cancelling frees the window but does not take back the insert, so 10000003 is still expected
    // to arrive; 10000002 was deleted above.
    const QStringList expected{"10000001", "10000003"};
    EXPECT_TRUE(QTest::qWaitFor([&] { return shownDrawingNrs() == expected; }, 10000))
        << shownDrawingNrs().join(u' ').toStdString();
    waitForJobs(jobRunner());
    EXPECT_TRUE(dialogs.messages.isEmpty());
}

TEST_F(RegisterInWindowTest, SettingsKeepTheRegisterInItsOwnFile)
{
    ASSERT_TRUE(startApp());
    app->show_settings_window();
    auto* window = root()->findChild<SettingsWindow*>();
    ASSERT_NE(window, nullptr);
    // No register file was written before the start, so the choice must stand on this computer.
    EXPECT_TRUE(window->findChild<QRadioButton*>(QStringLiteral("registerThisComputerButton"))
                    ->isChecked());
    window->serverButton()->setChecked(true);
    window->connectionEntry()->setText(QStringLiteral("postgresql://dorvik@plant-db/plant1"));
    window->findChild<QPushButton*>(QStringLiteral("saveSettingsButton"))->click();
    EXPECT_EQ(readRegisterFile(paths().registerFile()),
              QStringLiteral("postgresql://dorvik@plant-db/plant1"));

    // Opened again, the window has to show the saved choice instead of the default.
    app->show_settings_window();
    window = root()->findChild<SettingsWindow*>();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->serverButton()->isChecked());
    EXPECT_EQ(window->connectionEntry()->text(),
              QStringLiteral("postgresql://dorvik@plant-db/plant1"));
    window->findChild<QRadioButton*>(QStringLiteral("registerThisComputerButton"))
        ->setChecked(true);
    window->findChild<QPushButton*>(QStringLiteral("saveSettingsButton"))->click();
    // Going back to this computer must also remove the connection from the file, which then reads
    // as empty.
    EXPECT_EQ(readRegisterFile(paths().registerFile()), QString());

    // Closed first, so that settings written on the way out are part of what is searched.
    closeApp();
    const QByteArray settings = settingsFile();
    EXPECT_FALSE(settings.contains("plant-db"));
    EXPECT_FALSE(settings.contains("Register"));
}

// DORVIK_REGISTER wins over the Register file: Settings shows the register in use, cannot change
// it, and a save leaves the file as it was.
TEST_F(RegisterInWindowTest, SettingsShowTheRegisterThatTheEnvironmentChose)
{
    useRegister(QString());
    qputenv("DORVIK_REGISTER", connection.toUtf8());
    // The result is kept and asserted after the variable is gone: an ASSERT before qunsetenv would
    // leave DORVIK_REGISTER set for the tests that follow in this process.
    const bool started = startApp();
    qunsetenv("DORVIK_REGISTER");
    ASSERT_TRUE(started);
    // Set once more, for the time it takes to open the settings window.
    qputenv("DORVIK_REGISTER", connection.toUtf8());
    app->show_settings_window();
    qunsetenv("DORVIK_REGISTER");
    auto* window = root()->findChild<SettingsWindow*>();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->serverButton()->isChecked());
    EXPECT_FALSE(window->serverButton()->isEnabled());
    EXPECT_EQ(window->connectionEntry()->text(), connection);
    EXPECT_TRUE(window->connectionEntry()->toolTip().contains(QStringLiteral("DORVIK_REGISTER")));

    // A setting that has nothing to do with the register must still be saved while the register
    // itself is locked.
    window->entry()->setText(QStringLiteral("/plant"));
    window->findChild<QPushButton*>(QStringLiteral("saveSettingsButton"))->click();
    EXPECT_EQ(app->global_settings().text(SettingKey::LocalProjectPath), QStringLiteral("/plant"));
    EXPECT_EQ(readRegisterFile(paths().registerFile()), QString());
    EXPECT_TRUE(dialogs.messages.isEmpty());
}

TEST_F(RegisterInWindowTest, CopyRegisterToServerFromTheFileMenu)
{
    // These go into the local register, which the application uses here because no register file
    // names a server.
    addMachine("11111111", "One", "1", "Cold");
    addMachine("22222222", "Two", "", "Utility");
    const MachineStore target = MachineStore::forRegister(connection, QString());
    target.FirstStartSql();
    // Takes a drawing number that the local register also holds, so one of the two machines can be
    // copied and the other meets a conflict.
    store(target, "22222222", "Already there");
    ASSERT_TRUE(startApp());

    root()->copyRegisterAction->trigger();
    auto* window = root()->findChild<CopyRegisterWindow*>();
    ASSERT_NE(window, nullptr);
    window->connectionEntry()->setText(connection);
    window->findChild<QPushButton*>(QStringLiteral("copyButton"))->click();
    // The copy runs as a job, and its message is there once the job is done.
    waitForJobs(jobRunner());

    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_EQ(dialogs.messages[0].title, QStringLiteral("Copy register to server"));
    EXPECT_TRUE(dialogs.messages[0].text.startsWith(QStringLiteral("1 of 2 machines were copied")))
        << dialogs.messages[0].text.toStdString();
    EXPECT_TRUE(dialogs.messages[0].text.endsWith(QStringLiteral("unchanged:\n22222222")));
    const QList<MachineRecord> machines = target.SelectMachines();
    ASSERT_EQ(machines.size(), 2);
    // The row that was there first keeps its name, "Already there" and not "Two". It is also
    // expected first although 22222222 is the higher number, so the order here is not that of the
    // drawing numbers.
    EXPECT_EQ(machines[0].Name, QStringLiteral("Already there"));
    EXPECT_EQ(machines[1].Name, QStringLiteral("One"));
}

} // namespace
