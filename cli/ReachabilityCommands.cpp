/*
 * Probes the machines of the register and prints a line for each, as tab-separated fields or as a
 * JSON object. The list is loaded from the store and handed to a sweep, and an event loop runs
 * until the sweep reports its answers recorded. The rows are printed after that, so they appear in
 * list order, and not at all when recording failed.
 */
#include "ReachabilityCommands.h"

#include "PrintedText.h"

#include "network/EchoMethod.h"
#include "network/EchoProbe.h"
#include "network/ReachabilitySweep.h"
#include "register/MachineListLoading.h"
#include "ui/MachineListModel.h"

#include <QEventLoop>

#include <nlohmann/json.hpp>

#include <numeric>
#include <optional>

namespace {

// The first of the two tags wins; with neither, the text is empty, which the JSON shows as null.
QString reachabilityTag(const QStringList& tags)
{
    for (const QString& tag : tags) {
        if (tag == QLatin1String("Online") || tag == QLatin1String("Offline"))
            return tag;
    }
    return QString();
}

nlohmann::json textOrNull(const QString& text)
{
    return text.isEmpty() ? nlohmann::json() : nlohmann::json(text.toStdString());
}

nlohmann::json machineJson(const MachineListModel& list, int row)
{
    // The keys come out sorted by name, not in the order set here.
    nlohmann::json machine;
    machine["drawingNr"] = list.cell(row, MachineListModel::DrawingNr).toStdString();
    // Must follow the column order CPU, HMI, IO and that of lastAnswered, since one index serves
    // all three.
    const char* const devices[] = {"cpu", "hmi", "io"};
    for (int device = 0; device < 3; ++device) {
        const QDateTime& answered = list.row(row).lastAnswered[static_cast<size_t>(device)];
        machine[devices[device]] = {
            {"state", textOrNull(list.cell(row, MachineListModel::CPU + device))},
            {"lastAnswered",
             textOrNull(answered.isValid() ? answered.toUTC().toString(Qt::ISODate) : QString())}};
    }
    machine["tag"] = textOrNull(reachabilityTag(list.tags(row)));
    machine["probedBy"] = echoMethodName(echoMethodInUse()).toStdString();
    return machine;
}

} // namespace

int pingAll(CliContext& context, const CliArguments& arguments)
{
    if (!arguments.wellFormed() || !arguments.values().isEmpty())
        throw UsageError("ping-all takes no arguments but --json");
    const bool json = arguments.isSet(QStringLiteral("json"));
    MachineListModel list;
    loadMachineList(list, context.store);

    ReachabilitySweep sweep(&list, context.store, &EchoAddress);
    std::optional<StoreError> recordError;
    QObject::connect(&sweep, &ReachabilitySweep::recordFailed,
                     [&recordError](const StoreError& error) { recordError = error; });
    bool recorded = false;
    QEventLoop loop;
    QObject::connect(&sweep, &ReachabilitySweep::answersRecorded, &loop, [&] {
        recorded = true;
        loop.quit();
    });
    std::vector<int> rows(static_cast<size_t>(list.rowCount()));
    std::iota(rows.begin(), rows.end(), 0);
    sweep.start(rows);
    // If the signal came during start(), quit() had no running loop to end, and exec() would wait
    // for ever.
    if (!recorded)
        loop.exec();
    // Thrown here and not in the slot, as exceptions must not pass through Qt's event loop. Of
    // several errors the last is kept.
    if (recordError)
        throw *recordError;

    for (int row = 0; row < list.rowCount(); ++row) {
        if (json) {
            context.out << QString::fromStdString(machineJson(list, row).dump()) << '\n';
            continue;
        }
        const QStringList fields = {
            list.cell(row, MachineListModel::DrawingNr), list.cell(row, MachineListModel::CPU),
            list.cell(row, MachineListModel::HMI), list.cell(row, MachineListModel::IO),
            reachabilityTag(list.tags(row))};
        context.out << printableRecord(fields) << '\n';
    }
    // Machines that do not answer are no failure of the command.
    return 0;
}
