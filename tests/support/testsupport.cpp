/*
 * Gives tests large CSV files, child runs under a memory limit, paths that are not regular files,
 * a watchdog against hangs, and reference tables. In a large file test the parent writes the CSV
 * and starts its own executable again with environment variables that carry the path and the
 * limit. The child reads them, limits itself unless a memory group already does, and prints lines
 * that the parent parses into "loaded" or "refused". Helpers report failure through QTest::qFail,
 * which does not leave the calling function, so callers must look at QTest::currentTestFailed
 * before they go on.
 */
#include "testsupport.h"

#include "widgets/interaction.h"

#include <cmath>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLocale>
#include <QProcess>
#include <QMap>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>
#include <cerrno>
#include <fcntl.h>

namespace qmtest {

// Resizing moves the end of the file without writing data, so where the file system supports holes
// even a huge size takes hardly any disk space.
bool makeSparseFile(const QString& path, qint64 size)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.resize(size);
}

namespace {

// `line` repeated to about `bytes`, written a block at a time.
bool writeRepeated(const QString& path, const QByteArray& head, const QByteArray& line, qint64 lines)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(head) != head.size())
        return false;
    // A block is built once in memory and written again and again: 250000 lines of 40 bytes are 10
    // MB, for a file of 300 MB.
    constexpr qint64 blockLines = 250000;
    const QByteArray block = line.repeated(blockLines);
    for (qint64 done = 0; done < lines; done += blockLines) {
        // The last block is cut to the lines still due, so the row count is exact even when it is
        // no multiple of the block.
        const qint64 n = std::min(blockLines, lines - done);
        if (file.write(block.constData(), n * line.size()) != n * line.size())
            return false;
    }
    // QFile buffers its writes; flushing here lets a late error, such as a full disk, count as
    // failure.
    return file.flush();
}

} // namespace

QString largeCsvFile(const QString& kind, qint64* rows)
{
    // Both statics last as long as the process: each kind is written once and shared by later
    // rows, and the folder goes at normal exit.
    static QTemporaryDir dir;
    static QMap<QString, QPair<QString, qint64>> made;
    if (!made.contains(kind)) {
        // A kind that matches neither name gets the 5 million point rows, so "many rows" needs no
        // test of its own.
        const bool dense = kind == QLatin1String("cell-dense");
        const bool million = kind == QLatin1String("million points");
        const QString path = dir.filePath(dense     ? QStringLiteral("dense.csv")
                                          : million ? QStringLiteral("million.csv")
                                                    : QStringLiteral("points.csv"));
        // The dense file has 20 cells a row, 150 million in all; the point rows are 32 bytes each,
        // about 160 MB for 5 million.
        const qint64 n = dense ? 7500000 : million ? 1000000 : 5000000;
        const bool ok = dir.isValid()
                        && (dense ? writeRepeated(path, {}, QByteArray("1,").repeated(19) + "1\n", n)
                                  : writeRepeated(path, "Name,Northing,Easting\n", "P0000001,1520582.494,662176.290\n", n));
        // A failed write is remembered too, as an empty path, so later calls fail at once instead
        // of filling the disk again.
        made.insert(kind, {ok ? path : QString(), n});
    }
    if (rows)
        *rows = made[kind].second;
    return made[kind].first;
}

bool addLargeFileRows()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<qint64>("limit");
    // The value is in kB, so this is 4 GiB. A process that maps more before it loads anything, as
    // under AddressSanitizer, would be over each limit below from the start.
    if (processStatusKb("VmSize:") > 4 * 1024 * 1024)
        return false;
    // Limits are in tenths of a GiB to stay in whole numbers: 8 gives 8 * 2^30 / 10 = 858993459
    // bytes.
    for (const char* kind : {"cell-dense", "many rows"})
        for (const qint64 tenthsGiB : {8, 15, 25})
            QTest::addRow("%s, %.1f GiB", kind, tenthsGiB / 10.0)
                << QString::fromLatin1(kind) << tenthsGiB * (qint64(1) << 30) / 10;
    return true;
}

