/*
 * Asks for a server's connection string and starts a job that copies the local register there. The
 * window does none of the copying: copy checks the entry, hands the work to jobRunner and closes,
 * and the result reaches the user through the job's context, as a report or an error.
 */
#include "CopyRegisterWindow.h"

#include "RegisterCopy.h"
#include "jobs/JobRunner.h"
#include "ui/Dialogs.h"
#include "ui/WindowFit.h"
#include "ui/WindowKeys.h"

#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const QString Title = QStringLiteral("Copy register to server");

} // namespace

CopyRegisterWindow::CopyRegisterWindow(QWidget* mainWindow, MachineStore local,
                                       const QString& connection)
    : QWidget(mainWindow, Qt::Window), m_local(std::move(local)),
      m_connection(new QLineEdit(connection, this))
{
    setObjectName(QStringLiteral("copyRegisterWindow"));
    // Closing destroys the window, which is why the job started in copy captures the stores by
    // value and not `this`.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(Title);
    m_connection->setObjectName(QStringLiteral("connectionEntry"));
    m_connection->setPlaceholderText(QStringLiteral("postgresql://user@host/database"));
    m_connection->setMinimumWidth(entryWidthForDigits(m_connection, 40));
    auto* copyButton = new QPushButton(QStringLiteral("Copy"), this);
    copyButton->setObjectName(QStringLiteral("copyButton"));

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Server:"), m_connection);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Every machine of this computer's register is "
                                                "copied to the server."),
                                 this));
    layout->addLayout(form);
    layout->addWidget(copyButton, 0, Qt::AlignHCenter);
    fitAndCentre(this, QSize(420, 120), mainWindow);
    connect(copyButton, &QPushButton::clicked, this, &CopyRegisterWindow::copy);
    copyButton->setDefault(true);
    actOnReturn(this, [this] { copy(); });
    closeOnEscape(this);
}

void CopyRegisterWindow::copy()
{
    // Trimming makes an entry of nothing but blanks count as empty, so it is refused before a
    // store is made for it.
    const QString connection = m_connection->text().trimmed();
    if (connection.isEmpty()) {
        ui::showError(this, Title, QStringLiteral("Enter the server's connection string."));
        return;
    }
    const MachineStore server = MachineStore::forRegister(connection, QString());
    // The server may take its time; the copy goes on in the status bar.
    const auto started = jobRunner().start(
        {Title, QStringLiteral("copy-register"), [local = m_local, server](JobContext& context) {
             context.progress(QStringLiteral("Copying to ") + server.location());
             try {
                 // copyRegister has to return before there is a report to tell; when it throws a
                 // StoreError, the handler tells the failure instead.
                 context.tell({Notice::Kind::Information, Title,
                               copyReport(copyRegister(local, server), server.location())});
             } catch (const StoreError& error) {
                 context.tell({Notice::Kind::Error, QStringLiteral("Error"),
                               QStringLiteral("The register could not be copied to %1:\n%2")
                                   .arg(server.location(), error.message())});
             }
         }});
    // No job was started, so the window stays open with the connection string still in its entry.
    if (!started) {
        ui::showError(this, Title, QStringLiteral("A copy of the register is running already."));
        return;
    }
    // Reached only once the job has started; the copy no longer needs the window.
    close();
}
