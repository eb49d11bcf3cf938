/*
 * Splits a connection string into its parts with Qt alone. connectionParts picks the URL or the
 * keyword reader by the prefix, and both pass keywords to takeConnectionPart, which decides
 * between competing ones.
 */
#include "ConnectionParts.h"

#include <QUrl>
#include <QUrlQuery>

// Without libpq in the build its parser is not at hand; this reads the two forms far enough
// for the messages and for refusing a password.
namespace {

ConnectionParts urlParts(const QString& connection)
{
    const QUrl url(connection);
    ConnectionParts parts;
    // The path begins with a slash: "/plant" gives "plant".
    parts.database = url.path().mid(1);
    parts.host = url.host();
    if (url.port() > 0)
        parts.port = QString::number(url.port());
    parts.user = url.userName();
    parts.password = !url.password().isEmpty();
    // Query parameters come last: ?port= or ?user= replaces what the front of the URL gave,
    // whereas ?host= counts only when no host was named there.
    const QUrlQuery query(url);
    for (const auto& [key, value] : query.queryItems(QUrl::FullyDecoded))
        takeConnectionPart(parts, key, value);
    return parts;
}

// key=value pairs separated by blanks; a value may be quoted with single quotes.
ConnectionParts keywordParts(const QString& connection)
{
    ConnectionParts parts;
    qsizetype i = 0;
    const qsizetype n = connection.size();
    // Each round moves forward, so the loop ends; trailing blanks yield an empty key, which
    // takeConnectionPart ignores.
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
            // A backslash makes the next character literal: 'it\'s' gives it's, and the inner
            // quote does not end the value.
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
        takeConnectionPart(parts, key, value);
    }
    return parts;
}

} // namespace

ConnectionParts connectionParts(const QString& connection)
{
    const bool isUrl = connection.startsWith(QLatin1String("postgresql://")) ||
                       connection.startsWith(QLatin1String("postgres://"));
    return isUrl ? urlParts(connection) : keywordParts(connection);
}
