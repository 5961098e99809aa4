#include "core/base/inputfile.h"

#include "core/base/safefile.h"

#include <QDir>
#include <QFile>
#include <QIODevice>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#if defined(__GLIBC__)
#include <malloc.h>
#endif
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qm {

namespace {

QString notRegularMessage(const QString& path)
{
    return QStringLiteral("%1 is not a regular file.").arg(QDir::toNativeSeparators(path));
}

[[noreturn]] void refuseNotRegular(const QString& path)
{
    throw FileReadError(notRegularMessage(path), QStringLiteral("not a regular file"));
}

[[noreturn]] void failWith(const QString& path, int error)
{
    const QString why = systemErrorText(error);
    throw FileReadError(QStringLiteral("Cannot read %1: %2").arg(QDir::toNativeSeparators(path), why), why);
}

// A small text file of the system (/proc, /sys), read whole; empty when it
// cannot be read.
QByteArray systemText(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.read(64 * 1024);
}

// The value of `key` in /proc/meminfo, in bytes.
std::optional<qint64> memInfoBytes(const QByteArray& info, const char* key)
{
    for (const QByteArray& line : info.split('\n')) {
        if (!line.startsWith(key))
            continue;
        bool ok = false;
        const qint64 kb = line.mid(qsizetype(std::strlen(key))).simplified().split(' ').first().toLongLong(&ok);
        return ok ? std::optional<qint64>(kb * 1024) : std::nullopt;
    }
    return std::nullopt;
}

// What the soft limit `resource` leaves beside `used` bytes; no value when
// there is no limit.
std::optional<qint64> rlimitLeft(int resource, std::optional<qint64> used)
{
    struct rlimit limit {};
    if (::getrlimit(resource, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY || !used)
        return std::nullopt;
    return std::max<qint64>(0, qint64(limit.rlim_cur) - *used);
}

// A number in a file of a control group; no value for "max", an empty or
// missing file.
std::optional<qint64> groupNumber(const QString& path)
{
    bool ok = false;
    const qint64 n = systemText(path).trimmed().toLongLong(&ok);
    return ok ? std::optional<qint64>(n) : std::nullopt;
}

// The value of `key` in a group's memory.stat.
std::optional<qint64> groupStat(const QString& dir, const QByteArray& key)
{
    for (const QByteArray& line : systemText(dir + QStringLiteral("/memory.stat")).split('\n')) {
        const QList<QByteArray> fields = line.simplified().split(' ');
        bool ok = false;
        if (fields.size() == 2 && fields[0] == key) {
            const qint64 n = fields[1].toLongLong(&ok);
            if (ok)
                return n;
        }
    }
    return std::nullopt;
}

// What the group `dir` leaves: its limit less its use. The use counts the
// page cache of files read before, which the kernel gives back as soon as
// memory is wanted: the inactive part of it is no memory in use.
std::optional<qint64> groupLeft(const QString& dir, bool version2)
{
    const std::optional<qint64> limit =
        groupNumber(dir + (version2 ? QStringLiteral("/memory.max") : QStringLiteral("/memory.limit_in_bytes")));
    std::optional<qint64> used =
        groupNumber(dir + (version2 ? QStringLiteral("/memory.current") : QStringLiteral("/memory.usage_in_bytes")));
    // Version 1 writes "no limit" as a number near 2^63.
    if (!limit || !used || *limit >= (qint64(1) << 60))
        return std::nullopt;
    std::optional<qint64> cache = groupStat(dir, version2 ? "inactive_file" : "total_inactive_file");
    if (!cache && !version2)
        cache = groupStat(dir, "inactive_file");
    return std::max<qint64>(0, *limit - std::max<qint64>(0, *used - cache.value_or(0)));
}

// Where a hierarchy of control groups is mounted: the group it shows at its
// mount point, and that mount point.
struct GroupMount {
    QString root;
    QString point;
};

// The mount of the version 2 hierarchy, or of the version 1 hierarchy that
// holds the memory controller, from /proc/self/mountinfo; the usual place
// when it is not listed there.
GroupMount groupMount(const QByteArray& mountInfo, bool version2)
{
    for (const QByteArray& line : mountInfo.split('\n')) {
        // id parent major:minor root mount-point options ... - type source super-options
        const qsizetype dash = line.indexOf(" - ");
        if (dash < 0)
            continue;
        const QList<QByteArray> before = line.left(dash).split(' ');
        const QList<QByteArray> after = line.mid(dash + 3).split(' ');
        if (before.size() < 5 || after.size() < 3)
            continue;
        const bool match = version2 ? after[0] == "cgroup2"
                                    : after[0] == "cgroup" && after[2].trimmed().split(',').contains("memory");
        if (match)
            return {QString::fromUtf8(before[3]), QString::fromUtf8(before[4])};
    }
    return {QStringLiteral("/"), version2 ? QStringLiteral("/sys/fs/cgroup") : QStringLiteral("/sys/fs/cgroup/memory")};
}

} // namespace

namespace detail {

std::optional<qint64> cgroupMemoryLeft(const QByteArray& procCgroup, const QByteArray& mountInfo, const QString& root)
{
    std::optional<qint64> least;
    for (const QByteArray& line : procCgroup.split('\n')) {
        // hierarchy-id:controllers:path
        const QList<QByteArray> fields = line.trimmed().split(':');
        if (fields.size() < 3)
            continue;
        const bool version2 = fields[0] == "0" && fields[1].isEmpty();
        if (!version2 && !fields[1].split(',').contains("memory"))
            continue;
        const GroupMount mount = groupMount(mountInfo, version2);
        // The path as the mount shows it: the part below the mount's root.
        QString path = QString::fromUtf8(fields.mid(2).join(':'));
        if (mount.root != QStringLiteral("/")) {
            if (path != mount.root && !path.startsWith(mount.root + QLatin1Char('/')))
                path = QStringLiteral("/"); // a group outside the mount's view: its top
            else
                path = path.mid(mount.root.size());
        }
        // The group and every group above it up to the mount: a limit on a
        // parent holds for its children too.
        QStringList parts = path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
        for (;;) {
            const QString dir = root + mount.point + (parts.isEmpty() ? QString() : QLatin1Char('/') + parts.join(QLatin1Char('/')));
            if (const auto left = groupLeft(dir, version2); left && (!least || *left < *least))
                least = left;
            if (parts.isEmpty())
                break;
            parts.removeLast();
        }
    }
    return least;
}

} // namespace detail

namespace {

// What the process's control groups leave (version 1 or 2).
std::optional<qint64> cgroupLeft()
{
    return detail::cgroupMemoryLeft(systemText(QStringLiteral("/proc/self/cgroup")),
                                    systemText(QStringLiteral("/proc/self/mountinfo")), QString());
}

} // namespace

std::optional<qint64> memoryLeft()
{
    std::optional<qint64> least;
    const auto take = [&](std::optional<qint64> bytes) {
        if (bytes && (!least || *bytes < *least))
            least = bytes;
    };
    const QByteArray info = systemText(QStringLiteral("/proc/meminfo"));
    if (const auto available = memInfoBytes(info, "MemAvailable:"))
        take(*available + memInfoBytes(info, "SwapFree:").value_or(0));
    // statm: the address space and the data, in pages.
    const QList<QByteArray> statm = systemText(QStringLiteral("/proc/self/statm")).split(' ');
    const qint64 page = ::sysconf(_SC_PAGESIZE);
    const auto pages = [&](qsizetype i) -> std::optional<qint64> {
        bool ok = false;
        const qint64 n = i < statm.size() ? statm[i].trimmed().toLongLong(&ok) : 0;
        return ok && page > 0 ? std::optional<qint64>(n * page) : std::nullopt;
    };
    take(rlimitLeft(RLIMIT_AS, pages(0)));
    take(rlimitLeft(RLIMIT_DATA, pages(5)));
    take(cgroupLeft());
    return least;
}

void returnFreedMemory()
{
#if defined(__GLIBC__)
    ::malloc_trim(0);
#endif
}

std::optional<QString> notRegularFile(const QString& path)
{
    const QByteArray name = QFile::encodeName(path);
    struct stat st {};
    if (::stat(name.constData(), &st) != 0 || S_ISREG(st.st_mode))
        return std::nullopt;
    return notRegularMessage(path);
}

InputFile::InputFile(const QString& path) : m_path(path)
{
    const QByteArray name = QFile::encodeName(path);
    // Checked before the open: opening a device or a socket at all can do
    // something (or fail with a reason that says nothing of the kind).
    struct stat st {};
    if (::stat(name.constData(), &st) == 0 && !S_ISREG(st.st_mode))
        refuseNotRegular(path);
    // Without waiting: a pipe put in its place since is opened at once and
    // refused below, never waited on for a writer.
    do {
        m_fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    } while (m_fd < 0 && errno == EINTR);
    if (m_fd < 0)
        failWith(path, errno);
    if (::fstat(m_fd, &st) != 0) {
        const int error = errno;
        ::close(m_fd);
        m_fd = -1;
        failWith(path, error);
    }
    if (!S_ISREG(st.st_mode)) {
        ::close(m_fd);
        m_fd = -1;
        refuseNotRegular(path);
    }
    const int flags = ::fcntl(m_fd, F_GETFL);
    if (flags != -1)
        ::fcntl(m_fd, F_SETFL, flags & ~O_NONBLOCK);
    m_size = st.st_size;
}

InputFile::~InputFile()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

void requireMemoryFor(const QString& path, qint64 bytes)
{
    const std::optional<qint64> left = memoryLeft();
    if (left && bytes > *left)
        throw FileTooLargeError(path);
}

void InputFile::requireRoom() const
{
    requireMemoryFor(m_path, m_size);
}

qint64 InputFile::readInto(char* data, qint64 maxBytes)
{
    qint64 done = 0;
    const qint64 wanted = std::min(maxBytes, m_size - m_pos);
    while (done < wanted) {
        const ssize_t n = ::pread(m_fd, data + done, size_t(wanted - done), off_t(m_pos));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            failWith(m_path, errno);
        if (n == 0) {
            m_size = m_pos; // the file became shorter: it ends here
            break;
        }
        done += n;
        m_pos += n;
    }
    return done;
}

QByteArray InputFile::read(qint64 maxBytes)
{
    QByteArray bytes(qsizetype(std::max<qint64>(0, std::min(maxBytes, m_size - m_pos))), Qt::Uninitialized);
    bytes.truncate(qsizetype(readInto(bytes.data(), bytes.size())));
    return bytes;
}

QByteArray InputFile::readAll()
{
    return read(m_size - m_pos);
}

QByteArray readInputFile(const QString& path)
{
    return InputFile(path).readAll();
}

} // namespace qm
