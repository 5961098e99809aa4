// Start-up: the pure helpers for every platform, and runs of the real
// program (offscreen) that check its standard output, the configuration files
// it creates or repairs, and its exit status.

#include "app/myapp.h"
#include "app/startup.h"
#include "core/base/filelock.h"
#include "core/compute/usersettings.h"
#include "testsupport.h"
#include "widgets/interaction.h"

#include <QDir>
#include <QFile>
#include <QDirIterator>
#include <QProcess>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

using qm::Platform;

// Environment variables for a run of the program; an empty value removes one.
using EnvList = QList<QPair<QString, QString>>;

// What a caller may add to the fixed set-up that runProgram gives each run. A default-constructed
// value means no arguments, no changes to the environment and the caller's own user.
struct RunOptions {
    QStringList arguments;
    // Applied in order after runProgram's own defaults, so an entry here wins over them:
    // {"QT_QPA_PLATFORM", ""} takes the offscreen default away and {"QT_QPA_PLATFORM", "xcb"}
    // replaces it.
    EnvList env;
    // Run as the unprivileged user "nobody" (when the test runs as root,
    // which may write anywhere).
    bool unprivileged = false;
};

// QtTest calls the private slots in the order of their declaration and feeds a test from the slot
// of the same name ending in _data. Some tests call the helpers in this process; those about a
// whole start make a fresh installation with makeInstallation, start it with runProgram and look
// at the Run and at the files left behind. No test relies on files made by another one.
class TestStartup : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void ratioAndSplash_data();
    void ratioAndSplash();
    void floatText_data();
    void floatText();
    void platformArguments();
    void paths_data();
    void paths();
    void subProgramNames();

    void realProgramPrintsStartupLines();
    void firstStartCreatesFilesThenRepairs();
    void brokenSettingsFileDoesNotStopStartup();
    void missingProjDataFails();
    void noDisplayEndsWithReason_data();
    void noDisplayEndsWithReason();
    void displayCheckFollowsTheServer();
    void unwritableDataDirectoryEndsWithReason_data();
    void unwritableDataDirectoryEndsWithReason();
    void unwritableDataDirectoryIsShownInABox();
    void configFileNotRegularIsNamed_data();
    void configFileNotRegularIsNamed();
    void configFileLockedElsewhereIsNamed();

private:
    struct Run {
        // Stays -1 when the program did not start, crashed or was killed, so such a run can never
        // pass for one that ended with 0, 1 or 77.
        int exitCode = -1;
        // Tells only that the program ended by itself within the time allowed. A crash counts as
        // finished too, so a test has to compare exitCode as well.
        bool finished = false;
        // Standard output cut at each line feed. Text that ends with a line feed leaves an empty
        // last entry, so tests compare single lines or ask for a minimum size, not for an exact
        // count.
        QStringList out;
        QString err;
    };
    // Runs a program offscreen from an unrelated working directory; the
    // test-only variable closes its main window shortly after start.
    Run runProgram(const QString& program, const QString& workingDir, const RunOptions& options = RunOptions());
    // A folder beside the build's program holding a link to the program and
    // a fresh data directory with PROJ's database only.
    bool makeInstallation(QTemporaryDir& dir, QString& program);
};

// The expected ratio is dpi / 96, as 336 / 96 = 3.5. The rows at 96 and 97 stand on both sides of
// a border: a ratio of exactly 1.0 keeps the smallest image and set 0, anything just above moves
// on to the next ones. A ratio of exactly 3.0 already belongs to set 2.
void TestStartup::ratioAndSplash_data()
{
    QTest::addColumn<double>("dpi");
    QTest::addColumn<double>("ratio");
    QTest::addColumn<QString>("splash");
    QTest::addColumn<int>("set");
    QTest::newRow("96") << 96.0 << 1.0 << ":logo-verysmall.png" << 0;
    QTest::newRow("97") << 97.0 << 1.0104166666666667 << ":logo-medium.png" << 1;
    QTest::newRow("192") << 192.0 << 2.0 << ":logo-medium.png" << 1;
    QTest::newRow("288") << 288.0 << 3.0 << ":logo-small.png" << 2;
    QTest::newRow("above 3") << 336.0 << 3.5 << ":logo-small.png" << 2;
    QTest::newRow("72") << 72.0 << 0.75 << ":logo-verysmall.png" << 0;
    // X11 servers may report a physical size of 0.
    QTest::newRow("zero") << 0.0 << 1.0 << ":logo-verysmall.png" << 0;
    // Plain division would give -1.0 here, and nan or infinity in the next two rows. Values that
    // are not positive and finite must come out as ratio 1.0, so that the image and set chosen
    // from it are those of an ordinary screen.
    QTest::newRow("negative") << -96.0 << 1.0 << ":logo-verysmall.png" << 0;
    QTest::newRow("nan") << std::nan("") << 1.0 << ":logo-verysmall.png" << 0;
    QTest::newRow("inf") << HUGE_VAL << 1.0 << ":logo-verysmall.png" << 0;
}

