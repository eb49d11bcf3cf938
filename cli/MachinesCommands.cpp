/*
 * Lists, adds, edits and deletes machines of the register, and copies a whole register between the
 * local store file and a server. Adding, editing and deleting go through the register's editing
 * functions, with a null parent and a new MachineListModel in place of a window's list. Edit and
 * delete name a machine by drawing number alone, so both first look whether it exists and then how
 * many machines hold it. The copy leaves context.store aside and opens its two stores itself.
 */
#include "MachinesCommands.h"

#include "PrintedText.h"

#include "register/MachineEditView.h"
#include "register/MachineEditing.h"
#include "register/RegisterConnection.h"
#include "register/RegisterCopy.h"
#include "register/SharedNumbers.h"
#include "ui/Dialogs.h"
#include "ui/MachineGroups.h"
#include "ui/MachineListModel.h"

#include <algorithm>
#include <optional>

// Prints one line per export row, with the columns in the order SelectExportRows gives them.
int listMachines(CliContext& context, const CliArguments& arguments)
{
    if (!arguments.wellFormed() || !arguments.values().isEmpty())
        throw UsageError("machines list takes no arguments");
    const ExportRows machines = context.store.SelectExportRows(1);
    for (const QList<store::Value>& row : machines.rows) {
        QStringList fields;
        for (const store::Value& value : row)
            fields.append(store::textOf(value));
        context.out << printableRecord(fields) << '\n';
    }
    return 0;
}

// Holders of a shared number come out on adjacent lines, and the leading id tells apart machines
// whose other fields are equal. Finding none still returns 0.
int listDuplicateMachines(CliContext& context, const CliArguments& arguments)
{
    if (!arguments.wellFormed() || !arguments.values().isEmpty())
        throw UsageError("machines duplicates takes no arguments");
    const QList<MachineRecord> machines = context.store.SelectMachines();
    const QList<QList<MachineRecord>> shared = machinesSharingNumbers(machines);
    for (const QList<MachineRecord>& holders : shared) {
        for (const MachineRecord& machine : holders) {
            context.out << printableRecord(
                               {QString::number(machine.id), store::textOf(machine.DrawingNr),
                                store::textOf(machine.Name), store::textOf(machine.ipAdres),
                                store::textOf(machine.Tags), store::textOf(machine.SlaveNumber)})
                        << '\n';
        }
    }
    return 0;
}

namespace {

// Throws unless the group matches an entry of MachineGroups exactly, case included; the message
// lists the allowed names.
void requireGroup(const QString& group)
{
    if (std::find(MachineGroups.begin(), MachineGroups.end(), group) != MachineGroups.end())
        return;
    QStringList groups;
    for (const QLatin1String name : MachineGroups)
        groups.append(name);
    throw UsageError(QStringLiteral("GROUP must be one of %1")
                         .arg(groups.join(QStringLiteral(", ")))
                         .toStdString());
}

// The machine as the Edit window would show it, from the store.
std::optional<MachineInput> storedMachine(const MachineStore& store, const QString& drawingNr)
{
    // The first match wins, so a caller must rule out a shared number with machinesHolding before
    // it saves.
    for (const MachineRecord& machine : store.SelectMachines()) {
        if (store::textOf(machine.DrawingNr) == drawingNr)
            return withStoredValues(store,
                                    editViewBeforeRead(drawingNr, store::textOf(machine.Name),
                                                       store::textOf(machine.ipAdres)));
    }
    return std::nullopt;
}

int reportMissing(CliContext& context, const QString& drawingNr)
{
    context.err << "dorvik-cli: the register holds no machine with drawing number " << drawingNr
                << '\n';
    return 1;
}

// Compares the text form, as storedMachine does; a result above 1 means that the number is
// ambiguous.
qsizetype machinesHolding(const MachineStore& store, const QString& drawingNr)
{
    qsizetype count = 0;
    for (const StoredMachine& machine : store.SelectAllMachines())
        count += store::textOf(machine.DrawingNr) == drawingNr ? 1 : 0;
    return count;
}

// Older registers may hold a number twice; a number alone does not say which one is meant.
int refuseShared(CliContext& context, const QString& drawingNr, qsizetype holders,
                 const char* whatToDo)
{
    context.err << "dorvik-cli: " << holders << " machines hold drawing number " << drawingNr
                << "; " << whatToDo << '\n';
    return 1;
}

} // namespace

int addMachineCommand(CliContext& context, const CliArguments& call)
{
    const QStringList& arguments = call.values();
    if (!call.wellFormed() || arguments.size() != 5)
        throw UsageError("machines add takes DRAWINGNR NAME OCTET SLAVE GROUP");
    requireGroup(arguments[4]);
    MachineListModel list;
    // MachineInput is filled by position, so the five arguments must keep the order of its fields.
    const MachineInput input{arguments[0], arguments[1], arguments[2], arguments[3], arguments[4]};
    return addMachine(nullptr, context.store, list, input) == AddOutcome::Added ? 0 : 1;
}

