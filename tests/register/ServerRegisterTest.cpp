/*
 * Runs the register's store, list, copy, import and watcher code against a real PostgreSQL server.
 * The fixture's tests share one server and ask it for a database each, while the tests that stop
 * the server start one of their own, so that the others keep theirs. Changes go in through a
 * MachineStore, a plain libpq session or a separate process, and are then checked in the store,
 * the list and the recorded dialogs. FirstStartSql() has to run before the first machine is
 * written.
 */
#include "DorvikCli.h"
#include "PostgresServer.h"
#include "RecordingDialogs.h"
#include "StoreValues.h"
#include "register/CsvExchange.h"
#include "register/MachineEditing.h"
#include "register/MachineListLoading.h"
#include "register/MachineListRefresh.h"
#include "register/MachineStore.h"
#include "register/RegisterCopy.h"
#include "register/RegisterWatcher.h"
#include "ui/MachineFilterModel.h"
#include "ui/MachineListModel.h"

#include <libpq-fe.h>

#include <QDeadlineTimer>
#include <QFile>
#include <QItemSelectionModel>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using store::Value;

using store_values::integer;
using store_values::text;

// The octet comes before the group here, and the fixed "0" goes between them in the MachineInput.
MachineInput machine(const char* drawing, const char* name, const char* octet = "1",
                     const char* group = "Cold")
{
    return {QString::fromUtf8(drawing), QString::fromUtf8(name), QString::fromUtf8(octet),
            QStringLiteral("0"), QString::fromUtf8(group)};
}

class ServerRegisterTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp() makes GoogleTest skip the test body, so a server that did not
        // start is reported once, with its own error text.
        ASSERT_EQ(server.error(), QString());
        store.FirstStartSql();
    }

    // A session of the test's own on the same database, for what no Dorvik would do.
    struct Session
    {
        // The outcome of connecting is not checked here. It shows at first use: libpq then gives
        // no usable result, so exec() returns false and count() returns -1.
        explicit Session(const QString& connection)
            : conn(PQconnectdb(connection.toUtf8().constData()))
        {}
        ~Session() { PQfinish(conn); }
        // Commands such as BEGIN end with PGRES_COMMAND_OK and queries with PGRES_TUPLES_OK; both
        // count as success. The result is freed here, so rows are not available to the caller.
        bool exec(const char* sql)
        {
            PGresult* result = PQexec(conn, sql);
            const bool ok = PQresultStatus(result) == PGRES_COMMAND_OK ||
                            PQresultStatus(result) == PGRES_TUPLES_OK;
            PQclear(result);
            return ok;
        }
        // Reads the first column of a single row as a number. A failed query or any other number
        // of rows gives -1, which a caller can tell from a count of 0.
        int count(const char* sql)
        {
            PGresult* result = PQexec(conn, sql);
            const int n = PQntuples(result) == 1 ? atoi(PQgetvalue(result, 0, 0)) : -1;
            PQclear(result);
            return n;
        }
        PGconn* conn;
    };

    // Members are initialised in the order they are declared, and each of these three needs the
    // one before it: keep the order. GoogleTest builds a new fixture for each test, so
    // createDatabase() runs once per test.
    PostgresServer& server = PostgresServer::shared();
    QString connection = server.connection(server.createDatabase());
    MachineStore store = MachineStore::forRegister(connection, QString());
    RecordingDialogs dialogs;
};

