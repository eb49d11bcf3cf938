/*
 * Runs the same cases on a MachineStore for each backend, so the local file and the server have to
 * give the same answers. A test fills the register through insert() or the store's own calls, then
 * reads it back, often by several routes such as lists, export rows and single lookups, which must
 * agree. Device changes are compared as short texts made by changeTexts(). SetUp() runs
 * FirstStartSql() before anything is stored, and some tests run it again to stand for a later
 * start of the program.
 */
#include "StoreBackends.h"
#include "StoreValues.h"
#include "register/RegisterCopy.h"

#include <QStringList>
#include <QTemporaryDir>

namespace {

using store::Value;

using store_values::at;
using store_values::integer;
using store_values::lastAnswers;
using store_values::text;

// Every test builds its own folder and register, so nothing stored by one test is seen by another.
class StoreTableTest : public ::testing::TestWithParam<StoreBackend>
{
protected:
    void SetUp() override { store.FirstStartSql(); }

    // Stores a machine in project 1 with its three Extra columns at "Not started". The octet and
    // slave number are passed as Value, so a test decides whether a number arrives as text,
    // integer or null.
    void insert(const char* drawing, const Value& octet, const Value& slave,
                const char* group = "Cold", const Value& name = text("Machine"))
    {
        store.InsertMachine(text(drawing), name, octet, integer(1), text("Not started"),
                            text("Not started"), text("Not started"), text(group), slave);
    }

    // The order of these members matters: the file path needs the folder, and the store needs both
    // the connection and the path. The folder is destroyed last, after the store has let go of the
    // file in it.
    QTemporaryDir dir;
    QString file = dir.filePath(QStringLiteral("Dorvik.db"));
    // The parameter is set before the fixture is built, so an initializer can read it. The local
    // file gives an empty connection here.
    QString connection = GetParam().newRegister();
    MachineStore store = MachineStore::forRegister(connection, file);
};

// The parameters hold only a name and function pointers; a register is first made when a fixture
// calls newRegister.
INSTANTIATE_TEST_SUITE_P(Backends, StoreTableTest, ::testing::ValuesIn(storeBackends()),
                         StoreBackendName());

// Each value as the store gives it back: whole numbers in the numeric columns become integers,
// other numbers reals, everything else stays the text it was, the empty text included.
TEST_P(StoreTableTest, NumericColumnsGiveBackWhatTheLocalFileGives)
{
    struct Case
    {
        const char* drawing;
        Value typed;
        // Both value and type count: "12.0" and "1e2" have to come back as the integers 12 and
        // 100, "1.5" as a real, while "0x10" and "inf" are not taken for numbers.
        Value stored;
    } cases[] = {
        {"N01", text("12"), integer(12)},    {"N02", text(""), text("")},
        {"N03", text("007"), integer(7)},    {"N04", text("abc"), text("abc")},
        {"N05", text(" 12 "), integer(12)},  {"N06", text("+5"), integer(5)},
        {"N07", text("-3"), integer(-3)},    {"N08", text("12.0"), integer(12)},
        {"N09", text("1e2"), integer(100)},  {"N10", text("1.5"), Value(1.5)},
        {"N11", text("0x10"), text("0x10")}, {"N12", text(" "), text(" ")},
        {"N13", Value(), Value()},           {"N14", integer(42), integer(42)},
        {"N15", text("inf"), text("inf")},   {"N16", text("-0"), integer(0)},
    };
    // The value goes in as octet and as slave number, so each case covers both numeric columns.
    for (const Case& c : cases)
        insert(c.drawing, c.typed, c.typed);

    const QList<MachineRecord> machines = store.SelectMachines();
    const ExportRows exported = store.SelectExportRows(1);
    // The loop below pairs rows with cases by position, so a wrong count has to end the test here.
    ASSERT_EQ(machines.size(), qsizetype(std::size(cases)));
    ASSERT_EQ(exported.rows.size(), qsizetype(std::size(cases)));
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        EXPECT_EQ(machines[i].DrawingNr, text(c.drawing));
        EXPECT_EQ(machines[i].ipAdres, c.stored) << c.drawing;
        // Variants holding an integer and a real of the same value compare equal, so 12 and 12.0
        // can only be told apart by type.
        EXPECT_EQ(machines[i].ipAdres.typeId(), c.stored.typeId()) << c.drawing;
        EXPECT_EQ(machines[i].Extra1, text("Not started")) << c.drawing;
        // Index 7 is SlaveNumber, the last of the eight export columns.
        EXPECT_EQ(exported.rows[i][7], c.stored) << c.drawing;
        // The lookup returns an optional. For N13 it must hold a null value; an empty optional,
        // meaning no such machine, would not equal it.
        EXPECT_EQ(store.GetSlaveNumber(QString::fromUtf8(c.drawing)), c.stored) << c.drawing;
    }
}

