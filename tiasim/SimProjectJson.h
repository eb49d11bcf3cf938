#pragma once

#include "SimModel.h"

#include <QJsonObject>

// The JSON of a project file, read into the simulator's project and written back.
namespace tiasim {

// The project part of a project or archive file; throws tia::Error naming `source` when the
// content is not a project.
std::shared_ptr<SimProject> projectFromJson(const QJsonObject& json, const QString& version,
                                            const QString& source);
QJsonObject projectToJson(const SimProject& project);

} // namespace tiasim
