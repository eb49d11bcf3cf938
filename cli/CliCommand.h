#pragma once

#include "CliArguments.h"
#include "app/AppPaths.h"
#include "register/MachineStore.h"

#include <QStringList>
#include <QTextStream>

#include <stdexcept>

// What every subcommand works with: the same folders and store as the window.
struct CliContext
{
    AppPaths paths;
    MachineStore store;
    QTextStream& out;
    QTextStream& err;
};

// A wrong call: exit status 2 with the usage.
class UsageError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

struct CliCommand
{
    QStringList words; // e.g. {"machines", "list"}
    QString arguments; // the usage after the words, e.g. "FILE"
    QString summary;
    QList<QCommandLineOption> options; // besides -h and --help
    // Returns the exit status; throws UsageError for a wrong call and StoreError or
    // std::runtime_error for a failure.
    int (*run)(CliContext& context, const CliArguments& arguments);
    // A command that never reads the register does not open it, so a locked, broken or
    // unreachable register cannot stop or slow it.
    bool usesRegister = true;
};

const QList<CliCommand>& cliCommands();
