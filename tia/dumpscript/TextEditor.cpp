#include "TextEditor.h"

#include "tia/TiaError.h"
#include "ui/Desktop.h"

#include <QDir>
#include <QStandardPaths>

namespace tia::dumpscript {

void openInTextEditor(const QString& script)
{
#ifdef Q_OS_WIN
    const QString notepad = QStandardPaths::findExecutable(QStringLiteral("notepad"));
    if (notepad.isEmpty())
        throw Error(QStringLiteral("notepad not found on the search path"));
    QString reason;
    if (!ui::desktop().startDetached(notepad, {QDir::toNativeSeparators(script)}, &reason))
        throw Error(QStringLiteral("cannot start notepad: %1").arg(reason));
#else
    if (!ui::desktop().openDocument(script))
        throw Error(QStringLiteral("no text editor opens %1").arg(script));
#endif
}

} // namespace tia::dumpscript
