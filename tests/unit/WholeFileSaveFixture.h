#pragma once

#include "RecordingDialogs.h"
#include "register/CsvExchange.h"
#include "register/MachineStore.h"
#include "register/RegisterConnection.h"
#include "settings/GlobalSettings.h"
#include "tia/dumpscript/ParseXml.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>

#include <gtest/gtest.h>

#include <functional>

inline QByteArray contentOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

inline void writeFile(const QString& path, const QByteArray& content)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(content);
}

inline const QString DataBlockExport =
    QStringLiteral(DORVIK_SOURCE_DIR "/tests/tia/dumpscript/fixtures/"
                                     "V21__Codyte_Tia-Portal-CLI__library_core_xml_DB_GLOBAL.xml");

// Each whole-file save of the program: it writes `path` and says whether it did.
struct Save
{
    const char* what;
    const char* file;
    std::function<bool(const QString& path)> run;
};

class WholeFileSaveTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        store.FirstStartSql();
        for (int i = 0; i < 200; ++i)
            store.InsertMachine(QStringLiteral("1000%1").arg(1000 + i),
                                QStringLiteral("Machine with a longer name %1").arg(i),
                                QStringLiteral("5"), QVariant::fromValue<qint64>(1),
                                QStringLiteral("Not started"), QStringLiteral("Not started"),
                                QStringLiteral("Not started"), QStringLiteral("Cold"),
                                QStringLiteral("1"));
    }

    QList<Save> saves()
    {
        return {
            {"CSV export", "machines.csv",
             [this](const QString& path) {
                 return ExportMachineData(store, 1, path);
             }},
            {"Settings", "Settings",
             [](const QString& path) {
                 GlobalSettings settings;
                 settings.setText(SettingKey::LocalProjectPath, QString(600, QLatin1Char('p')));
                 QString error;
                 return saveSettingsFile(path, settings, &error);
             }},
            {"Register", "Register",
             [](const QString& path) {
                 QString error;
                 return writeRegisterFile(
                     path, QStringLiteral("host=plant-db dbname=plant1 user=dorvik"), &error);
             }},
            {"dump script", "DB_GLOBAL.txt",
             [](const QString& path) {
                 // The script is named after the export beside it.
                 const QFileInfo script(path);
                 const QString xml = script.completeBaseName() + QStringLiteral(".xml");
                 QFile::remove(script.dir().filePath(xml));
                 QFile::copy(DataBlockExport, script.dir().filePath(xml));
                 QString console;
                 QTextStream out(&console);
                 return tia::dumpscript::parse_xml(script.path(), xml, QStringLiteral("DB_GLOBAL"),
                                                   out);
             }},
        };
    }

    QTemporaryDir dir;
    MachineStore store{dir.filePath(QStringLiteral("Dorvik.db"))};
    RecordingDialogs dialogs;
};
