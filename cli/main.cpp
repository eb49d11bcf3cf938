// dorvik-cli: the register and the other logic of Dorvik from the command line, on the
// same store and folders as the window, with no widget library.
#include "CliCommand.h"
#include "ConsoleDialogs.h"
#include "app/Version.h"
#include "register/RegisterConnection.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcessEnvironment>

#include <cstdio>
#include <optional>

namespace {

// main keeps to these numbers: 2 for calls it cannot understand, 1 for failures while working.
const char* const ExitStatusHelp =
    "Exit status: 0 success, 1 failure (one line on standard error), 2 usage error.\n";

// The words {"tia", "archive"} become "tia archive"; the arguments follow after a space, which is
// left out when there are none.
QString usageLine(const CliCommand& command)
{
    QString line = command.words.join(QLatin1Char(' '));
    if (!command.arguments.isEmpty())
        line += QLatin1Char(' ') + command.arguments;
    return line;
}

void printHelp(QTextStream& out)
{
    out << "Usage: dorvik-cli [--register CONNECTION] COMMAND [ARGUMENTS]\n\n"
        << "Works on the machine register of " << dorvik::titleText()
        << ": the file in LOCALAPPDATA/Halvern/Dorvik/data, or the PostgreSQL server named by\n"
        << "--register, DORVIK_REGISTER or the window's settings, in that order (a libpq\n"
        << "connection string such as postgresql://user@host/database).\n\nCommands:\n";
    for (const CliCommand& command : cliCommands())
        out << "  " << usageLine(command) << "\n      " << command.summary << '\n';
    out << "  --help\n      this text\n\n" << ExitStatusHelp;
}

void printCommandHelp(QTextStream& out, const CliCommand& command)
{
    // Shown only where the register matters, although main takes the option before any command.
    out << "Usage: dorvik-cli " << (command.usesRegister ? "[--register CONNECTION] " : "")
        << usageLine(command) << "\n\n"
        << command.summary << "\n\n"
        << ExitStatusHelp;
}

// The longest match wins: were there both "tia" and "tia archive", the call "tia archive P" would
// find the second, whichever is listed first. With fewer arguments than words, mid() gives a
// shorter list, which is not equal. The pointer leads into the list of cliCommands(), which has to
// outlive this call.
const CliCommand* findCommand(const QStringList& arguments)
{
    const CliCommand* best = nullptr;
    for (const CliCommand& command : cliCommands()) {
        if (arguments.mid(0, command.words.size()) == command.words &&
            (!best || command.words.size() > best->words.size()))
            best = &command;
    }
    return best;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    QTextStream out(stdout);
    QTextStream err(stderr);
    // Handed over as a pointer to a local, which lives until main returns and so outlasts the
    // command.
    ConsoleDialogs dialogs(err);
    ui::setDialogs(&dialogs);

    QStringList arguments = application.arguments().mid(1);
    const QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    std::optional<QString> registerOption;
    // Recognised only as the first argument and with a value after it. A lone "--register" is left
    // in place and is looked up as a command.
    if (arguments.size() >= 2 && arguments.first() == QLatin1String("--register")) {
        registerOption = arguments.at(1).trimmed();
        arguments = arguments.mid(2);
        // Asked before anything is opened: a refused connection string ends the program here.
        const QString refusal = RegisterConnection(*registerOption).passwordRefusal();
        if (!refusal.isEmpty()) {
            err << "dorvik-cli: --register: " << refusal << '\n';
            return 1;
        }
    }
    if (arguments.isEmpty() || arguments.first() == QLatin1String("--help") ||
        arguments.first() == QLatin1String("-h")) {
        // No arguments at all is a usage error, so the help goes to standard error with status 2;
        // help that was asked for goes to standard output with status 0.
        printHelp(arguments.isEmpty() ? err : out);
        return arguments.isEmpty() ? 2 : 0;
    }
    const CliCommand* command = findCommand(arguments);
    if (!command) {
        err << "dorvik-cli: unknown command '" << arguments.join(QLatin1Char(' '))
            << "'; see dorvik-cli --help\n";
        return 2;
    }
    // The command's own words are cut off: "tia archive P A N" leaves P, A and N.
    const CliArguments commandArguments(command->options, arguments.mid(command->words.size()));
    // Answered before folders are made or the store is opened, so help works without a register.
    if (commandArguments.helpAsked()) {
        printCommandHelp(out, *command);
        return 0;
    }

    // The store made here only fills the place; a command that uses the register gets its real one
    // just below.
    CliContext context{AppPaths::resolve(QCoreApplication::applicationDirPath(), environment),
                       MachineStore(QString()), out, err};
    if (command->usesRegister)
        context.store = MachineStore::forRegister(
            RegisterConnection::choose(registerOption, environment, context.paths.registerFile())
                .text(),
            context.paths.storeFile());
    try {
        // Made before the store is opened, and for commands without the register too.
        if (!context.paths.makeDataFolders())
            throw std::runtime_error(QString(QStringLiteral("cannot create the data folder ") +
                                             QDir::toNativeSeparators(context.paths.SettingPath))
                                         .toStdString());
        // Only the opening is wrapped, so that its error names the store's location; errors of the
        // running command do not get this text.
        try {
            if (command->usesRegister)
                context.store.FirstStartSql();
        } catch (const StoreError& error) {
            throw std::runtime_error(QStringLiteral("the machine store %1 cannot be opened: %2")
                                         .arg(context.store.location(), error.message())
                                         .toStdString());
        }
        return command->run(context, commandArguments);
    } catch (const UsageError& error) {
        err << "dorvik-cli: " << error.what() << "; see dorvik-cli --help\n";
        return 2;
    } catch (const std::exception& error) {
        // What the command has printed so far goes out ahead of the error line.
        out.flush();
        // simplified() folds line breaks into spaces, which keeps the error to the one line the
        // help promises.
        err << "dorvik-cli: " << QString::fromUtf8(error.what()).simplified() << '\n';
        return 1;
    }
}
