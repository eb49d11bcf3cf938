#pragma once

#include <QWidget>

// "About": program name, version and the author credit, centred. Not modal; each call opens
// another. At least 220 x 100, larger for larger text.
class AboutWindow final : public QWidget
{
    Q_OBJECT

public:
    static constexpr int WindowWidth = 220;
    static constexpr int WindowHeight = 100;

    explicit AboutWindow(QWidget* mainWindow);
};
