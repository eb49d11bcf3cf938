/*
 * Finds the TIA backend plugin in the bundle, loads it and keeps its two interfaces for the rest
 * of the program. loadTiaBackend() has to succeed before backend() gives anything but null. Both
 * work on the one static value in loaded().
 */
#include "TiaBackend.h"

#include <QDir>
#include <QLibrary>
#include <QPluginLoader>

namespace tia {

namespace {

std::optional<Backend>& loaded()
{
    static std::optional<Backend> backend;
    return backend;
}

bool pluginFileExists(const QString& folder)
{
    const QString base = QLatin1String(BackendBaseName);
    // The pattern with "lib" in front covers platforms that name libraries so, as in
    // "libsiemens_tia_scripting.so"; isLibrary() then drops files with other suffixes.
    const QStringList candidates = QDir(folder).entryList(
        {base + QStringLiteral(".*"), QStringLiteral("lib") + base + QStringLiteral(".*")},
        QDir::Files);
    for (const QString& name : candidates)
        if (QLibrary::isLibrary(name))
            return true;
    return false;
}

} // namespace

QString backendFolder(const QString& bundleDir)
{
    return bundleDir + QStringLiteral("/Siemens/binaries");
}

std::optional<Backend> loadBackendFrom(const QString& folder, QString* error)
{
    const QString shown = QDir::toNativeSeparators(folder);
    const QString name = QLatin1String(BackendBaseName);
    // Checked before loading, so a missing file gets its own message instead of the loader's
    // error.
    if (!pluginFileExists(folder)) {
        *error = QStringLiteral("The TIA Portal library %1 was not found in %2.").arg(name, shown);
        return std::nullopt;
    }
    // The loader is local, but its destructor does not unload the plugin, so the interface
    // pointers stay valid after this function.
    QPluginLoader loader(folder + QLatin1Char('/') + name);
    QObject* instance = loader.instance();
    if (!instance) {
        *error = QStringLiteral("The TIA Portal library %1 in %2 cannot be loaded: %3")
                     .arg(name, shown, loader.errorString());
        return std::nullopt;
    }
    Backend backend;
    backend.openness = qobject_cast<openness::TiaPortal*>(instance);
    if (!backend.openness) {
        *error = QStringLiteral("The TIA Portal library %1 in %2 does not offer TIA Portal "
                                "Openness.")
                     .arg(name, shown);
        return std::nullopt;
    }
    backend.scripting = qobject_cast<scripting::Library*>(instance);
    if (!backend.scripting) {
        *error = QStringLiteral("The TIA Portal library %1 in %2 does not offer the TIA Portal "
                                "scripting library.")
                     .arg(name, shown);
        return std::nullopt;
    }
    return backend;
}

bool loadTiaBackend(const QString& bundleDir, QString* error)
{
    // Only a success is final: after a failure the value is still empty, and another call tries
    // again.
    if (loaded())
        return true;
    loaded() = loadBackendFrom(backendFolder(bundleDir), error);
    return loaded().has_value();
}

const Backend* backend()
{
    return loaded() ? &*loaded() : nullptr;
}

} // namespace tia
