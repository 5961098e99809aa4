// Start-up: the pure helpers for every platform, and runs of the real
// program (offscreen) that check its standard output, the configuration files
// it creates or repairs, and its exit status.

#include "app/startup.h"
#include "core/usersettings.h"
#include "testsupport.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <unistd.h>

using qm::Platform;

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

private:
    struct Run {
        int exitCode = -1;
        bool finished = false;
        QStringList out;
        QString err;
    };
    // Runs a program offscreen from an unrelated working directory; the
    // test-only variable closes its main window shortly after start.
    Run runProgram(const QString& program, const QString& workingDir);
    // A folder beside the build's program holding a link to the program and
    // a fresh data directory with PROJ's database only.
    bool makeInstallation(QTemporaryDir& dir, QString& program);
};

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
    QCOMPARE(r, ratio);
    QCOMPARE(qm::splashImageName(r), splash);
    QCOMPARE(qm::sizeSet(r), set);
}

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
    QTest::newRow("-0") << -0.0 << "-0.0";
}

void TestStartup::floatText()
{
    QFETCH(double, value);
    QFETCH(QString, text);
    QCOMPARE(qm::shortestFloatText(value), text);
}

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
    QTest::newRow("linux root") << int(Platform::Linux) << "/" << "" << "/Resources"
                                << "/Resources/share/proj";
    QTest::newRow("mac") << int(Platform::MacOS) << "/Applications/Q.app/Contents/MacOS" << ""
                         << "/Applications/Q.app/Contents/MacOS/Resources"
                         << "/Applications/Q.app/Contents/MacOS/Resources/share/proj";
    QTest::newRow("windows") << int(Platform::Windows) << "C:\\Program Files\\Q"
                             << "C:\\Users\\me\\AppData\\Roaming"
                             << "C:\\Users\\me\\AppData\\Roaming\\Quillmere"
                             << "C:\\Users\\me\\AppData\\Roaming\\Quillmere\\share/proj";
    QTest::newRow("windows appdata ends in separator")
        << int(Platform::Windows) << "C:\\Q" << "C:\\Users\\me\\AppData\\Roaming\\"
        << "C:\\Users\\me\\AppData\\Roaming\\Quillmere"
        << "C:\\Users\\me\\AppData\\Roaming\\Quillmere\\share/proj";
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
    const QStringList names{"UTM2Geo", "UTM2UTM", "FUTM2UTM", "EGM", "GSD", "GCD", "PSF", "LSF",
                            "AREA", "LDPDESIGN", "LDPCHK", "GEODB", "LDPDB", "ABOUT",
                            "EXAMPLEFOLDER", "SETTINGS"};
    for (int value = 0; value < names.size(); ++value) {
        const auto member = static_cast<qm::SubProgram>(value);
        QCOMPARE(qm::subProgramName(member), names[value]);
        const std::optional<qm::SubProgram> found = qm::subProgramFromName(names[value]);
        QVERIFY(found && *found == member);
    }
    for (const char* other : {"utm2geo", "Settings", "", "UTM2Geo ", " GSD", "13", "GSD\n",
                              "qm::GSD", "SubProgram::GSD", "::GSD"})
        QVERIFY2(!qm::subProgramFromName(QString::fromLatin1(other)), other);
}

TestStartup::Run TestStartup::runProgram(const QString& program, const QString& workingDir)
{
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QString::fromLatin1(qm::TEST_CLOSE_ENV), QStringLiteral("200"));
    env.remove(QStringLiteral("QUILLMERE_MAPS_KEY"));
    // A value from the caller's environment must not steer PROJ elsewhere.
    env.insert(QStringLiteral("PROJ_DATA"), QStringLiteral("/nonexistent"));
    process.setProcessEnvironment(env);
    process.setWorkingDirectory(workingDir);
    process.start(program, {});
    Run run;
    if (!process.waitForStarted(10000))
        return run;
    run.finished = process.waitForFinished(60000);
    if (!run.finished) {
        process.kill();
        process.waitForFinished(5000);
    }
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.out = QString::fromUtf8(process.readAllStandardOutput()).split(QLatin1Char('\n'));
    run.err = QString::fromUtf8(process.readAllStandardError());
    return run;
}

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
    return QFile::link(qmtest::resourcesDir() + QStringLiteral("/share/proj/proj.db"),
                       root.filePath(QStringLiteral("Resources/share/proj/proj.db")));
}

