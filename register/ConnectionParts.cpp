/*
 * Sorts one connection keyword into the matching field: the first non-empty host or hostaddr
 * stays, while a later dbname, port or user replaces an earlier one, and for a password only its
 * presence is kept.
 */
#include "ConnectionParts.h"

void takeConnectionPart(ConnectionParts& parts, const QString& keyword, const QString& value)
{
    if (keyword == QLatin1String("dbname"))
        parts.database = value;
    else if (keyword == QLatin1String("host") || keyword == QLatin1String("hostaddr"))
        parts.host = parts.host.isEmpty() ? value : parts.host;
    else if (keyword == QLatin1String("port"))
        parts.port = value;
    else if (keyword == QLatin1String("user"))
        parts.user = value;
    else if (keyword == QLatin1String("password"))
        parts.password = true;
    else if (keyword == QLatin1String("service") && parts.database.isEmpty())
        parts.database = QStringLiteral("service ") + value;
}
