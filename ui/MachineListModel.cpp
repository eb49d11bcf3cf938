/*
 * Holds the machine rows in a vector and serves them to views as a table. Rows come in through
 * setRows, setOrderedRows or appendRow and get an id from the m_nextId counter; the id stays with
 * the row when sorting or removal changes its position. The setters ignore positions outside the
 * table, and changes are announced through the model signals that views and proxies depend on.
 * updateRows joins changes to neighbouring rows into few signals, and sortMachineView reorders the
 * vector itself while carrying persistent indexes along.
 */
#include "MachineListModel.h"

#include "Reachability.h"

#include <algorithm>
#include <numeric>

MachineListModel::MachineListModel(QObject* parent) : QAbstractTableModel(parent) {}

const QStringList& MachineListModel::headings()
{
    static const QStringList names = {QStringLiteral("Drawing nr"), QStringLiteral("Machine Name"),
                                      QStringLiteral("Ip"),         QStringLiteral("CPU (.1)"),
                                      QStringLiteral("HMI (.2)"),   QStringLiteral("IO (.3)")};
    return names;
}

int MachineListModel::rowCount(const QModelIndex& parent) const
{
    // A table has no children, so any valid parent reports zero rows.
    return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
}

int MachineListModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant MachineListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return {};
    const Row& r = row(index.row());
    switch (role) {
    case Qt::DisplayRole:
        return r.cells[index.column()];
    case Qt::ToolTipRole:
        // The device columns start at CPU, so subtracting it turns the column into an index into
        // lastAnswered: CPU gives 0, the next column 1.
        if (index.column() >= CPU)
            return lastAnsweredText(r.lastAnswered[static_cast<size_t>(index.column() - CPU)]);
        if (index.column() == DrawingNr && r.sharedBy > 1)
            return QStringLiteral("%1 machines hold drawing number %2; Edit and Delete act on "
                                  "this one alone")
                .arg(r.sharedBy)
                .arg(r.cells[DrawingNr]);
        return r.cells[index.column()];
    case ReachabilityRole:
        return static_cast<int>(reachabilityOf(r.tags));
    default:
        return {};
    }
}

QVariant MachineListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= ColumnCount)
        return {};
    if (role == Qt::DisplayRole)
        return headings()[section];
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(Qt::Alignment(Qt::AlignLeft | Qt::AlignVCenter));
    return {};
}

void MachineListModel::setRows(std::vector<Row> rows)
{
    beginResetModel();
    m_rows = std::move(rows);
    // Ids follow the given order and the counter is not set back, so an id from the previous list
    // finds no row in this one.
    for (Row& r : m_rows)
        r.id = m_nextId++;
    endResetModel();
}

// Takes rows that are already sorted but numbered 1 to n by their original order, and shifts those
// numbers past the ids used so far. With m_nextId at 11, rows numbered 3, 1, 2 become 13, 11, 12
// and the next id is 14. The incoming numbers must be 1 to n, each once, or ids could collide.
void MachineListModel::setOrderedRows(std::vector<Row> rows)
{
    beginResetModel();
    m_rows = std::move(rows);
    const quint64 before = m_nextId - 1;
    for (Row& r : m_rows)
        r.id += before;
    m_nextId += m_rows.size();
    endResetModel();
}

int MachineListModel::appendRow(const Cells& cells, const QStringList& tags)
{
    const int position = rowCount();
    // The position must be announced before the vector grows, and the end call must follow, or
    // views and proxies lose step with the rows.
    beginInsertRows(QModelIndex(), position, position);
    m_rows.push_back(Row{m_nextId++, cells, tags, {}});
    endInsertRows();
    return position;
}

// A position outside the table gives a shared empty row instead of failing, so callers may pass
// -1. The reference points into m_rows and holds only until rows are added, removed, replaced or
// sorted.
const MachineListModel::Row& MachineListModel::row(int row) const
{
    static const Row none;
    return holds(row) ? m_rows[static_cast<size_t>(row)] : none;
}

const QString& MachineListModel::cell(int row, int column) const
{
    static const QString none;
    if (column < 0 || column >= ColumnCount)
        return none;
    // An unknown row needs no check here: row() answers with its empty row, whose cell is
    // returned.
    return this->row(row).cells[column];
}

void MachineListModel::removeRowAt(int row)
{
    if (!holds(row))
        return;
    beginRemoveRows(QModelIndex(), row, row);
    m_rows.erase(m_rows.begin() + row);
    endRemoveRows();
}

void MachineListModel::setCell(int row, int column, const QString& text)
{
    if (!holds(row) || column < 0 || column >= ColumnCount)
        return;
    m_rows[static_cast<size_t>(row)].cells[column] = text;
    const QModelIndex changed = index(row, column);
    Q_EMIT dataChanged(changed, changed, {Qt::DisplayRole});
}

