#pragma once

#include "PostgresServer.h"
#include "register/MachineStore.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

// The two places a register lives, for tests that run one table of cases against both.
struct LocalFileStore
{
    static constexpr const char* Name = "LocalFile";
    QTemporaryDir dir;
    MachineStore make() { return MachineStore(dir.filePath(QStringLiteral("Dorvik.db"))); }
};

struct ServerStore
{
    static constexpr const char* Name = "Server";
    MachineStore make()
    {
        PostgresServer& server = PostgresServer::shared();
        EXPECT_EQ(server.error(), QString());
        return MachineStore::forRegister(server.connection(server.createDatabase()), QString());
    }
};

struct StoreKindName
{
    template <typename Kind> static std::string GetName(int) { return Kind::Name; }
};

using StoreKinds = ::testing::Types<LocalFileStore, ServerStore>;