void runLargeFileUnderLimit()
{
    QFETCH(QString, kind);
    QFETCH(qint64, limit);
    qint64 rows = 0;
    const QString path = largeCsvFile(kind, &rows);
    QVERIFY(!path.isEmpty());
    const QByteArray output = runSelfAsChild(
        {{QStringLiteral("QM_LIMITED_FILE"), path}, {QStringLiteral("QM_ADDRESS_SPACE"), QString::number(limit)}});
    // A failed child has already been reported; parsing its output would only add a second,
    // misleading failure.
    if (QTest::currentTestFailed())
        return;
    qDebug("%s", checkLoadedOrRefused(output, path, rows).constData());
}

// Empty in an ordinary run. The parent sets the variable only for the child, so a test can tell by
// it which side it is on.
QString limitedFile()
{
    return qEnvironmentVariable("QM_LIMITED_FILE");
}

bool limitAddressSpace()
{
    if (qEnvironmentVariableIsSet("QM_MEMORY_GROUP"))
        return true; // the group's limit holds
    // An unset or unreadable variable gives 0, which counts as failure below rather than as a run
    // without limit.
    const qint64 bytes = qEnvironmentVariable("QM_ADDRESS_SPACE").toLongLong();
    struct rlimit limit {};
    // The hard limit is lowered with the soft one, so that an unprivileged process cannot raise it
    // again later.
    limit.rlim_cur = limit.rlim_max = rlim_t(bytes);
    const bool set = bytes > 0 && ::setrlimit(RLIMIT_AS, &limit) == 0;
    // The leading newline keeps the message on a line of its own, whatever was printed before it.
    if (!set)
        std::printf("\nno memory limit\n");
    return set;
}

bool runAfterLoad()
{
    return qEnvironmentVariableIsSet("QM_RUN_AFTER_LOAD");
}

namespace {

// The folder of this process's group of the version 1 memory controller:
// its mount from /proc/self/mountinfo, its path from /proc/self/cgroup.
QString ownMemoryGroup(QString* why)
{
    QString mountRoot, mountPoint;
    for (const QByteArray& line : readFile(QStringLiteral("/proc/self/mountinfo")).split('\n')) {
        // The number of optional fields before " - " varies, so each side is split by itself. In
        // "36 25 0:31 / /sys/fs/cgroup/memory rw - cgroup cgroup rw,memory" the root is "/", the
        // mount point before[4], and the controllers stand among the options in after[2].
        const qsizetype dash = line.indexOf(" - ");
        const QList<QByteArray> before = line.left(dash).split(' ');
        const QList<QByteArray> after = line.mid(dash + 3).split(' ');
        if (dash > 0 && before.size() >= 5 && after.size() >= 3 && after[0] == "cgroup"
            && after[2].trimmed().split(',').contains("memory")) {
            mountRoot = QString::fromUtf8(before[3]);
            mountPoint = QString::fromUtf8(before[4]);
        }
    }
    if (mountPoint.isEmpty()) {
        *why = QStringLiteral("no version 1 memory controller is mounted");
        return {};
    }
    for (const QByteArray& line : readFile(QStringLiteral("/proc/self/cgroup")).split('\n')) {
        const QList<QByteArray> fields = line.split(':');
        if (fields.size() >= 3 && fields[1].split(',').contains("memory")) {
            // A line reads "9:memory:/a/b". The path may itself contain colons, so everything from
            // the third field on is joined again.
            QString path = QString::fromUtf8(fields.mid(2).join(':'));
            if (mountRoot != QStringLiteral("/")) {
                if (!path.startsWith(mountRoot)) {
                    *why = QStringLiteral("this process's memory group is outside the mount");
                    return {};
                }
                // The mount may show only part of the hierarchy: with root "/box" the group
                // "/box/run" lies at "/run" below the mount point.
                path = path.mid(mountRoot.size());
            }
            return mountPoint + path;
        }
    }
    *why = QStringLiteral("this process is in no memory group");
    return {};
}

bool writeGroupFile(const QString& dir, const char* name, qint64 value)
{
    QFile file(dir + QLatin1Char('/') + QLatin1String(name));
    // The kernel sees the value only when the buffer is flushed, so a limit it refuses shows up in
    // the result of flush.
    return file.open(QIODevice::WriteOnly) && file.write(QByteArray::number(value)) > 0 && file.flush();
}

// Returns -1 when the file is missing or holds no number, since 0 is a valid reading.
qint64 groupValue(const QString& dir, const char* name)
{
    bool ok = false;
    const qint64 n = readFile(dir + QLatin1Char('/') + QLatin1String(name)).trimmed().toLongLong(&ok);
    return ok ? n : -1;
}

} // namespace

