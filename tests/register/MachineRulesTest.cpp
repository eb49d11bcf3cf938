/*
 * Pins down which texts a machine's entries may hold and which complaint comes first. The single
 * rules are run over tables of accepted and refused texts, each judged as a whole.
 * machineInputProblem is then given an input with several faults that are repaired one at a time,
 * so that its messages appear in their order, until an empty text says that nothing is wrong.
 */
#include "register/MachineRules.h"

#include <QStringList>

#include <gtest/gtest.h>

namespace {

// One rule with its samples; name is there for the failure message, since a function pointer
// prints nothing useful.
struct RuleCase
{
    bool (*rule)(const QString&);
    const char* name;
    QStringList accepted;
    QStringList refused;
};

TEST(MachineRulesTest, RulesAcceptAndRefuseWholeTexts)
{
    const RuleCase cases[] = {
        {&validate_drawingnr,
         "validate_drawingnr",
         {QStringLiteral("12345678"), QStringLiteral("12A3456789"), QStringLiteral("00000000"),
          QStringLiteral("99z0000000")},
         {QString(), QStringLiteral("1234567"), QStringLiteral("123456789"),
          QStringLiteral("12AB345678"), QStringLiteral("12345678 "), QStringLiteral("12345678\n"),
          QStringLiteral("A123456789"), QString::fromUtf8("12\u00c43456789"),
          QString::fromUtf8("\u0661\u0662\u0663\u0664\u0665\u0666\u0667\u0668")}},
        {&validate_ipadres,
         "validate_ipadres",
         {QString(), QStringLiteral("0"), QStringLiteral("00"), QStringLiteral("007"),
          QStringLiteral("099"), QStringLiteral("199"), QStringLiteral("200"),
          QStringLiteral("249"), QStringLiteral("250"), QStringLiteral("255")},
         {QStringLiteral("256"), QStringLiteral("0255"), QStringLiteral("-1"),
          QStringLiteral("1.5"), QStringLiteral("300"), QStringLiteral(" 1"),
          QStringLiteral("12\n"), QStringLiteral("a"), QStringLiteral("+1"),
          QString::fromUtf8("\u0661\u0662")}},
        {&validate_SlaveNr,
         "validate_SlaveNr",
         {QString(), QStringLiteral("0"), QStringLiteral("9")},
         {QStringLiteral("10"), QStringLiteral("a"), QStringLiteral(" "), QStringLiteral("-1"),
          QString::fromUtf8("\u0663")}},
    };
    for (const RuleCase& c : cases) {
        for (const QString& text : c.accepted)
            EXPECT_TRUE(c.rule(text)) << c.name << " refused '" << text.toStdString() << "'";
        for (const QString& text : c.refused)
            EXPECT_FALSE(c.rule(text)) << c.name << " accepted '" << text.toStdString() << "'";
    }
}

TEST(MachineRulesTest, OnlyTheFirstFailingCheckIsReported)
{
    // All four checked entries are wrong here: seven digits, 256, two digits and no name. Each
    // assignment below repairs the one just reported and so uncovers the next.
    MachineInput input{QStringLiteral("1234567"), QString(), QStringLiteral("256"),
                       QStringLiteral("10"), QStringLiteral("Cold")};
    EXPECT_EQ(machineInputProblem(input),
              QStringLiteral("drawing number must be 8 digits (0-9), or 2 digits, a letter (a-z, "
                             "A-Z) and 7 digits"));
    input.drawingNr = QStringLiteral("12345678");
    EXPECT_EQ(machineInputProblem(input), QStringLiteral("ip-adres must be between 1 - 255"));
    input.ipAdres = QString();
    EXPECT_EQ(machineInputProblem(input), QStringLiteral("Slave nr must be between 0 - 9"));
    input.slaveNr = QString();
    EXPECT_EQ(machineInputProblem(input), QStringLiteral("machine name can not be empty"));
    // One character over the limit, which also ties MaxFieldLength to the 32767 in the message.
    input.name = QString(MaxFieldLength + 1, u'n');
    EXPECT_EQ(machineInputProblem(input),
              QStringLiteral("machine name can not be longer than 32767 characters"));
    // A single space is a name: the check is for empty, not for blank.
    input.name = QStringLiteral(" ");
    EXPECT_EQ(machineInputProblem(input), QString());
}

} // namespace
