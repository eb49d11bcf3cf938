/*
 * Picks the timelines' colours from fixed values for a light and a dark theme; the palette only
 * decides which theme applies. Marks and text are chosen against timelineBackground, so a change
 * there affects the contrast of both.
 */
#include "TimelineColours.h"

#include <QPalette>

TimelineTheme timelineThemeOf(const QPalette& palette)
{
    // Lightness runs from 0 to 255, so a window of 0x1E grey, lightness 30, counts as dark.
    return palette.color(QPalette::Window).lightness() < 128 ? TimelineTheme::Dark
                                                             : TimelineTheme::Light;
}

QColor timelineBackground(TimelineTheme theme)
{
    return theme == TimelineTheme::Dark ? QColor(0x1E, 0x1E, 0x1E) : QColor(0xFF, 0xFF, 0xFF);
}

QColor timelineText(TimelineTheme theme)
{
    return theme == TimelineTheme::Dark ? QColor(0xF2, 0xF2, 0xF2) : QColor(0x1C, 0x1C, 0x1C);
}

QColor timelineColour(TimelineTheme theme, TimelineState state)
{
    const bool dark = theme == TimelineTheme::Dark;
    switch (state) {
    case TimelineState::Answered:
        return dark ? QColor(0x7C, 0xE0, 0x7C) : QColor(0x1E, 0x7B, 0x1E);
    case TimelineState::SomeSilent:
        return dark ? QColor(0xFF, 0xB3, 0x47) : QColor(0x8A, 0x4B, 0x00);
    case TimelineState::Silent:
        return dark ? QColor(0xFF, 0x8A, 0x8A) : QColor(0xB0, 0x00, 0x00);
    case TimelineState::NotWatched:
        break;
    }
    return dark ? QColor(0x9E, 0x9E, 0x9E) : QColor(0x75, 0x75, 0x75);
}
