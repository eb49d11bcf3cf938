/*
 * Works out where a window goes and keeps it within the screen's available area. Two functions
 * only calculate, one centring a size on another window and one limiting a rectangle; the third
 * applies the limits to a real window. FrameAllowance sets aside room for the frame, which a
 * widget's size() leaves out.
 */
#include "WindowPlacement.h"

#include <QScreen>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace ui {

QPoint centredOn(const QWidget* mainWindow, QSize size)
{
    const auto cut = [](double value) {
        // Cuts toward zero after the whole sum: 100 + 801 / 2.0 - 300 / 2.0 = 350.5 becomes 350.
        return static_cast<int>(std::trunc(value));
    };
    return QPoint(cut(mainWindow->x() + mainWindow->width() / 2.0 - size.width() / 2.0),
                  cut(mainWindow->y() + mainWindow->height() / 2.0 - size.height() / 2.0));
}

QRect keptInside(const QRect& window, const QRect& available)
{
    const QRect room = available.marginsRemoved(FrameAllowance);
    // At least 1 by 1, even when the area has no room left.
    const QSize size = window.size().boundedTo(room.size()).expandedTo(QSize(1, 1));
    // The corner is the frame's; the window's own area starts inside it.
    const int left =
        std::clamp(window.x(), available.left(),
                   std::max(available.left(), available.left() + room.width() - size.width()));
    // The inner max keeps the upper bound from falling below the lower one, as std::clamp
    // requires.
    const int top =
        std::clamp(window.y(), available.top(),
                   std::max(available.top(), available.top() + room.height() - size.height()));
    return QRect(QPoint(left, top), size);
}

void keepOnScreen(QWidget* window)
{
    // A window with a parent is fitted to the screen its parent's window is on.
    const QWidget* owner = window->parentWidget() ? window->parentWidget()->window() : window;
    const QScreen* screen = owner->screen();
    if (!screen)
        return;
    // Never below what its layout needs: items squeezed over each other help nobody.
    const QSize size =
        window->size()
            .boundedTo(screen->availableGeometry().marginsRemoved(FrameAllowance).size())
            .expandedTo(window->minimumSizeHint());
    // Only the corner is used: a window whose layout needs more than the screen offers keeps that
    // size and starts at the area's top left.
    const QRect placed = keptInside(QRect(window->pos(), size), screen->availableGeometry());
    window->resize(size);
    window->move(placed.topLeft());
}

} // namespace ui