// On each failure m_dir stays or becomes empty and m_why holds the reason, so a caller can skip
// the test instead of failing it.
MemoryGroup::MemoryGroup(qint64 bytes)
{
    if (::geteuid() != 0) {
        m_why = QStringLiteral("making a memory group needs the test to run as root");
        return;
    }
    const QString own = ownMemoryGroup(&m_why);
    if (own.isEmpty())
        return;
    // The process id keeps parallel test runs apart, the counter the groups made within one run.
    static int made = 0;
    const QString dir = QStringLiteral("%1/qmtest-%2-%3").arg(own).arg(::getpid()).arg(++made);
    if (::mkdir(QFile::encodeName(dir).constData(), 0755) != 0) {
        m_why = QStringLiteral("%1 cannot be made: %2").arg(dir, QString::fromLocal8Bit(std::strerror(errno)));
        return;
    }
    // Set only once mkdir has succeeded, so the destructor never removes a folder that this object
    // did not make.
    m_dir = dir;
    // With swap, memory and swap together: the group is then ended, not
    // slowed, at its limit.
    if (!writeGroupFile(dir, "memory.limit_in_bytes", bytes)) {
        m_why = QStringLiteral("the limit of %1 cannot be set").arg(dir);
        ::rmdir(QFile::encodeName(dir).constData());
        m_dir.clear();
        return;
    }
    // Must follow the plain limit: the kernel refuses a combined limit below the memory limit. The
    // result is ignored because the file does not exist where swap accounting is off.
    writeGroupFile(dir, "memory.memsw.limit_in_bytes", bytes);
}

// A group can stay busy briefly after its last process ends. It is tried up to 50 times, 0.1 s
// apart, about 5 s in all; an error other than EBUSY ends the attempts.
MemoryGroup::~MemoryGroup()
{
    if (m_dir.isEmpty())
        return;
    // The child has ended: the group is empty and goes (its page cache
    // passes to the group above).
    for (int i = 0; i < 50 && ::rmdir(QFile::encodeName(m_dir).constData()) != 0 && errno == EBUSY; ++i)
        ::usleep(100000);
}

// Writing a process id to this file moves that process into the group; runSelfAsChild does so for
// its child.
QString MemoryGroup::procsFile() const
{
    return m_dir + QStringLiteral("/cgroup.procs");
}

// The peak includes page cache, so reading a large file raises it beyond what the process
// allocates.
qint64 MemoryGroup::peakBytes() const
{
    return groupValue(m_dir, "memory.max_usage_in_bytes");
}

// Can be above 0 even after a successful load, because the kernel first reclaims page cache when
// the limit is reached.
qint64 MemoryGroup::failCount() const
{
    return groupValue(m_dir, "memory.failcnt");
}

// With mustLoad false both loading and a proper refusal pass. The last row demands loading: its
// file is only about 32 MB against a limit of 400 MiB.
void addGroupLimitRows()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<qint64>("limit");
    QTest::addColumn<bool>("mustLoad");
    for (const char* kind : {"cell-dense", "many rows"})
        for (const qint64 mib : {500, 800})
            QTest::addRow("%s, %lld MiB", kind, static_cast<long long>(mib))
                << QString::fromLatin1(kind) << (mib << 20) << false;
    QTest::addRow("million points, 400 MiB") << QStringLiteral("million points") << (qint64(400) << 20) << true;
}

