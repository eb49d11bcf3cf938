/*
 * Gives an empty name, whatever editors the system has installed.
 */
#include "TextEditor.h"

namespace platform {

QString textEditorProgram()
{
    return QString();
}

} // namespace platform
