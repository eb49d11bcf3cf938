#pragma once

#include "TestSystem.h"
#include "projectfiles/PathJoin.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <ostream>

inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

// A small project folder for one test: files with chosen modification times.
class ProjectTree
{
public:
    ProjectTree() { EXPECT_TRUE(folder.isValid()); }

    QString root() const { return folder.path(); }
    QString path(const QString& relative) const { return folder.filePath(relative); }
    // A found file's path as the walk shows it: folders joined with the system's separator,
    // the file's name with "/".
    QString shown(const QString& relative) const { return shownUnder(root(), relative); }
    static QString shownUnder(const QString& top, const QString& relative)
    {
        QStringList parts = relative.split(QLatin1Char('/'));
        const QString name = parts.takeLast();
        QString folderPath = top;
        for (const QString& part : parts)
            folderPath = joinFolder(folderPath, part);
        return joinFile(folderPath, name);
    }

    // Creates the file (and its folders) modified at seconds + micros after 1970 UTC.
    void file(const QString& relative, qint64 seconds, qint64 micros = 0) const
    {
        const QString full = path(relative);
        ASSERT_TRUE(QDir().mkpath(QFileInfo(full).path()));
        QFile f(full);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << qPrintable(full);
        f.close();
        ASSERT_TRUE(testsystem::setFileTime(full, seconds, micros)) << qPrintable(full);
    }
    void folderAt(const QString& relative) const { ASSERT_TRUE(QDir().mkpath(path(relative))); }
    // A symbolic link; see SKIP_WITHOUT_LINKS.
    void link(const QString& relative, const QString& target) const
    {
        ASSERT_TRUE(testsystem::makeSymbolicLink(target, path(relative)))
            << qPrintable(path(relative));
    }
    // The names in relative's folder in the order the file system lists them.
    QStringList listing(const QString& relative = QString()) const
    {
        return QDir(path(relative))
            .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Unsorted);
    }

    QTemporaryDir folder;
};

#define SKIP_WITHOUT_LINKS()                                                                       \
    do {                                                                                           \
        if (!testsystem::canMakeSymbolicLinks())                                                   \
            GTEST_SKIP() << "this system makes no symbolic links for the test (Wine's "            \
                            "CreateSymbolicLink does nothing; see LinksMadeOutsideWine)";          \
    } while (false)
