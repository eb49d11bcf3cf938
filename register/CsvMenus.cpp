/*
 * Both menu entries ask for a path and then start a job on project 1 with it; import also passes
 * on the reload callback.
 */
#include "CsvMenus.h"

#include "CsvExchange.h"
#include "jobs/JobRunner.h"
#include "ui/Dialogs.h"

namespace {

const QString CsvFilter = QStringLiteral("CSV (*.csv)");

} // namespace

void ExportMenu(const MachineStore& store)
{
    const QString path =
        ui::dialogs().saveFileName(nullptr, QStringLiteral("Export as csv"), QString(), CsvFilter);
    // Checked before the extension is added: with ".csv" appended, a cancelled dialog's empty path
    // would no longer look empty.
    if (path.isEmpty())
        return;
    jobRunner().start(exportJob(store, 1, withCsvExtension(path)));
}

void ImportMenu(const MachineStore& store, const std::function<void()>& reload)
{
    const QString path = ui::dialogs().openFileName(
        nullptr, QStringLiteral("Import from csv"),
        userDesktopFolder(QProcessEnvironment::systemEnvironment()), CsvFilter);
    if (path.isEmpty())
        return;
    jobRunner().start(importJob(store, 1, withCsvExtension(path), reload));
}
