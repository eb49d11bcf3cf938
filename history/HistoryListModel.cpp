/*
 * Feeds a table view from the store in pages. setFilter() empties the list and reads the first
 * page; the view asks for more through canFetchMore() and fetchMore(), and each answer arrives in
 * append(). m_reads numbers the reads, so that an answer to an earlier one is ignored.
 */
#include "HistoryListModel.h"

#include "DeviceHistory.h"
#include "jobs/BackgroundCall.h"
#include "register/RegisterSchema.h"

#include <QPointer>

// m_atEnd starts out true, so the view can fetch nothing until setFilter() is called.
HistoryListModel::HistoryListModel(MachineStore store, QObject* parent)
    : QAbstractTableModel(parent), m_store(std::move(store))
{}

void HistoryListModel::setFilter(const HistoryFilter& filter)
{
    beginResetModel();
    m_filter = filter;
    m_rows.clear();
    m_atEnd = false;
    endResetModel();
    readPage();
}

void HistoryListModel::readPage()
{
    // A new filter raises the number while an older read may still run; that read then no longer
    // matches.
    const int read = ++m_reads;
    m_reading = true;
    // The next page starts after the last row held; an empty list starts at the newest change.
    const std::optional<HistoryCursor> after =
        m_rows.isEmpty() ? std::nullopt : std::optional(historyCursorAfter(m_rows));
    // The work gets copies of store, filter and cursor and does not touch the model, which may be
    // deleted meanwhile; the callbacks check that through the QPointer.
    startCall<QList<DeviceChange>>(
        jobRunner(), QStringLiteral("Read history"), QString(),
        [store = m_store, filter = m_filter, after] {
            return store.SelectHistoryPage(filter, after, PageSize);
        },
        [model = QPointer(this), read](QList<DeviceChange> page) {
            if (model && read == model->m_reads)
                model->append(page);
        },
        [model = QPointer(this), read] {
            // A failed read is not tried again until the next filter.
            if (model && read == model->m_reads) {
                model->m_reading = false;
                model->m_atEnd = true;
            }
        });
}

void HistoryListModel::append(const QList<DeviceChange>& page)
{
    m_reading = false;
    // 200 rows promise another page, 199 are the end. A history of exactly 200 takes one more,
    // empty read.
    m_atEnd = page.size() < PageSize;
    // Noted before the rows go in, as the list is no longer empty afterwards.
    const bool first = m_rows.isEmpty();
    // The range of beginInsertRows includes its last row: 50 rows after 200 are 200 to 249. An
    // empty page would give a last row before the first.
    if (!page.isEmpty()) {
        beginInsertRows(QModelIndex(), static_cast<int>(m_rows.size()),
                        static_cast<int>(m_rows.size() + page.size() - 1));
        m_rows.append(page);
        endInsertRows();
    }
    // Sent for an empty page too, so that a listener learns that nothing matched.
    if (first)
        Q_EMIT firstPageIn(page);
}

int HistoryListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
}

int HistoryListModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant HistoryListModel::data(const QModelIndex& index, int role) const
{
    if (role != Qt::DisplayRole || !index.isValid())
        return QVariant();
    const DeviceChange& shown = m_rows.at(index.row());
    switch (index.column()) {
    case Time:
        return changeTimeText(shown.Time);
    case DrawingNr:
        return shown.DrawingNr;
    case Device:
        return shown.Device;
    case Address:
        return shown.Address;
    case State:
        return store::historyState(shown.Answered);
    case SeenBy:
        return shown.Computer;
    default:
        return QVariant();
    }
}

QVariant HistoryListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QVariant();
    // In the order of the Column enum, which is the index here.
    const QString headings[] = {QStringLiteral("Time"),   QStringLiteral("Drawing nr"),
                                QStringLiteral("Device"), QStringLiteral("Address"),
                                QStringLiteral("State"),  QStringLiteral("Seen by")};
    return section >= 0 && section < ColumnCount ? headings[section] : QVariant();
}

bool HistoryListModel::canFetchMore(const QModelIndex& parent) const
{
    // While a page is on its way, a second read would start from the same cursor and list its rows
    // twice.
    return !parent.isValid() && !m_atEnd && !m_reading;
}

void HistoryListModel::fetchMore(const QModelIndex& parent)
{
    if (canFetchMore(parent))
        readPage();
}
