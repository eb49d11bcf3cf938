/*
 * Checks how probe answers travel into the machine list: the prober emits them, the painter
 * gathers them, and a later paint writes them as few, block-wide changes. The gate holds probes
 * back, so a test can remove, edit or reload rows while answers are still under way. A sweep needs
 * its plan from the painter before the prober starts, and answers arrive only while events are
 * handled. One test skips the probes and emits answers by hand, to compare the result with
 * painting one by one.
 */
#include "network/SweepPainter.h"
#include "CoreApplication.h"
#include "ProbeGate.h"
#include "StoredMachines.h"

#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <chrono>
#include <numeric>
#include <thread>

namespace {

// CPU, HMI and IO as they stand before any paint; a probe that failed would leave "Offline"
// instead.
const QStringList NoCells = {QString(), QString(), QString()};

// A prober and the painter of its answers, ended as the sweep's owner ends them.
class SweepPainterTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ensureCoreApplication();
        // Answers still gathered when the prober finishes are painted then, so none are left over
        // at the end of a sweep.
        QObject::connect(&prober, &Prober::finished, &painter, &SweepPainter::paint);
    }
    // Runs even when an ASSERT ends a test early, so probes still held at the gate can return
    // before the members are destroyed.
    void TearDown() override { gate.openAll(false); }

    std::vector<int> allRows() const
    {
        std::vector<int> rows(static_cast<size_t>(machines.list.rowCount()));
        std::iota(rows.begin(), rows.end(), 0);
        return rows;
    }
    // The plan joins the rows of the list with the addresses read from the store at this moment,
    // so machines must be added and loaded before.
    void start() { prober.start(painter.prepare(allRows(), machines.store.SelectReachability())); }
    bool waitForEnd()
    {
        // qWaitFor handles events between its checks, which lets queued answers arrive; a plain
        // sleep would not. It gives false after 30 seconds.
        return QTest::qWaitFor([this] { return !prober.isRunning(); }, 30000);
    }
    // Until only `count` probes are left on the workers, without handling events: the
    // answers of the others wait in the event queue.
    void holdAnswersUntil(int count)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        // Yielding leaves the event queue untouched, unlike waitForEnd(). The deadline turns a
        // stuck probe into a failed check instead of an endless loop.
        while (prober.probesOnWorkers() > count && std::chrono::steady_clock::now() < deadline)
            std::this_thread::yield();
        ASSERT_EQ(prober.probesOnWorkers(), count);
    }
    QStringList tags(const char* drawingNr) const
    {
        return machines.list.tags(machines.rowOf(drawingNr));
    }

    // The order matters: the prober takes its probe from the gate, and the painter points to the
    // list and the prober. Destruction runs the other way round.
    StoredMachines machines;
    ProbeGate gate;
    Prober prober{gate.probe()};
    SweepPainter painter{&machines.list, &prober, machines.store};
};

// The one-by-one painting the painter replaces, as the reference for its final cells.
void paintOneByOne(MachineListModel& list, const std::vector<ProbeAnswer>& answers,
                   const QString& group)
{
    for (const ProbeAnswer& answer : answers) {
        int row = 0;
        // There is no end check, so each answer must name a machine that is in this list.
        while (list.row(row).id != answer.machine)
            ++row;
        // The three device columns lie side by side from CPU on, so the device's index is the
        // offset.
        const int column = MachineListModel::CPU + static_cast<int>(deviceIndex(answer.device));
        list.setCell(row, column, answer.reachable ? "Online" : "Offline");
        if (answer.reachable)
            list.setLastAnswered(row, column, answer.at);
        // An answer without a verdict leaves the tags alone. setTags() gets the whole list of
        // tags, so the group is handed over again behind the verdict.
        if (answer.verdict)
            list.setTags(row, {*answer.verdict ? "Online" : "Offline", group});
    }
}