void TestStartup::ratioAndSplash()
{
    QFETCH(double, dpi);
    QFETCH(double, ratio);
    QFETCH(QString, splash);
    QFETCH(int, set);
    const double r = qm::screenRatio(dpi);
    // QCOMPARE compares doubles with a small relative tolerance, so the rounded 1.0104166666666667
    // in the table is close enough for 97 / 96.
    QCOMPARE(r, ratio);
    // The image and the set are chosen from the computed ratio, not from the table's one, so all
    // three helpers are tested as a chain. A wrong ratio stops the test one line earlier.
    QCOMPARE(qm::splashImageName(r), splash);
    QCOMPARE(qm::sizeSet(r), set);
}

// The text must be the shortest one that reads back as the same double, and a whole number keeps
// ".0". The pairs 1e-4 and 1e-5, and 1e15 and 1e16, mark where the plain form changes to the
// exponent form, whose exponent has at least two digits.
void TestStartup::floatText_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("text");
    QTest::newRow("1") << 1.0 << "1.0";
    QTest::newRow("1.25") << 1.25 << "1.25";
    QTest::newRow("97/96") << 97.0 / 96.0 << "1.0104166666666667";
    QTest::newRow("100/96") << 100.0 / 96.0 << "1.0416666666666667";
    QTest::newRow("96") << 96.0 << "96.0";
    QTest::newRow("0.1") << 0.1 << "0.1";
    QTest::newRow("1e-4") << 1e-4 << "0.0001";
    QTest::newRow("1e-5") << 1e-5 << "1e-05";
    QTest::newRow("1e15") << 1e15 << "1000000000000000.0";
    QTest::newRow("1e16") << 1e16 << "1e+16";
    QTest::newRow("1.5e300") << 1.5e300 << "1.5e+300";
    QTest::newRow("-2.5") << -2.5 << "-2.5";
    QTest::newRow("0") << 0.0 << "0.0";
    // -0.0 compares equal to 0.0, so the sign can be seen only in the text. A helper that tests
    // for zero by value would lose it.
    QTest::newRow("-0") << -0.0 << "-0.0";
}

void TestStartup::floatText()
{
    QFETCH(double, value);
    QFETCH(QString, text);
    QCOMPARE(qm::shortestFloatText(value), text);
}

// Only Windows gets the extra pair, placed after the program's own arguments, which keep their
// order. The other two platforms must return the list unchanged.
void TestStartup::platformArguments()
{
    const QStringList own{QStringLiteral("quillmere"), QStringLiteral("-style"), QStringLiteral("x")};
    const QStringList windows =
        own + QStringList{QStringLiteral("-platform"), QStringLiteral("windows:darkmode=2")};
    QCOMPARE(qm::platformArguments(own, Platform::Windows), windows);
    QCOMPARE(qm::platformArguments(own, Platform::Linux), own);
    QCOMPARE(qm::platformArguments(own, Platform::MacOS), own);
}

void TestStartup::paths_data()
{
    QTest::addColumn<int>("platform");
    QTest::addColumn<QString>("basedir");
    QTest::addColumn<QString>("appdata");
    QTest::addColumn<QString>("respath"); // empty: none
    QTest::addColumn<QString>("projdir");
    QTest::newRow("linux") << int(Platform::Linux) << "/opt/q/bin" << "" << "/opt/q/bin/Resources"
                           << "/opt/q/bin/Resources/share/proj";
    // A base folder that is the root already ends in a separator: the result must be "/Resources",
    // not "//Resources".
    QTest::newRow("linux root") << int(Platform::Linux) << "/" << "" << "/Resources"
                                << "/Resources/share/proj";
    QTest::newRow("mac") << int(Platform::MacOS) << "/Applications/Q.app/Contents/MacOS" << ""
                         << "/Applications/Q.app/Contents/MacOS/Resources"
                         << "/Applications/Q.app/Contents/MacOS/Resources/share/proj";
    // On Windows the data directory comes from appdata, not from the program's folder. The
    // expected text is exact, down to the forward slash inside "share/proj" after the backslashes.
    QTest::newRow("windows") << int(Platform::Windows) << "C:\\Program Files\\Q"
                             << "C:\\Users\\me\\AppData\\Roaming"
                             << "C:\\Users\\me\\AppData\\Roaming\\Quillmere"
                             << "C:\\Users\\me\\AppData\\Roaming\\Quillmere\\share/proj";
    // The same result as in the row above although appdata ends in a backslash, so the separator
    // must not be doubled.
    QTest::newRow("windows appdata ends in separator")
        << int(Platform::Windows) << "C:\\Q" << "C:\\Users\\me\\AppData\\Roaming\\"
        << "C:\\Users\\me\\AppData\\Roaming\\Quillmere"
        << "C:\\Users\\me\\AppData\\Roaming\\Quillmere\\share/proj";
    // Without appdata there is no data directory at all: the program's folder, though given, is
    // not used in its place.
    QTest::newRow("windows without appdata") << int(Platform::Windows) << "C:\\Q" << "" << "" << "";
    QTest::newRow("other system") << int(Platform::Other) << "/q" << "/a" << "" << "";
}

