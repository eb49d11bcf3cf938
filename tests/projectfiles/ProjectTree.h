#pragma once

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <ostream>
#include <sys/stat.h>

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

    // Creates the file (and its folders) modified at seconds + micros after 1970 UTC.
    void file(const QString& relative, qint64 seconds, qint64 micros = 0) const
    {
        const QString full = path(relative);
        ASSERT_TRUE(QDir().mkpath(QFileInfo(full).path()));
        QFile f(full);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << qPrintable(full);
        f.close();
        const timespec times[2] = {{seconds, micros * 1000}, {seconds, micros * 1000}};
        ASSERT_EQ(utimensat(AT_FDCWD, QFile::encodeName(full).constData(), times, 0), 0);
    }
    void folderAt(const QString& relative) const { ASSERT_TRUE(QDir().mkpath(path(relative))); }
    void link(const QString& relative, const QString& target) const
    {
        ASSERT_TRUE(QFile::link(target, path(relative)));
    }
    // The names in relative's folder in the order the file system lists them.
    QStringList listing(const QString& relative = QString()) const
    {
        return QDir(path(relative))
            .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Unsorted);
    }

    QTemporaryDir folder;
};
