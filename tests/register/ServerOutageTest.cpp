#include "PostgresServer.h"
#include "StoreValues.h"
#include "register/MachineListLoading.h"
#include "register/MachineListRefresh.h"
#include "register/MachineStore.h"
#include "register/PgConnection.h"
#include "register/RegisterConnection.h"
#include "register/RegisterWatcher.h"
#include "ui/MachineListModel.h"

#include <QHostAddress>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTest>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <future>
#include <vector>

#include <poll.h>
#include <unistd.h>

namespace {

using store::Value;
using store_values::integer;
using store_values::text;

// Far beyond every bound of the store: only a call or a wait that never ends meets it.
constexpr auto CallGuard = std::chrono::seconds(60);
constexpr int GateMs = 30000;

// The StoreError message of a call made on a thread of its own, so that a call that never
// returns fails the test instead of hanging it; release ends what such a call waits for.
QString storeErrorOf(const std::function<void()>& call, const std::function<void()>& release)
{
    auto outcome = std::async(std::launch::async, [&call] {
        try {
            call();
        } catch (const StoreError& error) {
            return error.message();
        }
        return QStringLiteral("(no error)");
    });
    if (outcome.wait_for(CallGuard) == std::future_status::ready)
        return outcome.get();
    release();
    outcome.wait();
    return QStringLiteral("(did not return)");
}

void storeMachine(const MachineStore& store, const char* drawingNr)
{
    store.InsertMachine(text(drawingNr), text("Hatcher"), text("5"), integer(1), Value(), Value(),
                        Value(), text("Cold"), text("0"));
}

// Whether the other end of a connection closed it, as the kernel already knows.
bool peerClosed(int socket)
{
    pollfd watched{socket, POLLRDHUP, 0};
    return ::poll(&watched, 1, 0) == 1 && (watched.revents & (POLLRDHUP | POLLHUP));
}

// A loopback port that takes connections and never says a word, like a server whose machine
// hangs. It takes them on its thread's event loop and notes whether each was still open then.
class SilentPort : public QTcpServer
{
public:
    ~SilentPort() override
    {
        for (const int socket : taken)
            ::close(socket);
    }

    QString connection() const
    {
        return QStringLiteral("host=127.0.0.1 port=%1 user=dorvik dbname=plant1").arg(serverPort());
    }