// Each text is a drawing number and a name; values are bound, never spliced into a statement.
TEST_P(StoreTableTest, TextsComeBackExactlyAsStored)
{
    // The samples cover quotes of both kinds, backslashes, characters outside Latin-1, SQL syntax,
    // a line break inside a value, and outer spaces that must not be trimmed.
    const char* const texts[] = {
        "O'Brien \"the\" press",
        "C:\\plant\\line 1\\",
        "Kühlhaus Süd · 冷藏",
        "x'); DROP TABLE tbMachines; --",
        "a,b\r\nc",
        "  padded  ",
        "01234567", // a number with leading zeros is a text
    };
    for (const char* value : texts)
        insert(value, text("1"), text("1"), "Cold", text(value));
    const QList<MachineRecord> machines = store.SelectMachines();
    ASSERT_EQ(machines.size(), qsizetype(std::size(texts)));
    for (size_t i = 0; i < std::size(texts); ++i) {
        // Comparing by index also requires the machines to be listed in the order they were
        // stored.
        EXPECT_EQ(machines[i].DrawingNr, text(texts[i]));
        EXPECT_EQ(machines[i].Name, text(texts[i]));
        EXPECT_TRUE(store.DrawingNrExists(QString::fromUtf8(texts[i]))) << texts[i];
    }
}

TEST_P(StoreTableTest, MissingValuesAreNullAndShowAsEmptyText)
{
    // Only the drawing number and the project are given, so every other column is stored as null.
    store.InsertMachine(text("N1"), Value(), Value(), integer(1), Value(), Value(), Value(),
                        Value(), Value());
    const MachineRecord machine = store.SelectMachines().value(0);
    // The stored name must be a real null and not an empty text; only textOf() turns null into
    // empty text for display.
    EXPECT_TRUE(machine.Name.isNull());
    EXPECT_EQ(store::textOf(machine.ipAdres), QString());
    EXPECT_EQ(store::textOf(integer(42)), QStringLiteral("42"));
    // The machine exists but has no group, so the optional holds a null value. An unknown number
    // gives an empty optional instead, as the next test checks.
    EXPECT_EQ(store.GetTags(QStringLiteral("N1")), Value());
}

TEST_P(StoreTableTest, LookupsAreExactAndCaseSensitive)
{
    // The two numbers differ only in the case of one letter, and their slave numbers and groups
    // differ so that a mix-up shows.
    insert("12A1234567", text("1"), text("1"), "Cold");
    insert("12a1234567", text("3"), text("3"), "Utility");
    EXPECT_EQ(store.GetSlaveNumber(QStringLiteral("12A1234567")), integer(1));
    EXPECT_EQ(store.GetTags(QStringLiteral("12A1234567")), text("Cold"));
    EXPECT_EQ(store.GetTags(QStringLiteral("12a1234567")), text("Utility"));
    // One character short: a lookup must not match on the beginning of a number.
    EXPECT_FALSE(store.GetSlaveNumber(QStringLiteral("12A123456")).has_value());
    EXPECT_FALSE(store.GetTags(QStringLiteral("12A123456")).has_value());
    // A trailing space makes it another number, so neither side of the comparison may be trimmed
    // or padded.
    EXPECT_FALSE(store.DrawingNrExists(QStringLiteral("12A1234567 ")));
    EXPECT_TRUE(store.DrawingNrExists(QStringLiteral("12a1234567")));
}

