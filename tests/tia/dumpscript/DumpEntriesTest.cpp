/*
 * Checks the steps that turn a flat, level-numbered member list into setting entries, together
 * with the text helpers find_nth and wholeNumber. Members go through leafMembers, which yields the
 * leaves and takes the user constants, and forEachSetting then calls back once for each entry of a
 * leaf. Most cases are tables of input and expected output, so a new layout or number format is
 * added as a row. The order of the entries is part of what is compared.
 */
#include "tia/dumpscript/DumpEntries.h"
#include "tia/TiaError.h"
#include "tia/dumpscript/FindNth.h"

#include <gtest/gtest.h>

#include <limits>

using namespace tia::dumpscript;

namespace {

// Entries are gathered leaf by leaf, so the elements of one leaf all come before the first entry
// of the next leaf.
QList<SettingEntry> settingEntries(const QList<MemberEntry>& members,
                                   const UserConstants& constants = {})
{
    QList<SettingEntry> settings;
    for (const LeafMember& leaf : leafMembers(members, constants))
        forEachSetting(leaf, [&](const SettingEntry& entry) { settings.append(entry); });
    return settings;
}

// Path and label are joined by a space, so one string comparison covers both. Constants are left
// at their empty default, so bounds in members passed here must be numbers.
QStringList pathsAndLabels(const QList<MemberEntry>& members)
{
    QStringList result;
    for (const SettingEntry& entry : settingEntries(members))
        result.append(entry.path + QLatin1Char(' ') + entry.label);
    return result;
}

} // namespace

