#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

class QWidget;

// Error boxes of a window asked for from any thread: shown on the UI thread while the window
// (the context) lives, dropped once it has gone. Without a context they are shown at once
// on the calling thread, as a program without a window wants.
class WindowErrors
{
public:
    // parent: the boxes' parent, which must live as long as the context.
    explicit WindowErrors(QObject* context = nullptr, QWidget* parent = nullptr);

    void show(const QString& title, const QString& text) const;

private:
    bool m_hasContext;
    QPointer<QObject> m_context;
    QWidget* m_parent;
};