TEST_P(StoreTableTest, UpdateAndDeleteTouchOnlyTheirMachineAndSayHowMany)
{
    insert("A1", text("1"), text("1"), "Cold");
    insert("A2", text("2"), text("2"), "Chicks");
    // The first argument finds the machine and the second is its new number, so this call also
    // renames A1 to B1. The result is the number of machines changed.
    EXPECT_EQ(store.UpdateMachine(QStringLiteral("A1"), text("B1"), text("New"), text("9"),
                                  text("Washing"), text("5")),
              1);
    // An unknown number is no error; it changes nothing and returns 0.
    EXPECT_EQ(store.UpdateMachine(QStringLiteral("nobody"), text("C"), text("n"), text(""),
                                  text("Cold"), text("")),
              0);
    const ExportRows rows = store.SelectExportRows(1);
    ASSERT_EQ(rows.rows.size(), 2);
    // The texts "9" and "5" come back as integers, as they do after an insert. The three Extra
    // columns keep their old values, since UpdateMachine() is given none for them.
    EXPECT_EQ(rows.rows[0], (QList<Value>{text("B1"), text("New"), integer(9), text("Not started"),
                                          text("Not started"), text("Not started"), text("Washing"),
                                          integer(5)}));
    EXPECT_EQ(rows.rows[1][0], text("A2"));
    EXPECT_FALSE(store.DrawingNrExists(QStringLiteral("A1")));

    EXPECT_EQ(store.DeleteMachine(QStringLiteral("B1")), 1);
    // The machine is already gone, so deleting it again reports 0.
    EXPECT_EQ(store.DeleteMachine(QStringLiteral("B1")), 0);
    ASSERT_EQ(store.SelectMachines().size(), 1);
    EXPECT_EQ(store.SelectMachines()[0].DrawingNr, text("A2"));
}

TEST_P(StoreTableTest, ExportRowsNameTheColumnsAndKeepToTheirProject)
{
    const QStringList columns{"DrawingNr", "Name",   "ipAdres", "Extra1",
                              "Extra2",    "Extra3", "Tags",    "SlaveNumber"};
    // The column names are there even for a project without machines, so an export can still write
    // its heading.
    EXPECT_EQ(store.SelectExportRows(1).columns, columns);
    EXPECT_TRUE(store.SelectExportRows(1).rows.isEmpty());

    insert("P1", text("1"), text("1"));
    // The fourth argument is the project. P2 goes into project 2, which SelectMachines() must
    // leave out and SelectExportRows(2) must return alone.
    store.InsertMachine(text("P2"), text("n"), text("1"), integer(2), Value(), Value(), Value(),
                        Value(), text("1"));
    EXPECT_EQ(store.SelectMachines().size(), 1);
    ASSERT_EQ(store.SelectExportRows(2).rows.size(), 1);
    EXPECT_EQ(store.SelectExportRows(2).rows[0][3], Value()); // absent stays null
}

TEST_P(StoreTableTest, AnotherStartKeepsWhatIsStored)
{
    insert("K1", text("4"), text("2"));
    // SetUp() has already done this once; a second run must leave existing tables and rows as they
    // are.
    store.FirstStartSql();
    EXPECT_EQ(store.GetSlaveNumber(QStringLiteral("K1")), integer(2));
}

