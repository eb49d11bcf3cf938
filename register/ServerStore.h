#pragma once

#include <QString>

#include <memory>

class MachineStoreBackend;

// The store of the server register that connection names; in a build without server support,
// one whose every use fails saying so.
std::shared_ptr<MachineStoreBackend> serverStore(const QString& connection);
