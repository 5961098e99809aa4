#include "core/base/inputfile.h"

#include "core/base/safefile.h"

#include <QDir>
#include <QFile>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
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

} // namespace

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
