/*
 * Checks that files are written whole or not at all: after a full disk, a read-only target, a
 * folder in the way or a dangling link, the old files must be as before and the error must name
 * the file and the reason. The first tests call writeFileSafely, targetRefusal and StagedFiles
 * directly; the later ones run the KML, CSV, workbook and shapefile writers through writeOutput. A
 * typical failure test takes a folderSnapshot, provokes the fault, then compares message and
 * snapshot. A StagedFiles set is used in the order add, write to the returned path, commit.
 */
#include "core/compute/geoidcsv.h"
#include "core/formats/kmlwriter.h"
#include "core/compute/polygonexport.h"
#include "core/compute/polygonworkbook.h"
#include "core/base/safefile.h"
#include "core/compute/transformworkbook.h"
#include "diskfull.h"
#include "testsupport.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>
#include <sys/stat.h>

using namespace qm;
using qmtest::FileSizeLimit;
using qmtest::folderSnapshot;

namespace {

// stat follows a symbolic link, so this is the mode of the linked file. The mask drops the
// file-type bits: a plain file gives 0640, not 0100640.
mode_t modeOf(const QString& path)
{
    struct stat st {};
    stat(QFile::encodeName(path).constData(), &st);
    return st.st_mode & 07777;
}

// The umask does not cut a mode set by chmod, so a test can compare modeOf with the same number
// afterwards.
void setMode(const QString& path, mode_t mode)
{
    chmod(QFile::encodeName(path).constData(), mode);
}

const QByteArray OLD_CONTENT = "the user's old file\n";
// 4096 bytes exceed the limits of 0, 100 and 1000 bytes set while this content is written, so
// those writes must be cut.
const QByteArray NEW_CONTENT = QByteArray(4096, 'n');

} // namespace

// Qt Test runs a slot that has a _data partner once for each row added there. No test depends on
// another's files, as each works in a folder of its own.
class TestSafeFile : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void writesAndReplaces();
    void fullDiskKeepsTheOldFile_data();
    void fullDiskKeepsTheOldFile();
    void refusedTargets_data();
    void refusedTargets();
    void stagedSetReplacedWhole();
    void stagedSetWithAnIncompleteFile();
    void stagedSetOnAFullDisk();
    void stagedSetAbandoned();
    void everyOutput_data();
    void everyOutput();
    void shapefileOnANearlyFullDisk_data();
    void shapefileOnANearlyFullDisk();
};

void TestSafeFile::writesAndReplaces()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("out.csv"));
    writeFileSafely(path, "first");
    QCOMPARE(qmtest::readFile(path), QByteArray("first"));
    // A replaced file keeps the mode the user gave it.
    setMode(path, 0640);
    writeFileSafely(path, NEW_CONTENT);
    QCOMPARE(qmtest::readFile(path), NEW_CONTENT);
    QCOMPARE(modeOf(path), mode_t(0640));
    // Hidden entries are listed too, so a leftover temporary file with a leading dot would also
    // fail this.
    QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList{QStringLiteral("out.csv")});
}

void TestSafeFile::fullDiskKeepsTheOldFile_data()
{
    QTest::addColumn<qint64>("limit");
    QTest::addColumn<bool>("oldFile");
    // Before the fault: commit() renamed a 0-byte or cut file over the old
    // one and reported success.
    QTest::newRow("no room at all, old file") << qint64(0) << true;
    // 1000 of the 4096 bytes fit, so the fault comes in the middle of the content and not at its
    // first byte.
    QTest::newRow("room for part of it, old file") << qint64(1000) << true;
    // With no old file the folder must stay empty: a cut new file may not appear under the
    // target's name.
    QTest::newRow("room for part of it, no old file") << qint64(1000) << false;
}

