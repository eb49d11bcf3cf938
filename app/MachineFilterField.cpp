/*
 * Claims Escape ahead of window-wide shortcuts while there is text to clear, and leaves it to them
 * once the field is empty.
 */
#include "MachineFilterField.h"

#include <QKeyEvent>

MachineFilterField::MachineFilterField(QWidget* parent) : QLineEdit(parent)
{
    setObjectName(QStringLiteral("filterField"));
    setPlaceholderText(QStringLiteral("Find machine (Ctrl+F): drawing nr, name, subnet or group"));
    setClearButtonEnabled(true);
}

void MachineFilterField::takeFocus()
{
    setFocus(Qt::ShortcutFocusReason);
    selectAll();
}

bool MachineFilterField::event(QEvent* event)
{
    // Accepting the override makes Qt send the key as an ordinary press, which keyPressEvent()
    // turns into clear().
    if (event->type() == QEvent::ShortcutOverride && !text().isEmpty() &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
        event->accept();
        return true;
    }
    return QLineEdit::event(event);
}

void MachineFilterField::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        clear();
        return;
    }
    QLineEdit::keyPressEvent(event);
}