TEST_P(StoreTableTest, MissingMachinesGoInTogetherAndHeldOnesAreNamed)
{
    // H1 is in the register before the copy, under a name that would be lost if the incoming H1
    // replaced it.
    insert("H1", text("1"), text("1"), "Cold", text("kept"));
    const QList<StoredMachine> incoming = {
        {text("H0"), text("new"), text(""), integer(1), Value(), text("x"), Value(), text("Cold"),
         Value()},
        {text("H1"), text("replacement"), text("2"), integer(1), Value(), Value(), Value(),
         text("Utility"), text("3")},
        {text("H2"), Value(), integer(7), integer(2), Value(), Value(), Value(), Value(),
         integer(0)},
        // A number given twice goes in once; a machine without one always goes in.
        {text("H0"), text("second"), Value(), integer(1), Value(), Value(), Value(), Value(),
         Value()},
        {Value(), text("unnumbered"), Value(), integer(1), Value(), Value(), Value(), Value(),
         Value()},
    };
    // Numbers not inserted are returned in the order they were met: H1 was there before, and the
    // second H0 is held because the first one has just gone in.
    EXPECT_EQ(store.InsertMissingMachines(incoming), (QStringList{"H1", "H0"}));
    const QList<StoredMachine> all = store.SelectAllMachines();
    // One machine was there and three of the five incoming ones were added. Unlike
    // SelectMachines(), this list also has H2, which is in project 2.
    ASSERT_EQ(all.size(), 4);
    EXPECT_EQ(all[0].Name, text("kept"));
    // The whole machine is compared, so its empty octet must stay an empty text and its missing
    // values null.
    EXPECT_EQ(all[1], incoming[0]);
    EXPECT_EQ(all[2], incoming[2]);
    EXPECT_EQ(all[3].Name, text("unnumbered"));
}

// More machines than go into one statement: every one is looked at, in order.
TEST_P(StoreTableTest, ALargeCopyKeepsItsOrderAndNamesEveryHeldNumber)
{
    QList<StoredMachine> incoming;
    QStringList held;
    for (int n = 0; n < 2500; ++n) {
        const QString number = QStringLiteral("N%1").arg(n);
        // This holds N0, N700, N1400 and N2100, four numbers spread over the copy, so held ones
        // turn up well apart and not just at its start.
        if (n % 700 == 0) {
            insert(number.toUtf8().constData(), text("1"), text("1"));
            held.append(number);
        }
        incoming.append({Value(number), text("copied"), text("1"), integer(1), Value(), Value(),
                         Value(), Value(), integer(1)});
    }
    EXPECT_EQ(store.InsertMissingMachines(incoming), held);
    const QList<StoredMachine> all = store.SelectAllMachines();
    // The 4 machines held before plus the 2496 copied ones.
    ASSERT_EQ(all.size(), 2500);
    QStringList copied;
    // The held machines were stored first and so lead the list; skipping them leaves the copied
    // ones in the order they were inserted.
    for (const StoredMachine& machine : all.mid(held.size()))
        copied.append(store::textOf(machine.DrawingNr));
    QStringList expected;
    // What should have been copied: the incoming machines without the held ones, in their original
    // order.
    for (const StoredMachine& machine : incoming) {
        if (!held.contains(store::textOf(machine.DrawingNr)))
            expected.append(store::textOf(machine.DrawingNr));
    }
    EXPECT_EQ(copied, expected);
}

