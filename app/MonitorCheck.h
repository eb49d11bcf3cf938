#pragma once

#include <QList>
#include <QRect>

#include <optional>

class GlobalSettings;

// The monitor whose rectangle holds the point, all four edges counting as inside; the
// monitors are tried from the last one reported to the first.
std::optional<QRect> get_monitor_from_coord(const QList<QRect>& monitors, int x, int y);

// Puts rootx/rooty back to 10,10 when the saved corner lies on no monitor.
void checkSavedPosition(GlobalSettings& settings, const QList<QRect>& monitors);
