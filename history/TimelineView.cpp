/*
 * Draws rows of timeline strips in a scrollable area and fills them from a background read. An ask
 * goes through startRead() to a job, whose result comes back on the runner's thread to
 * setTimelines(), which stores it, resets the scroll range and repaints. Painting, tooltips and
 * the context menu share timelineLayout() and the scroll bar's value, so a hit test agrees with
 * what is drawn. Saving and copying render the strip anew through stripImage() instead of taking
 * it from the screen.
 */
#include "TimelineView.h"

#include "TimelinePainter.h"
#include "jobs/BackgroundCall.h"
#include "ui/Dialogs.h"
#include "ui/WholeFileSave.h"

#include <QBuffer>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QHelpEvent>
#include <QMenu>
#include <QPainter>
#include <QPointer>
#include <QScrollBar>
#include <QToolTip>

#include <cmath>
#include <utility>

namespace {

const QString SaveTitle = QStringLiteral("Save timeline");

} // namespace

TimelineView::TimelineView(QWidget* parent)
    : QAbstractScrollArea(parent), m_theme(timelineThemeOf(palette()))
{
    setObjectName(QStringLiteral("timelineView"));
    // Painting and hit tests shift by the vertical bar's value alone, so a horizontal bar would
    // move nothing.
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    viewport()->setMouseTracking(true);
}

void TimelineView::read(const MachineStore& store, const QString& DrawingNr)
{
    // Overwrites an ask that still waits: while A is being read, asks for B and then C leave only
    // C for the next read.
    m_asked = Ask{store, DrawingNr};
    if (!m_reading)
        startRead();
}

// A plant's week keeps the store busy a while; the watch's rounds must not pile reads up.
void TimelineView::startRead()
{
    // Needs a waiting ask, which both callers make sure of. Emptying m_asked here means that
    // whatever is found there when the job ends is a newer ask.
    const Ask ask = *std::exchange(m_asked, std::nullopt);
    m_reading = true;
    const auto ended = [view = QPointer(this)](std::optional<Timelines> timelines,
                                               const QString& DrawingNr) {
        // The job can outlive the view, and its end then has nobody to tell.
        if (!view)
            return;
        // Cleared before setTimelines(), whose signal may lead a slot to call read(): that read
        // then starts at once and empties m_asked, so the check at the end does not start a second
        // one. A dropped read arrives as nullopt, leaves the timelines on show as they are and
        // still lets a waiting ask have its turn.
        view->m_reading = false;
        if (timelines && (!view->m_asked || view->m_asked->DrawingNr == DrawingNr))
            view->setTimelines(std::move(*timelines));
        if (view->m_asked)
            view->startRead();
    };
    // The key stays empty on purpose: a key already in use would start nothing and call neither
    // callback, and m_reading would stay true with later asks waiting for good. The work gets a
    // copy of the ask, so the job's thread does not touch the view.
    startCall<Timelines>(
        jobRunner(), QStringLiteral("Read timelines"), QString(),
        [ask] { return readTimelines(ask.store, ask.DrawingNr, QDateTime::currentDateTimeUtc()); },
        [ended, DrawingNr = ask.DrawingNr](Timelines timelines) {
            ended(std::move(timelines), DrawingNr);
        },
        [ended, DrawingNr = ask.DrawingNr] { ended(std::nullopt, DrawingNr); });
}

void TimelineView::setTimelines(Timelines timelines)
{
    m_timelines = std::move(timelines);
    updateScroll();
    viewport()->update();
    Q_EMIT timelinesIn();
}

void TimelineView::setTheme(TimelineTheme theme)
{
    m_theme = theme;
    m_themeSet = true;
    viewport()->update();
}

qreal TimelineView::lineHeight() const
{
    // A font 14.2 pixels high gives 15 + 4 = 19.
    return std::ceil(QFontMetricsF(font()).height()) + 4;
}

qreal TimelineView::labelWidth() const
{
    const QFontMetricsF metrics(font());
    // Eight digits are the least width, also with no rows; one longer label widens the column for
    // all rows.
    qreal widest = metrics.horizontalAdvance(QStringLiteral("00000000"));
    for (const TimelineRow& row : m_timelines.rows)
        widest = std::max(widest, metrics.horizontalAdvance(row.label));
    return widest + 4;
}

// Built anew on each call from the viewport, the font and the labels, so there is no stored layout
// to refresh when one of them changes.
TimelineLayout TimelineView::timelineLayout() const
{
    return TimelineLayout(viewport()->width(), labelWidth(), lineHeight(),
                          static_cast<int>(TimelineSpans.size()));
}

void TimelineView::updateScroll()
{
    const TimelineLayout layout = timelineLayout();
    // With rows 1000 pixels high in a viewport of 420 and a heading of 20, 400 are shown and the
    // bar runs from 0 to 600. When all rows fit, the range is 0 to 0.
    const qreal rows = layout.rowsHeight(static_cast<int>(m_timelines.rows.size()));
    const qreal shown = viewport()->height() - layout.headingHeight();
    verticalScrollBar()->setRange(0, std::max(0, static_cast<int>(std::ceil(rows - shown))));
    // The viewport can be lower than the heading, which makes shown negative; the page step stays
    // at least 1.
    verticalScrollBar()->setPageStep(std::max(1, static_cast<int>(shown)));
    verticalScrollBar()->setSingleStep(static_cast<int>(layout.rowHeight()));
}