TEST_F(ServerRegisterTest, TheServerKeepsDrawingNumbersUnique)
{
    MachineListModel list;
    EXPECT_EQ(addMachine(nullptr, store, list, machine("12345678", "First")), AddOutcome::Added);
    // Calls the store directly, past addMachine(), so the refusal has to come from the store
    // itself.
    EXPECT_THROW(store.InsertMachine(text("12345678"), text("Second"), text(""), integer(1),
                                     Value(), Value(), Value(), text("Cold"), text("0")),
                 DuplicateDrawingNr);
    // An edit onto a stored number is refused with the add window's box.
    EXPECT_EQ(addMachine(nullptr, store, list, machine("87654321", "Other")), AddOutcome::Added);
    EXPECT_FALSE(saveMachineEdit(nullptr, store, list, 0, QStringLiteral("87654321"),
                                 machine("12345678", "Other")));
    // Exactly one box: the two adds and the direct insert showed none, only the refused edit did.
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_EQ(dialogs.messages[0].text,
              QStringLiteral("Machine already exists, Drawing number name must be unique"));
    // Still the two added machines: the refused insert stored nothing.
    EXPECT_EQ(store.SelectMachines().size(), 2);
}

// Both processes ask whether the number exists while a third session holds the table; both
// are told no, both then insert, and the server lets one through.
TEST_F(ServerRegisterTest, TwoProcessesAddingOneNumberAtOnceStoreOneMachine)
{
    QTemporaryDir home;
    Session holder(connection);
    ASSERT_TRUE(holder.exec("BEGIN"));
    // EXCLUSIVE mode still lets other sessions read the table but holds back their writes. Both
    // processes can therefore finish their look-up and then stop at the INSERT. The lock lasts
    // until the transaction ends, hence the BEGIN before it.
    ASSERT_TRUE(holder.exec(R"(LOCK TABLE "tbMachines" IN EXCLUSIVE MODE)"));

    // The children keep the system's environment and get two changes: a temporary directory as
    // LOCALAPPDATA, and this test's database as the register.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("LOCALAPPDATA"), home.path());
    environment.insert(QStringLiteral("DORVIK_REGISTER"), connection);
    QProcess first;
    QProcess second;
    for (QProcess* process : {&first, &second}) {
        process->setProcessEnvironment(environment);
        process->start(QStringLiteral(DORVIK_BUNDLE_DIR "/dorvik-cli"),
                       {QStringLiteral("machines"), QStringLiteral("add"),
                        QStringLiteral("12A3456789"), QStringLiteral("Egg line"),
                        QStringLiteral("12"), QStringLiteral("1"), QStringLiteral("Transfer")});
    }
    // Gate: both inserts are waiting for the table. The holder's own view of the server's
    // activity stays as it was when its transaction began, so another session looks.
    Session observer(connection);
    const QDeadlineTimer deadline(30000);
    int waiting = 0;
    // A failed count gives -1 and simply leads to another round. The observer's own query starts
    // with SELECT, so the INSERT pattern does not count it.
    while (!deadline.hasExpired() && waiting < 2) {
        waiting = observer.count("SELECT count(*) FROM pg_stat_activity WHERE wait_event_type = "
                                 "'Lock' AND query LIKE 'INSERT%'");
        QTest::qWait(20);
    }
    // Has to hold before the COMMIT: if only one insert were waiting, the other process could
    // still find the number in its look-up, and the race would not be tested.
    ASSERT_EQ(waiting, 2);
    ASSERT_TRUE(holder.exec("COMMIT"));

    ASSERT_TRUE(first.waitForFinished(30000));
    ASSERT_TRUE(second.waitForFinished(30000));
    // Which process wins is not fixed, so the sum is checked: 0 from the one that stored its
    // machine and 1 from the refused one. For the same reason the error output of both is joined
    // and must hold the message once.
    EXPECT_EQ(first.exitCode() + second.exitCode(), 1);
    const QString errors = QString::fromUtf8(first.readAllStandardError()) +
                           QString::fromUtf8(second.readAllStandardError());
    EXPECT_EQ(errors, QStringLiteral(
                          "Error: Machine already exists, Drawing number name must be unique\n"));
    EXPECT_EQ(store.SelectMachines().size(), 1);
}

