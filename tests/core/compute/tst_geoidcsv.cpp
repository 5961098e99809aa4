// Geoid heights of a CSV file: the output file's exact bytes, its name, what
// a bad row, a cancel or an unwritable output leave behind, and rows that a
// large file's reading cuts apart.
//
// EGM96 values from cct (PROJ 9.1.1) with Debian's grid, input "lon lat 0":
//   PROJ_DATA=build/bin/Resources/share/proj cct -d 6 +proj=pipeline
//     +step +proj=unitconvert +xy_in=deg +xy_out=rad +step +proj=longlat
//     +ellps=WGS84 +step +proj=vgridshift +grids=egm96_15.gtx +inv
//   100 13 -> -31.762787      100 5 -> -12.601703     100.5 13.25 -> -31.117193
//   0.5 0.00001 -> 17.012675  -122.5 45.5 -> -21.732430

#include "core/compute/geoidcsv.h"
#include "testsupport.h"

#include <QtTest>

using namespace qm;

namespace {

QString egm96Folder()
{
    return qmtest::resourcesDir() + QStringLiteral("/share/proj");
}

} // namespace

class TestGeoidCsv : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void outputRows_data();
    void outputRows();
    void outputPath_data();
    void outputPath();
    void badRowStopsTheFile_data();
    void badRowStopsTheFile();
    void unreadableInputNamesTheFile_data();
    void unreadableInputNamesTheFile();
    void unwritableOutputIsReported();
    void cancelLeavesNoOutput();
    void progressReachesTheEnd();
    void rowsAcrossReadPieces_data();
    void rowsAcrossReadPieces();

private:
    std::optional<GeoidUndulation> m_egm96;
    QTemporaryDir m_dir;
};

void TestGeoidCsv::initTestCase()
{
    QVERIFY(m_dir.isValid());
    m_egm96.emplace(0, egm96Folder());
}

void TestGeoidCsv::outputRows_data()
{
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QByteArray>("output");
    QTest::newRow("whole numbers get a fraction") << QByteArray("100,13\n") << QByteArray("100.0,13.0,-31.7628\r\n");
    QTest::newRow("blank before a number, trailing zero")
        << QByteArray("100.5, 13.250\n") << QByteArray("100.5,13.25,-31.1172\r\n");
    QTest::newRow("quoted cells") << QByteArray("\"100.5\",\"13.25\"\n") << QByteArray("100.5,13.25,-31.1172\r\n");
    QTest::newRow("a name cell is ignored")
        << QByteArray("100.5,13.25,\"Well, north\"\n") << QByteArray("100.5,13.25,-31.1172\r\n");
    QTest::newRow("byte-order mark, CR LF, last line without end")
        << QByteArray("\xEF\xBB\xBF-122.5,45.5\r\n100,13")
        << QByteArray("-122.5,45.5,-21.7324\r\n100.0,13.0,-31.7628\r\n");
    QTest::newRow("CR line ends") << QByteArray("100,13\r100,5\r") << QByteArray("100.0,13.0,-31.7628\r\n100.0,5.0,-12.6017\r\n");
    QTest::newRow("small numbers in exponent form")
        << QByteArray("0.5,0.00001\n") << QByteArray("0.5,1e-05,17.0127\r\n");
    // Decimal commas split into four cells: longitude 100, latitude 5.
    QTest::newRow("decimal commas") << QByteArray("100,5,13,25\n") << QByteArray("100.0,5.0,-12.6017\r\n");
    QTest::newRow("latin-1 name") << QByteArray("100,13,Bo\xEEte\n") << QByteArray("100.0,13.0,-31.7628\r\n");
    QTest::newRow("empty file") << QByteArray() << QByteArray();
    QTest::newRow("only a byte-order mark") << QByteArray("\xEF\xBB\xBF") << QByteArray();
}