void TestSafeFile::fullDiskKeepsTheOldFile()
{
    QFETCH(qint64, limit);
    QFETCH(bool, oldFile);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("settings.xml"));
    if (oldFile)
        QVERIFY(qmtest::writeFile(path, OLD_CONTENT));
    const auto before = folderSnapshot(dir.path());
    // Stays empty when nothing is thrown, so a write that wrongly reports success fails the check
    // of the message below.
    QString message;
    {
        // The limit lives as long as this block, so the checks after it run without one.
        FileSizeLimit full(limit);
        try {
            writeFileSafely(path, NEW_CONTENT);
        } catch (const FileWriteError& e) {
            message = e.message();
        }
    }
    // The message has to name the path the caller gave, not that of a temporary file.
    QVERIFY2(message.startsWith(QStringLiteral("Cannot write ") + path), qPrintable(message));
    QCOMPARE(folderSnapshot(dir.path()), before);
}

void TestSafeFile::refusedTargets_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("folder");
    QTest::addColumn<QString>("why");
    // Before: as root (the CI runs so) the read-only file was replaced.
    QTest::newRow("0444") << 0444 << false << QStringLiteral("the file is read-only.");
    QTest::newRow("0400") << 0400 << false << QStringLiteral("the file is read-only.");
    // Mode 0755 lets the owner write, so this refusal must come from the target being a folder and
    // not from its mode.
    QTest::newRow("folder") << 0755 << true << QStringLiteral("a folder of that name exists.");
}

void TestSafeFile::refusedTargets()
{
    QFETCH(int, mode);
    QFETCH(bool, folder);
    QFETCH(QString, why);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("parcel.kml"));
    if (folder)
        QVERIFY(QDir().mkpath(path));
    else
        QVERIFY(qmtest::writeFile(path, OLD_CONTENT));
    // The mode is set after the content, since an ordinary user could not open a 0444 file for
    // writing.
    setMode(path, mode_t(mode));
    const auto before = folderSnapshot(dir.path());
    const QString expected = QStringLiteral("Cannot write %1: %2").arg(path, why);
    // A missing refusal becomes an empty text here, which differs from the expected one and fails
    // the row.
    QCOMPARE(targetRefusal(path).value_or(QString()), expected);
    try {
        writeFileSafely(path, NEW_CONTENT);
        QFAIL("written");
    } catch (const FileWriteError& e) {
        QCOMPARE(e.message(), expected);
    }
    StagedFiles set;
    // add must refuse the target at once, before a library spends time on a staged file. The
    // snapshot below is taken while the set still lives, so cleaning up may not be left to its
    // destructor.
    QVERIFY_THROWS_EXCEPTION(FileWriteError, set.add(path, QStringLiteral("a.kml")));
    QCOMPARE(folderSnapshot(dir.path()), before);
    QCOMPARE(int(modeOf(path)), mode);
    // A missing or writable target is no refusal.
    QVERIFY(!targetRefusal(dir.filePath(QStringLiteral("new.kml"))));
}

// Covers a set of mixed targets, one replacing an old file and one new, and then a target that is
// a symbolic link.
void TestSafeFile::stagedSetReplacedWhole()
{
    QTemporaryDir dir;
    const QString a = dir.filePath(QStringLiteral("p.shp"));
    const QString b = dir.filePath(QStringLiteral("p.dbf"));
    QVERIFY(qmtest::writeFile(a, OLD_CONTENT));
    // The staged file is created anew with a mode of its own, so 0664 survives only if commit
    // carries it over.
    setMode(a, 0664);
    StagedFiles set;
    const QString sa = set.add(a, QStringLiteral("x.shp"));
    const QString sb = set.add(b, QStringLiteral("x.dbf"));
    // Both staged files lie in one folder, so a library that derives sibling names from one path
    // finds them together.
    QCOMPARE(QFileInfo(sa).absolutePath(), QFileInfo(sb).absolutePath());
    // That folder sits directly inside the target's folder. A rename works only within one file
    // system, which a staging folder elsewhere could not promise.
    QCOMPARE(QFileInfo(QFileInfo(sa).absolutePath()).absolutePath(), QFileInfo(a).absolutePath());
    QVERIFY(qmtest::writeFile(sa, "new a"));
    QVERIFY(qmtest::writeFile(sb, "new b"));
    set.commit();
    QCOMPARE(qmtest::readFile(a), QByteArray("new a"));
    QCOMPARE(qmtest::readFile(b), QByteArray("new b"));
    QCOMPARE(modeOf(a), mode_t(0664));
    // The set is still alive here, so commit itself must have removed the staging folder. The
    // expected names are in QDir's default order, by name.
    QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             (QStringList{QStringLiteral("p.dbf"), QStringLiteral("p.shp")}));

    // A link is followed, as writeFileSafely does: the linked file is
    // replaced and the link stays.
    const QString link = dir.filePath(QStringLiteral("link.shp"));
    QVERIFY(QFile::link(a, link));
    StagedFiles linked;
    QVERIFY(qmtest::writeFile(linked.add(link, QStringLiteral("x.shp")), "through the link"));
    linked.commit();
    // isSymLink looks at the link itself, while the read below shows that the new content reached
    // the file behind it.
    QVERIFY(QFileInfo(link).isSymLink());
    QCOMPARE(qmtest::readFile(a), QByteArray("through the link"));
}

