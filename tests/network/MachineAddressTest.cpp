/*
 * Checks how a machine's octet, slave number and device kind become an address, and what the ping
 * program is given for it. MachineAddress only puts the text together, even from unusable parts,
 * while deviceAddress returns an address only if subnetOctetOf and slaveNumberOf accept their
 * values. The ping tests fix the arguments per platform and the strict form a text must have to
 * count as an IPv4 address.
 */
#include "network/MachineAddress.h"
#include "network/PingAddress.h"

#include <gtest/gtest.h>

namespace {

TEST(MachineAddress, FormsTheDeviceAddressFromOctetSlaveAndDevice)
{
    // The last part is slave * 10 plus 1 for CPU, 2 for HMI or 3 for IO, so slave 9 with IO gives
    // 93. Leading zeros of the octet are dropped, "010" becoming 10. Empty or non-numeric octets
    // are put in as they are, which yields texts that isIpv4Address turns down.
    const struct
    {
        const char* octet;
        qint64 slave;
        DeviceKind kind;
        const char* address;
    } cases[] = {
        {"010", 1, DeviceKind::CPU, "172.17.10.11"}, {"7", 0, DeviceKind::CPU, "172.17.7.1"},
        {"12", 0, DeviceKind::HMI, "172.17.12.2"},   {"12", 4, DeviceKind::HMI, "172.17.12.42"},
        {"12", 9, DeviceKind::IO, "172.17.12.93"},   {"000", 2, DeviceKind::IO, "172.17.0.23"},
        {"", 2, DeviceKind::CPU, "172.17..21"},      {"x1", 0, DeviceKind::CPU, "172.17.x1.1"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MachineAddress(QString::fromLatin1(c.octet), c.slave, c.kind),
                  QLatin1String(c.address))
            << c.octet << " slave " << c.slave;
}

TEST(MachineAddress, OnlyDecimalOctetsUpTo255AndSlaveNumbersZeroToNineFormAnAddress)
{
    // Signs, blanks and trailing letters are refused rather than skipped, and a number too long
    // for an integer gives no value instead of a wrapped one.
    const struct
    {
        const char* octet;
        std::optional<int> value;
    } octets[] = {{"0", 0},
                  {"010", 10},
                  {"255", 255},
                  {"256", std::nullopt},
                  {"", std::nullopt},
                  {"-1", std::nullopt},
                  {" 12", std::nullopt},
                  {"1a", std::nullopt},
                  {"99999999999999999999", std::nullopt}};
    for (const auto& c : octets)
        EXPECT_EQ(subnetOctetOf(QString::fromLatin1(c.octet)), c.value) << c.octet;

    // A stored slave number may be absent, null, an integer or text, and text counts if it reads
    // as a number, like "4". The limit of 9 keeps it to one digit in front of the device digit.
    const struct
    {
        std::optional<store::Value> stored;
        std::optional<int> slave;
    } slaves[] = {
        {std::nullopt, std::nullopt},
        {store::Value(), std::nullopt},
        {QVariant::fromValue<qint64>(0), 0},
        {QVariant::fromValue<qint64>(9), 9},
        {QVariant::fromValue<qint64>(10), std::nullopt},
        {QVariant::fromValue<qint64>(-1), std::nullopt},
        {QStringLiteral("4"), 4},
        {QString(), std::nullopt},
        {QStringLiteral("two"), std::nullopt},
    };
    for (const auto& c : slaves)
        EXPECT_EQ(slaveNumberOf(c.stored), c.slave)
            << qPrintable(store::textOf(c.stored.value_or(QVariant())));

    // One unusable part is enough to get no address: first both are good, then the octet is null,
    // then the slave number.
    EXPECT_EQ(deviceAddress(QStringLiteral("010"), QVariant::fromValue<qint64>(3), DeviceKind::HMI),
              QStringLiteral("172.17.10.32"));
    EXPECT_EQ(deviceAddress(QString(), QVariant::fromValue<qint64>(3), DeviceKind::HMI),
              std::nullopt);
    EXPECT_EQ(deviceAddress(QStringLiteral("10"), QString(), DeviceKind::HMI), std::nullopt);
}

TEST(PingArguments, OneRequestWithHalfASecondsWaitPerPlatform)
{
    // The same half second is written in two units: Windows takes -w in milliseconds, the Unix
    // form takes -W in seconds.
    const QString address = QStringLiteral("172.17.12.32");
    EXPECT_EQ(pingArguments(address, platform::PingPlatform::Windows),
              (QStringList{"-n", "1", "-w", "500", "172.17.12.32"}));
    EXPECT_EQ(pingArguments(address, platform::PingPlatform::Unix),
              (QStringList{"-c", "1", "-W", "0.5", "172.17.12.32"}));
}

TEST(PingArguments, OnlyCanonicalDottedQuadsAreAddresses)
{
    const struct
    {
        const char* text;
        bool address;
    } cases[] = {
        {"172.17.12.32", true},  {"0.0.0.0", true},        {"255.255.255.255", true},
        {"172.17..21", false},   {"172.17.010.11", false}, {"172.17.256.1", false},
        {"172.17.1", false},     {"172.17.1.1.1", false},  {"example.com", false},
        {"-c 9 1.2.3.4", false}, {"172.17.x1.1", false},   {"", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(isIpv4Address(QString::fromLatin1(c.text)), c.address) << c.text;
}

} // namespace