void TestGeoidCsv::outputRows()
{
    QFETCH(QByteArray, input);
    QFETCH(QByteArray, output);
    const QString path = m_dir.filePath(QStringLiteral("points.csv"));
    QVERIFY(qmtest::writeFile(path, input));
    const GeoidCsvResult r = computeGeoidCsvFile(path, *m_egm96);
    QCOMPARE(r.outputPath, m_dir.filePath(QStringLiteral("points_out.csv")));
    QVERIFY(!r.cancelled);
    QCOMPARE(qmtest::readFile(r.outputPath), output);
    QVERIFY(QFileInfo::exists(r.outputPath));
    QCOMPARE(r.rows, qsizetype(output.count("\r\n")));
}

void TestGeoidCsv::outputPath_data()
{
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("output");
    QTest::newRow("csv") << "/data/points.csv" << "/data/points_out.csv";
    QTest::newRow("two dots") << "/data/my.data.csv" << "/data/my.data_out.csv";
    QTest::newRow("no extension") << "/data/points" << "/data/points_out.csv";
    QTest::newRow("leading dot") << "/data/.points" << "/data/.points_out.csv";
    QTest::newRow("dot in folder") << "/da.ta/points" << "/da.ta/points_out.csv";
    QTest::newRow("windows") << "C:/data/points.csv" << "C:/data/points_out.csv";
    QTest::newRow("windows separators") << "C:\\my.dir\\points" << "C:\\my.dir\\points_out.csv";
}

void TestGeoidCsv::outputPath()
{
    QFETCH(QString, input);
    QFETCH(QString, output);
    QCOMPARE(geoidCsvOutputPath(input), output);
}

void TestGeoidCsv::badRowStopsTheFile_data()
{
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("cause");
    QTest::newRow("header row") << QByteArray("lon,lat\n100,13\n") << 1
                                << "Cannot convert latitude or longitude to float.";
    QTest::newRow("blank line after good rows") << QByteArray("100,13\n100,5\n\n100,13\n") << 3 << "the row is empty";
    QTest::newRow("one cell") << QByteArray("100,13\n100\n") << 2 << "the row has no second cell";
    QTest::newRow("semicolons") << QByteArray("100;13\n") << 1 << "the row has no second cell";
    QTest::newRow("empty latitude") << QByteArray("100,\n") << 1 << "Cannot convert latitude or longitude to float.";
    QTest::newRow("not finite") << QByteArray("100,13\nnan,13\n") << 2 << "not finite";
    // Beyond the poles or the antimeridian: the range, as the windows say it.
    QTest::newRow("latitude beyond 90") << QByteArray("100,13\n10, 91\n") << 2
                                        << "latitude 91 is not between -90° and 90°.";
    QTest::newRow("latitude beyond -90") << QByteArray("-100,-13\n10,-90.5\n") << 2
                                         << "latitude -90.5 is not between -90° and 90°.";
    QTest::newRow("longitude beyond 180") << QByteArray("180,13\n-180,13\n180.5,13\n") << 3
                                          << "longitude 180.5 is not between -180° and 180°.";
    QTest::newRow("longitude beyond -180") << QByteArray("-181,0\n") << 1
                                           << "longitude -181 is not between -180° and 180°.";
    // Before, a row without an end was held whole, however large the file,
    // before it was refused.
    QTest::newRow("row of 17 MiB") << QByteArray("100,13\n100,13,") + QByteArray(17 << 20, 'a') + "\n" << 2
                                   << "the row is longer than 16 MiB";
}

void TestGeoidCsv::badRowStopsTheFile()
{
    QFETCH(QByteArray, input);
    QFETCH(int, row);
    QFETCH(QString, cause);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("bad.csv"));
    const QString outPath = dir.filePath(QStringLiteral("bad_out.csv"));
    QVERIFY(qmtest::writeFile(path, input));
    // An output of an earlier run stays as it was.
    QVERIFY(qmtest::writeFile(outPath, "older output\r\n"));
    try {
        computeGeoidCsvFile(path, *m_egm96);
        QFAIL("the bad row was not reported");
    } catch (const GeoidCsvError& e) {
        QCOMPARE(e.row(), qsizetype(row));
        const QString start = QStringLiteral("%1, row %2: ").arg(path).arg(row);
        QVERIFY2(e.message().startsWith(start), qPrintable(e.message()));
        QVERIFY2(e.message().contains(cause), qPrintable(e.message()));
    }
    QCOMPARE(qmtest::readFile(outPath), QByteArray("older output\r\n"));
    QVERIFY(QFile::remove(outPath));
    // Without an older output, none is left.
    QVERIFY_THROWS_EXCEPTION(GeoidCsvError, computeGeoidCsvFile(path, *m_egm96));
    QVERIFY(!QFileInfo::exists(outPath));
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{"bad.csv"});
}

