#pragma once

#include <QSize>

class QLineEdit;
class QWidget;

// Sizes a laid-out window to its content, never below `minimum` nor below what its layout
// needs, and centres it on mainWindow (when there is one). `preferred`: a size it opens at
// where the screen has room for it, without holding it there.
void fitAndCentre(QWidget* window, QSize minimum, const QWidget* mainWindow,
                  QSize preferred = QSize());

// The width at which the entry shows `digits` digits in its present font and style.
int entryWidthForDigits(QLineEdit* entry, int digits);
