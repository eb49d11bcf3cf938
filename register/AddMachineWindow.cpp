/*
 * Runs the window that adds machines to the register one after another. The Add button and Return
 * both lead to add_newmachine, which takes the checked entries and starts a background store. The
 * result goes through showNewMachine, and by its outcome takeOutcome clears the entries or leaves
 * them.
 */
#include "AddMachineWindow.h"

#include "MachineEditing.h"
#include "jobs/BackgroundCall.h"
#include "ui/WindowKeys.h"

#include <QLineEdit>
#include <QPushButton>

AddMachineWindow::AddMachineWindow(QWidget* mainWindow, MachineListModel* list, MachineStore store)
    : MachineWindow(mainWindow, list, std::move(store), QStringLiteral("Add machine"))
{
    setObjectName(QStringLiteral("addMachineWindow"));
    // takeOutcome does not reset this entry, so a number typed here carries over to the next
    // machine.
    slaveNrEntry()->setText(QStringLiteral("0"));

    QPushButton* add = addButton("addButton", QStringLiteral("Add"));
    QPushButton* close = addButton("closeButton", QStringLiteral("Close"));
    place();
    connect(add, &QPushButton::clicked, this, &AddMachineWindow::add_newmachine);
    connect(close, &QPushButton::clicked, this, &QWidget::close);

    // Window-wide keys, so Return adds even while a button has the focus.
    actOnReturn(this, [this] { add_newmachine(); });
    closeOnEscape(this);

    drawingNrEntry()->setFocus();
}

void AddMachineWindow::add_newmachine()
{
    const std::optional<MachineInput> checked = inputToStore();
    if (!checked)
        return;
    const MachineInput typed = *checked;
    // The window may be destroyed while the store works; the QPointer then turns null, and the
    // callbacks test it before touching the window.
    const QPointer<MachineWindow> window(this);
    startCall<StoreEdit>(
        jobRunner(), QStringLiteral("Add ") + typed.drawingNr, QString(),
        [store = m_store, typed] { return storeNewMachine(store, typed); },
        [window, mainWindow = m_mainWindow, list = m_list, store = m_store,
         typed](const StoreEdit& edit) {
            // The machine is stored whether or not its window is still open.
            if (!list)
                return;
            const AddOutcome outcome =
                showNewMachine(boxParent(window, mainWindow), store, *list, typed, edit);
            // Tested after showNewMachine, so a window gone by then is left alone. The cast holds
            // because the pointer was made from an AddMachineWindow.
            if (window)
                static_cast<AddMachineWindow*>(window.data())->takeOutcome(outcome);
        },
        [window] {
            if (window)
                window->setWaiting(false);
        });
}

void AddMachineWindow::takeOutcome(AddOutcome outcome)
{
    // A refused number stays, with the rest, to be corrected.
    if (outcome == AddOutcome::Added) {
        drawingNrEntry()->clear();
        nameEntry()->clear();
        ipAdresEntry()->clear();
    }
    setWaiting(false);
}

AddMachineWindow* NewRow(QWidget* mainWindow, MachineListModel* list, const MachineStore& store)
{
    auto* window = new AddMachineWindow(mainWindow, list, store);
    window->show();
    return window;
}