void TestGeoidCsv::unreadableInputNamesTheFile_data()
{
    // Before, a pipe held the batch until something wrote into it, and a
    // link to /dev/zero was read without end.
    qmtest::addUnreadableFileRows();
    // Before, a 2 GiB empty file (truncate -s 2G) was read whole into one
    // row before it was refused.
    QTest::newRow("2 GiB of NUL bytes") << QStringLiteral("sparse")
                                       << QStringLiteral("%1 is not a CSV text file: it holds NUL bytes.");
}

void TestGeoidCsv::unreadableInputNamesTheFile()
{
    QFETCH(QString, kind);
    QFETCH(QString, message);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("points.csv"));
    QVERIFY(kind == QStringLiteral("sparse") ? qmtest::makeSparseFile(path, qint64(2) << 30)
                                             : qmtest::makeNotRegularFile(path, kind));
    qmtest::HangGuard guard(QStringLiteral("the geoid batch on a ") + QTest::currentDataTag());
    try {
        computeGeoidCsvFile(path, *m_egm96);
        QFAIL("the file was read");
    } catch (const GeoidCsvError& e) {
        QCOMPARE(e.message(), message.arg(path));
        QCOMPARE(e.row(), qsizetype(0));
    }
    QVERIFY(!QFileInfo::exists(dir.filePath(QStringLiteral("points_out.csv"))));
}

void TestGeoidCsv::unwritableOutputIsReported()
{
    // A folder in the way of the output file (the tests run as root, so a
    // read-only folder would not stop the write).
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QVERIFY(qmtest::writeFile(dir.filePath("p.csv"), "100,13\n"));
    QVERIFY(QDir(dir.path()).mkdir("p_out.csv"));
    try {
        computeGeoidCsvFile(dir.filePath("p.csv"), *m_egm96);
        QFAIL("the failed write was not reported");
    } catch (const GeoidCsvError& e) {
        QVERIFY2(e.message().startsWith(QStringLiteral("Cannot write ") + dir.filePath("p_out.csv")),
                 qPrintable(e.message()));
    }
}

void TestGeoidCsv::cancelLeavesNoOutput()
{
    QByteArray input;
    for (int i = 0; i < 10000; ++i)
        input += "100,13\n";
    const QString path = m_dir.filePath(QStringLiteral("long.csv"));
    const QString outPath = m_dir.filePath(QStringLiteral("long_out.csv"));
    QVERIFY(qmtest::writeFile(path, input));
    QVERIFY(qmtest::writeFile(outPath, "older output\r\n"));
    int calls = 0;
    int countingCalls = 0; // while the rows are counted: 0 of 0
    qsizetype seenTotal = 0;
    const GeoidCsvResult r = computeGeoidCsvFile(path, *m_egm96, [&](qsizetype done, qsizetype total) {
        if (total == 0) {
            ++countingCalls;
            return true;
        }
        ++calls;
        seenTotal = total;
        return done == 0; // cancel at the second call with the rows known
    });
    QVERIFY(r.cancelled);
    QVERIFY(countingCalls > 0);
    QCOMPARE(calls, 2);
    QCOMPARE(seenTotal, qsizetype(10000));
    QCOMPARE(r.rows, qsizetype(0));
    QCOMPARE(qmtest::readFile(outPath), QByteArray("older output\r\n"));
}

