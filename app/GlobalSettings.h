#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <nlohmann/json.hpp>

// The settings record: the program's 22 keys in their fixed order, then whatever further
// keys the Settings file brought, in the file's order.
class GlobalSettings
{
public:
    using Json = nlohmann::ordered_json;
    // A file whose objects and arrays nest deeper than this is not used.
    static constexpr int MaxDepth = 64;
    // Nor is a file larger than this: the program writes a few hundred bytes.
    static constexpr qint64 MaxFileBytes = 1024 * 1024;

    GlobalSettings(); // the defaults

    int integer(const char* key) const;
    // A key beyond the 22 that the file may hold: its whole number, else fallback.
    int integerOr(const char* key, int fallback) const;
    QString text(const char* key) const;
    void setInteger(const char* key, int value);
    void setText(const char* key, const QString& value);

    struct MergeResult
    {
        bool fileUsable = true; // false: not readable, not JSON or not an object
        QStringList badKeys;    // known keys whose value had the wrong type
        QString reason;         // what was wrong, for the user
        bool clean() const { return fileUsable && badKeys.isEmpty(); }
    };

    // Merges the file's object into the record: known keys with a usable value replace
    // the default, unknown keys are appended in the file's order.
    MergeResult merge(const QByteArray& fileContents);

    // The Settings file's exact form: one line, ", " and ": " separators, ASCII only.
    QByteArray fileText() const;

private:
    Json m_record;
};

// Reads path into settings. A file that is missing leaves the defaults; one that cannot be
// used whole is copied beside it as "<name>.bad" (never overwriting an earlier copy).
struct SettingsLoad
{
    bool exists = false;
    GlobalSettings::MergeResult merge;
    QString keptCopy; // where the unusable file was kept, if it was
    QString problem() const;
};
SettingsLoad loadSettingsFile(const QString& path, GlobalSettings& settings);

// Writes the record atomically; on failure returns false and the reason.
bool saveSettingsFile(const QString& path, const GlobalSettings& settings, QString* error);
