// The plant wall drawn into images: each device's mark told apart by its shape, the machine's
// state by its border and words, groups in their order, in both themes at 100% and 200%; the
// wall following the list, fitting the smallest and the largest screen, and answering the mouse
// and the keys.
#include "network/PlantWall.h"
#include "network/WallColours.h"
#include "ui/MachineFilterModel.h"
#include "ui/MachineGroups.h"
#include "ui/MachineListModel.h"
#include "ui/TagColours.h"

#include <QImage>
#include <QPainter>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

#include <QSysInfo>

#include <gtest/gtest.h>

#include <cmath>

namespace {

using Devices = std::array<const char*, 3>;

// A list, its filter and the wall over them, shown at a size in logical pixels.
class WallFixture
{
public:
    // Qt holds back the resize event of a hidden widget until it is shown, so the wall must be
    // shown before tests read its viewport size or tile rectangles.
    explicit WallFixture(QSize size)
    {
        wall.resize(size);
        wall.show();
    }

    // The devices are given in the order CPU, HMI, IO; an empty string is a device not probed. An
    // empty group becomes an empty list, not a group without a name. The returned row holds until
    // rows are sorted or removed.
    int add(const QString& drawingNr, const QString& name, const QString& group,
            Devices devices = {"", "", ""}, const QString& octet = QStringLiteral("17"))
    {
        const int row =
            list.appendRow({drawingNr, name, octet, QString::fromLatin1(devices[0]),
                            QString::fromLatin1(devices[1]), QString::fromLatin1(devices[2])},
                           group.isEmpty() ? QStringList() : QStringList{group});
        return row;
    }
    // The wall's tile of a list row.
    int tileOf(int listRow) const
    {
        // The wall orders tiles by group and leaves out filtered rows, so a list row is no index
        // into tiles. A row without a tile gives -1; the result is good until the wall is rebuilt.
        const auto& tiles = wall.tiles();
        const auto found = std::ranges::find(tiles, listRow, &WallTile::listRow);
        return found == tiles.end() ? -1 : static_cast<int>(found - tiles.begin());
    }
    QImage render(qreal scale) const
    {
        // The image is sized in device pixels, while the ratio lets the wall paint in logical
        // ones: a viewport of 800 x 400 at scale 2 gives 1600 x 800 pixels. Whoever reads a pixel
        // must therefore multiply its logical position by the scale.
        QImage image(wall.viewport()->size() * scale, QImage::Format_ARGB32);
        image.setDevicePixelRatio(scale);
        wall.viewport()->render(&image);
        return image;
    }

