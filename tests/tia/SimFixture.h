#pragma once

#include "tia/TiaBackend.h"
#include "tiasim/SimControl.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

// The simulated TIA Portal loaded from the build's bundle exactly as start-up loads it, a
// journal of its calls for each case and a temporary folder to put projects in.
class SimFixture : public ::testing::Test
{
protected:
    SimFixture();
    ~SimFixture() override;

    tia::scripting::Library& scripting() { return *m_backend.scripting; }
    tia::openness::TiaPortal& openness() { return *m_backend.openness; }
    tiasim::Control& control() { return *m_control; }

    QString path(const QString& relative) const { return m_dir.filePath(relative); }
    QString runtimeFolder() const { return path(QStringLiteral("runtime")); }
    // Writes a project file as a user would, creating its folder.
    QString writeProject(const QString& relative, const QJsonObject& project) const;
    QString writeArchive(const QString& relative, const QJsonObject& project) const;

    QList<QJsonObject> journal() const;
    QStringList journalCalls() const;
    // The journal line of the only call named `call`; fails the test when there is not one.
    QJsonObject journalLine(const QString& call) const;

private:
    tia::Backend m_backend;
    tiasim::Control* m_control = nullptr;
    QTemporaryDir m_dir;
};

// Project content, as written in a .apNN file.
QJsonObject projectJson(const QString& name, const QJsonArray& devices = {});
// A PLC station laid out as TIA Portal does: rack, CPU (with its PROFINET node), as item 0 and 1.
QJsonObject plcDevice(const QString& name, const QString& address, bool answers = true);
QJsonObject hmiDevice(const QString& name, const QString& address);
