/*
 * Answers requests for messages, questions and paths with the static functions of QMessageBox and
 * QFileDialog. Each call runs a modal dialog and returns once the user has closed it. Nothing is
 * kept between calls, so they may come in any order.
 */
#include "QtDialogs.h"

#include <QFileDialog>
#include <QMessageBox>

namespace ui {

void QtDialogs::message(QWidget* parent, MessageKind kind, const QString& title,
                        const QString& text)
{
    switch (kind) {
    case MessageKind::Information:
        QMessageBox::information(parent, title, text);
        break;
    case MessageKind::Warning:
        QMessageBox::warning(parent, title, text);
        break;
    case MessageKind::Error:
        QMessageBox::critical(parent, title, text);
        break;
    }
}

bool QtDialogs::question(QWidget* parent, const QString& title, const QString& text,
                         DefaultAnswer defaultAnswer)
{
    // The default answer only picks the button that Return presses; every result but Yes, Escape
    // included, gives false.
    return QMessageBox::question(parent, title, text, QMessageBox::Yes | QMessageBox::No,
                                 defaultAnswer == DefaultAnswer::Yes
                                     ? QMessageBox::Yes
                                     : QMessageBox::No) == QMessageBox::Yes;
}

QString QtDialogs::openFileName(QWidget* parent, const QString& title, const QString& folder,
                                const QString& filter)
{
    // Returns an empty string when the user cancels.
    return QFileDialog::getOpenFileName(parent, title, folder, filter);
}

QString QtDialogs::saveFileName(QWidget* parent, const QString& title, const QString& folder,
                                const QString& filter)
{
    // The file need not exist yet; Qt asks before an existing one is accepted, as no option here
    // turns that off.
    return QFileDialog::getSaveFileName(parent, title, folder, filter);
}

QString QtDialogs::folderName(QWidget* parent, const QString& title, const QString& folder)
{
    return QFileDialog::getExistingDirectory(parent, title, folder);
}

} // namespace ui
