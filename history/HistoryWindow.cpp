/*
 * Shows the stored changes of one machine or all of them, with availability, timelines and counts,
 * and edits the settings of the watch. Choosing a machine or pausing while typing leads to
 * reload(), which starts the list, the timelines and the summary separately. First page and
 * summary may come back in either order; loaded is sent when both are in. m_latest numbers the
 * reloads, so that a summary for an earlier filter is dropped.
 */
#include "HistoryWindow.h"

#include "HistoryExport.h"
#include "HistoryListModel.h"
#include "HistorySummary.h"
#include "TimelineView.h"
#include "jobs/BackgroundCall.h"
#include "ui/Dialogs.h"
#include "ui/WindowFit.h"
#include "ui/WindowKeys.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelection>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSpinBox>
#include <QSplitter>
#include <QTableView>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

const QString Title = QStringLiteral("History");
// Entry 0 of the machine box; currentFilter() goes by the index, not by this text.
const QString AllMachines = QStringLiteral("All machines");

// A table rather than a tree: a tree reads every page at once as it lays its rows out.
QTableView* newChangeList(QWidget* parent, QAbstractItemModel* model)
{
    auto* list = new QTableView(parent);
    list->setObjectName(QStringLiteral("historyList"));
    list->setModel(model);
    list->setShowGrid(false);
    list->setWordWrap(false);
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->verticalHeader()->hide();
    list->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    list->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    list->horizontalHeader()->setHighlightSections(false);
    list->horizontalHeader()->setStretchLastSection(true);
    return list;
}

// The range has to be set before the value, which it limits: a stored period of 7200 s shows as
// 3600, and settings() then returns 3600.
QSpinBox* newSpin(QWidget* parent, const char* name, int most, int value)
{
    auto* spin = new QSpinBox(parent);
    spin->setObjectName(QString::fromLatin1(name));
    spin->setRange(1, most);
    spin->setValue(value);
    return spin;
}

} // namespace

