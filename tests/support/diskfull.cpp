/*
 * Makes file writes fail on demand and records what a folder holds, so that states before and
 * after a write can be compared. The size limit acts on the whole calling process and is put back
 * on destruction. The small disk and the other user change the mounts or the identity of a
 * process, so both work in a forked child: a setup step prepares it, the body runs only if that
 * succeeded, and its text comes back through a pipe.
 */
#include "diskfull.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <grp.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/wait.h>
#include <unistd.h>

namespace qmtest {

FileSizeLimit::FileSizeLimit(qint64 bytes)
{
    getrlimit(RLIMIT_FSIZE, &m_old);
    m_oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    // Only the soft limit is lowered; the hard limit stays as it was, so the destructor may raise
    // the soft one again without privileges.
    struct rlimit limit = m_old;
    limit.rlim_cur = rlim_t(bytes);
    setrlimit(RLIMIT_FSIZE, &limit);
}

FileSizeLimit::~FileSizeLimit()
{
    // The limit goes back before the signal handler, so SIGXFSZ is still ignored for as long as
    // the low limit holds.
    setrlimit(RLIMIT_FSIZE, &m_old);
    std::signal(SIGXFSZ, m_oldHandler);
}

namespace {

// A write may take only part of the data, so the loop goes on with the rest. With 20 bytes and a
// size limit of 16, the first write takes 16, the next fails, and the result is false with 16
// bytes left in the file.
bool writeAll(int fd, const char* data, qint64 size)
{
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size_t(size));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        data += n;
        size -= n;
    }
    return true;
}

bool writeProcFile(const char* path, const QByteArray& text)
{
    const int fd = ::open(path, O_WRONLY);
    if (fd < 0)
        return false;
    const bool ok = writeAll(fd, text.constData(), text.size());
    ::close(fd);
    return ok;
}

// In the child: a mount namespace of its own (with the root's rights, else
// as root of a new user namespace) and a tmpfs of 64 KiB on `folder`.
bool mountSmallDisk(const QByteArray& folder)
{
    // Read before unshare: inside a new user namespace without a mapping these calls no longer
    // give the outer ids.
    const uid_t uid = getuid();
    const gid_t gid = getgid();
    if (unshare(CLONE_NEWNS) != 0) {
        if (unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0)
            return false;
        // The kernel accepts a gid_map from an unprivileged process only after setgroups is
        // denied.
        writeProcFile("/proc/self/setgroups", "deny");
        // User 1000, for example, writes "0 1000 1": id 0 inside stands for 1000 outside, for one
        // id.
        if (!writeProcFile("/proc/self/uid_map", QByteArray("0 ") + QByteArray::number(uid) + " 1")
            || !writeProcFile("/proc/self/gid_map", QByteArray("0 ") + QByteArray::number(gid) + " 1"))
            return false;
    }
    // Nothing mounted here may reach the other processes' view.
    if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
        return false;
    return mount("tmpfs", folder.constData(), "tmpfs", MS_NOSUID | MS_NODEV, "size=64k,mode=0700") == 0;
}

} // namespace

