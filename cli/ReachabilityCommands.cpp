#include "ReachabilityCommands.h"

#include "network/PingAddress.h"
#include "network/ReachabilitySweep.h"
#include "register/MachineListLoading.h"
#include "ui/MachineListModel.h"

namespace {

QString reachabilityTag(const QStringList& tags)
{
    for (const QString& tag : tags) {
        if (tag == QLatin1String("Online") || tag == QLatin1String("Offline"))
            return tag;
    }
    return QString();
}

} // namespace

int pingAll(CliContext& context, const QStringList& arguments)
{
    if (!arguments.isEmpty())
        throw UsageError("ping-all takes no arguments");
    MachineListModel list;
    loadMachineList(list, context.store);
    sweepReachability(list, context.store, &PingAddress, [] { return true; });
    for (int row = 0; row < list.rowCount(); ++row) {
        const QStringList fields = {
            list.cell(row, MachineListModel::DrawingNr), list.cell(row, MachineListModel::CPU),
            list.cell(row, MachineListModel::HMI), list.cell(row, MachineListModel::IO),
            reachabilityTag(list.tags(row))};
        context.out << fields.join(QLatin1Char('\t')) << '\n';
    }
    return 0;
}
