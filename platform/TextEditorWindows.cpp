/*
 * Gives a bare program name, without folder or ".exe" suffix.
 */
#include "TextEditor.h"

namespace platform {

QString textEditorProgram()
{
    return QStringLiteral("notepad");
}

} // namespace platform
