/*
 * Collects script text in m_piece and encodes it to the file whenever a finished line brings the
 * piece to 65536 characters; commit() writes the remainder before it puts the file in place.
 */
#include "ScriptFile.h"

#include "platform/SystemCodePage.h"
#include "tia/TiaError.h"

#include <QDir>

namespace tia::dumpscript {

namespace {

constexpr qsizetype PieceChars = 64 * 1024;

} // namespace

ScriptFile::ScriptFile(const QString& path) : m_file(path)
{
    if (!m_file.open())
        fail(m_file.errorString());
    // The extra 4096 characters take the line that crosses the limit, normally without a new
    // allocation.
    m_piece.reserve(PieceChars + 4096);
}

void ScriptFile::lineEnded()
{
    if (m_piece.size() >= PieceChars)
        writePiece();
}

void ScriptFile::commit()
{
    writePiece();
    if (!m_file.commit())
        fail(m_file.errorString());
}

void ScriptFile::writePiece()
{
    // requiredSpace() is an upper bound, so the real byte count comes from the end pointer.
    m_bytes.resize(m_encoder.requiredSpace(m_piece.size()));
    const char* end = m_encoder.appendToBuffer(m_bytes.data(), m_piece);
    if (m_encoder.hasError() || !platform::systemCodePageHolds(m_piece))
        fail(QStringLiteral("a name holds characters that the system's character set cannot "
                            "represent"));
    const qint64 size = end - m_bytes.constData();
    if (!m_file.write(m_bytes.constData(), size))
        fail(m_file.errorString());
    // resize(0) keeps the reserved capacity for the next piece.
    m_piece.resize(0);
}

void ScriptFile::fail(const QString& reason) const
{
    throw Error(QStringLiteral("cannot write %1: %2")
                    .arg(QDir::toNativeSeparators(m_file.fileName()), reason));
}

} // namespace tia::dumpscript
