#pragma once

#include "TimelineColours.h"
#include "TimelineLayout.h"
#include "TimelineRead.h"

#include "register/MachineStore.h"

#include <QAbstractScrollArea>

#include <optional>

// The History window's timelines: a row per device of the chosen machine, or per machine of
// the plant, each with a strip of the last day and of the last week. The pointer's tooltip
// names a stretch's state, start and end; a strip's menu saves it as a PNG or copies it.
class TimelineView final : public QAbstractScrollArea
{
    Q_OBJECT

public:
    explicit TimelineView(QWidget* parent = nullptr);

    // Reads the timelines of DrawingNr (every machine when empty) in the background and shows
    // them when they are in. One read at a time: asked again meanwhile, the view reads once
    // more when it ends, for the newest ask, and shows the ended one only if it is of the same
    // machine.
    void read(const MachineStore& store, const QString& DrawingNr);
    void setTimelines(Timelines timelines);
    const Timelines& timelines() const { return m_timelines; }

    // Follows the palette until set.
    void setTheme(TimelineTheme theme);
    TimelineTheme theme() const { return m_theme; }

    TimelineLayout timelineLayout() const;
    QString toolTipAt(QPoint point) const;
    QImage stripImage(int row, size_t span, qreal devicePixelRatio) const;
    // Asks where, then writes the strip in the background.
    void saveStrip(int row, size_t span);
    void copyStrip(int row, size_t span) const;

Q_SIGNALS:
    void timelinesIn();
    // After a save has ended; written is false when it failed and the user was told.
    void stripSaved(bool written);

protected:
    bool viewportEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void startRead();
    void updateScroll();
    qreal labelWidth() const;
    qreal lineHeight() const;

    Timelines m_timelines;
    TimelineTheme m_theme;
    bool m_themeSet = false;
    struct Ask
    {
        MachineStore store;
        QString DrawingNr;
    };
    std::optional<Ask> m_asked;
    bool m_reading = false;
};
