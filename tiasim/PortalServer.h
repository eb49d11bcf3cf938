#pragma once

#include "SimModel.h"

#include <QJsonObject>
#include <QList>
#include <QLocalServer>
#include <QObject>

#include <memory>

namespace tiasim {

// A project as a person opened it in the simulated portal.
struct HeldProject
{
    QString filePath;
    QString version; // "19.0"
    std::shared_ptr<SimProject> model;
};

// One simulated TIA Portal with user interface, running in its own process and reachable by
// Openness through a local socket in the user's runtime folder.
class PortalServer final : public QObject
{
public:
    explicit PortalServer(QList<HeldProject> projects);

    // Throws tia::Error when the socket cannot be opened.
    void listen();

private:
    void serve(QLocalSocket* connection);
    QJsonObject answer(const QJsonObject& request);
    QJsonObject attach();
    QJsonObject change(const QJsonObject& request);
    QJsonObject save();

    QList<HeldProject> m_projects;
    QLocalServer m_server;
    bool m_stopping = false;
};

// Opens a project file as a person does, by the version its extension names.
HeldProject openHeldProject(const QString& filePath);

} // namespace tiasim