void TestStartup::realProgramPrintsStartupLines()
{
    QTemporaryDir elsewhere;
    QVERIFY(elsewhere.isValid());
    const QString bin = QStringLiteral(QM_BIN_DIR);
    const QString res = bin + QStringLiteral("/Resources");
    const Run run = runProgram(bin + QStringLiteral("/quillmere"), elsewhere.path());
    QVERIFY2(run.finished, qPrintable(run.err));
    QCOMPARE(run.exitCode, 0);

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
    oddCrs.replace(QStringLiteral("<root"), QStringLiteral("<config"))
        .replace(QStringLiteral("</root>"), QStringLiteral("</config>"));
    QVERIFY(writeAll(crs, oddCrs));
    QString shortSettings = freshSettings;
    const QRegularExpression element(QStringLiteral("\\s*<%1>[^<]*</%1>").arg(firstKey));
    QVERIFY(shortSettings.contains(element));
    shortSettings.remove(element);
    QVERIFY(writeAll(settings, shortSettings));

    run = runProgram(program, elsewhere.path());
    QCOMPARE(run.exitCode, 0);
    const QString repairedCrs = readAll(crs);
    QVERIFY(repairedCrs.contains(QStringLiteral("<root")));
    QVERIFY(!repairedCrs.contains(QStringLiteral("<config")));
    QVERIFY(readAll(settings).contains(QStringLiteral("<%1>").arg(firstKey))
            || readAll(settings).contains(QStringLiteral("<%1/>").arg(firstKey)));
}

void TestStartup::brokenSettingsFileDoesNotStopStartup()
{
    QTemporaryDir dir(QStringLiteral(QM_BIN_DIR "/../apptest-XXXXXX"));
    QString program;
    QVERIFY(makeInstallation(dir, program));
    const QString res = dir.filePath(QStringLiteral("Resources"));
    for (const char* name : {"/settings.xml", "/crs.xml"}) {
        QFile f(res + QString::fromLatin1(name));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("<root><unclosed>");
    }
    const Run run = runProgram(program, dir.path());
    QVERIFY2(run.finished, qPrintable(run.err));
    QCOMPARE(run.exitCode, 0);
    // The user's text is set aside, the files are usable again.
    QVERIFY(QFile::exists(res + QStringLiteral("/settings.xml.bad")));
    QVERIFY(QFile::exists(res + QStringLiteral("/crs.xml.bad")));
    QFile settings(res + QStringLiteral("/settings.xml"));
    QVERIFY(settings.open(QIODevice::ReadOnly));
    QVERIFY(!settings.readAll().contains("<unclosed>"));
}

void TestStartup::missingProjDataFails()
{
    QTemporaryDir dir(QStringLiteral(QM_BIN_DIR "/../apptest-XXXXXX"));
    QString program;
    QVERIFY(makeInstallation(dir, program));
    QVERIFY(QFile::remove(dir.filePath(QStringLiteral("Resources/share/proj/proj.db"))));
    const Run run = runProgram(program, dir.path());
    QVERIFY(run.finished);
    QCOMPARE(run.exitCode, 1);
    QVERIFY2(run.err.contains(QStringLiteral("proj.db")), qPrintable(run.err));
    // Nothing was created: the window was never built.
    QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("Resources/crs.xml"))));
}

QTEST_GUILESS_MAIN(TestStartup)
#include "tst_startup.moc"
