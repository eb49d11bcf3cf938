/*
 * Picks the plant wall's colours for a light or dark theme. The caller gets the theme from
 * wallThemeOf once and passes it to the other functions, whose results depend on their arguments
 * alone. A machine's state borrows the colours of the device marks, so border and marks agree.
 */
#include "WallColours.h"

#include "ui/MachineGroups.h"
#include "ui/TagColours.h"

#include <QPalette>

#include <array>

WallTheme wallThemeOf(const QPalette& palette)
{
    // Lightness runs from 0 to 255, so 128 splits it in the middle.
    return palette.color(QPalette::Window).lightness() < 128 ? WallTheme::Dark : WallTheme::Light;
}

QColor wallBackground(WallTheme theme)
{
    return theme == WallTheme::Dark ? QColor(0x1A, 0x1A, 0x1A) : QColor(0xF6, 0xF7, 0xF9);
}

QColor tileBackground(WallTheme theme, int group)
{
    // Checked before the index is used; -1 or a number past the last group gets a neutral grey.
    const bool known = group >= 0 && group < static_cast<int>(MachineGroups.size());
    // groupBackground takes a row's tags, so the group's name is passed as a list of one.
    if (theme == WallTheme::Light)
        return known ? groupBackground({QString(MachineGroups[static_cast<size_t>(group)])})
                     : QColor(0xE8, 0xE8, 0xEC);
    // The group colours' hues, deep enough for light text.
    static const std::array<QColor, MachineGroups.size()> dark = {
        QColor(0x17, 0x38, 0x4A), QColor(0x3C, 0x3C, 0x3C), QColor(0x45, 0x40, 0x0A),
        QColor(0x4F, 0x2E, 0x05), QColor(0x2B, 0x2B, 0x33)};
    return known ? dark[static_cast<size_t>(group)] : QColor(0x26, 0x26, 0x26);
}

QColor wallText(WallTheme theme)
{
    return theme == WallTheme::Dark ? QColor(0xF2, 0xF2, 0xF2) : QColor(0x1C, 0x1C, 0x1C);
}

QColor markColour(WallTheme theme, DeviceMark mark)
{
    const bool dark = theme == WallTheme::Dark;
    switch (mark) {
    case DeviceMark::Answers:
        return dark ? QColor(0x7C, 0xE0, 0x7C) : QColor(0x00, 0x52, 0x00);
    case DeviceMark::Silent:
        return dark ? QColor(0xFF, 0x8A, 0x8A) : QColor(0xB0, 0x00, 0x00);
    // Both take the grey after the switch.
    case DeviceMark::NotProbed:
    case DeviceMark::NoAddress:
        break;
    }
    return dark ? QColor(0xB4, 0xB4, 0xB4) : QColor(0x50, 0x50, 0x50);
}

QColor stateColour(WallTheme theme, TileState state)
{
    switch (state) {
    case TileState::AllAnswer:
        return markColour(theme, DeviceMark::Answers);
    case TileState::SomeSilent:
        // The one state without a matching device mark, so it has an orange of its own.
        return theme == WallTheme::Dark ? QColor(0xFF, 0xB3, 0x47) : QColor(0x80, 0x45, 0x00);
    case TileState::AllSilent:
        return markColour(theme, DeviceMark::Silent);
    case TileState::NotProbed:
    case TileState::NoAddress:
        break;
    }
    return markColour(theme, DeviceMark::NotProbed);
}

QColor focusColour(WallTheme theme)
{
    return theme == WallTheme::Dark ? QColor(0x4C, 0xC2, 0xFF) : QColor(0x00, 0x3E, 0x8A);
}
