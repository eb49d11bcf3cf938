/*
 * Puts the main window together in three steps that have to run in this order: the constructor
 * makes the models and actions, buildContents the widgets, and finishContents the sorting, keys
 * and menus, for which it needs the tree and the toolbar. Text typed into the filter field goes to
 * m_shown, the filter over m_machines that the tree and the status bar are given. The ping actions
 * follow two remembered flags, whether a ping runs and whether rows are selected. Exit and the
 * title bar both end in closeRequested, and the window never closes itself.
 */
#include "MainWindow.h"

#include "JobsStatus.h"
#include "MachineFilterField.h"
#include "MachineStatusBar.h"
#include "ToolbarMenu.h"
#include "Version.h"
#include "ui/ColouredMachineListModel.h"
#include "ui/MachineFilterModel.h"

#include <QAction>
#include <QCloseEvent>
#include <QItemSelectionModel>
#include <QMenu>
#include <QMenuBar>
#include <QToolButton>
#include <QVBoxLayout>

// The filter is built over the list, so m_machines has to stay declared before m_shown: members
// are initialised in the order of their declaration.
MainWindow::MainWindow()
    : m_machines(new ColouredMachineListModel(this)),
      m_shown(new MachineFilterModel(m_machines, this))
{
    setObjectName(QStringLiteral("root"));
    setWindowTitle(dorvik::titleText());
    resize(1050, 500);
    setMinimumSize(600, 400);

    addMachineAction = newAction("addMachineAction", QStringLiteral("Add Machine"));
    exportCsvAction = newAction("exportCsvAction", QStringLiteral("Export as csv"));
    importCsvAction = newAction("importCsvAction", QStringLiteral("Import from csv"));
    copyRegisterAction =
        newAction("copyRegisterAction", QStringLiteral("Copy register to server..."));
    settingsAction = newAction("settingsAction", QStringLiteral("Settings"));
    exitAction = newAction("exitAction", QStringLiteral("Exit"));
    pingAllAction = newAction("pingAllAction", QStringLiteral("Ping all"));
    pingSelectedAction = newAction("pingSelectedAction", QStringLiteral("Ping selected"));
    stopPingAction = newAction("stopPingAction", QStringLiteral("Stop ping"));
    stopPingAction->setEnabled(false);
    pingRowAction = newAction("pingRowAction", QStringLiteral("Ping"));
    createFoldersAction = newAction("createFoldersAction", QStringLiteral("Create folders"));
    aboutAction = newAction("aboutAction", QStringLiteral("About..."));
    updateAction = newAction("updateAction", QStringLiteral("Update"));
    whatIsNewAction = newAction("whatIsNewAction", QStringLiteral("What is new"));
    hideColumnAction = newAction("hideColumnAction", QStringLiteral("Hide column"));
    showAllAction = newAction("showAllAction", QStringLiteral("Show all columns"));
    editRowAction = newAction("editRowAction", QStringLiteral("Edit"));
    deleteRowAction = newAction("deleteRowAction", QStringLiteral("Delete"));
    deleteKeyAction = newAction("deleteKeyAction", QStringLiteral("Delete"));
    findAction = newAction("findAction", QStringLiteral("Find machine"));

    connect(exitAction, &QAction::triggered, this, &MainWindow::closeRequested);
}

// The window owns the action, and the object name lets findChild reach it.
QAction* MainWindow::newAction(const char* name, const QString& text)
{
    auto* action = new QAction(text, this);
    action->setObjectName(QString::fromLatin1(name));
    return action;
}

void MainWindow::buildContents(const ToolbarIcons& icons)
{
    auto* middle_frame = new QWidget(this);
    middle_frame->setObjectName(QStringLiteral("middle_frame"));
    auto* layout = new QVBoxLayout(middle_frame);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    m_toolbar = new MachineToolbar(icons, middle_frame);
    m_filter = new MachineFilterField(middle_frame);
    // The tree needs both models: the list itself to sort, the filter as what it displays.
    m_tree = new MachineTreeView(m_machines, middle_frame, m_shown);
    layout->addWidget(m_toolbar);
    // A layout of its own gives the filter field a margin of 4 pixels, while the outer layout has
    // none.
    auto* filterRow = new QVBoxLayout;
    filterRow->setContentsMargins(4, 4, 4, 4);
    filterRow->addWidget(m_filter);
    layout->addLayout(filterRow);
    // The stretch factor gives the list the spare height; the toolbar and the filter keep theirs.
    layout->addWidget(m_tree, 1);
    setCentralWidget(middle_frame);
    connect(m_filter, &QLineEdit::textChanged, m_shown, &MachineFilterModel::setFilterText);
    connect(findAction, &QAction::triggered, m_filter, &MachineFilterField::takeFocus);

    // Filter, list, then the toolbar, whatever order they were made in.
    QWidget* previous = m_filter;
    QWidget* next = m_tree;
    setTabOrder(previous, next);
    // setTabOrder links just two widgets, so the chain moves on by one each turn: list to first
    // button, first to second, and so on.
    for (QToolButton* button : m_toolbar->buttons()) {
        previous = next;
        next = button;
        setTabOrder(previous, next);
    }
    m_status = new MachineStatusBar(m_shown, this);
    m_jobs = new JobsStatus(jobRunner(), m_status);
    // A permanent widget stays visible while the status bar shows a temporary message.
    m_status->addPermanentWidget(m_jobs);
    setStatusBar(m_status);

    m_tree->headerMenu()->addAction(hideColumnAction);
    m_tree->headerMenu()->addAction(showAllAction);
    m_tree->itemMenu()->addAction(editRowAction);
    m_tree->itemMenu()->addAction(deleteRowAction);
    m_tree->itemMenu()->addAction(pingRowAction);
    m_tree->itemMenu()->addSeparator();
    connect(hideColumnAction, &QAction::triggered, m_tree, &MachineTreeView::HideColumn);
    // Selecting first makes the double-clicked row the only selected one by the time Edit is
    // triggered.
    connect(m_tree, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& index) {
        m_tree->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect |
                                                             QItemSelectionModel::Rows);
        editRowAction->trigger();
    });
}

