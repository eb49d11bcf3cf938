#include "ui/WindowPlacement.h"

#include <QWidget>

#include <gtest/gtest.h>

namespace {

// Every small window goes where the main window's centre less half its own size lies, the
// fraction cut toward zero, also on a monitor left of or above the primary one.
TEST(WindowPlacement, CentredOnTheMainWindowCutTowardZero)
{
    struct Case
    {
        QRect mainWindow;
        QSize own;
        QPoint expected;
    } cases[] = {
        {{10, 10, 1050, 400}, {320, 110}, {375, 155}},
        {{10, 10, 1051, 401}, {210, 40}, {430, 190}},       // 10 + 525.5 - 105 = 430.5
        {{-2001, -7, 1051, 401}, {320, 110}, {-1635, 138}}, // -1635.5 and 138.5
        {{-900, 0, 1050, 400}, {451, 121}, {-600, 139}},    // -600.5 and 139.5
    };
    for (const Case& c : cases) {
        QWidget mainWindow;
        mainWindow.setGeometry(c.mainWindow);
        EXPECT_EQ(ui::centredOn(&mainWindow, c.own), c.expected)
            << c.mainWindow.x() << "," << c.mainWindow.width();
    }
}

} // namespace
