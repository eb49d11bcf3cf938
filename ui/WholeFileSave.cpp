/*
 * Saves through a QSaveFile, which gathers the content in a temporary file and puts it in the
 * target's place on commit. The steps run in the order open, write, commit. A failure sets
 * m_failed, after which write and commit refuse at once and the first reason stays in m_error.
 */
#include "WholeFileSave.h"

#include <QFileInfo>

namespace ui {

QString unsuitableSaveTarget(const QString& path)
{
    const QFileInfo target(path);
    // Tested before the rest because exists() and isFile() look at the link's target; a link to a
    // missing file would otherwise pass as an absent path.
    if (target.isSymLink())
        return QStringLiteral("it is a symbolic link; choose the file it points to instead");
    if (target.exists() && !target.isFile())
        return QStringLiteral("it is not a regular file");
    return QString();
}

WholeFileSave::WholeFileSave(const QString& path) : m_path(path), m_file(path) {}

bool WholeFileSave::fail(const QString& reason)
{
    m_failed = true;
    m_error = reason;
    m_file.cancelWriting();
    return false;
}

bool WholeFileSave::open(bool ownerOnly)
{
    const QString unsuitable = unsuitableSaveTarget(m_path);
    if (!unsuitable.isEmpty())
        return fail(unsuitable);
    // Unbuffered: a write that does not reach the file fails at once, not silently later.
    if (!m_file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return fail(m_file.errorString());
    // Set before the first write, while the file holds no content.
    if (ownerOnly && !m_file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner))
        return fail(m_file.errorString());
    return true;
}

bool WholeFileSave::write(const char* data, qint64 size)
{
    if (m_failed)
        return false;
    // A write may take only part of the data: if 6 of 10 bytes go out, the next pass offers the
    // remaining 4. Taking 0 bytes counts as failure, so the loop cannot run forever.
    while (size > 0) {
        const qint64 written = m_file.write(data, size);
        if (written <= 0)
            return fail(m_file.errorString());
        data += written;
        size -= written;
    }
    return true;
}

bool WholeFileSave::commit()
{
    if (m_failed)
        return false;
    if (!m_file.flush())
        return fail(m_file.errorString());
    if (!m_file.commit()) {
        m_failed = true;
        m_error = m_file.errorString();
        return false;
    }
    return true;
}

bool saveWholeFile(const QString& path, const QByteArray& content, QString* error, bool ownerOnly)
{
    WholeFileSave file(path);
    // Stops at the first step that fails; the temporary file is then discarded with the QSaveFile.
    if (file.open(ownerOnly) && file.write(content) && file.commit())
        return true;
    if (error)
        *error = file.errorString();
    return false;
}

} // namespace ui
