// The list's text colours against every background a row is painted on, in both themes.
#include "app/MachineTreeView.h"
#include "app/Theme.h"
#include "ui/TagColours.h"

#include <QApplication>
#include <QImage>
#include <QItemSelectionModel>
#include <QStyle>

#include <gtest/gtest.h>

#include <iostream>

namespace {

const char* const Groups[] = {"Cold", "Transfer", "Chicks", "Washing", "Utility"};

class RowColoursTest : public ::testing::TestWithParam<const char*>
{
protected:
    void SetUp() override
    {
        m_oldSheet = qApp->styleSheet();
        QString error;
        ASSERT_TRUE(theme.load(QStringLiteral(DORVIK_BUNDLE_DIR "/theme"), &error))
            << error.toStdString();
        theme.set_theme(QString::fromLatin1(GetParam()));
        tree.ensurePolished();
    }
    void TearDown() override { qApp->setStyleSheet(m_oldSheet); }

    QColor themeColour(QPalette::ColorRole role) const
    {
        return tree.palette().color(QPalette::Active, role);
    }

    Theme theme;
    MachineListModel list;
    MachineTreeView tree{&list, nullptr};

private:
    QString m_oldSheet;
};

TEST_P(RowColoursTest, EveryTextColourReadsOnEveryRowBackground)
{
    struct Background
    {
        QString name;
        QColor colour;
        QColor themeText;
    };
    QList<Background> backgrounds;
    for (const char* group : Groups)
        backgrounds.append({QString::fromLatin1(group),
                            groupBackground({QString::fromLatin1(group)}),
                            themeColour(QPalette::Text)});
    backgrounds.append(
        {QStringLiteral("list"), themeColour(QPalette::Base), themeColour(QPalette::Text)});
    backgrounds.append({QStringLiteral("selection"), themeColour(QPalette::Highlight),
                        themeColour(QPalette::HighlightedText)});

    std::cout << GetParam() << " theme: background, then contrast of Online / Offline / plain\n";
    for (const Background& background : backgrounds) {
        const QColor online =
            rowTextColour(Reachability::Online, background.colour, background.themeText);
        const QColor offline =
            rowTextColour(Reachability::Offline, background.colour, background.themeText);
        const QColor plain =
            rowTextColour(Reachability::Unknown, background.colour, background.themeText);
        const double ratios[] = {contrastRatio(online, background.colour),
                                 contrastRatio(offline, background.colour),
                                 contrastRatio(plain, background.colour)};
        std::cout << "  " << background.name.toStdString() << " "
                  << background.colour.name().toStdString() << ": " << online.name().toStdString()
                  << " " << ratios[0] << " / " << offline.name().toStdString() << " " << ratios[1]
                  << " / " << plain.name().toStdString() << " " << ratios[2] << "\n";
        for (const double ratio : ratios)
            EXPECT_GE(ratio, ReadableContrast) << background.name.toStdString();
        // The shades keep their meaning.
        EXPECT_GT(online.green(), online.red()) << background.name.toStdString();
        EXPECT_GT(online.green(), online.blue()) << background.name.toStdString();
        EXPECT_GT(offline.red(), offline.green()) << background.name.toStdString();
        EXPECT_GT(offline.red(), offline.blue()) << background.name.toStdString();
    }
}

// The style sheet must not paint over the colours the list picks: the text of a selected
// offline Washing row and of an online row without a group is drawn in the chosen shade.
TEST_P(RowColoursTest, RowsArePaintedInTheChosenShades)
{
    list.appendRow({QStringLiteral("MMMMMMMM"), QStringLiteral("MMMMMMMMMMMM")},
                   {QStringLiteral("Offline"), QStringLiteral("Washing")});
    list.appendRow({QStringLiteral("MMMMMMMM"), QStringLiteral("MMMMMMMMMMMM")},
                   {QStringLiteral("Online")});
    tree.resize(600, 200);
    tree.setColumnWidth(0, 120);
    tree.setColumnWidth(1, 250);
    tree.show();
    tree.selectionModel()->select(list.index(0, 0),
                                  QItemSelectionModel::Select | QItemSelectionModel::Rows);
    tree.activateWindow();
    const QImage painted = tree.viewport()->grab().toImage();

    const struct
    {
        int row;
        QColor text;
    } rows[] = {
        {0, rowTextColour(Reachability::Offline, themeColour(QPalette::Highlight),
                          themeColour(QPalette::HighlightedText))},
        {1, rowTextColour(Reachability::Online, themeColour(QPalette::Base),
                          themeColour(QPalette::Text))},
    };
    const qreal scale = painted.devicePixelRatio();
    for (const auto& row : rows) {
        const QRect cell = tree.visualRect(list.index(row.row, 1));
        int exact = 0;
        for (int y = int(cell.top() * scale); y < int(cell.bottom() * scale); ++y)
            for (int x = int(cell.left() * scale); x < int(cell.right() * scale); ++x)
                exact += QColor(painted.pixel(x, y)) == row.text ? 1 : 0;
        EXPECT_GT(exact, 0) << "row " << row.row << " has no pixel of "
                            << row.text.name().toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(BothThemes, RowColoursTest, ::testing::Values("light", "dark"));

} // namespace
