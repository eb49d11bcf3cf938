/*
 * Gives callers the notice object set last, or a default that shows messages through a tray icon
 * made at the first notice.
 */
#include "DesktopNotices.h"

#include <QApplication>
#include <QPointer>
#include <QSystemTrayIcon>

namespace {

// A tray icon only while a notice is wanted: the desktop shows its messages.
class TrayNotices final : public DesktopNotices
{
public:
    void show(const QString& title, const QString& text) override
    {
        if (!QSystemTrayIcon::isSystemTrayAvailable())
            return;
        // The icon belongs to qApp; the QPointer turns null when it is deleted.
        if (!m_icon) {
            m_icon = new QSystemTrayIcon(QApplication::windowIcon(), qApp);
            m_icon->show();
        }
        m_icon->showMessage(title, text, QSystemTrayIcon::Information);
    }

private:
    QPointer<QSystemTrayIcon> m_icon;
};

DesktopNotices* g_notices = nullptr;

} // namespace

DesktopNotices& desktopNotices()
{
    static TrayNotices tray;
    return g_notices ? *g_notices : tray;
}

void setDesktopNotices(DesktopNotices* notices)
{
    // Null brings back the tray default.
    g_notices = notices;
}
