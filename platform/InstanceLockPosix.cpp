/*
 * Gives one fixed name, with neither user nor session in it.
 */
#include "InstanceLock.h"

namespace platform {

QString instanceLockFileName()
{
    return QStringLiteral("Dorvik.lock");
}

} // namespace platform
