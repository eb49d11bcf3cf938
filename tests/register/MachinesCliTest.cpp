/*
 * Runs the machines add, edit, delete and list commands through runDorvikCli and checks their exit
 * status, error text and effect, once per backend from storeBackends(). Tests hand play() a table
 * of steps; it sends each through cli(), which points the command at the register under test, and
 * then reads the whole register back with listed(). The steps of one table share a register, so
 * each expected list depends on the steps above it and their order matters.
 */
#include "DorvikCli.h"
#include "StoreBackends.h"

#include <QTemporaryDir>

#include <initializer_list>

namespace {

// One command and what it leaves behind.
struct Step
{
    // Given without --register, which cli() puts in front when the backend needs it.
    QStringList arguments;
    int status;
    const char* error;
    // The order of the fields differs from that of the add arguments: "12 3 Transfer" is typed as
    // octet, slave, group, but the list ends in "Transfer\t3", with the octet 12 right after the
    // name.
    QStringList after; // machines list, one line each
};

// The command line on either register: the local file under LOCALAPPDATA, or the server
// named by --register.
class MachinesCliTest : public ::testing::TestWithParam<StoreBackend>
{
protected:
    CliResult cli(QStringList arguments)
    {
        // An empty connection leaves the arguments as they are, so the command falls back to the
        // register below the home directory. The tables of steps can therefore be the same for
        // both kinds of backend.
        if (!connection.isEmpty())
            arguments = QStringList{QStringLiteral("--register"), connection} + arguments;
        return runDorvikCli(arguments, home.path());
    }

    QStringList listed()
    {
        // Skipping empty parts drops the piece after the last newline, so an empty register gives
        // an empty list. Tabs stay in the lines, which keeps empty fields visible: a machine
        // without octet and slave has two tabs after its name and one at the end.
        return QString::fromUtf8(cli({QStringLiteral("machines"), QStringLiteral("list")}).out)
            .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }

    // Runs the commands in order, each on what the ones before it left.
    void play(std::initializer_list<Step> steps)
    {
        for (const Step& step : steps) {
            // Names the failing step, since the expectations below do not stop the loop and later
            // steps still run.
            const std::string what = step.arguments.join(QLatin1Char(' ')).toStdString();
            const CliResult result = cli(step.arguments);
            EXPECT_EQ(result.status, step.status) << what;
            EXPECT_EQ(QString::fromUtf8(result.err), QString::fromUtf8(step.error)) << what;
            // Compared after refused commands too, which shows that they changed nothing.
            EXPECT_EQ(listed(), step.after) << what;
        }
    }

    QTemporaryDir home;
    // GoogleTest builds a new fixture object for each test, so this asks for a register per test,
    // not per step.
    QString connection = GetParam().newRegister();
};

INSTANTIATE_TEST_SUITE_P(Backends, MachinesCliTest, ::testing::ValuesIn(storeBackends()),
                         StoreBackendName());

TEST_P(MachinesCliTest, AddEditDeleteWithTheWindowsRulesAndMessages)
{
    // A refused edit must leave all fields alone: with --slave 10 the valid new name is not stored
    // either. An accepted edit changes just the fields it names, so octet 12 and slave 3 outlive
    // the new name and group. Octet and slave may be empty, the name may not.
    play({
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
    });
}

// A word that begins with "-" and names no option of the command is one of its values.
TEST_P(MachinesCliTest, ValuesMayBeginWithADash)
{
    // The word after --name is taken as its value even when it starts with two dashes, and -5 gets
    // as far as the range check, which refuses it with status 1. In the place of an option,
    // --colour is unknown and ends with status 2.
    play({
        {{"machines", "add", "12345678", "-Spare-", "", "", "Cold"},
         0,
         "",
         {"12345678\t-Spare-\t\tNot started\tNot started\tNot started\tCold\t"}},
        {{"machines", "add", "23456789", "Wash", "-5", "", "Washing"},
         1,
         "Invalid Input: ip-adres must be between 1 - 255\n",
         {"12345678\t-Spare-\t\tNot started\tNot started\tNot started\tCold\t"}},
        {{"machines", "edit", "12345678", "--name", "--Spare", "--octet", "7"},
         0,
         "",
         {"12345678\t--Spare\t7\tNot started\tNot started\tNot started\tCold\t"}},
        {{"machines", "edit", "12345678", "--colour", "red"},
         2,
         "dorvik-cli: machines edit: unknown option --colour; see dorvik-cli --help\n",
         {"12345678\t--Spare\t7\tNot started\tNot started\tNot started\tCold\t"}},
    });
}

TEST_P(MachinesCliTest, AWrongGroupIsAUsageError)
{
    // The other values are all valid, so the group alone causes the refusal. It gives status 2,
    // like an unknown option, where a value out of range gives 1.
    const CliResult result = cli({"machines", "add", "12345678", "Name", "1", "1", "Frozen"});
    EXPECT_EQ(result.status, 2);
    EXPECT_TRUE(listed().isEmpty());
}

} // namespace
