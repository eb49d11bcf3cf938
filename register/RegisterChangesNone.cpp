#include "RegisterChanges.h"

// This build keeps the register on this computer only: there are no changes to follow.
QObject* followRegisterChanges(const RegisterConnection&, QObject*, std::function<void()>)
{
    return nullptr;
}
