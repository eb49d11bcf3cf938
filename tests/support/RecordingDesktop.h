#pragma once

#include "platform/ProgramNames.h"
#include "platform/TextEditor.h"
#include "ui/Desktop.h"

#include <QDir>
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
        return opens;
    }
    bool openDocument(const QString& path) override
    {
        documents.append(path);
        return opens;
    }
    bool startDetached(const QString& program, const QStringList& arguments,
                       QString* error) override
    {
        started.append({program, arguments});
        if (!startSucceeds && error)
            *error = failure;
        return startSucceeds;
    }

    // The text files handed to the text editor: the system's editor started with the file
    // (notepad on Windows), or else the desktop's application for the file.
    QStringList editedTexts() const
    {
        const QString editor = platform::textEditorProgram();
        if (editor.isEmpty())
            return documents;
        QStringList files;
        for (const Started& start : started) {
            if (start.program.endsWith(QLatin1Char('/') + platform::programFileName(editor),
                                       Qt::CaseInsensitive) &&
                start.arguments.size() == 1)
                files.append(QDir::fromNativeSeparators(start.arguments[0]));
            else
                files.append(QStringLiteral("unexpected start of ") + start.program);
        }
        return files;
    }

    QList<QUrl> urls;
    QStringList documents;
    QList<Started> started;
    // Whether a document or page finds a program to open it.
    bool opens = true;
    bool startSucceeds = true;
    QString failure = QStringLiteral("No such file or directory");

private:
    ui::Desktop* m_previous;
};
