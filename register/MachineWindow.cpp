/*
 * Builds the form for one machine's data and moves that data between the widgets and a
 * MachineInput. A derived window adds its buttons after the constructor, then calls place();
 * setInput() fills the form and input() reads it back. To save, inputToStore() checks the text and
 * locks the form, and setWaiting(false) opens it again. The group radio buttons carry the group's
 * value as their object name, which links both directions.
 */
#include "MachineWindow.h"

#include "MachineEditing.h"
#include "ui/MachineGroups.h"
#include "ui/WindowFit.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// Two columns beside the entries: the first three groups, then the last two.
constexpr int GroupsPerColumn = 3;
constexpr int FirstGroupColumn = 2;

QLineEdit* newEntry(QWidget* window, const char* name)
{
    auto* entry = new QLineEdit(window);
    entry->setObjectName(QString::fromLatin1(name));
    return entry;
}

} // namespace

MachineWindow::MachineWindow(QWidget* mainWindow, MachineListModel* list, MachineStore store,
                             const QString& title)
    // Owned by the main window, so kept above it, though not above the windows opened after it
    // (Settings opened from the main window would come up behind a window kept on top).
    : QWidget(mainWindow, Qt::Window), m_store(std::move(store)), m_list(list),
      m_mainWindow(mainWindow)
{
    // Closing deletes the window, even while the store is still working, which is why boxParent()
    // takes QPointers.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(title);

    // Created in reading order, which is also the tab order.
    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("Drawing number:"), this), 0, 0);
    m_drawingNr = newEntry(this, "drawingNrEntry");
    grid->addWidget(m_drawingNr, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Machine name:"), this), 1, 0);
    m_name = newEntry(this, "machineNameEntry");
    grid->addWidget(m_name, 1, 1);

    // The address reads as one: 172.17.<subnet>.<slave>X
    grid->addWidget(new QLabel(QStringLiteral("ip-adres: 172.17."), this), 2, 0);
    m_ipAdres = newEntry(this, "ipAdresEntry");
    auto* dot = new QLabel(QStringLiteral("."), this);
    m_slaveNr = newEntry(this, "slaveNrEntry");
    auto* x = new QLabel(QStringLiteral("X"), this);
    auto* address = new QHBoxLayout;
    address->setSpacing(1);
    address->addWidget(m_ipAdres);
    address->addWidget(dot);
    address->addWidget(m_slaveNr);
    address->addWidget(x);
    address->addStretch(1);
    grid->addLayout(address, 2, 1);

    // An entry asks for about 20 characters, as Tk's default does; on a small screen it gives
    // way down to 10, which still shows a whole drawing number.
    for (QLineEdit* entry : {m_drawingNr, m_name})
        entry->setMinimumWidth(entryWidthForDigits(entry, 10));
    m_ipAdres->setFixedWidth(entryWidthForDigits(m_ipAdres, 3));
    m_slaveNr->setFixedWidth(entryWidthForDigits(m_slaveNr, 1));

    m_groups = new QButtonGroup(this);
    for (size_t group = 0; group < MachineGroups.size(); ++group) {
        auto* button = new QRadioButton(MachineGroupNames[group], this);
        // The object name is the value input() returns and setInput() looks for; the text beside
        // the button is only for display.
        button->setObjectName(MachineGroups[group]);
        const int place = static_cast<int>(group);
        // Fills downwards: place 2 gives row 2, column 2, and place 3 gives row 0, column 3.
        grid->addWidget(button, place % GroupsPerColumn,
                        FirstGroupColumn + place / GroupsPerColumn);
        m_groups->addButton(button);
        button->setChecked(MachineGroups[group] == DefaultGroup);
    }
    grid->setColumnStretch(1, 1);
    grid->setHorizontalSpacing(8);

    m_buttons = new QHBoxLayout;
    // With this stretch and the one addButton() puts after each button, two buttons get three
    // equal gaps.
    m_buttons->addStretch(1);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(5, 5, 5, 5);
    layout->addLayout(grid);
    layout->addStretch(1);
    layout->addLayout(m_buttons);
}

QPushButton* MachineWindow::addButton(const char* name, const QString& text)
{
    auto* button = new QPushButton(text, this);
    button->setObjectName(QString::fromLatin1(name));
    m_buttons->addWidget(button);
    m_buttons->addStretch(1);
    return button;
}

void MachineWindow::place()
{
    fitAndCentre(this, MinimumSize, m_mainWindow);
}

std::optional<MachineInput> MachineWindow::inputToStore()
{
    // m_list is a QPointer and turns null when the model is destroyed.
    if (!m_list || m_waiting)
        return std::nullopt;
    const MachineInput typed = input();
    if (refuseInvalid(this, typed))
        return std::nullopt;
    // Locks only after the rules pass, so a refused entry can be corrected at once. The caller has
    // to call setWaiting(false) if the window stays open after the store's work.
    setWaiting(true);
    return typed;
}

void MachineWindow::setWaiting(bool waiting)
{
    m_waiting = waiting;
    // Disabling the children and not the window itself means it can still be closed from its title
    // bar. Widgets deeper down follow their parent.
    for (QWidget* child : findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        child->setEnabled(!waiting);
    // Comes after enabling, as a disabled entry cannot take the focus.
    if (!waiting)
        m_drawingNr->setFocus();
}

QWidget* MachineWindow::boxParent(const QPointer<MachineWindow>& window,
                                  const QPointer<QWidget>& mainWindow)
{
    if (window)
        return window;
    return mainWindow;
}

MachineInput MachineWindow::input() const
{
    // Null after setInput() met a group without a button; the remembered group is then returned,
    // so saving an untouched form does not turn it into DefaultGroup.
    const QAbstractButton* group = m_groups->checkedButton();
    return MachineInput{m_drawingNr->text(), m_name->text(), m_ipAdres->text(), m_slaveNr->text(),
                        group ? group->objectName()
                              : m_groupWithoutButton.value_or(QString(DefaultGroup))};
}

void MachineWindow::setInput(const MachineInput& input)
{
    m_drawingNr->setText(input.drawingNr);
    m_name->setText(input.name);
    m_ipAdres->setText(input.ipAdres);
    m_slaveNr->setText(input.slaveNr);
    QAbstractButton* match = nullptr;
    for (QAbstractButton* button : m_groups->buttons()) {
        if (button->objectName() == input.group)
            match = button;
    }
    if (match) {
        match->setChecked(true);
        m_groupWithoutButton.reset();
        return;
    }
    // An exclusive group keeps its checked button against setChecked(false).
    m_groups->setExclusive(false);
    for (QAbstractButton* button : m_groups->buttons())
        button->setChecked(false);
    m_groups->setExclusive(true);
    // Stays set when the user picks a button later, but input() then prefers the checked one.
    m_groupWithoutButton = input.group;
}
