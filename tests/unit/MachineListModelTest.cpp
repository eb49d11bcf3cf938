#include "ui/MachineListModel.h"

#include <gtest/gtest.h>

namespace {

MachineListModel::Cells cells(const QString& drawing, const QString& ip = QString(),
                              const QString& cpu = QString())
{
    return {drawing, QStringLiteral("name ") + drawing, ip, cpu, QString(), QString()};
}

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
    EXPECT_EQ(column(model, MachineListModel::IpAdres), QStringList({"", "10", "100", "2"}));
}

TEST(SortMachineView, EqualTextsKeepInsertionOrderAndReverseItDescending)
{
    MachineListModel model;
    for (const char* drawing : {"c", "a", "b", "d"})
        model.appendRow(cells(QString::fromLatin1(drawing)), {});
    model.sortMachineView(MachineListModel::CPU, false); // every CPU cell is empty
    EXPECT_EQ(column(model, 0), QStringList({"c", "a", "b", "d"}));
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
    EXPECT_TRUE(model.headingSortsDescending(MachineListModel::DrawingNr));
    model.sortMachineView(MachineListModel::IpAdres, false);
    model.sortMachineView(MachineListModel::IpAdres, true);
    EXPECT_FALSE(model.headingSortsDescending(MachineListModel::IpAdres));
    EXPECT_TRUE(model.headingSortsDescending(MachineListModel::DrawingNr));
    model.resetHeadingDirections();
    EXPECT_FALSE(model.headingSortsDescending(MachineListModel::DrawingNr));
}

TEST(MachineListModel, TagsColourTextAndBackgroundIndependently)
{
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
        MachineListModel model;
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
    model.removeRowAt(0);
    model.appendRow(cells("z"), {});
    EXPECT_GT(model.row(1).id, second);
    EXPECT_EQ(model.rowOfId(second), 0);
    std::vector<MachineListModel::Row> rows(2);
    model.setRows(std::move(rows));
    EXPECT_GT(model.row(0).id, second);
    EXPECT_LT(model.row(0).id, model.row(1).id);
}

} // namespace
