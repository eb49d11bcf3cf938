#pragma once

#include "SettingKey.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>

#include <nlohmann/json.hpp>

#include <vector>

// The settings record: the always-written keys in their fixed order, then whatever further
// keys were set or the Settings file brought, in the file's order. Says when a value changes,
// so that whoever follows a setting need not poll it.
class GlobalSettings : public QObject
{
    Q_OBJECT

public:
    using Json = nlohmann::ordered_json;
    // A file whose objects and arrays nest deeper than this is not used.
    static constexpr int MaxDepth = 64;
    // Nor is a file larger than this: the program writes a few hundred bytes.
    static constexpr qint64 MaxFileBytes = 1024 * 1024;

    explicit GlobalSettings(QObject* parent = nullptr); // the defaults

    // The value, or the key's default when the record holds none of its type.
    int integer(SettingKey key) const;
    QString text(SettingKey key) const;
    void setInteger(SettingKey key, int value);
    void setText(SettingKey key, const QString& value);
    // Back to the defaults, forgetting every further key.
    void reset();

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

Q_SIGNALS:
    void changed(SettingKey key);

private:
    using Values = std::vector<Json>;
    Values values() const;
    void tellChangesSince(const Values& before);

    Json m_record;
};

// Reads path into settings. A file that is missing leaves the defaults; one that cannot be
// used whole is kept beside it as "<name>.bad", the newest such file, copied once.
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
