#pragma once
// Reading a file that a user named (a CSV file, a batch file, a dropped
// file) or one of the program's own files (crs.xml, settings.xml, the
// databases), so that no path can hold the program or feed it without end.
//
//   InputFile in(path);          // throws FileReadError
//   const QByteArray all = in.readAll();
//
// Only a regular file is read, once links are followed: a named pipe, a
// socket, a device (/dev/zero) or a folder is refused at once with
// "<path> is not a regular file.", before anything waits on it. The file is
// opened without waiting (O_NONBLOCK) and the opened descriptor's type is
// checked again, so a path swapped between the check and the open is
// refused too. A read never goes past the size the file had when it was
// opened: a file that grows meanwhile is read as it was; one that shrinks
// ends where it ends.
//
// Any other failure names the file and gives the system's reason:
// "Cannot read <path>: No such file or directory".
//
// A reader that keeps what it reads judges a file from its first piece and
// reads the rest a piece at a time (INPUT_PIECE_BYTES), never the whole size
// at once; one that would keep the whole file first asks requireRoom(), which
// refuses a file larger than the memory the process can still have, from
// its size alone.
//
// Unix calls (stat, open, pread, getrlimit) and /proc, /sys for memory.

#include "core/base/errors.h"

#include <QByteArray>
#include <QString>
#include <optional>

namespace qm {

// A file that cannot be read. message() names the file ("Cannot read
// /data/a.csv: Permission denied", "/data/fifo.csv is not a regular
// file."); reason() is the cause alone, for callers that name the file
// themselves ("Permission denied", "not a regular file").
class FileReadError : public Error {
public:
    FileReadError(QString message, QString reason) : Error(std::move(message)), m_reason(std::move(reason)) {}
    const QString& reason() const noexcept { return m_reason; }

private:
    QString m_reason;
};

// Why `path` must not be opened by a reader that opens it itself (SQLite):
// "<path> is not a regular file." when something other than a regular file
// stands there, links followed. No value for a regular file, and none when
// nothing is there (the opener's own message says so).
std::optional<QString> notRegularFile(const QString& path);

// Bytes read at a time by the readers of whole files.
constexpr qint64 INPUT_PIECE_BYTES = qint64(1) << 20;

// The bytes this process can still have in memory now: the least of what the
// system has available (MemAvailable and free swap), what the process's
// limits leave (RLIMIT_AS less its address space, RLIMIT_DATA less its data)
// and what its control groups leave (cgroupMemoryLeft). No value when none
// of them can be told.
std::optional<qint64> memoryLeft();

// Gives the memory the process has freed back to the system, where the
// allocator keeps it for later use otherwise (glibc keeps freed blocks of
// less than its mapping threshold, which grows to 32 MiB): after a window
// lets go of a file, the memory it held is the system's again. Nothing on
// other systems.
void returnFreedMemory();

namespace detail {
// What the memory limits of the process's control groups leave: for its
// group of the version 2 hierarchy (memory.max less memory.current) and of
// a version 1 memory controller (memory.limit_in_bytes less
// memory.usage_in_bytes), and for every group above it up to the
// hierarchy's mount point, the least; inactive page cache counts as free.
// `procCgroup` and `mountInfo` are the texts of /proc/self/cgroup and
// /proc/self/mountinfo; the groups' files are read under `root` + the
// mount point (`root` empty but for tests). No value when no group has a
// limit.
std::optional<qint64> cgroupMemoryLeft(const QByteArray& procCgroup, const QByteArray& mountInfo, const QString& root);
} // namespace detail

// Throws FileTooLargeError ("The file is too large to be read into memory:
// <path>.") when `bytes` are more than memoryLeft(): what a reader or a
// window will hold for the file `path` is judged before it is made.
void requireMemoryFor(const QString& path, qint64 bytes);

class InputFile {
public:
    // Opens `path` for reading as described above. Throws FileReadError.
    explicit InputFile(const QString& path);
    ~InputFile();
    InputFile(const InputFile&) = delete;
    InputFile& operator=(const InputFile&) = delete;

    // The size in bytes at the opening: no read goes past it.
    qint64 size() const { return m_size; }

    // Throws FileTooLargeError ("The file is too large to be read into
    // memory: <path>.") when the file's size is more than memoryLeft(): a
    // reader that keeps the file's text asks before it reads anything.
    void requireRoom() const;

    // The next bytes, at most `maxBytes`; empty at the end. Throws
    // FileReadError.
    QByteArray read(qint64 maxBytes);
    // Everything from here to the end. Throws FileReadError, and
    // std::bad_alloc when the rest does not fit in memory.
    QByteArray readAll();
    // Whether everything up to the size has been read.
    bool atEnd() const { return m_pos >= m_size; }
    // Back to the first byte.
    void rewind() { m_pos = 0; }

private:
    qint64 readInto(char* data, qint64 maxBytes);

    QString m_path;
    int m_fd = -1;
    qint64 m_size = 0;
    qint64 m_pos = 0;
};

// The whole content of `path`: InputFile(path).readAll().
QByteArray readInputFile(const QString& path);

} // namespace qm