void MainWindow::finishContents(const ColumnLayout& layout)
{
    m_tree->enableHeadingSort();
    m_tree->applyColumnLayout(layout);

    // Keys that act wherever the focus is inside this window, and in no other window.
    addMachineAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_N));
    addMachineAction->setShortcutContext(Qt::WindowShortcut);
    deleteKeyAction->setShortcut(QKeySequence(Qt::Key_Delete));
    deleteKeyAction->setShortcutContext(Qt::WindowShortcut);
    // A shortcut acts only through a widget that holds its action. This one is in none of the
    // menus, so the window holds it itself, and the same goes for stopPingAction below.
    addAction(deleteKeyAction);
    pingAllAction->setShortcut(QKeySequence(Qt::Key_F5));
    pingAllAction->setShortcutContext(Qt::WindowShortcut);
    stopPingAction->setShortcut(QKeySequence(Qt::Key_Escape));
    stopPingAction->setShortcutContext(Qt::WindowShortcut);
    addAction(stopPingAction);
    findAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F));
    findAction->setShortcutContext(Qt::WindowShortcut);
    // The row menu shows the window's Delete key; the key itself belongs to deleteKeyAction.
    deleteRowAction->setShortcut(QKeySequence(Qt::Key_Delete));
    // With the window context on both Delete actions Qt would call the key ambiguous and trigger
    // neither.
    deleteRowAction->setShortcutContext(Qt::WidgetShortcut);

    // Has to come before mirrorToolbar, which is given the m_machineMenu made here.
    buildMenuBar();
    mirrorToolbar(m_machineMenu, this, m_toolbar->buttons(), toolbarKeys());
}

// Keys and buttons() are matched by position: the third key, Ctrl+D, goes with the third button,
// Drawing. A button added in one list needs its key at the same place in the other.
QList<QKeySequence> MainWindow::toolbarKeys()
{
    return {QKeySequence(Qt::CTRL | Qt::Key_H), QKeySequence(Qt::CTRL | Qt::Key_L),
            QKeySequence(Qt::CTRL | Qt::Key_D), QKeySequence(Qt::CTRL | Qt::Key_T),
            QKeySequence(Qt::CTRL | Qt::Key_R), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_A)};
}

void MainWindow::buildMenuBar()
{
    QMenu* file = menuBar()->addMenu(QStringLiteral("&File"));
    file->setObjectName(QStringLiteral("fileMenu"));
    file->addAction(addMachineAction);
    file->addSeparator();
    file->addAction(exportCsvAction);
    file->addAction(importCsvAction);
    file->addAction(copyRegisterAction);
    file->addSeparator();
    file->addAction(settingsAction);
    file->addSeparator();
    file->addAction(exitAction);

    QMenu* edit = menuBar()->addMenu(QStringLiteral("&Edit"));
    edit->setObjectName(QStringLiteral("editMenu"));
    edit->addAction(pingAllAction);
    edit->addAction(pingSelectedAction);
    edit->addAction(createFoldersAction);
    edit->addSeparator();
    edit->addAction(findAction);

    // Left empty here; finishContents passes it to mirrorToolbar.
    m_machineMenu = menuBar()->addMenu(QStringLiteral("&Machine"));
    m_machineMenu->setObjectName(QStringLiteral("machineMenu"));

    toolsMenu = menuBar()->addMenu(QStringLiteral("&Tools"));
    toolsMenu->setObjectName(QStringLiteral("toolsMenu"));

    QMenu* help = menuBar()->addMenu(QStringLiteral("&Help"));
    help->setObjectName(QStringLiteral("helpMenu"));
    help->addAction(aboutAction);
    help->addAction(updateAction);
    help->addAction(whatIsNewAction);
}

// Needs buildContents to have run, since m_jobs is null before.
void MainWindow::showClosingWhenJobsEnd()
{
    m_jobs->showClosing();
}

void MainWindow::showResult(const QString& text)
{
    // A result that comes before buildContents is dropped, as there is no status bar yet.
    if (m_status)
        m_status->showResult(text);
}

// The same action serves for starting and stopping, so it stays enabled and only its text changes.
void MainWindow::showPingRunning(bool running)
{
    pingAllAction->setText(running ? QStringLiteral("Stop ping") : QStringLiteral("Ping all"));
    m_pingRunning = running;
    enablePingActions();
}

void MainWindow::showSelection(bool anySelected)
{
    m_anySelected = anySelected;
    enablePingActions();
}

// While a ping runs only Stop is enabled; otherwise Stop is off and the other two follow the
// selection. Both setters end here, so the order in which their news arrives does not matter.
void MainWindow::enablePingActions()
{
    pingSelectedAction->setEnabled(!m_pingRunning && m_anySelected);
    pingRowAction->setEnabled(!m_pingRunning && m_anySelected);
    stopPingAction->setEnabled(m_pingRunning);
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    // Ignoring the event keeps the window open; whoever receives closeRequested decides when the
    // program ends.
    event->ignore();
    Q_EMIT closeRequested();
}
