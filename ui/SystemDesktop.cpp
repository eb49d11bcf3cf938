/*
 * Passes addresses and documents to the desktop through QDesktopServices.
 */
#include "SystemDesktop.h"

#include <QDesktopServices>

namespace ui {

bool SystemDesktop::openUrl(const QUrl& url)
{
    return QDesktopServices::openUrl(url);
}

bool SystemDesktop::openDocument(const QString& path)
{
    // Built as a file URL so that a "#" in the path is not read as a fragment.
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

} // namespace ui
