#pragma once

#include "app/DorvikApplication.h"

#include <QTemporaryDir>

#include <chrono>
#include <functional>
#include <memory>
#include <vector>

// The real program's window, started as a user starts it, over a register of its own
// folder that holds `machines` machines. Messages go to stderr; questions are answered No.
class BenchWindow
{
public:
    explicit BenchWindow(int machines);
    ~BenchWindow();

    // Empty when the window is up; else why it is not.
    const QString& error() const { return m_error; }
    DorvikApplication& app() { return *m_app; }
    MainWindow* root() const { return m_app->root(); }

private:
    QTemporaryDir m_home;
    std::unique_ptr<DorvikApplication> m_app;
    QString m_error;
};

// Work the window does in the background while the user types.
struct BackgroundWork
{
    std::function<void()> start;
    std::function<bool()> running;
};

struct TypingFigures
{
    // For each keystroke, the time from its key event to the next paint of the list.
    std::vector<double> keyToPaintMs;
    // False when the work ended before the last keystroke; typing stopped there.
    bool workRanThroughout = true;
};

// Types into the window's filter field, one keystroke every `gap`, a character and Backspace
// in turn so that each one changes the rows shown, after starting `work` (when given) and
// while it runs.
TypingFigures typeIntoFilter(MainWindow& window, const BackgroundWork& work, int keystrokes,
                             std::chrono::milliseconds gap);

// The value below which `share` (0-1) of the values lie, by nearest rank.
double percentile(std::vector<double> values, double share);
