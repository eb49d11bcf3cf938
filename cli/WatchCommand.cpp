/*
 * Runs the plant watch in an event loop of its own and prints a line for each change it reports. A
 * signal handler sets g_interrupted, a timer in the loop turns that into watch.stop(), and the
 * watch's stopped signal ends the loop. What could not be stored by then is counted, and decides
 * between exit status 0 and 1.
 */
#include "WatchCommand.h"

#include "CliSettings.h"
#include "PrintedText.h"
#include "history/DeviceHistory.h"
#include "network/EchoProbe.h"
#include "network/PlantWatch.h"
#include "register/RegisterSchema.h"

#include <QEventLoop>
#include <QSysInfo>
#include <QTimer>

#include <nlohmann/json.hpp>

#include <atomic>
#include <csignal>

namespace {

// Written in the signal handler and read by the timer in watchPlant; nothing sets it back.
std::atomic<bool> g_interrupted{false};

void onInterrupt(int)
{
    g_interrupted = true;
}

// The device name is lower-cased in the JSON form only; the plain record keeps it as stored.
QString changeLine(const DeviceChange& change, bool json)
{
    const QString state = store::historyState(change.Answered);
    const QString time = store::historyTime(change.Time);
    if (!json)
        return printableRecord({time, change.DrawingNr, change.Device, change.Address, state});
    // In the order a reader expects them, not sorted.
    const nlohmann::ordered_json line = {{"drawingNr", change.DrawingNr.toStdString()},
                                         {"device", change.Device.toLower().toStdString()},
                                         {"address", change.Address.toStdString()},
                                         {"state", state.toStdString()},
                                         {"time", time.toStdString()}};
    // dump() without an indent adds no line breaks, so a change stays one line.
    return QString::fromStdString(line.dump());
}

} // namespace

int watchPlant(CliContext& context, const CliArguments& arguments)
{
    if (!arguments.wellFormed() || !arguments.values().isEmpty())
        throw UsageError("watch takes --period SECONDS, --json and --purge-every-computer");
    GlobalSettings settings;
    loadCliSettings(context, settings);
    int period = settings.integer(SettingKey::WatchPeriod);
    const bool json = arguments.isSet(QStringLiteral("json"));
    if (arguments.isSet(QStringLiteral("period"))) {
        bool ok = false;
        // toInt reports "abc" and "1.5" through ok; 0 and negative numbers fail the second test.
        period = arguments.value(QStringLiteral("period")).toInt(&ok);
        if (!ok || period < 1)
            throw UsageError("--period takes a whole number of seconds, 1 or more");
    }

    PlantWatch watch(context.store, &EchoAddress, QSysInfo::machineHostName());
    watch.setPeriod(std::chrono::seconds(period));
    watch.setHistoryDays(settings.integer(SettingKey::HistoryDays));
    watch.setPurgeEveryComputer(arguments.isSet(QStringLiteral("purge-every-computer")));
    QObject::connect(&watch, &PlantWatch::changed, [&context, json](const DeviceChange& change) {
        context.out << changeLine(change, json) << '\n';
        // Flushed for each change, or a program reading a pipe would see it only once the buffer
        // filled.
        context.out.flush();
    });
    QObject::connect(&watch, &PlantWatch::storeFailed, [&context, &watch](const StoreError& error) {
        context.err << "dorvik-cli: " << watch.waitingChanges()
                    << " changes wait to be stored: " << error.message() << '\n';
        context.err.flush();
    });

    QEventLoop loop;
    // Connected before watch.start(), so that no stop is missed.
    QObject::connect(&watch, &PlantWatch::stopped, &loop, &QEventLoop::quit);
    // The signal only sets a flag; the loop looks at it a few times a second.
    std::signal(SIGINT, onInterrupt);
    std::signal(SIGTERM, onInterrupt);
    QTimer interrupt;
    // After the flag is set, each tick calls stop() again until the loop ends.
    QObject::connect(&interrupt, &QTimer::timeout, &watch, [&watch] {
        if (g_interrupted)
            watch.stop();
    });
    interrupt.start(100);
    watch.start();
    loop.exec();
    QString why;
    // Asked after the loop, when no further round can add changes through it; the number returned
    // is what is reported as lost.
    const int lost = watch.storeWaiting(&why);
    if (lost == 0)
        return 0;
    context.err << "dorvik-cli: " << lost << (lost == 1 ? " change was" : " changes were")
                << " not stored: " << why << '\n';
    return 1;
}
