/*
 * Puts a PlantWall into a window of its own and keeps a checkable full screen action in step with
 * the window's state. The action drives the window through toggled, and changeEvent carries
 * changes made elsewhere back to the action.
 */
#include "PlantWallWindow.h"

#include "PlantWall.h"

#include <QAction>
#include <QEvent>
#include <QVBoxLayout>

PlantWallWindow::PlantWallWindow(MachineFilterModel* shown, QWidget* mainWindow)
    : QWidget(mainWindow, Qt::Window), m_wall(new PlantWall(shown, this)),
      m_fullScreen(new QAction(QStringLiteral("Full screen"), this))
{
    setObjectName(QStringLiteral("plantWallWindow"));
    setWindowTitle(QStringLiteral("Plant wall"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_wall);
    // Small enough for a 1024 x 768 screen at 200%.
    setMinimumSize(320, 240);
    resize(960, 600);

    m_fullScreen->setObjectName(QStringLiteral("wallFullScreenAction"));
    m_fullScreen->setShortcut(QKeySequence(Qt::Key_F11));
    m_fullScreen->setShortcutContext(Qt::WindowShortcut);
    m_fullScreen->setCheckable(true);
    connect(m_fullScreen, &QAction::toggled, this, [this](bool on) {
        // Only the full screen bit is changed, so a maximized window is maximized again
        // afterwards. toggled fires only on a real change, which keeps this and changeEvent from
        // calling each other endlessly.
        setWindowState(on ? windowState() | Qt::WindowFullScreen
                          : windowState() & ~Qt::WindowFullScreen);
    });
    addAction(m_fullScreen);
    auto* escape = new QAction(this);
    escape->setShortcut(QKeySequence(Qt::Key_Escape));
    escape->setShortcutContext(Qt::WindowShortcut);
    connect(escape, &QAction::triggered, this, &PlantWallWindow::leaveOrClose);
    addAction(escape);
}

void PlantWallWindow::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // The window manager may leave full screen too.
    if (event->type() == QEvent::WindowStateChange)
        m_fullScreen->setChecked(isFullScreen());
}

void PlantWallWindow::leaveOrClose()
{
    if (m_fullScreen->isChecked())
        m_fullScreen->setChecked(false);
    else
        close();
}
