#pragma once
// Shared helpers of the test executables.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <clocale>
#include <functional>

namespace qm {
class RecordingInteraction;
}

namespace qmtest {

// The data directory assembled by the build (catalogue, PROJ data, markers).
QString resourcesDir();
// Small input files kept with the tests (tests/data).
QString testDataDir();
// Source tree root.
QString sourceDir();

// The whole content of a file; empty when it cannot be read.
QByteArray readFile(const QString& path);
// Replaces the content of a file (created when missing); false when it
// cannot be written in full.
bool writeFile(const QString& path, const QByteArray& bytes);

// A configuration file (root "root" with version "1.0") in the forms that
// other writers give it: a default namespace on the root, a prefixed root
// with prefixed children and attributes, a prefixed root with plain
// children, and a namespaced root of another name. Each form comes with a
// text that stays in the file once it is repaired.
struct ConfigFileForm {
    const char* name;
    QByteArray text;
    QByteArray kept;
};
QList<ConfigFileForm> configFileForms(const QByteArray& text);

// The rows of a reference table under tests/data (`file` relative to it),
// each split at blanks; blank lines and lines starting with "#" (the header
// naming the command that produced the numbers) are skipped. A missing file
// ends the test run.
QList<QStringList> referenceRows(const QString& file);
// The words column of a reference table: "-" for none, else fragments
// joined by "|" with "~" for a blank.
QStringList referenceWords(const QString& cell);
// The distance in metres of a result (x, y) from a reference (refX, refY):
// on the grid, or for longitude and latitude in degrees on a sphere of
// 111,320 m a degree.
double referenceDistance(bool grid, double x, double y, double refX, double refY);

// Puts something other than a regular file at `path` (which must not exist
// yet), by kind: "named pipe" (mkfifo), "link to a device" (a symbolic link
// to /dev/zero, which reads without end), "socket" (a Unix socket bound
// there) or "folder"; the empty kind puts nothing there. False when it
// cannot be made.
bool makeNotRegularFile(const QString& path, const QString& kind);
// The kinds makeNotRegularFile makes.
QStringList notRegularFileKinds();
// The rows of a test of a reader given a file it cannot read: the columns
// "kind" (for makeNotRegularFile; empty: no file there) and "message" (what
// the reader says, %1 the path), for a missing file, a named pipe, a link
// to a device and a folder.
void addUnreadableFileRows();

// A file of `size` bytes that takes no room on the disk (truncate -s): its
// bytes read as NUL. False when it cannot be made.
bool makeSparseFile(const QString& path, qint64 size);

// A field of /proc/self/status in kB ("VmRSS:", "VmHWM:", "VmSize:"); -1
// when it cannot be read.
qint64 processStatusKb(const char* key);

// For a test executable run as a child process of its own (memory measured
// without the earlier tests'): limits the address space to what it has now
// and `megabytes` more (RLIMIT_AS), when `megabytes` is above 0, and sets the
// peak resident memory back to the present one. False when the limit could
// not be set.
bool startMemoryMeasure(qint64 megabytes);

// The large CSV files of the tests of memory running short, made once per
// test executable in a temporary folder that lives as long as it:
//   "cell-dense": 300 MB of rows of 20 one-character cells (7.5 million
//     rows), whose cells take more room than their text;
//   "many rows": 160 MB of points under "Name,Northing,Easting" (5
//     million rows);
//   "million points": 32 MB of the same points (1 million rows), which a
//     group of 400 MiB holds.
// `rows` gets the number of data rows. Empty when it cannot be made.
QString largeCsvFile(const QString& kind, qint64* rows = nullptr);
// The rows of a test that reads or imports each large file under each of
// the address-space limits 0.8, 1.5 and 2.5 GiB: the columns "kind" and
// "limit" (bytes). False, with no rows, when this process's address space
// is already larger than the limits allow (AddressSanitizer's shadow
// memory): the test is then to be skipped.
bool addLargeFileRows();
// A test of the rows of addLargeFileRows: runs this test executable again
// as a child process with the file's path in QM_LIMITED_FILE and the limit
// in QM_ADDRESS_SPACE, and checks what it says (checkLoadedOrRefused). The
// main() of the executable runs the child's side when QM_LIMITED_FILE is
// set (limitedFile()): limitAddressSpace() first, then the read or the
// Import, then printImportOutcome().
void runLargeFileUnderLimit();
// In the child: the file to read or import; empty when not a child of
// runLargeFileUnderLimit or runLargeFileInGroup.
QString limitedFile();
// In the child: limits its whole address space to QM_ADDRESS_SPACE bytes,
// as `prlimit --as` does for a program; in a memory group
// (runLargeFileInGroup) the group's limit holds instead and nothing is
// set. False when the limit cannot be set.
bool limitAddressSpace();
// In the child: whether it is to run the tool on the file after taking it
// in (QM_RUN_AFTER_LOAD, set by runLargeFileInGroup for the rows whose
// limit holds the file).
bool runAfterLoad();

// A memory control group (cgroup v1 memory controller) below this
// process's own, with a limit of `bytes`, for child processes started in
// it (runSelfAsChild); removed when it goes. Only root may make one, and
// only where the memory controller is mounted as version 1: otherwise
// made() is false and why() says why, for QSKIP.
class MemoryGroup {
public:
    explicit MemoryGroup(qint64 bytes);
    ~MemoryGroup();
    MemoryGroup(const MemoryGroup&) = delete;
    MemoryGroup& operator=(const MemoryGroup&) = delete;

