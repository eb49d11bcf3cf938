#pragma once

#include "Reachability.h"

#include <QColor>
#include <QStringList>

// The row background of a group tag; invalid for a row without one of the five groups.
QColor groupBackground(const QStringList& tags);

// Contrast ratio of two colours as WCAG 2 defines it (1 to 21).
double contrastRatio(const QColor& a, const QColor& b);
// The least contrast a text colour must reach against its background.
inline constexpr double ReadableContrast = 4.5;

// The text colour of a row on background: green for Online, red for Offline, each in the
// shade that reads best there; without a verdict, themeText unless it is unreadable there.
QColor rowTextColour(Reachability reachability, const QColor& background, const QColor& themeText);
