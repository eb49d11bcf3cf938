#include "AboutWindow.h"

#include "Version.h"
#include "ui/WindowPlacement.h"

#include <QLabel>
#include <QPushButton>

namespace {

QLabel* centredLine(QWidget* parent, const QString& text, int top)
{
    auto* label = new QLabel(text, parent);
    label->setAlignment(Qt::AlignCenter);
    // As wide as the window but 10 pixels in, so the text sits just right of the middle.
    label->setGeometry(10, top, AboutWindow::WindowWidth, 30);
    return label;
}

} // namespace

AboutWindow::AboutWindow(QWidget* mainWindow) : QWidget(mainWindow, Qt::Window)
{
    setObjectName(QStringLiteral("aboutWindow"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("About"));
    setFixedSize(WindowWidth, WindowHeight);
    move(ui::centredOn(mainWindow, size()));

    centredLine(this, dorvik::titleText(), 10)->setObjectName(QStringLiteral("aboutTitle"));
    centredLine(this, QStringLiteral("by the Dorvik engineering team"), 30)
        ->setObjectName(QStringLiteral("aboutCredit"));

    auto* close = new QPushButton(QStringLiteral("Close"), this);
    close->setObjectName(QStringLiteral("aboutCloseButton"));
    close->adjustSize();
    close->move(WindowWidth / 2 - close->width() / 2, 75 - close->height() / 2);
    connect(close, &QPushButton::clicked, this, &QWidget::close);
}
