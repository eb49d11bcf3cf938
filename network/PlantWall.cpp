/*
 * Draws the machines the filter lets through as a scrollable wall of equal tiles sorted by group.
 * rebuild reads the models into m_tiles, and relayout derives the rectangles, fonts and cut texts
 * from them and the viewport's size; painting then only places what is prepared. m_tiles,
 * m_layout.tiles and m_texts share one index, so a change to the order or number of tiles has to
 * go through rebuild. Changes to device cells take a shorter path in onDataChanged. Mouse and keys
 * both lead to chooseTile, which remembers the machine by its id and announces its row in the
 * list.
 */
#include "PlantWall.h"

#include "ui/MachineFilterModel.h"
#include "ui/MachineListModel.h"

#include <QContextMenuEvent>
#include <QFontMetrics>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QToolTip>

#include <algorithm>
#include <optional>

namespace {

const std::array<QString, 3> DeviceLabels = {QStringLiteral("CPU"), QStringLiteral("HMI"),
                                             QStringLiteral("IO")};

// The letters take three quarters of the height given, so a part 40 pixels high gets a 30 pixel
// font. Below 6 pixels the font does not shrink further, even if the part is lower than that.
QFont fontOfHeight(int height, bool bold)
{
    QFont font;
    font.setPixelSize(std::max(6, height * 3 / 4));
    font.setBold(bold);
    return font;
}

// Laid out once in its font, so that painting only places glyphs and its size is the drawn one.
QStaticText staticText(const QString& text, const QFont& font)
{
    QStaticText prepared(text);
    // Names come from data, and plain text keeps a character such as < from being read as markup.
    prepared.setTextFormat(Qt::PlainText);
    prepared.prepare(QTransform(), font);
    return prepared;
}

QString timeText(const QDateTime& time)
{
    // A device that never answered has no valid time and gets an empty text. Otherwise an answer
    // from today shows the clock and an older one only its date, both in local time.
    if (!time.isValid())
        return QString();
    const QDateTime local = time.toLocalTime();
    return local.toString(local.date() == QDate::currentDate() ? QStringLiteral("HH:mm")
                                                               : QStringLiteral("yyyy-MM-dd"));
}

// A thicker, fuller border the fewer devices answer, so the state reads without colour.
QPen borderPen(const QColor& colour, TileState state, int unit)
{
    // With a unit of 3 the border is 3 wide when all answer, 6 and dashed when some are silent,
    // and 9 when all are. The dotted line marks tiles whose devices have given no result to judge.
    QPen pen(colour);
    pen.setJoinStyle(Qt::MiterJoin);
    switch (state) {
    case TileState::AllAnswer:
        pen.setWidth(unit);
        break;
    case TileState::SomeSilent:
        pen.setWidth(2 * unit);
        pen.setStyle(Qt::DashLine);
        break;
    case TileState::AllSilent:
        pen.setWidth(3 * unit);
        break;
    case TileState::NotProbed:
    case TileState::NoAddress:
        pen.setWidth(unit);
        pen.setStyle(Qt::DotLine);
        break;
    }
    return pen;
}

} // namespace

PlantWall::PlantWall(MachineFilterModel* shown, QWidget* parent)
    : QAbstractScrollArea(parent), m_shown(shown), m_theme(wallThemeOf(palette()))
{
    setObjectName(QStringLiteral("plantWall"));
    setFocusPolicy(Qt::StrongFocus);
    setFrameShape(QFrame::NoFrame);
    // Qt does not clear the viewport before a paint, so paintEvent has to fill the whole dirty
    // area itself.
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    const auto again = [this] {
        rebuild();
    };
    // Changed cells have their own slot, because they need not move any tile. The other signals
    // can shift row numbers, on which m_tileOfRow depends, so they read everything again.
    connect(m_shown, &QAbstractItemModel::dataChanged, this, &PlantWall::onDataChanged);
    connect(m_shown, &QAbstractItemModel::rowsInserted, this, again);
    connect(m_shown, &QAbstractItemModel::rowsRemoved, this, again);
    connect(m_shown, &QAbstractItemModel::rowsMoved, this, again);
    connect(m_shown, &QAbstractItemModel::modelReset, this, again);
    connect(m_shown, &QAbstractItemModel::layoutChanged, this, again);
    rebuild();
}

