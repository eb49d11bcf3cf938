/*
 * Builds the update addresses from one server URL, fetches the update script within a size and a
 * time limit, picks a version text out of it, and starts the separate programs that carry out an
 * update. The fetch blocks its caller but keeps a nested event loop running until the request
 * ends. The functions that start programs work on the folder pair derived from the bundle
 * directory.
 */
#include "Updates.h"

#include "SmallHttpGet.h"
#include "platform/ProgramNames.h"

#include "ui/Desktop.h"
#include "ui/Dialogs.h"

#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QTimer>

namespace {

const char* const DefaultUpdateServer = "https://dorvik.halvern.eu";

// Keeps a path the server address already has and drops its trailing slashes, so joining never
// doubles one: "/mirror/" and "/Dorvik/whatisnew.html" give "/mirror/Dorvik/whatisnew.html".
QUrl withPath(const QUrl& server, const QString& path)
{
    QUrl url = server;
    QString base = url.path();
    while (base.endsWith(QLatin1Char('/')))
        base.chop(1);
    url.setPath(base + path);
    return url;
}

} // namespace

QUrl updateServer(const QProcessEnvironment& environment)
{
    const QString custom = environment.value(QStringLiteral("DORVIK_UPDATE_URL"));
    return QUrl(custom.isEmpty() ? QString::fromLatin1(DefaultUpdateServer) : custom);
}

QUrl updateScriptUrl(const QUrl& server)
{
    return withPath(server, QStringLiteral("/Dorvik/updatescript.ini"));
}

QUrl whatIsNewUrl(const QUrl& server)
{
    return withPath(server, QStringLiteral("/Dorvik/whatisnew.html"));
}

std::optional<QString> lastVersionIn(const QByteArray& updateScript)
{
    // Stateless makes a character cut off at the end of the data an error instead of a remainder
    // kept for a next call.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = decoder.decode(updateScript);
    if (decoder.hasError())
        return std::nullopt;
    static const QRegularExpression pattern(QStringLiteral("V\\d+.\\d+.\\d+"),
                                            QRegularExpression::DotMatchesEverythingOption);
    // The last match wins, not the highest: "V1.3.0 V1.2.0" gives "V1.2.0".
    std::optional<QString> last;
    for (const QRegularExpressionMatch& match : pattern.globalMatch(text))
        last = match.captured(0);
    return last;
}

void startQtDeadline(std::chrono::milliseconds after, QObject* context,
                     std::function<void()> expired)
{
    QTimer::singleShot(after, context, std::move(expired));
}

std::optional<QByteArray> fetchUpdateScript(const QUrl& url, std::chrono::milliseconds limit,
                                            const DeadlineTimer& timer)
{
    // An update script is a few lines; what a server sends beyond that is no update script and
    // is neither waited for nor kept.
    SmallHttpGet get(MaxUpdateScriptBytes);
    // Also the deadline's context. Declared after get, the loop is destroyed first, so a late
    // deadline cannot reach the get that its lambda holds by reference.
    QEventLoop loop;
    QObject::connect(&get, &SmallHttpGet::finished, &loop, &QEventLoop::quit);
    // From the request's start: a server that trickles bytes never trips a transfer timeout.
    timer(limit, &loop, [&get] { get.abort(); });
    // If the request finishes inside start, quit comes before exec and has no effect; without the
    // check the loop would then wait on.
    get.start(url);
    if (!get.isFinished())
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    return get.result();
}

UpdateFolders updateFoldersFor(const QString& bundleDir)
{
    // absolutePath resolves the ".." in the text: "/opt/dorvik/bundle" gives "/opt/dorvik".
    return {QDir(bundleDir + QStringLiteral("/..")).absolutePath(), bundleDir};
}

bool startPendingUpdate(const UpdateFolders& folders)
{
    if (!QFileInfo::exists(folders.updateFolder + QStringLiteral("/UpdateBundle.zip")))
        return false;
    const QString finisher = folders.updateFolder + QLatin1Char('/') +
                             platform::programFileName(QStringLiteral("UpdateFinisher"));
    return ui::desktop().startDetached(finisher, {}, nullptr);
}

UpdaterOutcome UpdateDorvik(const UpdateFolders& folders, const QUrl& server, QWidget* parent,
                            QString* error)
{
    // The first folder that holds the updater decides: if its start fails, the next folder is not
    // tried.
    for (const QString& folder : {folders.updateFolder, folders.bundleDir}) {
        const QString updater =
            folder + QLatin1Char('/') + platform::programFileName(QStringLiteral("Update"));
        if (QFileInfo::exists(updater)) {
            return ui::desktop().startDetached(updater, {}, error) ? UpdaterOutcome::Started
                                                                   : UpdaterOutcome::StartFailed;
        }
    }
    ui::showWarning(
        parent, QStringLiteral("updater not found"),
        QStringLiteral("Updater not found please download and install update manually"));
    ui::desktop().openUrl(withPath(server, QStringLiteral("/")));
    return UpdaterOutcome::NotFound;
}
