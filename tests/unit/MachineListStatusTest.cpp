/*
 * Checks the status line of the machine list in two halves: the text made from given counts, and
 * the counts made from the tags of the rows.
 */
#include "ui/MachineListStatus.h"
#include "ui/MachineListModel.h"

#include <gtest/gtest.h>

namespace {

TEST(MachineListStatus, TextSaysMachinesSweepVerdictsAndFilteredRows)
{
    const struct
    {
        // Filled as machines, online, offline, showing. The verdict part appears once either count
        // is above zero, so 0 and 3 still print "0 online". The last is optional: 0 prints
        // "showing 0", while nullopt prints nothing.
        MachineListCounts counts;
        const char* text;
    } cases[] = {
        {{0, 0, 0, std::nullopt}, "0 machines"},
        {{1, 0, 0, std::nullopt}, "1 machine"},
        {{12, 0, 0, std::nullopt}, "12 machines"},
        {{12, 5, 7, std::nullopt}, "12 machines \u00b7 5 online \u00b7 7 offline"},
        {{12, 0, 3, std::nullopt}, "12 machines \u00b7 0 online \u00b7 3 offline"},
        {{12, 0, 0, 0}, "12 machines \u00b7 showing 0"},
        {{12, 5, 7, 3}, "12 machines \u00b7 5 online \u00b7 7 offline \u00b7 showing 3"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(machineListStatusText(c.counts), QString::fromUtf8(c.text)) << c.text;
}

TEST(MachineListStatus, CountsTheVerdictsTheRowsCarry)
{
    MachineListModel list;
    const QStringList tags[] = {
        {"Online", "Cold"}, {"Offline", "Washing"}, {"Offline"}, {"Cold"}, {}, {"Online"}};
    for (const QStringList& rowTags : tags)
        list.appendRow({}, rowTags);
    const MachineListCounts counts = countMachines(list);
    // Rows without a verdict count here too: 2 online, 2 offline and 2 with neither make 6.
    EXPECT_EQ(counts.machines, 6);
    EXPECT_EQ(counts.online, 2);
    EXPECT_EQ(counts.offline, 2);
    EXPECT_FALSE(counts.showing);
}

} // namespace
