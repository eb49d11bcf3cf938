#pragma once

#include "ui/Dialogs.h"

#include <QTextStream>

// Dialogs for a program without a window: messages go to standard error as one line
// ("title: text"), questions are answered No and choosers are cancelled, so a script
// never waits for a person.
class ConsoleDialogs final : public ui::Dialogs
{
public:
    explicit ConsoleDialogs(QTextStream& err) : m_err(err) {}

    void message(QWidget*, ui::MessageKind, const QString& title, const QString& text) override
    {
        m_err << title << ": " << QString(text).replace(QLatin1Char('\n'), QLatin1Char(' '))
              << '\n';
        m_err.flush();
    }
    bool question(QWidget* parent, const QString& title, const QString& text,
                  ui::DefaultAnswer) override
    {
        message(parent, ui::MessageKind::Information, title, text);
        return false;
    }
    QString openFileName(QWidget*, const QString&, const QString&, const QString&) override
    {
        return QString();
    }
    QString saveFileName(QWidget*, const QString&, const QString&, const QString&) override
    {
        return QString();
    }
    QString folderName(QWidget*, const QString&, const QString&) override { return QString(); }

private:
    QTextStream& m_err;
};
