/*
 * Hands out a new PostgreSQL store for the connection at each call.
 */
#include "ServerStore.h"

#include "PostgresMachineStore.h"

std::shared_ptr<MachineStoreBackend> serverStore(const QString& connection)
{
    return std::make_shared<PostgresMachineStore>(connection);
}