void TestStartup::paths()
{
    QFETCH(int, platform);
    QFETCH(QString, basedir);
    QFETCH(QString, appdata);
    QFETCH(QString, respath);
    QFETCH(QString, projdir);
    const auto p = static_cast<Platform>(platform);
    const std::optional<QString> dir = qm::dataDirectoryFor(p, basedir, appdata);
    // An empty expected path means that no value may come back; an optional that holds an empty
    // string would fail here. The return also keeps the dereferences below away from an empty
    // optional.
    if (respath.isEmpty()) {
        QVERIFY(!dir);
        return;
    }
    QVERIFY(dir);
    QCOMPARE(*dir, respath);
    QCOMPARE(qm::projDataDirectory(*dir, p), projdir);
}

void TestStartup::subProgramNames()
{
    // The position in this list is the enum's numeric value: UTM2Geo is 0, ABOUT is 13, SETTINGS
    // is 15. A member inserted in the middle of the enum shifts all later ones, so the list has to
    // change in the same place; a member added at the end is covered only once it is listed here.
    const QStringList names{"UTM2Geo", "UTM2UTM", "FUTM2UTM", "EGM", "GSD", "GCD", "PSF", "LSF",
                            "AREA", "LDPDESIGN", "LDPCHK", "GEODB", "LDPDB", "ABOUT",
                            "EXAMPLEFOLDER", "SETTINGS"};
    for (int value = 0; value < names.size(); ++value) {
        const auto member = static_cast<qm::SubProgram>(value);
        QCOMPARE(qm::subProgramName(member), names[value]);
        const std::optional<qm::SubProgram> found = qm::subProgramFromName(names[value]);
        QVERIFY(found && *found == member);
    }
    // A name must match exactly: no other case, no blank or line feed around it, no scope in
    // front. "13" is refused although 13 is the value of ABOUT, so numbers are not taken for
    // names.
    for (const char* other : {"utm2geo", "Settings", "", "UTM2Geo ", " GSD", "13", "GSD\n",
                              "qm::GSD", "SubProgram::GSD", "::GSD"})
        QVERIFY2(!qm::subProgramFromName(QString::fromLatin1(other)), other);
}

namespace {

// Copies the files and folders below `from` into `to` (made where missing);
// a file that `to` holds already is kept. False when a copy fails.
bool copyFolder(const QString& from, const QString& to)
{
    const QDir source(from);
    if (!source.exists() || !QDir().mkpath(to))
        return false;
    // Hidden entries are named in the filter because the iterator leaves them out otherwise.
    QDirIterator it(from, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        // The path relative to the source is set below the target, so the tree keeps its shape:
        // share/proj/x below `from` becomes share/proj/x below `to`.
        const QString target = QDir(to).filePath(source.relativeFilePath(it.filePath()));
        // Folders are made for their own sake, not only for the files in them, so empty ones are
        // copied too.
        if (it.fileInfo().isDir()) {
            if (!QDir().mkpath(target))
                return false;
        } else if (!QFileInfo::exists(target) && !QFile::copy(it.filePath(), target)) {
            return false;
        }
    }
    return true;
}

} // namespace

// Builds the child's environment in layers: the caller's environment, then the fixed values, then
// options.env. Each wait has a limit, so a program that hangs gives a Run with finished == false
// instead of hanging the test.
TestStartup::Run TestStartup::runProgram(const QString& program, const QString& workingDir,
                                        const RunOptions& options)
{
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    // Without this variable the main window would stay open, and a successful start would run into
    // the 60 second limit below and be killed.
    env.insert(QString::fromLatin1(qm::TEST_CLOSE_ENV), QStringLiteral("200"));
    // Removed so that a run does not depend on whether the person running the tests has this
    // variable set.
    env.remove(QStringLiteral("QUILLMERE_MAPS_KEY"));
    // A value from the caller's environment must not steer PROJ elsewhere.
    env.insert(QStringLiteral("PROJ_DATA"), QStringLiteral("/nonexistent"));
    // This loop must stay after the inserts above, otherwise a caller could neither replace nor
    // remove the defaults.
    for (const auto& [name, value] : options.env) {
        if (value.isEmpty())
            env.remove(name);
        else
            env.insert(name, value);
    }
    process.setProcessEnvironment(env);
    process.setWorkingDirectory(workingDir);
    // Only root can change to another user. For anyone else the option has no effect, and the
    // program runs as that user, for whom file permissions count anyway.
    if (options.unprivileged && ::geteuid() == 0) {
        // The function runs in the child between fork and exec, so it may use only simple system
        // calls. The groups and the group id go before the user id, because after setuid the
        // process no longer has the right to change them.
        process.setChildProcessModifier([] {
            // 77: the user cannot be changed here.
            if (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0)
                ::_exit(77);
        });
    }
    process.start(program, options.arguments);
    Run run;
    // A program that cannot be started returns the untouched Run: exitCode -1, finished false and
    // no output.
    if (!process.waitForStarted(10000))
        return run;
    run.finished = process.waitForFinished(60000);
    // The second wait collects the killed child, so that its exit status and the output written so
    // far can be read below. `finished` stays false even when this wait succeeds.
    if (!run.finished) {
        process.kill();
        process.waitForFinished(5000);
    }
    // QProcess gives a meaningful exit code only after a normal end, so an end by a signal is
    // turned into -1.
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.out = QString::fromUtf8(process.readAllStandardOutput()).split(QLatin1Char('\n'));
    run.err = QString::fromUtf8(process.readAllStandardError());
    return run;
}

