#pragma once

#include <QJsonObject>
#include <QString>
#include <QStringList>

// How simulated portals in other processes are found and asked: each dorvik-tia-sim process
// listens on a local socket in one folder of the user's runtime folder, and every request is
// one JSON line answered by one JSON line. Never a network port.
namespace tiasim {

// XDG_RUNTIME_DIR when set, else a folder of this user's own in the temporary folder.
QString portalSocketFolder();
// Creates the folder for this user alone; throws tia::Error when it cannot, or when it
// belongs to someone else.
void preparePortalSocketFolder();
// The sockets of the running simulated portals, oldest first. Sockets left by a process that
// ended without closing them are removed.
QStringList runningPortalSockets();

enum class AfterAnswer
{
    Return,
    WaitForEnd // the portal ends after answering; return only when it has
};

// Sends one request to the portal on `socket`; returns its answer, or throws tia::Error with
// the portal's failure text or with why it could not be reached.
QJsonObject askPortal(const QString& socket, const QJsonObject& request,
                      AfterAnswer after = AfterAnswer::Return);

QByteArray wireLine(const QJsonObject& message);

} // namespace tiasim
