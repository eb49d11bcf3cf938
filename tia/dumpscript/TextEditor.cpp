/*
 * Starts the program that platform::textEditorProgram() names or, when it names none, leaves the
 * choice to the desktop; a failure on either way becomes a tia::Error.
 */
#include "TextEditor.h"

#include "platform/TextEditor.h"
#include "tia/TiaError.h"
#include "ui/Desktop.h"

#include <QDir>
#include <QStandardPaths>

namespace tia::dumpscript {

void openInTextEditor(const QString& script)
{
    const QString editor = platform::textEditorProgram();
    if (editor.isEmpty()) {
        if (!ui::desktop().openDocument(script))
            throw Error(QStringLiteral("no text editor opens %1").arg(script));
        return;
    }
    // Looked up first, so that an editor that is missing and one that does not start give
    // different messages.
    const QString program = QStandardPaths::findExecutable(editor);
    if (program.isEmpty())
        throw Error(QStringLiteral("%1 not found on the search path").arg(editor));
    QString reason;
    if (!ui::desktop().startDetached(program, {QDir::toNativeSeparators(script)}, &reason))
        throw Error(QStringLiteral("cannot start %1: %2").arg(editor, reason));
}

} // namespace tia::dumpscript