// Leaves out crs.xml and settings.xml on purpose: the first start in such a folder has to create
// them. The tests make `dir` next to the build's own folder because a hard link works only within
// one file system; where linking fails, the program is copied instead.
bool TestStartup::makeInstallation(QTemporaryDir& dir, QString& program)
{
    if (!dir.isValid())
        return false;
    const QString built = QStringLiteral(QM_BIN_DIR "/quillmere");
    program = QDir(dir.path()).filePath(QStringLiteral("quillmere"));
    // The program finds its data directory beside its own file: a hard link
    // is that file in another folder (a symbolic link would lead back).
    if (::link(QFile::encodeName(built).constData(), QFile::encodeName(program).constData()) != 0
        && !QFile::copy(built, program))
        return false;
    QDir root(dir.path());
    if (!root.mkpath(QStringLiteral("Resources/share/proj")))
        return false;
    // On Unix QFile::link makes a symbolic link, so the database is not copied for each test, and
    // removing the entry from a test's folder leaves the real file alone.
    return QFile::link(qmtest::resourcesDir() + QStringLiteral("/share/proj/proj.db"),
                       root.filePath(QStringLiteral("Resources/share/proj/proj.db")));
}

void TestStartup::realProgramPrintsStartupLines()
{
    // On a copy of the build's data directory: the program rewrites its
    // configuration files, which the other tests read from the build's.
    QTemporaryDir dir(QStringLiteral(QM_BIN_DIR "/../apptest-XXXXXX"));
    QString program;
    QVERIFY(makeInstallation(dir, program));
    // proj.db is already in the folder as a link, and copyFolder keeps what is there, so only the
    // remaining files are added.
    QVERIFY(copyFolder(qmtest::resourcesDir(), dir.filePath(QStringLiteral("Resources"))));
    // The working directory is a different folder from the program's, so the paths printed below
    // can be right only if they come from the program's own place and not from the current
    // directory.
    QTemporaryDir elsewhere;
    QVERIFY(elsewhere.isValid());
    const QString bin = dir.path();
    const QString res = bin + QStringLiteral("/Resources");
    const Run run = runProgram(program, elsewhere.path());
    QVERIFY2(run.finished, qPrintable(run.err));
    QCOMPARE(run.exitCode, 0);

    // The index is the line number of the output, counted from 0. Empty entries mark lines that
    // the loop passes over; the ratio line is index 4 and the screen lines are 5 to 8, each
    // checked separately afterwards.
    const QStringList expected{
        QStringLiteral("base dir =  ") + bin,
        QString(), // plugin path: checked below
        QStringLiteral("resouces dir= ") + res,
        QStringLiteral("proj dir= ") + res + QStringLiteral("/share/proj"),
        QString(), // ratio
        QString(), // Screen
        QString(), // Size
        QString(), // Available
        QString(), // PhysicalDotsPerInch
        QStringLiteral("xml file =  ") + res + QStringLiteral("/crs.xml"),
    };
    // Has to come before the loop and the checks by index, which would otherwise read past the end
    // of a short output.
    QVERIFY2(run.out.size() >= expected.size(), qPrintable(run.out.join('\n')));
    for (int i = 0; i < expected.size(); ++i) {
        if (!expected[i].isEmpty())
            QCOMPARE(run.out[i], expected[i]);
    }
    QVERIFY(run.out[1].startsWith(QStringLiteral("plugin path =  ")));
    QVERIFY(run.out[1].endsWith(QLatin1Char('/')));
    // Offscreen reports 100 dots per inch.
    QCOMPARE(run.out[4], QStringLiteral("ratio =  1.0416666666666667"));
    QVERIFY(run.out[5].startsWith(QStringLiteral("Screen: ")));
    QCOMPARE(run.out[6], QStringLiteral("Size: 800 x 800"));
    QCOMPARE(run.out[7], QStringLiteral("Available: 800 x 800"));
    QCOMPARE(run.out[8], QStringLiteral("PhysicalDotsPerInch =  100.0"));
    QVERIFY(QFile::exists(res + QStringLiteral("/crs.xml")));
    QVERIFY(QFile::exists(res + QStringLiteral("/settings.xml")));
}

