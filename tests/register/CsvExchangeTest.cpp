/*
 * Checks the csv export and import of the machine register against a real SQLite store in a
 * temporary folder. Files are written byte by byte, imported through a helper that counts reloads,
 * and the result is read back with SelectExportRows; what the user would be told is collected by
 * the recording dialogs. The import is held to all or nothing: one bad record, a refused insert or
 * a cancel leaves the store as it was, while numbers already held are left out with a warning.
 * Later tests cover the file name rule and the import run as a job with progress.
 */
#include "register/CsvExchange.h"
#include "StoreValues.h"
#include "register/MachineRules.h"

#include "RecordingDialogs.h"
#include "TestSystem.h"
#include "register/MachineStore.h"

#include <SQLiteCpp/Database.h>

#include <QDir>
#include <QFile>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using store::Value;

using store_values::integer;
using store_values::text;

// What the export writes for text: the system's character set.
QByteArray systemBytes(const QString& text)
{
    // The system's set is UTF-8 on Unix and the ANSI code page on Windows, so expected bytes have
    // to be encoded at run time and can't be written as literals.
    QStringEncoder encoder(QStringConverter::System);
    return encoder(text);
}

// Gives each test an empty store, a folder for its files and a record of the messages shown. A
// message stays in dialogs until a test clears it, so tests with several steps either clear the
// list or count on.
class CsvExchangeTest : public ::testing::Test
{
protected:
    // Prepares the new store file; a test that opens a second store and fills it has to make the
    // same call.
    void SetUp() override { store.FirstStartSql(); }

    QString file(const char* name) const { return dir.filePath(QString::fromUtf8(name)); }

    // Replaces an existing file, and closes it on return so that the import reads complete
    // contents.
    void write(const QString& path, const QByteArray& bytes) const
    {
        QFile out(path);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(bytes);
    }

    // Gives empty bytes for a file that can't be opened, the same as for an empty file.
    QByteArray read(const QString& path) const
    {
        QFile in(path);
        return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
    }

    // The first machine has quotes, a comma and a backslash, the second a line break, a letter
    // outside ASCII and absent values. The third belongs to project 2 and must stay out of an
    // export of project 1.
    void insertSample(const MachineStore& target) const
    {
        target.InsertMachine(text("12345678"), text("Say \"hi\", \\ ok"), text("12"), integer(1),
                             text("Not started"), text("Not started"), text("Not started"),
                             text("Cold"), text("3"));
        target.InsertMachine(text("12A3456789"), text("W\u00e4scher\r\nline 2"), text(""),
                             integer(1), Value(), Value(), Value(), text("Washing"), Value());
        target.InsertMachine(text("99999999"), text("other project"), text("1"), integer(2),
                             Value(), Value(), Value(), text("Cold"), text("0"));
    }

    bool import(const QString& path)
    {
        // The callback stands for the window's reload of its list; reloads remaining 0 shows that
        // a failed import didn't trigger it.
        return ImportMachineData(store, 1, path, [this] { ++reloads; });
    }

    QTemporaryDir dir;
    // Uses dir in its initializer, so dir must stay declared above it. Members are destroyed in
    // reverse, which also lets go of the store before its folder is removed.
    MachineStore store{dir.filePath(QStringLiteral("Dorvik.db"))};
    RecordingDialogs dialogs;
    int reloads = 0;
};

// The order and quoting that the export writes; the import tests use unquoted headers and one in
// another order.
const char* const Header = "\"DrawingNr\",\"Name\",\"ipAdres\",\"Extra1\",\"Extra2\",\"Extra3\","
                           "\"Tags\",\"SlaveNumber\"\r\n";

