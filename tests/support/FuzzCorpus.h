#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>

#include <gtest/gtest.h>

#include <cstdint>

// Replays a fuzz target's seeds and findings: problemOf(data, size), the target's own check,
// must find nothing in any file of the corpus folder (relative to the source tree).
template <typename ProblemOf>
void expectCorpusKeepsInvariants(const char* folder, ProblemOf problemOf)
{
    const QDir corpus(QStringLiteral(DORVIK_SOURCE_DIR) + QLatin1String(folder));
    const QStringList files = corpus.entryList(QDir::Files);
    ASSERT_FALSE(files.isEmpty()) << folder;
    for (const QString& name : files) {
        QFile file(corpus.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << qPrintable(name);
        const QByteArray bytes = file.readAll();
        EXPECT_EQ(problemOf(reinterpret_cast<const uint8_t*>(bytes.constData()),
                            static_cast<size_t>(bytes.size())),
                  QString())
            << qPrintable(name);
    }
}
