#pragma once
// Who may read the files the tool makes, and whether a file is in use.
// A copy of the Quavino file holds every customer's document numbers and
// addresses: it may be read by no one the file itself does not let read
// it. The run's report and log are the user's alone.
#include <QFileDevice>
#include <QString>

namespace platform {

// Read and write for the file's owner only.
inline constexpr QFileDevice::Permissions kOwnerOnly =
    QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser | QFileDevice::WriteUser;

// The read and write rights `path` gives (execute left out); owner only
// when they cannot be read.
QFileDevice::Permissions ReadWriteRights(const QString& path);

// Gives `path` no more rights than `original` has: the same read and write
// bits on POSIX, the same access list on Windows. False when the system
// refused (a file another user owns).
bool MatchRights(const QString& path, const QString& original);

// Makes `path` readable and writable by its owner alone. False when the
// system refused.
bool MakeOwnerOnly(const QString& path);

// While it lives, every file this process creates (the embedded engine's
// included) starts with no right beyond `allowed`, so a copy cut off half-way
// is no more readable than a whole one. The process's file-creation mask is
// process-wide: keep the scope to the copy. On Windows a new file takes its
// folder's access list and this does nothing; MatchRights afterwards.
class RestrictNewFiles {
public:
    explicit RestrictNewFiles(QFileDevice::Permissions allowed);
    ~RestrictNewFiles();
    RestrictNewFiles(const RestrictNewFiles&) = delete;
    RestrictNewFiles& operator=(const RestrictNewFiles&) = delete;

private:
    unsigned previous_ = 0;
};

// Gives `from` the name `to` on the same disk, never by copying (Qt's
// rename copies across disks, straight into the new name). False when a file
// is already there or the two are on different disks.
bool RenameInPlace(const QString& from, const QString& to);

// Whether `path` belongs to another user of the system than this process's
// (a Firebird server's own file, say). False on Windows, where a file's
// access list says who may use it.
bool OwnedByAnotherUser(const QString& path);

// What RenameUnused did.
enum class RenameOutcome { Done, InUse, Failed };

// RenameInPlace, only while no program has `from` open as a database, and
// with no engine able to open it meanwhile: on POSIX under the lock a
// Firebird engine takes on a file it opens; on Windows the system refuses to
// rename a file an engine has open. InUse when a program has it open.
RenameOutcome RenameUnused(const QString& from, const QString& to);

// Whether a program (this one included) has the file open as a database:
// a Firebird engine holds each file it opens under a lock of the system's,
// which goes with the process that held it. False when the file is not
// there.
bool FileInUse(const QString& path);

// Holds the same lock on an open file of this process's own (its system
// handle) until released or closed, so that FileInUse sees a copy still
// being written. False when another holds it.
bool ClaimFile(int handle);
void ReleaseFile(int handle);

}  // namespace platform
