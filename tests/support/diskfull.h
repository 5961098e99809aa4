#pragma once
// A nearly full disk for the tests of the file outputs, and a way to see
// that a failed write changed nothing.
//
//   const auto before = qmtest::folderSnapshot(dir.path());
//   {
//       qmtest::FileSizeLimit full(16);
//       QVERIFY_THROWS_EXCEPTION(qm::FileWriteError, write(target));
//   }
//   QCOMPARE(qmtest::folderSnapshot(dir.path()), before);
//
// FileSizeLimit makes writes fail past a size in every file; onSmallDisk
// gives a disk whose room the files share, as a nearly full disk does;
// asOtherUser runs a step as another user, who may not write where the
// tests' user made things.

#include <QByteArray>
#include <QMap>
#include <QString>
#include <functional>
#include <optional>
#include <sys/resource.h>

namespace qmtest {

// While it lives, every write of this process past `bytes` into any file
// fails with EFBIG, as writes fail with ENOSPC on a full disk: the file size
// limit (RLIMIT_FSIZE) is lowered and SIGXFSZ ignored, so that the write
// returns an error instead of ending the process. Needs no privileges. Keep
// it around the one call: test output written to a file fails too.
class FileSizeLimit {
public:
    explicit FileSizeLimit(qint64 bytes);
    ~FileSizeLimit();
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    struct rlimit m_old {};
    void (*m_oldHandler)(int) = nullptr;
};

// A real disk with little room: `body` runs in a child process on a small
// memory file system (tmpfs) of its own, mounted on an empty folder in a
// mount namespace that no other process sees (made with the root's rights,
// or as root of a user namespace where the system allows it). The body
// writes into `folder` and returns a text for the test to check (QTest's
// checks do not reach out of the child); fillDisk leaves it the room it
// wants. No value when the system lets no such file system be made: the
// test then skips.
//
//   const auto message = qmtest::onSmallDisk([](const QString& folder) {
//       qmtest::fillDisk(folder, 4096);
//       try { write(folder); } catch (const qm::Error& e) { return e.message(); }
//       return QStringLiteral("written");
//   });
//   if (!message)
//       QSKIP("no small file system can be mounted here");
std::optional<QString> onSmallDisk(const std::function<QString(const QString& folder)>& body);

// The user "nobody" of Debian: another user than the one who runs the tests.
inline constexpr unsigned OTHER_USER = 65534;

// `body` run in a child process as OTHER_USER, with its text given back as
// onSmallDisk gives it: what another user's program meets in files and
// folders this user made. No value when the tests do not run as root (the
// user cannot be changed): the test then skips.
std::optional<QString> asOtherUser(const std::function<QString()>& body);

// Lets OTHER_USER write `file` but not the folder that holds it: the folder
// and `top`, a folder above it, go to mode 0755, the file to 0666. False
// when a mode cannot be set.
bool writableFileInClosedFolder(const QString& top, const QString& file);

// Fills the file system of `folder` (a file "filler" in it) until only
// `room` bytes (a multiple of 4 KiB) are free. False when it cannot.
bool fillDisk(const QString& folder, qint64 room);

// Every file below `folder` (hidden ones and those in sub-folders too) with
// its content, by its path relative to `folder`. Two equal snapshots mean
// that nothing was changed, added or left behind.
QMap<QString, QByteArray> folderSnapshot(const QString& folder);

} // namespace qmtest