TEST_F(ServerRegisterTest, AChangeThroughOneDorvikReachesAnothersListKeepingWhatIsUnchanged)
{
    // A second store on the same database plays the other Dorvik. Its adds go into a scratch list,
    // so that the list under test learns of them only through loading and refreshing.
    const MachineStore other = MachineStore::forRegister(connection, QString());
    MachineListModel scratch;
    for (const MachineInput& input :
         {machine("10000001", "Hatcher", "11"), machine("10000002", "Setter", "12"),
          machine("10000003", "Washer", "13", "Washing"), machine("20000001", "Boiler", "21")})
        ASSERT_EQ(addMachine(nullptr, other, scratch, input), AddOutcome::Added);

    MachineListModel list;
    loadMachineList(list, store);
    MachineFilterModel view(&list);
    // Matches the numbers 10000001 to 10000004 but not 20000001, so the Boiler must stay hidden
    // after the refresh too.
    view.setFilterText(QStringLiteral("1000"));
    QItemSelectionModel selection(&view);
    const int setter = list.rowOfDrawingNr(QStringLiteral("10000002"));
    // The CPU state and these tags are set in the list alone and never written to the store. A
    // refresh that rebuilt the rows from the store would lose them.
    list.setCell(setter, MachineListModel::CPU, QStringLiteral("Online"));
    list.setTags(setter, {QStringLiteral("Online"), QStringLiteral("Cold")});
    const quint64 setterId = list.row(setter).id;
    selection.select(view.mapFromSource(list.index(setter, 0)),
                     QItemSelectionModel::Select | QItemSelectionModel::Rows);

    RegisterWatcher watcher(connection);
    QSignalSpy changed(&watcher, &RegisterWatcher::changed);
    watcher.start();
    // It reports a change once it listens, for whatever happened before.
    ASSERT_TRUE(changed.wait(10000));
    changed.clear();

    // One change of each kind, made by the other store: an add, a new name under an unchanged
    // number, a delete and a recorded answer.
    ASSERT_EQ(addMachine(nullptr, other, scratch, machine("10000004", "Sorter")),
              AddOutcome::Added);
    ASSERT_EQ(other.UpdateMachine(QStringLiteral("10000003"), text("10000003"), text("Washer 2"),
                                  text("13"), text("Washing"), text("0")),
              1);
    ASSERT_EQ(other.DeleteMachine(QStringLiteral("10000001")), 1);
    const QDateTime heard(QDate(2026, 12, 16), QTime(9, 30), Qt::UTC);
    other.RecordAnswers({{QStringLiteral("10000002"), QStringLiteral("HMI"), heard}});

    ASSERT_TRUE(changed.wait(2000));
    // The watcher only signals; nothing connects it to the list here, so the test refreshes the
    // list itself.
    refreshMachineList(list, store);

    QStringList shown;
    for (int row = 0; row < view.rowCount(); ++row)
        shown << view.index(row, MachineListModel::DrawingNr).data().toString() + QLatin1Char(' ') +
                     view.index(row, MachineListModel::MachineName).data().toString();
    EXPECT_EQ(shown, (QStringList{"10000002 Setter", "10000003 Washer 2", "10000004 Sorter"}));
    // Looked up by id, because the deletion of 10000001 can move the row.
    const int row = list.rowOfId(setterId);
    ASSERT_GE(row, 0);
    EXPECT_EQ(list.cell(row, MachineListModel::CPU), QStringLiteral("Online"));
    EXPECT_EQ(list.tags(row), (QStringList{"Online", "Cold"}));
    // Another Dorvik heard the HMI; this list takes the time.
    EXPECT_EQ(list.row(row).lastAnswered[1], heard);
    // The selection was made on the view's indexes, so it has to be mapped back to the list before
    // the rows can be compared.
    const QModelIndexList selected = selection.selectedRows();
    ASSERT_EQ(selected.size(), 1);
    EXPECT_EQ(view.mapToSource(selected[0]).row(), row);
}

