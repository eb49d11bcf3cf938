#include "Desktop.h"

#include <QDesktopServices>
#include <QProcess>

namespace ui {
namespace {
Desktop* g_desktop = nullptr;
}

bool SystemDesktop::openUrl(const QUrl& url)
{
    return QDesktopServices::openUrl(url);
}

bool SystemDesktop::openDocument(const QString& path)
{
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

bool SystemDesktop::startDetached(const QString& program, const QStringList& arguments,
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
    static SystemDesktop system;
    return g_desktop ? *g_desktop : system;
}

void setDesktop(Desktop* implementation)
{
    g_desktop = implementation;
}

} // namespace ui
