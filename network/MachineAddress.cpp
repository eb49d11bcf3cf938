/*
 * Forms the network address of a machine's device from the stored octet and slave number.
 * MachineAddress() only puts the text together; deviceAddress() checks both parts first and gives
 * none when either is unfit.
 */
#include "MachineAddress.h"

namespace {

bool isDecimal(const QString& text)
{
    if (text.isEmpty())
        return false;
    for (const QChar c : text) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    }
    return true;
}

} // namespace

QString MachineAddress(const QString& ipAdres, qint64 SlaveNumber, DeviceKind kind)
{
    QString subnet = ipAdres;
    if (isDecimal(subnet)) {
        qsizetype zeros = 0;
        // Stops before the last digit, so "007" becomes "7" and "000" becomes "0".
        while (zeros + 1 < subnet.size() && subnet[zeros] == QLatin1Char('0'))
            ++zeros;
        subnet.remove(0, zeros);
    }
    // The slave number gives the tens and the kind the units: slave 3 with a kind of value 1 is
    // host 31.
    const qint64 host = 10 * SlaveNumber + static_cast<int>(kind);
    return QStringLiteral("172.17.") + subnet + QLatin1Char('.') + QString::number(host);
}

std::optional<int> subnetOctetOf(const QString& ipAdres)
{
    if (!isDecimal(ipAdres))
        return std::nullopt;
    bool ok = false;
    const qlonglong value = ipAdres.toLongLong(&ok);
    // Digits alone cannot be negative, so only the upper bound is tested; ok is false for a number
    // too long for 64 bits.
    if (!ok || value > 255)
        return std::nullopt;
    return static_cast<int>(value);
}

std::optional<int> slaveNumberOf(const std::optional<store::Value>& stored)
{
    if (!stored)
        return std::nullopt;
    const std::optional<qint64> number = store::wholeNumberOf(*stored);
    if (!number || *number < 0 || *number > 9)
        return std::nullopt;
    return static_cast<int>(*number);
}

std::optional<QString> deviceAddress(const QString& ipAdres,
                                     const std::optional<store::Value>& storedSlave,
                                     DeviceKind kind)
{
    const std::optional<int> slave = slaveNumberOf(storedSlave);
    if (!subnetOctetOf(ipAdres) || !slave)
        return std::nullopt;
    return MachineAddress(ipAdres, *slave, kind);
}
