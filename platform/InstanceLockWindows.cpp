#include "InstanceLock.h"

#include <windows.h>

namespace platform {

QString instanceLockFileName()
{
    // One user may be logged on in several sessions (remote desktop); each has its copy.
    DWORD session = 0;
    if (ProcessIdToSessionId(GetCurrentProcessId(), &session))
        return QStringLiteral("Dorvik-session%1.lock").arg(session);
    return QStringLiteral("Dorvik.lock");
}

} // namespace platform
