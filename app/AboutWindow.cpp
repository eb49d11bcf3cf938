/*
 * Builds a small window in its constructor: a title, a credit line and a button, stacked and
 * centred. Closing it also deletes it, so it has to be created with new and the caller keeps no
 * pointer to it.
 */
#include "AboutWindow.h"

#include "Version.h"
#include "ui/WindowFit.h"
#include "ui/WindowKeys.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

AboutWindow::AboutWindow(QWidget* mainWindow) : QWidget(mainWindow, Qt::Window)
{
    setObjectName(QStringLiteral("aboutWindow"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("About"));

    auto* title = new QLabel(dorvik::titleText(), this);
    title->setObjectName(QStringLiteral("aboutTitle"));
    auto* credit = new QLabel(QStringLiteral("by the Dorvik engineering team"), this);
    credit->setObjectName(QStringLiteral("aboutCredit"));
    auto* close = new QPushButton(QStringLiteral("Close"), this);
    close->setObjectName(QStringLiteral("aboutCloseButton"));
    connect(close, &QPushButton::clicked, this, &QWidget::close);
    close->setDefault(true);
    // The class name is spelled out because the local button named close hides the member function
    // close() in this scope.
    actOnReturn(this, [this] { QWidget::close(); });
    closeOnEscape(this);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(title, 0, Qt::AlignHCenter);
    layout->addWidget(credit, 0, Qt::AlignHCenter);
    // The stretch takes the spare height, which keeps the button at the bottom.
    layout->addStretch(1);
    layout->addWidget(close, 0, Qt::AlignHCenter);
    fitAndCentre(this, QSize(WindowWidth, WindowHeight), mainWindow);
}
