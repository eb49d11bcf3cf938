/*
 * Shows the machines as a flat table and manages the column widths itself, since there is no
 * horizontal scroll bar to reach what does not fit. Widths set by code go through setWidth, which
 * raises m_layingOut so that the minimum check in onSectionResized leaves them alone. Sorting is
 * asked of the list model directly, while selection and menus work on indexes of the model the
 * view shows, which may be a filter over that list.
 */
#include "MachineTreeView.h"

#include "MachineRowDelegate.h"
#include "ui/SelectedRows.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QResizeEvent>
#include <QScrollBar>

MachineTreeView::MachineTreeView(MachineListModel* model, QWidget* parent,
                                 QAbstractItemModel* shown)
    : QTreeView(parent), m_model(model), m_headerMenu(new QMenu(this)), m_itemMenu(new QMenu(this))
{
    setObjectName(QStringLiteral("tree"));
    setModel(shown ? shown : model);
    setRootIsDecorated(false);
    setItemsExpandable(false);
    setUniformRowHeights(true);
    setAllColumnsShowFocus(true);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    verticalScrollBar()->setObjectName(QStringLiteral("scrollbar"));
    setItemDelegate(new MachineRowDelegate(this));
    setContextMenuPolicy(Qt::CustomContextMenu);

    QHeaderView* heading = header();
    heading->setStretchLastSection(false);
    heading->setSectionsMovable(false);
    // Zero has to be a legal width, because that is how a column is hidden here; the per-column
    // minimums are kept by onSectionResized instead.
    heading->setMinimumSectionSize(0);
    heading->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    heading->setSectionResizeMode(QHeaderView::Interactive);
    heading->setContextMenuPolicy(Qt::CustomContextMenu);

    m_headerMenu->setObjectName(QStringLiteral("Header_menu"));
    m_itemMenu->setObjectName(QStringLiteral("Item_menu"));

    connect(heading, &QHeaderView::customContextMenuRequested, this,
            &MachineTreeView::onHeaderContextMenu);
    connect(this, &QWidget::customContextMenuRequested, this, &MachineTreeView::onContextMenu);
    connect(heading, &QHeaderView::sectionResized, this, &MachineTreeView::onSectionResized);
}

// Call it once: each call connects another click handler to the headings.
void MachineTreeView::enableHeadingSort()
{
    m_model->resetHeadingDirections();
    header()->setSectionsClickable(true);
    header()->setSortIndicatorShown(true);
    // Section -1 means no arrow is drawn until a heading is clicked.
    header()->setSortIndicator(-1, Qt::AscendingOrder);
    connect(header(), &QHeaderView::sectionClicked, this, [this](int column) {
        const bool reverse = m_model->headingSortsDescending(column);
        m_model->sortMachineView(column, reverse);
        header()->setSortIndicator(column, reverse ? Qt::DescendingOrder : Qt::AscendingOrder);
    });
}

// Asks for the height of the heading, 19 rows and the frame's upper and lower edges; the width
// stays the base class's.
QSize MachineTreeView::sizeHint() const
{
    QSize size = QTreeView::sizeHint();
    size.setHeight(header()->sizeHint().height() + VisibleRows * MachineRowDelegate::RowHeight +
                   2 * frameWidth());
    return size;
}

// resizeSection emits sectionResized before it returns, so the flag is still up when
// onSectionResized runs. The old value is put back rather than false, so a nested call does not
// drop the guard of an outer one.
void MachineTreeView::setWidth(int column, int width)
{
    const bool wasLayingOut = m_layingOut;
    m_layingOut = true;
    header()->resizeSection(column, width);
    m_layingOut = wasLayingOut;
}

// Widths below the minimum are taken as given, since setWidth keeps the minimum check out;
// negative ones become 0, which hides the column.
void MachineTreeView::applyColumnLayout(const ColumnLayout& layout)
{
    m_stretch = layout.stretch;
    for (int column = 0; column < MachineListModel::ColumnCount; ++column)
        setWidth(column, std::max(0, layout.widths[column]));
}

ColumnLayout MachineTreeView::columnLayout() const
{
    ColumnLayout layout;
    layout.stretch = m_stretch;
    for (int column = 0; column < MachineListModel::ColumnCount; ++column)
        layout.widths[column] = header()->sectionSize(column);
    return layout;
}

void MachineTreeView::resizeEvent(QResizeEvent* event)
{
    QTreeView::resizeEvent(event);
    // The first resize has no old size (its width is -1), so the columns are fitted to the whole
    // view: sections totalling 900 in a width of 1000 share out 100. Later resizes share out just
    // the change, so a gap left by narrowing a column by hand stays.
    if (event->oldSize().width() < 0) {
        int total = 0;
        for (int column = 0; column < MachineListModel::ColumnCount; ++column)
            total += header()->sectionSize(column);
        stretchColumns(event->size().width() - total);
    } else {
        stretchColumns(event->size().width() - event->oldSize().width());
    }
}

