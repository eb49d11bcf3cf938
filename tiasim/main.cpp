// dorvik-tia-sim: simulated TIA Portals as processes of their own, which Dorvik and dorvik-cli
// find and attach to through Openness as they would find the real one.
#include "PortalServer.h"
#include "SimWire.h"

#include <QCoreApplication>
#include <QDir>
#include <QJsonArray>
#include <QTextStream>

namespace {

// Exit status for a command line that was not understood, distinct from 1 for a command that
// failed.
constexpr int UsageStatus = 2;

void printUsage(QTextStream& stream)
{
    stream << "Usage: dorvik-tia-sim run PROJECTFILE...\n"
           << "      starts a simulated TIA Portal with user interface with these projects open\n"
           << "      and runs until stopped\n"
           << "  dorvik-tia-sim save\n"
           << "      saves every project open in the running simulated portals\n"
           << "  dorvik-tia-sim stop\n"
           << "      ends the running simulated portals without saving\n";
}

// Opens every project before the server is made, so the server gets the complete list and listens
// only afterwards. Returns when the event loop ends, with the loop's exit status.
int run(QCoreApplication& application, const QStringList& files, QTextStream& out)
{
    QList<tiasim::HeldProject> projects;
    for (const QString& file : files)
        projects.append(tiasim::openHeldProject(file));
    tiasim::PortalServer server(projects);
    server.listen();
    out << "Simulated TIA Portal " << QCoreApplication::applicationPid() << " running with";
    for (const tiasim::HeldProject& project : std::as_const(projects))
        out << ' ' << QDir::toNativeSeparators(project.filePath);
    // Qt::endl flushes, so a process reading the output sees this line before exec() blocks.
    out << Qt::endl;
    return application.exec();
}

// Sends `request` to every running portal; a portal that fails does not keep the others from it.
int askEach(const QString& request, QTextStream& out, QTextStream& err)
{
    // The list is taken once; a portal that starts during the loop is not asked.
    const QStringList sockets = tiasim::runningPortalSockets();
    if (sockets.isEmpty()) {
        err << "dorvik-tia-sim: no simulated TIA Portal is running\n";
        // With nothing running, stop has already reached its goal and succeeds, while save has
        // saved nothing and fails.
        return request == QLatin1String("stop") ? 0 : 1;
    }
    int status = 0;
    for (const QString& socket : sockets) {
        // The try stands inside the loop so that one failing portal is reported and the next one
        // is still asked.
        try {
            // For stop the call returns only once the portal has closed the connection, so portals
            // are ended one after another.
            const QJsonObject answer =
                tiasim::askPortal(socket, {{QStringLiteral("request"), request}},
                                  request == QLatin1String("stop") ? tiasim::AfterAnswer::WaitForEnd
                                                                   : tiasim::AfterAnswer::Return);
            // An answer without "saved" gives an empty array and prints nothing.
            for (const QJsonValue& saved : answer.value(QLatin1String("saved")).toArray())
                out << "Saved " << saved.toString() << '\n';
        } catch (const tia::Error& error) {
            err << "dorvik-tia-sim: " << error.text() << '\n';
            // Stays 1 even when later portals succeed: with three portals and a failure in the
            // first, the status is 1.
            status = 1;
        }
    }
    return status;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    QTextStream out(stdout);
    QTextStream err(stderr);
    const QStringList arguments = application.arguments().mid(1);
    // value(0) gives an empty text when there are no arguments, which matches no command and ends
    // in the usage text.
    const QString command = arguments.value(0);
    try {
        // The command itself counts as an argument, so more than one means at least one project
        // file; "run" alone falls through to the usage text.
        if (command == QLatin1String("run") && arguments.size() > 1)
            return run(application, arguments.mid(1), out);
        // These commands take no further arguments: "save x" has size 2 and gets the usage text
        // instead of saving.
        if ((command == QLatin1String("save") || command == QLatin1String("stop")) &&
            arguments.size() == 1)
            return askEach(command, out, err);
    } catch (const tia::Error& error) {
        err << "dorvik-tia-sim: " << error.text() << '\n';
        return 1;
    }
    // Help that was asked for goes to standard output with status 0; the same text after a wrong
    // command line goes to standard error with status 2.
    if (command == QLatin1String("--help") || command == QLatin1String("-h")) {
        printUsage(out);
        return 0;
    }
    printUsage(err);
    return UsageStatus;
}