    // The order of these members matters: the filter points at the list and the wall at the
    // filter, so each is built after what it uses and destroyed before it.
    MachineListModel list;
    MachineFilterModel shown{&list};
    PlantWall wall{&shown};
};

// Straight-line distance in RGB, without alpha: 0 for equal colours, about 441.7 between black and
// white.
double distance(QRgb a, QColor b)
{
    return std::hypot(qRed(a) - b.red(), qGreen(a) - b.green(), qBlue(a) - b.blue());
}

// At a point in logical pixels: is it the mark's colour rather than its tile's?
bool inked(const QImage& image, qreal scale, QPointF point, const QColor& ink, const QColor& ground)
{
    // Smoothed edges blend the two colours, so the pixel counts for the nearer one instead of
    // having to match exactly. A tie counts as ground.
    const QRgb pixel = image.pixel(QPointF(point * scale).toPoint());
    return distance(pixel, ink) < distance(pixel, ground);
}

struct Look
{
    WallTheme theme;
    qreal scale;
};

// Test names may hold only letters, digits and underscores and must differ within the suite: the
// dark theme at scale 2 becomes "DarkAt200".
std::string lookName(const ::testing::TestParamInfo<Look>& info)
{
    return std::string(info.param.theme == WallTheme::Dark ? "Dark" : "Light") +
           (info.param.scale > 1 ? "At200" : "At100");
}

class PlantWallLookTest : public ::testing::TestWithParam<Look>
{
};

// Draws one machine with three different marks and one whose octet "none" gives it no address,
// then samples each mark at four points. The pattern of hits tells the shapes apart without
// comparing whole pictures.
TEST_P(PlantWallLookTest, EachDevicesMarkHasAShapeOfItsOwn)
{
    const Look look = GetParam();
    WallFixture f({900, 500});
    f.wall.setTheme(look.theme);
    const int probed = f.add("10010001", "Egg transfer", "Chicks", {"Online", "Offline", ""});
    const int unreachable = f.add("10010002", "Washer", "Washing", {"", "", ""}, "none");
    const QImage image = f.render(look.scale);

    // Where each shape has ink, as fractions of the mark's side from its centre: the centre,
    // above it, left of it and along its diagonal.
    const std::array<QPointF, 4> probes = {QPointF(0, 0), QPointF(0, -0.4), QPointF(-0.4, 0),
                                           QPointF(0.2, 0.2)};
    struct Case
    {
        int listRow;
        int device;
        DeviceMark mark;
        std::array<bool, 4> ink;
    };
    // Any two rows differ in at least two of the four points, so a shape cannot pass for another
    // through a single pixel. The diagonal point lies about 0.28 of the side from the centre:
    // inside the disc, on the cross, but in the hollow of the ring.
    const Case cases[] = {
        {probed, 0, DeviceMark::Answers, {true, true, true, true}},          // filled disc
        {probed, 1, DeviceMark::Silent, {true, false, false, true}},         // cross
        {probed, 2, DeviceMark::NotProbed, {true, false, true, false}},      // dash
        {unreachable, 0, DeviceMark::NoAddress, {false, true, true, false}}, // ring
    };
    for (const Case& c : cases) {
        const int tile = f.tileOf(c.listRow);
        // tileOf gives -1 for a row without a tile, and cast to size_t that would index far
        // outside tiles.
        ASSERT_GE(tile, 0);
        // The mark the tile holds is checked before the pixels, so a failure further down points
        // at the drawing and not at the state.
        ASSERT_EQ(f.wall.tiles()[static_cast<size_t>(tile)].marks[static_cast<size_t>(c.device)],
                  c.mark);
        const QRect square =
            tilePartsOf(f.wall.tileRect(tile)).marks[static_cast<size_t>(c.device)];
        const QColor ink = markColour(look.theme, c.mark);
        const QColor ground =
            tileBackground(look.theme, f.wall.tiles()[static_cast<size_t>(tile)].group);
        // The probes scale with the mark: for a side of 20 pixels, (0, -0.4) lies 8 pixels above
        // the centre.
        for (size_t p = 0; p < probes.size(); ++p)
            EXPECT_EQ(inked(image, look.scale, QRectF(square).center() + probes[p] * square.width(),
                            ink, ground),
                      c.ink[p])
                << qPrintable(deviceMarkText(c.mark)) << ", probe " << p;
    }
}

// Shows one machine for each case and samples its left border at three depths, expecting ink down
// to the state's border width and the tile's colour beyond it.
TEST_P(PlantWallLookTest, TheBorderThickensAndTheWordsChangeAsDevicesFallSilent)
{
    if (QSysInfo::productType() == QLatin1String("windows"))
        GTEST_SKIP() << "Windows' fonts are wider: the tile's words are cut to fit there (whole "
                        "in the tooltip), so whole words cannot be compared";
    const Look look = GetParam();
    WallFixture f({900, 500});
    f.wall.setTheme(look.theme);
    struct Case
    {
        Devices devices;
        const char* words;
        // Border widths in units of a tile's height / 40.
        int units;
    };
    const Case cases[] = {{{"Online", "Online", "Online"}, "All answer", 1},
                          {{"Online", "Offline", "Online"}, "Some silent", 2},
                          {{"Offline", "Offline", "Offline"}, "All silent", 3}};
    // The loop below takes list row n for cases[n], so the cases go into the empty list in their
    // own order. The words double as drawing numbers.
    for (const Case& c : cases)
        f.add(QString::fromLatin1(c.words), QStringLiteral("Machine"), QStringLiteral("Cold"),
              c.devices);
    const QImage image = f.render(look.scale);
    for (int row = 0; row < 3; ++row) {
        const Case& c = cases[row];
        const int tile = f.tileOf(row);
        const WallTile& shown = f.wall.tiles()[static_cast<size_t>(tile)];
        EXPECT_EQ(f.wall.drawnTexts(tile).state.text(), QLatin1String(c.words));
        const QRect rect = f.wall.tileRect(tile);
        // Whole-number division with a floor of 2: a tile 130 high has a unit of 3, one 60 high
        // would get 1 and is raised to 2.
        const int unit = std::max(2, rect.height() / 40);
        const QColor ink = stateColour(look.theme, shown.state);
        const QColor ground = tileBackground(look.theme, shown.group);
        // Along the left edge, between the dashes of a dashed border: ink up to the border's
        // width, the tile's own colour past it.
        const qreal y = rect.center().y();
        for (int depth = 1; depth <= 3; ++depth) {
            const bool expected = depth <= c.units;
            // Aims at the middle of each unit: with a unit of 3, depth 2 lies 6 - 1.5 = 4.5 pixels
            // from the left edge. "Some silent" is two units wide, so depths 1 and 2 must show ink
            // and depth 3 none.
            const qreal x = rect.left() + depth * unit - unit / 2.0;
            bool anyInk = false;
            // A single sample could fall into a gap between dashes, so a stretch of four units is
            // searched and one inked point is enough.
            for (int dy = 0; dy < 4 * unit; ++dy)
                anyInk = anyInk || inked(image, look.scale, QPointF(x, y + dy), ink, ground);
            EXPECT_EQ(anyInk, expected) << c.words << " at depth " << depth;
        }
    }
}

// Lists machines out of order and checks three things on the wall: the order of the tiles, their
// places in rows from left to right and top to bottom, and the background colour of each.
TEST_P(PlantWallLookTest, TilesGoByGroupInTheGroupsOrderInTheGroupsColours)
{
    const Look look = GetParam();
    // Room for six groups' rows, nothing to scroll.
    WallFixture f({1000, 1000});
    f.wall.setTheme(look.theme);
    // The machines are listed out of group order, and 210 comes before 200 within Transfer. The
    // expected order thus shows that tiles go by drawing number inside a group, and that the
    // machine without a group, 600, comes last.
    const char* listed[][2] = {{"500", "Utility"}, {"600", ""},        {"210", "Transfer"},
                               {"100", "Cold"},    {"400", "Washing"}, {"300", "Chicks"},
                               {"200", "Transfer"}};
    for (const auto& machine : listed)
        f.add(QString::fromLatin1(machine[0]), QStringLiteral("Machine"),
              QString::fromLatin1(machine[1]));
    const QImage image = f.render(look.scale);
    // A tile scrolled out of sight would not be in the image, and the pixels read below would not
    // be its own.
    ASSERT_EQ(f.wall.verticalScrollBar()->maximum(), 0);
    QStringList order;
    const std::vector<WallTile>& tiles = f.wall.tiles();
    for (size_t i = 0; i < tiles.size(); ++i) {
        order << tiles[i].drawingNr;
        const QRect rect = f.wall.tileRect(static_cast<int>(i));
        if (i > 0) {
            const QRect before = f.wall.tileRect(static_cast<int>(i - 1));
            // Each tile starts either below the one before it or in the same row to its right, so
            // tiles neither overlap nor run backwards.
            EXPECT_TRUE(rect.top() > before.bottom() ||
                        (rect.top() == before.top() && rect.left() > before.right()));
        }
        // Inside the padding, clear of border and text.
        const QPoint padding(rect.right() - rect.height() / 20, rect.center().y());
        EXPECT_EQ(QColor(image.pixel(padding * look.scale)),
                  tileBackground(look.theme, tiles[i].group))
            << qPrintable(tiles[i].drawingNr);
    }
    EXPECT_EQ(order.join(' ').toStdString(), "100 200 210 300 400 500 600");
}

// Runs each of the look tests four times, once for each theme at each scale.
INSTANTIATE_TEST_SUITE_P(BothThemesAtTwoScales, PlantWallLookTest,
                         ::testing::Values(Look{WallTheme::Light, 1}, Look{WallTheme::Light, 2},
                                           Look{WallTheme::Dark, 1}, Look{WallTheme::Dark, 2}),
                         lookName);

// Checks the colour tables alone, without drawing a wall: text must reach ReadableContrast, while
// marks, state colours and the focus frame must reach MarkContrast.
TEST(PlantWallColoursTest, TextAndMarksStandOutOnEveryTileInBothThemes)
{
    // The formula against known pairs first.
    EXPECT_NEAR(contrastRatio(Qt::black, Qt::white), 21.0, 1e-9);
    // Black on white is (1 + 0.05) / (0 + 0.05) = 21, the top of the scale, and a colour on itself
    // is 1, the bottom. This grey checks the curve between them, where a mistake in the gamma step
    // would show.
    EXPECT_NEAR(contrastRatio(QColor(0x77, 0x77, 0x77), Qt::white), 4.48, 0.01);
    EXPECT_NEAR(contrastRatio(QColor(0x12, 0x34, 0x56), QColor(0x12, 0x34, 0x56)), 1.0, 1e-9);

    const DeviceMark marks[] = {DeviceMark::Answers, DeviceMark::Silent, DeviceMark::NotProbed,
                                DeviceMark::NoAddress};
    const TileState states[] = {TileState::AllAnswer, TileState::SomeSilent, TileState::AllSilent,
                                TileState::NotProbed, TileState::NoAddress};
    for (const WallTheme theme : {WallTheme::Light, WallTheme::Dark}) {
        SCOPED_TRACE(theme == WallTheme::Dark ? "dark" : "light");
        const QColor wall = wallBackground(theme);
        EXPECT_GE(contrastRatio(wallText(theme), wall), ReadableContrast) << "headings";
        EXPECT_GE(contrastRatio(focusColour(theme), wall), MarkContrast) << "focus frame";
        // Starts at -1, below the indexes of MachineGroups, so that the colours outside the named
        // groups are checked too. The size is cast to int because in an unsigned comparison -1
        // would become the largest value and the loop would never run.
        for (int group = -1; group < static_cast<int>(MachineGroups.size()); ++group) {
            SCOPED_TRACE(qPrintable(wallGroupName(group)));
            const QColor tile = tileBackground(theme, group);
            EXPECT_GE(contrastRatio(wallText(theme), tile), ReadableContrast);
            EXPECT_GE(contrastRatio(tile, wall), 1.0);
            // Marks and state colours are measured against the tile they are drawn on, so each is
            // tried on every group's background.
            for (const DeviceMark mark : marks)
                EXPECT_GE(contrastRatio(markColour(theme, mark), tile), MarkContrast)
                    << qPrintable(deviceMarkText(mark));
            for (const TileState state : states)
                EXPECT_GE(contrastRatio(stateColour(theme, state), tile), MarkContrast)
                    << qPrintable(tileStateText(state));
        }
    }
}

// Changes the list and the filter step by step and checks after each change that the tiles have
// followed, without ever telling the wall itself to refresh.
TEST(PlantWallTest, TheWallFollowsTheCellsTheFilterAndTheRows)
{
    if (QSysInfo::productType() == QLatin1String("windows"))
        GTEST_SKIP() << "Windows' fonts are wider: the tile's words are cut to fit there (whole "
                        "in the tooltip), so whole words cannot be compared";
    WallFixture f({900, 500});
    f.wall.setTheme(WallTheme::Light);
    const int egg = f.add("10010001", "Egg transfer", "Chicks");
    f.add("10010002", "Washer", "Washing");
    ASSERT_EQ(f.wall.tiles()[static_cast<size_t>(f.tileOf(egg))].state, TileState::NotProbed);

    // A sweep writes its answers one block of rows at a time.
    MachineListModel::RowUpdate answer(egg);
    // Only CPU and HMI get an answer and IO stays empty: one device answering and one silent make
    // SomeSilent even with a third not probed.
    answer.cells[MachineListModel::CPU] = QStringLiteral("Online");
    answer.cells[MachineListModel::HMI] = QStringLiteral("Offline");
    answer.lastAnswered[0] = QDateTime::currentDateTimeUtc();
    f.list.updateRows({answer});
    // Fetched only after the update and not used past the filter change below, since a change of
    // the tiles can leave a reference into them dangling.
    const WallTile& tile = f.wall.tiles()[static_cast<size_t>(f.tileOf(egg))];
    EXPECT_EQ(tile.state, TileState::SomeSilent);
    // The answer is stored in UTC but the tile shows it in local time, so the expected text is
    // converted first.
    EXPECT_EQ(f.wall.drawnTexts(f.tileOf(egg)).time.text(),
              tile.lastAnswer().toLocalTime().toString(QStringLiteral("HH:mm")));
    const QImage image = f.render(1);
    const QRect cpu = tilePartsOf(f.wall.tileRect(f.tileOf(egg))).marks[0];
    EXPECT_EQ(QColor(image.pixel(cpu.center())), markColour(WallTheme::Light, DeviceMark::Answers));

    // The text is in lower case while the machine is called "Washer": the filter does not mind the
    // case.
    f.shown.setFilterText(QStringLiteral("washer"));
    ASSERT_EQ(f.wall.tiles().size(), 1u);
    EXPECT_EQ(f.wall.tiles()[0].drawingNr, QStringLiteral("10010002"));
    f.shown.setFilterText(QString());
    f.list.removeRowAt(egg);
    ASSERT_EQ(f.wall.tiles().size(), 1u);
    // Rows are found again after a sort.
    f.add("10010000", "Cooler", "Washing");
    f.list.sortMachineView(MachineListModel::DrawingNr, false);
    // A sort moves rows, so a tile still holding its old listRow would read another machine's
    // drawing number here.
    for (const WallTile& shown : f.wall.tiles())
        EXPECT_EQ(f.list.cell(shown.listRow, MachineListModel::DrawingNr), shown.drawingNr);
}

// Every tile can be brought into sight whole; a text cut short is whole in the tooltip, and the
// drawing numbers and device names are never cut.
void expectEveryTileReachable(WallFixture& f)
{
    const QRect viewport(QPoint(0, 0), f.wall.viewport()->size());
    for (int i = 0; i < static_cast<int>(f.wall.tiles().size()); ++i) {
        // Choosing a tile scrolls it into view. tileRect is in viewport coordinates and moves with
        // the scrolling, so the rectangle is read only afterwards.
        f.wall.chooseTile(i);
        ASSERT_TRUE(viewport.contains(f.wall.tileRect(i))) << "tile " << i;
        const WallTile& tile = f.wall.tiles()[static_cast<size_t>(i)];
        const PlantWall::DrawnTexts& texts = f.wall.drawnTexts(i);
        EXPECT_EQ(texts.drawingNr.text(), tile.drawingNr);
        if (texts.name.text() != tile.name) {
            // U+2026 is the ellipsis that ends a shortened text.
            EXPECT_TRUE(texts.name.text().endsWith(QChar(0x2026))) << i;
            EXPECT_TRUE(f.wall.toolTipOf(i).contains(tile.name)) << i;
        }
        const TileParts parts = tilePartsOf(f.wall.tileRect(i));
        // Text widths can be fractions while the parts are whole pixels, hence the one pixel of
        // slack.
        EXPECT_LE(texts.drawingNr.size().width(), parts.drawingNr.width() + 1);
        EXPECT_LE(texts.name.size().width(), parts.name.width() + 1);
    }
}

// Fills the list with a repeating mixture: every seventh name is too long, the groups take turns,
// CPU is offline in every third machine and HMI in every fourth. IO answers throughout, so no
// machine is all silent; machine 12 has both others offline.
void addPlant(WallFixture& f, int machines)
{
    for (int i = 0; i < machines; ++i)
        f.add(QString::number(10010000 + i),
              i % 7 == 0 ? QStringLiteral("Egg transfer with a very long name that cannot fit")
                         : QStringLiteral("Machine %1").arg(i),
              QString(MachineGroups[static_cast<size_t>(i % 5)]),
              {i % 3 ? "Online" : "Offline", i % 4 ? "Online" : "Offline", "Online"});
}

TEST(PlantWallTest, FiftyFiveMachinesFitA1024x768ScreenAt200PercentByScrolling)
{
    // The window filling such a screen: 512 x 384 logical pixels, drawn twice as fine.
    WallFixture f({512, 384});
    addPlant(f, 55);
    EXPECT_GT(f.wall.verticalScrollBar()->maximum(), 0);
    expectEveryTileReachable(f);
}

TEST(PlantWallTest, AThousandMachinesOnA3840x2160Screen)
{
    WallFixture f({3840, 2160});
    addPlant(f, 1000);
    // Twenty columns leave at most 3840 / 20 = 192 pixels for each. The number follows from the
    // wall's metrics, so a change to those changes it as well.
    EXPECT_EQ(f.wall.wallLayout().columns, 20);
    expectEveryTileReachable(f);
}

TEST(PlantWallTest, AFewMachinesGetLargeTilesWithNothingToScroll)
{
    WallFixture f({1920, 1080});
    addPlant(f, 12);
    EXPECT_EQ(f.wall.verticalScrollBar()->maximum(), 0);
    // Multiplies before dividing, because 7 / 5 alone would be 1 in whole numbers. A smallest
    // width of 150 would ask for tiles wider than 210.
    EXPECT_GT(f.wall.wallLayout().tileSize.width(), WallMetrics().minTile.width() * 7 / 5);
    expectEveryTileReachable(f);
}

TEST(PlantWallTest, TheMouseAndTheKeysChooseTilesAndAskForTheRowMenu)
{
    WallFixture f({600, 400});
    f.wall.setTheme(WallTheme::Light);
    // List rows 0-5, shown on the wall as Cold 0 2 4, Chicks 1 3 5 (three columns).
    for (int i = 0; i < 6; ++i)
        f.add(QString::number(100 + i), QStringLiteral("Machine"),
              QString(MachineGroups[i % 2 ? 2 : 0]));
    // The steps below are worked out for three columns; with another number Up and Down would
    // reach other machines.
    ASSERT_EQ(f.wall.wallLayout().columns, 3);
    QSignalSpy chosen(&f.wall, &PlantWall::machineChosen);
    QSignalSpy menu(&f.wall, &PlantWall::menuRequested);

    // In a scroll area the mouse events go to the viewport, while the keys further down are sent
    // to the wall itself.
    QTest::mouseClick(f.wall.viewport(), Qt::LeftButton, {}, f.wall.tileRect(f.tileOf(3)).center());
    ASSERT_EQ(chosen.size(), 1);
    EXPECT_EQ(chosen.takeFirst().at(0).toInt(), 3);
    EXPECT_EQ(f.wall.currentTile(), f.tileOf(3));

    struct Step
    {
        Qt::Key key;
        int listRow;
    };
    // Starts from row 3, which was clicked. Up goes to the Cold row above and Down back to Chicks;
    // End on the last tile and Left on the first stay where they are.
    const Step steps[] = {{Qt::Key_Up, 2},   {Qt::Key_Right, 4}, {Qt::Key_Down, 5},
                          {Qt::Key_End, 5},  {Qt::Key_Left, 3},  {Qt::Key_Home, 0},
                          {Qt::Key_Left, 0}, {Qt::Key_Down, 1}};
    for (const Step& step : steps) {
        QTest::keyClick(&f.wall, step.key);
        // Each step takes its signal out of the spy, so End and the second Left must signal too
        // although the tile stays the same. A surplus signal would still be there at the isEmpty
        // check after the click between tiles.
        ASSERT_FALSE(chosen.isEmpty());
        EXPECT_EQ(chosen.takeLast().at(0).toInt(), step.listRow) << step.key;
    }
    QTest::keyClick(&f.wall, Qt::Key_Return);
    ASSERT_EQ(menu.size(), 1);
    EXPECT_EQ(menu.first().at(0).toInt(), 1);
    // A menu asked for by key has no mouse position, so it opens at the centre of the current
    // tile, in screen coordinates.
    EXPECT_EQ(menu.first().at(1).toPoint(),
              f.wall.viewport()->mapToGlobal(f.wall.tileRect(f.tileOf(1)).center()));

    // A click between tiles chooses nothing.
    QTest::mouseClick(f.wall.viewport(), Qt::LeftButton, {}, QPoint(2, 2));
    EXPECT_TRUE(chosen.isEmpty());
    // The current tile stays with its machine when the wall is rebuilt.
    f.add(QStringLiteral("099"), QStringLiteral("Machine"), QStringLiteral("Chicks"));
    // "099" sorts before the other Chicks and pushes the tile of row 1 from index 3 to 4. A
    // current tile kept as a bare index would now point at the new machine.
    EXPECT_EQ(f.wall.tiles()[static_cast<size_t>(f.wall.currentTile())].listRow, 1);
}

// Gives the three devices three different states and compares the whole tooltip, line breaks
// included.
TEST(PlantWallTest, TheTooltipTellsTheWholeMachine)
{
    WallFixture f({600, 400});
    const int row = f.add("10010003", "Egg transfer", "Chicks", {"Online", "Offline", ""});
    const QDateTime answered(QDate(2026, 3, 2), QTime(9, 41), Qt::UTC);
    f.list.setLastAnswered(row, MachineListModel::CPU, answered);
    // The time is worded by lastAnsweredText itself, so the test does not depend on the time zone
    // or on the day it runs; only the lower case is the tooltip's own.
    const QString expected = QStringLiteral("10010003 Egg transfer\nChicks: some silent\nCPU "
                                            "answers, %1\nHMI silent, never answered\nIO not "
                                            "probed, never answered")
                                 .arg(MachineListModel::lastAnsweredText(answered).toLower());
    EXPECT_EQ(f.wall.toolTipOf(f.tileOf(row)).toStdString(), expected.toStdString());
}

// Not a check: the picture in the README, written where DORVIK_WALL_SCREENSHOT says.
TEST(PlantWallTest, ReadmePicture)
{
    const QString path = qEnvironmentVariable("DORVIK_WALL_SCREENSHOT");
    if (path.isEmpty())
        GTEST_SKIP() << "DORVIK_WALL_SCREENSHOT names no file";
    WallFixture f({960, 800});
    f.wall.setTheme(WallTheme::Light);
    const char* names[] = {"Egg cooler",   "Tray stacker",
                           "Egg transfer", "Hatcher 1",
                           "Hatcher 2",    "Chick counter",
                           "Tray washer",  "Crate washer",
                           "Compressor",   "Boiler with a name too long to show"};
    const Devices states[] = {{"Online", "Online", "Online"},
                              {"Online", "Offline", "Online"},
                              {"Offline", "Offline", "Offline"},
                              {"Online", "Online", ""}};
    const QDateTime answered = QDateTime::currentDateTime().addSecs(-600);
    // i / 2 puts two machines in each of the five groups, and (i * 7) % 4 runs 0, 3, 2, 1 and
    // repeats, so neighbours differ in state. The last machine has no address and no answers.
    for (int i = 0; i < 10; ++i) {
        const int row = f.add(QString::number(10010001 + i), QString::fromLatin1(names[i]),
                              QString(MachineGroups[static_cast<size_t>(i / 2)]),
                              i == 9 ? Devices{"", "", ""} : states[(i * 7) % 4],
                              i == 9 ? QStringLiteral("none") : QStringLiteral("17"));
        // State 2 is the one with all devices offline; like the machine without an address it gets
        // no time. The others lie 37 seconds apart, at most 296 after the start, so none is in the
        // future.
        if (i != 9 && (i * 7) % 4 != 2)
            f.list.setLastAnswered(row, MachineListModel::CPU, answered.addSecs(i * 37));
    }
    f.wall.chooseTile(1);
    // QImage picks the file format from the suffix of the path.
    ASSERT_TRUE(f.render(1).save(path));
}

} // namespace