// Starts the same installation twice: first with no configuration files, to see them created, then
// with both files edited but still well-formed, to see them completed in place.
void TestStartup::firstStartCreatesFilesThenRepairs()
{
    QTemporaryDir dir(QStringLiteral(QM_BIN_DIR "/../apptest-XXXXXX"));
    QString program;
    QVERIFY(makeInstallation(dir, program));
    const QString res = dir.filePath(QStringLiteral("Resources"));
    const QString crs = res + QStringLiteral("/crs.xml");
    const QString settings = res + QStringLiteral("/settings.xml");

    QTemporaryDir elsewhere;
    Run run = runProgram(program, elsewhere.path());
    QVERIFY2(run.finished, qPrintable(run.err));
    QCOMPARE(run.exitCode, 0);
    QVERIFY(run.out.contains(QStringLiteral("resouces dir= ") + res));
    QVERIFY(run.out.contains(QStringLiteral("xml file =  ") + crs));
    QVERIFY(QFile::exists(crs));
    QVERIFY(QFile::exists(settings));

    // A file that cannot be opened reads as an empty text, which then fails the `contains` checks
    // that follow.
    auto readAll = [](const QString& path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    };
    auto writeAll = [](const QString& path, const QString& text) {
        QFile f(path);
        return f.open(QIODevice::WriteOnly | QIODevice::Truncate)
            && f.write(text.toUtf8()) == text.toUtf8().size();
    };
    const QString freshCrs = readAll(crs);
    const QString freshSettings = readAll(settings);
    QVERIFY(freshCrs.contains(QStringLiteral("<root")));
    const QString firstKey = qm::QLMSETTINGS.first().key;
    QVERIFY(freshSettings.contains(QStringLiteral("<%1>").arg(firstKey)));

    // Next start: a crs.xml with another root name and a settings.xml that
    // lost an element are completed; what they hold is kept.
    QString oddCrs = freshCrs;
    // The opening tag is matched without its ">" so that its attributes survive the renaming. Both
    // tags change together, which keeps the file well-formed: this is the repair of a sound file,
    // not the setting aside of a damaged one.
    oddCrs.replace(QStringLiteral("<root"), QStringLiteral("<config"))
        .replace(QStringLiteral("</root>"), QStringLiteral("</config>"));
    QVERIFY(writeAll(crs, oddCrs));
    QString shortSettings = freshSettings;
    // Takes the white space before the element along with it, and allows only text between the
    // tags. The check on the next line makes sure that the pattern matches, since a removal that
    // removed nothing would let the test pass without a repair.
    const QRegularExpression element(QStringLiteral("\\s*<%1>[^<]*</%1>").arg(firstKey));
    QVERIFY(shortSettings.contains(element));
    shortSettings.remove(element);
    QVERIFY(writeAll(settings, shortSettings));

    run = runProgram(program, elsewhere.path());
    QCOMPARE(run.exitCode, 0);
    const QString repairedCrs = readAll(crs);
    QVERIFY(repairedCrs.contains(QStringLiteral("<root")));
    QVERIFY(!repairedCrs.contains(QStringLiteral("<config")));
    // An element whose value is empty may be written in the short form <key/>, so either form
    // counts as restored.
    QVERIFY(readAll(settings).contains(QStringLiteral("<%1>").arg(firstKey))
            || readAll(settings).contains(QStringLiteral("<%1/>").arg(firstKey)));
}

void TestStartup::brokenSettingsFileDoesNotStopStartup()
{
    QTemporaryDir dir(QStringLiteral(QM_BIN_DIR "/../apptest-XXXXXX"));
    QString program;
    QVERIFY(makeInstallation(dir, program));
    const QString res = dir.filePath(QStringLiteral("Resources"));
    // Two starts, each with damaged files: the start-up box does not hold
    // the program, and each damaged file is kept under a name of its own.
    const QList<QByteArray> damaged{"<root><unclosed>", "<root><other>"};
    // Indexed by the number of the start: the first damaged copy takes ".bad", and the second
    // finds that name in use and becomes ".bad.1".
    const QStringList keptAs{QStringLiteral(".bad"), QStringLiteral(".bad.1")};
    for (qsizetype start = 0; start < damaged.size(); ++start) {
        // Overwrites the files that the start before has made usable again, so each pass begins
        // with both of them damaged.
        for (const char* name : {"/settings.xml", "/crs.xml"})
            QVERIFY(qmtest::writeFile(res + QString::fromLatin1(name), damaged[start]));
        const Run run = runProgram(program, dir.path());
        QVERIFY2(run.finished, qPrintable(run.err));
        QCOMPARE(run.exitCode, 0);
        for (const char* name : {"/settings.xml", "/crs.xml"}) {
            const QString file = res + QString::fromLatin1(name);
            QVERIFY2(run.err.contains(QStringLiteral("set aside as ") + file + keptAs[start]), qPrintable(run.err));
            // The files are usable again.
            QVERIFY(!qmtest::readFile(file).contains("<unclosed>"));
            QVERIFY(qmtest::readFile(file).contains("<root version=\"1.0\">"));
        }
    }
    // Read only after both starts: this shows that the second start did not write over the copy
    // kept by the first, and that each copy holds the damaged bytes unchanged.
    for (const char* name : {"/settings.xml", "/crs.xml"}) {
        for (qsizetype start = 0; start < damaged.size(); ++start)
            QCOMPARE(qmtest::readFile(res + QString::fromLatin1(name) + keptAs[start]), damaged[start]);
    }
}

void TestStartup::missingProjDataFails()
{
    QTemporaryDir dir(QStringLiteral(QM_BIN_DIR "/../apptest-XXXXXX"));
    QString program;
    QVERIFY(makeInstallation(dir, program));
    // Removes only the link that makeInstallation made; the build's own database stays for the
    // other tests.
    QVERIFY(QFile::remove(dir.filePath(QStringLiteral("Resources/share/proj/proj.db"))));
    const Run run = runProgram(program, dir.path());
    QVERIFY(run.finished);
    QCOMPARE(run.exitCode, 1);
    QVERIFY2(run.err.contains(QStringLiteral("proj.db")), qPrintable(run.err));
    // Nothing was created: the window was never built.
    QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("Resources/crs.xml"))));
}

