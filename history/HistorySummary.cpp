/*
 * Gathers the summary in up to three reads; a part that is skipped keeps its initial value, so the
 * result is complete only if `wanted` held throughout.
 */
#include "HistorySummary.h"

HistorySummary readHistorySummary(const MachineStore& store, const HistoryFilter& filter,
                                  const QDateTime& now, const std::function<bool()>& wanted)
{
    constexpr std::chrono::hours Span(24);
    HistorySummary summary;
    if (wanted())
        summary.devices = availability(
            store.SelectHistorySince(filter, now.addSecs(-std::chrono::seconds(Span).count())), now,
            Span);
    if (wanted())
        summary.count = store.CountHistory(filter);
    // An empty drawing number stands for all machines.
    if (filter.DrawingNr.isEmpty() && wanted())
        summary.drawingNrs = store.SelectHistoryDrawingNrs();
    return summary;
}
