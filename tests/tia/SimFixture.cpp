/*
 * Sets up and tears down the simulated portal around each test case, and supplies the JSON that
 * the cases feed it. The constructor loads the backend and points the simulator's journal and
 * runtime folder into a temporary directory, which must happen before a test opens a portal. Tests
 * then write project files into that directory, drive the portal and read back the recorded calls
 * through the journal functions. As gtest builds a new fixture for each case, no journal lines
 * carry over.
 */
#include "SimFixture.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QPluginLoader>

namespace {

const QString BackendFolder = tia::backendFolder(QStringLiteral(DORVIK_BUNDLE_DIR));

void writeJson(const QString& path, const QJsonObject& json)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    // A failed ASSERT leaves only this function. The caller carries on and still returns the path.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write(QJsonDocument(json).toJson());
}

} // namespace

SimFixture::SimFixture()
{
    QString error;
    const auto backend = tia::loadBackendFrom(BackendFolder, &error);
    if (!backend)
        ADD_FAILURE() << error.toStdString();
    else
        m_backend = *backend;
    // The loader is local, but destroying it does not unload the plugin, so the pointer stays
    // usable. It is null if the plugin fails to load or lacks the interface.
    QPluginLoader loader(BackendFolder + QStringLiteral("/siemens_tia_scripting"));
    m_control = qobject_cast<tiasim::Control*>(loader.instance());
    qputenv("TIA_SIM_JOURNAL", m_dir.filePath(QStringLiteral("journal.jsonl")).toUtf8());
    // Simulated portals in other processes are found here: only this case's own.
    QDir().mkpath(runtimeFolder());
    qputenv("XDG_RUNTIME_DIR", runtimeFolder().toUtf8());
}

// Portals are closed in the body because the members go afterwards, and the temporary directory
// deletes its files then.
SimFixture::~SimFixture()
{
    if (m_control)
        m_control->closeAllPortals();
    qunsetenv("TIA_SIM_JOURNAL");
    qunsetenv("XDG_RUNTIME_DIR");
}

QString SimFixture::writeProject(const QString& relative, const QJsonObject& project) const
{
    QJsonObject json = project;
    json.insert(QStringLiteral("format"), QStringLiteral("dorvik-tia-sim-project"));
    writeJson(path(relative), json);
    return path(relative);
}

QString SimFixture::writeArchive(const QString& relative, const QJsonObject& project) const
{
    // Both layers carry a format of their own: the archive outside and a complete project inside.
    QJsonObject inner = project;
    inner.insert(QStringLiteral("format"), QStringLiteral("dorvik-tia-sim-project"));
    writeJson(path(relative), {{QStringLiteral("format"), QStringLiteral("dorvik-tia-sim-archive")},
                               {QStringLiteral("project"), inner}});
    return path(relative);
}

QList<QJsonObject> SimFixture::journal() const
{
    QList<QJsonObject> lines;
    QFile file(path(QStringLiteral("journal.jsonl")));
    // Without a journal file the list is empty, which reads as no calls made.
    if (!file.open(QIODevice::ReadOnly))
        return lines;
    while (!file.atEnd()) {
        const QByteArray line = file.readLine();
        const QJsonDocument document = QJsonDocument::fromJson(line);
        // A line that is not a JSON object fails the test but still adds an empty entry, so
        // positions match the file's lines.
        EXPECT_TRUE(document.isObject()) << line.toStdString();
        lines.append(document.object());
    }
    return lines;
}

QStringList SimFixture::journalCalls() const
{
    QStringList calls;
    for (const QJsonObject& line : journal())
        calls.append(line.value(QStringLiteral("call")).toString());
    return calls;
}

QJsonObject SimFixture::journalLine(const QString& call) const
{
    QList<QJsonObject> found;
    for (const QJsonObject& line : journal())
        if (line.value(QStringLiteral("call")).toString() == call)
            found.append(line);
    EXPECT_EQ(found.size(), 1) << call.toStdString() << " in "
                               << journalCalls().join(u' ').toStdString();
    // value(0) copes with an empty list: with no match the caller gets an empty object, with two
    // the first.
    return found.value(0);
}

QJsonObject projectJson(const QString& name, const QJsonArray& devices)
{
    return {{QStringLiteral("name"), name}, {QStringLiteral("devices"), devices}};
}

// The address becomes the single node of the interface below the CPU, and the answers flag sits on
// the CPU item, not on the device.
QJsonObject plcDevice(const QString& name, const QString& address, bool answers)
{
    const QJsonObject profinet{{QStringLiteral("name"), QStringLiteral("PROFINET interface_1")},
                               {QStringLiteral("nodes"), QJsonArray{address}}};
    const QJsonObject cpu{{QStringLiteral("name"), name},
                          {QStringLiteral("classification"), QStringLiteral("CPU")},
                          {QStringLiteral("answers"), answers},
                          {QStringLiteral("items"), QJsonArray{profinet}}};
    return {{QStringLiteral("name"), name},
            {QStringLiteral("items"),
             QJsonArray{QJsonObject{{QStringLiteral("name"), QStringLiteral("Rack_0")}}, cpu}}};
}

// Same layout as plcDevice(), with the panel at index 1, but classified HM and without an answers
// key.
QJsonObject hmiDevice(const QString& name, const QString& address)
{
    const QJsonObject profinet{{QStringLiteral("name"), QStringLiteral("PROFINET Interface_1")},
                               {QStringLiteral("nodes"), QJsonArray{address}}};
    const QJsonObject panel{{QStringLiteral("name"), name},
                            {QStringLiteral("classification"), QStringLiteral("HM")},
                            {QStringLiteral("items"), QJsonArray{profinet}}};
    return {{QStringLiteral("name"), name},
            {QStringLiteral("items"),
             QJsonArray{QJsonObject{{QStringLiteral("name"), QStringLiteral("Rack_0")}}, panel}}};
}