void PlantWall::setTheme(WallTheme theme)
{
    // From here on a change of palette or style no longer replaces the theme.
    m_themeChosen = true;
    m_theme = theme;
    viewport()->update();
}

void PlantWall::changeEvent(QEvent* event)
{
    QAbstractScrollArea::changeEvent(event);
    if (!m_themeChosen &&
        (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange)) {
        m_theme = wallThemeOf(palette());
        viewport()->update();
    }
}

void PlantWall::rebuild()
{
    const MachineListModel* list = m_shown->machines();
    m_tiles.clear();
    m_tiles.reserve(static_cast<size_t>(m_shown->rowCount()));
    for (int shownRow = 0; shownRow < m_shown->rowCount(); ++shownRow) {
        // A tile keeps the row of the underlying list rather than the filter's row, since the
        // signals and m_tileOfRow use the list's numbering.
        const int listRow = m_shown->mapToSource(m_shown->index(shownRow, 0)).row();
        m_tiles.push_back(wallTileOf(list->row(listRow), listRow));
    }
    sortWallTiles(m_tiles);
    // Filled after sorting, because it holds positions in the sorted m_tiles. If a list of four
    // rows shows rows 0, 2 and 3 and they sort as 3, 0, 2, the table becomes 1, -1, 2, 0.
    m_tileOfRow.assign(static_cast<size_t>(list->rowCount()), -1);
    for (size_t index = 0; index < m_tiles.size(); ++index)
        m_tileOfRow[static_cast<size_t>(m_tiles[index].listRow)] = static_cast<int>(index);
    relayout();
}

void PlantWall::relayout()
{
    // The groups go in tile order, so the rectangle at an index belongs to the tile at the same
    // index.
    std::vector<int> groups;
    groups.reserve(m_tiles.size());
    for (const WallTile& tile : m_tiles)
        groups.push_back(tile.group);
    m_layout = layOutWall(groups, viewport()->size());
    m_parts = tilePartsOf(QRect(QPoint(0, 0), m_layout.tileSize));
    m_numberFont = fontOfHeight(m_parts.drawingNr.height(), true);
    m_nameFont = fontOfHeight(m_parts.name.height(), false);
    m_smallFont = fontOfHeight(m_parts.foot.height(), false);
    // The device names are never cut: their font shrinks until the widest fits.
    m_labelFont = m_smallFont;
    const auto widest = [this] {
        const QFontMetrics metrics(m_labelFont);
        int width = 0;
        for (const QString& label : DeviceLabels)
            width = std::max(width, metrics.horizontalAdvance(label));
        return width;
    };
    // The first label's width stands for all three. The loop ends at 6 pixels even if the widest
    // name is still too wide, so it cannot run on in a very small tile.
    while (m_labelFont.pixelSize() > 6 && widest() > m_parts.labels[0].width())
        m_labelFont.setPixelSize(m_labelFont.pixelSize() - 1);
    for (size_t i = 0; i < DeviceLabels.size(); ++i)
        m_labels[i] = staticText(DeviceLabels[i], m_labelFont);
    // The cut depends on the fonts and on the widths in m_parts, so it comes after both are set.
    prepareTexts();
    // When the content is smaller than the viewport the maximum is negative, and Qt then keeps the
    // bar at 0, so nothing scrolls.
    horizontalScrollBar()->setRange(0, m_layout.contentSize.width() - viewport()->width());
    horizontalScrollBar()->setPageStep(viewport()->width());
    verticalScrollBar()->setRange(0, m_layout.contentSize.height() - viewport()->height());
    verticalScrollBar()->setPageStep(viewport()->height());
    verticalScrollBar()->setSingleStep(m_layout.tileSize.height() / 4);
    viewport()->update();
}