void runLargeFileInGroup(bool runs)
{
    QFETCH(QString, kind);
    QFETCH(qint64, limit);
    QFETCH(bool, mustLoad);
    // Declared before the child is run, so the group is removed only after runSelfAsChild has
    // waited for the child, on each way out of this function.
    const MemoryGroup group(limit);
    if (!group.made())
        QSKIP(qPrintable(group.why()));
    qint64 rows = 0;
    const QString path = largeCsvFile(kind, &rows);
    QVERIFY(!path.isEmpty());
    // QM_MEMORY_GROUP makes limitAddressSpace return true without setting a limit, so the group
    // alone bounds the child.
    QList<QPair<QString, QString>> env{{QStringLiteral("QM_LIMITED_FILE"), path},
                                       {QStringLiteral("QM_MEMORY_GROUP"), QStringLiteral("1")}};
    if (mustLoad)
        env.append({QStringLiteral("QM_RUN_AFTER_LOAD"), QStringLiteral("1")});
    const QByteArray output = runSelfAsChild(env, &group);
    if (QTest::currentTestFailed())
        return;
    const QByteArray outcome = checkLoadedOrRefused(output, path, rows);
    qDebug("%s, group peak %lld MiB, limit reached %lld times", outcome.constData(),
           static_cast<long long>(group.peakBytes() >> 20), static_cast<long long>(group.failCount()));
    if (!mustLoad)
        return;
    QCOMPARE(outcome, QByteArray("loaded"));
    if (runs) {
        // The search includes the newline, so "ran" counts only at the start of a line. Those 5
        // characters are skipped, and the rest of the line must equal the row count.
        const qsizetype at = output.indexOf("\nran ");
        QVERIFY2(at >= 0, output.constData());
        QCOMPARE(output.mid(at + 5).split('\n').first().trimmed(), QByteArray::number(rows));
    }
}

void printImportOutcome(const QString& box, const QString& file, qint64 rows)
{
    // Printed only when there was a box, because checkLoadedOrRefused takes the mere presence of
    // the key as a refusal.
    if (!box.isEmpty())
        std::printf("\nbox %s", box.toUtf8().constData());
    std::printf("\nfile %s\nrows %lld\n", file.toUtf8().constData(), static_cast<long long>(rows));
}

QByteArray checkLoadedOrRefused(const QByteArray& output, const QString& path, qint64 rows)
{
    // Each line is split at its first blank: "rows 1000000" becomes key "rows" with value
    // "1000000". Other test output lands here as well and does no harm unless it starts with one
    // of the keys; a later line replaces an earlier one. "file " with nothing after it still
    // counts as said.
    QMap<QByteArray, QByteArray> said;
    for (const QByteArray& line : output.split('\n')) {
        const qsizetype blank = line.indexOf(' ');
        if (blank > 0)
            said.insert(line.left(blank), line.mid(blank + 1));
        else if (!line.isEmpty())
            said.insert(line, QByteArray());
    }
    // Marks the test as failed and gives the caller an empty result, which is neither of the two
    // outcomes.
    const auto fail = [&](const char* what) {
        QTest::qFail(QByteArray(what + QByteArray(": ") + output).constData(), __FILE__, __LINE__);
        return QByteArray();
    };
    if (!said.contains("file") || !said.contains("rows"))
        return fail("the child did not say what it holds");
    if (!said.contains("box")) {
        // Path and row count must both match, so a load that stopped part way does not pass as
        // whole.
        if (said["file"] != path.toUtf8() || said["rows"].toLongLong() != rows)
            return fail("the file was not taken in whole");
        return "loaded";
    }
    if (said["box"] != QStringLiteral("The file is too large to be read into memory: %1.").arg(path).toUtf8())
        return fail("another box than the one of a file too large");
    // A refusal must also leave the child with no file and no rows, not with a part of the data.
    if (!said["file"].isEmpty() || said["rows"].toLongLong() != 0)
        return fail("a refused file left something behind");
    return "refused";
}

