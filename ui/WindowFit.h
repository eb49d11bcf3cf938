#pragma once

#include <QPoint>
#include <QSize>

class QLineEdit;
class QWidget;

// The top-left corner that centres a window of `size` on the main window: its x + width / 2
// - size's width / 2, and likewise for y, cut toward zero.
QPoint centredOn(const QWidget* mainWindow, QSize size);

// Sizes a laid-out window to its content, never below `minimum` nor below what its layout
// needs, and centres it on mainWindow (when there is one).
void fitAndCentre(QWidget* window, QSize minimum, const QWidget* mainWindow);

// The width at which the entry shows `digits` digits in its present font and style.
int entryWidthForDigits(QLineEdit* entry, int digits);
