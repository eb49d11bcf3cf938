/*
 * Defines the table of subcommands, pairing the words that name each one with its usage text, its
 * options and the function that does the work. Those functions are declared in the included
 * command headers, and the table stores only their addresses, so building it runs none of them. An
 * entry's options are in the form the CliArguments constructor takes, and the CliArguments made
 * from them is what the entry's function receives, together with the shared CliContext. A new
 * subcommand therefore needs its header included here and an entry whose function has the
 * signature of CliCommand::run.
 */
#include "CliCommand.h"

#include "CsvCommands.h"
#include "DumpXmlCommand.h"
#include "MachinesCommands.h"
#include "ReachabilityCommands.h"
#include "ScanCommands.h"
#include "TiaDumpScriptCommands.h"
#include "TiaOpennessCommands.h"
#include "TiaProjectCommands.h"
#include "WatchCommand.h"

// Builds the table on the first call and hands out the same list on later ones; C++ makes that
// first initialization happen once even when threads call at the same time. The list is const, so
// a caller can keep a reference or a pointer to an entry without it moving or changing while the
// program runs. Code that runs during static destruction must not count on it, since the list is
// destroyed then as well.
const QList<CliCommand>& cliCommands()
{
    // The fields follow the order of CliCommand: words, arguments, summary, options, run,
    // usesRegister. An entry that leaves out the last one gets true; scan and the tia commands end
    // in false. The usage text is not parsed, so each option it mentions must also be in the
    // option list: without the entry for json, CliArguments would treat "--json" as a value. An
    // option with a third argument takes a value, one with only a name is a switch. No entry's
    // words are the beginning of another's, so a command line matches at most one entry; a new
    // entry has to keep that.
    static const QList<CliCommand> commands = {
        {{QStringLiteral("machines"), QStringLiteral("list")},
         QString(),
         QStringLiteral("one machine a line, in the store's order: DrawingNr, Name, ipAdres, "
                        "Extra1, Extra2, Extra3, Tags, SlaveNumber, tab-separated"),
         {},
         &listMachines},
        {{QStringLiteral("machines"), QStringLiteral("duplicates")},
         QString(),
         QStringLiteral("the machines whose drawing number another machine holds too (registers "
                        "of older versions), one a line, by number, then in the store's order: "
                        "row id, DrawingNr, Name, ipAdres, Tags, SlaveNumber, tab-separated"),
         {},
         &listDuplicateMachines},
        {{QStringLiteral("machines"), QStringLiteral("add")},
         QStringLiteral("DRAWINGNR NAME OCTET SLAVE GROUP"),
         QStringLiteral("adds a machine as the Add machine window does, with its rules and "
                        "messages; GROUP is Cold, Transfer, Chicks, Washing or Utility; exit "
                        "status 1 when it is refused"),
         {},
         &addMachineCommand},
        {{QStringLiteral("machines"), QStringLiteral("edit")},
         QStringLiteral("DRAWINGNR [--drawingnr NEW] [--name NAME] [--octet OCTET] "
                        "[--slave SLAVE] [--group GROUP]"),
         QStringLiteral("changes the given fields of a machine as the Edit window does; exit "
                        "status 1 when it is refused, the register does not hold DRAWINGNR or "
                        "holds it more than once"),
         {QCommandLineOption(QStringLiteral("drawingnr"), QString(), QStringLiteral("NEW")),
          QCommandLineOption(QStringLiteral("name"), QString(), QStringLiteral("NAME")),
          QCommandLineOption(QStringLiteral("octet"), QString(), QStringLiteral("OCTET")),
          QCommandLineOption(QStringLiteral("slave"), QString(), QStringLiteral("SLAVE")),
          QCommandLineOption(QStringLiteral("group"), QString(), QStringLiteral("GROUP"))},
         &editMachineCommand},
        {{QStringLiteral("machines"), QStringLiteral("delete")},
         QStringLiteral("DRAWINGNR [--all]"),
         QStringLiteral("deletes the machine with that drawing number; exit status 1 when "
                        "there is none, or when several hold it and --all (delete them all) is "
                        "not given"),
         {QCommandLineOption(QStringLiteral("all"))},
         &deleteMachineCommand},
        {{QStringLiteral("register"), QStringLiteral("copy")},
         QStringLiteral("--to CONNECTION | --from CONNECTION"),
         QStringLiteral("copies every machine of this computer's register to the server, or of "
                        "the server to this computer's register, in one transaction; machines "
                        "whose drawing number is there already are listed and left unchanged"),
         {QCommandLineOption(QStringLiteral("to"), QString(), QStringLiteral("CONNECTION")),
          QCommandLineOption(QStringLiteral("from"), QString(), QStringLiteral("CONNECTION"))},
         &copyRegisterCommand},
        {{QStringLiteral("ping-all")},
         QStringLiteral("[--json]"),
         QStringLiteral("probes CPU, HMI and IO of every stored machine, as Ping all does; one "
                        "machine a line by drawing number: DrawingNr, CPU, HMI, IO and "
                        "Online/Offline (empty when not probed), tab-separated; with --json one "
                        "JSON object a line: drawingNr, cpu/hmi/io {state, lastAnswered (UTC)}, "
                        "tag (null when not probed or never answered)"),
         {QCommandLineOption(QStringLiteral("json"))},
         &pingAll},
        {{QStringLiteral("watch")},
         QStringLiteral("[--period SECONDS] [--json] [--purge-every-computer]"),
         QStringLiteral("probes CPU, HMI and IO of every stored machine every SECONDS (the "
                        "Settings file's WatchPeriod, else 5) until Ctrl+C, and prints one line "
                        "per change of a device's state as it happens, storing it in the "
                        "register's history as the window does: time (UTC), DrawingNr, device, "
                        "address, up/down, tab-separated; with --json one JSON object a line: "
                        "drawingNr, device (cpu/hmi/io), address, state (up/down), time. Changes "
                        "older than the Settings file's HistoryDays (1 or more, else 90) are "
                        "removed; on a server only this computer's, unless "
                        "--purge-every-computer. Exit status 1 when changes could not be "
                        "stored"),
         {QCommandLineOption(QStringLiteral("purge-every-computer")),
          QCommandLineOption(QStringLiteral("period"), QString(), QStringLiteral("SECONDS")),
          QCommandLineOption(QStringLiteral("json"))},
         &watchPlant},
        {{QStringLiteral("scan")},
         QStringLiteral("drawing|projects|archives DRAWINGNR [--folder DIR]"),
         QStringLiteral("searches the project folder (LocalProjectPath of the Settings file "
                        "unless DIR is given) as the window does: the newest drawing's path, or "
                        "one project or archive a line, newest first: path, tab, time; exit "
                        "status 1 when nothing was found"),
         {QCommandLineOption(QStringLiteral("folder"), QString(), QStringLiteral("DIR"))},
         &scanProjectFolderCommand,
         false},
        {{QStringLiteral("export-csv")},
         QStringLiteral("FILE"),
         QStringLiteral("writes every machine to FILE as Export as csv does (FILE is replaced "
                        "whole; no \".csv\" is appended), or to standard output when FILE is -"),
         {},
         &exportCsv},
        {{QStringLiteral("import-csv")},
         QStringLiteral("FILE"),
         QStringLiteral("adds every machine of FILE to the register as Import from csv does "
                        "(columns by name, all in one transaction: a file with a record that "
                        "cannot become a machine stores nothing and names its line)"),
         {},
         &importCsv},
        {{QStringLiteral("tia"), QStringLiteral("dump-xml")},
         QStringLiteral("XMLFILE DBNAME [--constants TAGTABLE.xml]... [--const NAME=VALUE]..."),
         QStringLiteral("writes the WinCC dump script of the data block export XMLFILE beside it "
                        "(its name up to \".xml\", then \".txt\"), with the tags of block "
                        "DBNAME; array bounds may name the user constants of PLC tag table "
                        "exports and of --const, which wins; the XML file stays; exit status 1, "
                        "with the reason on standard error, when the export cannot be read"),
         {QCommandLineOption(QStringLiteral("constants"), QString(),
                             QStringLiteral("TAGTABLE.xml")),
          QCommandLineOption(QStringLiteral("const"), QString(), QStringLiteral("NAME=VALUE"))},
         &dumpXmlCommand,
         false},
        {{QStringLiteral("tia"), QStringLiteral("open-online")},
         QStringLiteral("PROJECT [INTERFACE ADDRESS]"),
         QStringLiteral("opens PROJECT in TIA Portal with its network editor, online with its "
                        "first PLC through the PG/PC INTERFACE at ADDRESS when both are given; "
                        "exit status 1 when it cannot be opened"),
         {},
         &tiaOpenOnline,
         false},
        {{QStringLiteral("tia"), QStringLiteral("retrieve")},
         QStringLiteral("ARCHIVE SAVEPATH DRAWINGNR [--background]"),
         QStringLiteral("retrieves ARCHIVE (or opens a project) and saves it as project DRAWINGNR "
                        "in SAVEPATH, shown in TIA Portal, or saved and closed with "
                        "--background; exit status 1 when it fails"),
         {QCommandLineOption(QStringLiteral("background"))},
         &tiaRetrieve,
         false},
        {{QStringLiteral("tia"), QStringLiteral("archive")},
         QStringLiteral("PROJECT ARCHIVEPATH NAME"),
         QStringLiteral("archives PROJECT as NAME in ARCHIVEPATH; an archive of that name there "
                        "is kept, renamed to NAME_<its modification time, yyyy-MM-dd_HHmmss>; "
                        "exit status 1 when it fails"),
         {},
         &tiaArchive,
         false},
        {{QStringLiteral("tia"), QStringLiteral("copy-standard")},
         QStringLiteral("SOURCE SAVEASPATH SAVEASNAME [OCTET] [--force]"),
         QStringLiteral("copies the standard project or archive SOURCE as project SAVEASNAME in "
                        "SAVEASPATH, renames its devices to SAVEASNAME and, with OCTET, moves "
                        "their nodes to subnet OCTET; an existing SAVEASNAME folder is removed "
                        "after asking at a terminal, or with --force; TIA Portal stays open with "
                        "the copy"),
         {QCommandLineOption(QStringLiteral("force"))},
         &tiaCopyStandard,
         false},
        {{QStringLiteral("tia"), QStringLiteral("rename")},
         QStringLiteral("OLD NEW [PROJECT] [OCTET]"),
         QStringLiteral("in the project open in TIA Portal named PROJECT (OLD when empty), or "
                        "kept in the file or folder PROJECT, puts NEW for OLD in the device names "
                        "and, with OCTET, moves the nodes to subnet OCTET; the project is left "
                        "unsaved; exit status 1 when no such project is open, when several open "
                        "projects have that name (their paths are listed) or when no device name "
                        "holds OLD"),
         {},
         &tiaRename,
         false},
        {{QStringLiteral("tia"), QStringLiteral("dump-script")},
         QStringLiteral("PROJECT FOLDER DBNAME"),
         QStringLiteral("in the project open in TIA Portal named PROJECT, or kept in the file "
                        "or folder PROJECT (a name that several open projects have is refused), "
                        "brings the CPUs offline, exports data block DBNAME of each CPU into "
                        "FOLDER and turns every export of DBNAME there into a WinCC dump script; "
                        "one script path a line; an export that cannot be read gives its reason "
                        "on standard error and exit status 1"),
         {},
         &tiaDumpScript,
         false},
    };
    // Returned by reference, which is valid after the call only because the list is static. An
    // option whose usage ends in "..." is declared once all the same: for "--const A=1 --const
    // B=2", CliArguments::values("const") gives both values, while value("const") gives only the
    // last. The options -h and --help are missing from the lists on purpose, as CliArguments adds
    // them to each command itself.
    return commands;
}
