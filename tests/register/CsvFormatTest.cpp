#include "register/CsvFormat.h"
#include "FuzzCorpus.h"

#include "fuzz/CsvFuzzCheck.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace {

QList<QStringList> fieldsOf(const QList<CsvRecord>& records)
{
    QList<QStringList> result;
    for (const CsvRecord& record : records)
        result.append(record.fields);
    return result;
}

TEST(CsvFormatTest, ReaderFollowsQuotesLineEndsAndBlankLines)
{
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
        {"", {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(fieldsOf(readCsv(QString::fromUtf8(c.text))), c.records)
            << QString::fromUtf8(c.text).toStdString();
    }
}

TEST(CsvFormatTest, ReaderKeepsNulAndCountsLinesInsideQuotedFields)
{
    const QString text = QStringLiteral("\"1\n2\",x\r\ny") + QChar(0) + QStringLiteral("z\n");
    const QList<CsvRecord> records = readCsv(text);
    ASSERT_EQ(records.size(), 2);
    EXPECT_EQ(records[0].line, 1);
    EXPECT_EQ(records[1].line, 3);
    EXPECT_EQ(records[1].fields, QStringList{QStringLiteral("y") + QChar(0) + QStringLiteral("z")});
}

TEST(CsvFormatTest, UnclosedQuoteIsRefusedAtTheLineWhereTheFieldStarts)
{
    try {
        readCsv(QStringLiteral("a\n\"b\n\"\"c,d\r\n"));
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
