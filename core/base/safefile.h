#pragma once
// Writing the files the program produces without ever losing the old one.
//
// Every output (KML, CSV, workbooks, shapefiles, map pages, crs.xml and
// settings.xml) is written through here:
//   - the data goes into a temporary file beside the target (same folder,
//     so the final rename replaces the target in one step);
//   - the file is flushed and synced to the disk, and each step is checked:
//     a full disk or a quota often shows only at the flush or the sync, after
//     every write() said yes;
//   - only then is it renamed over the target.
// On any failure the temporary file is removed, the target stays byte for
// byte as it was, and FileWriteError says which file and why: the operating
// system's own reason where it gives one ("No space left on device", "Disk
// quota exceeded", "Input/output error").
//
// A target that exists without any write permission bit (chmod 0444), or
// that the user may not write, is refused before anything is written, with
// one message whoever runs the program: as root the system itself would let
// the file be replaced, but a user who made a file read-only meant it.
//
// Files that a library creates by name (libxlsxwriter's package, shapelib's
// .shp/.shx/.dbf) are written into a staging folder beside the targets
// (StagedFiles); every staged file is synced and checked against what its
// own format says its size must be before the first of them replaces its
// target, so a set is replaced whole or not at all.
//
// Unix calls (fsync, stat, access); not thread-safe for one target.

#include "core/base/errors.h"

#include <QFile>
#include <QSaveFile>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace qm {

// A file that could not be written or must not be replaced; the message
// names the file and the cause ("Cannot write /data/a.kml: File too large").
class FileWriteError : public Error {
public:
    using Error::Error;
};

// Why `path` must not be written: it exists and is read-only (no write
// permission bit, or not writable by this user), or it is a folder. No value
// when it may be written (it does not exist, or is a writable file). The
// message is the same for every output.
std::optional<QString> targetRefusal(const QString& path);

// Throws FileWriteError with targetRefusal's message when there is one.
void requireWritableTarget(const QString& path);

// Writes `bytes` to `path` as described above. Throws FileWriteError.
void writeFileSafely(const QString& path, const QByteArray& bytes);

// The same write in pieces, for an output too large to hold at once:
//
//   StreamedFile out(path);   // a refused target throws here
//   out.write(piece); ...     // into the temporary file
//   out.commit();             // flushed, synced, checked, renamed
//
// Every call throws FileWriteError on failure. Without a successful commit()
// (a failure, a cancel, an exception on the way) the destructor removes the
// temporary file and the target stays as it was.
class StreamedFile {
public:
    explicit StreamedFile(const QString& path);
    ~StreamedFile();
    StreamedFile(const StreamedFile&) = delete;
    StreamedFile& operator=(const StreamedFile&) = delete;

    void write(const char* data, qint64 size);
    void write(const QByteArray& bytes) { write(bytes.constData(), bytes.size()); }
    void commit();

private:
    [[noreturn]] void fail(const QString& why);

    QString m_path;
    std::unique_ptr<QSaveFile> m_file;
    qint64 m_written = 0;
};

// A set of files written by a library under temporary names and then put in
// place together.
//
//   StagedFiles set;
//   const QString shp = set.add(target, QStringLiteral("polygon.shp"), check);
//   ... the library writes shp ...
//   set.commit(); // throws FileWriteError; the targets are replaced now
//
// Without a successful commit() the destructor removes every staged file.
class StagedFiles {
public:
    // Tells why a staged file is not complete (the empty text when it is).
    // `file` is open for reading at its start; `size` is its size in bytes.
    using Check = std::function<QString(QFile& file, qint64 size)>;

    StagedFiles();
    ~StagedFiles();
    StagedFiles(const StagedFiles&) = delete;
    StagedFiles& operator=(const StagedFiles&) = delete;

    // Adds a target and returns the path the library is to write it to: a
    // file named `stagedName` in a hidden folder beside the first target
    // (all targets of a set share that folder). A refused target
    // (targetRefusal) or a folder that takes no file throws FileWriteError.
    // Without a check a staged file only has to be non-empty. A target that
    // is a symbolic link stands for the file it points to (as with
    // writeFileSafely): that file is replaced and the link stays; a target
    // whose folder does not exist (a dangling link into a missing folder
    // included) throws "No such file or directory".
    QString add(const QString& target, const QString& stagedName, Check check = {});

    // Checks every staged file (present, synced to the disk, complete by its
    // check), then renames each over its target in the order added. An
    // existing target's permissions pass to its replacement. Throws
    // FileWriteError; when a check fails, no target has been touched.
    void commit();

private:
    struct Member {
        QString target;
        QString staged;
        Check check;
    };
    class Folder;
    std::unique_ptr<Folder> m_folder;
    std::vector<Member> m_members;
};

// The message of a failed write of `path` ("Cannot write <path>: <why>").
QString fileWriteMessage(const QString& path, const QString& why);

// The operating system's text of an errno value ("No space left on device"),
// for the writers whose library leaves the reason in errno.
QString systemErrorText(int error);

} // namespace qm
