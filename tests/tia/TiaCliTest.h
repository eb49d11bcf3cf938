#pragma once

#include "SimFixture.h"

#include <QProcess>

struct CliResult
{
    int status = -1;
    QString out;
    QString err;
};

// dorvik-cli started with its own LOCALAPPDATA and temporary folder, writing into this
// fixture's journal.
class TiaCli : public SimFixture
{
protected:
    // Runs "dorvik-cli tia ARGUMENTS" with `input` on its standard input.
    CliResult run(const QStringList& arguments, const QByteArray& input = {}) const;
    // What the commands left in the temp folder (no runtime folder, so TempDir would be there).
    QStringList leftInTempDir() const;
};
