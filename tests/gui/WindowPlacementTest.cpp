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

// A saved or fitted window keeps its title bar and frame on the screen: moved in first, shrunk
// only when it is larger than the room.
TEST(WindowPlacement, KeptInsideTheAvailableAreaWithItsFrame)
{
    const QRect screen(0, 0, 1024, 740); // 1024x768 less a panel
    struct Case
    {
        const char* what;
        QRect window;
        QRect expected;
    } cases[] = {
        {"fits", {10, 10, 800, 400}, {10, 10, 800, 400}},
        {"wider than the screen", {10, 10, 1050, 400}, {0, 10, 1008, 400}},
        {"a hand-written size", {10, 10, 2147483647, 2147483647}, {0, 0, 1008, 700}},
        {"off the right and bottom", {900, 600, 300, 200}, {708, 500, 300, 200}},
        {"above and left of it", {-50, -20, 300, 200}, {0, 0, 300, 200}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ui::keptInside(c.window, screen), c.expected) << c.what;
    // A second screen left of the primary one.
    EXPECT_EQ(ui::keptInside({-1900, 10, 1050, 400}, {-1920, 0, 1920, 1040}),
              QRect(-1900, 10, 1050, 400));
}

} // namespace
