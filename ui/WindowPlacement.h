#pragma once

#include <QMargins>
#include <QPoint>
#include <QRect>
#include <QSize>

class QWidget;

namespace ui {

// Where a small window of `size` goes to be centred on mainWindow: left = its x + its width
// / 2 - own width / 2, top likewise, the fraction cut off toward zero.
QPoint centredOn(const QWidget* mainWindow, QSize size);

// Room kept for a window manager's title bar and borders, which a window's own size leaves out.
inline constexpr QMargins FrameAllowance{8, 32, 8, 8};

// A window's place (its outer corner) and own size, moved and shrunk as little as it takes to
// lie inside `available` with its frame: the title bar and its buttons stay on the screen.
QRect keptInside(const QRect& window, const QRect& available);

// The same for a window about to be shown, on the screen it is on (the main window's for a
// window it owns), though never smaller than its layout needs.
void keepOnScreen(QWidget* window);

} // namespace ui
