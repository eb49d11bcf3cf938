#include "register/RegisterConnection.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using Source = RegisterConnection::Source;

TEST(RegisterConnection, TheOptionWinsOverTheEnvironmentWhichWinsOverTheRegisterFile)
{
    const std::optional<QString> noOption;
    const std::optional<QString> noVariable;
    const std::optional<QString> noFile;
    struct Case
    {
        std::optional<QString> option;
        std::optional<QString> variable;
        std::optional<QString> file;
        QString text;
        Source source;
    } cases[] = {
        {"host=option", "host=variable", "host=file", "host=option", Source::Option},
        {noOption, "host=variable", "host=file", "host=variable", Source::Environment},
        {noOption, noVariable, "host=file\n", "host=file", Source::RegisterFile},
        {noOption, noVariable, noFile, "", Source::RegisterFile},
        // Set but empty still chooses: the local file, whatever the Register file says.
        {"", "host=variable", "host=file", "", Source::Option},
        {noOption, " ", "host=file", "", Source::Environment},
        {" host=option ", noVariable, "host=file", "host=option", Source::Option},
    };
    for (const Case& c : cases) {
        QTemporaryDir dir;
        const QString registerFile = dir.filePath(QStringLiteral("Register"));
        if (c.file) {
            QFile file(registerFile);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(c.file->toUtf8());
        }
        QProcessEnvironment environment;
        environment.insert(QStringLiteral("DORVIK_REGISTERS"), QStringLiteral("host=other"));
        if (c.variable)
            environment.insert(QStringLiteral("DORVIK_REGISTER"), *c.variable);
        const RegisterConnection chosen =
            RegisterConnection::choose(c.option, environment, registerFile);
        EXPECT_EQ(chosen.text(), c.text) << qPrintable(c.text);
        EXPECT_EQ(chosen.source(), c.source) << qPrintable(c.text);
        EXPECT_EQ(chosen.isServer(), !c.text.isEmpty());
        EXPECT_EQ(chosen.chosenElsewhere(), c.source != Source::RegisterFile);
        EXPECT_EQ(chosen.chosenBy().isEmpty(), c.source == Source::RegisterFile);
    }
}

TEST(RegisterConnection, TheDescriptionNamesTheServerAndNeverThePassword)
{
    struct Case
    {
        const char* connection;
        const char* description;
    } cases[] = {
        {"host=plant-db port=5433 dbname=plant1 user=dorvik",
         "database plant1 on server plant-db:5433 as user dorvik"},
        {"postgresql://dorvik:secret@plant-db:5433/plant1",
         "database plant1 on server plant-db:5433 as user dorvik"},
        {"dbname = 'plant 1' password='se cret'", "database plant 1 on server localhost"},
        {"host=plant-db hostaddr=10.0.0.5", "the default database on server plant-db"},
        {"service=plant", "database service plant on server localhost"},
        {"service=plant dbname=plant2", "database plant2 on server localhost"},
        {"", "the default database on server localhost"},
    };
    for (const Case& c : cases) {
        const RegisterConnection connection(QString::fromUtf8(c.connection));
        EXPECT_EQ(connection.description(), QString::fromUtf8(c.description)) << c.connection;
        EXPECT_FALSE(connection.description().contains(QStringLiteral("secret")));
    }
}

} // namespace
