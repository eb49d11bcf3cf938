/*
 * Has libpq parse the connection string and hands each option that has a value to
 * takeConnectionPart.
 */
#include "ConnectionParts.h"

#include <libpq-fe.h>

#include <memory>

namespace {

struct OptionsDeleter
{
    void operator()(PQconninfoOption* options) const { PQconninfoFree(options); }
};

} // namespace

// A string libpq cannot parse names nothing; connecting with it reports libpq's reason.
ConnectionParts connectionParts(const QString& connection)
{
    ConnectionParts parts;
    char* error = nullptr;
    const std::unique_ptr<PQconninfoOption, OptionsDeleter> options(
        PQconninfoParse(connection.toUtf8().constData(), &error));
    // On failure libpq allocates this message, and the caller has to free it.
    PQfreemem(error);
    if (!options)
        return parts;
    // The array ends with an entry whose keyword is null; an option without a value has a null val
    // and is skipped.
    for (const PQconninfoOption* option = options.get(); option->keyword; ++option) {
        if (option->val)
            takeConnectionPart(parts, QLatin1String(option->keyword),
                               QString::fromUtf8(option->val));
    }
    return parts;
}
