/*
 * Checks the table behind the machine list: how it sorts, which colours tags give a row, how rows
 * are identified and what views hear after a batch of updates. The sorting tests append rows, sort
 * by a column and read that column back from top to bottom. The identity test follows rows through
 * removal and replacement, and the update test records dataChanged signals and compares their
 * rectangles and roles with a table. Columns appear there as plain numbers, from 0 for the drawing
 * number to 5 for IO.
 */
#include "ui/MachineListModel.h"
#include "ui/ColouredMachineListModel.h"

#include <QColor>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

// Builds the six cells in column order. The name is derived from the drawing number, and the last
// two cells stay empty.
MachineListModel::Cells cells(const QString& drawing, const QString& ip = QString(),
                              const QString& cpu = QString())
{
    return {drawing, QStringLiteral("name ") + drawing, ip, cpu, QString(), QString()};
}

// Reads one column from top to bottom, so a comparison with a list checks both the texts and the
// row order.
QStringList column(const MachineListModel& model, int col)
{
    QStringList texts;
    for (int row = 0; row < model.rowCount(); ++row)
        texts << model.cell(row, col);
    return texts;
}

TEST(SortMachineView, ComparesByCharacterCode)
{
    MachineListModel model;
    for (const char* drawing :
         {"b", "B", "10", "9", "", "1", "a", "\u00e9", "\U0001F600", "\uFF21"})
        model.appendRow(cells(QString::fromUtf8(drawing)), {});
    model.sortMachineView(MachineListModel::DrawingNr, false);
    // The order is by code point, not by locale or number: "10" precedes "9", and "B" precedes
    // "a". The last two tell code points from UTF-16 units: U+FF21 is below U+1F600, yet the first
    // surrogate of U+1F600, 0xD83D, is below 0xFF21 and would put it first.
    EXPECT_EQ(column(model, 0), QStringList({"", "1", "10", "9", "B", "a", "b", "\u00e9", "\uFF21",
                                             QString::fromUtf8("\U0001F600")}));
    model.sortMachineView(MachineListModel::DrawingNr, true);
    EXPECT_EQ(column(model, 0).first(), QString::fromUtf8("\U0001F600"));
    EXPECT_EQ(column(model, 0).last(), QString());
}

TEST(SortMachineView, OctetsSortAsText)
{
    MachineListModel model;
    for (const char* ip : {"2", "100", "", "10"})
        model.appendRow(cells(QStringLiteral("d"), QString::fromLatin1(ip)), {});
    model.sortMachineView(MachineListModel::IpAdres, false);
    // No number is parsed: "100" precedes "2" because '1' is below '2', and "10" precedes "100" as
    // its prefix. The empty octet comes first.
    EXPECT_EQ(column(model, MachineListModel::IpAdres), QStringList({"", "10", "100", "2"}));
}

TEST(SortMachineView, EqualTextsKeepInsertionOrderAndReverseItDescending)
{
    MachineListModel model;
    for (const char* drawing : {"c", "a", "b", "d"})
        model.appendRow(cells(QString::fromLatin1(drawing)), {});
    model.sortMachineView(MachineListModel::CPU, false); // every CPU cell is empty
    EXPECT_EQ(column(model, 0), QStringList({"c", "a", "b", "d"}));
    // Descending order turns ties round as well, so with equal cells the rows come out in exactly
    // the reverse of their insertion order.
    model.sortMachineView(MachineListModel::CPU, true);
    EXPECT_EQ(column(model, 0), QStringList({"d", "b", "a", "c"}));
    // Insertion order, not the present order, breaks ties.
    model.sortMachineView(MachineListModel::CPU, false);
    EXPECT_EQ(column(model, 0), QStringList({"c", "a", "b", "d"}));
}

TEST(SortMachineView, EachHeadingKeepsItsOwnDirection)
{
    MachineListModel model;
    EXPECT_FALSE(model.headingSortsDescending(MachineListModel::DrawingNr));
    model.sortMachineView(MachineListModel::DrawingNr, false);
    // The answer is the direction for the next sort by that heading: after an ascending sort it is
    // descending, and after a descending one ascending again. A heading not sorted yet starts
    // ascending.
    EXPECT_TRUE(model.headingSortsDescending(MachineListModel::DrawingNr));
    model.sortMachineView(MachineListModel::IpAdres, false);
    model.sortMachineView(MachineListModel::IpAdres, true);
    EXPECT_FALSE(model.headingSortsDescending(MachineListModel::IpAdres));
    // Two sorts by another column have not touched the direction remembered for this one.
    EXPECT_TRUE(model.headingSortsDescending(MachineListModel::DrawingNr));
    model.resetHeadingDirections();
    EXPECT_FALSE(model.headingSortsDescending(MachineListModel::DrawingNr));
}

TEST(MachineListModel, TagsColourTextAndBackgroundIndependently)
{
    // The verdict tag colours the text and the group tag the background, in whichever order they
    // stand. An invalid QVariant means the model leaves the colour to the view; that differs from
    // Transfer, which sets white explicitly.
    struct Case
    {
        QStringList tags;
        QVariant foreground;
        QVariant background;
    } cases[] = {
        {{"Online", "Cold"}, QColor("#005200"), QColor("#ADD8E6")},
        {{"Offline", "Chicks"}, QColor("#8B0000"), QColor("#FFFF00")},
        {{"Transfer"}, QVariant(), QColor("#FFFFFF")},
        {{"Washing", "Offline"}, QColor("#8B0000"), QColor("#FFA500")},
        {{"Utility"}, QVariant(), QColor("#D3D3D3")},
        {{"Offline"}, QColor("#8B0000"), QVariant()},
        {{"Garden"}, QVariant(), QVariant()},
        {{}, QVariant(), QVariant()},
    };
    for (const Case& c : cases) {
        ColouredMachineListModel model;
        model.appendRow(cells("x"), c.tags);
        EXPECT_EQ(model.index(0, 0).data(Qt::ForegroundRole), c.foreground)
            << c.tags.join(',').toStdString();
        EXPECT_EQ(model.index(0, 0).data(Qt::BackgroundRole), c.background)
            << c.tags.join(',').toStdString();
    }
}

