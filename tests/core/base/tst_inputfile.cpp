/*
 * Checks how input files are opened and read, and how the memory left to the process is worked out
 * from control group files. Opening anything but a regular file must fail with a FileReadError
 * instead of blocking, links are judged by their target, and a reader never goes past the size
 * found at opening. The file tests share one temporary directory for the whole run, so they use
 * distinct names or cope with what an earlier row left. The control group test builds its own tree
 * and passes the kernel's texts in as arguments.
 */
#include "core/base/inputfile.h"
#include "testsupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace qm;

class TestInputFile : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void notRegularIsRefusedAtOnce_data();
    void notRegularIsRefusedAtOnce();
    void linksAreFollowed_data();
    void linksAreFollowed();
    void readsNoFurtherThanTheSizeAtOpening();
    void piecesAndRewind();
    void controlGroupLimits_data();
    void controlGroupLimits();

private:
    // Lives as long as the test object, so files made in one row are still there in the next.
    QTemporaryDir m_dir;
};

void TestInputFile::notRegularIsRefusedAtOnce_data()
{
    QTest::addColumn<QString>("kind");
    for (const QString& kind : qmtest::notRegularFileKinds())
        QTest::newRow(qPrintable(kind)) << kind;
}

void TestInputFile::notRegularIsRefusedAtOnce()
{
    QFETCH(QString, kind);
    // The kind is part of the name, so the rows do not collide in the shared directory.
    const QString path = m_dir.filePath(kind + QStringLiteral(".csv"));
    QVERIFY(qmtest::makeNotRegularFile(path, kind));
    const QString message = path + QStringLiteral(" is not a regular file.");
    qmtest::HangGuard guard(QStringLiteral("opening a ") + kind);
    try {
        InputFile file(path);
        // Reached only if the constructor did not throw; the file is opened there, not at the
        // first read.
        QFAIL("opened");
    } catch (const FileReadError& e) {
        QCOMPARE(e.message(), message);
        QCOMPARE(e.reason(), QStringLiteral("not a regular file"));
    }
    // notRegularFile reports the same text as a value instead of an exception, so the two wordings
    // must stay equal.
    QCOMPARE(notRegularFile(path), std::optional<QString>(message));
}

void TestInputFile::linksAreFollowed_data()
{
    QTest::addColumn<QString>("target"); // empty: the link points nowhere
    QTest::addColumn<QString>("message"); // empty: read; %1 the link's path
    QTest::newRow("link to a file") << "file.csv" << "";
    QTest::newRow("link to a missing file") << "" << "Cannot read %1: No such file or directory";
    QTest::newRow("link to a pipe") << "pipe.csv" << "%1 is not a regular file.";
}

void TestInputFile::linksAreFollowed()
{
    QFETCH(QString, target);
    QFETCH(QString, message);
    const QString file = m_dir.filePath(QStringLiteral("file.csv"));
    QVERIFY(qmtest::writeFile(file, "A,1,2\n"));
    const QString pipe = m_dir.filePath(QStringLiteral("pipe.csv"));
    // The pipe stays in the shared directory after the first row, so later rows reuse it.
    if (!QFileInfo::exists(pipe))
        QVERIFY(qmtest::makeNotRegularFile(pipe, QStringLiteral("named pipe")));
    // QFile::link does not overwrite an existing name, so each row needs a link name of its own.
    const QString link = m_dir.filePath(QStringLiteral("link-%1.csv").arg(QTest::currentDataTag()));
    // Nothing creates gone.csv, which leaves the link dangling.
    QVERIFY(QFile::link(target.isEmpty() ? m_dir.filePath(QStringLiteral("gone.csv")) : m_dir.filePath(target), link));

    qmtest::HangGuard guard(QStringLiteral("opening a link"));
    if (message.isEmpty()) {
        QCOMPARE(readInputFile(link), QByteArray("A,1,2\n"));
        QVERIFY(!notRegularFile(link));
        return;
    }
    try {
        readInputFile(link);
        QFAIL("read");
    } catch (const FileReadError& e) {
        // The error names the link that was asked for, not the file it points to.
        QCOMPARE(e.message(), message.arg(link));
    }
    // A missing file is not "not a regular file": its opener says so.
    QCOMPARE(notRegularFile(link).has_value(), target == QLatin1String("pipe.csv"));
}

