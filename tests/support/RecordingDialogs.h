/*
 * Stands in for the user in tests: code that asks through ui::Dialogs gets its answer at once,
 * with no window shown. A test fills answers and files beforehand, runs the code and then reads
 * what was recorded. Yes/No questions draw on one queue, and the three choosers share the other,
 * in the order they are opened.
 */
#pragma once

#include "ui/Dialogs.h"

#include <QList>
#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <deque>

// Records every dialog instead of showing it and answers from queues; an empty queue
// answers No / Cancel. Installs itself for its lifetime.
class RecordingDialogs final : public ui::Dialogs
{
public:
    struct Shown
    {
        ui::MessageKind kind;
        QString title;
        QString text;
        // Becomes null if the widget is destroyed before the test looks.
        QPointer<QWidget> parent;
    };
    struct Asked
    {
        QString title;
        QString text;
        ui::DefaultAnswer defaultAnswer = ui::DefaultAnswer::Yes;
    };

    RecordingDialogs() { ui::setDialogs(this); }
    ~RecordingDialogs() override { ui::setDialogs(nullptr); }

    void message(QWidget* parent, ui::MessageKind kind, const QString& title,
                 const QString& text) override
    {
        messages.append({kind, title, text, parent});
    }
    // The default answer is recorded but never used: with answers {true}, the first question gets
    // Yes and the second No, whatever its default.
    bool question(QWidget*, const QString& title, const QString& text,
                  ui::DefaultAnswer defaultAnswer) override
    {
        questions.append({title, text, defaultAnswer});
        if (answers.empty())
            return false;
        const bool answer = answers.front();
        answers.pop_front();
        return answer;
    }
    QString openFileName(QWidget*, const QString& title, const QString&, const QString&) override
    {
        return nextFile(title);
    }
    QString saveFileName(QWidget*, const QString& title, const QString&, const QString&) override
    {
        return nextFile(title);
    }
    QString folderName(QWidget*, const QString& title, const QString&) override
    {
        return nextFile(title);
    }

    QList<Shown> messages;
    QList<Asked> questions;
    QStringList chooserTitles;
    std::deque<bool> answers;
    std::deque<QString> files;

private:
    // The title is recorded even when the queue is empty and the chooser counts as cancelled.
    QString nextFile(const QString& title)
    {
        chooserTitles.append(title);
        if (files.empty())
            return QString();
        QString file = files.front();
        files.pop_front();
        return file;
    }
};
