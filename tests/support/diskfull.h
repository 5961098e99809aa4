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

#include <QByteArray>
#include <QMap>
#include <QString>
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

// Every file below `folder` (hidden ones and those in sub-folders too) with
// its content, by its path relative to `folder`. Two equal snapshots mean
// that nothing was changed, added or left behind.
QMap<QString, QByteArray> folderSnapshot(const QString& folder);

} // namespace qmtest
