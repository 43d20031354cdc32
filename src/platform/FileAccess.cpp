#include "platform/FileAccess.h"

#include <QFile>
#include <QFileInfo>
#include <filesystem>
#include <system_error>

#ifdef Q_OS_WIN
#include <windows.h>
#include <aclapi.h>
#include <memory>
#else
#include <utility>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>
#endif

namespace platform {

namespace {

constexpr QFileDevice::Permissions kReadWrite = QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                QFileDevice::ReadGroup | QFileDevice::WriteGroup |
                                                QFileDevice::ReadOther | QFileDevice::WriteOther;

#ifndef Q_OS_WIN
mode_t ModeOf(QFileDevice::Permissions p)
{
    mode_t m = 0;
    const std::pair<QFileDevice::Permission, mode_t> bits[] = {
        {QFileDevice::ReadOwner, S_IRUSR}, {QFileDevice::WriteOwner, S_IWUSR}, {QFileDevice::ReadGroup, S_IRGRP},
        {QFileDevice::WriteGroup, S_IWGRP}, {QFileDevice::ReadOther, S_IROTH}, {QFileDevice::WriteOther, S_IWOTH}};
    for (const auto& [permission, bit] : bits)
        if (p & permission)
            m |= bit;
    return m;
}
#else
std::wstring Wide(const QString& path) { return path.toStdWString(); }

// `acl` as the file's whole access list: protected, so the folder's own
// entries add nothing to it.
bool SetProtectedAcl(const QString& path, PACL acl)
{
    std::wstring target = Wide(path);
    return SetNamedSecurityInfoW(target.data(), SE_FILE_OBJECT,
                                 DACL_SECURITY_INFORMATION | PROTECTED_DACL_SECURITY_INFORMATION, nullptr, nullptr,
                                 acl, nullptr) == ERROR_SUCCESS;
}
#endif

}  // namespace

QFileDevice::Permissions ReadWriteRights(const QString& path)
{
    const QFileInfo info(path);
    if (!info.exists())
        return kOwnerOnly;
    // Qt's "user" rights are the caller's: the owner's bits describe the file.
    QFileDevice::Permissions rights = info.permissions() & kReadWrite;
    if (rights & QFileDevice::ReadOwner)
        rights |= QFileDevice::ReadUser;
    if (rights & QFileDevice::WriteOwner)
        rights |= QFileDevice::WriteUser;
    return rights;
}

bool RenameInPlace(const QString& from, const QString& to)
{
    if (QFileInfo::exists(to))
        return false;
    std::error_code error;
    std::filesystem::rename(std::filesystem::path(from.toStdU16String()), std::filesystem::path(to.toStdU16String()),
                            error);
    return !error;
}

#ifdef Q_OS_WIN

bool MatchRights(const QString& path, const QString& original)
{
    PACL dacl = nullptr;
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    if (GetNamedSecurityInfoW(Wide(original).c_str(), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr, nullptr,
                              &dacl, nullptr, &descriptor) != ERROR_SUCCESS)
        return false;
    const bool done = SetProtectedAcl(path, dacl);
    LocalFree(descriptor);
    return done;
}

bool MakeOwnerOnly(const QString& path)
{
    HANDLE token = nullptr;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token))
        return false;
    DWORD size = 0;
    GetTokenInformation(token, TokenUser, nullptr, 0, &size);
    std::unique_ptr<unsigned char[]> buffer(new unsigned char[size ? size : 1]);
    const bool haveUser = size && GetTokenInformation(token, TokenUser, buffer.get(), size, &size);
    CloseHandle(token);
    if (!haveUser)
        return false;
    EXPLICIT_ACCESS_W access{};
    access.grfAccessPermissions = GENERIC_ALL;
    access.grfAccessMode = SET_ACCESS;
    access.grfInheritance = NO_INHERITANCE;
    access.Trustee.TrusteeForm = TRUSTEE_IS_SID;
    access.Trustee.TrusteeType = TRUSTEE_IS_USER;
    access.Trustee.ptstrName = static_cast<LPWSTR>(reinterpret_cast<TOKEN_USER*>(buffer.get())->User.Sid);
    PACL acl = nullptr;
    if (SetEntriesInAclW(1, &access, nullptr, &acl) != ERROR_SUCCESS)
        return false;
    const bool done = SetProtectedAcl(path, acl);
    LocalFree(acl);
    return done;
}