void MachineListModel::setTags(int row, const QStringList& tags)
{
    if (!holds(row))
        return;
    m_rows[static_cast<size_t>(row)].tags = tags;
    // No roles named: tags change colours and what a filter matches.
    Q_EMIT dataChanged(index(row, 0), index(row, ColumnCount - 1));
}

void MachineListModel::setStoreIdentity(int row, qint64 storeId, int sharedBy)
{
    if (!holds(row))
        return;
    Row& changed = m_rows[static_cast<size_t>(row)];
    // Leaving early avoids a signal that would make views repaint and a filter test the row again
    // for nothing.
    if (changed.storeId == storeId && changed.sharedBy == sharedBy)
        return;
    changed.storeId = storeId;
    changed.sharedBy = sharedBy;
    // The number's tooltip, colour and the filter's shared-number word follow sharedBy.
    Q_EMIT dataChanged(index(row, 0), index(row, ColumnCount - 1));
}

void MachineListModel::setLastAnswered(int row, int column, const QDateTime& time)
{
    if (!holds(row) || column < CPU || column >= ColumnCount)
        return;
    m_rows[static_cast<size_t>(row)].lastAnswered[static_cast<size_t>(column - CPU)] = time;
    const QModelIndex changed = index(row, column);
    Q_EMIT dataChanged(changed, changed, {Qt::ToolTipRole});
}

namespace {

// The rows and columns one dataChanged tells about, and what changed in them.
struct ChangedBlock
{
    // Starts as an empty range: firstColumn lies beyond the last column and lastColumn before the
    // first, so the first touch sets both. isEmpty() relies on lastColumn staying -1 until then.
    int firstRow = -1;
    int lastRow = -1;
    int firstColumn = MachineListModel::ColumnCount;
    int lastColumn = -1;
    bool cells = false;
    bool lastAnswered = false;
    bool tags = false;

    bool isEmpty() const { return lastColumn < 0; }
    // Rows must be taken in ascending order, since lastRow is simply overwritten. The columns
    // become the span covering both: columns 3 to 3 joined with 5 to 5 give 3 to 5, so the signal
    // may name cells that did not change.
    void take(const ChangedBlock& row)
    {
        if (isEmpty())
            firstRow = row.firstRow;
        lastRow = row.lastRow;
        firstColumn = std::min(firstColumn, row.firstColumn);
        lastColumn = std::max(lastColumn, row.lastColumn);
        cells = cells || row.cells;
        lastAnswered = lastAnswered || row.lastAnswered;
        tags = tags || row.tags;
    }
    void touch(int column)
    {
        firstColumn = std::min(firstColumn, column);
        lastColumn = std::max(lastColumn, column);
    }
};

} // namespace

// Applies many changes with few signals by collecting adjacent rows in one block. Updates for rows
// 2, 3 and 7 send two signals, one for rows 2 to 3 and one for row 7. Only fields that hold a
// value are written; the others keep what the row had.
void MachineListModel::updateRows(std::vector<RowUpdate> updates)
{
    // Rows that do not exist are dropped first, because the loop below indexes m_rows without a
    // check.
    std::erase_if(updates, [this](const RowUpdate& update) { return !holds(update.row); });
    // Ascending order lets neighbours meet in one block. The sort is stable so that two updates
    // for the same row are applied in the order given and the later one wins.
    std::stable_sort(updates.begin(), updates.end(),
                     [](const RowUpdate& a, const RowUpdate& b) { return a.row < b.row; });
    ChangedBlock block;
    const auto tell = [this, &block] {
        if (block.isEmpty())
            return;
        // An empty role list tells views that every role may have changed. Tags affect colours,
        // reachability and filtering, so a block with tags names no roles.
        QList<int> roles;
        if (!block.tags && block.cells)
            roles.append(Qt::DisplayRole);
        if (!block.tags && block.lastAnswered)
            roles.append(Qt::ToolTipRole);
        Q_EMIT dataChanged(index(block.firstRow, block.firstColumn),
                           index(block.lastRow, block.lastColumn), roles);
        block = ChangedBlock();
    };
    for (const RowUpdate& update : updates) {
        Row& changed = m_rows[static_cast<size_t>(update.row)];
        ChangedBlock row{update.row, update.row};
        for (int column = 0; column < ColumnCount; ++column) {
            if (const std::optional<QString>& text = update.cells[column]) {
                changed.cells[column] = *text;
                row.cells = true;
                row.touch(column);
            }
        }
        for (size_t device = 0; device < update.lastAnswered.size(); ++device) {
            if (const std::optional<QDateTime>& time = update.lastAnswered[device]) {
                changed.lastAnswered[device] = *time;
                row.lastAnswered = true;
                row.touch(CPU + static_cast<int>(device));
            }
        }
        if (update.tags) {
            changed.tags = *update.tags;
            row.tags = true;
            // Touching both ends widens the signal to the whole row, since the tags affect every
            // column's look.
            row.touch(0);
            row.touch(ColumnCount - 1);
        }
        if (row.isEmpty())
            continue;
        // A block ending at row 3 takes row 4, or row 3 again, but row 5 leaves a gap, so the
        // block is sent first and a new one begins.
        if (!block.isEmpty() && update.row > block.lastRow + 1)
            tell();
        block.take(row);
    }
    // The loop sends a block only when a later row leaves a gap, so the last one is still waiting
    // here.
    tell();
}

