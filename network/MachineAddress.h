#pragma once

#include "register/DeviceKind.h"
#include "register/StoreValue.h"

#include <QString>

#include <optional>

// 172.17.<octet>.<10 x slave + host digit>. A decimal octet loses its leading zeros; any
// other text is used as it is, so an empty octet gives an address no probe reaches.
QString MachineAddress(const QString& ipAdres, qint64 SlaveNumber, DeviceKind kind);

// The octet when the text is a decimal number 0-255 (leading zeros allowed).
std::optional<int> subnetOctetOf(const QString& ipAdres);

// The slave number when the stored value is a whole number 0-9. Anything else (no stored
// row, an empty or foreign value) would address another machine, so it forms no address.
std::optional<int> slaveNumberOf(const std::optional<store::Value>& stored);

// The device's address when both the octet and the slave number can form one.
std::optional<QString> deviceAddress(const QString& ipAdres,
                                     const std::optional<store::Value>& storedSlave,
                                     DeviceKind kind);
