#pragma once

#include "ui/MachineListModel.h"

#include <QTreeView>

#include <array>

class QMenu;

struct ColumnLayout
{
    std::array<int, MachineListModel::ColumnCount> widths{};
    std::array<bool, MachineListModel::ColumnCount> stretch{};
};

// The machine list `tree`: headings that sort, per-column minimum widths and stretch flags,
// the header menu, the row menu and the Shift+Up/Down selection extension.
class MachineTreeView final : public QTreeView
{
    Q_OBJECT

public:
    static constexpr int VisibleRows = 19;
    static constexpr std::array<int, MachineListModel::ColumnCount> MinimumWidths = {80, 250, 25,
                                                                                     50, 50,  50};

    // shown: what the view shows of the list (a filter over it); the list itself by default.
    MachineTreeView(MachineListModel* model, QWidget* parent, QAbstractItemModel* shown = nullptr);

    MachineListModel* machines() const { return m_model; }
    QMenu* headerMenu() const { return m_headerMenu; }
    QMenu* itemMenu() const { return m_itemMenu; }

    void applyColumnLayout(const ColumnLayout& layout);
    ColumnLayout columnLayout() const;
    // Makes the row of `index` (of the view's model) the only selected one and pops the row menu
    // up at globalPos, as a right-click on it does.
    void popUpItemMenu(const QModelIndex& index, const QPoint& globalPos);
    // Each heading's click sorts its column, ascending first.
    void enableHeadingSort();

    void HideColumn();
    void shift_down();
    void shift_up();

    QSize sizeHint() const override;

Q_SIGNALS:
    // A right-click made `row` (a list row) the only selected row; the item menu is about to
    // pop up.
    void itemMenuAboutToShow(int row);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void onHeaderContextMenu(const QPoint& position);
    void onContextMenu(const QPoint& position);
    void onSectionResized(int column, int oldSize, int newSize);
    void stretchColumns(int difference);
    void extendSelection(int step);
    void setWidth(int column, int width);

    MachineListModel* m_model;
    QMenu* m_headerMenu;
    QMenu* m_itemMenu;
    std::array<bool, MachineListModel::ColumnCount> m_stretch{};
    int m_headerColumn = -1;
    bool m_layingOut = false;
};
