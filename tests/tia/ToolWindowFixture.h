#pragma once

#include "JobsInTests.h"
#include "RecordingDialogs.h"
#include "SimFixture.h"

#include "tia/ToolWindow.h"

#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>

// A Tools window's case: its dialogs answered by the test, a main window to belong to, and the
// simulated TIA Portal.
class ToolWindowFixture : public SimFixture
{
protected:
    // A TIA Portal the engineer started and opened the project in.
    void runPortalWith(const QString& file)
    {
        scripting()
            .open_portal(tia::scripting::Enums::PortalMode::WithGraphicalUserInterface,
                         QStringLiteral("19.0"))
            ->open_project(file);
    }

    static void entry(QWidget* window, const char* name, const QString& text)
    {
        auto* found = window->findChild<QLineEdit*>(QString::fromLatin1(name));
        ASSERT_TRUE(found) << name;
        found->setText(text);
    }

    // Presses the window's button and waits until its outcome has been shown.
    static void press(ToolWindow* window)
    {
        QSignalSpy finished(window, &ToolWindow::workFinished);
        window->runButton()->click();
        if (finished.isEmpty()) {
            EXPECT_TRUE(finished.wait(30000));
        }
    }

    // Waits for the work a window starts by itself (the list of open projects).
    static void settle(ToolWindow* window)
    {
        QSignalSpy finished(window, &ToolWindow::workFinished);
        if (window->busy()) {
            EXPECT_TRUE(finished.wait(30000));
        }
    }

    static void expectFits(QWidget* window)
    {
        window->show();
        EXPECT_LE(window->width(), 1280);
        EXPECT_LE(window->height(), 800);
    }

    RecordingDialogs dialogs;
    // The questions of the windows' jobs go to `dialogs`, as the window's answerer sends them.
    TestAnswerer answerer{jobRunner()};
    QWidget m_main;
};
