/*
 * Offers no server, so storeBackends() lists the local file alone.
 */
#include "StoreBackends.h"

std::optional<StoreBackend> serverBackend()
{
    return std::nullopt;
}
