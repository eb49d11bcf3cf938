#include "RegisterLocation.h"

#include <QFile>
#include <QSaveFile>
#include <QUrl>
#include <QUrlQuery>

namespace {

const QString EnvironmentName = QStringLiteral("DORVIK_REGISTER");

struct ServerParts
{
    QString database;
    QString host;
    QString port;
    QString user;
};

void takePart(ServerParts& parts, const QString& key, const QString& value)
{
    if (key == QLatin1String("dbname"))
        parts.database = value;
    else if (key == QLatin1String("host") || key == QLatin1String("hostaddr"))
        parts.host = parts.host.isEmpty() ? value : parts.host;
    else if (key == QLatin1String("port"))
        parts.port = value;
    else if (key == QLatin1String("user"))
        parts.user = value;
    else if (key == QLatin1String("service"))
        parts.database =
            parts.database.isEmpty() ? QStringLiteral("service ") + value : parts.database;
}

ServerParts urlParts(const QString& connection)
{
    const QUrl url(connection);
    ServerParts parts;
    parts.database = url.path().mid(1);
    parts.host = url.host();
    if (url.port() > 0)
        parts.port = QString::number(url.port());
    parts.user = url.userName();
    const QUrlQuery query(url);
    for (const auto& [key, value] : query.queryItems(QUrl::FullyDecoded))
        takePart(parts, key, value);
    return parts;
}

// key=value pairs separated by blanks; a value may be quoted with single quotes.
ServerParts keywordParts(const QString& connection)
{
    ServerParts parts;
    qsizetype i = 0;
    const qsizetype n = connection.size();
    while (i < n) {
        while (i < n && connection[i].isSpace())
            ++i;
        const qsizetype keyStart = i;
        while (i < n && connection[i] != QLatin1Char('=') && !connection[i].isSpace())
            ++i;
        const QString key = connection.mid(keyStart, i - keyStart);
        while (i < n && connection[i].isSpace())
            ++i;
        if (i < n && connection[i] == QLatin1Char('='))
            ++i;
        while (i < n && connection[i].isSpace())
            ++i;
        QString value;
        if (i < n && connection[i] == QLatin1Char('\'')) {
            for (++i; i < n && connection[i] != QLatin1Char('\''); ++i) {
                if (connection[i] == QLatin1Char('\\') && i + 1 < n)
                    ++i;
                value.append(connection[i]);
            }
            ++i;
        } else {
            while (i < n && !connection[i].isSpace())
                value.append(connection[i++]);
        }
        takePart(parts, key, value);
    }
    return parts;
}

} // namespace

QString registerConnection(const QProcessEnvironment& environment, const QString& registerFile)
{
    if (environment.contains(EnvironmentName))
        return environment.value(EnvironmentName).trimmed();
    return readRegisterFile(registerFile);
}

QString readRegisterFile(const QString& registerFile)
{
    QFile file(registerFile);
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(file.readAll()).trimmed();
}

bool writeRegisterFile(const QString& registerFile, const QString& connection, QString* error)
{
    QSaveFile file(registerFile);
    const QByteArray line = connection.trimmed().toUtf8();
    if (!file.open(QIODevice::WriteOnly) ||
        (!line.isEmpty() && file.write(line + '\n') != line.size() + 1) || !file.commit()) {
        *error = file.errorString();
        return false;
    }
    return true;
}

QString serverDescription(const QString& connection)
{
    const bool isUrl = connection.startsWith(QLatin1String("postgresql://")) ||
                       connection.startsWith(QLatin1String("postgres://"));
    const ServerParts parts = isUrl ? urlParts(connection) : keywordParts(connection);
    QString text = parts.database.isEmpty() ? QStringLiteral("the default database")
                                            : QStringLiteral("database ") + parts.database;
    text += QStringLiteral(" on server ") +
            (parts.host.isEmpty() ? QStringLiteral("localhost") : parts.host);
    if (!parts.port.isEmpty())
        text += QLatin1Char(':') + parts.port;
    if (!parts.user.isEmpty())
        text += QStringLiteral(" as user ") + parts.user;
    return text;
}
