/*
 * Ties keys to a window through shortcuts that the window owns and deletes.
 */
#include "WindowKeys.h"

#include <QShortcut>
#include <QWidget>

void closeOnEscape(QWidget* window)
{
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), window);
    // Goes through close(), so the window's close event can still refuse.
    QObject::connect(escape, &QShortcut::activated, window, &QWidget::close);
}

void actOnReturn(QWidget* window, const std::function<void()>& action)
{
    // Qt tells the main Return key from the keypad's Enter, so each needs its own shortcut.
    for (const QKeySequence& key : {QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter)}) {
        auto* shortcut = new QShortcut(key, window);
        QObject::connect(shortcut, &QShortcut::activated, window, action);
    }
}