// When the list changes width, the stretchable columns share out the change, never going
// below their minimum widths; setting widths by hand leaves the rest of the list empty.
void MachineTreeView::stretchColumns(int difference)
{
    // Shares follow the columns' present widths, so the name column takes most of the room.
    while (difference != 0) {
        // Each pass shares out what is still left. Shrinking columns of 180 and 270 (minimums 80
        // and 250) by 90 first gives 144 and 250, because the second stops at its minimum; the 34
        // still missing come off the first on the next pass, which leaves 110.
        std::vector<int> stretchable;
        int stretchableWidth = 0;
        for (int column = 0; column < MachineListModel::ColumnCount; ++column) {
            const int width = header()->sectionSize(column);
            // Any stretchable column may grow, but only one above its minimum may shrink. The
            // width > 0 test below keeps hidden columns from opening again.
            const bool canGive = difference > 0 || width > MinimumWidths[column];
            if (m_stretch[column] && width > 0 && canGive) {
                stretchable.push_back(column);
                stretchableWidth += width;
            }
        }
        if (stretchable.empty() || stretchableWidth == 0)
            return;
        int applied = 0;
        for (size_t i = 0; i < stretchable.size(); ++i) {
            const int column = stretchable[i];
            const int current = header()->sectionSize(column);
            // The last column takes the remainder, so rounding loses no pixel: 10 shared by three
            // columns of 100 gives 3, 3 and 4. The product is formed in 64 bits so that it cannot
            // overflow an int.
            const int share = i + 1 == stretchable.size()
                                  ? difference - applied
                                  : static_cast<int>(static_cast<qint64>(difference) * current /
                                                     stretchableWidth);
            const int target = std::max(current + share, MinimumWidths[column]);
            applied += target - current;
            setWidth(column, target);
        }
        // Growing is done after one pass. When shrinking, a pass that moved nothing ends the loop,
        // otherwise the part held back by the minimums is tried again.
        if (applied == 0 || difference > 0)
            return;
        difference -= applied;
    }
}

// A column dragged too narrow springs back, the second one from 200 to 250 for instance; 0 is let
// through, so a column can be dragged shut.
void MachineTreeView::onSectionResized(int column, int, int newSize)
{
    if (m_layingOut || newSize == 0 || newSize >= MinimumWidths[column])
        return;
    setWidth(column, MinimumWidths[column]);
}

void MachineTreeView::onHeaderContextMenu(const QPoint& position)
{
    const int column = header()->logicalIndexAt(position);
    if (column < 0)
        return;
    // Kept for HideColumn, which the menu action calls later without saying which column was
    // meant.
    m_headerColumn = column;
    m_headerMenu->popup(header()->viewport()->mapToGlobal(position));
}

void MachineTreeView::onContextMenu(const QPoint& position)
{
    const QModelIndex index = indexAt(position);
    if (!index.isValid())
        return;
    setFocus(Qt::MouseFocusReason);
    popUpItemMenu(index, viewport()->mapToGlobal(position));
}

// The order matters: the row is selected before the signal, so listeners find the new selection,
// and the signal comes before the menu, so they can still adjust its actions. The signal carries
// the row of the list, not that of the filtered view.
void MachineTreeView::popUpItemMenu(const QModelIndex& index, const QPoint& globalPos)
{
    selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect |
                                                 QItemSelectionModel::Rows);
    Q_EMIT itemMenuAboutToShow(sourceRowOf(this, index));
    m_itemMenu->popup(globalPos);
}

// Does nothing until a heading has been right-clicked. The stretch flag is cleared too, so
// columnLayout reports the column as hidden and fixed.
void MachineTreeView::HideColumn()
{
    if (m_headerColumn < 0)
        return;
    m_stretch[m_headerColumn] = false;
    setWidth(m_headerColumn, 0);
}

// The modifiers are compared exactly, so Ctrl+Shift+Down still goes to the base class.
void MachineTreeView::keyPressEvent(QKeyEvent* event)
{
    if (event->modifiers() == Qt::ShiftModifier &&
        (event->key() == Qt::Key_Down || event->key() == Qt::Key_Up)) {
        if (event->key() == Qt::Key_Down)
            shift_down();
        else
            shift_up();
        event->accept();
        return;
    }
    QTreeView::keyPressEvent(event);
}

void MachineTreeView::shift_down()
{
    extendSelection(1);
}

void MachineTreeView::shift_up()
{
    extendSelection(-1);
}

// Adds the focus row and its neighbour to the selection and moves the focus there; the
// selection only ever grows this way.
void MachineTreeView::extendSelection(int step)
{
    // With row 5 in focus and a step of 1, rows 5 and 6 end up selected and row 6 has the focus.
    // At the first or last row, or without a focus row, nothing changes.
    const QModelIndex focus = currentIndex();
    if (!focus.isValid())
        return;
    const int next = focus.row() + step;
    const QAbstractItemModel* rows = model();
    if (next < 0 || next >= rows->rowCount())
        return;
    const QModelIndex target = rows->index(next, focus.column());
    // The ranges span all columns because select() is called below without the Rows flag and so
    // marks just the cells it is given.
    QItemSelection both(rows->index(focus.row(), 0),
                        rows->index(focus.row(), MachineListModel::ColumnCount - 1));
    both.select(rows->index(next, 0), rows->index(next, MachineListModel::ColumnCount - 1));
    // NoUpdate moves the focus without replacing the selection, to which the two rows are then
    // added.
    selectionModel()->setCurrentIndex(target, QItemSelectionModel::NoUpdate);
    selectionModel()->select(both, QItemSelectionModel::Select);
    scrollTo(target);
}
