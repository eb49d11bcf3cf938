#include "tia/dumpscript/DumpEntries.h"
#include "tia/TiaError.h"
#include "tia/dumpscript/FindNth.h"

#include <gtest/gtest.h>

using namespace tia::dumpscript;

namespace {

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
    struct Case
    {
        const char* haystack;
        const char* needle;
        int n;
        qsizetype expected;
    };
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
        const char* what;
        QList<MemberEntry> members;
        QStringList expected;
    };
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
    };
    for (const Case& c : cases)
        EXPECT_EQ(pathsAndLabels(c.members), c.expected) << c.what;
}

TEST(SettingEntries, ABoundOfAUserDataTypeArrayGivenByAConstantFails)
{
    const QList<MemberEntry> members = {
        {1, "P", "Struct"}, {2, "Z", "Array[0..\"MAX\"] of \"Udt\""}, {3, "T", "Real"}};
    EXPECT_THROW(settingEntries(members), tia::Error);
}