// Each report posts an event, and the next report looks whether it was delivered meanwhile. With
// three reports and an event loop that runs only between the first two, reports is 3 and answered
// is 1.
EventLoopTurns eventLoopTurnsAtReports(qm::RecordingInteraction& rec, const std::function<void()>& step)
{
    EventLoopTurns turns;
    bool pending = false; // the event posted at the last report waits
    QObject context;
    const auto before = rec.onProgress;
    rec.onProgress = [&](qint64 done, qint64 total) {
        if (turns.reports > 0 && !pending)
            ++turns.answered;
        ++turns.reports;
        pending = true;
        // A queued call waits until events are processed, even within one thread, so `pending`
        // drops only if the step lets the event loop run.
        QMetaObject::invokeMethod(&context, [&] { pending = false; }, Qt::QueuedConnection);
        if (before)
            before(done, total);
    };
    step();
    // The hook refers to locals of this function, so the former one has to be back before it
    // returns.
    rec.onProgress = before;
    // No report follows the last one, so its event is judged here, before the forced delivery
    // below could make it look answered.
    if (turns.reports > 0 && !pending)
        ++turns.answered;
    // An event the step left undelivered goes now, while `pending` lives.
    QCoreApplication::sendPostedEvents(&context, QEvent::MetaCall);
    return turns;
}

// The key must include its colon. "VmSize:   123456 kB" gives 123456; an absent key or unreadable
// file gives -1.
qint64 processStatusKb(const char* key)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(key))
            return line.mid(qsizetype(std::strlen(key))).simplified().split(' ').first().toLongLong();
    return -1;
}

bool startMemoryMeasure(qint64 megabytes)
{
    if (megabytes > 0) {
        // The limit is relative to what is mapped now: 200 MB in use and 100 allowed make 300. A
        // failed reading turns negative here and is caught before setrlimit. With megabytes 0 no
        // limit is set.
        const qint64 used = processStatusKb("VmSize:") * 1024;
        struct rlimit limit {};
        limit.rlim_cur = limit.rlim_max = rlim_t(used + megabytes * 1024 * 1024);
        if (used <= 0 || ::setrlimit(RLIMIT_AS, &limit) != 0)
            return false;
    }
    // "5" sets the peak (VmHWM) back to the resident memory.
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    // Failure is tolerated: the peak then counts from the start of the process instead of from
    // here.
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
    return true;
}

QByteArray runSelfAsChild(const QList<QPair<QString, QString>>& env, const MemoryGroup* group)
{
    QProcess child;
    if (group) {
        // The child enters the group before it runs the test executable,
        // so that all of its memory counts.
        const QByteArray procs = QFile::encodeName(group->procsFile());
        // The path is encoded and captured beforehand, because the child must not allocate memory
        // between fork and exec.
        child.setChildProcessModifier([procs] {
            // Only calls that are safe between fork and exec.
            char digits[24];
            // The digits come out last first and are then turned round: 4711 is stored as 1, 1, 7,
            // 4. The test on n makes the loop run at least once.
            int n = 0;
            for (long pid = long(::getpid()); pid > 0 || n == 0; pid /= 10)
                digits[n++] = char('0' + pid % 10);
            char text[24];
            for (int i = 0; i < n; ++i)
                text[i] = digits[n - 1 - i];
            // getpid ran in the child, so it is the child's own id that is written. If joining
            // fails, the child ends with status 3 rather than run without the limit.
            const int fd = ::open(procs.constData(), O_WRONLY | O_CLOEXEC);
            if (fd < 0 || ::write(fd, text, size_t(n)) != n)
                ::_exit(3);
            ::close(fd);
        });
    }
    QProcessEnvironment vars = QProcessEnvironment::systemEnvironment();
    for (const auto& [name, value] : env)
        vars.insert(name, value);
    // Under AddressSanitizer freed memory is held back for a while.
    vars.insert(QStringLiteral("ASAN_OPTIONS"),
                vars.value(QStringLiteral("ASAN_OPTIONS")) + QStringLiteral(":quarantine_size_mb=0"));
    child.setProcessEnvironment(vars);
    // No arguments are passed, so what the child does differently depends on its environment
    // alone.
    child.start(QCoreApplication::applicationFilePath(), {});
    // Also false when the executable could not be started. The second wait collects the killed
    // process before the QProcess goes.
    if (!child.waitForFinished(120000)) {
        child.kill();
        child.waitForFinished(5000);
        QTest::qFail("the child process did not end", __FILE__, __LINE__);
        return {};
    }
    const QByteArray output = child.readAllStandardOutput();
    // A failed test makes the child's exit code nonzero, so its failures count here too. After a
    // crash the code is the signal number. The output is returned either way.
    if (child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0)
        QTest::qFail(("the child process failed (" + QByteArray(child.exitStatus() == QProcess::CrashExit ? "signal " : "status ")
                      + QByteArray::number(child.exitCode()) + "): " + output)
                         .constData(),
                     __FILE__, __LINE__);
    return output;
}

