#include "CsvMenus.h"

#include "CsvExchange.h"
#include "ui/Dialogs.h"

namespace {

const QString CsvFilter = QStringLiteral("CSV (*.csv)");

} // namespace

void ExportMenu(QWidget* mainWindow, const MachineStore& store)
{
    const QString path =
        ui::dialogs().saveFileName(nullptr, QStringLiteral("Export as csv"), QString(), CsvFilter);
    if (path.isEmpty())
        return;
    ExportMachineData(store, 1, withCsvExtension(path), mainWindow);
}

void ImportMenu(QWidget* mainWindow, const MachineStore& store, const std::function<void()>& reload)
{
    const QString path = ui::dialogs().openFileName(
        nullptr, QStringLiteral("Import from csv"),
        userDesktopFolder(QProcessEnvironment::systemEnvironment()), CsvFilter);
    if (path.isEmpty())
        return;
    ImportMachineData(store, 1, withCsvExtension(path), reload, mainWindow);
}
