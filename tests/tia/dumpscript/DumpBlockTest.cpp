/*
 * Checks how dumpLeaves turns a member list into script lines, and where it stops. Hand-written
 * members pass through leaves() into dumpLeaves, which writes to a collecting sink; the tests then
 * read the tag names back out of the text. Failures are checked twice, by their message and by the
 * lines already written. The last test sends stored XML files through the check shared with the
 * fuzz target.
 */
#include "tia/dumpscript/DumpBlock.h"
#include "fuzz/SimaticMlFuzzCheck.h"
#include "tia/TiaError.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

using namespace tia::dumpscript;

namespace {

class CollectedLines final : public LineSink
{
public:
    // The same string is handed out each time and lineEnded() does not clear it, so the whole
    // script stays available to tags().
    QString& text() override { return m_text; }
    void lineEnded() override {}

    QStringList tags() const
    {
        QStringList result;
        for (const QString& line : m_text.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
            // 11 is the length of SmartTags(" including the quote. In a line starting
            // SmartTags("Db.P.A") the name starts at 11 and runs to the next quote, giving Db.P.A.
            const qsizetype start = line.indexOf(QLatin1String("SmartTags(\"")) + 11;
            result.append(line.mid(start, line.indexOf(QLatin1Char('"'), start) - start));
        }
        return result;
    }

private:
    QString m_text;
};

// No user constants are supplied, so array bounds in these tests have to be literal numbers.
QList<LeafMember> leaves(const QList<MemberEntry>& members)
{
    return leafMembers(members, UserConstants());
}

} // namespace

TEST(DumpLeaves, TheLineLimitIsCheckedBeforeAMemberIsExpanded)
{
    const QList<MemberEntry> members = {{1, "P", "Struct"},
                                        {2, "A", "Int"},
                                        {2, "S", "Array[0..1] of Struct"},
                                        {3, "V", "Array[0..1] of Int"},
                                        {2, "B", "Bool"}};
    CollectedLines six;
    // A gives 1 line, V gives 2 * 2 = 4 and B gives 1; a total equal to the limit is accepted.
    dumpLeaves(leaves(members), QStringLiteral("Db"), {}, six, 6);
    EXPECT_EQ(six.tags().size(), 6);

    CollectedLines four;
    try {
        dumpLeaves(leaves(members), QStringLiteral("Db"), {}, four, 4);
        FAIL() << "no failure";
    } catch (const tia::Error& error) {
        // The 1 line of A plus the 4 of P.S.V make 5, which is over the limit. The message names
        // the member without indexes.
        EXPECT_EQ(error.text(), QStringLiteral("P.S.V gives 4 lines, which makes 5 in all; a dump "
                                               "script holds at most 4"));
    }
    // None of V's four lines was written, although three would still have fitted.
    EXPECT_EQ(four.tags(), QStringList{"Db.P.A"});
}

TEST(DumpLeaves, ArraysThatPrintNothingAreNotWalked)
{
    // Without the count first, the outer array alone would be walked for ever.
    const QList<MemberEntry> members = {{1, "S", "Array[0..9223372036854775807] of Struct"},
                                        {2, "N", "Array[0..1, 0..1, 0..1, 0..1, 0..1] of Int"},
                                        {2, "E", "Array[0..-1] of Int"},
                                        {1, "After", "Int"}};
    CollectedLines lines;
    // N has five dimensions and E has an upper bound below its lower one; neither is expected to
    // give a line, so S has nothing to repeat for its elements.
    dumpLeaves(leaves(members), QStringLiteral("Db"), {}, lines);
    EXPECT_EQ(lines.tags(), QStringList{"Db.After"});
}

// A name the script cannot hold fails, naming it, after the lines of the members before it.
TEST(DumpLeaves, NamesTheScriptCannotHoldFail)
{
    struct Case
    {
        QString dbName;
        QString name;
        QString named;
    };
    // Half of a surrogate pair is not a character by itself and has no valid UTF-8 form.
    const QString surrogate(QChar(0xD800));
    const QList<Case> cases = {
        {"Db", "Bad" + surrogate, "The member P.Bad" + surrogate},
        {"Db", "Two\nlines", "The member P.Two\nlines"},
        {"Db", "Quo\"te", "The member P.Quo\"te"},
        {"D" + surrogate, "Ok", "The data block name D" + surrogate},
    };
    for (const Case& c : cases) {
        // First is a valid name placed ahead of the bad one, so its line shows how far the dump
        // got.
        const QList<MemberEntry> members = {
            {1, "P", "Struct"}, {2, "First", "Int"}, {2, c.name, "Int"}};
        CollectedLines lines;
        try {
            dumpLeaves(leaves(members), c.dbName, {}, lines);
            ADD_FAILURE() << "no failure for " << qPrintable(c.named);
        } catch (const tia::Error& error) {
            EXPECT_TRUE(error.text().startsWith(c.named)) << qPrintable(error.text());
        }
        // With a bad data block name only the message is checked, not what was written.
        if (c.dbName == QLatin1String("Db")) {
            EXPECT_EQ(lines.tags(), QStringList{"Db.P.First"});
        }
    }
}

// The fuzz target's seeds and findings, with the real exports, replayed on every test run.
TEST(DumpLeaves, FuzzCorpusHoldsTheReadersInvariants)
{
    QStringList files;
    for (const char* folder :
         {"/tests/tia/dumpscript/fuzz/corpus", "/tests/tia/dumpscript/fixtures"}) {
        const QDir dir(QStringLiteral(DORVIK_SOURCE_DIR) + QLatin1String(folder));
        for (const QString& name : dir.entryList({QStringLiteral("*.xml")}, QDir::Files))
            files.append(dir.filePath(name));
    }
    // A missing folder yields an empty list, and without this check the loop below would pass
    // without reading anything.
    ASSERT_GE(files.size(), 6);
    for (const QString& path : files) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << qPrintable(path);
        const QByteArray bytes = file.readAll();
        // An empty result means no problem was found; otherwise the returned text appears in the
        // failure beside the path.
        EXPECT_EQ(simaticMlReaderProblem(reinterpret_cast<const uint8_t*>(bytes.constData()),
                                         static_cast<size_t>(bytes.size())),
                  QString())
            << qPrintable(path);
    }
}
