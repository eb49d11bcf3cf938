/*
 * Lists the backends the suites run against, the local file first and then the server if
 * serverBackend() gives one.
 */
#include "StoreBackends.h"

#include <SQLiteCpp/Database.h>

namespace {

void dropLocalHistory(const QString&, const QString& localFile)
{
    // Without OPEN_CREATE, a wrong path throws instead of creating an empty database.
    SQLite::Database(localFile.toStdString(), SQLite::OPEN_READWRITE)
        .exec("DROP TABLE device_history");
}

} // namespace

std::vector<StoreBackend> storeBackends()
{
    std::vector<StoreBackend> backends{{"LocalFile", [] { return QString(); }, dropLocalHistory}};
    if (const std::optional<StoreBackend> server = serverBackend())
        backends.push_back(*server);
    return backends;
}
