// The list's text colours against every background a row is painted on, in both themes.
#include "app/MachineTreeView.h"
#include "app/Theme.h"
#include "ui/ColouredMachineListModel.h"
#include "ui/TagColours.h"

#include <QApplication>
#include <QCheckBox>
#include <QHash>
#include <QImage>
#include <QItemSelectionModel>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iostream>
#include <utility>

namespace {

// Both the computed test and the painted one loop over these names, so a group added here is
// covered by both, and a group left out is measured by neither.
const char* const Groups[] = {"Cold", "Transfer", "Chicks", "Washing", "Utility"};

// WCAG 2's contrast ratio, written here from its definition rather than taken from the
// product, so that the product's own formula is checked too.
double luminance(QRgb rgb)
{
    // Undoes the sRGB curve for one channel of 0 to 255. For 0x76, 118 / 255 is 0.463, and ((0.463
    // + 0.055) / 1.055) to the power 2.4 gives about 0.181.
    const auto channel = [](int value) {
        const double c = value / 255.0;
        return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    // The weights add up to 1, so black comes out as 0, white as 1, and a grey as its single
    // channel value.
    return 0.2126 * channel(qRed(rgb)) + 0.7152 * channel(qGreen(rgb)) +
           0.0722 * channel(qBlue(rgb));
}

double referenceContrast(QRgb a, QRgb b)
{
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The background of a painted cell (its most common colour) and its text (the pixel that
// stands out most from it: the core of the glyphs' stems).
std::pair<QRgb, QRgb> backgroundAndText(const QImage& painted, const QRect& cell)
{
    // Alpha is forced to opaque so that pixels of one colour are counted together. QRect's bottom
    // and right are the last pixels inside it, hence the inclusive loops; the cell must lie inside
    // the image.
    QHash<QRgb, int> counts;
    for (int y = cell.top(); y <= cell.bottom(); ++y)
        for (int x = cell.left(); x <= cell.right(); ++x)
            ++counts[painted.pixel(x, y) | 0xff000000u];
    QRgb background = 0;
    int most = 0;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        if (it.value() > most) {
            most = it.value();
            background = it.key();
        }
    }
    // Starting from the background means that a cell without visible text returns the same colour
    // twice. Its contrast is then 1, which fails the caller's check instead of slipping through.
    QRgb text = background;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        if (referenceContrast(it.key(), background) > referenceContrast(text, background))
            text = it.key();
    }
    return {background, text};
}

// Gives each test an empty list in a view of its own under one theme, whose name is the test
// parameter. The application's style sheet outlives a test, so it is saved before the theme is
// chosen and put back afterwards.
class RowColoursTest : public ::testing::TestWithParam<const char*>
{
protected:
    void SetUp() override
    {
        m_oldSheet = qApp->styleSheet();
        QString error;
        // A theme that does not load ends SetUp here, and GoogleTest then skips the test body but
        // still runs TearDown. That is why the old sheet is stored before this line.
        ASSERT_TRUE(theme.load(QStringLiteral(DORVIK_BUNDLE_DIR "/theme"), &error))
            << error.toStdString();
        theme.set_theme(QString::fromLatin1(GetParam()));
        // Qt normally polishes a widget when it is first shown. The first test reads the palette
        // without showing the tree, so the polishing is forced here.
        tree.ensurePolished();
    }
    void TearDown() override { qApp->setStyleSheet(m_oldSheet); }

    // Reads the view's own palette, in the Active group. The tests that compare painted pixels
    // activate the window first so that the same group applies.
    QColor themeColour(QPalette::ColorRole role) const
    {
        return tree.palette().color(QPalette::Active, role);
    }

    Theme theme;
    ColouredMachineListModel list;
    // The view is given the address of the list, so the list has to be declared above it: members
    // are built from top to bottom and destroyed in reverse, which lets the view go before its
    // model.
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
    // Seven backgrounds in the end: the five groups, the plain list and the selection. The
    // selection is paired with HighlightedText, the others with Text, because rowTextColour is
    // handed the theme's text colour along with the background.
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
        // These ratios come from the product's contrastRatio. ReferenceContrast compares that
        // function with the formula written above, so a mistake in it does not go unnoticed here.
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
        // The comparisons are strict, so a shade pushed all the way to black, white or grey to
        // gain contrast would fail: its channels are equal and it no longer says Online or
        // Offline.
        EXPECT_GT(online.green(), online.blue()) << background.name.toStdString();
        EXPECT_GT(offline.red(), offline.green()) << background.name.toStdString();
        EXPECT_GT(offline.red(), offline.blue()) << background.name.toStdString();
    }
}

// The style sheet must not paint over the colours the list picks: the text of a selected
// offline Washing row and of an online row without a group is drawn in the chosen shade.
TEST_P(RowColoursTest, RowsArePaintedInTheChosenShades)
{
    // Wide capitals give thick stems, so some pixels are covered completely and carry the exact
    // text colour rather than a blend with the background.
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
    // visualRect answers in viewport coordinates, so the viewport is grabbed and not the whole
    // tree, whose header would shift the rows.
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
    // Rectangles are in logical units and the image in device pixels. At a ratio of 1.5, a cell
    // that starts at 20 starts at pixel 30.
    const qreal scale = painted.devicePixelRatio();
    for (const auto& row : rows) {
        const QRect cell = tree.visualRect(list.index(row.row, 1));
        // One exact pixel is enough. Smoothed edges mix text and background, so most of a glyph
        // may match neither colour.
        int exact = 0;
        for (int y = int(cell.top() * scale); y < int(cell.bottom() * scale); ++y)
            for (int x = int(cell.left() * scale); x < int(cell.right() * scale); ++x)
                exact += QColor(painted.pixel(x, y)) == row.text ? 1 : 0;
        EXPECT_GT(exact, 0) << "row " << row.row << " has no pixel of "
                            << row.text.name().toStdString();
    }
}

TEST(ReferenceContrast, MatchesKnownPairs)
{
    EXPECT_NEAR(referenceContrast(qRgb(0, 0, 0), qRgb(255, 255, 255)), 21.0, 1e-9);
    EXPECT_NEAR(referenceContrast(qRgb(255, 255, 255), qRgb(255, 255, 255)), 1.0, 1e-9);
    // #767676 on white is the lightest grey that reads: 4.54:1.
    EXPECT_NEAR(referenceContrast(qRgb(0x76, 0x76, 0x76), qRgb(255, 255, 255)), 4.54, 0.01);
    // Ties the product's formula to the one in this file, within a millionth.
    EXPECT_NEAR(contrastRatio(QColor(0x76, 0x76, 0x76), Qt::white),
                referenceContrast(qRgb(0x76, 0x76, 0x76), qRgb(255, 255, 255)), 1e-6);
}

// Measured on the painted list: every group, selected or not, Online and Offline.
TEST_P(RowColoursTest, PaintedRowsReadAtLeastFourAndAHalfToOne)
{
    struct Row
    {
        QString group;
        QString verdict;
        bool selected;
    };
    // Five groups, two verdicts and two selection states make 20 rows. They are appended to the
    // model in this same order, and the loops below rely on index i meaning the same row in both.
    QList<Row> rows;
    for (const char* group : Groups)
        for (const char* verdict : {"Online", "Offline"})
            for (const bool selected : {false, true})
                rows.append({QString::fromLatin1(group), QString::fromLatin1(verdict), selected});
    for (const Row& row : rows)
        list.appendRow({QStringLiteral("10010001"), QStringLiteral("MMMMMMMMMMMM")},
                       {row.verdict, row.group});
    // Twenty rows give 40 + 24 * 20 = 520 high, meant to hold them all without scrolling. A row
    // outside the viewport would not be in the grabbed image.
    tree.resize(700, 40 + 24 * static_cast<int>(rows.size()));
    tree.setColumnWidth(0, 120);
    tree.setColumnWidth(1, 250);
    tree.show();
    // Select adds to the selection, so the rows marked here end up selected together.
    for (int i = 0; i < rows.size(); ++i) {
        if (rows[i].selected)
            tree.selectionModel()->select(list.index(i, 0),
                                          QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
    tree.activateWindow();
    const QImage painted = tree.viewport()->grab().toImage();
    const qreal scale = painted.devicePixelRatio();

    for (int i = 0; i < rows.size(); ++i) {
        const QRect cell = tree.visualRect(list.index(i, 1));
        // Built from two corner points, which QRect treats as inclusive, just as backgroundAndText
        // walks it.
        const QRect pixels(QPoint(int(cell.left() * scale), int(cell.top() * scale)),
                           QPoint(int(cell.right() * scale), int(cell.bottom() * scale)));
        const auto [background, text] = backgroundAndText(painted, pixels);
        EXPECT_GE(referenceContrast(text, background), ReadableContrast)
            << rows[i].group.toStdString() << " " << rows[i].verdict.toStdString()
            << (rows[i].selected ? " selected: " : ": ") << QColor(text).name().toStdString()
            << " on " << QColor(background).name().toStdString();
    }
}

// Option buttons and check boxes show their circle or box before they are chosen, not only
// the mark once they are.
TEST_P(RowColoursTest, UncheckedButtonsShowTheirOutline)
{
    QWidget window;
    QRadioButton option(QStringLiteral("Cold"), &window);
    QCheckBox box(QStringLiteral("Desktop notices"), &window);
    option.move(10, 10);
    box.move(10, 40);
    window.resize(200, 80);
    window.show();
    const QImage painted = window.grab().toImage();
    const qreal scale = painted.devicePixelRatio();
    // The controls start at (10, 10), so the logical point (2, 2) shows the bare window.
    const QRgb background = painted.pixel(int(2 * scale), int(2 * scale));
    const struct
    {
        QAbstractButton* button;
        QStyle::SubElement indicator;
    } buttons[] = {{&option, QStyle::SE_RadioButtonIndicator},
                   {&box, QStyle::SE_CheckBoxIndicator}};
    for (const auto& shown : buttons) {
        QStyleOptionButton style;
        style.initFrom(shown.button);
        const QRect indicator =
            shown.button->style()->subElementRect(shown.indicator, &style, shown.button);
        // The indicator's rectangle is relative to its button. Adding the button's position moves
        // it into the window, and the scale turns it into pixels of the image.
        const QRect pixels((shown.button->pos() + indicator.topLeft()) * scale,
                           indicator.size() * scale);
        // 1 is the lowest contrast there is, so an indicator painted entirely in the window's
        // colour stays at 1 and fails.
        double strongest = 1;
        for (int y = pixels.top(); y <= pixels.bottom(); ++y)
            for (int x = pixels.left(); x <= pixels.right(); ++x)
                strongest = std::max(strongest, referenceContrast(painted.pixel(x, y), background));
        // What a control's outline needs to be seen.
        EXPECT_GE(strongest, 3.0) << shown.button->text().toStdString();
    }
}

// Runs each TEST_P twice, with the name handed to set_theme. ReferenceContrast is a plain TEST and
// runs once.
INSTANTIATE_TEST_SUITE_P(BothThemes, RowColoursTest, ::testing::Values("light", "dark"));

} // namespace