namespace {

QStaticText cut(const QFont& font, const QString& text, int width)
{
    // The text is measured in the font it is drawn with; one that is too long ends in an ellipsis.
    return staticText(QFontMetrics(font).elidedText(text, Qt::ElideRight, width), font);
}

} // namespace

PlantWall::DrawnTexts PlantWall::textsOf(const WallTile& tile) const
{
    DrawnTexts texts{cut(m_numberFont, tile.drawingNr, m_parts.drawingNr.width()),
                     cut(m_nameFont, tile.name, m_parts.name.width()),
                     {},
                     {}};
    writeFoot(tile, texts);
    return texts;
}

void PlantWall::writeFoot(const WallTile& tile, DrawnTexts& texts) const
{
    const int foot = m_parts.foot.width();
    // The time is cut first, to at most half of the foot, and the state gets what the time leaves
    // less a gap of a twentieth. In a foot 200 wide with a time 40 wide, the state may take 200 -
    // 40 - 10 = 150.
    texts.time = cut(m_smallFont, timeText(tile.lastAnswer()), foot / 2);
    const int stateWidth = foot - static_cast<int>(texts.time.size().width()) - foot / 20;
    texts.state = cut(m_smallFont, tileStateText(tile.state), stateWidth);
}

void PlantWall::prepareTexts()
{
    // Built in tile order, because paintTile looks up texts by the tile's index.
    m_texts.clear();
    m_texts.reserve(m_tiles.size());
    for (const WallTile& tile : m_tiles)
        m_texts.push_back(textsOf(tile));
}

void PlantWall::onDataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight)
{
    // A sweep writes only the device cells and their times, often: those tiles alone are read
    // again. Anything else may move tiles.
    if (topLeft.column() < MachineListModel::CPU) {
        rebuild();
        return;
    }
    const MachineListModel* list = m_shown->machines();
    for (int shownRow = topLeft.row(); shownRow <= bottomRight.row(); ++shownRow) {
        // The signal counts rows of the filter, while m_tileOfRow is indexed by rows of the list.
        const int listRow = m_shown->mapToSource(m_shown->index(shownRow, 0)).row();
        const int index = listRow >= 0 && listRow < static_cast<int>(m_tileOfRow.size())
                              ? m_tileOfRow[static_cast<size_t>(listRow)]
                              : -1;
        // A row without a tile means the table no longer matches the models, so everything is read
        // again.
        if (index < 0) {
            rebuild();
            return;
        }
        WallTile& tile = m_tiles[static_cast<size_t>(index)];
        WallTile fresh = wallTileOf(list->row(listRow), listRow);
        // Tiles are laid out by group, so a tile that changes group has to move.
        if (fresh.group != tile.group) {
            rebuild();
            return;
        }
        // Most rounds of a watch change nothing a tile says in words.
        const bool sameWords = fresh.state == tile.state && fresh.lastAnswer() == tile.lastAnswer();
        tile = std::move(fresh);
        // The tile itself is replaced in any case, because the marks are painted straight from it.
        // Only the foot is cut again; the drawing number and the name keep their prepared texts.
        if (!sameWords)
            writeFoot(tile, m_texts[static_cast<size_t>(index)]);
    }
    viewport()->update();
}

QPoint PlantWall::scrolled() const
{
    return QPoint(horizontalScrollBar()->value(), verticalScrollBar()->value());
}

QRect PlantWall::tileRect(int index) const
{
    // The layout counts from the top left of the whole wall. A tile at 500 on a wall scrolled down
    // by 300 lies at 200 in the viewport; tileAtViewport goes the other way.
    return m_layout.tiles[static_cast<size_t>(index)].translated(-scrolled());
}

int PlantWall::tileAtViewport(const QPoint& point) const
{
    return m_layout.tileAt(point + scrolled());
}

int PlantWall::currentTile() const
{
    // The current machine is searched for by id, so it stays current when tiles are sorted anew.
    // It yields -1 while the filter hides that machine, and finds it again once it is shown.
    const auto found = std::ranges::find(m_tiles, m_currentId, &WallTile::listId);
    return found == m_tiles.end() ? -1 : static_cast<int>(found - m_tiles.begin());
}

