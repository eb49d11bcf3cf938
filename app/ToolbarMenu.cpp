/*
 * Gives each toolbar button a menu action and ties the two together both ways: triggering the
 * action clicks the button, and an event filter carries the button's enabled state to the action.
 * The button keeps the behaviour, and its text is copied just once.
 */
#include "ToolbarMenu.h"

#include <QAction>
#include <QEvent>
#include <QMenu>
#include <QToolButton>
#include <QWidget>

namespace {

// Follows a button's enabled state, which the selection's checks set on the button itself.
class EnabledMirror final : public QObject
{
public:
    EnabledMirror(QToolButton* button, QAction* action) : QObject(action), m_action(action)
    {
        button->installEventFilter(this);
        // The filter sees only later changes, so the present state is copied here.
        m_action->setEnabled(button->isEnabled());
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::EnabledChange)
            m_action->setEnabled(static_cast<QWidget*>(watched)->isEnabled());
        // False lets the button handle the event itself.
        return false;
    }

private:
    QAction* m_action;
};

} // namespace

void mirrorToolbar(QMenu* menu, QWidget* window, const QList<QToolButton*>& buttons,
                   const QList<QKeySequence>& keys)
{
    for (qsizetype i = 0; i < buttons.size(); ++i) {
        QToolButton* button = buttons[i];
        QAction* action = menu->addAction(button->text().replace(u'\n', u' '));
        action->setObjectName(button->objectName() + QStringLiteral("Action"));
        // Past the end of keys, value gives an empty sequence: no shortcut.
        action->setShortcut(keys.value(i));
        action->setShortcutContext(Qt::WindowShortcut);
        window->addAction(action);
        new EnabledMirror(button, action);
        QObject::connect(action, &QAction::triggered, button, &QToolButton::click);
    }
}
