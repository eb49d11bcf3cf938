#pragma once

#include <QCoreApplication>

// Workers hand their results back as events of the thread that started them, which needs an
// application object; logic tests have no main of their own to make one.
inline void ensureCoreApplication()
{
    static int argc = 1;
    static char name[] = "dorvik_logic_tests";
    static char* argv[] = {name, nullptr};
    if (!QCoreApplication::instance())
        new QCoreApplication(argc, argv);
}