TEST_F(ServerRegisterTest, CopyToTheServerAndBackKeepsEveryValue)
{
    QTemporaryDir dir;
    const MachineStore local(dir.filePath(QStringLiteral("Dorvik.db")));
    local.FirstStartSql();
    // Values that a copy could easily change: quotes, backslashes, a line break, non-ASCII text,
    // and null beside empty text, which must stay distinct. The last machine has no drawing number
    // at all.
    const QList<StoredMachine> machines = {
        {text("12A3456789"), text("O'Brien \"press\""), text("12"), integer(1), text("Not started"),
         text("Not started"), text("Not started"), text("Transfer"), text("3")},
        {text("23456789"), text("C:\\plant\\line\\"), text(""), integer(1), Value(), Value(),
         Value(), text("Cold"), Value()},
        {text("34567890"), text("Kühlhaus Süd 冷藏"), Value(), integer(2), text("a\r\nb"), text(""),
         text("\\\\"), Value(), text("")},
        {Value(), Value(), text("abc"), Value(), Value(), Value(), Value(), Value(), text("1.5")},
    };
    for (const StoredMachine& m : machines)
        local.InsertMachine(m.DrawingNr, m.Name, m.ipAdres, m.Projectid, m.Extra1, m.Extra2,
                            m.Extra3, m.Tags, m.SlaveNumber);
    const QList<StoredMachine> before = local.SelectAllMachines();

    EXPECT_TRUE(copyRegister(local, store).skipped.isEmpty());
    EXPECT_EQ(store.SelectAllMachines(), before);

    // Unlike the local store, this one gets no FirstStartSql() from the test: the copy has to work
    // on a database file that was not set up beforehand.
    const MachineStore back(dir.filePath(QStringLiteral("Back.db")));
    EXPECT_TRUE(copyRegister(store, back).skipped.isEmpty());
    EXPECT_EQ(back.SelectAllMachines(), before);

    // Again: every number is there already, so nothing changes and all are named.
    const CopyOutcome again = copyRegister(local, store);
    // Counts the machines read from the source, not those stored: three of the four are skipped.
    EXPECT_EQ(again.machines, 4);
    EXPECT_EQ(again.skipped, (QStringList{"12A3456789", "23456789", "34567890"}));
    // The machine without a drawing number collides with nothing, so the second copy stores it
    // once more: 4 + 1 = 5.
    EXPECT_EQ(store.SelectAllMachines().size(), 5);
}

TEST_F(ServerRegisterTest, ACopyThatFailsLeavesTheTargetUnchanged)
{
    QTemporaryDir dir;
    const MachineStore local(dir.filePath(QStringLiteral("Dorvik.db")));
    local.FirstStartSql();
    local.InsertMachine(text("11111111"), text("one"), text("1"), integer(1), Value(), Value(),
                        Value(), text("Cold"), text("0"));
    local.InsertMachine(text("22222222"), text("two"), text("2"), integer(1), Value(), Value(),
                        Value(), text("Cold"), text("0"));
    Session session(connection);
    // The server turns the second machine down half way through the copy.
    ASSERT_TRUE(session.exec(R"(ALTER TABLE "tbMachines" ADD CONSTRAINT no_two
                                CHECK ("Name" <> 'two'))"));
    // The first machine passes the constraint and the second does not, so the empty target
    // afterwards shows that the copy is one unit and the first machine was taken back.
    EXPECT_THROW(copyRegister(local, store), StoreError);
    EXPECT_TRUE(store.SelectAllMachines().isEmpty());
}

// The server, as the local file, keeps one machine per number and says which records it left
// out.
TEST_F(ServerRegisterTest, ImportingAFileTwiceLeavesOutTheNumbersTheServerHolds)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("machines.csv"));
    QFile csv(file);
    ASSERT_TRUE(csv.open(QIODevice::WriteOnly));
    csv.write("DrawingNr,Name,ipAdres,Extra1,Extra2,Extra3,Tags,SlaveNumber\r\n"
              "11111111,One,1,,,,Cold,0\r\n"
              "22222222,Two,2,,,,Cold,0\r\n");
    csv.close();
    int reloads = 0;
    ASSERT_TRUE(ImportMachineData(store, 1, file, [&] { ++reloads; }));
    EXPECT_TRUE(dialogs.messages.isEmpty());
    // Frees one of the two numbers, so that the second import has one record to store and one to
    // leave out.
    store.DeleteMachine(QStringLiteral("11111111"));

    ASSERT_TRUE(ImportMachineData(store, 1, file, [&] { ++reloads; }));
    // The reload callback ran once per import, also for the one that left a record out.
    EXPECT_EQ(reloads, 2);
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_EQ(dialogs.messages[0].title, QStringLiteral("Import from csv"));
    EXPECT_TRUE(dialogs.messages[0].text.contains(
        QStringLiteral("1 of 2 machines were stored. The register keeps one machine per drawing "
                       "number; these records were left out:\n22222222 (already in the "
                       "register)")))
        << dialogs.messages[0].text.toStdString();
    QStringList stored;
    for (const MachineRecord& machine : store.SelectMachines())
        stored << store::textOf(machine.DrawingNr);
    // 11111111 was deleted and stored again, so it now comes last: SelectMachines() does not sort
    // by drawing number.
    EXPECT_EQ(stored, (QStringList{"22222222", "11111111"}));
}

