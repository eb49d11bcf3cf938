/*
 * Loads the settings into the caller's object and writes a problem as one flushed line; the caller
 * goes on either way.
 */
#include "CliSettings.h"

void loadCliSettings(CliContext& context, GlobalSettings& settings)
{
    const SettingsLoad loaded = loadSettingsFile(context.paths.settingsFile(), settings);
    const QString problem = loaded.problem();
    if (problem.isEmpty())
        return;
    context.err << "dorvik-cli: " << context.paths.settingsFile() << ": "
                << QString(problem).replace(QLatin1Char('\n'), QLatin1Char(' ')) << '\n';
    context.err.flush();
}
