#include "DorvikCli.h"
#include "StoreKinds.h"

#include <QDir>

namespace {

// The command line on either register: the local file under LOCALAPPDATA, or the server
// named by --register.
template <typename Kind> class MachinesCliTest : public ::testing::Test
{
protected:
    CliResult cli(QStringList arguments)
    {
        if (store.isServer())
            arguments = QStringList{QStringLiteral("--register"), server} + arguments;
        return runDorvikCli(arguments, home.path());
    }

    QStringList listed()
    {
        return QString::fromUtf8(cli({QStringLiteral("machines"), QStringLiteral("list")}).out)
            .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }

    QTemporaryDir home;
    QString server;
    MachineStore store = makeStore();

private:
    MachineStore makeStore()
    {
        if constexpr (std::is_same_v<Kind, ServerStore>) {
            PostgresServer& shared = PostgresServer::shared();
            server = shared.connection(shared.createDatabase());
            return MachineStore::forRegister(server, QString());
        }
        QDir().mkpath(home.filePath(QStringLiteral("Halvern/Dorvik/data")));
        return MachineStore(home.filePath(QStringLiteral("Halvern/Dorvik/data/Dorvik.db")));
    }
};

TYPED_TEST_SUITE(MachinesCliTest, StoreKinds, StoreKindName);

TYPED_TEST(MachinesCliTest, AddEditDeleteWithTheWindowsRulesAndMessages)
{
    struct Step
    {
        QStringList arguments;
        int status;
        const char* error;
        QStringList after; // machines list, one line each
    } steps[] = {
        {{"machines", "add", "12A3456789", "Egg line", "12", "3", "Transfer"},
         0,
         "",
         {"12A3456789\tEgg line\t12\tNot started\tNot started\tNot started\tTransfer\t3"}},
        {{"machines", "add", "12A3456789", "Again", "1", "1", "Cold"},
         1,
         "Error: Machine already exists, Drawing number name must be unique\n",
         {"12A3456789\tEgg line\t12\tNot started\tNot started\tNot started\tTransfer\t3"}},
        {{"machines", "add", "1234567", "Short", "1", "1", "Cold"},
         1,
         "Invalid Input: drawing number must be 8 digits (0-9), or 2 digits, a letter (a-z, A-Z) "
         "and 7 digits\n",
         {"12A3456789\tEgg line\t12\tNot started\tNot started\tNot started\tTransfer\t3"}},
        {{"machines", "add", "23456789", "Wash", "256", "1", "Washing"},
         1,
         "Invalid Input: ip-adres must be between 1 - 255\n",
         {"12A3456789\tEgg line\t12\tNot started\tNot started\tNot started\tTransfer\t3"}},
        {{"machines", "add", "23456789", "", "", "", "Washing"},
         1,
         "Invalid Input: machine name can not be empty\n",
         {"12A3456789\tEgg line\t12\tNot started\tNot started\tNot started\tTransfer\t3"}},
        {{"machines", "add", "23456789", "Wash", "", "", "Washing"},
         0,
         "",
         {"12A3456789\tEgg line\t12\tNot started\tNot started\tNot started\tTransfer\t3",
          "23456789\tWash\t\tNot started\tNot started\tNot started\tWashing\t"}},
        {{"machines", "edit", "12A3456789", "--name", "Egg line 2", "--slave", "10"},
         1,
         "Invalid Input: Slave nr must be between 0 - 9\n",
         {"12A3456789\tEgg line\t12\tNot started\tNot started\tNot started\tTransfer\t3",
          "23456789\tWash\t\tNot started\tNot started\tNot started\tWashing\t"}},
        {{"machines", "edit", "12A3456789", "--name", "Egg line 2", "--group", "Chicks"},
         0,
         "",
         {"12A3456789\tEgg line 2\t12\tNot started\tNot started\tNot started\tChicks\t3",
          "23456789\tWash\t\tNot started\tNot started\tNot started\tWashing\t"}},
        {{"machines", "edit", "12A3456789", "--drawingnr", "23456789"},
         1,
         "Error: Machine already exists, Drawing number name must be unique\n",
         {"12A3456789\tEgg line 2\t12\tNot started\tNot started\tNot started\tChicks\t3",
          "23456789\tWash\t\tNot started\tNot started\tNot started\tWashing\t"}},
        {{"machines", "delete", "12A3456789"},
         0,
         "",
         {"23456789\tWash\t\tNot started\tNot started\tNot started\tWashing\t"}},
        {{"machines", "delete", "12A3456789"},
         1,
         "dorvik-cli: the register holds no machine with drawing number 12A3456789\n",
         {"23456789\tWash\t\tNot started\tNot started\tNot started\tWashing\t"}},
    };
    for (const Step& step : steps) {
        const std::string what = step.arguments.join(QLatin1Char(' ')).toStdString();
        const CliResult result = this->cli(step.arguments);
        EXPECT_EQ(result.status, step.status) << what;
        EXPECT_EQ(QString::fromUtf8(result.err), QString::fromUtf8(step.error)) << what;
        EXPECT_EQ(this->listed(), step.after) << what;
    }
}

TYPED_TEST(MachinesCliTest, AWrongGroupIsAUsageError)
{
    const CliResult result = this->cli({"machines", "add", "12345678", "Name", "1", "1", "Frozen"});
    EXPECT_EQ(result.status, 2);
    EXPECT_TRUE(this->listed().isEmpty());
}

} // namespace
