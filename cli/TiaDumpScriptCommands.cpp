#include "TiaDumpScriptCommands.h"

#include "TiaCommands.h"
#include "tia/OpennessExportSteps.h"
#include "ui/Desktop.h"

#include <QDir>

namespace {

// A command line names the scripts it wrote instead of opening an editor for each.
class ScriptListing final : public ui::Desktop
{
public:
    explicit ScriptListing(QTextStream& out) : m_out(out), m_previous(ui::desktop())
    {
        ui::setDesktop(this);
    }
    ~ScriptListing() override { ui::setDesktop(&m_previous); }
    ScriptListing(const ScriptListing&) = delete;
    ScriptListing& operator=(const ScriptListing&) = delete;

    bool openUrl(const QUrl&) override { return false; }
    bool openDocument(const QString& path) override
    {
        m_out << QDir::toNativeSeparators(path) << '\n';
        return true;
    }
    bool startDetached(const QString&, const QStringList& arguments, QString*) override
    {
        m_out << arguments.join(QLatin1Char(' ')) << '\n';
        return true;
    }

private:
    QTextStream& m_out;
    ui::Desktop& m_previous;
};

} // namespace

int tiaDumpScript(CliContext& context, const CliArguments& call)
{
    const QStringList& arguments = call.values();
    if (!call.wellFormed() || arguments.size() != 3)
        throw UsageError("tia dump-script takes PROJECT FOLDER DBNAME");
    TiaCommandBackend tia(context);
    TiaOpennessToolBox toolbox(*tia.backend->openness, context.out);
    OpennessExportSteps steps(toolbox);
    ScriptListing scripts(context.out);
    // The run goes on past an export that cannot be read, as in the window; its line is an
    // error all the same.
    QString failures;
    QTextStream failureLines(&failures);
    tia::dumpscript::CreateWriteScript(steps, arguments[0], arguments[1], arguments[2],
                                       failureLines);
    failureLines.flush();
    context.err << failures;
    return failures.isEmpty() ? 0 : 1;
}
