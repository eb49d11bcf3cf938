#pragma once

#include <QPoint>
#include <QSize>

class QWidget;

namespace ui {

// Where a small window of `size` goes to be centred on mainWindow: left = its x + its width
// / 2 - own width / 2, top likewise, the fraction cut off toward zero.
QPoint centredOn(const QWidget* mainWindow, QSize size);

} // namespace ui
