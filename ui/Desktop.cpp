/*
 * Gives the program one replaceable access point for starting other programs. desktop() returns
 * what setDesktop installed, or a built-in ProgramDesktop while nothing is installed.
 */
#include "Desktop.h"

#include <QProcess>

namespace ui {
namespace {
Desktop* g_desktop = nullptr;
}

bool ProgramDesktop::openUrl(const QUrl&)
{
    return false;
}

bool ProgramDesktop::openDocument(const QString&)
{
    return false;
}

bool ProgramDesktop::startDetached(const QString& program, const QStringList& arguments,
                                   QString* error)
{
    QProcess process;
    process.setProgram(program);
    process.setArguments(arguments);
    if (process.startDetached())
        return true;
    if (error)
        *error = process.errorString();
    return false;
}

Desktop& desktop()
{
    static ProgramDesktop programs;
    // Because null selects the default, setDesktop(nullptr) brings ProgramDesktop back.
    return g_desktop ? *g_desktop : programs;
}

void setDesktop(Desktop* implementation)
{
    g_desktop = implementation;
}

} // namespace ui
