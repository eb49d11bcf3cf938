/*
 * Keeps the installed dialog implementation; setDialogs must run before dialogs(), which
 * dereferences the pointer.
 */
#include "Dialogs.h"

#include <QtGlobal>

namespace ui {
namespace {
Dialogs* g_dialogs = nullptr;
}

Dialogs& dialogs()
{
    Q_ASSERT_X(g_dialogs, "ui::dialogs", "no dialog implementation installed");
    return *g_dialogs;
}

void setDialogs(Dialogs* implementation)
{
    g_dialogs = implementation;
}

} // namespace ui
