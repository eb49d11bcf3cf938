#pragma once

#include <QWidget>

// "About": program name, version and the author credit. Not modal; each call opens another.
class AboutWindow final : public QWidget
{
    Q_OBJECT

public:
    static constexpr int WindowWidth = 220;
    static constexpr int WindowHeight = 100;

    explicit AboutWindow(QWidget* mainWindow);
};
