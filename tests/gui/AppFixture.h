#pragma once

#include "RecordingDialogs.h"
#include "app/DorvikApplication.h"

#include <QList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

// Runs the real start-up against a private LOCALAPPDATA and temp folder, with the
// resources of the build tree.
class AppFixture : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    AppPaths paths() const;
    // Start-up steps up to the event loop; the loop itself is driven by the test.
    bool startApp(const AppPaths& custom);
    bool startApp() { return startApp(paths()); }
    void closeApp();
    MainWindow* root() const { return app->root(); }

    QByteArray settingsFile() const;
    void writeSettingsFile(const QByteArray& bytes) const;
    void addMachine(const char* drawing, const char* name, const char* octet, const char* group);

    QTemporaryDir home;
    RecordingDialogs dialogs;
    std::unique_ptr<DorvikApplication> app;

private:
    QList<QByteArray> m_oldTmpDir;
};
