#pragma once

#include <QByteArray>
#include <QProcessEnvironment>
#include <QString>
#include <QUrl>

#include <chrono>
#include <functional>
#include <optional>

class QObject;
class QWidget;

// The program's web site; DORVIK_UPDATE_URL replaces it (a test server, a mirror).
QUrl updateServer(const QProcessEnvironment& environment);
QUrl updateScriptUrl(const QUrl& server);
QUrl whatIsNewUrl(const QUrl& server);

// The last version text ("V", digits, any character, digits, any character, digits) in
// the update script, if it names any and is UTF-8.
std::optional<QString> lastVersionIn(const QByteArray& updateScript);

// Calls expired once `after` has passed, unless context has gone by then. The program uses
// QTimer; tests run the update check on a clock of their own.
using DeadlineTimer = std::function<void(std::chrono::milliseconds after, QObject* context,
                                         std::function<void()> expired)>;
void startQtDeadline(std::chrono::milliseconds after, QObject* context,
                     std::function<void()> expired);

// The most of an update script that is read.
inline constexpr qint64 MaxUpdateScriptBytes = 64 * 1024;

// Fetches the update script; nothing when the server cannot be reached, answers with an
// error, sends more than MaxUpdateScriptBytes or has not answered completely within `limit` of
// the request, whatever it sends.
std::optional<QByteArray> fetchUpdateScript(const QUrl& url, std::chrono::milliseconds limit,
                                            const DeadlineTimer& timer = startQtDeadline);

struct UpdateFolders
{
    QString updateFolder; // the folder directly above bundle_dir
    QString bundleDir;
};
UpdateFolders updateFoldersFor(const QString& bundleDir);

// Hands a pending update to the finisher; true when it was started.
bool startPendingUpdate(const UpdateFolders& folders);

enum class UpdaterOutcome
{
    Started,
    NotFound,
    StartFailed
};

// Starts "Update" from the update folder, else from bundle_dir; without either, warns and
// sends the user to the web site. A start that fails is returned with its reason.
UpdaterOutcome UpdateDorvik(const UpdateFolders& folders, const QUrl& server, QWidget* parent,
                            QString* error);
