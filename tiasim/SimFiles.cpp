/*
 * Checks paths, versions and names, and reads and writes the simulator's files as a whole. The
 * JSON writer rests on writeFileWhole, and the file check on majorVersion, so both inherit the
 * errors thrown there.
 */
#include "SimFiles.h"

#include "tia/TiaError.h"

#include <QFile>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QSaveFile>

namespace tiasim {

QString fromLibraryPath(const QString& path)
{
    QString result = path;
    return result.replace(QLatin1Char('\\'), QLatin1Char('/'));
}

QString majorVersion(const QString& version)
{
    // Only two digits followed by ".0" pass: "19.0" yields "19", while "19", "9.0" and "19.1"
    // throw.
    static const QRegularExpression form(QStringLiteral("^(\\d\\d)\\.0$"));
    const QRegularExpressionMatch match = form.match(version);
    if (!match.hasMatch())
        throw tia::Error(QStringLiteral("TIA Portal version %1 is not installed").arg(version));
    return match.captured(1);
}

void checkVersionedFile(const QString& path, const QString& extension, const QString& version)
{
    // For ".ap" and "19.0" the path must end in ".ap19", with case counting, so a .ap18 file is
    // refused.
    const QString expected = extension + majorVersion(version);
    if (!path.endsWith(expected))
        throw tia::Error(
            QStringLiteral("%1 cannot be opened by TIA Portal V%2 (expected a %3 file)")
                .arg(path, majorVersion(version), expected));
}

void checkName(const QString& name, const QString& what)
{
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..") ||
        name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\')))
        throw tia::Error(QStringLiteral("\"%1\" is not a valid %2 name").arg(name, what));
}

QJsonObject readJsonFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw tia::Error(QStringLiteral("%1 cannot be opened: %2").arg(path, file.errorString()));
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &error);
    // Covers text that does not parse as well as valid JSON with an array at the top.
    if (!document.isObject())
        throw tia::Error(QStringLiteral("%1 is damaged: %2").arg(path, error.errorString()));
    return document.object();
}

void writeFileWhole(const QString& path, const QByteArray& content)
{
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // write leaves the earlier content in place.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size() || !file.commit())
        throw tia::Error(QStringLiteral("%1 cannot be written: %2").arg(path, file.errorString()));
}

void writeJsonFile(const QString& path, const QJsonObject& json)
{
    writeFileWhole(path, QJsonDocument(json).toJson(QJsonDocument::Indented));
}

} // namespace tiasim