void PlantWall::chooseTile(int index)
{
    // An index outside the wall is ignored, so callers may pass on a result that found no tile.
    if (index < 0 || index >= static_cast<int>(m_tiles.size()))
        return;
    m_currentId = m_tiles[static_cast<size_t>(index)].listId;
    const QRect tile = m_layout.tiles[static_cast<size_t>(index)];
    const QRect seen(scrolled(), viewport()->size());
    // The view moves only if the tile is cut off, and leaves an eighth of a tile beyond it. With
    // tiles 160 high, a tile starting at 480 above a view that starts at 500 scrolls to 480 - 20 =
    // 460.
    if (tile.top() < seen.top())
        verticalScrollBar()->setValue(tile.top() - m_layout.tileSize.height() / 8);
    else if (tile.bottom() > seen.bottom())
        verticalScrollBar()->setValue(tile.bottom() - seen.height() +
                                      m_layout.tileSize.height() / 8);
    // Sideways the tile's left edge goes to the view's left edge, which shows its beginning even
    // when the tile is wider than the view.
    if (tile.left() < seen.left() || tile.right() > seen.right())
        horizontalScrollBar()->setValue(tile.left());
    viewport()->update();
    Q_EMIT machineChosen(m_tiles[static_cast<size_t>(index)].listRow);
}

QString PlantWall::toolTipOf(int index) const
{
    const WallTile& tile = m_tiles[static_cast<size_t>(index)];
    QStringList lines{tile.drawingNr + u' ' + tile.name, wallGroupName(tile.group) +
                                                             QStringLiteral(": ") +
                                                             tileStateText(tile.state).toLower()};
    // One line per device, with the same index into labels, marks and times.
    for (size_t device = 0; device < tile.marks.size(); ++device)
        lines.append(DeviceLabels[device] + QStringLiteral(" ") +
                     deviceMarkText(tile.marks[device]) + QStringLiteral(", ") +
                     MachineListModel::lastAnsweredText(tile.lastAnswered[device]).toLower());
    return lines.join(u'\n');
}

void PlantWall::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    // Tile sizes, fonts and cut texts all follow from the viewport's size, so they are worked out
    // again.
    relayout();
}

void PlantWall::paintEvent(QPaintEvent* event)
{
    QPainter painter(viewport());
    const QRect dirty = event->rect();
    painter.fillRect(dirty, wallBackground(m_theme));
    const QPoint offset = scrolled();
    // After this the painter takes wall coordinates, and the dirty area is shifted to match.
    // Scrolled down by 300, a dirty strip from 0 to 599 becomes the band from 300 to 899.
    painter.translate(-offset);
    const QRect band = dirty.translated(offset);
    for (const WallSection& section : m_layout.sections) {
        if (section.heading.intersects(band))
            paintHeading(painter, section);
    }
    const auto [first, end] = m_layout.tilesInBand(band.top(), band.bottom());
    // The range is chosen by height alone and excludes its end; the test inside drops tiles to the
    // left or right of the band.
    for (int index = first; index < end; ++index) {
        if (m_layout.tiles[static_cast<size_t>(index)].intersects(band))
            paintTile(painter, index);
    }
    // Drawn after the tiles, so that no neighbour paints over the frame. With a gap of 8 the frame
    // is 4 thick and runs 4 outside the tile, in the space between tiles.
    const int current = currentTile();
    if (current >= 0 && current >= first && current < end) {
        const int gap = WallMetrics().gap;
        painter.setPen(QPen(focusColour(m_theme), gap / 2));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(m_layout.tiles[static_cast<size_t>(current)].adjusted(-gap / 2, -gap / 2,
                                                                               gap / 2, gap / 2));
    }
}

