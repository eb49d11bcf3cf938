/*
 * Runs the repeated ping of the plant behind a checkable action and tells what it sees. The menu,
 * the key and Cancel in the status bar all work by toggling that action, and switchWatch then
 * starts or stops m_watch along with its entry among the jobs. Changes are gathered one by one in
 * onChanged and told together in onRoundFinished. The tooltips read m_lastChanges, which is filled
 * from the watch, from the register and from the history window.
 */
#include "PlantWatchControl.h"

#include "MainWindow.h"
#include "history/DesktopNotices.h"
#include "history/HistoryWindow.h"
#include "jobs/BackgroundCall.h"
#include "network/EchoProbe.h"
#include "settings/GlobalSettings.h"
#include "ui/Dialogs.h"
#include "ui/MachineFilterModel.h"
#include "ui/MachineListModel.h"

#include <QAction>
#include <QHelpEvent>
#include <QMenu>
#include <QMenuBar>
#include <QSysInfo>
#include <QToolTip>

#include <algorithm>
#include <numeric>
#include <utility>

namespace {

// Each read and write of m_lastChanges builds its key here. A device is thus known by drawing
// number and name, not by its row, which changes with sorting.
QString deviceKey(const QString& drawingNr, const QString& device)
{
    return drawingNr + QLatin1Char('/') + device;
}

QString changesText(int count)
{
    return count == 1 ? QStringLiteral("1 change") : QStringLiteral("%1 changes").arg(count);
}

} // namespace

// The watch and the painter are given m_store, because the parameter has been moved from by then.
// The painter also takes the prober out of m_watch, so the watch has to be constructed first.
PlantWatchControl::PlantWatchControl(MainWindow* root, MachineStore store, GlobalSettings& settings)
    : QObject(root), m_root(root), m_store(std::move(store)), m_settings(settings),
      m_watchAction(new QAction(QStringLiteral("Watch the plant"), root)),
      m_historyAction(new QAction(QStringLiteral("History..."), root)),
      m_viewMenu(new QMenu(QStringLiteral("&View"), root)),
      m_watch(m_store, &probeInUse, QSysInfo::machineHostName()),
      m_painter(root->machines(), m_watch.prober(), m_store)
{
    m_watchAction->setObjectName(QStringLiteral("watchAction"));
    m_watchAction->setCheckable(true);
    // F5 pings all once; F6 keeps pinging.
    m_watchAction->setShortcut(QKeySequence(Qt::Key_F6));
    m_watchAction->setShortcutContext(Qt::WindowShortcut);
    m_historyAction->setObjectName(QStringLiteral("historyAction"));
    m_historyAction->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_H));
    m_historyAction->setShortcutContext(Qt::WindowShortcut);
    m_viewMenu->setObjectName(QStringLiteral("viewMenu"));
    m_viewMenu->addAction(m_watchAction);
    m_viewMenu->addAction(m_historyAction);
    // Puts View in front of Tools; with a null action insertMenu adds it at the end.
    root->menuBar()->insertMenu(root->toolsMenu ? root->toolsMenu->menuAction() : nullptr,
                                m_viewMenu);
    root->addAction(m_watchAction);
    root->addAction(m_historyAction);

    MachineListModel* list = root->machines();
    // Takes the rows of the full list, not the filtered one, so a filter does not narrow what is
    // watched. They are counted afresh at each call, which picks up machines added or deleted
    // meanwhile.
    m_watch.setMachineSource([this, list](const ReachabilityTable& stored) {
        std::vector<int> rows(static_cast<size_t>(list->rowCount()));
        std::iota(rows.begin(), rows.end(), 0);
        return m_painter.prepare(rows, stored, SweepPainter::Cells::Keep);
    });
    connect(m_watch.prober(), &Prober::finished, &m_painter, &SweepPainter::paint);
    connect(&m_watch, &PlantWatch::changed, this, &PlantWatchControl::onChanged);
    connect(&m_watch, &PlantWatch::roundFinished, this, &PlantWatchControl::onRoundFinished);
    connect(&m_watch, &PlantWatch::storeFailed, this, [this](const StoreError& error) {
        // Kept for tellWaiting, which gives it as the reason once the watch has stopped.
        m_storeFailure = error.message();
        if (m_job)
            jobRunner().report(*m_job,
                               QStringLiteral("%1 waiting to be stored: %2")
                                   .arg(changesText(m_watch.waitingChanges()), error.message()));
    });
    connect(&m_watch, &PlantWatch::stopped, this, &PlantWatchControl::tellWaiting);
    connect(m_watchAction, &QAction::toggled, this, &PlantWatchControl::switchWatch);
    connect(m_historyAction, &QAction::triggered, this, &PlantWatchControl::showHistory);
    // Lets a new period or number of days reach the watch at once. The notices setting needs no
    // handling, as onRoundFinished reads it each time.
    connect(&m_settings, &GlobalSettings::changed, this, [this](SettingKey key) {
        if (key == SettingKey::WatchPeriod || key == SettingKey::HistoryDays)
            applySettings();
    });
    // Tooltip events of an item view arrive at its viewport, not at the view itself.
    root->tree()->viewport()->installEventFilter(this);
}

