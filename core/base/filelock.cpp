#include "core/base/filelock.h"

#include "core/base/safefile.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QThread>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qm {

namespace {

// Readable by all: a lock needs only a descriptor open for reading.
constexpr mode_t LOCK_FILE_MODE = 0644;

[[noreturn]] void refuse(const QString& path, const QString& reason)
{
    throw FileLockError(QStringLiteral("Cannot lock %1: %2").arg(QDir::toNativeSeparators(path), reason), reason);
}

} // namespace

QString FileLock::lockPath(const QString& path)
{
    return path + QStringLiteral(".lock");
}

FileLock::FileLock(const QString& path, int waitMs) : m_lockFile(lockPath(path))
{
    const QByteArray name = QFile::encodeName(m_lockFile);
    const QDeadlineTimer deadline(waitMs);
    int vanished = 0;
    for (;;) {
        // Never waited on, never a terminal, never written: the lock file is
        // only locked.
        // A link is not followed: nothing is made elsewhere under its name.
        do {
            m_fd = ::open(name.constData(), O_RDONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC,
                          LOCK_FILE_MODE);
        } while (m_fd < 0 && errno == EINTR);
        const auto notRegular = [&] {
            refuse(path, QStringLiteral("its lock file %1 is not a regular file").arg(QDir::toNativeSeparators(m_lockFile)));
        };
        // A link, a folder, a socket.
        if (m_fd < 0 && (errno == ELOOP || errno == EISDIR || errno == ENXIO))
            notRegular();
        if (m_fd < 0) {
            const int error = errno;
            struct stat there {};
            if (::lstat(name.constData(), &there) != 0) {
                // Nothing there: the folder cannot take it, and the write
                // fails there too. Unless the holder let go of it between
                // the two calls: then it is taken anew.
                if (++vanished < 3)
                    continue;
                return;
            }
            // One that another user made and this user may not open (made
            // before its mode was set, or by a program that does not set
            // it): its maker may hold it, so a save without it could be
            // lost. Waited for, as a held lock is, then refused.
            if (deadline.hasExpired())
                refuse(path, QStringLiteral("its lock file %1 cannot be opened (%2)")
                                 .arg(QDir::toNativeSeparators(m_lockFile), systemErrorText(error)));
            QThread::msleep(10);
            continue;
        }
        struct stat opened {};
        if (::fstat(m_fd, &opened) != 0 || !S_ISREG(opened.st_mode)) {
            release(false);
            notRegular();
        }
        // Everyone who may write the file beside it must be able to open
        // and lock it, whatever the umask of the program that made it.
        if (opened.st_uid == ::geteuid() && (opened.st_mode & 0777) != LOCK_FILE_MODE)
            ::fchmod(m_fd, LOCK_FILE_MODE);
        while (::flock(m_fd, LOCK_EX | LOCK_NB) != 0) {
            const int error = errno;
            if (error == EINTR)
                continue;
            if (error != EWOULDBLOCK || deadline.hasExpired()) {
                release(false);
                refuse(path, error == EWOULDBLOCK
                                 ? QStringLiteral("another program held its lock (%1) for more than %2 seconds")
                                       .arg(QDir::toNativeSeparators(m_lockFile))
                                       .arg(double(waitMs) / 1000.0)
                                 : systemErrorText(error));
            }
            QThread::msleep(10);
        }
        // The holder before removes the lock file as it lets go: a lock on a
        // file no longer under that name locks nothing, and the name is
        // taken anew.
        struct stat named {};
        if (::stat(name.constData(), &named) == 0 && named.st_dev == opened.st_dev && named.st_ino == opened.st_ino)
            return;
        release(false);
    }
}

void FileLock::release(bool remove)
{
    if (m_fd < 0)
        return;
    // Removed while it is still locked, so that nobody takes it meanwhile.
    if (remove)
        ::unlink(QFile::encodeName(m_lockFile).constData());
    ::close(m_fd); // closing lets go of the lock
    m_fd = -1;
}

FileLock::~FileLock()
{
    release(true);
}

} // namespace qm
