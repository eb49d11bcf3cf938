#pragma once

#include <QString>

// A desktop notification, beside the other windows; tests record them instead.
class DesktopNotices
{
public:
    virtual ~DesktopNotices() = default;
    virtual void show(const QString& title, const QString& text) = 0;
};

// The one in use; not owned. Without one set, the system tray's messages.
DesktopNotices& desktopNotices();
void setDesktopNotices(DesktopNotices* notices);