void TestInputFile::readsNoFurtherThanTheSizeAtOpening()
{
    const QString path = m_dir.filePath(QStringLiteral("growing.csv"));
    QVERIFY(qmtest::writeFile(path, "0123456789"));
    {
        InputFile in(path);
        QFile other(path);
        QVERIFY(other.open(QIODevice::Append));
        other.write("appended");
        // Closing flushes the 8 appended bytes to the file. If they stayed in the buffer, the
        // checks below would prove nothing.
        other.close();
        // The file now holds 18 bytes, but the reader keeps to the 10 it saw at opening.
        QCOMPARE(in.size(), 10);
        QCOMPARE(in.readAll(), QByteArray("0123456789"));
        QCOMPARE(in.read(100), QByteArray());
    }
    {
        // One that becomes shorter ends where it ends.
        InputFile in(path);
        // The file had 18 bytes when this reader opened it. Cut to 4, it must give those 4 and
        // then report the end, neither failing nor padding up to the old size.
        QVERIFY(QFile::resize(path, 4));
        QCOMPARE(in.readAll(), QByteArray("0123"));
        QCOMPARE(in.read(100), QByteArray());
    }
}

// Ten bytes read in pieces of four come as 4, 4 and 2, and then an empty array marks the end.
// rewind must reset both the position and the amount still allowed, or readAll would return
// nothing.
void TestInputFile::piecesAndRewind()
{
    const QString path = m_dir.filePath(QStringLiteral("pieces.csv"));
    QVERIFY(qmtest::writeFile(path, "0123456789"));
    InputFile in(path);
    QCOMPARE(in.read(4), QByteArray("0123"));
    QCOMPARE(in.read(4), QByteArray("4567"));
    QCOMPARE(in.read(4), QByteArray("89"));
    QCOMPARE(in.read(4), QByteArray());
    in.rewind();
    QCOMPARE(in.readAll(), QByteArray("0123456789"));
}

namespace {

// Lines in the form of /proc/self/mountinfo. The fourth field is the group shown at the top of the
// mount and the fifth is the mount point, so a group path has to be taken relative to the fourth
// before it is added to the fifth. The type after the dash tells version 2 from version 1.
const QByteArray V2_MOUNT = "41 31 0:38 / /sys/fs/cgroup rw,relatime - cgroup2 cgroup2 rw\n";
// Version 1 mounts its controllers apart, so the memory one must be picked by its option and not
// by its place in the list.
const QByteArray V1_MOUNT = "32 31 0:29 / /sys/fs/cgroup/cpu rw,relatime - cgroup cgroup rw,cpu\n"
                            "35 31 0:32 / /sys/fs/cgroup/memory rw,relatime - cgroup cgroup rw,memory\n";
// Version 1 writes "no limit" as this number.
const QByteArray V1_NO_LIMIT = "9223372036854771712";

} // namespace

