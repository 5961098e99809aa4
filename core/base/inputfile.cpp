#include "core/base/inputfile.h"

#include "core/base/safefile.h"

#include <QDir>
#include <QFile>
#include <QIODevice>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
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

// What the process's control group (version 2) leaves.
std::optional<qint64> cgroupLeft()
{
    for (const QByteArray& line : systemText(QStringLiteral("/proc/self/cgroup")).split('\n')) {
        if (!line.startsWith("0::"))
            continue;
        const QString dir = QStringLiteral("/sys/fs/cgroup") + QString::fromUtf8(line.mid(3)).trimmed();
        bool okMax = false, okCurrent = false;
        const qint64 max = systemText(dir + QStringLiteral("/memory.max")).trimmed().toLongLong(&okMax);
        qint64 current = systemText(dir + QStringLiteral("/memory.current")).trimmed().toLongLong(&okCurrent);
        // The group's use counts the page cache of files read before, which
        // the kernel gives back as soon as memory is wanted: the inactive
        // part of it is no memory in use.
        for (const QByteArray& stat : systemText(dir + QStringLiteral("/memory.stat")).split('\n')) {
            if (!stat.startsWith("inactive_file "))
                continue;
            bool ok = false;
            const qint64 cache = stat.mid(14).trimmed().toLongLong(&ok);
            if (ok)
                current = std::max<qint64>(0, current - cache);
        }
        if (okMax && okCurrent) // "max" reads as no number: no limit
            return std::max<qint64>(0, max - current);
    }
    return std::nullopt;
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

void InputFile::requireRoom() const
{
    const std::optional<qint64> left = memoryLeft();
    if (left && m_size > *left)
        throw FileTooLargeError(m_path);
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
