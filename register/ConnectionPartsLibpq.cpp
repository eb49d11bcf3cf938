#include "ConnectionParts.h"

#include <libpq-fe.h>

#include <memory>

namespace {

struct OptionsDeleter
{
    void operator()(PQconninfoOption* options) const { PQconninfoFree(options); }
};

void takePart(ConnectionParts& parts, const char* key, const QString& value)
{
    const QLatin1String name(key);
    if (name == QLatin1String("dbname"))
        parts.database = value;
    else if (name == QLatin1String("host") || name == QLatin1String("hostaddr"))
        parts.host = parts.host.isEmpty() ? value : parts.host;
    else if (name == QLatin1String("port"))
        parts.port = value;
    else if (name == QLatin1String("user"))
        parts.user = value;
    else if (name == QLatin1String("password"))
        parts.password = true;
    else if (name == QLatin1String("service") && parts.database.isEmpty())
        parts.database = QStringLiteral("service ") + value;
}

} // namespace

// A string libpq cannot parse names nothing; connecting with it reports libpq's reason.
ConnectionParts connectionParts(const QString& connection)
{
    ConnectionParts parts;
    char* error = nullptr;
    const std::unique_ptr<PQconninfoOption, OptionsDeleter> options(
        PQconninfoParse(connection.toUtf8().constData(), &error));
    PQfreemem(error);
    if (!options)
        return parts;
    // libpq lists "service" before "dbname", so a database named outright wins over it.
    for (const PQconninfoOption* option = options.get(); option->keyword; ++option) {
        if (option->val)
            takePart(parts, option->keyword, QString::fromUtf8(option->val));
    }
    return parts;
}
