#pragma once

#include <QSaveFile>
#include <QString>

namespace ui {

// Replaces a file whole, or not at all: every write is checked as it happens and the new
// content reaches the disk before it takes the old file's place, so a full disk or a failing
// write leaves the old file exactly as it was. A path that is a symbolic link or something
// other than a regular file (a device, a folder) is refused rather than replaced.
class WholeFileSave
{
public:
    explicit WholeFileSave(const QString& path);

    // ownerOnly: the file is readable and writable by its owner alone.
    bool open(bool ownerOnly = false);
    bool write(const char* data, qint64 size);
    bool write(const QByteArray& data) { return write(data.constData(), data.size()); }
    bool commit();

    // Why the last step failed.
    const QString& errorString() const { return m_error; }
    const QString& fileName() const { return m_path; }

private:
    bool fail(const QString& reason);

    QString m_path;
    QSaveFile m_file;
    QString m_error;
    bool m_failed = false;
};

// The reason to refuse path as a file to replace, or empty when it is a regular file or absent.
QString unsuitableSaveTarget(const QString& path);

// Writes content to path whole; false with *error set when it could not.
bool saveWholeFile(const QString& path, const QByteArray& content, QString* error,
                   bool ownerOnly = false);

} // namespace ui