namespace {

// A display number no X server answers on.
QString unusedXDisplay()
{
    // A running X server on Unix normally has a socket and a lock file in /tmp, so a number with
    // neither is free. If X97 exists, the next candidate is 98, which gives ":98".
    for (int n = 97; n < 200; ++n) {
        if (!QFile::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(n))
            && !QFile::exists(QStringLiteral("/tmp/.X%1-lock").arg(n)))
            return QStringLiteral(":%1").arg(n);
    }
    return QStringLiteral(":199");
}

} // namespace

void TestStartup::noDisplayEndsWithReason_data()
{
    // Looked up once for all rows, so that the display given to the program and the one expected
    // in its message are the same.
    const QString none = unusedXDisplay();
    using Env = EnvList;
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<Env>("env");
    QTest::addColumn<QString>("reason");
    QTest::newRow("X display that does not answer")
        << QStringList() << Env{{"QT_QPA_PLATFORM", "xcb"}, {"DISPLAY", none}}
        << QStringLiteral("the X display \"%1\" cannot be reached").arg(none);
    // The empty values remove all three variables, runProgram's offscreen default among them, so
    // the program has to find its platform by itself.
    QTest::newRow("no display set, default plug-in")
        << QStringList() << Env{{"QT_QPA_PLATFORM", ""}, {"DISPLAY", ""}, {"XDG_SESSION_TYPE", ""}}
        << QStringLiteral("no X display is set");
    // runProgram still sets the variable to offscreen here. If the argument did not win, the
    // program would start normally and end with 0.
    QTest::newRow("-platform wins over the variable")
        << QStringList{"-platform", "xcb"} << Env{{"DISPLAY", none}}
        << QStringLiteral("cannot be reached");
    // DISPLAY is removed, so the name in the message can come only from the argument.
    QTest::newRow("-display argument")
        << QStringList{"-display", none} << Env{{"QT_QPA_PLATFORM", "xcb"}, {"DISPLAY", ""}}
        << QStringLiteral("the X display \"%1\" cannot be reached").arg(none);
    QTest::newRow("Wayland without its socket")
        << QStringList() << Env{{"QT_QPA_PLATFORM", "wayland"}, {"WAYLAND_DISPLAY", "no-such-wayland"}}
        << QStringLiteral("no-such-wayland\" cannot be reached");
}

void TestStartup::noDisplayEndsWithReason()
{
    QFETCH(QStringList, arguments);
    QFETCH(EnvList, env);
    QFETCH(QString, reason);
    QTemporaryDir dir(QStringLiteral(QM_BIN_DIR "/../apptest-XXXXXX"));
    QString program;
    QVERIFY(makeInstallation(dir, program));
    RunOptions options;
    options.arguments = arguments;
    options.env = env;
    // A Wayland display name without a slash is looked up in this folder. Pointing it at the
    // test's own folder, where no such socket exists, makes the result independent of the session
    // the test runs in.
    options.env.append({QStringLiteral("XDG_RUNTIME_DIR"), dir.path()});
    const Run run = runProgram(program, dir.path(), options);
    QVERIFY(run.finished);
    // Not the platform plug-in's abort (134).
    QCOMPARE(run.exitCode, 1);
    QVERIFY2(run.err.contains(QStringLiteral("Quillmere could not start: no usable display: ")), qPrintable(run.err));
    QVERIFY2(run.err.contains(reason), qPrintable(run.err));
    // The display has to be checked before the configuration files are touched, so a start that
    // fails here leaves none behind.
    QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("Resources/crs.xml"))));
}

// Asks displayProblem the same question in three states: no server on the display, a server that
// answers, and that server gone again. It runs in this process, with the arguments a start of the
// program would have.
void TestStartup::displayCheckFollowsTheServer()
{
    const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
    if (xvfb.isEmpty())
        QSKIP("Xvfb is not installed");
    const auto xcbOn = [](const QString& display) {
        return QStringList{QStringLiteral("quillmere"), QStringLiteral("-platform"), QStringLiteral("xcb"),
                           QStringLiteral("-display"), display};
    };
    QVERIFY(qm::displayProblem(xcbOn(unusedXDisplay())).has_value());

    QProcess server;
    // Ended however the test ends, so that it leaves no server behind.
    const auto stop = qScopeGuard([&server] {
        // Also runs after the test has ended the server itself further down; both calls then have
        // nothing left to do.
        server.terminate();
        server.waitForFinished(10000);
    });
    // The server picks a free display itself and writes its number once it
    // takes connections. Without -noreset it resets whenever its last client
    // leaves and refuses the next connection for a moment.
    server.start(xvfb, {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-nolisten"),
                        QStringLiteral("tcp"), QStringLiteral("-noreset"), QStringLiteral("-screen"), QStringLiteral("0"),
                        QStringLiteral("320x200x24")});
    QVERIFY(server.waitForStarted(10000));
    // Waits for either the display number or the server's end, so a server that gives up at once
    // does not cost the whole minute. Without a number the test is skipped, not failed, because
    // the machine and not the program is the cause.
    QTRY_VERIFY_WITH_TIMEOUT(server.canReadLine() || server.state() == QProcess::NotRunning, 60000);
    if (!server.canReadLine())
        QSKIP(qPrintable(QStringLiteral("Xvfb did not start: ") + QString::fromLocal8Bit(server.readAllStandardError())));
    // The server writes the bare number and a line feed: "5\n" becomes ":5".
    const QString display = QLatin1Char(':') + QString::fromLatin1(server.readLine()).trimmed();
    const QStringList xcb = xcbOn(display);
    QVERIFY2(!qm::displayProblem(xcb).has_value(), qPrintable(qm::displayProblem(xcb).value_or(QString())));
    // Of a list, one plug-in that works is enough.
    const QStringList list{QStringLiteral("quillmere"), QStringLiteral("-platform"),
                           QStringLiteral("wayland;xcb"), QStringLiteral("-display"), display};
    QVERIFY(!qm::displayProblem(list).has_value());
    server.terminate();
    QVERIFY(server.waitForFinished(10000));
    // The same arguments that gave no problem a moment ago must now give one, so the answer may
    // not be remembered from the earlier call.
    QTRY_VERIFY_WITH_TIMEOUT(qm::displayProblem(xcb).has_value(), 10000);

    // Plug-ins without a display server are left to Qt.
    for (const char* platform : {"offscreen", "minimal", "xcb;offscreen"})
        QVERIFY2(!qm::displayProblem({QStringLiteral("quillmere"), QStringLiteral("-platform"),
                                      QString::fromLatin1(platform), QStringLiteral("-display"), display})
                      .has_value(),
                 platform);
}