TEST_F(CsvExchangeTest, ExportWritesEveryFieldQuotedWithCrLfAndBackslashesAsTheyAre)
{
    // A register without machines still gives a valid file, made of the header line.
    ASSERT_TRUE(ExportMachineData(store, 1, file("empty.csv")));
    EXPECT_EQ(read(file("empty.csv")), QByteArray(Header));

    insertSample(store);
    ASSERT_TRUE(ExportMachineData(store, 1, file("register.csv")));
    // Quotes are doubled, the backslash and the line break inside a name stay as they are, and
    // absent values are written as "" just like empty text. The machine of project 2 is missing.
    const QString expected =
        QString::fromUtf8(Header) +
        QString::fromUtf8("\"12345678\",\"Say \"\"hi\"\", \\ ok\",\"12\",\"Not started\",\"Not "
                          "started\",\"Not started\",\"Cold\",\"3\"\r\n"
                          "\"12A3456789\",\"W\u00e4scher\r\nline 2\",\"\",\"\",\"\",\"\","
                          "\"Washing\",\"\"\r\n");
    EXPECT_EQ(read(file("register.csv")), systemBytes(expected));
    EXPECT_TRUE(dialogs.messages.isEmpty());
}

TEST_F(CsvExchangeTest, ExportThenImportGivesBackEveryValue)
{
    // A second store as the source, so that the import below meets an empty register and leaves no
    // number out.
    const MachineStore source(dir.filePath(QStringLiteral("source.db")));
    source.FirstStartSql();
    // The longest name an entry takes, of quotes the file doubles: longer than the export's
    // write pieces, so the file is written in several.
    source.InsertMachine(text("10000000"), QString(MaxFieldLength, QLatin1Char('"')), text("1"),
                         integer(1), Value(), Value(), Value(), text("Cold"), text("0"));
    insertSample(source);
    ASSERT_TRUE(ExportMachineData(source, 1, file("register.csv")));
    ASSERT_TRUE(import(file("register.csv")));
    EXPECT_EQ(reloads, 1);

    const QList<QList<Value>> before = source.SelectExportRows(1).rows;
    const QList<QList<Value>> after = store.SelectExportRows(1).rows;
    ASSERT_EQ(after.size(), before.size());
    for (qsizetype r = 0; r < before.size(); ++r) {
        for (qsizetype c = 0; c < before[r].size(); ++c) {
            // An absent value comes back as the empty text; everything else as it was.
            const Value expected = before[r][c].isNull() ? text("") : before[r][c];
            EXPECT_EQ(after[r][c], expected) << "row " << r << " column " << c;
        }
    }
}

TEST_F(CsvExchangeTest, ImportTakesColumnsByNameAndStoresMissingFieldsAsAbsent)
{
    // The second record ends after 6 of the 9 named columns, so its three Extra fields are absent,
    // while its empty slave number and subnet are present and stored as empty text. The unknown
    // column Remark is skipped, and 007 is stored as the number 7.
    write(file("reordered.csv"),
          "Tags,SlaveNumber,Remark,Name,ipAdres,DrawingNr,Extra3,Extra2,Extra1\n"
          "Chicks,4,ignored,Hatcher,007,11111111,c,b,a\n"
          "Utility,,x,Boiler,,22222222\n");
    ASSERT_TRUE(import(file("reordered.csv")));
    EXPECT_EQ(reloads, 1);
    EXPECT_TRUE(dialogs.messages.isEmpty());

    const ExportRows stored = store.SelectExportRows(1);
    ASSERT_EQ(stored.rows.size(), 2);
    const QList<Value> full = {text("11111111"), text("Hatcher"), integer(7),     text("a"),
                               text("b"),        text("c"),       text("Chicks"), integer(4)};
    const QList<Value> short_ = {text("22222222"), text("Boiler"), text(""),        Value(),
                                 Value(),          Value(),        text("Utility"), text("")};
    EXPECT_EQ(stored.rows[0], full);
    EXPECT_EQ(stored.rows[1], short_);
}