// The initialisers build on each other: m_model needs m_store, and m_changes needs m_model. They
// run in the order the members are declared, so that order has to keep to this.
HistoryWindow::HistoryWindow(QWidget* mainWindow, MachineStore store, const WatchSettings& settings)
    : QWidget(mainWindow, Qt::Window), m_store(std::move(store)),
      m_model(new HistoryListModel(m_store, this)), m_machine(new QComboBox(this)),
      m_filter(new QLineEdit(this)),
      m_export(new QPushButton(QStringLiteral("Export as csv"), this)),
      m_changes(newChangeList(this, m_model)), m_availability(new QTreeWidget(this)),
      m_timelines(new TimelineView(this)), m_count(new QLabel(this)),
      m_period(newSpin(this, "watchPeriod", 3600, settings.periodSeconds)),
      m_days(newSpin(this, "historyDays", 36500, settings.historyDays)),
      m_notices(new QCheckBox(QStringLiteral("Desktop notices"), this))
{
    setObjectName(QStringLiteral("historyWindow"));
    // Closing deletes the window while reads may still be running, which is why their callbacks
    // hold it by QPointer.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(Title);
    m_availability->setObjectName(QStringLiteral("availabilityList"));
    m_availability->setRootIsDecorated(false);
    m_availability->setUniformRowHeights(true);
    m_availability->header()->setStretchLastSection(true);
    m_availability->setHeaderLabels({QStringLiteral("Drawing nr"), QStringLiteral("Device"),
                                     QStringLiteral("Address"), QStringLiteral("Answered (24 h)")});
    // The time is what tells the changes apart: never cut short.
    m_changes->ensurePolished();
    constexpr int CellPadding = 24;
    // One formatted time in the list's own font, plus the padding. ensurePolished() comes first so
    // that the font measured is the one the style gives.
    m_changes->setColumnWidth(HistoryListModel::Time,
                              m_changes->fontMetrics().horizontalAdvance(changeTimeText(
                                  QDateTime(QDate(2000, 12, 28), QTime(20, 58, 58, 888)))) +
                                  CellPadding);
    m_machine->setObjectName(QStringLiteral("historyMachine"));
    m_machine->addItem(AllMachines);
    m_filter->setObjectName(QStringLiteral("historyFilter"));
    m_filter->setPlaceholderText(QStringLiteral("Filter"));
    m_filter->setClearButtonEnabled(true);
    m_export->setObjectName(QStringLiteral("historyExport"));
    m_count->setObjectName(QStringLiteral("historyCount"));
    // Until the register has answered; the window is laid out with a line of text here.
    m_count->setText(QStringLiteral("Reading the changes"));
    m_notices->setObjectName(QStringLiteral("watchNotices"));
    m_notices->setChecked(settings.notices);
    // Fires once per pause; starting it again while it runs begins the interval anew.
    m_filterPause.setSingleShot(true);
    m_filterPause.setInterval(FilterPause);

    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("Machine:"), this));
    top->addWidget(m_machine);
    top->addWidget(m_filter, 1);
    top->addWidget(m_export);
    // Small screens: the lists give way first, they scroll.
    constexpr int LeastListHeight = 60;
    m_changes->setMinimumHeight(LeastListHeight);
    m_availability->setMinimumHeight(LeastListHeight);
    m_timelines->setMinimumHeight(LeastListHeight);
    auto* lists = new QSplitter(Qt::Vertical, this);
    lists->addWidget(m_changes);
    lists->addWidget(m_availability);
    lists->addWidget(m_timelines);
    auto* bottom = new QHBoxLayout;
    bottom->addStretch(1);
    bottom->addWidget(new QLabel(QStringLiteral("Watch every (s):"), this));
    bottom->addWidget(m_period);
    bottom->addWidget(new QLabel(QStringLiteral("Keep changes (days):"), this));
    bottom->addWidget(m_days);
    auto* notices = new QHBoxLayout;
    notices->addStretch(1);
    notices->addWidget(m_notices);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(lists, 1);
    layout->addWidget(m_count);
    layout->addLayout(bottom);
    layout->addLayout(notices);
    fitAndCentre(this, QSize(), mainWindow, QSize(760, 520));
    closeOnEscape(this);

    // Connected only after the widgets have their first values, so that filling them causes
    // neither a reload nor settingsChanged. The first read is the explicit reload() at the end.
    connect(m_machine, &QComboBox::currentIndexChanged, this, &HistoryWindow::reload);
    // Each character typed starts the pause again; only the words typed last are asked for.
    connect(m_filter, &QLineEdit::textChanged, &m_filterPause, qOverload<>(&QTimer::start));
    connect(&m_filterPause, &QTimer::timeout, this, &HistoryWindow::reload);
    connect(m_model, &HistoryListModel::firstPageIn, this, &HistoryWindow::showFirstPage);
    connect(m_export, &QPushButton::clicked, this, &HistoryWindow::exportCsv);
    // Whichever control changed, the signal carries all three settings.
    const auto tell = [this] {
        Q_EMIT settingsChanged(this->settings());
    };
    connect(m_period, &QSpinBox::valueChanged, this, tell);
    connect(m_days, &QSpinBox::valueChanged, this, tell);
    connect(m_notices, &QCheckBox::toggled, this, tell);
    reload();
}

WatchSettings HistoryWindow::settings() const
{
    return WatchSettings{m_period->value(), m_days->value(), m_notices->isChecked()};
}

HistoryFilter HistoryWindow::currentFilter() const
{
    // Index 0 is the entry for all machines and -1 means no entry; both give an empty drawing
    // number, which does not limit the filter to a machine.
    return HistoryFilter{m_machine->currentIndex() <= 0 ? QString() : m_machine->currentText(),
                         m_filter->text()};
}

// The changes themselves rather than row numbers, since a row stands for another change after a
// reload.
QList<DeviceChange> HistoryWindow::selectedChanges() const
{
    QList<DeviceChange> changes;
    for (const QModelIndex& row : m_changes->selectionModel()->selectedRows())
        changes.append(m_model->change(row.row()));
    return changes;
}

