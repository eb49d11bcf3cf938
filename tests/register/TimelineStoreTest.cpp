// The History window's timelines as the store aggregates them, against the local file and the
// server: each device's states cut to a span, and each machine's answered and silent time per
// part of a span.
#include "StoreBackends.h"

#include <QTemporaryDir>

namespace {

const QDateTime From(QDate(2026, 12, 16), QTime(0, 0), Qt::UTC);

QDateTime minutes(int m)
{
    return From.addSecs(m * 60LL);
}

DeviceChange change(const char* drawing, const char* device, bool up, int minute,
                    const char* computer = "pc1", const char* address = "172.17.1.1",
                    qint64 machineId = 0)
{
    return DeviceChange{drawing, device, address, up, minutes(minute), computer, machineId};
}

class TimelineStoreTest : public ::testing::TestWithParam<StoreBackend>
{
protected:
    void SetUp() override { store.FirstStartSql(); }

    // Every change is a first look of its own computer, or changes what it saw last.
    void record(const QList<DeviceChange>& changes)
    {
        ASSERT_EQ(store.RecordChanges(changes).size(), changes.size());
    }

    QTemporaryDir dir;
    QString file = dir.filePath(QStringLiteral("Dorvik.db"));
    QString connection = GetParam().newRegister();
    MachineStore store = MachineStore::forRegister(connection, file);
};

INSTANTIATE_TEST_SUITE_P(Backends, TimelineStoreTest, ::testing::ValuesIn(storeBackends()),
                         StoreBackendName());

// Each device as "DrawingNr/Device/Address: up 0-180, down 180-210, ...", minutes from From.
QStringList texts(const QList<DeviceTimeline>& devices)
{
    QStringList texts;
    for (const DeviceTimeline& device : devices) {
        QStringList intervals;
        for (const StateInterval& interval : device.intervals)
            intervals << QStringLiteral("%1 %2-%3")
                             .arg(interval.answered ? "up" : "down")
                             .arg(From.secsTo(interval.start) / 60)
                             .arg(From.secsTo(interval.end) / 60);
        texts << device.DrawingNr + "/" + device.Device + "/" + device.Address + ": " +
                     intervals.join(QStringLiteral(", "));
    }
    return texts;
}

// A flap in the night between two computers' reports, a device first seen within the span, one
// seen only after it, two machines of one number and a change at each end of the span.
TEST_P(TimelineStoreTest, EachDeviceKeepsItsStateUntilTheNextChangeWithinTheSpan)
{
    record({change("A", "CPU", true, -120), change("A", "CPU", false, 180, "pc2"),
            change("A", "CPU", false, 185), change("A", "CPU", true, 210),
            change("A", "HMI", true, 360), change("A", "IO", true, 1500),
            change("B", "CPU", false, -600), change("C", "IO", true, 0, "pc1", "172.17.3.3", 7),
            change("C", "IO", false, 1440, "pc1", "172.17.3.3", 7),
            change("C", "IO", false, 60, "pc1", "172.17.4.3", 8)});
    const QDateTime until = minutes(1440);
    const struct
    {
        const char* drawing;
        QStringList expected;
    } cases[] = {
        {"A",
         {"A/CPU/172.17.1.1: up 0-180, down 180-210, up 210-1440",
          "A/HMI/172.17.1.1: up 360-1440"}},
        {"B", {"B/CPU/172.17.1.1: down 0-1440"}},
        {"C", {"C/IO/172.17.3.3: up 0-1440", "C/IO/172.17.4.3: down 60-1440"}},
        {"D", {}},
    };
    for (const auto& example : cases)
        EXPECT_EQ(
            texts(store.SelectDeviceTimelines(QString::fromLatin1(example.drawing), From, until)),
            example.expected)
            << example.drawing;
    EXPECT_EQ(store.SelectDeviceTimelines(QString(), From, until).size(), 5);
    EXPECT_EQ(texts(store.SelectDeviceTimelines(QStringLiteral("A"), minutes(1440), minutes(1600))),
              (QStringList{"A/CPU/172.17.1.1: up 1440-1600", "A/HMI/172.17.1.1: up 1440-1600",
                           "A/IO/172.17.1.1: up 1500-1600"}));
}

// Four parts of an hour: partial intervals at both ends of a part, whole parts covered, devices
// added up per machine, and two machines of one number apart.
TEST_P(TimelineStoreTest, EachMachineAddsItsDevicesTimePerPartOfTheSpan)
{
    record({change("A", "CPU", true, -30), change("A", "CPU", false, 90),
            change("A", "CPU", true, 150), change("A", "HMI", true, 30),
            change("B", "IO", false, -600), change("C", "CPU", true, 60, "pc1", "172.17.3.1", 7),
            change("C", "CPU", false, 45, "pc1", "172.17.4.1", 8),
            change("C", "CPU", true, 225, "pc2", "172.17.4.1", 8), change("D", "HMI", true, 300)});
    const QList<MachineTimeline> machines = store.SelectMachineTimelines(From, minutes(240), 4);

    const auto m = [](qint64 answered, qint64 silent) {
        return BucketTimes{answered * 60000, silent * 60000};
    };
    const struct
    {
        const char* drawing;
        QList<BucketTimes> expected;
    } expected[] = {
        {"A", {m(90, 0), m(90, 30), m(90, 30), m(120, 0)}},
        {"B", {m(0, 60), m(0, 60), m(0, 60), m(0, 60)}},
        {"C", {m(0, 0), m(60, 0), m(60, 0), m(60, 0)}},
        {"C", {m(0, 15), m(0, 60), m(0, 60), m(15, 45)}},
    };
    ASSERT_EQ(machines.size(), qsizetype(std::size(expected)));
    for (size_t i = 0; i < std::size(expected); ++i) {
        EXPECT_EQ(machines[i].DrawingNr, QString::fromLatin1(expected[i].drawing)) << i;
        EXPECT_EQ(machines[i].buckets, expected[i].expected) << i;
    }
    EXPECT_NE(machines[2].MachineId, machines[3].MachineId);

    // Parts that do not fall on whole minutes still add up to the span.
    const QList<MachineTimeline> odd = store.SelectMachineTimelines(From, minutes(240), 7);
    ASSERT_EQ(odd.size(), 4);
    qint64 silent = 0;
    for (const BucketTimes& bucket : odd[1].buckets)
        silent += bucket.silentMs;
    EXPECT_NEAR(static_cast<double>(silent), 240 * 60000.0, 7.0);
}

TEST_P(TimelineStoreTest, AnEmptyHistoryHasNoTimelines)
{
    EXPECT_TRUE(store.SelectDeviceTimelines(QString(), From, minutes(60)).isEmpty());
    EXPECT_TRUE(store.SelectMachineTimelines(From, minutes(60), 10).isEmpty());
}

} // namespace