PlantWatchControl::~PlantWatchControl()
{
    // The watch ends with its window: it leaves the list of jobs with it.
    if (m_job)
        jobRunner().finish(*m_job);
    // Without this, stop() could bring up tellWaiting and its promise of another try, although
    // that last try is made right here.
    disconnect(&m_watch, &PlantWatch::stopped, this, nullptr);
    m_watch.stop();
    if (m_watch.waitingChanges() == 0)
        return;
    QString why;
    // Returns how many changes still could not be stored; after this they are gone, hence the
    // message.
    const int lost = m_watch.storeWaiting(&why);
    // The dialog gets no parent, because this object is a child of the main window, which may be
    // going down itself.
    if (lost > 0)
        ui::showError(nullptr, QStringLiteral("Watch the plant"),
                      QStringLiteral("%1 seen by the watch could not be stored in the register "
                                     "and are lost:\n%2")
                          .arg(changesText(lost), why));
}

// Runs when the watch has stopped, and says nothing if everything was stored.
void PlantWatchControl::tellWaiting()
{
    const int waiting = m_watch.waitingChanges();
    if (waiting == 0)
        return;
    ui::showError(m_root, QStringLiteral("Watch the plant"),
                  QStringLiteral("%1 seen by the watch could not be stored in the register "
                                 "yet:\n%2\n\nThey are stored when the watch runs again; "
                                 "Dorvik tries once more when it closes.")
                      .arg(changesText(waiting), m_storeFailure));
}

HistoryWindow* PlantWatchControl::historyWindow() const
{
    return m_history;
}

// Brings stored values into range: a period of 0 or less counts as 1 second, the days go through
// historyDaysWithin, and any number but 0 switches the notices on.
WatchSettings PlantWatchControl::settings() const
{
    return WatchSettings{std::max(1, m_settings.integer(SettingKey::WatchPeriod)),
                         PlantWatch::historyDaysWithin(m_settings.integer(SettingKey::HistoryDays)),
                         m_settings.integer(SettingKey::WatchNotices) != 0};
}

// The watch is not touched here; it learns of a new period or number of days through the handler
// of GlobalSettings::changed.
void PlantWatchControl::saveSettings(const WatchSettings& settings)
{
    m_settings.setInteger(SettingKey::WatchPeriod, settings.periodSeconds);
    m_settings.setInteger(SettingKey::HistoryDays, settings.historyDays);
    m_settings.setInteger(SettingKey::WatchNotices, settings.notices ? 1 : 0);
}

void PlantWatchControl::applySettings()
{
    const WatchSettings wanted = settings();
    m_watch.setPeriod(std::chrono::seconds(wanted.periodSeconds));
    m_watch.setHistoryDays(wanted.historyDays);
}

void PlantWatchControl::switchWatch(bool on)
{
    if (!on) {
        m_watch.stop();
        // m_job is emptied before finish() is called, so the same job cannot be finished a second
        // time, here or in the destructor.
        if (const std::optional<JobId> job = std::exchange(m_job, std::nullopt))
            jobRunner().finish(*job);
        return;
    }
    if (m_watch.isRunning())
        return;
    applySettings();
    // Leaves out changes from a round that an earlier stop cut short.
    m_toTell.clear();
    m_changesThisRound = 0;
    // Cancel in the status bar, or closing Dorvik, switches it off.
    m_job = jobRunner().track(
        QStringLiteral("Watch the plant"), QStringLiteral("watch"),
        [action = QPointer(m_watchAction)] {
            // The job may outlive the action, hence the guarded pointer. Unchecking leads back to
            // switchWatch(false), which stops the watch and finishes the job.
            if (action)
                action->setChecked(false);
        },
        JobRunner::Ending::Endless);
    m_watch.start();
    // The tooltips tell the last change of each device, whoever saw it, from the start.
    startCall<QList<DeviceChange>>(
        jobRunner(), QStringLiteral("Read last changes"), QString(),
        [store = m_store] { return store.SelectLastChanges(); },
        [control = QPointer(this)](QList<DeviceChange> changes) {
            // The read may end after this object is gone. It works on its own copy of the store
            // for the same reason.
            if (control)
                control->remember(changes);
        });
}