void HistoryWindow::reload()
{
    // Choosing a machine during the pause reloads at once with the text typed so far; the pending
    // timeout would only repeat it.
    m_filterPause.stop();
    const HistoryFilter filter = currentFilter();
    // Has to come before setFilter(), whose model reset clears the selection.
    m_keepSelected = selectedChanges();
    // Both halves are marked as missing before any read starts, so that loaded cannot be sent with
    // one half from the previous filter.
    m_firstPage.reset();
    m_summaryIn = false;
    m_model->setFilter(filter);
    m_timelines->read(m_store, filter.DrawingNr);
    // Raising the shared number makes `wanted` false for a summary still being read, which then
    // skips its remaining parts.
    const int read = ++*m_latest;
    // A slow server never holds the window; only the newest read is shown.
    startCall<HistorySummary>(
        jobRunner(), QStringLiteral("Read history"), QString(),
        [store = m_store, filter, latest = m_latest, read] {
            // The time is taken when the work runs, so waiting in the queue does not shift the 24
            // hours.
            return readHistorySummary(store, filter, QDateTime::currentDateTimeUtc(),
                                      [&latest, read] { return *latest == read; });
        },
        [window = QPointer(this), read](HistorySummary summary) {
            // Checked again on arrival: a newer reload may have begun after the last read.
            if (window && read == *window->m_latest)
                window->showSummary(summary);
        });
}

// Selects the kept change again if the first page holds it. One further down the list is not
// looked for, and the selection is then empty.
void HistoryWindow::showFirstPage(const QList<DeviceChange>& changes)
{
    QItemSelection kept;
    for (int row = 0; row < changes.size() && !m_keepSelected.isEmpty(); ++row) {
        // Found by comparing whole changes, as the same change may now stand in another row.
        if (m_keepSelected.contains(changes[row]))
            kept.select(m_model->index(row, 0),
                        m_model->index(row, HistoryListModel::ColumnCount - 1));
    }
    m_changes->selectionModel()->select(kept, QItemSelectionModel::ClearAndSelect);
    m_firstPage = changes;
    tellWhenLoaded();
}

void HistoryWindow::showSummary(const HistorySummary& summary)
{
    // With a single machine chosen, the summary brings no drawing numbers; filling the box from it
    // would remove the very entry that is selected.
    if (m_machine->currentIndex() <= 0) {
        // The machines to choose from are those that have a history.
        const QSignalBlocker quiet(m_machine);
        // Entry 0 stays, so the box still shows all machines while the rest is replaced.
        while (m_machine->count() > 1)
            m_machine->removeItem(1);
        m_machine->addItems(summary.drawingNrs);
    }
    m_availability->clear();
    QList<QTreeWidgetItem*> devices;
    for (const DeviceAvailability& device : summary.devices) {
        // A share of 0.667 reads "66.7 %". A device without known time is told apart from one that
        // never answered, which reads "0.0 %".
        devices.append(new QTreeWidgetItem(
            {device.DrawingNr, device.Device, device.Address,
             device.answered ? QStringLiteral("%1 %").arg(*device.answered * 100, 0, 'f', 1)
                             : QStringLiteral("not known")}));
    }
    m_availability->addTopLevelItems(devices);
    m_count->setText(
        QStringLiteral("%1 of %2 changes").arg(summary.count.matching).arg(summary.count.total));
    m_summaryIn = true;
    tellWhenLoaded();
}

// Called by both halves, so the one that arrives second sends the signal. If either read fails,
// its half stays missing and loaded is not sent for that reload.
void HistoryWindow::tellWhenLoaded()
{
    if (m_firstPage && m_summaryIn)
        Q_EMIT loaded(*m_firstPage);
}

void HistoryWindow::exportCsv()
{
    const QString path = ui::dialogs().saveFileName(this, QStringLiteral("Export history"),
                                                    QString(), QStringLiteral("CSV files (*.csv)"));
    // An empty path means that no file was chosen.
    if (path.isEmpty())
        return;
    // Uses the filter of the rows listed, not currentFilter(), which may already hold text typed
    // during the pause.
    startCall<QString>(
        jobRunner(), QStringLiteral("Export history"), QString(),
        [store = m_store, filter = m_model->filter(), path] {
            // Carries the outcome to the callback: an empty text stands for success.
            QString error;
            exportHistory(store, filter, path, &error);
            return error;
        },
        [window = QPointer(this)](QString error) {
            // With the window closed meanwhile, the export has still run, but its outcome is not
            // shown.
            if (!window)
                return;
            if (!error.isEmpty())
                ui::showError(window, Title,
                              QStringLiteral("The history could not be written: ") + error);
            Q_EMIT window->exported(error.isEmpty());
        });
}
