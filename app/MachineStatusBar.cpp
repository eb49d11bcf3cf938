/*
 * Shows the machine count and the last result side by side. Changes in the filtered model or the
 * full list below it lead through scheduleRecount() to recount(), which counts anew from the
 * models and keeps no running total.
 */
#include "MachineStatusBar.h"

#include "ui/MachineFilterModel.h"
#include "ui/MachineListModel.h"
#include "ui/MachineListStatus.h"

#include <QLabel>

MachineStatusBar::MachineStatusBar(const MachineFilterModel* shown, QWidget* parent)
    : QStatusBar(parent), m_shown(shown), m_text(new QLabel(this)), m_result(new QLabel(this))
{
    setObjectName(QStringLiteral("statusBar"));
    setSizeGripEnabled(false);
    m_text->setObjectName(QStringLiteral("machineCount"));
    addWidget(m_text);
    m_result->setObjectName(QStringLiteral("lastResult"));
    // A long path must not widen the window: the label gives way and keeps the tooltip.
    m_result->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    addWidget(m_result, 1);
    // Both models are followed, because a change to a machine the filter hides alters the full
    // count without a signal from the filtered model.
    follow(shown);
    follow(shown->machines());
    connect(shown, &MachineFilterModel::filterTextChanged, this,
            &MachineStatusBar::scheduleRecount);
    recount();
}

QString MachineStatusBar::text() const
{
    return m_text->text();
}

void MachineStatusBar::showResult(const QString& text)
{
    m_result->setText(text);
    m_result->setToolTip(text);
}

QString MachineStatusBar::result() const
{
    return m_result->text();
}

void MachineStatusBar::follow(const QAbstractItemModel* model)
{
    connect(model, &QAbstractItemModel::modelReset, this, &MachineStatusBar::scheduleRecount);
    connect(model, &QAbstractItemModel::rowsInserted, this, &MachineStatusBar::scheduleRecount);
    connect(model, &QAbstractItemModel::rowsRemoved, this, &MachineStatusBar::scheduleRecount);
    connect(model, &QAbstractItemModel::dataChanged, this, &MachineStatusBar::scheduleRecount);
    connect(model, &QAbstractItemModel::layoutChanged, this, &MachineStatusBar::scheduleRecount);
}

// Gathers a burst of signals into one count: after 50 insertions in a row the first queues
// recount() and the other 49 return at the flag.
void MachineStatusBar::scheduleRecount()
{
    if (m_recountScheduled)
        return;
    m_recountScheduled = true;
    QMetaObject::invokeMethod(this, &MachineStatusBar::recount, Qt::QueuedConnection);
}

void MachineStatusBar::recount()
{
    // Cleared first, so a change from here on queues a new count.
    m_recountScheduled = false;
    MachineListCounts counts = countMachines(*m_shown->machines());
    // The number of rows shown is filled in only while a filter is active.
    if (m_shown->isFiltering())
        counts.showing = m_shown->rowCount();
    m_text->setText(machineListStatusText(counts));
}
