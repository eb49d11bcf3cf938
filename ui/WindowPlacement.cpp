#include "WindowPlacement.h"

#include <QWidget>

#include <cmath>

namespace ui {

QPoint centredOn(const QWidget* mainWindow, QSize size)
{
    const auto cut = [](double value) {
        return static_cast<int>(std::trunc(value));
    };
    return QPoint(cut(mainWindow->x() + mainWindow->width() / 2.0 - size.width() / 2.0),
                  cut(mainWindow->y() + mainWindow->height() / 2.0 - size.height() / 2.0));
}

} // namespace ui
