#pragma once

#include "ScriptLines.h"
#include "ui/WholeFileSave.h"

#include <QStringEncoder>

namespace tia::dumpscript {

// The dump script file, written in the system's code page (the ANSI code page on Windows, the
// locale's encoding elsewhere) a piece at a time as lines arrive, so that no copy of the
// whole script is held in memory. The file appears (or replaces an older one) at commit();
// a script that is never committed leaves an older one as it was.
class ScriptFile final : public LineSink
{
public:
    // Throws tia::Error when the file cannot be created.
    explicit ScriptFile(const QString& path);

    QString& text() override { return m_piece; }
    void lineEnded() override;
    // Writes what is left and puts the file in place; throws tia::Error on failure.
    void commit();

private:
    void writePiece();
    [[noreturn]] void fail(const QString& reason) const;

    ui::WholeFileSave m_file;
    QStringEncoder m_encoder{QStringConverter::System};
    QString m_piece;
    QByteArray m_bytes;
};

} // namespace tia::dumpscript