// A change with seenBefore false still updates the tooltips and counts for the history window, but
// leads to no desktop notice.
void PlantWatchControl::onChanged(const DeviceChange& change, bool seenBefore)
{
    m_lastChanges.insert(deviceKey(change.DrawingNr, change.Device), change);
    ++m_changesThisRound;
    if (seenBefore)
        m_toTell.append(change);
}

void PlantWatchControl::onRoundFinished(int round)
{
    // While changes wait to be stored, the failure reported by the storeFailed handler stays on
    // display instead of being replaced by the round number.
    if (m_job && m_watch.waitingChanges() == 0)
        jobRunner().report(
            *m_job,
            QStringLiteral("Round %1, every %2 s").arg(round).arg(settings().periodSeconds));
    if (!m_toTell.isEmpty() && settings().notices) {
        const WatchNotice notice = watchNotice(m_toTell);
        desktopNotices().show(notice.title, notice.text);
    }
    // Cleared even with the notices off, so switching them on later does not bring up old changes.
    m_toTell.clear();
    // One reload per round, however many devices changed, and none after a quiet round.
    if (m_history && m_changesThisRound > 0)
        m_history->reload();
    m_changesThisRound = 0;
}

// Stored changes can arrive after the watch has already seen newer ones, so an entry is replaced
// only by a later one: a stored change of 08:00 does not displace one seen at 08:05, and at equal
// times the known one stays.
void PlantWatchControl::remember(const QList<DeviceChange>& changes)
{
    for (const DeviceChange& change : changes) {
        const QString key = deviceKey(change.DrawingNr, change.Device);
        const auto known = m_lastChanges.constFind(key);
        if (known == m_lastChanges.constEnd() || known->Time < change.Time)
            m_lastChanges.insert(key, change);
    }
}

void PlantWatchControl::showHistory()
{
    if (!m_history) {
        m_history = new HistoryWindow(m_root, m_store, settings());
        connect(m_history, &HistoryWindow::settingsChanged, this, &PlantWatchControl::saveSettings);
        // What the window loads feeds the tooltips too.
        connect(m_history, &HistoryWindow::loaded, this, &PlantWatchControl::remember);
    }
    m_history->show();
    m_history->raise();
    m_history->activateWindow();
}

// Expects a row of the full list. The device columns have to start at CPU and follow the order of
// MachineDevices: the CPU column gives position 0, a column before it a negative number and so an
// empty text, as does a device without a known change.
QString PlantWatchControl::lastChangeText(int sourceRow, int column) const
{
    const MachineListModel* list = m_root->machines();
    const int device = column - MachineListModel::CPU;
    if (device < 0 || device >= static_cast<int>(MachineDevices.size()))
        return QString();
    const auto found =
        m_lastChanges.constFind(deviceKey(list->cell(sourceRow, MachineListModel::DrawingNr),
                                          deviceName(MachineDevices[static_cast<size_t>(device)])));
    if (found == m_lastChanges.constEnd())
        return QString();
    return QStringLiteral("Last change: %1 at %2, seen by %3")
        .arg(found->Answered ? QStringLiteral("answering") : QStringLiteral("silent"),
             changeTimeText(found->Time), found->Computer);
}

// Returning true keeps the view from showing its own tooltip over this one; false leaves the event
// to the view, as over empty space or a cell without a known change.
bool PlantWatchControl::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::ToolTip)
        return QObject::eventFilter(watched, event);
    const auto* help = static_cast<QHelpEvent*>(event);
    const QModelIndex shown = m_root->tree()->indexAt(help->pos());
    if (!shown.isValid())
        return false;
    // The view's index belongs to the filter, whose rows differ from the list's as soon as
    // something is hidden.
    const QModelIndex index = m_root->shownMachines()->mapToSource(shown);
    const QString change = lastChangeText(index.row(), index.column());
    if (change.isEmpty())
        return false;
    // The tooltip shown here replaces the cell's own, so that text is fetched and put above the
    // last change.
    const QString answered = shown.data(Qt::ToolTipRole).toString();
    QToolTip::showText(help->globalPos(),
                       answered.isEmpty() ? change : answered + QLatin1Char('\n') + change,
                       m_root->tree()->viewport());
    return true;
}
