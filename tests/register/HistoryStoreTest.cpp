// The History window's reads of device_history, against the local file and the server: pages,
// the filter, the count and the span of the availability, each done by the store.
#include "StoreBackends.h"
#include "StoreValues.h"

#include <QTemporaryDir>

#include <algorithm>

namespace {

using store_values::at;

class HistoryStoreTest : public ::testing::TestWithParam<StoreBackend>
{
protected:
    void SetUp() override { store.FirstStartSql(); }

    // Every change is a first look of its own computer, so each one is stored.
    void record(const QList<DeviceChange>& changes)
    {
        ASSERT_EQ(store.RecordChanges(changes).size(), changes.size());
    }

    // The whole listing of filter, read page after page.
    QList<DeviceChange> paged(const HistoryFilter& filter, int pageSize) const
    {
        QList<DeviceChange> listed;
        std::optional<HistoryCursor> after;
        for (;;) {
            const QList<DeviceChange> page = store.SelectHistoryPage(filter, after, pageSize);
            EXPECT_LE(page.size(), pageSize);
            listed.append(page);
            if (page.size() < pageSize)
                return listed;
            after = historyCursorAfter(page, after);
        }
    }

    QTemporaryDir dir;
    QString file = dir.filePath(QStringLiteral("Dorvik.db"));
    QString connection = GetParam().newRegister();
    MachineStore store = MachineStore::forRegister(connection, file);
};

INSTANTIATE_TEST_SUITE_P(Backends, HistoryStoreTest, ::testing::ValuesIn(storeBackends()),
                         StoreBackendName());

DeviceChange change(const char* drawing, const char* device, bool up, const QDateTime& time,
                    const QString& computer, const char* address = "172.17.1.1")
{
    return DeviceChange{drawing, device, address, up, time, computer};
}

// Each change as "DrawingNr/Device state time by computer".
QStringList texts(const QList<DeviceChange>& changes)
{
    QStringList texts;
    for (const DeviceChange& change : changes)
        texts << change.DrawingNr + "/" + change.Device + (change.Answered ? " up " : " down ") +
                     change.Time.toString(Qt::ISODateWithMs) + " by " + change.Computer;
    return texts;
}

// Runs of changes of one time, longer than a page and across page ends, are where a page
// that starts again at the last time listed would repeat or lose changes.
TEST_P(HistoryStoreTest, PagesReadTheWholeHistoryInItsOrder)
{
    const char* const machines[] = {"A", "B", "C"};
    const char* const devices[] = {"CPU", "HMI", "IO"};
    QList<DeviceChange> changes;
    for (int i = 0; i < 40; ++i) {
        const QDateTime time = i < 7 ? at(12) : at(12).addMSecs((i / 4) * 250);
        changes.append(change(machines[i % 3], devices[i / 3 % 3], i % 2 == 0, time,
                              QStringLiteral("pc%1").arg(i)));
    }
    record(changes);

    for (const QString& drawingNr : {QString(), QStringLiteral("A")}) {
        const QStringList whole = texts(store.SelectHistory(drawingNr));
        for (const int pageSize : {1, 3, 4, 100}) {
            EXPECT_EQ(texts(paged({drawingNr, QString()}, pageSize)), whole)
                << qPrintable(drawingNr) << " in pages of " << pageSize;
        }
    }
    // pc1 and pc10 to pc19, in pages that end inside the run of one time.
    const QList<DeviceChange> ofPc1 = paged({QString(), QStringLiteral("PC1")}, 2);
    EXPECT_EQ(ofPc1.size(), 11);
    EXPECT_EQ(store.CountHistory({QString(), QStringLiteral("PC1")}).matching, 11);
    EXPECT_TRUE(std::is_sorted(
        ofPc1.begin(), ofPc1.end(),
        [](const DeviceChange& a, const DeviceChange& b) { return a.Time > b.Time; }));
}

// Every word must be found, in any case, in one of the fields the window shows; the time as
// the store keeps it, in UTC. What is typed is a value, never a pattern or a statement.
TEST_P(HistoryStoreTest, TheFilterNeedsEveryWordInSomeFieldInAnyCase)
{
    const DeviceChange seen = change("10010001", "HMI", false, at(11), "ENG-PC7");
    const DeviceChange other = change("20020002", "CPU", true, at(13), "Eng_Pc%8\\", "10.0.0.1");
    record({seen, other});
    const QStringList both{"20020002", "10010001"};
    const struct
    {
        const char* drawingNr;
        const char* words;
        QStringList listed;
    } cases[] = {
        {"", "", both},
        {"", "hmi", {"10010001"}},
        {"", "1001 DOWN", {"10010001"}},
        {"", "eng-pc7 hmi", {"10010001"}},
        {"", "up", {"20020002"}},
        {"", "hmi cpu", {}},
        {"", "172.17.1", {"10010001"}},
        {"", "2026-12-16", both},
        {"", "T11:03", {"10010001"}},
        {"", "  hmi  ", {"10010001"}},
        {"", "10010002", {}},
        {"", "_", {"20020002"}},
        {"", "%", {"20020002"}},
        {"", "\\", {"20020002"}},
        {"", "g_p", {"20020002"}},
        {"", "ENG_PC%8\\", {"20020002"}},
        {"", "' OR ''='", {}},
        {"10010001", "", {"10010001"}},
        {"10010001", "up", {}},
        {"20020002", "eng", {"20020002"}},
    };
    for (const auto& example : cases) {
        const HistoryFilter filter{example.drawingNr, example.words};
        QStringList listed;
        for (const DeviceChange& change : store.SelectHistoryPage(filter, std::nullopt, 10))
            listed << change.DrawingNr;
        EXPECT_EQ(listed, example.listed) << example.drawingNr << " " << example.words;
        const HistoryCount count = store.CountHistory(filter);
        EXPECT_EQ(count.matching, example.listed.size()) << example.words;
        EXPECT_EQ(count.total, QString(example.drawingNr).isEmpty() ? 2 : 1) << example.words;
    }
    EXPECT_EQ(store.SelectHistory().size(), 2);
}

// All that tells each device's state in the span: its changes from the start on, and its last
// change before the start, whichever computer saw it; under a filter, of what the filter lets
// through.
TEST_P(HistoryStoreTest, TheSpanHoldsItsChangesAndEachDevicesLastOneBefore)
{
    const QString pc1 = QStringLiteral("pc1");
    const QString pc2 = QStringLiteral("pc2");
    record({change("A", "CPU", true, at(1), pc1), change("A", "CPU", false, at(5), pc1),
            change("A", "CPU", true, at(6), pc2), change("A", "CPU", true, at(10), pc1),
            change("A", "IO", true, at(2), pc1), change("A", "IO", false, at(8), pc1),
            change("B", "HMI", false, at(9), pc2), change("C", "IO", false, at(3), pc2)});
    const struct
    {
        HistoryFilter filter;
        QStringList expected;
    } cases[] = {
        {{},
         {"A/CPU up 2026-12-16T06:03:00.000Z by pc2", "A/CPU up 2026-12-16T10:03:00.000Z by pc1",
          "A/IO down 2026-12-16T08:03:00.000Z by pc1", "A/IO up 2026-12-16T02:03:00.000Z by pc1",
          "B/HMI down 2026-12-16T09:03:00.000Z by pc2",
          "C/IO down 2026-12-16T03:03:00.000Z by pc2"}},
        {{QString(), pc1},
         {"A/CPU down 2026-12-16T05:03:00.000Z by pc1", "A/CPU up 2026-12-16T10:03:00.000Z by pc1",
          "A/IO down 2026-12-16T08:03:00.000Z by pc1", "A/IO up 2026-12-16T02:03:00.000Z by pc1"}},
        {{QStringLiteral("B"), QString()}, {"B/HMI down 2026-12-16T09:03:00.000Z by pc2"}},
        {{QStringLiteral("A"), QStringLiteral("up")},
         {"A/CPU up 2026-12-16T06:03:00.000Z by pc2", "A/CPU up 2026-12-16T10:03:00.000Z by pc1",
          "A/IO up 2026-12-16T02:03:00.000Z by pc1"}},
    };
    for (const auto& example : cases) {
        QStringList span = texts(store.SelectHistorySince(example.filter, at(8)));
        span.sort();
        EXPECT_EQ(span, example.expected)
            << qPrintable(example.filter.DrawingNr) << " " << qPrintable(example.filter.words);
    }
}

TEST_P(HistoryStoreTest, TheMachinesWithAHistoryComeInTheOrderOfTheirCharacters)
{
    EXPECT_TRUE(store.SelectHistoryDrawingNrs().isEmpty());
    const QString pc = QStringLiteral("pc1");
    record({change("b", "CPU", true, at(1), pc), change("A", "CPU", true, at(2), pc),
            change("a", "IO", true, at(3), pc), change("B2", "HMI", true, at(4), pc),
            change("A", "IO", true, at(5), pc)});
    EXPECT_EQ(store.SelectHistoryDrawingNrs(), (QStringList{"A", "B2", "a", "b"}));
}

} // namespace
