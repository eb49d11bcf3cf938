#include "PingAllCommand.h"

#include "PingAddress.h"
#include "register/StoreErrorBox.h"
#include "ui/MachineListModel.h"
#include "ui/SelectedRows.h"
#include "ui/WindowPlacement.h"

#include <QCoreApplication>
#include <QItemSelectionModel>
#include <QProgressBar>
#include <QTreeView>

#include <algorithm>
#include <cmath>

PingAllCommand::PingAllCommand(QWidget* window, QTreeView* tree, MachineListModel* list,
                               MachineStore store, QObject* parent)
    : QObject(parent), m_window(window), m_tree(tree), m_list(list), m_store(std::move(store)),
      m_probe(&probeInUse)
{}

void PingAllCommand::cancel()
{
    m_cancelled = true;
}

void PingAllCommand::deselectFirstSelectedRow()
{
    // In the view's own rows: the first row as shown, whatever filter lies between.
    const QModelIndexList selected = m_tree->selectionModel()->selectedRows();
    if (selected.isEmpty())
        return;
    const QModelIndex first = *std::min_element(
        selected.begin(), selected.end(),
        [](const QModelIndex& a, const QModelIndex& b) { return a.row() < b.row(); });
    m_tree->selectionModel()->select(first,
                                     QItemSelectionModel::Deselect | QItemSelectionModel::Rows);
}

void PingAllCommand::check_reachable()
{
    if (m_running || !m_window || !m_list)
        return;
    m_running = true;
    m_cancelled = false;

    auto* progress = new QWidget(m_window, Qt::Window | Qt::FramelessWindowHint);
    progress->setObjectName(QStringLiteral("pingProgress"));
    progress->setWindowTitle(QStringLiteral("Progress bar"));
    progress->setFixedSize(WindowWidth, WindowHeight);
    progress->move(ui::centredOn(m_window, progress->size()));
    QPointer<QWidget> guard(progress);

    deselectFirstSelectedRow();

    auto* bar = new QProgressBar(progress);
    bar->setObjectName(QStringLiteral("pingProgressBar"));
    bar->setGeometry(5, 5, 200, WindowHeight - 10);
    bar->setTextVisible(false);
    bar->setRange(0, sweepProgressMaximum(m_list->rowCount()));
    bar->setValue(0);
    progress->show();

    QPointer<QProgressBar> barGuard(bar);
    try {
        sweepReachability(*m_list, m_store, m_probe, [&]() {
            if (!barGuard || !m_list || m_cancelled)
                return false;
            barGuard->setValue(barGuard->value() + 1);
            QCoreApplication::processEvents();
            return barGuard && m_list && !m_cancelled;
        });
    } catch (const StoreError& error) {
        delete guard.data();
        m_running = false;
        showStoreError(m_window, m_store, error);
        return;
    }

    delete guard.data();
    m_running = false;
}
