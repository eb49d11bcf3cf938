/*
 * Copies a filtered history to a CSV file page by page; the file replaces the old one only at
 * commit(), after every page was written.
 */
#include "HistoryExport.h"

#include "DeviceHistory.h"
#include "ui/WholeFileSave.h"

namespace {

constexpr int PageSize = 10000;

} // namespace

bool exportHistory(const MachineStore& store, const HistoryFilter& filter, const QString& path,
                   QString* error)
{
    ui::WholeFileSave file(path);
    try {
        std::optional<HistoryCursor> at;
        QList<DeviceChange> page = store.SelectHistoryPage(filter, at, PageSize);
        bool written = file.open() && file.write(historyCsv(page));
        // A full page may have more behind it: exactly 10000 changes cost a second read, which
        // comes back empty.
        while (written && page.size() == PageSize) {
            // Taken from the old page, before the next read replaces it.
            at = historyCursorAfter(page, at);
            page = store.SelectHistoryPage(filter, at, PageSize);
            written = file.write(historyCsvRecords(page));
        }
        if (written && file.commit())
            return true;
        *error = file.errorString();
    } catch (const StoreError& failure) {
        *error = failure.message();
    }
    return false;
}
