/*
 * Lays out a raised strip of buttons, each with its icon above the caption, and hands them out as
 * a list in their order on screen. Nothing is connected here: the buttons are reached through the
 * public members or buttons(), whose order the window also uses for tab order and keys.
 */
#include "MachineToolbar.h"

#include <QHBoxLayout>
#include <QToolButton>

MachineToolbar::MachineToolbar(const ToolbarIcons& icons, QWidget* parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("ToolbarMachine"));
    setFrameStyle(QFrame::Panel | QFrame::Raised);
    setLineWidth(1);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(1, 1, 1, 1);
    layout->setSpacing(2);

    GetSettingbutton =
        addButton("GetSettingbutton", QStringLiteral("Get HMI\nsettings"), icons.csv);
    OpenSCbutton = addButton("OpenSCbutton", QStringLiteral("Sm@rt\nClient"), icons.smartclient);
    OpenDrawingbutton = addButton("OpenDrawingbutton", QStringLiteral("Drawing"), icons.pdf);
    OpenTiabutton = addButton("OpenTiabutton", QStringLiteral("Tia\nportal"), icons.tia);
    RetrieveTiaButton = addButton("RetrieveTiaButton", QStringLiteral("Retrieve"), icons.tia);
    ArchiveTiaButton = addButton("ArchiveTiaButton", QStringLiteral("Archive"), icons.tia);
    // The stretch takes the spare width, so the buttons stay packed at the left.
    layout->addStretch(1);
}

// Appends to layout(), so the layout has to be installed before the first call; the order of the
// calls is the order from left to right.
QToolButton* MachineToolbar::addButton(const char* name, const QString& text, const QIcon& icon)
{
    auto* button = new QToolButton(this);
    button->setObjectName(QString::fromLatin1(name));
    button->setText(text);
    button->setIcon(icon);
    button->setIconSize(QSize(IconSize, IconSize));
    button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    button->setFixedHeight(ButtonHeight);
    button->setMinimumWidth(ButtonHeight);
    button->setEnabled(false);
    layout()->addWidget(button);
    return button;
}

QList<QToolButton*> MachineToolbar::buttons() const
{
    return {GetSettingbutton, OpenSCbutton,      OpenDrawingbutton,
            OpenTiabutton,    RetrieveTiaButton, ArchiveTiaButton};
}
