#pragma once

#include "WallTile.h"

#include <QColor>

class QPalette;

enum class WallTheme
{
    Light,
    Dark
};

// The theme a palette stands for: dark when its window is.
WallTheme wallThemeOf(const QPalette& palette);

QColor wallBackground(WallTheme theme);
// group: as WallTile::group. In the light theme the list's own group colours.
QColor tileBackground(WallTheme theme, int group);
// Text on every tile and heading: at least ReadableContrast against each.
QColor wallText(WallTheme theme);
// Marks, borders and the focus frame: at least MarkContrast against every tile.
QColor markColour(WallTheme theme, DeviceMark mark);
QColor stateColour(WallTheme theme, TileState state);
QColor focusColour(WallTheme theme);

// What a shape must reach against its background to be told apart (WCAG 2's non-text contrast).
inline constexpr double MarkContrast = 3.0;