void TestSafeFile::stagedSetWithAnIncompleteFile()
{
    // Before: shapelib's close swallowed the failed write, and an empty
    // .dbf replaced the old one while the .shp was fine.
    QTemporaryDir dir;
    const QString a = dir.filePath(QStringLiteral("p.shp"));
    const QString b = dir.filePath(QStringLiteral("p.dbf"));
    const QString c = dir.filePath(QStringLiteral("p.prj"));
    QVERIFY(qmtest::writeFile(a, "old a"));
    QVERIFY(qmtest::writeFile(b, "old b"));
    const auto before = folderSnapshot(dir.path());
    StagedFiles set;
    QVERIFY(qmtest::writeFile(set.add(a, QStringLiteral("x.shp")), "new a"));
    // The optional third argument of add is a check that commit runs on the staged file: an empty
    // text accepts it, any other text is the reason for the error.
    QVERIFY(qmtest::writeFile(set.add(b, QStringLiteral("x.dbf"),
                                      [](QFile& f, qint64 size) {
                                          // The three bytes "new" match, but the size is 3 and not
                                          // 9, so the check answers "cut".
                                          return f.read(3) == "new" && size == 9 ? QString() : QStringLiteral("cut");
                                      }),
                              "new"));
    // commit has to report b, added earlier, and not this file, so the set is checked in the order
    // of the add calls.
    set.add(c, QStringLiteral("x.prj")); // never written
    try {
        set.commit();
        QFAIL("committed");
    } catch (const FileWriteError& e) {
        QVERIFY2(e.message().contains(b) && e.message().endsWith(QStringLiteral("cut")), qPrintable(e.message()));
    }
    // The staged a was complete and yet must not have replaced the old one: every check has to
    // pass before the first rename.
    QCOMPARE(qmtest::readFile(a), QByteArray("old a"));
    QCOMPARE(qmtest::readFile(b), QByteArray("old b"));
    QVERIFY(!QFileInfo::exists(c));
}

void TestSafeFile::stagedSetOnAFullDisk()
{
    // The library itself may say nothing; the check of the size it wrote
    // catches the cut file before anything is renamed.
    QTemporaryDir dir;
    const QString a = dir.filePath(QStringLiteral("book.xlsx"));
    QVERIFY(qmtest::writeFile(a, OLD_CONTENT));
    const auto before = folderSnapshot(dir.path());
    {
        // This block ends the set's life before the last snapshot, so the staged file and its
        // folder must be gone by then.
        StagedFiles set;
        const QString staged =
            set.add(a, QStringLiteral("w.xlsx"), [](QFile&, qint64 size) {
                return size == NEW_CONTENT.size() ? QString() : QStringLiteral("cut");
            });
        {
            // Only the writing of the staged file is limited. commit runs with room again, so its
            // error can come only from the check, which sees at most 100 bytes instead of 4096.
            FileSizeLimit full(100);
            QFile f(staged);
            QVERIFY(f.open(QIODevice::WriteOnly));
            // The results of write and close are ignored on purpose, to act like a library that
            // swallows the error.
            f.write(NEW_CONTENT);
            f.close();
        }
        QVERIFY_THROWS_EXCEPTION(FileWriteError, set.commit());
    }
    QCOMPARE(folderSnapshot(dir.path()), before);
}

