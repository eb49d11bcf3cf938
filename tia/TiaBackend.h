#pragma once

#include "Openness.h"
#include "Scripting.h"

#include <QString>

#include <optional>

namespace tia {

// The two TIA interfaces, served by the one backend plugin (the real bridge on Windows, the
// simulator elsewhere). The plugin stays loaded for the life of the process.
struct Backend
{
    openness::TiaPortal* openness = nullptr;
    scripting::Library* scripting = nullptr;
};

inline constexpr char BackendBaseName[] = "siemens_tia_scripting";

// bundleDir + "/Siemens/binaries"
QString backendFolder(const QString& bundleDir);

// Loads the backend plugin from `folder`, Openness first, then the scripting library.
// Missing or unusable: nullopt, with a text for the user in *error.
std::optional<Backend> loadBackendFrom(const QString& folder, QString* error);

// Start-up step 2: loads the backend from the bundle and keeps it for backend(). False, with
// the reason in *error, when start-up must stop.
bool loadTiaBackend(const QString& bundleDir, QString* error);
// The loaded backend; null until loadTiaBackend() has succeeded.
const Backend* backend();

} // namespace tia
