#include "WindowFit.h"

#include "WindowPlacement.h"

#include <QLineEdit>
#include <QWidget>

void fitAndCentre(QWidget* window, QSize minimum, const QWidget* mainWindow, QSize preferred)
{
    window->ensurePolished();
    window->setMinimumSize(window->minimumSizeHint().expandedTo(minimum));
    window->resize(window->sizeHint().expandedTo(minimum).expandedTo(preferred));
    if (mainWindow)
        window->move(ui::centredOn(mainWindow, window->size()));
    ui::keepOnScreen(window);
}

int entryWidthForDigits(QLineEdit* entry, int digits)
{
    entry->ensurePolished();
    // An entry's size hint is 17 "x" wide plus its frame, margins and padding.
    const QFontMetrics metrics = entry->fontMetrics();
    // The plain entry's hint, not a wider one an entry for paths asks for.
    const int chrome =
        entry->QLineEdit::sizeHint().width() - 17 * metrics.horizontalAdvance(QLatin1Char('x'));
    return metrics.horizontalAdvance(QString(digits, QLatin1Char('0'))) + chrome;
}