TEST_F(CsvExchangeTest, ImportLeavesOutNumbersTheRegisterOrAnEarlierRecordHolds)
{
    const QString plant = QStringLiteral(DORVIK_SOURCE_DIR "/examples/plant/machines.csv");
    ASSERT_TRUE(import(plant));
    EXPECT_TRUE(dialogs.messages.isEmpty());
    // Importing the same file again succeeds although it stores nothing: duplicates are a warning,
    // not a failure.
    ASSERT_TRUE(import(plant));
    EXPECT_EQ(store.SelectExportRows(1).rows.size(), 5);
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_EQ(dialogs.messages[0].kind, ui::MessageKind::Warning);
    EXPECT_TRUE(dialogs.messages[0].text.contains(QStringLiteral("0 of 5 machines were stored")))
        << qPrintable(dialogs.messages[0].text);
    EXPECT_TRUE(
        dialogs.messages[0].text.contains(QStringLiteral("10010001 (already in the register)")));

    dialogs.messages.clear();
    write(file("twice.csv"), "DrawingNr,Name,ipAdres,Extra1,Extra2,Extra3,Tags,SlaveNumber\n"
                             "30000000,First,1,,,,Cold,0\n"
                             "10010002,Washer again,1,,,,Cold,0\n"
                             "30000000,Second,2,,,,Cold,1\n"
                             " 30000000 ,Third,3,,,,Cold,1\n"
                             "\"10010003 \",Counter padded,1,,,,Cold,0\n");
    ASSERT_TRUE(import(file("twice.csv")));
    const ExportRows stored = store.SelectExportRows(1);
    // Five machines from the example file and one from this file; the name below shows that the
    // first of the repeated records wins.
    ASSERT_EQ(stored.rows.size(), 6);
    EXPECT_EQ(stored.rows[5][1], text("First"));
    ASSERT_EQ(dialogs.messages.size(), 1);
    const QString said = dialogs.messages[0].text;
    EXPECT_TRUE(said.contains(QStringLiteral("1 of 5 machines were stored"))) << qPrintable(said);
    for (const char* left :
         {"10010002 (already in the register)", "30000000 (line 4, already on line 2)",
          "30000000 (line 5, already on line 2)", "10010003 (already in the register)"})
        EXPECT_TRUE(said.contains(QString::fromUtf8(left))) << left << "\n" << qPrintable(said);
}

// Each record alone under a full header: what the register holds after it, or the refusal.
TEST_F(CsvExchangeTest, ImportTrimsNumbersAndRefusesControlCharactersAndShiftedFields)
{
    const QByteArray header = "DrawingNr,Name,ipAdres,Extra1,Extra2,Extra3,Tags,SlaveNumber\n";
    // Line breaks are allowed in a name (60000004) but not in a drawing number (60000007). In
    // 60000011 the quotes take in the subnet's comma, which leaves 7 fields; it is the quote that
    // makes the short record suspect, as short records without one are imported. The literal for
    // 60000010 is split after \x1b because the C of Cold would be read as another hex digit.
    const struct
    {
        QByteArray record;
        const char* stored; // the drawing number stored, or null when refused
        const char* says;   // the refusal
    } cases[] = {
        {"60000001,Plain,1,,,,Cold,0", "60000001", ""},
        {" 60000002  ,Blanks,1,,,,Cold,0", "60000002", ""},
        {"\" 60000003\",Quoted blank,1,,,,Cold,0", "60000003", ""},
        {"60000004,\"Two\r\nlines\",1,,,,Cold,0", "60000004", ""},
        {QByteArray("6000") + '\0' + "0005,Nul,1,,,,Cold,0", nullptr,
         "line 2: DrawingNr holds a control character (U+0000)"},
        {"60000006\t,Tab,1,,,,Cold,0", nullptr,
         "line 2: DrawingNr holds a control character (U+0009)"},
        {"\"60000007\n\",Line end,1,,,,Cold,0", nullptr,
         "line 2: DrawingNr holds a control character (U+000A)"},
        {"60000008,Tab\there,1,,,,Cold,0", nullptr,
         "line 2: Name holds a control character (U+0009)"},
        {"60000009,Del,1,\x7f,,,Cold,0", nullptr,
         "line 2: Extra1 holds a control character (U+007F)"},
        {"60000010,Esc,1,,,,\x1b"
         "Cold,0",
         nullptr, "line 2: Tags holds a control character (U+001B)"},
        // A closing quote typed one field late: the subnet went into the name and each field
        // after it one column to the left.
        {"60000011,\"Hall 2, west,2\",,,,Cold,1", nullptr,
         "line 2: 7 fields where the header names 8, and a quote in field 2 may have "
         "swallowed a comma"},
        {"60000012,unclosed,2\",,,Cold,1", nullptr,
         "line 2: 7 fields where the header names 8, and a quote in field 3 may have "
         "swallowed a comma"},
        {"60000013,\"unclosed,2\"\"\",,,,Cold,1", nullptr,
         "line 2: 7 fields where the header names 8, and a quote in field 2 may have "
         "swallowed a comma"},
        // No longer than the windows' entries take.
        {"60000014," + QByteArray(MaxFieldLength, 'n') + ",1,,,,Cold,0", "60000014", ""},
        {"60000015," + QByteArray(MaxFieldLength + 1, 'n') + ",1,,,,Cold,0", nullptr,
         "line 2: Name is longer than 32767 characters"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.record.toStdString());
        write(file("one.csv"), header + c.record + "\n");
        // The store isn't emptied between cases, so the row count is compared with the one just
        // before. The numbers differ from case to case, or a record would be left out as a
        // duplicate.
        const qsizetype before = store.SelectExportRows(1).rows.size();
        dialogs.messages.clear();
        EXPECT_EQ(import(file("one.csv")), c.stored != nullptr);
        const QList<QList<Value>> rows = store.SelectExportRows(1).rows;
        if (c.stored) {
            ASSERT_EQ(rows.size(), before + 1);
            // The newest machine comes last, with the blanks around its number gone.
            EXPECT_EQ(rows.last()[0], text(c.stored));
            EXPECT_TRUE(dialogs.messages.isEmpty());
            continue;
        }
        EXPECT_EQ(rows.size(), before);
        ASSERT_EQ(dialogs.messages.size(), 1);
        EXPECT_TRUE(dialogs.messages[0].text.contains(QString::fromUtf8(c.says)))
            << qPrintable(dialogs.messages[0].text);
    }
}

