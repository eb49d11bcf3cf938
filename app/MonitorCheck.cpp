/*
 * Tests the saved window corner against the monitors' rectangles and overwrites it only when none
 * holds it.
 */
#include "MonitorCheck.h"

#include "settings/GlobalSettings.h"

std::optional<QRect> get_monitor_from_coord(const QList<QRect>& monitors, int x, int y)
{
    for (auto it = monitors.crbegin(); it != monitors.crend(); ++it) {
        const QRect& m = *it;
        // A monitor at 0 and 1920 wide accepts x up to 1920, so a shared edge belongs to the
        // monitor reported later.
        if (m.left() <= x && x <= m.left() + m.width() && m.top() <= y && y <= m.top() + m.height())
            return m;
    }
    return std::nullopt;
}

void checkSavedPosition(GlobalSettings& settings, const QList<QRect>& monitors)
{
    if (get_monitor_from_coord(monitors, settings.integer(SettingKey::rootx),
                               settings.integer(SettingKey::rooty)))
        return;
    settings.setInteger(SettingKey::rootx, 10);
    settings.setInteger(SettingKey::rooty, 10);
}
