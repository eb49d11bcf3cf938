#include "EditMachineWindow.h"

#include "MachineEditing.h"
#include "StoreErrorBox.h"

#include <QPushButton>

EditMachineWindow::EditMachineWindow(QWidget* mainWindow, MachineListModel* list,
                                     MachineStore store, int row, const MachineInput& values)
    : MachineWindow(mainWindow, list, std::move(store), QStringLiteral("Edit")),
      m_rowId(list->row(row).id), m_storeId(list->row(row).storeId),
      m_oldDrawingNr(list->cell(row, MachineListModel::DrawingNr))
{
    setObjectName(QStringLiteral("editMachineWindow"));
    QPushButton* save = addButton("saveButton", QStringLiteral("Save"));
    place();
    connect(save, &QPushButton::clicked, this, &EditMachineWindow::save_settings);
    setInput(values);
    m_opened = input();
    // The window itself holds the focus, so that no entry has it when the window opens.
    setFocusPolicy(Qt::ClickFocus);
    setFocus();
}

void EditMachineWindow::save_settings()
{
    if (m_list &&
        saveMachineEdit(this, m_store, *m_list, m_rowId, m_oldDrawingNr, input(), m_storeId))
        close();
}

EditMachineWindow* EditRow(QWidget* mainWindow, const Machines& selected, MachineListModel* list,
                           const MachineStore& store)
{
    const int row = selected.isEmpty() ? -1 : list->rowOfId(selected.first().listId);
    if (row < 0)
        return nullptr;
    const QString drawingNr = list->cell(row, MachineListModel::DrawingNr);
    MachineInput values{drawingNr, list->cell(row, MachineListModel::MachineName),
                        list->cell(row, MachineListModel::IpAdres), QStringLiteral("0"),
                        QStringLiteral("Transfer")};
    try {
        if (list->row(row).sharedBy > 1) {
            // The number names several machines: this row's own values, not the first one's.
            for (const MachineRecord& machine : store.SelectMachines()) {
                if (machine.id == list->row(row).storeId) {
                    values.slaveNr = store::textOf(machine.SlaveNumber);
                    values.group = store::textOf(machine.Tags);
                }
            }
        } else {
            if (const auto slave = store.GetSlaveNumber(drawingNr))
                values.slaveNr = store::textOf(*slave);
            if (const auto tags = store.GetTags(drawingNr))
                values.group = store::textOf(*tags);
        }
    } catch (const StoreError& error) {
        showStoreError(mainWindow, store, error);
        return nullptr;
    }
    auto* window = new EditMachineWindow(mainWindow, list, store, row, values);
    window->show();
    return window;
}