// One bad record refuses the whole file, so that fixing it and importing again never
// stores a machine twice.
TEST_F(CsvExchangeTest, RecordsThatCannotBeMachinesRefuseTheWholeFileNamingTheirLines)
{
    write(file("bad.csv"), "DrawingNr,Name,ipAdres,Extra1,Extra2,Extra3,Tags,SlaveNumber\n"
                           "10000001,Good,1,,,,Cold,0\n"
                           ",No number,2,,,,Cold,0\n"
                           "10000003,Octet,999,,,,Cold,0\n"
                           "10000004,Slave,4,,,,Cold,-5\n"
                           "10000005,,5,,,,Cold,0\n"
                           "10000006,\"Stray quote,6,,,,Cold,0\n"
                           "\"10000007\",\"After\",\"7\",\"\",\"\",\"\",\"Cold\",\"0\"\n"
                           "10000008,Good too,8,,,,Cold,0\n");
    EXPECT_FALSE(import(file("bad.csv")));
    EXPECT_TRUE(store.SelectExportRows(1).rows.isEmpty());
    EXPECT_EQ(reloads, 0);
    ASSERT_EQ(dialogs.messages.size(), 1);
    const QString said = dialogs.messages[0].text;
    // One message has to name each bad line, so that the user can mend the file in one go.
    for (const char* part :
         {"line 3: the drawing number is empty", "line 4: the subnet (ipAdres) \"999\"",
          "line 5: the slave number \"-5\"", "line 6: the name is empty",
          "line 7: 9 fields where the header names 8", "Nothing was imported."})
        EXPECT_TRUE(said.contains(QString::fromUtf8(part))) << part << "\n" << qPrintable(said);
    EXPECT_FALSE(said.contains(QStringLiteral("line 2:")));
    EXPECT_FALSE(said.contains(QStringLiteral("line 9:")));
}