// Starts from the stored values and overwrites the fields whose options are given: with --name
// Press alone, the drawing number, octet, slave and group go to the save as they were stored.
int editMachineCommand(CliContext& context, const CliArguments& arguments)
{
    const QString unknown = arguments.unknownOption();
    // An unknown option makes this test skip the form and count checks, so that the message
    // further down can name it. That comes after the lookup: a drawing number the register lacks
    // is reported first, with status 1.
    if (arguments.values().isEmpty() || !arguments.optionWithoutValue().isEmpty() ||
        (unknown.isEmpty() && (!arguments.wellFormed() || arguments.values().size() != 1)))
        throw UsageError("machines edit takes DRAWINGNR and pairs of --name/--drawingnr/"
                         "--octet/--slave/--group VALUE");
    const QString& drawingNr = arguments.values().first();
    std::optional<MachineInput> input = storedMachine(context.store, drawingNr);
    if (!input)
        return reportMissing(context, drawingNr);
    // storedMachine took the first holder, which may not be the one meant.
    if (const qsizetype holders = machinesHolding(context.store, drawingNr); holders > 1)
        return refuseShared(context, drawingNr, holders,
                            "edit them in the window, which tells them apart");
    if (!unknown.isEmpty())
        throw UsageError(
            QStringLiteral("machines edit: unknown option %1").arg(unknown).toStdString());
    // Pointers into input, so the loop writes straight to the values saved below; a new option
    // needs a row here.
    const std::pair<const char*, QString*> fields[] = {{"name", &input->name},
                                                       {"drawingnr", &input->drawingNr},
                                                       {"octet", &input->ipAdres},
                                                       {"slave", &input->slaveNr},
                                                       {"group", &input->group}};
    for (const auto& [option, field] : fields) {
        // An absent option must not blank the stored value, so isSet decides and not the text.
        if (arguments.isSet(QLatin1String(option)))
            *field = arguments.value(QLatin1String(option));
    }
    // A group that was not given is not checked here, so an old value outside the list does not
    // stop a change of name at this point.
    if (arguments.isSet(QStringLiteral("group")))
        requireGroup(input->group);
    // The window refuses an empty name without a word; a script is told.
    if (input->name.isEmpty()) {
        ui::showError(nullptr, InvalidInputTitle, QStringLiteral("machine name can not be empty"));
        return 1;
    }
    MachineListModel list;
    const bool saved = saveMachineEdit(nullptr, context.store, list, 0, drawingNr, *input);
    // Success also requires the store to hold the new number: after a change from 100 to 200 it
    // looks for 200.
    return saved && context.store.DrawingNrExists(input->drawingNr) ? 0 : 1;
}

int deleteMachineCommand(CliContext& context, const CliArguments& arguments)
{
    const QStringList& values = arguments.values();
    const bool all = arguments.isSet(QStringLiteral("all"));
    if (!arguments.wellFormed() || values.size() != 1)
        throw UsageError("machines delete takes one DRAWINGNR [--all]");
    const QString& drawingNr = values.first();
    if (!context.store.DrawingNrExists(drawingNr))
        return reportMissing(context, drawingNr);
    // Deletion goes by number and cannot pick one holder: with two machines on 100, the command
    // stops with status 1 unless --all is given.
    if (const qsizetype holders = machinesHolding(context.store, drawingNr); holders > 1 && !all)
        return refuseShared(context, drawingNr, holders,
                            "give --all to delete them all, or delete one in the window");
    MachineListModel list;
    deleteMachines(nullptr, context.store, list, {{drawingNr}});
    // Success is read from the store afterwards: the number must be gone.
    return context.store.DrawingNrExists(drawingNr) ? 1 : 0;
}

int copyRegisterCommand(CliContext& context, const CliArguments& arguments)
{
    const bool to = arguments.isSet(QStringLiteral("to"));
    // Equal flags mean both directions or neither, and both cases are refused.
    if (!arguments.wellFormed() || !arguments.values().isEmpty() ||
        to == arguments.isSet(QStringLiteral("from")))
        throw UsageError("register copy takes --to CONNECTION or --from CONNECTION");
    const QString option = to ? QStringLiteral("to") : QStringLiteral("from");
    const QString connection = arguments.value(option).trimmed();
    // As with --register: a password on the command line ends up in shell histories and
    // process lists.
    if (const QString refusal = RegisterConnection(connection).passwordRefusal();
        !refusal.isEmpty())
        throw std::runtime_error(QStringLiteral("--%1: %2").arg(option, refusal).toStdString());
    // Opened from its own path, so the copy uses the local file whatever store the context holds.
    const MachineStore local(context.paths.storeFile());
    const MachineStore server = MachineStore::forRegister(connection, QString());
    if (!server.isServer())
        throw UsageError("register copy needs a server's connection string");
    // The receiving side, named both in the error and in the report.
    const MachineStore& target = to ? server : local;
    CopyOutcome outcome;
    try {
        // The source comes first: --to reads local and writes server, --from does the reverse.
        outcome = to ? copyRegister(local, server) : copyRegister(server, local);
    } catch (const StoreError& error) {
        throw std::runtime_error(QStringLiteral("the register could not be copied to %1: %2")
                                     .arg(target.location(), error.message())
                                     .toStdString());
    }
    context.out << copyReport(outcome, target.location()) << '\n';
    return 0;
}