QString MachineListModel::lastAnsweredText(const QDateTime& time)
{
    // A default-constructed QDateTime is invalid, so a device without a recorded time ends up
    // here.
    if (!time.isValid())
        return QStringLiteral("Never answered");
    return QStringLiteral("Last answered ") +
           time.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm"));
}

// Searches from the top because sorting moves rows, so an id says nothing about the position.
// Returns -1 once the row is gone.
int MachineListModel::rowOfId(quint64 id) const
{
    for (size_t i = 0; i < m_rows.size(); ++i) {
        if (m_rows[i].id == id)
            return static_cast<int>(i);
    }
    return -1;
}

// When several machines hold the number, this finds the topmost in the current order, so the
// result can change after a sort; rowOfId tells such rows apart.
int MachineListModel::rowOfDrawingNr(const QString& drawingNr) const
{
    for (size_t i = 0; i < m_rows.size(); ++i) {
        if (m_rows[i].cells[DrawingNr] == drawingNr)
            return static_cast<int>(i);
    }
    return -1;
}

// Orders texts by Unicode code point, which plain comparison of UTF-16 units does not do for
// characters stored as surrogate pairs. The result is -1, 0 or 1, and neither case nor locale
// plays a part.
int compareByCharacterCode(const QString& a, const QString& b)
{
    const qsizetype n = std::min(a.size(), b.size());
    const QChar* pa = a.constData();
    const QChar* pb = b.constData();
    for (qsizetype i = 0; i < n; ++i) {
        char16_t ca = pa[i].unicode();
        char16_t cb = pb[i].unicode();
        if (ca == cb)
            continue;
        // Surrogates stand for code points above every other UTF-16 unit.
        auto fix = [](char16_t c) -> int {
            // Swaps two ranges without overlap: E000 to FFFF moves down to D800 to F7FF, and
            // surrogates move up to F800 to FFFF. So U+FF5E becomes F75E and sorts before U+1F600,
            // whose first unit D83D becomes F83D.
            if (c >= 0xE000)
                return c - 0x800;
            if (c >= 0xD800)
                return c + 0x2000;
            return c;
        };
        return fix(ca) < fix(cb) ? -1 : 1;
    }
    if (a.size() == b.size())
        return 0;
    // With an equal beginning the shorter text comes first: "100" before "1001".
    return a.size() < b.size() ? -1 : 1;
}

// Sorts positions rather than rows, then moves each row once into its new place. The column is
// used as an index unchecked, so it must be a valid one.
void MachineListModel::sortMachineView(int column, bool reverse)
{
    std::vector<size_t> order(m_rows.size());
    std::iota(order.begin(), order.end(), size_t{0});
    std::sort(order.begin(), order.end(), [&](size_t x, size_t y) {
        const Row& a = m_rows[x];
        const Row& b = m_rows[y];
        const int byText = compareByCharacterCode(a.cells[column], b.cells[column]);
        // Equal texts are ordered by id, which makes the result definite although std::sort is not
        // stable. Reversing turns the ids round too, so the reversed list is the exact mirror.
        const bool less = byText != 0 ? byText < 0 : a.id < b.id;
        const bool greater = byText != 0 ? byText > 0 : a.id > b.id;
        return reverse ? greater : less;
    });

    // Must come before the rows move: proxies and views use this signal to save their positions as
    // persistent indexes.
    Q_EMIT layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    std::vector<int> newPosition(m_rows.size());
    std::vector<Row> sorted;
    sorted.reserve(m_rows.size());
    for (size_t i = 0; i < order.size(); ++i) {
        // order maps new positions to old ones and newPosition is its inverse: order 2, 0, 1 gives
        // newPosition 1, 2, 0, so old row 2 is now at 0.
        newPosition[order[i]] = static_cast<int>(i);
        sorted.push_back(std::move(m_rows[order[i]]));
    }
    m_rows = std::move(sorted);
    const QModelIndexList persistent = persistentIndexList();
    QModelIndexList moved;
    moved.reserve(persistent.size());
    for (const QModelIndex& old : persistent)
        moved.append(index(newPosition[static_cast<size_t>(old.row())], old.column()));
    // Moves selections and other held indexes along with their rows; without it they would point
    // at whichever machine now stands in the old position. It must happen before layoutChanged,
    // when the holders read them again.
    changePersistentIndexList(persistent, moved);
    Q_EMIT layoutChanged({}, QAbstractItemModel::VerticalSortHint);

    // Stores the opposite of the direction just used: after an ascending sort the column's entry
    // is true.
    m_headingReverse[column] = !reverse;
}
