/*
 * Runs a sweep of probes over rows of the machine list and shows its progress in a small window
 * and in the list of jobs. check_reachable and pingSelected turn the list or the selection into
 * row numbers, and run opens the window and starts the sweep. From there the sweep's signals take
 * over: progress moves the bar and the job, and the end reaches onFinished, which takes both away.
 * While a sweep runs, isRunning turns away a second start or a change of probe.
 */
#include "PingAllCommand.h"

#include "PingAddress.h"
#include "register/StoreErrorBox.h"
#include "ui/MachineListModel.h"
#include "ui/WindowPlacement.h"

#include <QHBoxLayout>
#include <QProgressBar>
#include <QPushButton>
#include <QShortcut>

#include <algorithm>
#include <numeric>
#include <utility>

PingAllCommand::PingAllCommand(QWidget* window, MachineListModel* list, MachineStore store,
                               SelectedMachines selection, std::function<void()> deselectFirst,
                               QObject* parent)
    : QObject(parent), m_window(window), m_list(list), m_store(std::move(store)),
      m_selection(std::move(selection)), m_deselectFirst(std::move(deselectFirst))
{
    makeSweep(&probeInUse);
}

PingAllCommand::~PingAllCommand()
{
    // A sweep ends with its command: it leaves the list of jobs with it.
    if (m_job)
        jobRunner().finish(*m_job);
}

void PingAllCommand::setProbe(Probe probe)
{
    // The old sweep is deleted outright below, so a call during a sweep is ignored and the old
    // probe stays.
    if (isRunning())
        return;
    // Deleting the sweep also drops its signal connections, and makeSweep connects the new one
    // afresh.
    delete m_sweep;
    makeSweep(std::move(probe));
}

void PingAllCommand::makeSweep(Probe probe)
{
    m_sweep = new ReachabilitySweep(m_list, m_store, std::move(probe), probesInFlight(), this);
    connect(m_sweep, &ReachabilitySweep::progressed, this, [this](int answersTaken) {
        // m_bar turns null by itself when the progress window is destroyed. The job exists only
        // after start has returned, so answers taken before that move the bar alone. The job gets
        // a fraction: 30 answers of 120 report 0.25, and the test on the maximum keeps the
        // division from zero.
        if (m_bar)
            m_bar->setValue(answersTaken);
        if (m_job && m_bar && m_bar->maximum() > 0)
            jobRunner().report(*m_job, QStringLiteral("%1 answers").arg(answersTaken),
                               static_cast<double>(answersTaken) / m_bar->maximum());
    });
    connect(m_sweep, &ReachabilitySweep::finished, this, &PingAllCommand::onFinished);
    const auto showFailure = [this](const StoreError& error) {
        showStoreError(m_window, m_store, error);
    };
    connect(m_sweep, &ReachabilitySweep::startFailed, this, showFailure);
    connect(m_sweep, &ReachabilitySweep::recordFailed, this, showFailure);
}

void PingAllCommand::cancel()
{
    m_sweep->stop();
}

void PingAllCommand::check_reachable()
{
    if (isRunning() || !m_window || !m_list)
        return;
    std::vector<int> rows(static_cast<size_t>(m_list->rowCount()));
    // A list of three rows gives 0, 1, 2; an empty list still goes on to run.
    std::iota(rows.begin(), rows.end(), 0);
    run(rows, true);
}

void PingAllCommand::pingSelected()
{
    if (isRunning() || !m_window || !m_list)
        return;
    std::vector<int> rows;
    for (const Machine& machine : m_selection()) {
        // A selected machine that the list no longer holds has no row and is left out.
        if (const int row = m_list->rowOfId(machine.listId); row >= 0)
            rows.push_back(row);
    }
    if (rows.empty())
        return;
    run(rows, false);
}

void PingAllCommand::run(const std::vector<int>& rows, bool deselectFirst)
{
    const QString title =
        deselectFirst ? QStringLiteral("Ping all") : QStringLiteral("Ping selected");
    // A dialog of the window, which stays above it. It leaves the keyboard with the main
    // window, where Escape stops the sweep; where the platform gives it the keyboard all the
    // same, Escape stops it here too.
    auto* progress = new QWidget(m_window, Qt::Dialog | Qt::WindowDoesNotAcceptFocus);
    progress->setAttribute(Qt::WA_ShowWithoutActivating);
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), progress);
    connect(escape, &QShortcut::activated, this, &PingAllCommand::cancel);
    progress->setObjectName(QStringLiteral("pingProgress"));
    progress->setWindowTitle(title);
    auto* bar = new QProgressBar(progress);
    bar->setObjectName(QStringLiteral("pingProgressBar"));
    bar->setMinimumWidth(BarWidth);
    bar->setFormat(QStringLiteral("%v of %m answers"));
    bar->setRange(0, sweepProgressMaximum(static_cast<int>(rows.size())));
    bar->setValue(0);
    auto* stop = new QPushButton(QStringLiteral("Stop"), progress);
    stop->setObjectName(QStringLiteral("pingStopButton"));
    stop->setFocusPolicy(Qt::NoFocus);
    connect(stop, &QPushButton::clicked, this, &PingAllCommand::cancel);
    auto* layout = new QHBoxLayout(progress);
    layout->addWidget(bar, 1);
    layout->addWidget(stop);
    progress->adjustSize();
    // Centring needs the final size, so this follows adjustSize.
    progress->move(ui::centredOn(m_window, progress->size()));
    ui::keepOnScreen(progress);
    progress->show();
    m_progress = progress;
    m_bar = bar;
    // The row numbers were taken beforehand, so changing the selection here does not change what
    // is swept.
    if (deselectFirst && m_deselectFirst)
        m_deselectFirst();

    m_sweep->start(rows);
    // The sweep may not be running once start returns; then there is no job to list and no start
    // to announce.
    if (!isRunning())
        return;
    // Listed with the other jobs, where its Cancel stops it as Stop does.
    m_job = jobRunner().track(title, QStringLiteral("ping"), [command = QPointer(this)] {
        // The job's cancel callback may be called after this command is gone, hence the QPointer.
        if (command)
            command->cancel();
    });
    Q_EMIT runningChanged(true);
}

void PingAllCommand::onFinished()
{
    // Its own Stop may be what ended the sweep.
    if (m_progress) {
        m_progress->hide();
        m_progress->deleteLater();
    }
    // m_job is emptied before the job is finished, so neither the destructor nor a nested call can
    // finish it twice.
    if (const std::optional<JobId> job = std::exchange(m_job, std::nullopt))
        jobRunner().finish(*job);
    if (!isRunning())
        Q_EMIT runningChanged(false);
}