TEST(ServerStoppedTest, OneErrorBoxWhileAwayAndTheNextActionAfterItsReturnWorks)
{
    PostgresServer server;
    ASSERT_EQ(server.error(), QString());
    const MachineStore store =
        MachineStore::forRegister(server.connection(server.createDatabase()), QString());
    store.FirstStartSql();
    RecordingDialogs dialogs;
    MachineListModel list;
    ASSERT_EQ(addMachine(nullptr, store, list, machine("11111111", "Before")), AddOutcome::Added);

    server.stop();
    // The store was connected before the stop, so this call meets a lost connection. It must end
    // in one box and leave the list at its single row.
    EXPECT_EQ(addMachine(nullptr, store, list, machine("22222222", "Away")),
              AddOutcome::StoreFailed);
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_EQ(dialogs.messages[0].title, QStringLiteral("Error"));
    EXPECT_EQ(list.rowCount(), 1);

    ASSERT_TRUE(server.start()) << server.error().toStdString();
    // The same store object is used again, so it has to connect anew by itself, without a further
    // box.
    EXPECT_EQ(addMachine(nullptr, store, list, machine("33333333", "After")), AddOutcome::Added);
    EXPECT_EQ(dialogs.messages.size(), 1);
    // 11111111 and 33333333: the add that failed while the server was away is not made up for
    // later.
    EXPECT_EQ(store.SelectMachines().size(), 2);
}

TEST(ServerStoppedTest, TheWatcherComesBackWithTheServerAndReportsAChange)
{
    PostgresServer server;
    ASSERT_EQ(server.error(), QString());
    const QString connection = server.connection(server.createDatabase());
    const MachineStore store = MachineStore::forRegister(connection, QString());
    store.FirstStartSql();
    RegisterWatcher watcher(connection);
    QSignalSpy changed(&watcher, &RegisterWatcher::changed);
    watcher.start();
    ASSERT_TRUE(changed.wait(10000));
    changed.clear();

    server.stop();
    // Waits with the event loop running, so that the watcher can notice the loss.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !watcher.listening(); }, 5000));
    ASSERT_TRUE(server.start()) << server.error().toStdString();
    // Nothing is written to the register after the restart, so this signal comes from the
    // watcher's return alone. The wait allows for one full retry interval plus a margin for
    // connecting.
    ASSERT_TRUE(changed.wait(RegisterWatcher::RetryMs + 5000));
    EXPECT_TRUE(watcher.listening());
}

} // namespace