TEST_F(SweepPainterTest, AnswersArePaintedTogetherWithOneChangePerBlockOfAdjacentRows)
{
    for (int n = 0; n < 40; ++n)
        machines.add(QString::number(100 + n), QString::number(n + 1), StoredMachines::slave(0),
                     "Cold");
    machines.load();
    const QDateTime at = QDateTime(QDate(2026, 5, 6), QTime(7, 8), Qt::UTC);

    const struct
    {
        const char* name;
        // The order in which answers arrive. Rows 25, 3, 4, 5, 26, 6, 27 are mixed on purpose:
        // sorted, they make the two blocks 3 to 6 and 25 to 27.
        std::vector<int> rows;
        // Each block as first row, last row.
        std::vector<std::pair<int, int>> blocks;
    } cases[] = {
        {"every row", allRows(), {{0, 39}}},
        {"two runs of rows", {25, 3, 4, 5, 26, 6, 27}, {{3, 6}, {25, 27}}},
        {"every other row", {0, 2, 4}, {{0, 0}, {2, 2}, {4, 4}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Only the plan is needed here: the prober is not started, and its signal is emitted by
        // hand below.
        painter.prepare(allRows(), machines.store.SelectReachability());
        std::vector<MachineListModel::Row> copied;
        for (int row = 0; row < machines.list.rowCount(); ++row)
            copied.push_back(machines.list.row(row));
        // Cells painted by one case stay for the next, so each reference starts from a copy of the
        // rows as they are now.
        MachineListModel reference;
        reference.setRows(copied);

        // Devices in turn across the rows, as answers of many probes arrive.
        std::vector<ProbeAnswer> answers, referenceAnswers;
        for (const DeviceKind device : {DeviceKind::HMI, DeviceKind::CPU, DeviceKind::IO}) {
            for (const int row : c.rows) {
                // Neighbouring rows get opposite results for the same device, so an answer painted
                // one row off shows up in the comparison.
                const bool reachable = (row + static_cast<int>(device)) % 2 == 0;
                ProbeAnswer answer{machines.list.row(row).id, device, reachable, at, std::nullopt};
                // The machines are all slave 0, where the CPU alone decides the verdict. Each
                // painted row thus gets new tags as well as new cells.
                if (device == DeviceKind::CPU)
                    answer.verdict = reachable;
                answers.push_back(answer);
                // The same answer, addressed to the reference's own row identity, since the two
                // models need not share identities.
                answer.machine = reference.row(row).id;
                referenceAnswers.push_back(answer);
            }
        }
        QSignalSpy changed(&machines.list, &MachineListModel::dataChanged);
        for (const ProbeAnswer& answer : answers)
            Q_EMIT prober.answered(answer);
        EXPECT_EQ(changed.count(), 0); // gathered, not painted as they arrive

        ASSERT_TRUE(changed.wait(30000));
        // The wait ends with the first change, but control returns here only once the emitting
        // code is done. The exact count therefore holds only if one paint writes all blocks.
        ASSERT_EQ(changed.count(), static_cast<int>(c.blocks.size()));
        for (size_t i = 0; i < c.blocks.size(); ++i) {
            const auto topLeft = changed.at(static_cast<int>(i)).at(0).toModelIndex();
            const auto bottomRight = changed.at(static_cast<int>(i)).at(1).toModelIndex();
            EXPECT_EQ(topLeft.row(), c.blocks[i].first);
            EXPECT_EQ(bottomRight.row(), c.blocks[i].second);
            // Tags changed: every column, every role.
            EXPECT_EQ(topLeft.column(), 0);
            EXPECT_EQ(bottomRight.column(), MachineListModel::ColumnCount - 1);
            EXPECT_TRUE(changed.at(static_cast<int>(i)).at(2).value<QList<int>>().isEmpty());
        }

        paintOneByOne(reference, referenceAnswers, "Cold");
        for (int row = 0; row < reference.rowCount(); ++row) {
            EXPECT_EQ(machines.list.row(row).cells, reference.row(row).cells) << row;
            EXPECT_EQ(machines.list.row(row).tags, reference.row(row).tags) << row;
            EXPECT_EQ(machines.list.row(row).lastAnswered, reference.row(row).lastAnswered) << row;
        }
    }
}

TEST_F(SweepPainterTest, RemovedRowsDropTheirAnswersAndEditedRowsAreProbedAgain)
{
    machines.add("1", "5", StoredMachines::slave(0), "Cold");
    machines.add("2", "6", StoredMachines::slave(0), "Cold");
    machines.add("3", "7", StoredMachines::slave(0), "Cold");
    machines.add("4", "8", StoredMachines::slave(0), "Cold");
    machines.load();

    start();
    // Four machines with three devices each: all 12 probes are held, so nothing has answered yet.
    ASSERT_TRUE(gate.waitUntilWaiting(12));
    // Answers of rows 1 and 2 reach the painter and wait there for the next paint.
    for (const char* address : {"172.17.5.1", "172.17.6.1", "172.17.8.1"})
        gate.answer(address, true);
    // 12 probes less the 3 answered leave 9. The three answers, the CPUs of machines 1, 2 and 4,
    // now wait in the event queue.
    holdAnswersUntil(9);
    // Hands over the queued answers without running a full event loop: they are counted as taken,
    // while the cells are still empty.
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(prober.answersTaken(), 3);
    EXPECT_EQ(machines.pingCells("1"), NoCells);

    machines.list.removeRowAt(machines.rowOf("1"));
    // As the Edit window does: store first, then the row's cells and tags.
    machines.store.UpdateMachine("2", "2", "Machine", "9", "Washing", StoredMachines::slave(4));
    const int edited = machines.rowOf("2");
    machines.list.setCell(edited, MachineListModel::IpAdres, "9");
    machines.list.setTags(edited, {"Washing"});
    // A row edited and then removed before it was planned again leaves the sweep.
    machines.list.setCell(machines.rowOf("4"), MachineListModel::MachineName, "Gone");
    machines.list.removeRowAt(machines.rowOf("4"));
    gate.openAll(true);
    ASSERT_TRUE(waitForEnd());

    EXPECT_EQ(machines.rowOf("1"), -1);
    EXPECT_EQ(machines.pingCells("2"), (QStringList{"Online", "Online", "Online"}));
    EXPECT_EQ(tags("2"), (QStringList{"Online", "Washing"}));
    EXPECT_EQ(gate.started().count("172.17.9.41"), 1); // once, after the whole edit
    // The count also goes down: the three early answers are taken back with their rows, then
    // machines 2 and 3 bring three each, 2 * 3 = 6.
    EXPECT_EQ(prober.answersTaken(), 6);               // rows 2 (probed again) and 3
    EXPECT_EQ(painter.answersShown(), 6);
    QStringList recorded;
    for (const DeviceAnswer& answer : prober.answeringDevices())
        recorded << answer.DrawingNr + "/" + answer.Device;
    recorded.sort();
    EXPECT_EQ(recorded, (QStringList{"2/CPU", "2/HMI", "2/IO", "3/CPU", "3/HMI", "3/IO"}));
}

TEST_F(SweepPainterTest, AReloadEndsTheSweepWithoutPaintingItsAnswers)
{
    machines.add("1", "5", StoredMachines::slave(0), "Cold");
    machines.add("2", "6", StoredMachines::slave(0), "Cold");
    machines.load();

    start();
    // Two machines with three devices each, all held, so every answer comes after the reload.
    ASSERT_TRUE(gate.waitUntilWaiting(6));
    machines.load(); // new rows, new identities
    // All probes succeed, so matching answers by row position or drawing number would show
    // "Online" in the new rows.
    gate.openAll(true);
    ASSERT_TRUE(waitForEnd());

    EXPECT_EQ(machines.pingCells("1"), NoCells);
    EXPECT_EQ(machines.pingCells("2"), NoCells);
    // Only the group is left: no verdict tag was put in front of it.
    EXPECT_EQ(tags("1"), QStringList{"Cold"});
    // The dropped answers must not be kept for recording either, although the same machines are in
    // the list again.
    EXPECT_TRUE(prober.answeringDevices().isEmpty());
}

} // namespace
