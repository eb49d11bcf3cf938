#pragma once

#include <QString>

// The name of the lock file that keeps Dorvik to one running copy per user (per logon
// session where one user may have several).
namespace platform {

QString instanceLockFileName();

} // namespace platform
