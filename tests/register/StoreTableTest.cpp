#include "StoreKinds.h"
#include "StoreValues.h"
#include "register/RegisterCopy.h"

#include <QStringList>

namespace {

using store::Value;

using store_values::at;
using store_values::integer;
using store_values::lastAnswers;
using store_values::text;

template <typename Kind> class StoreTableTest : public ::testing::Test
{
protected:
    void SetUp() override { store.FirstStartSql(); }

    void insert(const char* drawing, const Value& octet, const Value& slave,
                const char* group = "Cold", const Value& name = text("Machine"))
    {
        store.InsertMachine(text(drawing), name, octet, integer(1), text("Not started"),
                            text("Not started"), text("Not started"), text(group), slave);
    }

    Kind kind;
    MachineStore store = kind.make();
};

TYPED_TEST_SUITE(StoreTableTest, StoreKinds, StoreKindName);

// Each value as the store gives it back: whole numbers in the numeric columns become integers,
// other numbers reals, everything else stays the text it was, the empty text included.
TYPED_TEST(StoreTableTest, NumericColumnsGiveBackWhatTheLocalFileGives)
{
    struct Case
    {
        const char* drawing;
        Value typed;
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
    for (const Case& c : cases)
        this->insert(c.drawing, c.typed, c.typed);

    const QList<MachineRecord> machines = this->store.SelectMachines();
    const ExportRows exported = this->store.SelectExportRows(1);
    ASSERT_EQ(machines.size(), qsizetype(std::size(cases)));
    ASSERT_EQ(exported.rows.size(), qsizetype(std::size(cases)));
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        EXPECT_EQ(machines[i].DrawingNr, text(c.drawing));
        EXPECT_EQ(machines[i].ipAdres, c.stored) << c.drawing;
        EXPECT_EQ(machines[i].ipAdres.typeId(), c.stored.typeId()) << c.drawing;
        EXPECT_EQ(exported.rows[i][7], c.stored) << c.drawing;
        EXPECT_EQ(this->store.GetSlaveNumber(QString::fromUtf8(c.drawing)), c.stored) << c.drawing;
    }
}

TYPED_TEST(StoreTableTest, TextsComeBackExactlyAsStored)
{
    const char* const names[] = {
        "O'Brien \"the\" press",
        "C:\\plant\\line 1\\",
        "Kühlhaus Süd · 冷藏",
        "x'); DROP TABLE tbMachines; --",
        "a,b\r\nc",
        "  padded  ",
    };
    int n = 0;
    for (const char* name : names)
        this->insert(QStringLiteral("T%1").arg(++n).toUtf8().constData(), text("1"), text("1"),
                     "Cold", text(name));
    const QList<MachineRecord> machines = this->store.SelectMachines();
    ASSERT_EQ(machines.size(), qsizetype(std::size(names)));
    for (size_t i = 0; i < std::size(names); ++i)
        EXPECT_EQ(machines[i].Name, text(names[i]));
    EXPECT_TRUE(this->store.DrawingNrExists(QStringLiteral("T4")));
}

TYPED_TEST(StoreTableTest, LookupsAreExactAndCaseSensitive)
{
    this->insert("12A1234567", text("1"), text("1"), "Cold");
    this->insert("12a1234567", text("3"), text("3"), "Utility");
    EXPECT_EQ(this->store.GetSlaveNumber(QStringLiteral("12A1234567")), integer(1));
    EXPECT_EQ(this->store.GetTags(QStringLiteral("12A1234567")), text("Cold"));
    EXPECT_EQ(this->store.GetTags(QStringLiteral("12a1234567")), text("Utility"));
    EXPECT_FALSE(this->store.GetSlaveNumber(QStringLiteral("12A123456")).has_value());
    EXPECT_FALSE(this->store.GetTags(QStringLiteral("12A123456")).has_value());
    EXPECT_FALSE(this->store.DrawingNrExists(QStringLiteral("12A1234567 ")));
    EXPECT_TRUE(this->store.DrawingNrExists(QStringLiteral("12a1234567")));
}

TYPED_TEST(StoreTableTest, UpdateAndDeleteTouchOnlyTheirMachineAndSayHowMany)
{
    this->insert("A1", text("1"), text("1"), "Cold");
    this->insert("A2", text("2"), text("2"), "Chicks");
    EXPECT_EQ(this->store.UpdateMachine(QStringLiteral("A1"), text("B1"), text("New"), text("9"),
                                        text("Washing"), text("5")),
              1);
    EXPECT_EQ(this->store.UpdateMachine(QStringLiteral("nobody"), text("C"), text("n"), text(""),
                                        text("Cold"), text("")),
              0);
    const ExportRows rows = this->store.SelectExportRows(1);
    ASSERT_EQ(rows.rows.size(), 2);
    EXPECT_EQ(rows.rows[0], (QList<Value>{text("B1"), text("New"), integer(9), text("Not started"),
                                          text("Not started"), text("Not started"), text("Washing"),
                                          integer(5)}));
    EXPECT_EQ(rows.rows[1][0], text("A2"));

    EXPECT_EQ(this->store.DeleteMachine(QStringLiteral("B1")), 1);
    EXPECT_EQ(this->store.DeleteMachine(QStringLiteral("B1")), 0);
    ASSERT_EQ(this->store.SelectMachines().size(), 1);
    EXPECT_EQ(this->store.SelectMachines()[0].DrawingNr, text("A2"));
}

TYPED_TEST(StoreTableTest, ExportRowsNameTheColumnsAndKeepToTheirProject)
{
    const QStringList columns{"DrawingNr", "Name",   "ipAdres", "Extra1",
                              "Extra2",    "Extra3", "Tags",    "SlaveNumber"};
    EXPECT_EQ(this->store.SelectExportRows(1).columns, columns);
    EXPECT_TRUE(this->store.SelectExportRows(1).rows.isEmpty());

    this->insert("P1", text("1"), text("1"));
    this->store.InsertMachine(text("P2"), text("n"), text("1"), integer(2), Value(), Value(),
                              Value(), Value(), text("1"));
    EXPECT_EQ(this->store.SelectMachines().size(), 1);
    ASSERT_EQ(this->store.SelectExportRows(2).rows.size(), 1);
    EXPECT_EQ(this->store.SelectExportRows(2).rows[0][3], Value()); // absent stays null
}

TYPED_TEST(StoreTableTest, AnotherStartKeepsWhatIsStored)
{
    this->insert("K1", text("4"), text("2"));
    this->store.FirstStartSql();
    EXPECT_EQ(this->store.GetSlaveNumber(QStringLiteral("K1")), integer(2));
}

TYPED_TEST(StoreTableTest, MissingMachinesGoInTogetherAndHeldOnesAreNamed)
{
    this->insert("H1", text("1"), text("1"), "Cold", text("kept"));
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
    EXPECT_EQ(this->store.InsertMissingMachines(incoming), (QStringList{"H1", "H0"}));
    const QList<StoredMachine> all = this->store.SelectAllMachines();
    ASSERT_EQ(all.size(), 4);
    EXPECT_EQ(all[0].Name, text("kept"));
    EXPECT_EQ(all[1], incoming[0]);
    EXPECT_EQ(all[2], incoming[2]);
    EXPECT_EQ(all[3].Name, text("unnumbered"));
}

// More machines than go into one statement: every one is looked at, in order.
TYPED_TEST(StoreTableTest, ALargeCopyKeepsItsOrderAndNamesEveryHeldNumber)
{
    QList<StoredMachine> incoming;
    QStringList held;
    for (int n = 0; n < 2500; ++n) {
        const QString number = QStringLiteral("N%1").arg(n);
        if (n % 700 == 0) {
            this->insert(number.toUtf8().constData(), text("1"), text("1"));
            held.append(number);
        }
        incoming.append({Value(number), text("copied"), text("1"), integer(1), Value(), Value(),
                         Value(), Value(), integer(1)});
    }
    EXPECT_EQ(this->store.InsertMissingMachines(incoming), held);
    const QList<StoredMachine> all = this->store.SelectAllMachines();
    ASSERT_EQ(all.size(), 2500);
    QStringList copied;
    for (const StoredMachine& machine : all.mid(held.size()))
        copied.append(store::textOf(machine.DrawingNr));
    QStringList expected;
    for (const StoredMachine& machine : incoming) {
        if (!held.contains(store::textOf(machine.DrawingNr)))
            expected.append(store::textOf(machine.DrawingNr));
    }
    EXPECT_EQ(copied, expected);
}

TYPED_TEST(StoreTableTest, LastAnswersKeepTheLaterTimeAndFollowTheirMachine)
{
    this->insert("A", text("1"), text("0"));
    this->insert("B", text("2"), text("0"));
    this->insert("C", text("3"), text("0"));
    this->store.RecordAnswers({{"A", "CPU", at(14)}, {"A", "IO", at(9)}, {"B", "HMI", at(10)}});
    this->store.RecordAnswers({{"A", "CPU", at(13)}, {"A", "IO", at(11)}, {"gone", "CPU", at(12)}});
    EXPECT_EQ(lastAnswers(this->store),
              (QStringList{"A/CPU 2026-12-16T14:03:00Z", "A/IO 2026-12-16T11:03:00Z",
                           "B/HMI 2026-12-16T10:03:00Z"}));

    this->store.UpdateMachine("A", text("A2"), text("Machine"), text("1"), text("Cold"),
                              integer(0));
    this->store.DeleteMachine("B");
    this->store.UpdateMachine("C", text("C"), text("Renamed"), text("3"), text("Cold"), integer(0));
    EXPECT_EQ(lastAnswers(this->store),
              (QStringList{"A2/CPU 2026-12-16T14:03:00Z", "A2/IO 2026-12-16T11:03:00Z"}));
}

TYPED_TEST(StoreTableTest, ReachabilityOfEveryDrawingNumberIsReadAsTheSingleLookupsReadIt)
{
    this->insert("12A1234567", text("1"), text("1"), "Cold");
    this->insert("12a1234567", text("3"), text(""), "");
    this->insert("23456789", text("3"), Value(), "Chicks");
    const QHash<QString, StoredReachability> all = this->store.SelectReachability();
    ASSERT_EQ(all.size(), 3);
    for (const QString& drawingNr : all.keys()) {
        EXPECT_EQ(all[drawingNr].Tags, *this->store.GetTags(drawingNr)) << qPrintable(drawingNr);
        EXPECT_EQ(all[drawingNr].SlaveNumber, *this->store.GetSlaveNumber(drawingNr));
    }
}

// Each change as "DrawingNr/Device state time by computer".
QStringList changeTexts(const QList<DeviceChange>& changes)
{
    QStringList texts;
    for (const DeviceChange& change : changes)
        texts << change.DrawingNr + "/" + change.Device + (change.Answered ? " up " : " down ") +
                     change.Time.toString(Qt::ISODateWithMs) + " by " + change.Computer;
    return texts;
}

DeviceChange change(const char* drawing, const char* device, bool up, const QDateTime& time,
                    const char* computer = "pc1")
{
    return DeviceChange{drawing, device, QStringLiteral("172.17.1.1"), up, time, computer};
}

// A watch that starts again offers the states it last saw; only a state that differs from
// the last one its computer stored is a change. Another computer's observations are its own.
TYPED_TEST(StoreTableTest, EachDeviceChangeIsStoredOnceAndListedNewestFirst)
{
    const QDateTime noon = at(12);
    const QDateTime withinTheSecond = noon.addMSecs(250);
    const QList<DeviceChange> stored = this->store.RecordChanges({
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
    EXPECT_EQ(changeTexts(this->store.RecordChanges(
                  {change("A", "CPU", true, at(14)), change("B", "HMI", false, at(14))})),
              QStringList{"B/HMI down 2026-12-16T14:03:00.000Z by pc1"});

    EXPECT_EQ(changeTexts(this->store.SelectHistory("A")),
              (QStringList{"A/CPU up 2026-12-16T12:03:00.250Z by pc1",
                           "A/CPU down 2026-12-16T12:03:00.000Z by pc1",
                           "A/IO up 2026-12-16T09:03:00.000Z by pc1"}));
    EXPECT_EQ(this->store.SelectHistory().size(), 5);
    EXPECT_EQ(this->store.SelectHistory().first().Address, QStringLiteral("172.17.1.1"));
    EXPECT_EQ(changeTexts(this->store.SelectLastChanges("pc2")),
              QStringList{"B/HMI down 2026-12-16T10:03:00.000Z by pc2"});
    EXPECT_EQ(changeTexts(this->store.SelectLastChanges()),
              (QStringList{"A/CPU up 2026-12-16T12:03:00.250Z by pc1",
                           "A/IO up 2026-12-16T09:03:00.000Z by pc1",
                           "B/HMI down 2026-12-16T14:03:00.000Z by pc1"}));

    // History is a record of what was seen: it stays when its machine goes.
    this->insert("A", text("1"), text("0"));
    this->store.DeleteMachine("A");
    EXPECT_EQ(this->store.RemoveChangesBefore(at(10)), 1);
    EXPECT_EQ(changeTexts(this->store.SelectHistory("A")),
              (QStringList{"A/CPU up 2026-12-16T12:03:00.250Z by pc1",
                           "A/CPU down 2026-12-16T12:03:00.000Z by pc1"}));
    this->store.FirstStartSql();
    EXPECT_EQ(this->store.SelectHistory().size(), 4);
}

} // namespace
