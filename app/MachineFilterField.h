#pragma once

#include <QLineEdit>

// The find-as-you-type field above the list. Escape in it clears it; a window-wide Escape
// (stopping a sweep) waits until the field is empty.
class MachineFilterField final : public QLineEdit
{
    Q_OBJECT

public:
    explicit MachineFilterField(QWidget* parent);

    // Ctrl+F: the cursor into the field, its text selected so typing replaces it.
    void takeFocus();

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
};
