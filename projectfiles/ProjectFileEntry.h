#pragma once

#include <QList>
#include <QString>

// One found project or archive file.
struct ProjectFileEntry
{
    QString path;
    // Last modification, microseconds since 1970-01-01 00:00:00 UTC.
    qint64 modifiedUs = 0;

    // Local time as "YYYY-MM-DD HH:MM:SS", with ".ffffff" only when the fraction is not zero.
    QString timeText() const;
    // How a chooser lists it: the path and its time to the second.
    QString choiceText() const;

    friend bool operator==(const ProjectFileEntry&, const ProjectFileEntry&) = default;
};

using ProjectFileEntries = QList<ProjectFileEntry>;