QString resourcesDir() { return QStringLiteral(QM_RESOURCES_DIR); }
QString testDataDir() { return QStringLiteral(QM_TEST_DATA_DIR); }
QString sourceDir() { return QStringLiteral(QM_SOURCE_DIR); }

// An unreadable file and an empty one both give an empty array; a caller that must tell them apart
// needs another check.
QByteArray readFile(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    return f.write(bytes) == bytes.size();
}

// An empty kind succeeds and makes nothing, which suits the "missing file" row; an unknown kind is
// a failure.
bool makeNotRegularFile(const QString& path, const QString& kind)
{
    const QByteArray name = QFile::encodeName(path);
    if (kind.isEmpty())
        return true;
    // Opening a pipe to read blocks until somebody writes, so code that does not look at the file
    // type first would hang on it.
    if (kind == QLatin1String("named pipe"))
        return ::mkfifo(name.constData(), 0644) == 0;
    // The device never reaches an end, so reading it whole would not finish.
    if (kind == QLatin1String("link to a device"))
        return QFile::link(QStringLiteral("/dev/zero"), path);
    if (kind == QLatin1String("folder"))
        return QDir().mkdir(path);
    if (kind == QLatin1String("socket")) {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        // Room is kept for the closing zero that the zeroed struct supplies: with a sun_path of
        // 108 bytes, 107 is the longest name.
        if (name.size() >= qsizetype(sizeof(address.sun_path)))
            return false;
        std::memcpy(address.sun_path, name.constData(), size_t(name.size()));
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        if (fd < 0)
            return false;
        // The socket file stays after the socket is closed.
        const bool bound = ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0;
        ::close(fd);
        return bound;
    }
    return false;
}

// These words must stay the ones makeNotRegularFile compares with, or it returns false for them.
QStringList notRegularFileKinds()
{
    return {QStringLiteral("named pipe"), QStringLiteral("link to a device"), QStringLiteral("socket"),
            QStringLiteral("folder")};
}

// The %1 stays in the message for the test to fill with its path, which is not known when the rows
// are made.
void addUnreadableFileRows()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("message");
    QTest::newRow("missing file") << QString() << QStringLiteral("Cannot read %1: No such file or directory");
    for (const char* kind : {"named pipe", "link to a device", "folder"})
        QTest::newRow(kind) << QString::fromLatin1(kind) << QStringLiteral("%1 is not a regular file.");
}

// Shared by the guard and its thread; `done` is read and written only under the mutex.
struct HangGuard::State {
    std::mutex mutex;
    std::condition_variable ended;
    bool done = false;
    std::thread watcher;
};

HangGuard::HangGuard(const QString& what, int seconds) : m_state(new State)
{
    const QByteArray text = what.toUtf8();
    // The thread gets the state pointer and copies of the other values, so it does not depend on
    // the guard object or the caller's string.
    m_state->watcher = std::thread([state = m_state, text, seconds] {
        std::unique_lock<std::mutex> lock(state->mutex);
        // The condition is checked before waiting and after each wake-up, so neither a guard that
        // ends before the thread waits nor a spurious wake-up causes a false alarm.
        if (state->ended.wait_for(lock, std::chrono::seconds(seconds), [state] { return state->done; }))
            return;
        std::fprintf(stderr, "FAIL!  : %s did not end within %d s: it blocks\n", text.constData(), seconds);
        std::fflush(stderr);
        // A blocked thread cannot be unwound, so the whole process ends, without destructors or
        // exit handlers.
        std::_Exit(1);
    });
}

HangGuard::~HangGuard()
{
    {
        std::lock_guard<std::mutex> lock(m_state->mutex);
        m_state->done = true;
    }
    m_state->ended.notify_one();
    // The join must come before the delete, since the thread uses the mutex and the flag until it
    // returns.
    m_state->watcher.join();
    delete m_state;
}

