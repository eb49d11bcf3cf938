/*
 * Checks how a list of up and down changes becomes availability shares, a CSV export and a notice
 * for the user. The tests build changes relative to one fixed moment and pass that moment to
 * availability(), so no result depends on the clock. Shares are compared as short texts, which
 * shows order, device and percentage in one comparison.
 */
#include "history/DeviceHistory.h"

#include <QDateTime>

#include <gtest/gtest.h>

namespace {

// Noon in UTC, so the last day runs from noon on the 16th to noon on the 17th.
const QDateTime Now(QDate(2026, 12, 17), QTime(12, 0), Qt::UTC);

// Hours count back from Now: 1.5 becomes -5400 seconds, that is 10:30, and a negative number lies
// in the future. The address is fixed, so a test about several machines has to set its own.
DeviceChange change(const char* drawing, const char* device, bool up, double hoursAgo,
                    const char* computer = "pc1")
{
    return DeviceChange{drawing,
                        device,
                        QStringLiteral("172.17.1.1"),
                        up,
                        Now.addSecs(static_cast<qint64>(-hoursAgo * 3600)),
                        computer};
}

// Each device as "DrawingNr/Device share", the share in percent or "?".
QStringList shares(const QList<DeviceAvailability>& devices)
{
    QStringList texts;
    // A device without a known share holds no value in answered; it must be tested before it is
    // dereferenced.
    for (const DeviceAvailability& device : devices)
        texts << device.DrawingNr + "/" + device.Device + " " +
                     (device.answered ? QString::number(*device.answered * 100) : "?");
    return texts;
}

TEST(DeviceHistory, AvailabilityCountsOnlyTheKnownPartOfTheLastDay)
{
    // Time before the first known change is left out of the share, so a device first seen up 6
    // hours ago has 6 of 6 hours, 100. In the unordered case the device is up for hours 24 to 18
    // and 6 to 0 before Now, 12 of 24 hours, 50. A change in the future leaves nothing known,
    // hence the question mark.
    const struct
    {
        const char* what;
        QList<DeviceChange> changes;
        QString expected;
    } cases[] = {
        {"up since before the day", {change("A", "CPU", true, 30)}, "A/CPU 100"},
        {"silent for the second half",
         {change("A", "CPU", true, 30), change("A", "CPU", false, 12)},
         "A/CPU 50"},
        {"first seen within the day", {change("A", "CPU", true, 6)}, "A/CPU 100"},
        {"down, back, down in any order",
         {change("A", "CPU", true, 6), change("A", "CPU", false, 18), change("A", "CPU", true, 30)},
         "A/CPU 50"},
        {"two computers' changes together",
         {change("A", "IO", false, 12, "pc1"), change("A", "IO", true, 6, "pc2")},
         "A/IO 50"},
        {"a change still to come", {change("A", "HMI", true, -1)}, "A/HMI ?"},
    };
    for (const auto& example : cases)
        EXPECT_EQ(shares(availability(example.changes, Now)), QStringList{example.expected})
            << example.what;

    // Given out of order, the devices come back sorted by drawing number and then by device.
    EXPECT_EQ(shares(availability({change("B", "IO", true, 1), change("A", "IO", true, 1),
                                   change("A", "CPU", true, 1), change("A", "HMI", false, 1)},
                                  Now)),
              (QStringList{"A/CPU 100", "A/HMI 0", "A/IO 100", "B/IO 100"}));
}

// Two machines of one drawing number (older registers): each device's share is its own, told
// apart by its address, however their changes interleave.
TEST(DeviceHistory, AvailabilityKeepsTheMachinesOfOneNumberApart)
{
    // Silent from before the day until 12 hours ago gives the second machine 50, while the first
    // stays at 100.
    DeviceChange second = change("A", "CPU", false, 30);
    second.Address = QStringLiteral("172.17.1.21");
    DeviceChange secondBack = change("A", "CPU", true, 12);
    secondBack.Address = second.Address;
    const QList<DeviceAvailability> devices =
        availability({change("A", "CPU", true, 30), second, secondBack}, Now);
    ASSERT_EQ(devices.size(), 2);
    QStringList byAddress;
    for (const DeviceAvailability& device : devices)
        byAddress << device.Address + " " + QString::number(*device.answered * 100);
    // Sorted here because the order of two machines with equal number and device is not part of
    // the check.
    byAddress.sort();
    EXPECT_EQ(byAddress, (QStringList{"172.17.1.1 100", "172.17.1.21 50"}));
}

TEST(DeviceHistory, CsvHasAHeadingAndOneQuotedRecordPerChangeInUtc)
{
    // The comma in the drawing number shows why fields are quoted: A,1 must remain one field.
    EXPECT_EQ(historyCsv({change("A,1", "CPU", false, 1.5)}),
              QByteArray("\"Time\",\"DrawingNr\",\"Device\",\"Address\",\"State\",\"Computer\"\r\n"
                         "\"2026-12-17T10:30:00.000Z\",\"A,1\",\"CPU\",\"172.17.1.1\",\"down\","
                         "\"pc1\"\r\n"));
}

TEST(DeviceHistory, ANoticeNamesTheMachineAndDeviceAndCountsWhatItLeavesOut)
{
    const WatchNotice one = watchNotice({change("1001", "CPU", false, 0)});
    EXPECT_EQ(one.title, QStringLiteral("Machine 1001: CPU is silent"));
    EXPECT_EQ(one.text, QStringLiteral("1001 CPU (172.17.1.1) is silent"));
    EXPECT_EQ(watchNotice({change("1001", "IO", true, 0)}).title,
              QStringLiteral("Machine 1001: IO is back"));

    QList<DeviceChange> many;
    // Seven changes with only machine 3 silent give the title 1 silent, 6 back. The text lists
    // five of them in the given order and sums up the other two, six lines in all.
    for (int machine = 1; machine <= 7; ++machine)
        many.append(change(qPrintable(QString::number(machine)), "CPU", machine != 3, 0));
    const WatchNotice several = watchNotice(many);
    EXPECT_EQ(several.title, QStringLiteral("1 devices silent, 6 back"));
    const QStringList lines = several.text.split('\n');
    // Must hold before the lines are indexed below.
    ASSERT_EQ(lines.size(), 6);
    EXPECT_EQ(lines[2], QStringLiteral("3 CPU (172.17.1.1) is silent"));
    EXPECT_EQ(lines[5], QStringLiteral("and 2 more"));
}

} // namespace
