#pragma once

#include "app/AppPaths.h"
#include "register/MachineStore.h"

#include <QDir>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <gtest/gtest.h>

// A LOCALAPPDATA of the test's own for dorvik-cli, holding a register made as a first start
// makes it, which the test fills and reads beside the program.
struct CliHome
{
    // A machine in project 1, as dorvik-cli machines add stores it.
    void addMachine(const QString& drawingNr, const QString& name, const QString& octet,
                    qint64 slaveNr, const QString& group)
    {
        store.InsertMachine(drawingNr, name, octet, QVariant::fromValue<qint64>(1), QString(),
                            QString(), QString(), group, QVariant::fromValue<qint64>(slaveNr));
    }

    QTemporaryDir home;
    // The system's, with LOCALAPPDATA at home.
    const QProcessEnvironment environment = withLocalAppData(home.path());
    MachineStore store = firstStart(environment);

private:
    static QProcessEnvironment withLocalAppData(const QString& folder)
    {
        QProcessEnvironment system = QProcessEnvironment::systemEnvironment();
        system.insert(QStringLiteral("LOCALAPPDATA"), folder);
        return system;
    }

    static MachineStore firstStart(const QProcessEnvironment& environment)
    {
        const AppPaths paths = AppPaths::resolve(QStringLiteral(DORVIK_BUNDLE_DIR), environment);
        EXPECT_TRUE(QDir().mkpath(paths.DataPath));
        MachineStore store(paths.storeFile());
        store.FirstStartSql();
        return store;
    }
};