TEST_F(CsvExchangeTest, BadFilesStoreNothingAndSayWhy)
{
    const QByteArray header = "DrawingNr,Name,ipAdres,Extra1,Extra2,Extra3,Tags,SlaveNumber\n";
    struct Case
    {
        const char* name;
        // Null means that the loop writes no file: that path is missing, or is made below as a
        // folder or a huge file. An empty literal isn't null and gives an empty file.
        QByteArray bytes;
        QByteArray says;
    };
    // The system's own words for a file that is not there.
    QFile missing(file("missing.csv"));
    // The failed open fills errorString with the system's wording, which differs between systems
    // and languages.
    EXPECT_FALSE(missing.open(QIODevice::ReadOnly));
    QList<Case> cases = {
        {"missing.csv", QByteArray(), missing.errorString().toUtf8()},
        {"empty.csv", "",
         "lacks the column(s) DrawingNr, Name, ipAdres, Extra1, Extra2, Extra3, "
         "Tags, SlaveNumber"},
        {"lacking.csv", "Name,DrawingNr,ipAdres,Extra1,Extra3,Tags\n1,2,3,4,5,6\n",
         "lacks the column(s) Extra2, SlaveNumber"},
        {"unclosed.csv", header + "1,a,,,,,Cold,0\n2,\"b\n",
         "line 3: a quoted field is not closed"},
        {"folder.csv", QByteArray(), ""},
        {"huge.csv", QByteArray(), "larger than 64 MB"},
    };
    // In the ANSI code pages of Western Europe every byte is a character.
    QStringDecoder decoder(QStringConverter::System);
    decoder.decode(QByteArray("\xff\xfe"));
    // Added just where the system's decoder rejects these two bytes, as a UTF-8 decoder does.
    if (decoder.hasError())
        cases.append({"binary.csv", header + "1,\xff\xfe,,,,,Cold,0\n",
                      "not text in the system's character set"});
    QDir(dir.path()).mkdir(QStringLiteral("folder.csv"));
    QFile huge(file("huge.csv")); // sparse: the size alone decides
    // One byte over the limit, so the size check has to refuse it.
    ASSERT_TRUE(huge.open(QIODevice::WriteOnly) && huge.resize(MaxImportBytes + 1));
    huge.close();
    for (const Case& c : cases) {
        if (!c.bytes.isNull())
            write(file(c.name), c.bytes);
        dialogs.messages.clear();
        EXPECT_FALSE(import(file(c.name))) << c.name;
        ASSERT_EQ(dialogs.messages.size(), 1) << c.name;
        EXPECT_EQ(dialogs.messages[0].title, QStringLiteral("Import from csv"));
        EXPECT_TRUE(dialogs.messages[0].text.contains(QString::fromUtf8(c.says)))
            << dialogs.messages[0].text.toStdString();
        EXPECT_TRUE(dialogs.messages[0].text.contains(QStringLiteral("Nothing was imported.")));
    }
    // Checked once after the loop, which is enough because nothing in between removes a machine.
    EXPECT_TRUE(store.SelectExportRows(1).rows.isEmpty());
    EXPECT_EQ(reloads, 0);
}

// A file of more machines than a register holds is refused before it takes more memory.
TEST_F(CsvExchangeTest, AFileOfMoreMachinesThanARegisterHoldsIsRefused)
{
    QByteArray bytes = "DrawingNr,Name,ipAdres,Extra1,Extra2,Extra3,Tags,SlaveNumber\n";
    // Counts up to and including the limit, which makes one record too many. The records are valid
    // and their numbers differ, so the count is the one reason to refuse the file.
    for (qsizetype n = 0; n <= MaxImportMachines; ++n)
        bytes += QByteArray::number(10000000 + n) + ",M,1,,,,Cold,0\n";
    write(file("many.csv"), bytes);
    EXPECT_FALSE(import(file("many.csv")));
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_TRUE(dialogs.messages[0].text.contains(QStringLiteral("more than 100,000 machines")))
        << dialogs.messages[0].text.toStdString();
    EXPECT_TRUE(store.SelectExportRows(1).rows.isEmpty());
}