void TestSafeFile::stagedSetAbandoned()
{
    QTemporaryDir dir;
    const QString a = dir.filePath(QStringLiteral("book.xlsx"));
    {
        // Leaving the block without commit must remove the staged file and the staging folder,
        // hidden entries included.
        StagedFiles set;
        QVERIFY(qmtest::writeFile(set.add(a, QStringLiteral("w.xlsx")), "never committed"));
    }
    QVERIFY(QDir(dir.path()).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));
}

namespace {

// The test data hold these values as int, and everyOutput casts them back. The two Stream values
// call writers that take the path themselves, while PolygonCsv makes the whole text first and
// hands it to writeFileSafely.
enum class Output { Kml, PolygonCsv, Shapefile, PolygonWorkbook, TransformWorkbook, GeoidCsv, PolygonKmlStream,
                    PolygonCsvStream };

// The ring is closed: its fifth point repeats the first, A at 0, 0.
const PolygonRing SQUARE{{0, 0, QStringLiteral("A")}, {100, 0, QStringLiteral("B")}, {100, 100, QStringLiteral("C")},
                         {0, 100, QStringLiteral("D")}, {0, 0, QStringLiteral("A")}};

// Writes the output into `folder`; its files are `targets` (the first is the
// one a refusal names).
void writeOutput(Output output, const QString& folder)
{
    const QDir dir(folder);
    switch (output) {
    case Output::Kml: {
        KmlDocument kml;
        kml.addPoint({.name = QStringLiteral("P1"), .coordinate = {100.5, 13.75, 0.0}});
        kml.save(dir.filePath(QStringLiteral("out.kml")));
        break;
    }
    case Output::PolygonCsv:
        writeFileSafely(dir.filePath(QStringLiteral("out.csv")), polygonCsvText(SQUARE));
        break;
    case Output::PolygonCsvStream:
        writePolygonCsv(dir.filePath(QStringLiteral("out.csv")), SQUARE);
        break;
    case Output::PolygonKmlStream: {
        PolygonKmlOptions options;
        options.outlineColour = options.fillColour = QStringLiteral("#ff0000");
        writePolygonKml(dir.filePath(QStringLiteral("out.kml")), options, SQUARE, {50, 50}, QStringLiteral("1 m²"));
        break;
    }
    case Output::Shapefile:
        // The name has no extension, as the writer makes four files from it: out.shp, out.shx,
        // out.dbf and out.prj.
        writePolygonShapefile(dir.filePath(QStringLiteral("out")), SQUARE, QStringLiteral("PROJCS[]"));
        break;
    case Output::PolygonWorkbook: {
        PolygonWorkbook book;
        book.nameHeader = QStringLiteral("Name");
        book.centreLon = QStringLiteral("100.5");
        book.centreLat = QStringLiteral("13.75");
        book.laea = SQUARE;
        writePolygonWorkbook(dir.filePath(QStringLiteral("out.xlsx")), book);
        break;
    }
    case Output::TransformWorkbook: {
        TransformWorkbookContent c;
        c.groups = {QStringLiteral("Projected Coordinate System"), QStringLiteral("Geographic Coordinate System")};
        c.systems = {QStringLiteral("WGS 84 / UTM zone 47N"), QStringLiteral("Latitude/Longitude")};
        c.datums = {QStringLiteral("World Geodetic System 1984"), QStringLiteral("World Geodetic System 1984")};
        c.inputHeaders = {QStringLiteral("E")};
        c.inputRows = CsvTable::fromRows({{QStringLiteral("1")}});
        writeTransformWorkbook(dir.filePath(QStringLiteral("out.xlsx")), c);
        break;
    }
    case Output::GeoidCsv: {
        const GeoidUndulation egm96(0, qmtest::resourcesDir() + QStringLiteral("/share/proj"));
        // Needs points.csv in the folder, which everyOutput writes beforehand, and puts its result
        // beside it as points_out.csv.
        computeGeoidCsvFile(dir.filePath(QStringLiteral("points.csv")), egm96);
        break;
    }
    }
}

} // namespace

