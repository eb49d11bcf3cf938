#pragma once

#include "projectfiles/PathJoin.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <ostream>

#ifdef Q_OS_WIN
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#endif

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
#ifdef Q_OS_WIN
        // A FILETIME counts 100 ns steps from 1601-01-01 UTC.
        const ULONGLONG steps = ULONGLONG(seconds * 1000000 + micros + 11644473600000000LL) * 10;
        const FILETIME time{DWORD(steps), DWORD(steps >> 32)};
        const HANDLE handle = CreateFileW(full.toStdWString().c_str(), FILE_WRITE_ATTRIBUTES, 0,
                                          nullptr, OPEN_EXISTING, 0, nullptr);
        ASSERT_NE(handle, INVALID_HANDLE_VALUE) << qPrintable(full);
        const BOOL set = SetFileTime(handle, nullptr, &time, &time);
        CloseHandle(handle);
        ASSERT_TRUE(set) << qPrintable(full);
#else
        const timespec times[2] = {{seconds, micros * 1000}, {seconds, micros * 1000}};
        ASSERT_EQ(utimensat(AT_FDCWD, QFile::encodeName(full).constData(), times, 0), 0);
#endif
    }
    void folderAt(const QString& relative) const
    {
        ASSERT_TRUE(QDir().mkpath(path(relative)));
    }
    // A symbolic link; see SKIP_WITHOUT_LINKS.
    void link(const QString& relative, const QString& target) const
    {
#ifdef Q_OS_WIN
        // QFile::link makes a shortcut file there, which the walk rightly takes for a file.
        const DWORD kind = QFileInfo(target).isDir() ? SYMBOLIC_LINK_FLAG_DIRECTORY : 0;
        ASSERT_TRUE(
            CreateSymbolicLinkW(QDir::toNativeSeparators(path(relative)).toStdWString().c_str(),
                                QDir::toNativeSeparators(target).toStdWString().c_str(),
                                kind | SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE))
            << qPrintable(path(relative)) << " error " << GetLastError();
#else
        ASSERT_TRUE(QFile::link(target, path(relative)));
#endif
    }
    // Whether this system lets the test make symbolic links: Windows asks for a privilege or
    // developer mode, and Wine's CreateSymbolicLink reports success without making one.
    static bool canLink()
    {
#ifdef Q_OS_WIN
        QTemporaryDir probe;
        const std::wstring link =
            QDir::toNativeSeparators(probe.filePath(QStringLiteral("l"))).toStdWString();
        CreateSymbolicLinkW(
            link.c_str(), QDir::toNativeSeparators(probe.path()).toStdWString().c_str(),
            SYMBOLIC_LINK_FLAG_DIRECTORY | SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE);
        const DWORD attributes = GetFileAttributesW(link.c_str());
        return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT);
#else
        return true;
#endif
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
        if (!ProjectTree::canLink())                                                               \
            GTEST_SKIP() << "this system makes no symbolic links for the test (Wine's "            \
                            "CreateSymbolicLink does nothing; see LinksMadeOutsideWine)";          \
    } while (false)
