#include "MachineWindow.h"

#include "ui/WindowPlacement.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace {

struct GroupButton
{
    const char* text;
    const char* value;
    int x;
    int y;
};

constexpr GroupButton GroupButtons[] = {
    {"Cold eggs", "Cold", 250, 5},        {"Egg Transfer", "Transfer", 250, 25},
    {"Chick process", "Chicks", 250, 45}, {"Washing", "Washing", 350, 5},
    {"Utility", "Utility", 350, 25},
};

const char* const DefaultGroup = "Transfer";

void placeLabel(QWidget* window, const char* text, int x, int y)
{
    auto* label = new QLabel(QString::fromUtf8(text), window);
    label->adjustSize();
    label->move(x, y);
}

// An entry `characters` average digits wide, as wide as the toolkit's default entry is for 20.
QLineEdit* placeEntry(QWidget* window, const char* name, int x, int y, int characters)
{
    auto* entry = new QLineEdit(window);
    entry->setObjectName(QString::fromLatin1(name));
    const int textWidth = entry->fontMetrics().horizontalAdvance(QLatin1Char('0')) * characters;
    entry->resize(textWidth + 8, entry->sizeHint().height());
    entry->move(x, y);
    return entry;
}

} // namespace

MachineWindow::MachineWindow(QWidget* mainWindow, MachineListModel* list, MachineStore store,
                             const QString& title)
    : QWidget(mainWindow, Qt::Window | Qt::WindowStaysOnTopHint), m_store(std::move(store)),
      m_list(list)
{
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(title);
    setFixedSize(WindowWidth, WindowHeight);
    if (mainWindow)
        move(ui::centredOn(mainWindow, size()));

    // Created in this order so that an item overlapping an earlier one lies above it.
    placeLabel(this, "Drawing number:", 5, 5);
    m_drawingNr = placeEntry(this, "drawingNrEntry", 110, 5, 20);
    placeLabel(this, "Machine name:", 5, 30);
    m_name = placeEntry(this, "machineNameEntry", 110, 30, 20);
    placeLabel(this, "ip-adres: 172.17.", 5, 55);
    m_ipAdres = placeEntry(this, "ipAdresEntry", 110, 55, 3);
    placeLabel(this, ".X", 135, 55);
    m_slaveNr = placeEntry(this, "slaveNrEntry", 150, 55, 1);
    placeLabel(this, "X", 160, 55);

    m_groups = new QButtonGroup(this);
    for (const GroupButton& group : GroupButtons) {
        auto* button = new QRadioButton(QString::fromUtf8(group.text), this);
        button->setObjectName(QString::fromLatin1(group.value));
        button->adjustSize();
        button->move(group.x, group.y);
        m_groups->addButton(button);
        button->setChecked(qstrcmp(group.value, DefaultGroup) == 0);
    }
}

QPushButton* MachineWindow::addButton(const char* name, const QString& text, double xFraction)
{
    auto* button = new QPushButton(text, this);
    button->setObjectName(QString::fromLatin1(name));
    button->adjustSize();
    button->move(static_cast<int>(WindowWidth * xFraction - button->width() / 2.0),
                 ButtonCentreY - button->height() / 2);
    return button;
}

MachineInput MachineWindow::input() const
{
    const QAbstractButton* group = m_groups->checkedButton();
    return MachineInput{m_drawingNr->text(), m_name->text(), m_ipAdres->text(), m_slaveNr->text(),
                        group ? group->objectName()
                              : m_groupWithoutButton.value_or(QString::fromLatin1(DefaultGroup))};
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
    m_groupWithoutButton = input.group;
}