void TestSafeFile::everyOutput_data()
{
    QTest::addColumn<int>("output");
    // The order counts: everyOutput makes the last target read-only and expects the first one in
    // the message about dangling links.
    QTest::addColumn<QStringList>("targets");
    // The largest size in bytes a single file may reach. It must be less than the output needs, or
    // the write succeeds and the row fails. For the shapefile, 120 bytes hold the 100-byte header
    // of the .shp and leave 20, too few for a polygon record.
    QTest::addColumn<qint64>("room");
    QTest::newRow("KML") << int(Output::Kml) << QStringList{"out.kml"} << qint64(100);
    QTest::newRow("polygon CSV") << int(Output::PolygonCsv) << QStringList{"out.csv"} << qint64(20);
    QTest::newRow("polygon KML written as made") << int(Output::PolygonKmlStream) << QStringList{"out.kml"}
                                                 << qint64(100);
    QTest::newRow("polygon CSV written as made") << int(Output::PolygonCsvStream) << QStringList{"out.csv"}
                                                 << qint64(20);
    // Room for the headers, not the shapes: shapelib says nothing.
    QTest::newRow("shapefile") << int(Output::Shapefile) << QStringList{"out.shp", "out.shx", "out.dbf", "out.prj"}
                               << qint64(120);
    // No room for the headers: shapelib cannot open the file it has just
    // created. Before, "the shape file cannot be created" without the reason.
    QTest::newRow("shapefile, no room for its headers")
        << int(Output::Shapefile) << QStringList{"out.shp", "out.shx", "out.dbf", "out.prj"} << qint64(0);
    QTest::newRow("area workbook") << int(Output::PolygonWorkbook) << QStringList{"out.xlsx"} << qint64(3000);
    QTest::newRow("transformation workbook") << int(Output::TransformWorkbook) << QStringList{"out.xlsx"}
                                             << qint64(3000);
    QTest::newRow("geoid CSV") << int(Output::GeoidCsv) << QStringList{"points_out.csv"} << qint64(10);
}

// Each output on a nearly full disk and onto a read-only file: an error,
// the old files byte for byte as they were, nothing left behind.
void TestSafeFile::everyOutput()
{
    QFETCH(int, output);
    QFETCH(QStringList, targets);
    QFETCH(qint64, room);
    QTemporaryDir dir;
    // Input for the geoid CSV only; the other outputs leave it alone, and the snapshots cover it
    // as well.
    QVERIFY(qmtest::writeFile(dir.filePath(QStringLiteral("points.csv")), "100,13\n100.5,13.5\n"));
    // It writes when there is room.
    writeOutput(Output(output), dir.path());
    // Shows that the names in the row are the files really written, so the later checks look at
    // the right ones.
    for (const QString& t : targets)
        QVERIFY2(QFileInfo(dir.filePath(t)).size() > 0, qPrintable(t));
    // Each old text contains its file's name, so files swapped with one another would show up too.
    for (const QString& t : targets)
        QVERIFY(qmtest::writeFile(dir.filePath(t), "the user's old " + t.toUtf8()));
    const auto before = folderSnapshot(dir.path());
    // Remains when no error is thrown and then fails the check of the message's end.
    QString message = QStringLiteral("written");
    {
        // "File too large" is the system's text for a file that passes a size limit, which stands
        // in for the full disk here.
        FileSizeLimit full(room);
        try {
            writeOutput(Output(output), dir.path());
        } catch (const Error& e) {
            message = e.message();
        }
    }
    QCOMPARE(folderSnapshot(dir.path()), before);
    // The system's reason, as a full disk gives "No space left on device".
    // Before, the streamed outputs said "Unknown error".
    QVERIFY2(message.endsWith(QStringLiteral(": File too large")), qPrintable(message));

    // For the shapefile this is out.prj, while the three files before it stay writable. Replacing
    // them before finding the refusal would change the snapshot.
    const QString readOnly = dir.filePath(targets.last());
    setMode(readOnly, 0444);
    try {
        writeOutput(Output(output), dir.path());
        QFAIL("a read-only file was replaced");
    } catch (const Error& e) {
        QCOMPARE(e.message(), QStringLiteral("Cannot write %1: the file is read-only.").arg(readOnly));
    }
    QCOMPARE(folderSnapshot(dir.path()), before);
    // The snapshot from before setMode still compares equal, so it says nothing about modes, and
    // the mode needs its own check.
    QCOMPARE(modeOf(readOnly), mode_t(0444));

    // Links into a folder that does not exist: refused like a missing
    // folder. Before, the workbooks and the shapefile replaced the link by a
    // plain file.
    for (const QString& t : targets) {
        // Removing the read-only file works because POSIX asks for write permission on the folder,
        // not on the file.
        QVERIFY(QFile::remove(dir.filePath(t)));
        QVERIFY(QFile::link(dir.filePath(QStringLiteral("gone/") + t), dir.filePath(t)));
    }
    const auto linked = folderSnapshot(dir.path());
    try {
        writeOutput(Output(output), dir.path());
        QFAIL("a dangling link was replaced");
    } catch (const Error& e) {
        // The message names the link the caller gave, not the path under gone/ that it points to.
        QCOMPARE(e.message(), QStringLiteral("Cannot write %1: No such file or directory").arg(dir.filePath(targets.first())));
    }
    QCOMPARE(folderSnapshot(dir.path()), linked);
    for (const QString& t : targets)
        QVERIFY(QFileInfo(dir.filePath(t)).isSymLink());
}

