#pragma once

#include "WallColours.h"
#include "WallLayout.h"
#include "WallTile.h"

#include <QAbstractScrollArea>
#include <QFont>
#include <QStaticText>

#include <vector>

class MachineFilterModel;

// The machines the list shows as tiles, by group, for a screen read from across the room: each
// tile's border and words say whether all of its devices answer, some or none, and a mark of its
// own shape per device says which. It repaints as the list's cells change.
class PlantWall final : public QAbstractScrollArea
{
    Q_OBJECT

public:
    // The texts of a tile as drawn, cut to fit; the tooltip holds them whole.
    struct DrawnTexts
    {
        QStaticText drawingNr;
        QStaticText name;
        QStaticText state;
        QStaticText time;
    };

    explicit PlantWall(MachineFilterModel* shown, QWidget* parent = nullptr);

    // The palette's theme until told otherwise.
    void setTheme(WallTheme theme);

    const std::vector<WallTile>& tiles() const { return m_tiles; }
    const WallLayout& wallLayout() const { return m_layout; }
    const DrawnTexts& drawnTexts(int index) const { return m_texts[static_cast<size_t>(index)]; }
    // In the viewport's coordinates, after scrolling.
    QRect tileRect(int index) const;
    QString toolTipOf(int index) const;
    int currentTile() const;
    // Makes the tile current, scrolls it into sight and tells which machine it is.
    void chooseTile(int index);

Q_SIGNALS:
    // listRow: the machine's row in the list (MachineListModel), not in the filter.
    void machineChosen(int listRow);
    // The machine's row menu is wanted, at globalPos.
    void menuRequested(int listRow, const QPoint& globalPos);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool viewportEvent(QEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void rebuild();
    void relayout();
    void onDataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight);
    DrawnTexts textsOf(const WallTile& tile) const;
    // The state's words and the time, which answers change.
    void writeFoot(const WallTile& tile, DrawnTexts& texts) const;
    void prepareTexts();
    void paintHeading(QPainter& painter, const WallSection& section) const;
    void paintTile(QPainter& painter, int index) const;
    void paintMark(QPainter& painter, const QRect& square, DeviceMark mark) const;
    void openMenuOfCurrent();
    int tileAtViewport(const QPoint& point) const;
    QPoint scrolled() const;

    MachineFilterModel* m_shown;
    WallTheme m_theme;
    bool m_themeChosen = false;
    std::vector<WallTile> m_tiles;
    WallLayout m_layout;
    std::vector<DrawnTexts> m_texts;
    // The tile of each list row; -1 for rows the filter hides.
    std::vector<int> m_tileOfRow;
    // One tile's parts at the origin; every tile is the same size.
    TileParts m_parts;
    QFont m_numberFont;
    QFont m_nameFont;
    QFont m_smallFont;
    QFont m_labelFont;
    std::array<QStaticText, 3> m_labels;
    quint64 m_currentId = 0;
};
