/*
 * Runs the Edit window around two background calls. EditRow opens it with the list's own cells and
 * keeps it waiting until readStoredValues has fetched the slave number and group, which showValues
 * then fills in. save_settings checks the entries and sends them to storeMachineEdit;
 * showMachineEdit updates the list, and endSave closes the window or leaves it open for another
 * try. Window and list may be gone when a call ends, so the callbacks check them before use.
 */
#include "EditMachineWindow.h"

#include "MachineEditView.h"
#include "MachineEditing.h"
#include "StoreErrorBox.h"
#include "jobs/BackgroundCall.h"
#include "ui/WindowKeys.h"

#include <QPushButton>

namespace {

// The stored slave number and group of the machine a row shows, read in the background.
struct StoredValues
{
    MachineInput values;
    std::optional<StoreError> error;
};

StoredValues readStoredValues(const MachineStore& store, const MachineListModel::Row& row,
                              MachineInput values)
{
    try {
        // A number that names several machines: this row's own values, not the first one's.
        const qint64 storeId = row.sharedBy > 1 ? row.storeId : MachineStore::EveryRow;
        return {withStoredValues(store, values, storeId), std::nullopt};
    } catch (const StoreError& error) {
        // The values go back unchanged beside the error; EditRow looks at the error first and
        // closes the window without showing them.
        return {values, error};
    }
}

} // namespace

// The row's ids and drawing number are taken now, because row is only a position and may mean
// another machine once the list changes. A later save uses these copies.
EditMachineWindow::EditMachineWindow(QWidget* mainWindow, MachineListModel* list,
                                     MachineStore store, int row, const MachineInput& values)
    : MachineWindow(mainWindow, list, std::move(store), QStringLiteral("Edit")),
      m_rowId(list->row(row).id), m_storeId(list->row(row).storeId),
      m_oldDrawingNr(list->cell(row, MachineListModel::DrawingNr))
{
    setObjectName(QStringLiteral("editMachineWindow"));
    QPushButton* save = addButton("saveButton", QStringLiteral("Save"));
    QPushButton* cancel = addButton("cancelButton", QStringLiteral("Cancel"));
    place();
    connect(save, &QPushButton::clicked, this, &EditMachineWindow::save_settings);
    connect(cancel, &QPushButton::clicked, this, &QWidget::close);
    actOnReturn(this, [this] { save_settings(); });
    closeOnEscape(this);
    showValues(values);
}

void EditMachineWindow::showValues(const MachineInput& values)
{
    setInput(values);
    // Read back from the entries instead of copied from values, so that hasUnsavedChanges()
    // compares two results of input().
    m_opened = input();
    // The window itself holds the focus, so that no entry has it when the window opens.
    setFocusPolicy(Qt::ClickFocus);
    setFocus();
}

void EditMachineWindow::save_settings()
{
    const std::optional<MachineInput> checked = inputToStore();
    if (!checked)
        return;
    const MachineInput typed = *checked;
    const QPointer<MachineWindow> window(this);
    // The store, the numbers and the typed input are captured by value, so the save and the list
    // update can finish even if the window is destroyed meanwhile.
    startCall<StoreEdit>(
        jobRunner(), QStringLiteral("Save ") + m_oldDrawingNr, QString(),
        [store = m_store, old = m_oldDrawingNr, typed, storeId = m_storeId] {
            return storeMachineEdit(store, old, typed, storeId);
        },
        [window, mainWindow = m_mainWindow, list = m_list, store = m_store, rowId = m_rowId,
         old = m_oldDrawingNr, typed, storeId = m_storeId](const StoreEdit& edit) {
            if (!list)
                return;
            const bool done = showMachineEdit(boxParent(window, mainWindow), store, *list, rowId,
                                              old, typed, storeId, edit);
            // done is also true when the store no longer holds the machine, so the window closes
            // then too.
            if (auto* opened = static_cast<EditMachineWindow*>(window.data()))
                opened->endSave(done);
        },
        [window] {
            if (auto* opened = static_cast<EditMachineWindow*>(window.data()))
                opened->endSave(false);
        });
}

// Ends the wait before anything else, so a failed save leaves the window usable with what was
// typed. The signal goes out for both outcomes.
void EditMachineWindow::endSave(bool saved)
{
    setWaiting(false);
    if (saved)
        close();
    Q_EMIT saveEnded(saved);
}

EditMachineWindow* EditRow(QWidget* mainWindow, const Machines& selected, MachineListModel* list,
                           const MachineStore& store)
{
    const int row = selected.isEmpty() ? -1 : list->rowOfId(selected.first().listId);
    if (row < 0)
        return nullptr;
    const MachineInput shown = editViewBeforeRead(list->cell(row, MachineListModel::DrawingNr),
                                                  list->cell(row, MachineListModel::MachineName),
                                                  list->cell(row, MachineListModel::IpAdres));
    auto* window = new EditMachineWindow(mainWindow, list, store, row, shown);
    window->setWaiting(true);
    window->show();
    const QPointer<EditMachineWindow> opened(window);
    // The list row is copied into the call here, so the background read does not touch the list
    // itself.
    startCall<StoredValues>(
        jobRunner(), QStringLiteral("Edit ") + shown.drawingNr, QString(),
        [store, row = list->row(row), shown] { return readStoredValues(store, row, shown); },
        [opened, mainWindow = QPointer<QWidget>(mainWindow), store](const StoredValues& read) {
            if (!opened)
                return;
            if (read.error) {
                opened->close();
                showStoreError(mainWindow, store, *read.error);
                return;
            }
            opened->setWaiting(false);
            // This also resets m_opened; otherwise the slave number and group from the store would
            // count as unsaved changes.
            opened->showValues(read.values);
        },
        [opened] {
            if (opened)
                opened->close();
        });
    return window;
}