TEST_F(CsvExchangeTest, ARecordTheRegisterRefusesStoresNothing)
{
    {
        // A trigger makes the database itself refuse one insert, a failure that the checks on the
        // records can't foresee. The block closes this connection before the import writes.
        SQLite::Database db(dir.filePath(QStringLiteral("Dorvik.db")).toStdString(),
                            SQLite::OPEN_READWRITE);
        db.exec("CREATE TRIGGER refuse BEFORE INSERT ON tbMachines WHEN NEW.Name = 'boom' "
                "BEGIN SELECT RAISE(ABORT, 'refused by trigger'); END");
    }
    write(file("three.csv"), "DrawingNr,Name,ipAdres,Extra1,Extra2,Extra3,Tags,SlaveNumber\n"
                             "1,first,,,,,Cold,0\n\n2,boom,,,,,Cold,0\n3,third,,,,,Cold,0\n");
    EXPECT_FALSE(import(file("three.csv")));
    EXPECT_EQ(reloads, 0);
    ASSERT_EQ(dialogs.messages.size(), 1);
    const QString message = dialogs.messages[0].text;
    EXPECT_TRUE(message.contains(QStringLiteral("the machine of line 4"))) << message.toStdString();
    EXPECT_TRUE(message.contains(QStringLiteral("refused by trigger")));
    EXPECT_TRUE(message.contains(QStringLiteral("Nothing was imported.")));
    EXPECT_TRUE(store.SelectExportRows(1).rows.isEmpty());
}

TEST_F(CsvExchangeTest, FailedExportLeavesNoFileOrTheOldOne)
{
    insertSample(store);
    // The folder doesn't exist, and the export must not create it.
    EXPECT_FALSE(ExportMachineData(store, 1, file("no/such/folder/out.csv")));
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_EQ(dialogs.messages[0].title, QStringLiteral("Export as csv"));
    EXPECT_FALSE(QFileInfo::exists(file("no/such/folder/out.csv")));

    write(file("old.csv"), "old contents");
    // SQLite can't open a folder as a database, so the export fails while reading, and the file
    // already at the target has to keep its contents.
    const MachineStore broken(dir.path()); // a folder where the store file should be
    EXPECT_FALSE(ExportMachineData(broken, 1, file("old.csv")));
    // Still holds the message of the first failure, hence 2.
    EXPECT_EQ(dialogs.messages.size(), 2);
    EXPECT_EQ(read(file("old.csv")), QByteArray("old contents"));
}

TEST_F(CsvExchangeTest, ExportWritesTheAnsiCodePageAndRefusesACharacterOutsideIt)
{
    const QString outside = QString::fromUtf8("Linie \u4e2d");
    bool notHeld = false;
    testsystem::codePageBytes(outside, &notHeld);
    // Where the system's set holds the character, as UTF-8 does, there is nothing to refuse and
    // the test can't apply.
    if (!notHeld)
        GTEST_SKIP() << "the system's code page holds " << outside.toStdString();

    store.InsertMachine(text("12345678"), text("W\u00e4scher \u00b5"), text("12"), integer(1),
                        Value(), Value(), Value(), text("Washing"), Value());
    ASSERT_TRUE(ExportMachineData(store, 1, file("ansi.csv")));
    EXPECT_TRUE(
        read(file("ansi.csv"))
            .contains(testsystem::codePageBytes(QString::fromUtf8("\"W\u00e4scher \u00b5\""))));
    EXPECT_TRUE(dialogs.messages.empty());

    // Added after the good export, so the failure below comes from this machine alone.
    store.InsertMachine(text("87654321"), Value(outside), text("13"), integer(1), Value(), Value(),
                        Value(), text("Washing"), Value());
    EXPECT_FALSE(ExportMachineData(store, 1, file("outside.csv")));
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_EQ(dialogs.messages[0].title, QStringLiteral("Export as csv"));
    // The message names the machine by its drawing number, so the user can find the name that
    // can't be written.
    EXPECT_TRUE(dialogs.messages[0].text.contains(QStringLiteral("87654321")))
        << dialogs.messages[0].text.toStdString();
    // The first machine could have been written, yet no partial file may remain.
    EXPECT_FALSE(QFileInfo::exists(file("outside.csv")));
}