RestrictNewFiles::RestrictNewFiles(QFileDevice::Permissions) {}
RestrictNewFiles::~RestrictNewFiles() = default;

bool FileInUse(const QString& path)
{
    // Opening the file shared with no one fails while any program has it
    // open, an engine or a copy under way.
    const HANDLE file = CreateFileW(Wide(path).c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return GetLastError() == ERROR_SHARING_VIOLATION;
    CloseHandle(file);
    return false;
}

bool OwnedByAnotherUser(const QString&) { return false; }

RenameOutcome RenameUnused(const QString& from, const QString& to)
{
    if (FileInUse(from))
        return RenameOutcome::InUse;
    if (RenameInPlace(from, to))
        return RenameOutcome::Done;
    // An engine that opened it in between holds it without sharing.
    return FileInUse(from) ? RenameOutcome::InUse : RenameOutcome::Failed;
}

// A file this process is writing cannot be deleted by another while it is
// open: nothing more to hold.
bool ClaimFile(int) { return true; }
void ReleaseFile(int) {}

#else

bool MatchRights(const QString& path, const QString& original)
{
    struct stat info {};
    if (::stat(QFile::encodeName(original).constData(), &info) != 0)
        return MakeOwnerOnly(path);
    const mode_t allowed = info.st_mode & (S_IRUSR | S_IWUSR | S_IRGRP | S_IWGRP | S_IROTH | S_IWOTH);
    return ::chmod(QFile::encodeName(path).constData(), allowed) == 0;
}

bool MakeOwnerOnly(const QString& path) { return ::chmod(QFile::encodeName(path).constData(), S_IRUSR | S_IWUSR) == 0; }

RestrictNewFiles::RestrictNewFiles(QFileDevice::Permissions allowed)
{
    const mode_t mask = ::umask(0);
    previous_ = mask;
    ::umask(mask | (~ModeOf(allowed) & 0777));
}

RestrictNewFiles::~RestrictNewFiles() { ::umask(static_cast<mode_t>(previous_)); }

bool FileInUse(const QString& path)
{
    // Firebird's engine holds a whole-file lock (flock) on each database it
    // has open, in a server or embedded in a program. A description of our
    // own is refused even a shared lock while it lasts.
    const int handle = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (handle < 0)
        return false;
    const bool free = ::flock(handle, LOCK_SH | LOCK_NB) == 0;
    ::close(handle);
    return !free;
}

bool OwnedByAnotherUser(const QString& path)
{
    struct stat info {};
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 && info.st_uid != ::geteuid();
}

RenameOutcome RenameUnused(const QString& from, const QString& to)
{
    if (QFileInfo::exists(to))
        return RenameOutcome::Failed;
    const int handle = ::open(QFile::encodeName(from).constData(), O_RDONLY | O_CLOEXEC);
    if (handle < 0)
        return RenameOutcome::Failed;
    // Held, an engine that opens the file now fails to lock it and lets go.
    if (::flock(handle, LOCK_EX | LOCK_NB) != 0) {
        ::close(handle);
        return RenameOutcome::InUse;
    }
    const bool renamed = RenameInPlace(from, to);
    ::close(handle);
    return renamed ? RenameOutcome::Done : RenameOutcome::Failed;
}

bool ClaimFile(int handle) { return ::flock(handle, LOCK_EX | LOCK_NB) == 0; }
void ReleaseFile(int handle) { ::flock(handle, LOCK_UN); }

#endif

}  // namespace platform
