#pragma once

#include "Timeline.h"

#include <QColor>

class QPalette;

enum class TimelineTheme
{
    Light,
    Dark
};

// The theme a palette stands for: dark when its window is.
TimelineTheme timelineThemeOf(const QPalette& palette);

QColor timelineBackground(TimelineTheme theme);
// Labels and times: at least ReadableContrast against the background.
QColor timelineText(TimelineTheme theme);
// Each state's marks, and the outline of a strip not watched: at least TimelineMarkContrast
// against the background.
QColor timelineColour(TimelineTheme theme, TimelineState state);

// What a shape must reach against its background to be told apart (WCAG 2's non-text contrast).
inline constexpr double TimelineMarkContrast = 3.0;