void TestStartup::unwritableDataDirectoryEndsWithReason_data()
{
    QTest::addColumn<bool>("filesExist");
    QTest::newRow("first start") << false;
    QTest::newRow("files there, to be repaired") << true;
}

// The first run, with the folder still writable, creates the files where the row asks for them.
// The second runs as another user against a read-only folder and must fail without changing
// anything.
void TestStartup::unwritableDataDirectoryEndsWithReason()
{
    QFETCH(bool, filesExist);
    QTemporaryDir dir(QStringLiteral(QM_BIN_DIR "/../apptest-XXXXXX"));
    QString program;
    QVERIFY(makeInstallation(dir, program));
    const QString res = dir.filePath(QStringLiteral("Resources"));
    const QString crs = res + QStringLiteral("/crs.xml");
    const QString settings = res + QStringLiteral("/settings.xml");
    if (filesExist) {
        const Run first = runProgram(program, dir.path());
        QCOMPARE(first.exitCode, 0);
        QVERIFY(QFile::exists(crs) && QFile::exists(settings));
    }
    QByteArray crsBefore, settingsBefore;
    if (filesExist) {
        crsBefore = qmtest::readFile(crs);
        settingsBefore = qmtest::readFile(settings);
    }
    // A system-wide installation: the user may read everything, write nothing.
    QVERIFY(::chmod(QFile::encodeName(dir.path()).constData(), 0755) == 0);
    // Mode 0555 lets everyone list and enter the folder but lets nobody except root create,
    // replace or delete files in it. The folder above was opened with 0755 because QTemporaryDir
    // makes it for its owner alone, and the other user could not even reach the program.
    QVERIFY(::chmod(QFile::encodeName(res).constData(), 0555) == 0);

    RunOptions options;
    options.unprivileged = true;
    // The caller's home folder may be closed to the other user, so the run is given one that it
    // can enter.
    options.env.append({QStringLiteral("HOME"), dir.path()});
    // Write access is given back straight after the run and before any check: a failed check
    // leaves the function at once, and the temporary folder could then not be emptied by an
    // ordinary user.
    const Run run = runProgram(program, dir.path(), options);
    ::chmod(QFile::encodeName(res).constData(), 0755);
    // 77 comes from the child function in runProgram, which means the program itself was never
    // started. It must be sorted out before the exit code is compared.
    if (run.exitCode == 77)
        QSKIP("cannot run the program as an unprivileged user here");
    QVERIFY2(run.finished, qPrintable(run.err));
    QCOMPARE(run.exitCode, 1);
    const QString reason = QStringLiteral("Quillmere could not start: crs.xml and settings.xml could not be written in ")
        + res + QStringLiteral("; the data directory must be writable");
    QVERIFY2(run.err.contains(reason), qPrintable(run.err));
    // Nothing was created, and files that were there are unchanged.
    QCOMPARE(QFile::exists(crs), filesExist);
    QCOMPARE(QFile::exists(settings), filesExist);
    if (filesExist) {
        QCOMPARE(qmtest::readFile(crs), crsBefore);
        QCOMPARE(qmtest::readFile(settings), settingsBefore);
    }
}

void TestStartup::unwritableDataDirectoryIsShownInABox()
{
    qm::RecordingInteraction rec;
    // While this object lives, message boxes go to `rec` instead of the screen, so the test can
    // read their icon, title and text.
    qm::ScopedInteraction use(rec);
    const qm::DataDirectoryError error(QStringLiteral("/opt/quillmere/Resources"), {QStringLiteral("settings.xml")});
    qm::reportDataDirectoryError(error);
    const auto boxes = rec.calls(qm::RecordingInteraction::Call::MessageBox);
    QCOMPARE(boxes.size(), 1);
    QCOMPARE(boxes.first().message.icon, qm::MessageIcon::Critical);
    QCOMPARE(boxes.first().message.title, QStringLiteral("Quillmere"));
    // The line feeds on both sides belong to the check: the folder must stand on a line of its
    // own.
    QVERIFY(boxes.first().message.text.contains(QStringLiteral("\n/opt/quillmere/Resources\n")));
    QVERIFY(boxes.first().message.text.contains(QStringLiteral("writable")));
}

