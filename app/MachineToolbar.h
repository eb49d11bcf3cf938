#pragma once

#include <QFrame>
#include <QIcon>

class QToolButton;

struct ToolbarIcons
{
    QIcon csv;
    QIcon smartclient;
    QIcon pdf;
    QIcon tia;
};

// `ToolbarMachine`: the six action buttons above the list, all disabled until the
// selection enables them.
class MachineToolbar final : public QFrame
{
    Q_OBJECT

public:
    static constexpr int ButtonHeight = 60;
    static constexpr int IconSize = 25;

    MachineToolbar(const ToolbarIcons& icons, QWidget* parent);

    QToolButton* GetSettingbutton;
    QToolButton* OpenSCbutton;
    QToolButton* OpenDrawingbutton;
    QToolButton* OpenTiabutton;
    QToolButton* RetrieveTiaButton;
    QToolButton* ArchiveTiaButton;

    QList<QToolButton*> buttons() const;

private:
    QToolButton* addButton(const char* name, const QString& text, const QIcon& icon);
};
