#pragma once

#include "CliOutput.h"

#include <QProcess>
#include <QStringList>

#include <gtest/gtest.h>

struct CliResult
{
    int status = -1;
    QByteArray out;
    QByteArray err;
};

// Runs the built dorvik-cli with localAppData as LOCALAPPDATA, so it uses a store of the
// test's own.
inline CliResult runDorvikCli(const QStringList& arguments, const QString& localAppData)
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("LOCALAPPDATA"), localAppData);
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral(DORVIK_BUNDLE_DIR "/dorvik-cli"), arguments);
    EXPECT_TRUE(process.waitForFinished(30000));
    return {process.exitCode(), cliOutput(process.readAllStandardOutput()),
            cliOutput(process.readAllStandardError())};
}
