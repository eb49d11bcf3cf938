/*
 * Finds the register's connection string, in the environment or the Register file, and tells what
 * it names without contacting a server. serverParts breaks the string into database, host, port,
 * user and a password flag with one of two parsers, which share takePart for their key and value
 * pairs. passwordRefusal and serverDescription parse the string anew at each call and keep nothing
 * in between.
 */
#include "RegisterLocation.h"

#include "ui/WholeFileSave.h"

#include <QFile>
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
    // Records only that a password was given; its text is not kept in the parts.
    bool password = false;
};

// Unknown keys are ignored. Of host and hostaddr the first that is not empty stays. A dbname wins
// over a service in either order: it overwrites the service text, and a service fills the database
// only while that is empty.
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
    else if (key == QLatin1String("password"))
        parts.password = true;
    else if (key == QLatin1String("service"))
        parts.database =
            parts.database.isEmpty() ? QStringLiteral("service ") + value : parts.database;
}

ServerParts urlParts(const QString& connection)
{
    const QUrl url(connection);
    ServerParts parts;
    // A path of /machines gives the database machines.
    parts.database = url.path().mid(1);
    parts.host = url.host();
    // QUrl gives -1 when the URL names no port.
    if (url.port() > 0)
        parts.port = QString::number(url.port());
    parts.user = url.userName();
    parts.password = !url.password().isEmpty();
    const QUrlQuery query(url);
    // The query items come last, so a port, user or dbname there replaces the URL's own, while a
    // host there counts only if the URL had none.
    for (const auto& [key, value] : query.queryItems(QUrl::FullyDecoded))
        takePart(parts, key, value);
    return parts;
}

// key=value pairs separated by blanks; a value may be quoted with single quotes.
ServerParts keywordParts(const QString& connection)
{
    // For example, port = 5433 dbname='my list' gives port 5433 and database my list: blanks
    // around the equals sign are skipped, and the quotes keep the blank inside.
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
                // A backslash takes the next character as it is, so an escaped quote joins the
                // value instead of ending it.
                if (connection[i] == QLatin1Char('\\') && i + 1 < n)
                    ++i;
                value.append(connection[i]);
            }
            // Steps over the closing quote. When that is missing, i ends at n + 1, where the i < n
            // tests still stop.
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
    // A variable that is set but empty counts too and selects the local file.
    if (environment.contains(EnvironmentName))
        return environment.value(EnvironmentName).trimmed();
    return readRegisterFile(registerFile);
}

bool registerChosenByEnvironment(const QProcessEnvironment& environment)
{
    return environment.contains(EnvironmentName);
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
    const QByteArray line = connection.trimmed().toUtf8();
    return ui::saveWholeFile(registerFile, line.isEmpty() ? line : line + '\n', error, true);
}

namespace {

ServerParts serverParts(const QString& connection)
{
    // The scheme must be the very first text, so leading blanks have to be trimmed before;
    // anything else is read as key=value pairs.
    const bool isUrl = connection.startsWith(QLatin1String("postgresql://")) ||
                       connection.startsWith(QLatin1String("postgres://"));
    return isUrl ? urlParts(connection) : keywordParts(connection);
}

} // namespace

QString passwordRefusal(const QString& connection)
{
    if (!serverParts(connection).password)
        return QString();
    return QStringLiteral(
        "The connection string holds a password. Dorvik keeps no passwords in its files: "
        "leave the password out and put it in libpq's password file instead (the file that "
        "PGPASSFILE names, else ~/.pgpass, or %APPDATA%\\postgresql\\pgpass.conf on Windows).");
}

QString serverDescription(const QString& connection)
{
    const ServerParts parts = serverParts(connection);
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
