#pragma once

#include "register/MachineStore.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

// The places a register lives, for suites that run one table of cases against each: always the
// local file, and, when server support is built, a server the tests start themselves.
struct StoreBackend
{
    std::string name;
    // A new, empty register: its connection, empty for the local file.
    QString (*newRegister)();
    // Takes the history's table away, so the register is as a version before it left it.
    void (*dropHistory)(const QString& connection, const QString& localFile);
};

std::vector<StoreBackend> storeBackends();
// The server, in a build with server support.
std::optional<StoreBackend> serverBackend();

// What the test runner shows for a backend, so test names stay the same from build to build.
inline void PrintTo(const StoreBackend& backend, std::ostream* out)
{
    *out << backend.name;
}

struct StoreBackendName
{
    std::string operator()(const ::testing::TestParamInfo<StoreBackend>& info) const
    {
        return info.param.name;
    }
};
