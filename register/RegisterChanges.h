#pragma once

#include <QObject>

#include <functional>

class RegisterConnection;

// Calls onChange, on parent's thread, whenever the server register that connection names was
// changed by any Dorvik. The watch lives as parent's child; null for a register on this
// computer and in a build without server support.
QObject* followRegisterChanges(const RegisterConnection& connection, QObject* parent,
                               std::function<void()> onChange);