void TestGeoidCsv::progressReachesTheEnd()
{
    QByteArray input;
    for (int i = 0; i < 5000; ++i)
        input += "100,13\n";
    const QString path = m_dir.filePath(QStringLiteral("prog.csv"));
    QVERIFY(qmtest::writeFile(path, input));
    QList<qsizetype> seen;
    const GeoidCsvResult r = computeGeoidCsvFile(path, *m_egm96, [&](qsizetype done, qsizetype) {
        seen << done;
        return true;
    });
    QCOMPARE(r.rows, qsizetype(5000));
    QCOMPARE(seen.first(), qsizetype(0));
    QCOMPARE(seen.last(), qsizetype(5000));
    QVERIFY(std::is_sorted(seen.begin(), seen.end()));
    QCOMPARE(qmtest::readFile(r.outputPath).count("\r\n"), qsizetype(5000));
}

void TestGeoidCsv::rowsAcrossReadPieces_data()
{
    // A large file is read a piece at a time; each case is placed so that
    // its `at`-th byte starts a new power of two of the file (64 KiB to
    // 2 MiB), wherever the reader cuts its pieces.
    QTest::addColumn<QByteArray>("rows");
    QTest::addColumn<int>("at");
    QTest::addColumn<QByteArray>("output");
    const QByteArray n5("100.0,5.0,-12.6017\r\n");
    QTest::newRow("CR LF split") << QByteArray("100,5\r\n") << 6 << n5;
    QTest::newRow("CR alone, then the next row") << QByteArray("100,5\r100,5\r\n") << 6 << n5 + n5;
    QTest::newRow("line end inside quotes")
        << QByteArray("100,5,\"a\r\nb\nc\"\r\n") << 9 << n5;
    QTest::newRow("doubled quote split") << QByteArray("100,5,\"x\"\"y\"\r\n") << 9 << n5;
    QTest::newRow("closing quote starts a piece") << QByteArray("100,5,\"x,y\"\r\n") << 10 << n5;
    QTest::newRow("UTF-8 character split") << QByteArray("100,5,Bo\xC3\xAEte\r\n") << 9 << n5;
    QTest::newRow("blank line") << QByteArray("\r\n100,5\r\n") << 0 << QByteArray();
    QTest::newRow("byte-order mark inside the file") << QByteArray("\xEF\xBB\xBF" "100,5\r\n") << 0 << QByteArray();
}

void TestGeoidCsv::rowsAcrossReadPieces()
{
    QFETCH(QByteArray, rows);
    QFETCH(int, at);
    QFETCH(QByteArray, output);
    const QByteArray filler("100,13\r\n");
    const QByteArray fillerOut("100.0,13.0,-31.7628\r\n");
    QByteArray input;
    QByteArray expected;
    int firstCaseRow = 0;
    for (int bits = 16; bits <= 21; ++bits) {
        const qsizetype start = (qsizetype(1) << bits) - at;
        // Whole filler rows, then one row padded with a name cell up to `start`.
        while (start - input.size() >= 17) {
            input += filler;
            expected += fillerOut;
        }
        input += "100,13," + QByteArray(start - input.size() - 9, 'x') + "\r\n";
        expected += fillerOut;
        QCOMPARE(input.size(), start);
        if (!firstCaseRow)
            firstCaseRow = int(input.count('\n')) + 1;
        input += rows;
        expected += output;
    }
    input += filler;
    expected += fillerOut;
    const QString path = m_dir.filePath(QStringLiteral("pieces.csv"));
    const QString outPath = m_dir.filePath(QStringLiteral("pieces_out.csv"));
    QVERIFY(qmtest::writeFile(path, input));
    QFile::remove(outPath);
    if (output.isEmpty()) {
        // As the whole text reads: a blank line is an empty row, a
        // byte-order mark other than the file's first bytes is a character
        // of the cell.
        try {
            computeGeoidCsvFile(path, *m_egm96);
            QFAIL("the bad row was not reported");
        } catch (const GeoidCsvError& e) {
            QCOMPARE(e.row(), qsizetype(firstCaseRow));
        }
        QVERIFY(!QFileInfo::exists(outPath));
        return;
    }
    const GeoidCsvResult r = computeGeoidCsvFile(path, *m_egm96);
    QCOMPARE(r.rows, qsizetype(expected.count("\r\n")));
    QVERIFY(qmtest::readFile(outPath) == expected);
}

QTEST_GUILESS_MAIN(TestGeoidCsv)
#include "tst_geoidcsv.moc"