void TestStartup::configFileNotRegularIsNamed_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("kind");
    QTest::newRow("pipe as crs.xml") << "crs.xml" << "named pipe";
    QTest::newRow("folder as settings.xml") << "settings.xml" << "folder";
}

void TestStartup::configFileNotRegularIsNamed()
{
    // Before, the start stopped with "Quillmere cannot keep its settings in
    // the folder ... Please make this folder writable", although the folder
    // was writable; the real reason went to standard error only.
    QFETCH(QString, name);
    QFETCH(QString, kind);
    QTemporaryDir dir(QStringLiteral(QM_BIN_DIR "/../apptest-XXXXXX"));
    QString program;
    QVERIFY(makeInstallation(dir, program));
    const QString res = dir.filePath(QStringLiteral("Resources"));
    const QString path = res + QLatin1Char('/') + name;
    QVERIFY(qmtest::makeNotRegularFile(path, kind));
    const Run run = runProgram(program, dir.path());
    QVERIFY2(run.finished, qPrintable(run.err));
    QCOMPARE(run.exitCode, 1);
    const QString reason =
        QStringLiteral("Quillmere could not start: %1 is not a regular file; remove or rename it").arg(path);
    QVERIFY2(run.err.contains(reason), qPrintable(run.err));
    // The folder is writable in this test, so advice to make it writable would send the user after
    // the wrong cause.
    QVERIFY2(!run.err.contains(QStringLiteral("writable")), qPrintable(run.err));
    // What stands there is left as it is.
    QVERIFY(!QFileInfo(path).isFile() && QFileInfo::exists(path));

    // The box names the file, says what it is not and what to do.
    qm::RecordingInteraction rec;
    qm::ScopedInteraction use(rec);
    // The error is built here from the same path, because the box of the program run above cannot
    // be read from this process; that run shows its reason on standard error only.
    qm::reportDataDirectoryError(qm::DataDirectoryError::notRegularFiles(res, {path}));
    const auto boxes = rec.calls(qm::RecordingInteraction::Call::MessageBox);
    QCOMPARE(boxes.size(), 1);
    QCOMPARE(boxes.first().message.icon, qm::MessageIcon::Critical);
    QCOMPARE(boxes.first().message.text,
             QStringLiteral("%1\n\nThis is not a regular file: something else (a folder, a named pipe or a device) "
                            "stands where Quillmere keeps its settings.\n\nRemove or rename it, then start Quillmere "
                            "again: the file is made anew from the defaults.")
                 .arg(path));
}

void TestStartup::configFileLockedElsewhereIsNamed()
{
    // Another program holds crs.xml's lock through the whole wait: the start
    // stops, and says which file and why, not only that the folder must be
    // writable (the folder is).
    QTemporaryDir dir(QStringLiteral(QM_BIN_DIR "/../apptest-XXXXXX"));
    QString program;
    QVERIFY(makeInstallation(dir, program));
    const QString crs = dir.filePath(QStringLiteral("Resources/crs.xml"));
    // The lock stays with this process until the function returns, so the program cannot get it
    // during its whole run. The wait of 5 seconds is far below runProgram's limit of 60, so the
    // run still ends by itself.
    const qm::FileLock held(crs);
    QVERIFY(held.held());
    const Run run = runProgram(program, dir.path());
    QVERIFY2(run.finished, qPrintable(run.err));
    QCOMPARE(run.exitCode, 1);
    const QString reason = QStringLiteral("crs.xml: its lock (%1.lock) was busy for more than 5 seconds")
                               .arg(QDir::toNativeSeparators(crs));
    QVERIFY2(run.err.contains(reason), qPrintable(run.err));
    // Without the lock the program may not create the file either.
    QVERIFY(!QFileInfo::exists(crs));

    // The box carries the same line.
    qm::RecordingInteraction rec;
    qm::ScopedInteraction use(rec);
    // The reasons go with the file names by position. mid(9) cuts off "crs.xml: ", which is 9
    // characters long, because the box puts the name in front again; passing the whole text would
    // show it twice.
    qm::reportDataDirectoryError(qm::DataDirectoryError(dir.filePath(QStringLiteral("Resources")),
                                                        {QStringLiteral("crs.xml"), QStringLiteral("settings.xml")},
                                                        {reason.mid(9), QString()}));
    const auto boxes = rec.calls(qm::RecordingInteraction::Call::MessageBox);
    QCOMPARE(boxes.size(), 1);
    QVERIFY2(boxes.first().message.text.contains(QStringLiteral("\n\n") + reason + QStringLiteral("\n\n")),
             qPrintable(boxes.first().message.text));
    // The reason for settings.xml is empty, so it must not get a line with a name and nothing
    // after it.
    QVERIFY(!boxes.first().message.text.contains(QStringLiteral("settings.xml:")));
}

// Makes a main function with a QCoreApplication only, so the test process itself needs no display.
// The .moc file is included below because the class with Q_OBJECT is declared in this source file
// and not in a header.
QTEST_GUILESS_MAIN(TestStartup)
#include "tst_startup.moc"