    std::vector<int> taken;
    std::vector<bool> openWhenTaken;

protected:
    void incomingConnection(qintptr socket) override
    {
        taken.push_back(int(socket));
        openWhenTaken.push_back(!peerClosed(int(socket)));
    }
};

TEST(FrozenServerTest, ACallEndsWithTheTimeoutAndTheFirstCallAfterTheServerResumesWorks)
{
    PostgresServer server;
    ASSERT_EQ(server.error(), QString());
    const QString connection = server.connection(server.createDatabase());
    const MachineStore store = MachineStore::forRegister(connection, QString());
    store.FirstStartSql();
    storeMachine(store, "11111111");

    ASSERT_TRUE(server.pause());
    const auto resume = [&] {
        server.resume();
    };
    // On the open connection the client's own wait ends it; then a new connection finds the
    // server taking connections and saying nothing.
    const QString onTheSession = storeErrorOf([&] { store.SelectMachines(); }, resume);
    const QString connecting = storeErrorOf([&] { storeMachine(store, "22222222"); }, resume);
    server.resume();
    EXPECT_EQ(onTheSession, QStringLiteral("No answer within 9 seconds from ") +
                                RegisterConnection(connection).description() +
                                QStringLiteral("; the server may be stopped or overloaded."));
    EXPECT_EQ(connecting, QStringLiteral("No answer within 5 seconds from ") +
                              RegisterConnection(connection).description() +
                              QStringLiteral(" while connecting; the server may be stopped or "
                                             "out of reach."));

    ASSERT_EQ(store.SelectMachines().size(), 1);
    storeMachine(store, "33333333");
    EXPECT_EQ(store.SelectMachines().size(), 2);
}

// The connection string's own connect_timeout wins over the default.
TEST(SilentPortTest, ConnectingGivesUpNamingTheServer)
{
    SilentPort silent;
    ASSERT_TRUE(silent.listen(QHostAddress::LocalHost));
    const struct
    {
        QString options;
        int seconds;
    } cases[] = {{QString(), 5}, {QStringLiteral(" connect_timeout=2"), 2}};
    for (const auto& c : cases) {
        const MachineStore store =
            MachineStore::forRegister(silent.connection() + c.options, QString());
        EXPECT_EQ(storeErrorOf([&] { store.SelectMachines(); }, [&] { silent.close(); }),
                  QStringLiteral("No answer within %1 seconds from database plant1 on server "
                                 "127.0.0.1:%2 as user dorvik while connecting; the server may "
                                 "be stopped or out of reach.")
                      .arg(c.seconds)
                      .arg(silent.serverPort()))
            << c.options.toStdString();
    }
}

TEST(SilentPortTest, TheWatcherConnectsWhileTheCallingThreadRunsOn)
{
    SilentPort silent;
    ASSERT_TRUE(silent.listen(QHostAddress::LocalHost));
    RegisterWatcher watcher(silent.connection());

    watcher.start();
    // This thread's event loop takes the watcher's connection while the watcher still waits
    // on it; a start() that connected itself would have given up on it before returning.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !silent.taken.empty(); }, GateMs));
    EXPECT_TRUE(silent.openWhenTaken[0]);
    EXPECT_FALSE(watcher.listening());
    // Control: the give-up is seen when it comes, and the watcher tries again.
    EXPECT_TRUE(QTest::qWaitFor([&] { return peerClosed(silent.taken[0]); }, GateMs));
    EXPECT_TRUE(QTest::qWaitFor([&] { return silent.taken.size() > 1; }, GateMs));
    EXPECT_FALSE(watcher.listening());
}

// The user's own settings reach the server in place of the defaults, never beside them lost,
// and the client waits as long as the server's limit that applies.
TEST(ConnectionDefaultsTest, TheConnectionStringsOptionsWinOverTheStatementTimeout)
{
    PostgresServer& server = PostgresServer::shared();
    ASSERT_EQ(server.error(), QString());
    const QString connection = server.connection(server.createDatabase());
    const struct
    {
        QString options;
        const char* statementTimeout;
        const char* searchPath;
        int replyMs;
    } cases[] = {
        {QString(), "8s", "\"$user\", public", 9000},
        {QStringLiteral(" options='-c statement_timeout=20s'"), "20s", "\"$user\", public", 21000},
        {QStringLiteral(" options='-c search_path=pg_catalog'"), "8s", "pg_catalog", 9000},
        {QStringLiteral(" options='-c statement_timeout=0'"), "0", "\"$user\", public", 9000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.options.toStdString());
        PgConnection session(connection + c.options);
        const PgResultPtr timeout = session.exec("SHOW statement_timeout");
        const PgResultPtr path = session.exec("SHOW search_path");
        ASSERT_EQ(PQresultStatus(timeout.get()), PGRES_TUPLES_OK);
        ASSERT_EQ(PQresultStatus(path.get()), PGRES_TUPLES_OK);
        EXPECT_STREQ(PQgetvalue(timeout.get(), 0, 0), c.statementTimeout);
        EXPECT_STREQ(PQgetvalue(path.get(), 0, 0), c.searchPath);
        EXPECT_EQ(session.replyTimeoutMs(), c.replyMs);
    }
}

TEST(ServerRestartTest, AChangeMadeWhileTheWatcherWasAwayReachesTheListWhenItIsBack)
{
    PostgresServer server;
    ASSERT_EQ(server.error(), QString());
    const QString connection = server.connection(server.createDatabase());
    const MachineStore store = MachineStore::forRegister(connection, QString());
    store.FirstStartSql();
    MachineListModel list;
    loadMachineList(list, store);
    RegisterWatcher watcher(connection);
    QSignalSpy changed(&watcher, &RegisterWatcher::changed);
    watcher.start();
    ASSERT_TRUE(changed.wait(GateMs));
    ASSERT_TRUE(watcher.listening());

    server.stop();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !watcher.listening(); }, GateMs));
    ASSERT_TRUE(server.start()) << server.error().toStdString();
    changed.clear();
    // The event loop has not run since the watcher lost the server, so it cannot be back yet.
    storeMachine(MachineStore::forRegister(connection, QString()), "11111111");
    ASSERT_TRUE(changed.wait(RegisterWatcher::RetryMs + GateMs));
    EXPECT_TRUE(watcher.listening());

    // The list's store still holds its connection from before the restart.
    ASSERT_NO_THROW(refreshMachineList(list, store));
    ASSERT_EQ(list.rowCount(), 1);
    EXPECT_EQ(list.cell(0, MachineListModel::DrawingNr), QStringLiteral("11111111"));
}

} // namespace
