/*
 * Wraps event delivery in a try block: a std::exception shows its what() text, anything else a
 * fixed sentence, and the event then counts as not handled.
 */
#include "GuardedApplication.h"

#include "ui/Dialogs.h"

#include <exception>

GuardedApplication::GuardedApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool GuardedApplication::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& error) {
        ui::showError(activeWindow(), QStringLiteral("Error"), QString::fromUtf8(error.what()));
    } catch (...) {
        ui::showError(activeWindow(), QStringLiteral("Error"),
                      QStringLiteral("An unexpected error occurred."));
    }
    return false;
}