void TimelineView::paintEvent(QPaintEvent*)
{
    QPainter painter(viewport());
    painter.fillRect(viewport()->rect(), timelineBackground(m_theme));
    const TimelineLayout layout = timelineLayout();
    const qreal scroll = verticalScrollBar()->value();
    // Only the rows in sight: a plant's thousand rows paint as fast as a dozen.
    const int first = static_cast<int>(std::floor(scroll / layout.rowHeight()));
    // With rows 20 high, a scroll of 50 and 400 pixels below the heading, first is 2 and last is
    // 23. When the rows do not fill the viewport, last lies beyond their number and is passed on
    // unclamped.
    const int last = static_cast<int>(
        std::ceil((scroll + viewport()->height() - layout.headingHeight()) / layout.rowHeight()));
    paintTimelines(painter, layout, m_timelines, {0, 1}, first, last, scroll, m_theme);
}

void TimelineView::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    updateScroll();
}

void TimelineView::changeEvent(QEvent* event)
{
    QAbstractScrollArea::changeEvent(event);
    if (event->type() == QEvent::PaletteChange && !m_themeSet) {
        m_theme = timelineThemeOf(palette());
        viewport()->update();
    }
    // The row height comes from the font, so the scroll range changes with it.
    if (event->type() == QEvent::FontChange)
        updateScroll();
}

// Takes a point of the viewport, finds the bar under it and then the segment at its x within that
// bar. The text is empty beside the bars and where the strip has no segment.
QString TimelineView::toolTipAt(QPoint point) const
{
    const TimelineLayout layout = timelineLayout();
    const qreal scroll = verticalScrollBar()->value();
    const auto hit = layout.barAt(point, static_cast<int>(m_timelines.rows.size()), scroll);
    if (!hit)
        return QString();
    const TimelineRow& row = m_timelines.rows[hit->row];
    const auto span = static_cast<size_t>(hit->column);
    const std::optional<TimelineSegment> segment =
        segmentAt(row.strips[span], layout.bar(hit->row, hit->column, scroll), point.x());
    return segment ? segmentText(row.what, *segment, m_timelines.machines) : QString();
}

bool TimelineView::viewportEvent(QEvent* event)
{
    if (event->type() == QEvent::ToolTip) {
        const auto* help = static_cast<QHelpEvent*>(event);
        const QString text = toolTipAt(help->pos());
        if (text.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(help->globalPos(), text, viewport());
        return true;
    }
    return QAbstractScrollArea::viewportEvent(event);
}

QImage TimelineView::stripImage(int row, size_t span, qreal devicePixelRatio) const
{
    return timelineStripImage(m_timelines, row, span, font(), m_theme, devicePixelRatio);
}

void TimelineView::contextMenuEvent(QContextMenuEvent* event)
{
    const QPoint point = viewport()->mapFrom(this, event->pos());
    const auto hit = timelineLayout().barAt(point, static_cast<int>(m_timelines.rows.size()),
                                            verticalScrollBar()->value());
    if (!hit)
        return;
    const auto span = static_cast<size_t>(hit->column);
    QMenu menu(this);
    QAction* save = menu.addAction(QStringLiteral("Save as PNG..."));
    save->setObjectName(QStringLiteral("saveTimeline"));
    QAction* copy = menu.addAction(QStringLiteral("Copy"));
    copy->setObjectName(QStringLiteral("copyTimeline"));
    // Null when the menu is dismissed, which matches neither action.
    const QAction* chosen = menu.exec(event->globalPos());
    if (chosen == save)
        saveStrip(hit->row, span);
    else if (chosen == copy)
        copyStrip(hit->row, span);
}

void TimelineView::copyStrip(int row, size_t span) const
{
    QGuiApplication::clipboard()->setImage(stripImage(row, span, devicePixelRatioF()));
}

void TimelineView::saveStrip(int row, size_t span)
{
    const QString path = ui::dialogs().saveFileName(this, SaveTitle, QString(),
                                                    QStringLiteral("PNG images (*.png)"));
    if (path.isEmpty())
        return;
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    // Rendered here, because the timelines, font and theme belong to the view's thread; the job
    // receives finished bytes and only writes them.
    stripImage(row, span, devicePixelRatioF()).save(&buffer, "PNG");
    startCall<QString>(
        jobRunner(), SaveTitle, QString(),
        [path, png] {
            // Stays empty on success, and the callback judges the save by that alone.
            QString error;
            ui::saveWholeFile(path, png, &error);
            return error;
        },
        [view = QPointer(this)](QString error) {
            if (!view)
                return;
            if (!error.isEmpty())
                ui::showError(view, SaveTitle,
                              QStringLiteral("The timeline could not be written: ") + error);
            Q_EMIT view->stripSaved(error.isEmpty());
        });
}
