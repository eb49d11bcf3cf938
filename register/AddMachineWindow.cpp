#include "AddMachineWindow.h"

#include "MachineEditing.h"

#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>

AddMachineWindow::AddMachineWindow(QWidget* mainWindow, MachineListModel* list, MachineStore store)
    : MachineWindow(mainWindow, list, std::move(store), QStringLiteral("Add machine"))
{
    setObjectName(QStringLiteral("addMachineWindow"));
    slaveNrEntry()->setText(QStringLiteral("0"));

    QPushButton* add = addButton("addButton", QStringLiteral("Add"));
    QPushButton* close = addButton("closeButton", QStringLiteral("Close"));
    place();
    connect(add, &QPushButton::clicked, this, &AddMachineWindow::add_newmachine);
    connect(close, &QPushButton::clicked, this, &QWidget::close);

    // Window-wide keys, so Return adds even while a button has the focus.
    for (const QKeySequence& key : {QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter)}) {
        auto* shortcut = new QShortcut(key, this);
        connect(shortcut, &QShortcut::activated, this, &AddMachineWindow::add_newmachine);
    }
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(escape, &QShortcut::activated, this, &QWidget::close);

    drawingNrEntry()->setFocus();
}

void AddMachineWindow::add_newmachine()
{
    if (!m_list)
        return;
    const AddOutcome outcome = addMachine(this, m_store, *m_list, input());
    if (outcome != AddOutcome::Added && outcome != AddOutcome::Duplicate)
        return;
    drawingNrEntry()->clear();
    nameEntry()->clear();
    ipAdresEntry()->clear();
    drawingNrEntry()->setFocus();
}

AddMachineWindow* NewRow(QWidget* mainWindow, MachineListModel* list, const MachineStore& store)
{
    auto* window = new AddMachineWindow(mainWindow, list, store);
    window->show();
    return window;
}
