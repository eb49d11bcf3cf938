#pragma once

#include <QApplication>

// The program's QApplication: an exception that reaches the event loop becomes an "Error"
// box and the program goes on, instead of ending without a word.
class GuardedApplication final : public QApplication
{
public:
    GuardedApplication(int& argc, char** argv);

    bool notify(QObject* receiver, QEvent* event) override;
};