    bool made() const { return !m_dir.isEmpty(); }
    const QString& why() const { return m_why; }
    // The file a process writes its id to, to enter the group.
    QString procsFile() const;
    // The group's peak use and how often it reached its limit.
    qint64 peakBytes() const;
    qint64 failCount() const;

private:
    QString m_dir;
    QString m_why;
};

// The rows of a test that imports the large files inside a memory group
// (runLargeFileInGroup): the columns "kind", "limit" (bytes) and
// "mustLoad". The cell-dense and many-row files at 500 and 800 MiB are
// loaded or refused; the million points at 400 MiB must be loaded (and
// run, where the test runs the tool).
void addGroupLimitRows();
// A test of the rows of addGroupLimitRows: runs this test executable again
// as a child process started inside a MemoryGroup of the row's limit, with
// no address-space limit (the child is the same as runLargeFileUnderLimit's),
// and checks what it says: never ended by a signal (the kernel's
// out-of-memory killer), taken in whole or refused with the box, and taken
// in where the row says it must be. Skipped with the reason where no group
// can be made. With `runs`, a file the row says must be taken in must also
// be run through the tool whole: the child prints "ran <rows>".
void runLargeFileInGroup(bool runs = false);
// For a child process: prints what it holds after reading or importing a
// large file, for checkLoadedOrRefused: the box shown (none when empty), the
// file name shown and the rows held.
void printImportOutcome(const QString& box, const QString& file, qint64 rows);
// What a window's Import of a large file must end in, from the lines a
// child printed ("box <text>", "file <name shown>", "rows <rows held>"):
// either the file taken in whole (no box, its name shown, all `rows`), or
// the box "The file is too large to be read into memory: <path>." with no
// file and no row left. A signal fails in runSelfAsChild already. Gives
// "loaded" or "refused" for the log.
QByteArray checkLoadedOrRefused(const QByteArray& output, const QString& path, qint64 rows);

// Runs this test executable again as a child process with the variables
// `env` added, and gives what it printed on standard output; an exit code
// other than 0, a signal or a child that does not end in two minutes fails
// the test. With `group` the child starts inside that memory group.
QByteArray runSelfAsChild(const QList<QPair<QString, QString>>& env, const MemoryGroup* group = nullptr);

// What the event loop did during `step`, a long step of a window run with
// the recording form `rec`: at each progress report an event is posted,
// and the report is counted as answered when that event was delivered
// before the next report (the last one before `step` returned). A window
// that lets the event loop run at every report of a long step answers
// them all, however loaded the machine; one that does not answers none.
// Any onProgress the test set is called as before.
struct EventLoopTurns {
    int reports = 0;
    int answered = 0;
};
EventLoopTurns eventLoopTurnsAtReports(qm::RecordingInteraction& rec, const std::function<void()>& step);

// Ends the test executable with a failure when what runs while it lives has
// not ended after `seconds`: a reader that must never wait (on a pipe, on a
// device) then fails the test instead of holding the run until its time
// limit. Not a measure of speed: only a call that blocks comes near it.
class HangGuard {
public:
    explicit HangGuard(const QString& what, int seconds = 60);
    ~HangGuard();
    HangGuard(const HangGuard&) = delete;
    HangGuard& operator=(const HangGuard&) = delete;

private:
    struct State;
    State* m_state;
};

// Switches the C and Qt default locale for the lifetime of the object, to
// show that output and parsing do not follow the locale. Falls back to the
// Qt locale alone when the C locale is not installed.
class ScopedLocale {
public:
    explicit ScopedLocale(const char* name);
    ~ScopedLocale();
    ScopedLocale(const ScopedLocale&) = delete;
    ScopedLocale& operator=(const ScopedLocale&) = delete;

private:
    QString m_oldC;
    QString m_oldQt;
};

} // namespace qmtest