TEST(FindNth, CountsNonOverlappingOccurrences)
{
    // n counts from 1, while expected is a zero-based index, or -1 when there are fewer than n
    // occurrences.
    struct Case
    {
        const char* haystack;
        const char* needle;
        int n;
        qsizetype expected;
    };
    // In the array text the first ".." is at index 7 and the second at 13. An n of 0 or below
    // behaves like 1. The search resumes after the whole match: in "aaaa" the first "aa" is at 0
    // and the next at 2, whereas "aaa" has only one character left after the first match and gives
    // -1.
    const Case cases[] = {
        {"Array[0..1, 0..2] of Int", "..", 1, 7},
        {"Array[0..1, 0..2] of Int", "..", 2, 13},
        {"Array[0..1, 0..2] of Int", "..", 3, -1},
        {"Array[0..1, 0..2] of Int", "..", 0, 7},
        {"Array[0..1, 0..2] of Int", "..", -4, 7},
        {"aaaa", "aa", 2, 2},
        {"aaa", "aa", 2, -1},
        {"abc", "x", 1, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(find_nth(QString::fromLatin1(c.haystack), QString::fromLatin1(c.needle), c.n),
                  c.expected)
            << c.haystack << " / " << c.needle << " / " << c.n;
}

TEST(SettingEntries, WorkedExampleExpandsTheArrayOfAUserDataTypeMemberByMember)
{
    // The leading number is the nesting level: a member belongs to the nearest earlier one with a
    // lower level. Temp and On at level 3 therefore lie inside Zones, and Zones inside Param.
    const QList<MemberEntry> members = {
        {1, "Param", "Struct"},
        {2, "Speed", "Int"},
        {2, "Limits", "Array[0..2] of Real"},
        {2, "Labels", "Array[1..2] of String"},
        {2, "Grid", "Array[0..1, 0..2] of Int"},
        {2, "Zones", "Array[0..1] of \"ZoneUdt\""},
        {3, "Temp", "Real"},
        {3, "On", "Bool"},
    };
    const QList<SettingEntry> settings = settingEntries(members);
    QStringList pairs;
    for (const SettingEntry& entry : settings)
        pairs.append(entry.path + QStringLiteral(" : ") + entry.datatype);
    // Arrays of simple types stay one entry with their full datatype, while Zones has members and
    // is replaced by them. Both Temp entries precede both On entries, because a leaf is finished
    // for every element before the next leaf starts.
    EXPECT_EQ(pairs, QStringList({"Param.Speed : Int", "Param.Limits : Array[0..2] of Real",
                                  "Param.Labels : Array[1..2] of String",
                                  "Param.Grid : Array[0..1, 0..2] of Int",
                                  "Param.Zones[0].Temp : Real", "Param.Zones[1].Temp : Real",
                                  "Param.Zones[0].On : Bool", "Param.Zones[1].On : Bool"}));
}

// Every path names a real tag: index parts only inside an array of a user data type, never a
// leading ".", and a top-level member labelled by its own name.
TEST(SettingEntries, PathsNameRealTagsInEveryLayout)
{
    struct Case
    {
        // Shown when a case fails, to tell the layouts apart.
        const char* what;
        QList<MemberEntry> members;
        QStringList expected;
    };
    // A label is the path after its first dot, or the whole path when there is none: "P.Y" gives
    // "Y" and "Alpha" stays "Alpha". The leftmost index changes fastest, also across nested
    // arrays, so A[1].B[0] comes before A[0].B[1]. An array or struct with no members listed below
    // it is itself a leaf and gets no index. When the level drops, the deeper names and their
    // indexes must be gone, as in "P.Z[1].S.X" followed by "P.Y".
    const QList<Case> cases = {
        {"member after an array of a user data type in the same struct",
         {{1, "Param", "Struct"},
          {2, "Zones", "Array[0..1] of \"ZoneUdt\""},
          {3, "Temp", "Real"},
          {2, "After", "Int"}},
         {"Param.Zones[0].Temp Zones[0].Temp", "Param.Zones[1].Temp Zones[1].Temp",
          "Param.After After"}},
        {"sibling of an unexpanded array of a user data type",
         {{1, "Param", "Struct"}, {2, "Zones", "Array[0..3] of \"ZoneUdt\""}, {2, "Next", "Int"}},
         {"Param.Zones Zones", "Param.Next Next"}},
        {"members at the top level",
         {{1, "Alpha", "Int"}, {1, "Beta", "Bool"}, {1, "Gamma", "Real"}},
         {"Alpha Alpha", "Beta Beta", "Gamma Gamma"}},
        {"a single top-level member", {{1, "Only", "Int"}}, {"Only Only"}},
        {"top-level struct after a top-level member",
         {{1, "Alpha", "Int"}, {1, "S", "Struct"}, {2, "X", "Int"}, {1, "Omega", "Int"}},
         {"Alpha Alpha", "S.X X", "Omega Omega"}},
        {"two-dimensional array of a user data type, first index fastest",
         {{1, "P", "Struct"}, {2, "St", "Array[1..2, 0..1] of \"Station\""}, {3, "On", "Bool"}},
         {"P.St[0,0].On St[0,0].On", "P.St[1,0].On St[1,0].On", "P.St[2,0].On St[2,0].On",
          "P.St[0,1].On St[0,1].On", "P.St[1,1].On St[1,1].On", "P.St[2,1].On St[2,1].On"}},
        {"array of a user data type inside another",
         {{1, "P", "Struct"},
          {2, "A", "Array[0..1] of \"Outer\""},
          {3, "B", "Array[0..1] of \"Inner\""},
          {4, "V", "Int"},
          {3, "W", "Int"}},
         {"P.A[0].B[0].V A[0].B[0].V", "P.A[1].B[0].V A[1].B[0].V", "P.A[0].B[1].V A[0].B[1].V",
          "P.A[1].B[1].V A[1].B[1].V", "P.A[0].W A[0].W", "P.A[1].W A[1].W"}},
        {"struct inside a user data type element, then back out two levels",
         {{1, "P", "Struct"},
          {2, "Z", "Array[0..1] of \"Udt\""},
          {3, "S", "Struct"},
          {4, "X", "Int"},
          {2, "Y", "Int"}},
         {"P.Z[0].S.X Z[0].S.X", "P.Z[1].S.X Z[1].S.X", "P.Y Y"}},
        {"top-level array of a user data type",
         {{1, "Z", "Array[0..1] of \"Udt\""}, {2, "T", "Real"}},
         {"Z[0].T T", "Z[1].T T"}},
        {"a struct without members is a leaf", {{1, "P", "Struct"}}, {"P P"}},
        {"array of Struct in a struct",
         {{1, "P", "Struct"},
          {2, "Arr", "Array[0..1] of Struct"},
          {3, "A", "Int"},
          {3, "B", "Bool"},
          {2, "After", "Int"}},
         {"P.Arr[0].A Arr[0].A", "P.Arr[1].A Arr[1].A", "P.Arr[0].B Arr[0].B",
          "P.Arr[1].B Arr[1].B", "P.After After"}},
        {"two-dimensional array of Struct",
         {{1, "P", "Struct"}, {2, "G", "Array[0..1, 1..1] of Struct"}, {3, "V", "Int"}},
         {"P.G[0,0].V G[0,0].V", "P.G[1,0].V G[1,0].V", "P.G[0,1].V G[0,1].V",
          "P.G[1,1].V G[1,1].V"}},
        {"three-dimensional array of Struct at the top level",
         {{1, "C", "Array[0..1, 0..0, 0..1] of Struct"}, {2, "V", "Int"}},
         {"C[0,0,0].V V", "C[1,0,0].V V", "C[0,0,1].V V", "C[1,0,1].V V"}},
        {"array of Struct inside an array of a user data type",
         {{1, "P", "Struct"},
          {2, "Z", "Array[0..1] of \"Zone\""},
          {3, "S", "Array[0..1] of Struct"},
          {4, "V", "Int"}},
         {"P.Z[0].S[0].V Z[0].S[0].V", "P.Z[1].S[0].V Z[1].S[0].V", "P.Z[0].S[1].V Z[0].S[1].V",
          "P.Z[1].S[1].V Z[1].S[1].V"}},
        {"array of a user data type inside an array of Struct, then a plain struct",
         {{1, "P", "Struct"},
          {2, "S", "Array[0..1] of Struct"},
          {3, "Z", "Array[0..0] of \"Zone\""},
          {4, "V", "Int"},
          {3, "Plain", "Struct"},
          {4, "W", "Int"}},
         {"P.S[0].Z[0].V S[0].Z[0].V", "P.S[1].Z[0].V S[1].Z[0].V", "P.S[0].Plain.W S[0].Plain.W",
          "P.S[1].Plain.W S[1].Plain.W"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(pathsAndLabels(c.members), c.expected) << c.what;
}

TEST(SettingEntries, BoundsOfEnclosingArraysMayNameUserConstants)
{
    const QList<MemberEntry> members = {{1, "P", "Struct"},
                                        {2, "Z", "Array[0..\"MAX_ZONES\"] of \"Udt\""},
                                        {3, "T", "Real"},
                                        {2, "S", "Array[\"LOW\"..\"Max\"] of Struct"},
                                        {3, "V", "Int"}};
    UserConstants constants;
    // Constant names match whatever their case: max_zones serves "MAX_ZONES" and MAX serves "Max".
    // The values are parsed as whole numbers too, so 16#1 is 1 and gives Z[0] and Z[1], while +0
    // is 0 and gives only S[0].
    constants.insert(QStringLiteral("max_zones"), QStringLiteral("16#1"));
    constants.insert(QStringLiteral("MAX"), QStringLiteral("+0"));
    QStringList paths;
    for (const SettingEntry& entry : settingEntries(members, constants))
        paths.append(entry.path);
    EXPECT_EQ(paths, QStringList({"P.Z[0].T", "P.Z[1].T", "P.S[0].V"}));

    const UserConstants none;
    try {
        // The returned list is of no interest here; the call is made for its failure.
        settingEntries(members, none);
        FAIL() << "no failure";
    } catch (const tia::Error& error) {
        // A name with no constant is reported as written in the datatype, quotes included, and the
        // first such bound met is the one named.
        EXPECT_TRUE(error.text().startsWith(
            QStringLiteral("array bound is not a whole number: \"MAX_ZONES\"")))
            << qPrintable(error.text());
    }
    // This constant is found, but its value is not a whole number, so it must fail instead of
    // being rounded.
    UserConstants real;
    real.insert(QStringLiteral("MAX_ZONES"), QStringLiteral("2.5"));
    EXPECT_THROW(settingEntries(members, real), tia::Error);
}

TEST(UserConstants, WholeNumbersAsTiaPortalWritesIntegerConstants)
{
    struct Case
    {
        const char* text;
        // An empty optional means the text is refused, which keeps a refusal distinct from a valid
        // 0.
        std::optional<qint64> expected;
    };
    // A sign stands before the base, so -16#10 is -16 but 16#-1 is refused. Digits must belong to
    // the base, and an underscore needs a digit on both sides: 2#1010_0101 is 128 + 32 + 4 + 1 =
    // 165, while 1_ and 1__0 fail. The range is that of qint64, and the sign counts in the
    // overflow check: 9223372036854775808 is accepted with a minus and refused without one.
    const Case cases[] = {
        {"12", 12},
        {" -7 ", -7},
        {"+3", 3},
        {"16#1F", 31},
        {"16#ff", 255},
        {"-16#10", -16},
        {"2#1010_0101", 165},
        {"8#17", 15},
        {"9223372036854775807", std::numeric_limits<qint64>::max()},
        {"-9223372036854775808", std::numeric_limits<qint64>::min()},
        {"9223372036854775808", std::nullopt},
        {"16#8000000000000000", std::nullopt},
        {"", std::nullopt},
        {"-", std::nullopt},
        {"16#", std::nullopt},
        {"2#102", std::nullopt},
        {"1_", std::nullopt},
        {"1__0", std::nullopt},
        {"2.5", std::nullopt},
        {"1e3", std::nullopt},
        {"AB", std::nullopt},
        {"\"MAX\"", std::nullopt},
        {"16#-1", std::nullopt},
        {"-+1", std::nullopt},
        {"0x10", std::nullopt},
        {"_1", std::nullopt},
        {"16#7FFF_FFFF_FFFF_FFFF", std::numeric_limits<qint64>::max()},
    };
    // Comparing optionals checks acceptance and value in one step.
    for (const Case& c : cases)
        EXPECT_EQ(wholeNumber(QString::fromLatin1(c.text)), c.expected) << c.text;
}
