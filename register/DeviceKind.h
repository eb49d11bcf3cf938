#pragma once

// Which device of a machine is meant; the value is its host digit.
enum class DeviceKind
{
    CPU = 1,
    HMI = 2,
    IO = 3
};