// The expected figure is the limit minus the usage, with inactive file cache counted as free,
// taken at each level from the process's group upwards; the smallest result counts. For the
// version 1 parent that is 2000000 - (500000 - 100000) = 1600000. There total_inactive_file is the
// line that counts: the plain inactive_file of 1 would give 1500001.
void TestInputFile::controlGroupLimits_data()
{
    // The files of the groups: "path=content", paths below the test's root.
    QTest::addColumn<QByteArray>("procCgroup");
    QTest::addColumn<QByteArray>("mountInfo");
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<qint64>("left"); // -1: no limit
    // 1000000 - (400000 - 100000) = 700000.
    QTest::newRow("version 2, own group, inactive cache free")
        << QByteArray("0::/user.slice/app\n") << V2_MOUNT
        << QStringList{"/sys/fs/cgroup/user.slice/app/memory.max=1000000",
                       "/sys/fs/cgroup/user.slice/app/memory.current=400000",
                       "/sys/fs/cgroup/user.slice/app/memory.stat=anon 300000\ninactive_file 100000\n"}
        << qint64(700000);
    // Only the process's own group was read: a limit above it was not seen.
    QTest::newRow("version 2, limit on the parent")
        << QByteArray("0::/user.slice/app\n") << V2_MOUNT
        << QStringList{"/sys/fs/cgroup/user.slice/app/memory.max=max",
                       "/sys/fs/cgroup/user.slice/app/memory.current=100000",
                       "/sys/fs/cgroup/user.slice/memory.max=500000",
                       "/sys/fs/cgroup/user.slice/memory.current=300000"}
        << qint64(200000);
    // A version 1 memory controller was not read at all.
    QTest::newRow("version 1, limit on the parent")
        << QByteArray("9:name=systemd:/\n4:memory:/jobs/abc\n0::/\n") << V1_MOUNT
        << QStringList{"/sys/fs/cgroup/memory/jobs/abc/memory.limit_in_bytes=" + V1_NO_LIMIT,
                       "/sys/fs/cgroup/memory/jobs/abc/memory.usage_in_bytes=100000",
                       "/sys/fs/cgroup/memory/jobs/memory.limit_in_bytes=2000000",
                       "/sys/fs/cgroup/memory/jobs/memory.usage_in_bytes=500000",
                       "/sys/fs/cgroup/memory/jobs/memory.stat=inactive_file 1\ntotal_inactive_file 100000\n",
                       "/sys/fs/cgroup/memory/memory.limit_in_bytes=" + V1_NO_LIMIT}
        << qint64(1600000);
    // The own group leaves 800000 - 100000 = 700000 and the parent 1500000, so the smaller one
    // wins. The controller field "cpu,memory" is a list and must be searched for memory, not
    // compared whole.
    QTest::newRow("version 1, own limit below the parent's")
        << QByteArray("4:cpu,memory:/jobs/abc\n") << QByteArray(V1_MOUNT).replace("rw,memory", "rw,cpu,memory")
        << QStringList{"/sys/fs/cgroup/memory/jobs/abc/memory.limit_in_bytes=800000",
                       "/sys/fs/cgroup/memory/jobs/abc/memory.usage_in_bytes=100000",
                       "/sys/fs/cgroup/memory/jobs/memory.limit_in_bytes=2000000",
                       "/sys/fs/cgroup/memory/jobs/memory.usage_in_bytes=500000"}
        << qint64(700000);
    // In a container the mount shows the container's group at its top.
    QTest::newRow("version 1, mounted at the container's group")
        << QByteArray("4:memory:/docker/abc\n")
        << QByteArray("35 31 0:32 /docker/abc /sys/fs/cgroup/memory ro - cgroup cgroup rw,memory\n")
        << QStringList{"/sys/fs/cgroup/memory/memory.limit_in_bytes=3000000",
                       "/sys/fs/cgroup/memory/memory.usage_in_bytes=1000000"}
        << qint64(2000000);
    // 1000 - 5000 is negative and is held at 0, which keeps "nothing left" distinct from "no
    // limit".
    QTest::newRow("over its limit") << QByteArray("0::/app\n") << V2_MOUNT
                                    << QStringList{"/sys/fs/cgroup/app/memory.max=1000",
                                                   "/sys/fs/cgroup/app/memory.current=5000"}
                                    << qint64(0);
    // Both versions are mounted, each with its own way of writing "no limit". Neither may come out
    // as a very large remainder.
    QTest::newRow("no limit anywhere")
        << QByteArray("4:memory:/jobs\n0::/app\n") << V1_MOUNT + V2_MOUNT
        << QStringList{"/sys/fs/cgroup/memory/jobs/memory.limit_in_bytes=" + V1_NO_LIMIT,
                       "/sys/fs/cgroup/memory/jobs/memory.usage_in_bytes=100000",
                       "/sys/fs/cgroup/app/memory.max=max", "/sys/fs/cgroup/app/memory.current=100000"}
        << qint64(-1);
}

void TestInputFile::controlGroupLimits()
{
    QFETCH(QByteArray, procCgroup);
    QFETCH(QByteArray, mountInfo);
    QFETCH(QStringList, files);
    QFETCH(qint64, left);
    QTemporaryDir root;
    QVERIFY(root.isValid());
    for (const QString& file : files) {
        // Splits at the first equals sign. The path part starts with a slash, so it can be
        // appended to the root as it is.
        const qsizetype eq = file.indexOf(QLatin1Char('='));
        const QString path = root.path() + file.left(eq);
        QVERIFY(QDir().mkpath(QFileInfo(path).path()));
        QVERIFY(qmtest::writeFile(path, file.mid(eq + 1).toUtf8() + "\n"));
    }
    // The root is put before the mount points, so the groups of the machine running the test have
    // no influence.
    const std::optional<qint64> got = qm::detail::cgroupMemoryLeft(procCgroup, mountInfo, root.path());
    QCOMPARE(got.value_or(-1), left);
}

QTEST_GUILESS_MAIN(TestInputFile)
#include "tst_inputfile.moc"