TEST(CsvFileNameTest, CsvIsAppendedUnlessThePathHoldsItAnywhere)
{
    // The search for ".csv" minds upper and lower case, so report.CSV gets a second ending. It
    // looks at the whole path, so a folder named old.csv is enough to leave list.txt unchanged.
    const struct
    {
        const char* chosen;
        const char* used;
    } cases[] = {
        {"/home/e/report", "/home/e/report.csv"},
        {"/home/e/report.csv", "/home/e/report.csv"},
        {"/home/e/report.CSV", "/home/e/report.CSV.csv"},
        {"/home/e/old.csv/list.txt", "/home/e/old.csv/list.txt"},
        {"C:\\Users\\e\\a.csv.bak", "C:\\Users\\e\\a.csv.bak"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(withCsvExtension(QString::fromUtf8(c.chosen)), QString::fromUtf8(c.used));

    QProcessEnvironment environment;
    // The desktop folder comes from the environment passed in, not from that of the test process.
    environment.insert(QStringLiteral("USERPROFILE"), QStringLiteral("/profiles/e"));
    EXPECT_EQ(userDesktopFolder(environment), QStringLiteral("/profiles/e/Desktop"));
}

} // namespace

namespace {

// The context of an import job: records its progress, and cancels after the given report.
class CancellingContext final : public JobContext
{
public:
    explicit CancellingContext(int cancelAfter) : m_cancelAfter(cancelAfter) {}

    void progress(const QString& text, double fraction) override
    {
        reports.append({text, fraction});
    }
    // True once there are more reports than m_cancelAfter: with 2, the third report turns it on.
    // It stays true afterwards, as reports are never removed.
    bool isCancelled() const override { return reports.size() > m_cancelAfter; }
    // Questions get no choice and, below, a "no", so an import that succeeds here did so without
    // the user's consent to anything.
    std::optional<int> choose(const Choice&) override { return std::nullopt; }
    bool confirm(const Question&) override { return false; }
    void tell(const Notice& notice) override { told.append(notice.title + u": " + notice.text); }

    QList<QPair<QString, double>> reports;
    QStringList told;

private:
    int m_cancelAfter;
};

} // namespace

// The import as a job: it says what it does with a growing fraction while it checks the
// records, and a cancel before the register is written stores nothing. Not cancelled, the same
// file is stored whole (the positive control).
TEST_F(CsvExchangeTest, ImportJobReportsProgressAndACancelStoresNothing)
{
    QByteArray csv = "DrawingNr,Name,ipAdres,Extra1,Extra2,Extra3,Tags,SlaveNumber\n";
    // Enough records for the job to report progress while it is still checking them, before it
    // gets to storing.
    for (int i = 0; i < 2000; ++i)
        csv += QByteArray::number(10000000 + i) + ",Machine,5,,,,Cold,1\n";
    const QString path = file("plant.csv");
    write(path, csv);

    // The cancelled run must come first: it leaves the store empty, so the second run finds no
    // duplicates and stores all 2000. The limit of 1000 lies above the number of reports the job
    // makes, so that run isn't cancelled.
    for (const int cancelAfter : {2, 1000}) {
        SCOPED_TRACE(cancelAfter);
        CancellingContext context(cancelAfter);
        const bool stored = importMachineData(store, 1, path, context);
        EXPECT_EQ(stored, cancelAfter == 1000);
        EXPECT_EQ(store.SelectMachines().size(), stored ? 2000 : 0);
        // Stored, the count is confirmed without a box; cancelled, nothing is said.
        EXPECT_EQ(context.told,
                  stored ? QStringList{QStringLiteral("Import from csv: Imported 2000 machines "
                                                      "from ") +
                                       QDir::toNativeSeparators(path)}
                         : QStringList());
        // Guards the indexes below. In the cancelled run the third report is also the one that
        // sets off the cancel.
        ASSERT_GE(context.reports.size(), 3);
        EXPECT_EQ(context.reports[0].first, QStringLiteral("Reading the file"));
        EXPECT_EQ(context.reports[1].first, QStringLiteral("Checking the records"));
        // Both reports belong to the check of the records or come after its start, so the fraction
        // must have moved on between them.
        EXPECT_GT(context.reports[2].second, context.reports[1].second);
        if (stored) {
            // Storing is reported last, so a cancel on the third report comes before anything is
            // written.
            EXPECT_EQ(context.reports.last().first, QStringLiteral("Storing 2000 machines"));
        }
    }
}
