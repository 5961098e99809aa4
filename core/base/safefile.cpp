#include "core/base/safefile.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QTemporaryDir>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qm {

namespace {

QString shown(const QString& path)
{
    return QDir::toNativeSeparators(path);
}

// fsync, retried when a signal interrupts it.
int syncHandle(int fd)
{
    int r = 0;
    do {
        r = ::fsync(fd);
    } while (r != 0 && errno == EINTR);
    return r;
}

// Syncs a folder, so that a rename in it survives a power cut. Best effort:
// the file itself is already safe.
void syncFolder(const QString& folder)
{
    const QByteArray name = QFile::encodeName(folder);
    const int fd = ::open(name.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    syncHandle(fd);
    ::close(fd);
}

// Why a call on `file` failed: the operating system's own reason when the
// call left one in errno (cleared before the call), else Qt's text. After a
// write cut short, Qt's own text is often empty ("Unknown error") although
// the system said "No space left on device".
QString failureReason(const QFileDevice& file)
{
    const int error = errno;
    return error != 0 ? systemErrorText(error) : file.errorString();
}

// The file a target stands for: a symbolic link is followed to the end of
// its chain, even when that file does not exist yet, as QSaveFile follows it
// for the streamed outputs.
QString linkedFile(const QString& path)
{
    QFileInfo info(path);
    for (int depth = 0; depth < 128 && info.isSymLink(); ++depth)
        info.setFile(info.symLinkTarget());
    return info.isSymLink() ? path : info.filePath();
}

QString nonEmpty(QFile&, qint64 size)
{
    return size > 0 ? QString() : QStringLiteral("the file is empty");
}

} // namespace

QString systemErrorText(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

QString fileWriteMessage(const QString& path, const QString& why)
{
    return QStringLiteral("Cannot write %1: %2").arg(shown(path), why);
}

std::optional<QString> targetRefusal(const QString& path)
{
    const QByteArray name = QFile::encodeName(path);
    struct stat st {};
    if (::stat(name.constData(), &st) != 0)
        return std::nullopt; // nothing there yet (an unreachable folder fails at the write)
    if (S_ISDIR(st.st_mode))
        return fileWriteMessage(path, QStringLiteral("a folder of that name exists."));
    // As root access() says yes to a 0444 file; the mode says what the
    // user meant.
    if ((st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0 || ::access(name.constData(), W_OK) != 0)
        return fileWriteMessage(path, QStringLiteral("the file is read-only."));
    return std::nullopt;
}

void requireWritableTarget(const QString& path)
{
    if (const auto refusal = targetRefusal(path))
        throw FileWriteError(*refusal);
}

void writeFileSafely(const QString& path, const QByteArray& bytes)
{
    StreamedFile file(path);
    file.write(bytes);
    file.commit();
}

// ---------------------------------------------------------------- StreamedFile

StreamedFile::StreamedFile(const QString& path) : m_path(path)
{
    requireWritableTarget(path);
    m_file = std::make_unique<QSaveFile>(path);
    if (!m_file->open(QIODevice::WriteOnly)) {
        const QString why = m_file->errorString();
        m_file.reset();
        throw FileWriteError(fileWriteMessage(path, why));
    }
}

// QSaveFile removes its temporary file when it goes without commit().
StreamedFile::~StreamedFile() = default;

void StreamedFile::fail(const QString& why)
{
    // commit() after cancelWriting() discards the temporary file.
    m_file->cancelWriting();
    m_file->commit();
    m_file.reset();
    throw FileWriteError(fileWriteMessage(m_path, why));
}

void StreamedFile::write(const char* data, qint64 size)
{
    if (!m_file)
        throw FileWriteError(fileWriteMessage(m_path, QStringLiteral("the file was already closed.")));
    errno = 0;
    if (m_file->write(data, size) != size)
        fail(failureReason(*m_file));
    m_written += size;
}

void StreamedFile::commit()
{
    if (!m_file)
        throw FileWriteError(fileWriteMessage(m_path, QStringLiteral("the file was already closed.")));
    // QSaveFile::commit() flushes too, but renames even when that flush
    // failed.
    errno = 0;
    if (!m_file->flush() || m_file->error() != QFileDevice::NoError)
        fail(failureReason(*m_file));
    if (syncHandle(m_file->handle()) != 0)
        fail(systemErrorText(errno));
    struct stat st {};
    if (::fstat(m_file->handle(), &st) != 0)
        fail(systemErrorText(errno));
    if (st.st_size != m_written)
        fail(QStringLiteral("only %1 of %2 bytes reached the disk").arg(qint64(st.st_size)).arg(m_written));
    errno = 0;
    const bool done = m_file->commit();
    const QString why = done ? QString() : failureReason(*m_file);
    m_file.reset();
    if (!done)
        throw FileWriteError(fileWriteMessage(m_path, why));
}

// ---------------------------------------------------------------- StagedFiles

class StagedFiles::Folder {
public:
    explicit Folder(const QString& firstTarget)
        : dir(QFileInfo(firstTarget).absolutePath() + QStringLiteral("/.")
              + QFileInfo(firstTarget).fileName() + QStringLiteral("-XXXXXX"))
    {
    }
    QTemporaryDir dir;
};

StagedFiles::StagedFiles() = default;

StagedFiles::~StagedFiles() = default; // the folder goes with everything in it

QString StagedFiles::add(const QString& chosen, const QString& stagedName, Check check)
{
    // A link is followed, as QSaveFile does: the file it points to is
    // replaced, the link stays. A link into a folder that does not exist is
    // refused as the streamed outputs refuse it, never replaced by a file.
    const QString target = linkedFile(chosen);
    if (!QFileInfo(QFileInfo(target).absolutePath()).isDir())
        throw FileWriteError(fileWriteMessage(chosen, systemErrorText(ENOENT)));
    requireWritableTarget(target);
    if (!m_folder) {
        m_folder = std::make_unique<Folder>(target);
        if (!m_folder->dir.isValid()) {
            const QString why = m_folder->dir.errorString();
            m_folder.reset();
            throw FileWriteError(fileWriteMessage(target, why));
        }
    }
    Member member{target, m_folder->dir.filePath(stagedName), check ? std::move(check) : Check(nonEmpty)};
    m_members.push_back(std::move(member));
    return m_members.back().staged;
}

void StagedFiles::commit()
{
    if (!m_folder)
        return;
    // Every file is checked before the first one replaces its target.
    for (const Member& m : m_members) {
        QFile file(m.staged);
        if (!file.open(QIODevice::ReadOnly))
            throw FileWriteError(fileWriteMessage(m.target, file.errorString()));
        if (syncHandle(file.handle()) != 0)
            throw FileWriteError(fileWriteMessage(m.target, systemErrorText(errno)));
        const QString why = m.check(file, file.size());
        if (!why.isEmpty())
            throw FileWriteError(fileWriteMessage(m.target, why));
    }
    // A target may have turned read-only meanwhile.
    for (const Member& m : m_members)
        requireWritableTarget(m.target);
    for (const Member& m : m_members) {
        const QByteArray from = QFile::encodeName(m.staged);
        const QByteArray to = QFile::encodeName(m.target);
        struct stat st {};
        if (::stat(to.constData(), &st) == 0)
            ::chmod(from.constData(), st.st_mode & 07777);
        if (std::rename(from.constData(), to.constData()) != 0)
            throw FileWriteError(fileWriteMessage(m.target, systemErrorText(errno)));
    }
    syncFolder(QFileInfo(m_members.front().target).absolutePath());
    m_members.clear();
    m_folder.reset();
}

} // namespace qm