namespace {

// Runs `body` in a child process after `setup` (false: the child cannot be
// set up, and no value is given) and gives its text back.
std::optional<QString> inChildProcess(const std::function<bool()>& setup, const std::function<QString()>& body)
{
    int channel[2];
    if (pipe(channel) != 0)
        return std::nullopt;
    // Flushed before the fork, or the child would inherit buffered output and could write it a
    // second time.
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child < 0) {
        ::close(channel[0]);
        ::close(channel[1]);
        return std::nullopt;
    }
    if (child == 0) {
        ::close(channel[0]);
        // "S" means that the setup failed; "R" comes before any answer of the body, so a body
        // returning "S" arrives as "RS" and stays distinct.
        QByteArray reply = "S";
        if (setup()) {
            try {
                reply = "R" + body().toUtf8();
            } catch (const std::exception& e) {
                reply = QByteArray("R<an exception: ") + e.what() + ">";
            } catch (...) {
                reply = "R<an exception>";
            }
        }
        writeAll(channel[1], reply.constData(), reply.size());
        // Leaves without running destructors or exit handlers, so the child's copy of the caller's
        // QTemporaryDir does not remove the folder.
        _exit(0);
    }
    ::close(channel[1]);
    QByteArray reply;
    char buffer[4096];
    // Reads to the end of the pipe before waiting for the child; a reply larger than the pipe's
    // buffer would otherwise block both processes.
    for (;;) {
        const ssize_t n = ::read(channel[0], buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        reply.append(buffer, n);
    }
    ::close(channel[0]);
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    if (reply == "S")
        return std::nullopt;
    // The status is the raw value from waitpid: an exit code of 1 shows as 256.
    if (!reply.startsWith('R'))
        return QStringLiteral("<the child process ended without an answer, status %1>").arg(status);
    return QString::fromUtf8(reply.mid(1));
}

} // namespace

std::optional<QString> onSmallDisk(const std::function<QString(const QString& folder)>& body)
{
    QTemporaryDir mountPoint;
    if (!mountPoint.isValid())
        return std::nullopt;
    return inChildProcess([&] { return mountSmallDisk(QFile::encodeName(mountPoint.path())); },
                          [&] { return body(mountPoint.path()); });
}

std::optional<QString> asOtherUser(const std::function<QString()>& body)
{
    if (geteuid() != 0)
        return std::nullopt;
    // The user changes last, because dropping the groups and setting the group still need root's
    // rights.
    return inChildProcess([] { return setgroups(0, nullptr) == 0 && setgid(OTHER_USER) == 0 && setuid(OTHER_USER) == 0; },
                          body);
}

bool writableFileInClosedFolder(const QString& top, const QString& file)
{
    const auto setMode = [](const QString& path, mode_t mode) {
        return ::chmod(QFile::encodeName(path).constData(), mode) == 0;
    };
    return setMode(top, 0755) && setMode(QFileInfo(file).absolutePath(), 0755) && setMode(file, 0666);
}

bool fillDisk(const QString& folder, qint64 room)
{
    const QByteArray name = QFile::encodeName(folder);
    struct statvfs disk {};
    if (statvfs(name.constData(), &disk) != 0)
        return false;
    // With 16 free blocks of 4096 bytes and a room of 4096, the filler gets 61440 bytes.
    const qint64 fill = qint64(disk.f_bavail) * qint64(disk.f_frsize) - room;
    if (fill < 0)
        return false;
    const int fd = ::open((name + "/filler").constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (fd < 0)
        return false;
    const QByteArray zeros(int(fill), '\0');
    const bool ok = writeAll(fd, zeros.constData(), zeros.size()) && fsync(fd) == 0;
    ::close(fd);
    // Measured again because files take whole blocks: a room of 5000 on that disk would leave 4096
    // free and give false.
    return ok && statvfs(name.constData(), &disk) == 0
           && qint64(disk.f_bavail) * qint64(disk.f_frsize) == room;
}

QMap<QString, QByteArray> folderSnapshot(const QString& folder)
{
    QMap<QString, QByteArray> files;
    const QDir root(folder);
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        // A pipe or a device is named, never read (a read could wait or
        // never end).
        if (!QFileInfo(path).isFile()) {
            files.insert(root.relativeFilePath(path), QByteArray("<not a regular file>"));
            continue;
        }
        QFile file(path);
        files.insert(root.relativeFilePath(path), file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>"));
    }
    // Empty folders left behind count too.
    QDirIterator dirs(folder, QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (dirs.hasNext()) {
        const QString path = dirs.next();
        // The closing slash keeps a folder's key apart from that of an empty file with the same
        // name.
        files.insert(root.relativeFilePath(path) + QLatin1Char('/'), QByteArray());
    }
    return files;
}

} // namespace qmtest
