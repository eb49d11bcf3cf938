/*
 * Holds the simulator's shared lock and appends one compact JSON line per journaled call.
 */
#include "SimJournal.h"

#include <QFile>
#include <QJsonDocument>

namespace tiasim {

// The mutex must be recursive: methods in SimModel.cpp hold it when they call journaled, which
// locks it again on the same thread.
std::recursive_mutex& simMutex()
{
    static std::recursive_mutex mutex;
    return mutex;
}

void journal(const QString& call, const QString& on, const QJsonObject& args, const QString& error)
{
    const QString path = qEnvironmentVariable("TIA_SIM_JOURNAL");
    if (path.isEmpty())
        return;
    QJsonObject line{
        {QStringLiteral("call"), call}, {QStringLiteral("on"), on}, {QStringLiteral("args"), args}};
    if (!error.isEmpty())
        line.insert(QStringLiteral("error"), error);
    QFile file(path);
    // A journal that cannot be written must not change what the portal does.
    if (file.open(QIODevice::WriteOnly | QIODevice::Append))
        file.write(QJsonDocument(line).toJson(QJsonDocument::Compact) + '\n');
}

} // namespace tiasim