void TestSafeFile::shapefileOnANearlyFullDisk_data()
{
    // Bytes that fillDisk leaves free on the whole disk, unlike the limit per file in everyOutput.
    QTest::addColumn<qint64>("room");
    // With 0 to 4 KiB free the four files' headers do not fit, and shapelib
    // cannot open the shape file it has just created: the message said "the
    // shape file cannot be created". With 8 KiB it fails later and gave the
    // system's reason.
    QTest::newRow("0 KiB free") << qint64(0);
    QTest::newRow("4 KiB free") << qint64(4096);
    QTest::newRow("8 KiB free") << qint64(8192);
}

// The shapefile on a real nearly full disk, whose room its files share: the
// system's reason, and the old files as they were.
void TestSafeFile::shapefileOnANearlyFullDisk()
{
    QFETCH(qint64, room);
    const QStringList targets{"out.shp", "out.shx", "out.dbf", "out.prj"};
    // QVERIFY would return without a value, which this lambda cannot do, so its failures come back
    // as texts in angle brackets that the last comparison rejects.
    const auto message = qmtest::onSmallDisk([&](const QString& folder) {
        for (const QString& t : targets) {
            if (!qmtest::writeFile(QDir(folder).filePath(t), "the user's old " + t.toUtf8()))
                return QStringLiteral("<the old files cannot be written>");
        }
        // The disk is filled after the old files are written, as there might be no room for them
        // otherwise.
        if (!qmtest::fillDisk(folder, room))
            return QStringLiteral("<the disk cannot be filled>");
        const auto before = folderSnapshot(folder);
        QString text = QStringLiteral("written");
        try {
            writeOutput(Output::Shapefile, folder);
        } catch (const Error& e) {
            // The folder's path differs from run to run, so a fixed word takes its place before
            // the comparison.
            text = QString(e.message()).replace(folder, QStringLiteral("<disk>"));
        }
        // Appended to the message, so one comparison covers both the error and the untouched
        // folder.
        if (folderSnapshot(folder) != before)
            text += QStringLiteral(" <and the folder changed>");
        return text;
    });
    // No value means that the small disk could not be set up, which says nothing about the writer,
    // so the test is skipped and not failed.
    if (!message)
        QSKIP("No small file system can be mounted here (no mount namespace).");
    QCOMPARE(*message, QStringLiteral("Cannot write <disk>/out.shp: No space left on device"));
}

QTEST_GUILESS_MAIN(TestSafeFile)
#include "tst_safefile.moc"
