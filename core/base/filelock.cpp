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
#include <ctime>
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

// The folder of the lock file `name`, opened for reading its entries, and
// the lock file's name within it.
struct LockFolder {
    explicit LockFolder(const QByteArray& name)
    {
        const qsizetype slash = name.lastIndexOf('/');
        const QByteArray folder = slash < 0 ? QByteArray(".") : slash == 0 ? QByteArray("/") : name.left(slash);
        base = name.mid(slash + 1);
        dir = ::opendir(folder.constData());
    }
    ~LockFolder()
    {
        if (dir != nullptr)
            ::closedir(dir);
    }
    LockFolder(const LockFolder&) = delete;
    LockFolder& operator=(const LockFolder&) = delete;

    // Calls `found(entry, st)` for each entry of the temporary pattern that
    // is an empty regular file (links are not followed), as this program
    // makes its temporary names. Its mode is not looked at: mounts that fix
    // file modes (network shares) never show the mode it was given.
    template<typename Found>
    void forEachTemporary(Found found)
    {
        if (dir == nullptr)
            return;
        while (const dirent* entry = ::readdir(dir)) {
            if (!isTemporaryName(entry->d_name, base))
                continue;
            struct stat st {};
            if (::fstatat(::dirfd(dir), entry->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode)
                && st.st_size == 0)
                found(entry->d_name, st);
        }
    }
    bool remove(const char* entry) { return ::unlinkat(::dirfd(dir), entry, 0) == 0 || errno == ENOENT; }

    QByteArray base;
    DIR* dir = nullptr;
};

// A save that put its lock file in place by a link and was ended before it
// removed the temporary name leaves the lock file with that second name
// beside it. Removes such names when they are all the lock file's other
// names: each one beside `name` (same folder, same file system, same file)
// with the temporary pattern, the file empty as this program makes it. True
// when they were all found and removed; false, with nothing removed, when
// any other name is left (a hard link that is not this program's to change).
bool removeLeftTemporaryNames(const QByteArray& name, const struct stat& opened)
{
    if (!S_ISREG(opened.st_mode) || opened.st_size != 0)
        return false;
    LockFolder folder(name);
    if (folder.dir == nullptr)
        return false;
    QList<QByteArray> temporaries;
    folder.forEachTemporary([&](const char* entry, const struct stat& st) {
        if (st.st_dev == opened.st_dev && st.st_ino == opened.st_ino)
            temporaries.append(QByteArray(entry));
    });
    bool removed = nlink_t(temporaries.size()) + 1 == opened.st_nlink;
    for (qsizetype i = 0; removed && i < temporaries.size(); ++i)
        removed = folder.remove(temporaries[i].constData());
    return removed;
}

// A save ended between making its temporary file and putting it in place
// leaves the temporary name alone, the file having no other name. Removes
// such names beside `name` once they are older than `ageMs` (by their
// modification time, which is when mkostemp made them: nothing writes to
// them), so that no save still making its lock file loses its temporary.
// Best effort: a name that cannot be removed stays.
void removeAbandonedTemporaryNames(const QByteArray& name, int ageMs)
{
    LockFolder folder(name);
    struct timespec now {};
    ::clock_gettime(CLOCK_REALTIME, &now);
    const long long nowMs = (long long)now.tv_sec * 1000 + now.tv_nsec / 1000000;
    QList<QByteArray> abandoned;
    folder.forEachTemporary([&](const char* entry, const struct stat& st) {
        const long long madeMs = (long long)st.st_mtim.tv_sec * 1000 + st.st_mtim.tv_nsec / 1000000;
        if (st.st_nlink == 1 && nowMs - madeMs > ageMs)
            abandoned.append(QByteArray(entry));
    });
    for (const QByteArray& entry : abandoned)
        folder.remove(entry.constData());
}

} // namespace

FileLock::FileLock(const QString& path, int waitMs) : m_lockFile(lockPath(path))
{
    const QByteArray name = QFile::encodeName(m_lockFile);
    const QDeadlineTimer deadline(waitMs);
    int vanished = 0;
    // How often the lock file now under the name was seen with two names.
    // Counted per file: each new lock file of another saver has its own
    // brief moment with two names, and a cleanup is of one file.
    int linked = 0;
    dev_t linkedDev = 0;
    ino_t linkedIno = 0;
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
            if (opened.st_dev != linkedDev || opened.st_ino != linkedIno) {
                linkedDev = opened.st_dev;
                linkedIno = opened.st_ino;
                linked = 0;
            }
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
                // Several programs may have held it in turn: what was seen is
                // that it was not free whenever this one looked.
                refuse(path, error == EWOULDBLOCK
                                 ? QStringLiteral("its lock (%1) was busy for more than %2 seconds")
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
        if (::lstat(name.constData(), &named) == 0 && named.st_dev == opened.st_dev && named.st_ino == opened.st_ino) {
            removeAbandonedTemporaryNames(name, FILE_LOCK_WAIT_MS);
            return;
        }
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