TEST_P(StoreTableTest, LastAnswersKeepTheLaterTimeAndFollowTheirMachine)
{
    insert("A", text("1"), text("0"));
    insert("B", text("2"), text("0"));
    insert("C", text("3"), text("0"));
    // The hour given to at() is the only part that varies: at(14) is 14:03 UTC on the fixed day.
    store.RecordAnswers({{"A", "CPU", at(14)}, {"A", "IO", at(9)}, {"B", "HMI", at(10)}});
    // An older time must not replace a newer one: A/CPU stays at 14:03 although 13:03 arrives
    // later, while A/IO moves from 9:03 to 11:03. "gone" belongs to no machine, so its answer is
    // not listed.
    store.RecordAnswers({{"A", "CPU", at(13)}, {"A", "IO", at(11)}, {"gone", "CPU", at(12)}});
    EXPECT_EQ(lastAnswers(store),
              (QStringList{"A/CPU 2026-12-16T14:03:00Z", "A/IO 2026-12-16T11:03:00Z",
                           "B/HMI 2026-12-16T10:03:00Z"}));

    // Renaming A has to carry its answers to A2, and deleting B has to remove B's. C never
    // answered, so updating it under its own number must not bring up any.
    store.UpdateMachine("A", text("A2"), text("Machine"), text("1"), text("Cold"), integer(0));
    store.DeleteMachine("B");
    store.UpdateMachine("C", text("C"), text("Renamed"), text("3"), text("Cold"), integer(0));
    EXPECT_EQ(lastAnswers(store),
              (QStringList{"A2/CPU 2026-12-16T14:03:00Z", "A2/IO 2026-12-16T11:03:00Z"}));
}

TEST_P(StoreTableTest, ReachabilityOfEveryMachineIsReadAsTheSingleLookupsReadIt)
{
    // The three machines cover the states a lookup must keep apart: set values, empty texts and a
    // null slave number. The first two numbers also differ only by case.
    insert("12A1234567", text("1"), text("1"), "Cold");
    insert("12a1234567", text("3"), text(""), "");
    insert("23456789", text("3"), Value(), "Chicks");
    // One read of the whole table, whose find() has to give the same result as a separate
    // GetTags() and GetSlaveNumber() per machine.
    const ReachabilityTable all = store.SelectReachability();
    const QList<MachineRecord> machines = store.SelectMachines();
    ASSERT_EQ(machines.size(), 3);
    for (const MachineRecord& machine : machines) {
        const QString drawingNr = store::textOf(machine.DrawingNr);
        // Each machine is looked up by its own row and again with EveryRow, which goes by the
        // number alone.
        for (const qint64 row : {machine.id, MachineStore::EveryRow}) {
            const std::optional<StoredReachability> stored = all.find(drawingNr, row);
            // The lines below dereference the result, so an empty one has to stop the test.
            ASSERT_TRUE(stored) << qPrintable(drawingNr);
            EXPECT_EQ(stored->Tags, *store.GetTags(drawingNr, row)) << qPrintable(drawingNr);
            EXPECT_EQ(stored->SlaveNumber, *store.GetSlaveNumber(drawingNr, row));
        }
        // A row that no longer holds the number holds nothing of it.
        EXPECT_FALSE(all.find(drawingNr + "x", machine.id));
        EXPECT_FALSE(store.GetTags(drawingNr + "x", machine.id));
    }
}

// Each change as "DrawingNr/Device state time by computer".
QStringList changeTexts(const QList<DeviceChange>& changes)
{
    QStringList texts;
    // Milliseconds are part of the text because some changes in these tests lie within the same
    // second.
    for (const DeviceChange& change : changes)
        texts << change.DrawingNr + "/" + change.Device + (change.Answered ? " up " : " down ") +
                     change.Time.toString(Qt::ISODateWithMs) + " by " + change.Computer;
    return texts;
}

// Leaves MachineId at its default of 0, which stands for a change not tied to a particular
// machine; rowChange() sets it.
DeviceChange change(const char* drawing, const char* device, bool up, const QDateTime& time,
                    const char* computer = "pc1")
{
    return DeviceChange{drawing, device, QStringLiteral("172.17.1.1"), up, time, computer};
}

