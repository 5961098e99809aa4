#include "core/base/filelock.h"

#include "core/base/safefile.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QThread>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cctype>
#include <cstring>
#include <dirent.h>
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

namespace {

// Opens an existing lock file for reading only, without making one: where
// the kernel protects regular files in sticky folders (fs.protected_regular)
// an open with O_CREAT of another user's file there is refused even though
// it exists. A link is not followed; nothing is waited on.
int openExisting(const QByteArray& name)
{
    int fd;
    do {
        fd = ::open(name.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    return fd;
}

// What making the lock file came to.
enum class Made { Made, Exists, Failed };

// Makes the lock file `name` with its mode before it has its name: a file
// under a temporary name beside it, given LOCK_FILE_MODE, then put in place
// without replacing anything there (RENAME_NOREPLACE, or a hard link where
// the file system cannot rename so). `fd` is its descriptor when Made;
// Exists when another program put one there first; Failed when the folder
// cannot take it.
Made makeLockFile(const QByteArray& name, int* fd)
{
    QByteArray temporary = name + ".XXXXXX";
    *fd = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (*fd < 0)
        return Made::Failed;
    const auto fail = [&](Made made) {
        ::unlink(temporary.constData());
        ::close(*fd);
        *fd = -1;
        return made;
    };
    // Whatever the umask: everyone who may write the file beside it must be
    // able to open and lock it.
    if (::fchmod(*fd, LOCK_FILE_MODE) != 0)
        return fail(Made::Failed);
    if (::renameat2(AT_FDCWD, temporary.constData(), AT_FDCWD, name.constData(), RENAME_NOREPLACE) == 0)
        return Made::Made;
    if (errno == EEXIST)
        return fail(Made::Exists);
    if (errno != EINVAL && errno != ENOSYS && errno != EPERM && errno != EOPNOTSUPP)
        return fail(Made::Failed);
    // For the moment between the link and the unlink the file has two
    // names: another program that opens it then waits a moment (see below).
    if (::link(temporary.constData(), name.constData()) != 0)
        return fail(errno == EEXIST ? Made::Exists : Made::Failed);
    ::unlink(temporary.constData());
    return Made::Made;
}

// Whether `entry` is a temporary name that makeLockFile gives the lock
// file `base` (the name without its folder): "<base>.XXXXXX", the six
// characters letters or digits as mkostemp picks them.
bool isTemporaryName(const char* entry, const QByteArray& base)
{
    const size_t length = std::strlen(entry);
    if (length != size_t(base.size()) + 7 || std::strncmp(entry, base.constData(), size_t(base.size())) != 0
        || entry[base.size()] != '.')
        return false;
    for (size_t i = size_t(base.size()) + 1; i < length; ++i)
        if (!std::isalnum(static_cast<unsigned char>(entry[i])))
            return false;
    return true;
}

// A save that put its lock file in place by a link and was ended before it
// removed the temporary name leaves the lock file with that second name
// beside it. Removes such names when they are all the lock file's other
// names: each one beside `name` (same folder, same file system, same file)
// with the temporary pattern, the file empty with LOCK_FILE_MODE as this
// program makes it. True when they were all found and removed; false,
// with nothing removed, when any other name is left (a hard link that is
// not this program's to change).
bool removeLeftTemporaryNames(const QByteArray& name, const struct stat& opened)
{
    if (!S_ISREG(opened.st_mode) || opened.st_size != 0 || (opened.st_mode & 07777) != LOCK_FILE_MODE)
        return false;
    const qsizetype slash = name.lastIndexOf('/');
    const QByteArray folder = slash < 0 ? QByteArray(".") : slash == 0 ? QByteArray("/") : name.left(slash);
    const QByteArray base = name.mid(slash + 1);
    DIR* dir = ::opendir(folder.constData());
    if (dir == nullptr)
        return false;
    QList<QByteArray> temporaries;
    while (const dirent* entry = ::readdir(dir)) {
        if (!isTemporaryName(entry->d_name, base))
            continue;
        struct stat found {};
        if (::fstatat(::dirfd(dir), entry->d_name, &found, AT_SYMLINK_NOFOLLOW) == 0 && found.st_dev == opened.st_dev
            && found.st_ino == opened.st_ino)
            temporaries.append(QByteArray(entry->d_name));
    }
    bool removed = nlink_t(temporaries.size()) + 1 == opened.st_nlink;
    for (qsizetype i = 0; removed && i < temporaries.size(); ++i)
        removed = ::unlinkat(::dirfd(dir), temporaries[i].constData(), 0) == 0 || errno == ENOENT;
    ::closedir(dir);
    return removed;
}

} // namespace

FileLock::FileLock(const QString& path, int waitMs) : m_lockFile(lockPath(path))
{
    const QByteArray name = QFile::encodeName(m_lockFile);
    const QDeadlineTimer deadline(waitMs);
    int vanished = 0;
    int linked = 0;
    const auto notRegular = [&] {
        refuse(path, QStringLiteral("its lock file %1 is not a regular file").arg(QDir::toNativeSeparators(m_lockFile)));
    };
    for (;;) {
        // Never waited on, never a terminal, never written: the lock file is
        // only locked. One that is there is opened as it is; one that is
        // not is made whole before it has its name, so that no program ever
        // finds it with another mode.
        m_fd = openExisting(name);
        if (m_fd < 0 && errno == ENOENT) {
            switch (makeLockFile(name, &m_fd)) {
            case Made::Made:
                break;
            case Made::Exists:
                continue; // another program made it first: opened as it is
            case Made::Failed:
                // The folder cannot take it, and the write fails there too.
                // Unless a lock file came meanwhile: then it is opened.
                if (++vanished < 3)
                    continue;
                return;
            }
        }
        // A link, a folder, a socket.
        if (m_fd < 0 && (errno == ELOOP || errno == EISDIR || errno == ENXIO))
            notRegular();
        if (m_fd < 0) {
            const int error = errno;
            // One that another user made and this user may not open (made
            // by a program that does not set its mode): its maker may hold
            // it, so a save without it could be lost. Waited for, as a held
            // lock is, then refused.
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
        // A file with another name as well (a hard link to a file elsewhere)
        // is not this lock's to change: its mode stays, and the save fails.
        // A program that is putting its new lock file in place by a link
        // gives it two names for a moment: looked at again before refused.
        // One still there after that is the temporary name of a save that
        // was ended between the link and the unlink: removed, and the lock
        // file taken as it is.
        if (opened.st_nlink != 1) {
            release(false);
            if (++linked < 5) {
                QThread::msleep(10);
                continue;
            }
            if (linked == 5 && removeLeftTemporaryNames(name, opened))
                continue;
            refuse(path, QStringLiteral("its lock file %1 is a hard link to another file")
                             .arg(QDir::toNativeSeparators(m_lockFile)));
        }
        // One this user left with another mode (an older build made it
        // before setting its mode): its own, with no other name.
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
        if (::lstat(name.constData(), &named) == 0 && named.st_dev == opened.st_dev && named.st_ino == opened.st_ino)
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
