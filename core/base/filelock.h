#pragma once
// An exclusive lock around the read, change and write of a file that more
// than one running program changes (crs.xml, settings.xml), so that each
// writer changes the latest file and no save that was reported is lost.
//
//   FileLock lock(path);   // throws FileLockError
//   ... read path, change it, write it back ...
//
// The lock is flock(2) on "<path>.lock" beside the file, made for the lock
// and removed as it is let go: the file itself cannot carry it, since a
// save puts a new file in its place. Locks of programs that ended go with
// them (a lock file they leave locks nothing).
// A lock that stays busy for FILE_LOCK_WAIT_MS (one program holding it, or
// several taking it in turn) is not waited for any longer: nothing waits
// without end.
//
// A lock file that is there is opened as it is, for reading, without
// O_CREAT (which the kernel refuses for another user's file in a sticky
// folder where fs.protected_regular is on). One that is not there is made
// whole before it has its name: under a temporary name beside it
// ("<path>.lock.XXXXXX"), given mode 0644 whatever the umask, then put in
// place without replacing anything there, so that every user who writes
// the file beside it can lock it too and no program ever finds it with
// another mode. A lock file is changed only when it is a regular file with
// no other name: one that is not a regular file (a link, a folder, a pipe)
// or has another name too (a hard link to a file elsewhere) fails the save
// with that reason and stays as it is, so a save changes nothing but the
// file it saves and its own lock file. The one other name taken away is
// the lock file's own temporary name, which a save ended between the link
// and the unlink (where the file system cannot rename without replacing)
// leaves beside it: "<path>.lock.XXXXXX", in the same folder, the same
// empty file (whatever its mode: mounts that fix file modes show another);
// it is removed and the save goes on. Another saver's lock file has two
// names for a moment as it is put in place: each lock file is looked at a
// few times before it is judged, however many came and went before it.
// A temporary name left alone by a save ended before its link (an empty
// file of that pattern with no other name) is removed by the next lock
// taken once it is older than FILE_LOCK_WAIT_MS. A lock file that exists
// but cannot be opened (another user made it under a program that did not
// set its mode) is waited for as a held lock is, then refused with that
// reason. Where the lock file cannot be made (a folder that does not
// exist or cannot be written) no lock is held: the write that follows
// fails there as well, with its own reason.
//
// Unix calls (open, mkostemp, renameat2, link, flock, unlink, readdir).

#include "core/base/errors.h"

#include <QString>

namespace qm {

// How long a writer waits for the lock of a file, in milliseconds.
constexpr int FILE_LOCK_WAIT_MS = 5000;

// A lock that could not be had. message() names the file; reason() is the
// cause alone ("its lock (<path>.lock) was busy for more than 5 seconds",
// "its lock file <path>.lock is not a regular file", "its lock
// file <path>.lock is a hard link to another file", "its lock file
// <path>.lock cannot be opened (Permission denied)").
class FileLockError : public Error {
public:
    FileLockError(QString message, QString reason) : Error(std::move(message)), m_reason(std::move(reason)) {}
    const QString& reason() const noexcept { return m_reason; }

private:
    QString m_reason;
};

class FileLock {
public:
    // Takes the lock of `path`, waiting at most `waitMs`. Throws
    // FileLockError.
    explicit FileLock(const QString& path, int waitMs = FILE_LOCK_WAIT_MS);
    ~FileLock();
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

    // Whether the lock is held (false where the lock file cannot be made).
    bool held() const { return m_fd >= 0; }
    // The lock file of `path`: "<path>.lock".
    static QString lockPath(const QString& path);

private:
    // Lets go of the lock; `remove` removes the lock file first.
    void release(bool remove);

    QString m_lockFile;
    int m_fd = -1;
};

} // namespace qm
