#include "HistoryWindow.h"

#include "jobs/BackgroundCall.h"
#include "ui/Dialogs.h"
#include "ui/WholeFileSave.h"
#include "ui/WindowFit.h"
#include "ui/WindowKeys.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSpinBox>
#include <QSplitter>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

const QString Title = QStringLiteral("History");
const QString AllMachines = QStringLiteral("All machines");
// A list of more rows than this keeps the window slow to filter; the export holds every one.
constexpr qsizetype MostListed = 5000;

QTreeWidget* newList(QWidget* parent, const char* name, const QStringList& headings)
{
    auto* list = new QTreeWidget(parent);
    list->setObjectName(QString::fromLatin1(name));
    list->setRootIsDecorated(false);
    list->setUniformRowHeights(true);
    list->setHeaderLabels(headings);
    list->header()->setStretchLastSection(true);
    return list;
}

QSpinBox* newSpin(QWidget* parent, const char* name, int most, int value)
{
    auto* spin = new QSpinBox(parent);
    spin->setObjectName(QString::fromLatin1(name));
    spin->setRange(1, most);
    spin->setValue(value);
    return spin;
}

} // namespace

HistoryWindow::HistoryWindow(QWidget* mainWindow, MachineStore store, const WatchSettings& settings)
    : QWidget(mainWindow, Qt::Window), m_store(std::move(store)), m_machine(new QComboBox(this)),
      m_filter(new QLineEdit(this)),
      m_export(new QPushButton(QStringLiteral("Export as csv"), this)),
      m_changes(
          newList(this, "historyList",
                  {QStringLiteral("Time"), QStringLiteral("Drawing nr"), QStringLiteral("Device"),
                   QStringLiteral("Address"), QStringLiteral("State"), QStringLiteral("Seen by")})),
      m_availability(newList(this, "availabilityList",
                             {QStringLiteral("Drawing nr"), QStringLiteral("Device"),
                              QStringLiteral("Address"), QStringLiteral("Answered (24 h)")})),
      m_count(new QLabel(this)),
      m_period(newSpin(this, "watchPeriod", 3600, settings.periodSeconds)),
      m_days(newSpin(this, "historyDays", 36500, settings.historyDays)),
      m_notices(new QCheckBox(QStringLiteral("Desktop notices"), this))
{
    setObjectName(QStringLiteral("historyWindow"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(Title);
    // The time is what tells the changes apart: never cut short.
    m_changes->ensurePolished();
    constexpr int CellPadding = 24;
    m_changes->setColumnWidth(0, m_changes->fontMetrics().horizontalAdvance(changeTimeText(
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

    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("Machine:"), this));
    top->addWidget(m_machine);
    top->addWidget(m_filter, 1);
    top->addWidget(m_export);
    // Small screens: the lists give way first, they scroll.
    constexpr int LeastListHeight = 60;
    m_changes->setMinimumHeight(LeastListHeight);
    m_availability->setMinimumHeight(LeastListHeight);
    auto* lists = new QSplitter(Qt::Vertical, this);
    lists->addWidget(m_changes);
    lists->addWidget(m_availability);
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

    connect(m_machine, &QComboBox::currentIndexChanged, this, &HistoryWindow::reload);
    connect(m_filter, &QLineEdit::textChanged, this, &HistoryWindow::applyFilter);
    connect(m_export, &QPushButton::clicked, this, &HistoryWindow::exportCsv);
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

void HistoryWindow::reload()
{
    const QString drawingNr = m_machine->currentIndex() <= 0 ? QString() : m_machine->currentText();
    const int read = ++m_reads;
    // A slow server never holds the window; only the newest read is shown.
    startCall<QList<DeviceChange>>(
        jobRunner(), QStringLiteral("Read history"), QString(),
        [store = m_store, drawingNr] { return store.SelectHistory(drawingNr); },
        [window = QPointer(this), read](QList<DeviceChange> changes) {
            if (window && read == window->m_reads)
                window->showChanges(changes);
        });
}

void HistoryWindow::showChanges(const QList<DeviceChange>& changes)
{
    m_loaded = changes;
    if (m_machine->currentIndex() <= 0) {
        // The machines to choose from are those that have a history.
        QStringList numbers;
        for (const DeviceChange& change : changes) {
            if (!numbers.contains(change.DrawingNr))
                numbers.append(change.DrawingNr);
        }
        numbers.sort();
        const QSignalBlocker quiet(m_machine);
        while (m_machine->count() > 1)
            m_machine->removeItem(1);
        m_machine->addItems(numbers);
    }
    m_availability->clear();
    QList<QTreeWidgetItem*> devices;
    for (const DeviceAvailability& device :
         availability(m_loaded, QDateTime::currentDateTimeUtc())) {
        devices.append(new QTreeWidgetItem(
            {device.DrawingNr, device.Device, device.Address,
             device.answered ? QStringLiteral("%1 %").arg(*device.answered * 100, 0, 'f', 1)
                             : QStringLiteral("not known")}));
    }
    m_availability->addTopLevelItems(devices);
    applyFilter();
    Q_EMIT loaded(m_loaded);
}

void HistoryWindow::applyFilter()
{
    m_shown.clear();
    QList<QTreeWidgetItem*> items;
    for (const DeviceChange& change : m_loaded) {
        if (!changeMatches(change, m_filter->text()))
            continue;
        m_shown.append(change);
        if (items.size() < MostListed)
            items.append(new QTreeWidgetItem(
                {changeTimeText(change.Time), change.DrawingNr, change.Device, change.Address,
                 change.Answered ? QStringLiteral("up") : QStringLiteral("down"),
                 change.Computer}));
    }
    m_changes->clear();
    m_changes->addTopLevelItems(items);
    QString count = QStringLiteral("%1 of %2 changes").arg(m_shown.size()).arg(m_loaded.size());
    if (m_shown.size() > MostListed)
        count += QStringLiteral(", the newest %1 listed").arg(MostListed);
    m_count->setText(count);
}

void HistoryWindow::exportCsv()
{
    const QString path = ui::dialogs().saveFileName(this, QStringLiteral("Export history"),
                                                    QString(), QStringLiteral("CSV files (*.csv)"));
    if (path.isEmpty())
        return;
    QString error;
    if (!ui::saveWholeFile(path, historyCsv(m_shown), &error))
        ui::showError(this, Title, QStringLiteral("The history could not be written: ") + error);
}