void PlantWall::paintHeading(QPainter& painter, const WallSection& section) const
{
    const QRect heading = section.heading;
    // The coloured square takes three fifths of the heading's height and the text starts one and a
    // half squares in: a heading 30 high has a square of 18 and text from 27.
    const int side = heading.height() * 3 / 5;
    const QRect swatch(heading.left(), heading.center().y() - side / 2, side, side);
    painter.fillRect(swatch, tileBackground(m_theme, section.group));
    painter.setPen(wallText(m_theme));
    painter.drawRect(swatch);
    QFont font = fontOfHeight(heading.height(), true);
    painter.setFont(font);
    painter.drawText(
        heading.adjusted(side + side / 2, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter,
        QStringLiteral("%1 (%2)").arg(wallGroupName(section.group)).arg(section.count));
}

void PlantWall::paintTile(QPainter& painter, int index) const
{
    const WallTile& tile = m_tiles[static_cast<size_t>(index)];
    const DrawnTexts& texts = m_texts[static_cast<size_t>(index)];
    const QRect rect = m_layout.tiles[static_cast<size_t>(index)];
    painter.fillRect(rect, tileBackground(m_theme, tile.group));
    // A fortieth of the tile's height, at least 2 pixels: a tile 160 high has a unit of 4.
    const int unit = std::max(2, rect.height() / 40);
    const QPen border = borderPen(stateColour(m_theme, tile.state), tile.state, unit);
    painter.setPen(border);
    painter.setBrush(Qt::NoBrush);
    // The pen is centred on the line it draws, so the rectangle moves in by half its width to keep
    // the border inside the tile. The further 1 is there because drawRect reaches one pixel past
    // the right and bottom of a QRect.
    const int inset = border.width() / 2;
    painter.drawRect(rect.adjusted(inset, inset, -inset - 1, -inset - 1));

    const QPoint origin = rect.topLeft();
    // Parts are measured from the tile's own corner, so the origin is added. The text is centred
    // in the part's height.
    const auto textAt = [&painter, &origin](const QRect& part, const QStaticText& text) {
        const qreal height = text.size().height();
        painter.drawStaticText(QPointF(origin.x() + part.left(),
                                       origin.y() + part.top() + (part.height() - height) / 2),
                               text);
    };
    painter.setPen(wallText(m_theme));
    // Each font matches the one its text was prepared with; with another font QStaticText would
    // have to lay the text out again.
    painter.setFont(m_numberFont);
    textAt(m_parts.drawingNr, texts.drawingNr);
    painter.setFont(m_nameFont);
    textAt(m_parts.name, texts.name);
    painter.setFont(m_labelFont);
    for (size_t device = 0; device < tile.marks.size(); ++device)
        textAt(m_parts.labels[device], m_labels[device]);
    painter.setFont(m_smallFont);
    const QRect foot = m_parts.foot;
    textAt(foot, texts.state);
    // Moving the left edge puts the time at the right end: in a foot 200 wide, a time 40 wide
    // starts at 160.
    textAt(foot.adjusted(foot.width() - static_cast<int>(texts.time.size().width()), 0, 0, 0),
           texts.time);
    // Only the round and slanted marks need smoothing; it is the dearest part of a paint.
    painter.setRenderHint(QPainter::Antialiasing);
    for (size_t device = 0; device < tile.marks.size(); ++device)
        paintMark(painter, m_parts.marks[device].translated(origin), tile.marks[device]);
    // The same painter goes on to the next tile, whose border and texts are drawn without
    // smoothing.
    painter.setRenderHint(QPainter::Antialiasing, false);
}

void PlantWall::paintMark(QPainter& painter, const QRect& square, DeviceMark mark) const
{
    const QColor colour = markColour(m_theme, mark);
    const qreal side = square.width();
    const QRectF box(square);
    const QPointF centre = box.center();
    // Sizes are shares of the square's side, with lines at least 2 pixels wide. A side of 40 gives
    // lines of 6.4, a disc of radius 18 for an answer and a ring of radius 16 for a missing
    // address.
    QPen pen(colour, std::max(2.0, side * 0.16), Qt::SolidLine, Qt::FlatCap);
    switch (mark) {
    case DeviceMark::Answers:
        painter.setPen(Qt::NoPen);
        painter.setBrush(colour);
        painter.drawEllipse(centre, side * 0.45, side * 0.45);
        break;
    case DeviceMark::Silent: {
        painter.setPen(pen);
        const qreal reach = side * 0.38;
        painter.drawLine(centre + QPointF(-reach, -reach), centre + QPointF(reach, reach));
        painter.drawLine(centre + QPointF(-reach, reach), centre + QPointF(reach, -reach));
        break;
    }
    case DeviceMark::NotProbed:
        painter.setPen(pen);
        painter.drawLine(centre + QPointF(-side * 0.42, 0), centre + QPointF(side * 0.42, 0));
        break;
    case DeviceMark::NoAddress:
        // The ring's line is thinner than the others, which keeps its middle open and sets it
        // apart from the filled disc.
        pen.setWidthF(std::max(2.0, side * 0.1));
        painter.setPen(pen);
        // The disc of an answering device leaves its brush in the painter, and without this reset
        // the ring after it would be filled.
        painter.setBrush(Qt::NoBrush);
        painter.drawEllipse(centre, side * 0.4, side * 0.4);
        break;
    }
}

void PlantWall::mousePressEvent(QMouseEvent* event)
{
    const int index = tileAtViewport(event->position().toPoint());
    // The right button is left to contextMenuEvent, which chooses the tile itself.
    if (index >= 0 && event->button() == Qt::LeftButton)
        chooseTile(index);
}

void PlantWall::contextMenuEvent(QContextMenuEvent* event)
{
    // The menu key asks for the current tile; the mouse for the tile under it (the event comes
    // from the viewport).
    if (event->reason() == QContextMenuEvent::Keyboard) {
        openMenuOfCurrent();
        return;
    }
    const int index = tileAtViewport(event->pos());
    if (index < 0)
        return;
    // The machine is chosen before its menu is asked for, so machineChosen arrives ahead of
    // menuRequested.
    chooseTile(index);
    Q_EMIT menuRequested(m_tiles[static_cast<size_t>(index)].listRow, event->globalPos());
}

void PlantWall::keyPressEvent(QKeyEvent* event)
{
    const int current = currentTile();
    const auto step = [&event]() -> std::optional<WallStep> {
        switch (event->key()) {
        case Qt::Key_Left:
            return WallStep::Left;
        case Qt::Key_Right:
            return WallStep::Right;
        case Qt::Key_Up:
            return WallStep::Up;
        case Qt::Key_Down:
            return WallStep::Down;
        case Qt::Key_Home:
            return WallStep::First;
        case Qt::Key_End:
            return WallStep::Last;
        default:
            return std::nullopt;
        }
    }();
    if (step) {
        // current is -1 when no shown tile is current; neighbour receives that as it is, and
        // chooseTile ignores a result outside the wall.
        chooseTile(m_layout.neighbour(current, *step));
        return;
    }
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        openMenuOfCurrent();
        return;
    }
    QAbstractScrollArea::keyPressEvent(event);
}

void PlantWall::openMenuOfCurrent()
{
    const int current = currentTile();
    if (current < 0)
        return;
    // There may be no pointer near the tile when a key asks, so the menu is placed at the tile's
    // centre.
    Q_EMIT menuRequested(m_tiles[static_cast<size_t>(current)].listRow,
                         viewport()->mapToGlobal(tileRect(current).center()));
}

bool PlantWall::viewportEvent(QEvent* event)
{
    // Other events have to reach the base class, which hands the viewport's paint, mouse and menu
    // events to the handlers above.
    if (event->type() != QEvent::ToolTip)
        return QAbstractScrollArea::viewportEvent(event);
    const auto* help = static_cast<QHelpEvent*>(event);
    const int index = tileAtViewport(help->pos());
    if (index < 0)
        QToolTip::hideText();
    else
        QToolTip::showText(help->globalPos(), toolTipOf(index), viewport(), tileRect(index));
    return true;
}
