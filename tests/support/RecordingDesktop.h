#pragma once

#include "ui/Desktop.h"

#include <QList>

// Records what would have been opened or started; installs itself for its lifetime and then
// puts back the desktop it replaced.
class RecordingDesktop final : public ui::Desktop
{
public:
    struct Started
    {
        QString program;
        QStringList arguments;
    };

    RecordingDesktop() : m_previous(&ui::desktop()) { ui::setDesktop(this); }
    ~RecordingDesktop() override { ui::setDesktop(m_previous); }
    RecordingDesktop(const RecordingDesktop&) = delete;
    RecordingDesktop& operator=(const RecordingDesktop&) = delete;

    bool openUrl(const QUrl& url) override
    {
        urls.append(url);
        return true;
    }
    bool openDocument(const QString& path) override
    {
        documents.append(path);
        return true;
    }
    bool startDetached(const QString& program, const QStringList& arguments,
                       QString* error) override
    {
        started.append({program, arguments});
        if (!startSucceeds && error)
            *error = failure;
        return startSucceeds;
    }

    QList<QUrl> urls;
    QStringList documents;
    QList<Started> started;
    bool startSucceeds = true;
    QString failure = QStringLiteral("No such file or directory");

private:
    ui::Desktop* m_previous;
};
