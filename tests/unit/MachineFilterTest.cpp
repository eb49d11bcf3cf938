/*
 * Puts a filter model on top of a machine list model and reads back the drawing numbers it lets
 * through. The fixture fills four machines before a test starts; one test types a table of filter
 * texts, another keeps a text in place while the list beneath is sorted, edited and extended. The
 * last test builds its own list and marks rows as sharing a number, since that mark comes from the
 * store identity and not from comparing the texts.
 */
#include "register/SharedNumbers.h"
#include "ui/MachineFilterModel.h"
#include "ui/MachineListModel.h"

#include <gtest/gtest.h>

namespace {

class MachineFilterTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The digits decide the expected lists below: "0012" and "123" occur in 10012345 and
        // 20012300 but in neither of the other two numbers.
        add("10012345", "Egg Transfer line", "5", {"Transfer"});
        add("10020001", "Washer", "12", {"Online", "Washing"});
        add("20012300", "Chick counter", "", {"Chicks"});
        add("30000005", "Utilities", "105", {"Offline", "Utility"});
    }
    void add(const char* drawing, const char* name, const char* octet, const QStringList& tags)
    {
        // The six cells follow the column order of the list: drawing number, name and octet, then
        // three device cells left empty. The tags travel beside them, not as a column.
        machines.appendRow({QString::fromUtf8(drawing), QString::fromUtf8(name),
                            QString::fromUtf8(octet), QString(), QString(), QString()},
                           tags);
    }
    QStringList shownDrawings() const
    {
        QStringList drawings;
        for (int row = 0; row < shown.rowCount(); ++row)
            drawings << shown.index(row, MachineListModel::DrawingNr).data().toString();
        return drawings;
    }

    MachineListModel machines;
    // Declared after the list because it takes the list's address, and so destroyed before it.
    MachineFilterModel shown{&machines};
};

TEST_F(MachineFilterTest, KeepsTheRowsThatHoldEveryTypedWord)
{
    const struct
    {
        const char* typed;
        QStringList shown;
    } cases[] = {
        {"", {"10012345", "10020001", "20012300", "30000005"}},
        {"   ", {"10012345", "10020001", "20012300", "30000005"}},
        {"123", {"10012345", "20012300"}},            // a fragment of the drawing number
        {"wASHER", {"10020001"}},                     // a name fragment in another case
        {"egg 5", {"10012345"}},                      // name and subnet
        {"  chick\t2001 ", {"20012300"}},             // name and drawing number, any blanks
        {"washing", {"10020001"}},                    // the group
        {"chick process", {"20012300"}},              // the group as the windows name it
        {"cold eggs", {}},                            // a name of a group no row is in
        {"util 105", {"30000005"}},                   // name or group, and subnet
        {"10", {"10012345", "10020001", "30000005"}}, // "105" is a subnet
        {"online", {}},                               // a sweep's verdict is no group
        {"transfer washer", {}},                      // two words in two different rows
        {"zzz", {}},
    };
    for (const auto& c : cases) {
        shown.setFilterText(QString::fromUtf8(c.typed));
        EXPECT_EQ(shownDrawings(), c.shown) << c.typed;
        // A text of blanks alone counts as no filter: "   " trims to nothing, so isFiltering() is
        // false while all four rows show.
        EXPECT_EQ(shown.isFiltering(), !QString::fromUtf8(c.typed).trimmed().isEmpty()) << c.typed;
    }
}

TEST_F(MachineFilterTest, FollowsSortingEditsAndNewRowsOfTheList)
{
    shown.setFilterText(QStringLiteral("0012"));
    EXPECT_EQ(shownDrawings(), (QStringList{"10012345", "20012300"}));
    // The list is sorted, not the filter, which shows its rows in the order of the list.
    machines.sortMachineView(MachineListModel::DrawingNr, true);
    EXPECT_EQ(shownDrawings(), (QStringList{"20012300", "10012345"}));

    // After the descending sort the list reads 30000005, 20012300, 10020001, 10012345, so row 1 is
    // 20012300. Its new number lacks "0012" and the row drops out.
    machines.setCell(1, MachineListModel::DrawingNr, QStringLiteral("20099999"));
    EXPECT_EQ(shownDrawings(), QStringList{"10012345"});
    // The new row goes to the end of the list even though the list was sorted descending, so it
    // shows after 10012345.
    add("40001200", "New", "7", {"Cold"});
    EXPECT_EQ(shownDrawings(), (QStringList{"10012345", "40001200"}));

    shown.setFilterText(QStringLiteral("cold"));
    EXPECT_EQ(shownDrawings(), QStringList{"40001200"});
    machines.setTags(machines.rowCount() - 1, {"Utility"}); // a group change refilters too
    EXPECT_TRUE(shownDrawings().isEmpty());
    EXPECT_EQ(machines.rowCount(), 5); // hidden, not removed
}

} // namespace

namespace {

// Numbers held by several machines (older registers) are found with one word, and the window
// names how many such numbers there are.
TEST(SharedNumbers, OneWordShowsTheMachinesOfNumbersHeldMoreThanOnce)
{
    MachineListModel machines;
    for (const char* drawing : {"1001", "1001", "1002", "1003", "1003", "1003"})
        machines.appendRow({QString::fromUtf8(drawing), QStringLiteral("Line"), QStringLiteral("1"),
                            QString(), QString(), QString()},
                           {QStringLiteral("Cold")});
    // Equal drawing numbers in the cells are not enough for a notice; it needs the count that
    // setStoreIdentity() gives a row.
    EXPECT_TRUE(sharedNumbersNotice(machines).isEmpty());
    // The last argument is how many machines hold the number: 2 for the rows of 1001, 3 for those
    // of 1003. Row 2, the single 1002, gets no identity and must stay out of the results.
    for (const int row : {0, 1})
        machines.setStoreIdentity(row, row + 1, 2);
    for (const int row : {3, 4, 5})
        machines.setStoreIdentity(row, row + 1, 3);

    MachineFilterModel shown{&machines};
    for (const char* typed : {"duplicate", "DUPLICATE", "duplicate 1003"}) {
        shown.setFilterText(QString::fromUtf8(typed));
        QStringList drawings;
        for (int row = 0; row < shown.rowCount(); ++row)
            drawings << shown.index(row, MachineListModel::DrawingNr).data().toString();
        // A second word narrows the first: "duplicate" alone leaves five rows, and adding 1003
        // takes away the two of 1001.
        EXPECT_EQ(drawings, QString::fromUtf8(typed).endsWith("1003")
                                ? (QStringList{"1003", "1003", "1003"})
                                : (QStringList{"1001", "1001", "1003", "1003", "1003"}))
            << typed;
    }
    // The notice counts numbers, not rows: five rows share a number, but the numbers are 1001 and
    // 1003, hence 2.
    EXPECT_EQ(sharedNumbersNotice(machines),
              QStringLiteral("2 drawing numbers are held by more than one machine: type "
                             "\"duplicate\" in the filter to see them, then renumber or delete "
                             "them"));
}

} // namespace