// A watch that starts again offers the states it last saw; only a state that differs from
// the last one its computer stored is a change. Another computer's observations are its own.
TEST_P(StoreTableTest, EachDeviceChangeIsStoredOnceAndListedNewestFirst)
{
    const QDateTime noon = at(12);
    const QDateTime withinTheSecond = noon.addMSecs(250);
    // Returns only the changes it stored, here four of five. The second "down" of A/CPU repeats
    // what pc1 stored just before and is dropped, and because it is dropped its later time does
    // not stand in the way of the "up" at 12:03:00.250.
    const QList<DeviceChange> stored = store.RecordChanges({
        change("A", "CPU", false, noon),
        change("A", "CPU", false, at(13)),
        change("A", "CPU", true, withinTheSecond),
        change("A", "IO", true, at(9)),
        change("B", "HMI", false, at(10), "pc2"),
    });
    EXPECT_EQ(changeTexts(stored), (QStringList{"A/CPU down 2026-12-16T12:03:00.000Z by pc1",
                                                "A/CPU up 2026-12-16T12:03:00.250Z by pc1",
                                                "A/IO up 2026-12-16T09:03:00.000Z by pc1",
                                                "B/HMI down 2026-12-16T10:03:00.000Z by pc2"}));
    // Started again: the same states are no change; pc1's first look at B is.
    EXPECT_EQ(changeTexts(store.RecordChanges(
                  {change("A", "CPU", true, at(14)), change("B", "HMI", false, at(14))})),
              QStringList{"B/HMI down 2026-12-16T14:03:00.000Z by pc1"});

    EXPECT_EQ(changeTexts(store.SelectHistory("A")),
              (QStringList{"A/CPU up 2026-12-16T12:03:00.250Z by pc1",
                           "A/CPU down 2026-12-16T12:03:00.000Z by pc1",
                           "A/IO up 2026-12-16T09:03:00.000Z by pc1"}));
    // Four changes from the first call and one from the second.
    EXPECT_EQ(store.SelectHistory().size(), 5);
    EXPECT_EQ(store.SelectHistory().first().Address, QStringLiteral("172.17.1.1"));
    EXPECT_EQ(changeTexts(store.SelectLastChanges("pc2")),
              QStringList{"B/HMI down 2026-12-16T10:03:00.000Z by pc2"});
    // Without a computer, the newest change of each device counts whoever saw it: for B/HMI that
    // is pc1's at 14:03, not pc2's at 10:03.
    EXPECT_EQ(changeTexts(store.SelectLastChanges()),
              (QStringList{"A/CPU up 2026-12-16T12:03:00.250Z by pc1",
                           "A/IO up 2026-12-16T09:03:00.000Z by pc1",
                           "B/HMI down 2026-12-16T14:03:00.000Z by pc1"}));

    // History is a record of what was seen: it stays when its machine goes.
    insert("A", text("1"), text("0"));
    store.DeleteMachine("A");
    // The limit itself is kept: A/IO at 9:03 goes, while B/HMI at exactly 10:03 stays. That leaves
    // four of the five changes.
    EXPECT_EQ(store.RemoveChangesBefore(at(10)), 1);
    EXPECT_EQ(changeTexts(store.SelectHistory("A")),
              (QStringList{"A/CPU up 2026-12-16T12:03:00.250Z by pc1",
                           "A/CPU down 2026-12-16T12:03:00.000Z by pc1"}));
    store.FirstStartSql();
    EXPECT_EQ(store.SelectHistory().size(), 4);
}

// A change of machine "A" seen by pc1, tied to the given row so that two machines sharing that
// number can be told apart.
DeviceChange rowChange(qint64 row, const char* device, bool up, const QDateTime& time)
{
    DeviceChange seen = change("A", device, up, time);
    seen.MachineId = row;
    return seen;
}

