/*
 * Holds the CSV reader and writer to one dialect, by tables of input text and expected outcome.
 * Most tests read a whole text with readCsvRecords and compare its records; one drives CsvReader
 * field by field, because the sign of a swallowed comma belongs to a single field. The writer is
 * checked on the exact text it appends, and a last test runs csvReaderProblem over a folder of
 * stored inputs.
 */
#include "register/CsvFormat.h"
#include "FuzzCorpus.h"

#include "fuzz/CsvFuzzCheck.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace {

// Leaves out the line numbers, so that the table below can compare fields alone.
QList<QStringList> fieldsOf(const QList<CsvRecord>& records)
{
    QList<QStringList> result;
    for (const CsvRecord& record : records)
        result.append(record.fields);
    return result;
}

TEST(CsvFormatTest, ReaderFollowsQuotesLineEndsAndBlankLines)
{
    // A quote opens a quoted field only as its first character: in "ab"c"d,e the text after the
    // closing quote is plain, so the fields are abc"d and e. A backslash escapes nothing. Blank
    // lines give no record, but a line holding just "" gives one with a single empty field.
    struct Case
    {
        const char* text;
        QList<QStringList> records;
    } cases[] = {
        {"a,b\r\nc,d\r\n", {{"a", "b"}, {"c", "d"}}},
        {"a\nb\rc\r\nd", {{"a"}, {"b"}, {"c"}, {"d"}}},
        {"\r\n\na\n\n\r\r\nb\n", {{"a"}, {"b"}}},
        {"\"x,y\",\"say \"\"hi\"\"\",\"1\r\n2\"", {{"x,y", "say \"hi\"", "1\r\n2"}}},
        {"\"a\\\",b\\\\c", {{"a\\", "b\\\\c"}}},
        {" a , \"b\" ", {{" a ", " \"b\" "}}},
        {"ab\"c,d", {{"ab\"c", "d"}}},
        {"\"ab\"c\"d,e", {{"abc\"d", "e"}}},
        {",,\na,\n\"\"", {{"", "", ""}, {"a", ""}, {""}}},
        {"\"\"\"\",\"a\"\"\"\"b\"", {{"\"", "a\"\"b"}}},
        {"", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(fieldsOf(readCsvRecords(c.text)), c.records) << c.text;
}

TEST(CsvFormatTest, ReaderKeepsNulAndCountsLinesInsideQuotedFields)
{
    const char text[] = "\"1\n2\",x\r\ny\0z\n\"3\r\r\n4\",w\n";
    const QList<CsvRecord> records = readCsvRecords(QByteArrayView(text, sizeof text - 1));
    ASSERT_EQ(records.size(), 3);
    EXPECT_EQ(records[0].line, 1);
    EXPECT_EQ(records[1].line, 3);
    EXPECT_EQ(records[1].fields, QStringList{QStringLiteral("y") + QChar(0) + QStringLiteral("z")});
    EXPECT_EQ(records[2].line, 4);
}

// What the reader keeps as text, a stray quote may have made of two fields: the import refuses
// a record that lacks fields and shows such a sign.
TEST(CsvFormatTest, ReaderShowsWhereAQuoteMayHaveSwallowedAComma)
{
    const struct
    {
        const char* field;
        bool sign;
    } cases[] = {
        {"plain", false},     {"\"quoted\"", false}, {"\"say \"\"hi\"\"\"", false},
        {"\"\"", false},      {"2\"", true},         {"\"a,b\"", true},
        {"\"a\nb\"", true},   {"\"a\rb\"", true},    {"\"ab\"c", true},
        {"\"a\"\"\"", false},
    };
    for (const auto& c : cases) {
        CsvReader reader(c.field);
        CsvField field;
        ASSERT_TRUE(reader.nextRecord() && reader.nextField(field)) << c.field;
        EXPECT_EQ(field.mayHaveSwallowedComma(), c.sign) << c.field;
        // No second field may follow, which proves that the whole text was read as one.
        EXPECT_FALSE(reader.nextField(field)) << c.field;
    }
}

TEST(CsvFormatTest, UnclosedQuoteIsRefusedAtTheLineWhereTheFieldStarts)
{
    try {
        readCsvRecords("a\n\"b\n\"\"c,d\r\n");
        FAIL() << "no error";
    } catch (const CsvError& error) {
        EXPECT_EQ(error.line(), 2);
    }
}

TEST(CsvFormatTest, WriterQuotesEveryFieldAndKeepsBackslashes)
{
    QString out;
    appendCsvRecord(out, {QStringLiteral("a\"b"), QStringLiteral("c\\d"), QString(),
                          QStringLiteral("x,y\r\nz")});
    appendCsvRecord(out, {QStringLiteral("12")});
    EXPECT_EQ(out, QStringLiteral("\"a\"\"b\",\"c\\d\",\"\",\"x,y\r\nz\"\r\n\"12\"\r\n"));
}

// The fuzz target's findings and seeds, replayed on every test run.
TEST(CsvFormatTest, FuzzCorpusHoldsTheReadersInvariants)
{
    expectCorpusKeepsInvariants("/tests/register/fuzz/corpus", csvReaderProblem);
}

} // namespace