QList<ConfigFileForm> configFileForms(const QByteArray& text)
{
    // The replacements look for exactly this tag; a text whose root is written differently would
    // pass through them unchanged.
    const QByteArray root = "<root version=\"1.0\">";
    QList<ConfigFileForm> forms;
    QByteArray t = text;
    t.replace(root, "<root xmlns=\"urn:x\" version=\"1.0\">");
    forms.append({"default namespace", t, "xmlns=\"urn:x\""});

    // Only a letter after "<" or "</" matches, so "<?xml" and comments stay as they are, while
    // "</item>" becomes "</q:item>".
    static const QRegularExpression tag(QStringLiteral("<(/?)([A-Za-z])"));
    t = QString::fromUtf8(text).replace(tag, QStringLiteral("<\\1q:\\2")).toUtf8();
    // Has to follow the tag replacement, as it looks for the root with its prefix already on.
    t.replace("<q:root version", "<q:root xmlns:q=\"urn:q\" version");
    t.replace(" No=", " q:No=");
    forms.append({"prefixed root, children and attributes", t, "xmlns:q=\"urn:q\""});

    t = text;
    // Only the root is in the namespace here; the children have no prefix and no default namespace
    // to inherit.
    t.replace(root, "<q:root xmlns:q=\"urn:q\" version=\"1.0\">");
    t.replace("</root>", "</q:root>");
    forms.append({"prefixed root, plain children", t, "xmlns:q=\"urn:q\""});

    t = text;
    // The default namespace covers the children too, and this root has no version attribute.
    t.replace(root, "<config xmlns=\"urn:x\">");
    t.replace("</root>", "</config>");
    forms.append({"namespaced root of another name", t, "<root xmlns=\"urn:x\">"});
    return forms;
}

QList<QStringList> referenceRows(const QString& file)
{
    QFile f(testDataDir() + QLatin1Char('/') + file);
    // A missing table ends the run at once, since an empty list could let a loop over its rows
    // pass without checking anything.
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        qFatal("missing reference table %s", qPrintable(file));
    QList<QStringList> rows;
    for (const QByteArray& line : f.readAll().split('\n')) {
        const QString text = QString::fromUtf8(line).trimmed();
        if (text.isEmpty() || text.startsWith(QLatin1Char('#')))
            continue;
        // Runs of blanks separate cells, so a cell cannot hold a blank itself; referenceWords
        // undoes the "~" written in its place.
        rows << text.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    }
    return rows;
}

// "a~b|c" gives "a b" and "c"; a lone "-" stands for no words, as an empty cell would vanish when
// the row is split.
QStringList referenceWords(const QString& cell)
{
    if (cell == QStringLiteral("-"))
        return {};
    QStringList words = cell.split(QLatin1Char('|'));
    for (QString& w : words)
        w.replace(QLatin1Char('~'), QLatin1Char(' '));
    return words;
}

double referenceDistance(bool grid, double x, double y, double refX, double refY)
{
    if (grid)
        return std::hypot(x - refX, y - refY);
    // Here x is a longitude and y a latitude in degrees, turned into approximate metres at 111320
    // per degree. At latitude 60 the cosine halves the east-west part: 0.001 degrees is about 55.7
    // m. On a grid the result stays in the grid's unit.
    return std::hypot((x - refX) * std::cos(refY * M_PI / 180.0), y - refY) * 111320.0;
}

ScopedLocale::ScopedLocale(const char* name)
{
    const char* old = std::setlocale(LC_ALL, nullptr);
    // Copied before the next setlocale call, which may overwrite the text that `old` points to.
    m_oldC = QString::fromLatin1(old ? old : "C");
    m_oldQt = QLocale().name();
    std::setlocale(LC_ALL, name);
    // Qt takes the name without its encoding: "de_DE.UTF-8" becomes "de_DE".
    QLocale::setDefault(QLocale(QString::fromLatin1(name).section(QLatin1Char('.'), 0, 0)));
}

// Puts both the C and the Qt locale back, so nested objects restore properly when destroyed in
// reverse order.
ScopedLocale::~ScopedLocale()
{
    std::setlocale(LC_ALL, m_oldC.toLatin1().constData());
    QLocale::setDefault(QLocale(m_oldQt));
}

} // namespace qmtest
