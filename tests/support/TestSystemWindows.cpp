/*
 * Does by Win32 calls what the tests need from Windows, with paths turned to backslashes and wide
 * characters by nativePath. Hiding a folder takes three steps in order: denyListing sets a deny
 * rule, canList checks that the system obeys it, and allowListing restores the inherited rules
 * once the work is done or was not worth running. Questions about owners, root and pipes have
 * fixed answers here.
 */
#include "TestSystem.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstdio>
#include <string>

#include <aclapi.h>
#include <windows.h>

namespace testsystem {

namespace {

std::wstring nativePath(const QString& path)
{
    return QDir::toNativeSeparators(path).toStdWString();
}

// Denies everyone the listing of folder, through its access rules.
bool denyListing(const QString& folder)
{
    EXPLICIT_ACCESSW deny{};
    deny.grfAccessPermissions = FILE_LIST_DIRECTORY;
    deny.grfAccessMode = DENY_ACCESS;
    deny.grfInheritance = NO_INHERITANCE;
    deny.Trustee.TrusteeForm = TRUSTEE_IS_NAME;
    deny.Trustee.TrusteeType = TRUSTEE_IS_WELL_KNOWN_GROUP;
    wchar_t everyone[] = L"EVERYONE";
    deny.Trustee.ptstrName = everyone;
    PACL rules = nullptr;
    // With no old list given, the new list holds just this deny entry; the rules inherited from
    // the parent folder stay in force beside it.
    if (SetEntriesInAclW(1, &deny, nullptr, &rules) != ERROR_SUCCESS)
        return false;
    std::wstring path = nativePath(folder);
    const DWORD result = SetNamedSecurityInfoW(
        path.data(), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr, nullptr, rules, nullptr);
    // SetEntriesInAclW allocates the list, and it is still needed until the folder's rules have
    // been set.
    LocalFree(rules);
    return result == ERROR_SUCCESS;
}

// Gives the folder its inherited access rules back, so that it can be removed.
void allowListing(const QString& folder)
{
    std::wstring path = nativePath(folder);
    // An ACL of header size has no entries. Set together with the unprotected flag it removes the
    // deny entry and leaves the inherited rules; without that flag an empty list could shut
    // everyone out.
    ACL empty;
    InitializeAcl(&empty, sizeof(empty), ACL_REVISION);
    SetNamedSecurityInfoW(path.data(), SE_FILE_OBJECT,
                          DACL_SECURITY_INFORMATION | UNPROTECTED_DACL_SECURITY_INFORMATION,
                          nullptr, nullptr, &empty, nullptr);
}

bool canList(const QString& folder)
{
    WIN32_FIND_DATAW entry;
    // A folder that can be listed yields at least the entry ".", so an empty folder is not
    // mistaken for a denied one.
    const std::wstring pattern = nativePath(folder) + L"\\*";
    const HANDLE listing = FindFirstFileW(pattern.c_str(), &entry);
    if (listing == INVALID_HANDLE_VALUE)
        return false;
    FindClose(listing);
    return true;
}

} // namespace

QByteArrayList tempFolderVariables()
{
    return {"TMP", "TEMP"};
}

void endBeforeTeardown(int result)
{
    // TerminateProcess runs no exit handlers, so buffered output would be lost without this flush.
    std::fflush(nullptr);
    TerminateProcess(GetCurrentProcess(), UINT(result));
}

bool setFileTime(const QString& path, qint64 seconds, qint64 micros)
{
    // A FILETIME counts 100 ns steps from 1601-01-01 UTC.
    const ULONGLONG steps = ULONGLONG(seconds * 1000000 + micros + 11644473600000000LL) * 10;
    // The 64-bit count goes in as its low and high halves. For 0 s and 1 µs it is
    // 116444736000000010.
    const FILETIME time{DWORD(steps), DWORD(steps >> 32)};
    const HANDLE handle = CreateFileW(nativePath(path).c_str(), FILE_WRITE_ATTRIBUTES, 0, nullptr,
                                      OPEN_EXISTING, 0, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return false;
    // The null pointer leaves the creation time as it was.
    const BOOL set = SetFileTime(handle, nullptr, &time, &time);
    CloseHandle(handle);
    return set;
}

bool makeSymbolicLink(const QString& target, const QString& link)
{
    // Windows keeps file links and folder links apart, so a target folder must exist before its
    // link is made.
    const DWORD kind = QFileInfo(target).isDir() ? SYMBOLIC_LINK_FLAG_DIRECTORY : 0;
    return CreateSymbolicLinkW(nativePath(link).c_str(), nativePath(target).c_str(),
                               kind | SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE);
}

bool canMakeSymbolicLinks()
{
    QTemporaryDir probe;
    const std::wstring link = nativePath(probe.filePath(QStringLiteral("l")));
    CreateSymbolicLinkW(link.c_str(), nativePath(probe.path()).c_str(),
                        SYMBOLIC_LINK_FLAG_DIRECTORY |
                            SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE);
    // The file system is asked whether a link is there, as the return value of the call above
    // proves nothing under Wine. The probe folder goes with its object.
    const DWORD attributes = GetFileAttributesW(link.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT);
}

Unlisted withoutListing(const QString& folder, const std::function<void()>& work)
{
    if (!denyListing(folder))
        return Unlisted::Failed;
    if (canList(folder)) {
        allowListing(folder);
        return Unlisted::ListedAnyway;
    }
    work();
    allowListing(folder);
    return Unlisted::Ran;
}

bool hasOwnersAndModes()
{
    return false;
}

bool runsAsRoot()
{
    return false;
}

bool giveToNobody(const QString&)
{
    return false;
}

QByteArray codePageBytes(const QString& text, bool* notHeld)
{
    const std::wstring wide = text.toStdWString();
    // The first call only measures. The length is passed without the terminator, so the bytes get
    // none either. The flag stops look-alike characters from being put in silently; they count as
    // not held.
    const int size = WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, wide.c_str(),
                                         int(wide.size()), nullptr, 0, nullptr, nullptr);
    QByteArray bytes(size, '\0');
    BOOL defaulted = FALSE;
    WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, wide.c_str(), int(wide.size()), bytes.data(),
                        size, nullptr, &defaulted);
    if (notHeld)
        *notHeld = defaulted;
    return bytes;
}

QString pluginFileName(const QString& base)
{
    return base + QStringLiteral(".dll");
}

bool localSocketsAreFiles()
{
    return false;
}

bool makePipe(const QString&)
{
    return false;
}

} // namespace testsystem