TEST(MachineListModel, RowIdentifiersGrowWithEveryInsertion)
{
    MachineListModel model;
    model.appendRow(cells("x"), {});
    model.appendRow(cells("y"), {});
    const quint64 second = model.row(1).id;
    // Removal moves "y" up to row 0 but leaves its identifier alone, so code that holds an
    // identifier finds the row again through rowOfId().
    model.removeRowAt(0);
    model.appendRow(cells("z"), {});
    EXPECT_GT(model.row(1).id, second);
    EXPECT_EQ(model.rowOfId(second), 0);
    std::vector<MachineListModel::Row> rows(2);
    // Replacing all rows hands out new identifiers from top to bottom and does not restart the
    // count, so an identifier held from before cannot match a new row.
    model.setRows(std::move(rows));
    EXPECT_GT(model.row(0).id, second);
    EXPECT_LT(model.row(0).id, model.row(1).id);
}

// What views and filters are told after a batch: the changed rectangle of each block of
// adjacent rows and the roles that changed in it.
TEST(MachineListModel, UpdateRowsTellsOncePerBlockOfAdjacentRows)
{
    using Update = MachineListModel::RowUpdate;
    const QDateTime at(QDate(2026, 3, 4), QTime(5, 6), Qt::UTC);
    // Makes an update that sets one cell and leaves the rest of the row unset.
    const auto cell = [](int row, int column, const QString& text) {
        Update update{row};
        update.cells[column] = text;
        return update;
    };
    // Sets the last answer of one device by its index. Device 2 belongs to column 5, as the second
    // case below shows, and a changed answer is told through the tooltip role.
    const auto answered = [&](int row, int device) {
        Update update{row};
        update.lastAnswered[static_cast<size_t>(device)] = at;
        return update;
    };
    // Tags colour the whole row, so a change of them is told for columns 0 to 5 with an empty role
    // list, which in Qt means that all roles may have changed.
    Update tagged{3};
    tagged.tags = QStringList{"Online", "Cold"};
    struct Told
    {
        // The cases fill these by position: {1, 3, 2, 3} is rows 1 to 2 of column 3. That case
        // gives row 2 before row 1, so the order of the updates does not matter for the blocks.
        int top, left, bottom, right;
        QList<int> roles;
        bool operator==(const Told&) const = default;
    };
    const struct
    {
        const char* name;
        std::vector<Update> updates;
        std::vector<Told> told;
    } cases[] = {
        {"one column of adjacent rows",
         {cell(2, MachineListModel::CPU, "Online"), cell(1, MachineListModel::CPU, "Offline")},
         {{1, 3, 2, 3, {Qt::DisplayRole}}}},
        {"cells and last answers",
         {cell(0, MachineListModel::HMI, "Online"), answered(1, 2)},
         {{0, 4, 1, 5, {Qt::DisplayRole, Qt::ToolTipRole}}}},
        {"tags: every column and role",
         {tagged, cell(4, MachineListModel::IO, "")},
         {{3, 0, 4, 5, {}}}},
        {"a gap splits the blocks",
         {cell(0, MachineListModel::CPU, "a"), cell(4, MachineListModel::CPU, "b")},
         {{0, 3, 0, 3, {Qt::DisplayRole}}, {4, 3, 4, 3, {Qt::DisplayRole}}}},
        {"rows past the end and empty updates", {cell(9, 0, "x"), Update{2}}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MachineListModel model;
        for (const char* drawing : {"a", "b", "c", "d", "e"})
            model.appendRow(cells(drawing), {"Cold"});
        // Attached after the rows are in place, so the spy sees what updateRows() sends and
        // nothing from the filling.
        QSignalSpy changed(&model, &MachineListModel::dataChanged);
        model.updateRows(c.updates);
        std::vector<Told> told;
        for (const QList<QVariant>& signal : changed) {
            const QModelIndex topLeft = signal.at(0).toModelIndex();
            const QModelIndex bottomRight = signal.at(1).toModelIndex();
            told.push_back({topLeft.row(), topLeft.column(), bottomRight.row(),
                            bottomRight.column(), signal.at(2).value<QList<int>>()});
        }
        // Exact equality also catches extra signals: row 9 of a five-row list and an update with
        // nothing set must send none.
        EXPECT_TRUE(told == c.told);
    }
    MachineListModel model;
    model.appendRow(cells("a"), {});
    // Two updates of the same row in one batch are both applied; the later one does not wipe the
    // last answer set by the first.
    model.updateRows({answered(0, 1), cell(0, MachineListModel::HMI, "Online")});
    EXPECT_EQ(model.cell(0, MachineListModel::HMI), QStringLiteral("Online"));
    EXPECT_EQ(model.row(0).lastAnswered[1], at);
    EXPECT_EQ(model.cell(0, MachineListModel::DrawingNr), QStringLiteral("a"));
}

} // namespace
