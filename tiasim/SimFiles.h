#pragma once

#include <QByteArray>
#include <QFileInfo>
#include <QJsonObject>
#include <QString>

// The simulator's files on disk. All failures throw tia::Error.
namespace tiasim {

inline const QString ProjectFormat = QStringLiteral("dorvik-tia-sim-project");
inline const QString ArchiveFormat = QStringLiteral("dorvik-tia-sim-archive");

// The library is handed Windows paths; this file system wants "/".
QString fromLibraryPath(const QString& path);

// "19.0" -> "19"; throws for a version text TIA Portal does not have.
QString majorVersion(const QString& version);
// Checks that `path` ends in `extension` + the portal's major version (".ap19", ".zap19").
void checkVersionedFile(const QString& path, const QString& extension, const QString& version);
// Project and archive names become file names: no separators, no "." or "..".
void checkName(const QString& name, const QString& what);

QJsonObject readJsonFile(const QString& path);
void writeFileWhole(const QString& path, const QByteArray& content);
void writeJsonFile(const QString& path, const QJsonObject& json);

} // namespace tiasim
