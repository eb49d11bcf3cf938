#include "WindowErrors.h"

#include "ui/Dialogs.h"

#include <QCoreApplication>
#include <QThread>

WindowErrors::WindowErrors(QObject* context, QWidget* parent)
    : m_hasContext(context != nullptr), m_context(context), m_parent(parent)
{}

void WindowErrors::show(const QString& title, const QString& text) const
{
    if (!m_hasContext) {
        ui::showError(nullptr, title, text);
        return;
    }
    // Without the application its window has gone too.
    QCoreApplication* application = QCoreApplication::instance();
    if (!application)
        return;
    // The guard is read on the UI thread only, where the context is destroyed.
    auto show = [context = m_context, parent = m_parent, title, text] {
        if (context)
            ui::showError(parent, title, text);
    };
    if (QThread::currentThread() == application->thread())
        show();
    else
        QMetaObject::invokeMethod(application, show, Qt::QueuedConnection);
}