// Two machines of one number (older registers) keep their own states, so their different
// answers are no changes after the first; a state stored before machines were told apart
// counts for each of them.
TEST_P(StoreTableTest, ChangesAreDecidedPerMachineOfANumber)
{
    // Stored with MachineId 0, as the state known before machines were told apart.
    EXPECT_EQ(store.RecordChanges({change("A", "IO", true, at(8))}).size(), 1);
    // Three of these six are changes. The first CPU state of each row is new and its repeat an
    // hour later is not. For IO both rows start from the "up" stored above, so row 1's "up" is
    // dropped and row 2's "down" is stored.
    const QList<DeviceChange> stored = store.RecordChanges({
        rowChange(1, "CPU", true, at(9)),
        rowChange(2, "CPU", false, at(9).addMSecs(500)),
        rowChange(1, "CPU", true, at(10)),
        rowChange(2, "CPU", false, at(10).addMSecs(500)),
        rowChange(1, "IO", true, at(11)),
        rowChange(2, "IO", false, at(11)),
    });
    EXPECT_EQ(changeTexts(stored), (QStringList{"A/CPU up 2026-12-16T09:03:00.000Z by pc1",
                                                "A/CPU down 2026-12-16T09:03:00.500Z by pc1",
                                                "A/IO down 2026-12-16T11:03:00.000Z by pc1"}));
    QStringList last;
    for (const DeviceChange& seen : store.SelectLastChanges("pc1"))
        last << QString::number(seen.MachineId) + "/" + seen.Device +
                    (seen.Answered ? " up" : " down");
    // Sorted because the order is not what is being checked.
    last.sort();
    // The state with MachineId 0 stays an entry of its own. Row 1 has none for IO, since its "up"
    // was never stored.
    EXPECT_EQ(last, (QStringList{"0/IO up", "1/CPU up", "2/CPU down", "2/IO down"}));
}

// Old changes go a batch at a time; on a shared register each computer may remove its own.
TEST_P(StoreTableTest, OldChangesAreRemovedInBatchesOfOneComputerOrOfAll)
{
    // Ten more than one batch, so a removal that stops after its first batch leaves some behind.
    QList<DeviceChange> old;
    // The state alternates because a repeated one would not be stored; each change is one
    // millisecond after the last.
    for (int i = 0; i < MachineStore::PurgeBatch + 10; ++i)
        old.append(change("A", "CPU", i % 2 == 0, at(1).addMSecs(i)));
    old.append(change("B", "CPU", true, at(2), "pc2"));
    old.append(change("B", "CPU", false, at(12), "pc2"));
    ASSERT_EQ(store.RecordChanges(old).size(), old.size());

    // The count covers all batches, not just the last. The change pc2 saw at 2:03 is old enough
    // too but belongs to another computer, so two changes remain.
    EXPECT_EQ(store.RemoveChangesBefore(at(10), "pc1"), MachineStore::PurgeBatch + 10);
    EXPECT_EQ(store.SelectHistory().size(), 2);
    // Without a computer the limit applies to everyone's changes, which now takes the one from
    // 2:03.
    EXPECT_EQ(store.RemoveChangesBefore(at(10)), 1);
    EXPECT_EQ(changeTexts(store.SelectHistory()),
              QStringList{"B/CPU down 2026-12-16T12:03:00.000Z by pc2"});
}

// A register made by a version without history: the next start adds the table and keeps the
// machines and their last answers.
TEST_P(StoreTableTest, AnOlderRegisterGainsTheHistoryAndKeepsWhatItHolds)
{
    insert("A", text("1"), text("0"));
    store.RecordAnswers({{"A", "CPU", at(14)}});
    // Both places are passed and each backend uses the one it needs. The table is dropped over
    // another connection while the store stays open.
    GetParam().dropHistory(connection, file);

    store.FirstStartSql();
    EXPECT_EQ(store.SelectMachines().size(), 1);
    EXPECT_EQ(lastAnswers(store), QStringList{"A/CPU 2026-12-16T14:03:00Z"});
    const DeviceChange seen{"A", "CPU", "172.17.1.1", true, at(15), "pc1"};
    // The new table is empty, so this is a first look and must be stored. Comparing whole changes
    // also checks that the address and computer are kept.
    EXPECT_EQ(store.RecordChanges({seen}), QList<DeviceChange>{seen});
    EXPECT_EQ(store.SelectHistory(), QList<DeviceChange>{seen});
}

} // namespace
