// The file transformation without a window: CSV fixtures read, checked and
// transformed, compared with cs2cs (tests/data/filetransform/expected.txt);
// scale factor and convergence equal to the single-point dispatch; the input
// cell rules and their messages; where the output values go; the output
// texts; failed rows kept and reported; a cancelled run.

#include "catalogue_fixtures.h"
#include "core/formats/csvreader.h"
#include "core/compute/filetransform.h"
#include "core/compute/pointtransform.h"
#include "core/compute/usersettings.h"
#include "ldpdb_fixture.h"
#include "testsupport.h"

#include <QTemporaryDir>
#include <QtTest>
#include <array>
#include <cmath>

using namespace qm;
namespace ft = qm::filetransform;

namespace {

SystemChoice choiceOf(const QString& group, const QString& datum, const QString& system)
{
    return SystemChoice{*crsGroupFromText(group), QVariant(datum.toLongLong()),
                        system == QStringLiteral("-") ? QVariant() : QVariant(system.toLongLong())};
}

QString fixture(const QString& name)
{
    return qmtest::testDataDir() + QStringLiteral("/filetransform/") + name;
}

QByteArray readTransformData(const QString& name)
{
    return qmtest::readFile(qmtest::testDataDir() + QStringLiteral("/transform/") + name);
}

// The columns of a point and what its written row holds: lat, lon, e, n, k,
// gammaDeg (degrees).
void addWrittenPointColumns()
{
    QTest::addColumn<double>("lat");
    QTest::addColumn<double>("lon");
    QTest::addColumn<double>("e");
    QTest::addColumn<double>("n");
    QTest::addColumn<double>("k");
    QTest::addColumn<double>("gammaDeg");
}

// Those values of the current row, and the check of the row written for
// them: its easting and northing within 1 mm, its convergence within 0.001"
// and its scale factor within kTolerance.
struct WrittenPoint {
    double lat, lon, e, n, k, gammaDeg;
};

WrittenPoint fetchWrittenPoint()
{
    QFETCH(double, lat);
    QFETCH(double, lon);
    QFETCH(double, e);
    QFETCH(double, n);
    QFETCH(double, k);
    QFETCH(double, gammaDeg);
    return {lat, lon, e, n, k, gammaDeg};
}

void checkWrittenRow(const TransformedRow& row, const WrittenPoint& p, double kTolerance)
{
    QVERIFY2(std::abs(row.x - p.e) < 0.001, qPrintable(QString::number(row.x, 'f', 6)));
    QVERIFY2(std::abs(row.y - p.n) < 0.001, qPrintable(QString::number(row.y, 'f', 6)));
    QVERIFY(row.scaleFactor && row.convergence);
    QVERIFY2(std::abs(*row.scaleFactor - p.k) < kTolerance, qPrintable(QString::number(*row.scaleFactor, 'g', 17)));
    QVERIFY2(std::abs(*row.convergence * 180.0 / M_PI - p.gammaDeg) * 3600.0 < 0.001,
             qPrintable(QString::number(*row.convergence * 180.0 / M_PI, 'g', 17)));
}

} // namespace

class TestFileTransform : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void rowsAgreeWithCs2cs_data();
    void rowsAgreeWithCs2cs();
    void nationalGridsAgreeWithCs2cs_data();
    void nationalGridsAgreeWithCs2cs();
    void datumWordsOncePerRun();
    void inputCells_data();
    void inputCells();
    void firstBadRowEndsTheCheck();
    void geographicRows_data();
    void geographicRows();
    void inputColumns();
    void outputColumnChoice_data();
    void outputColumnChoice();
    void outputTexts_data();
    void outputTexts();
    void failedRowsAreKeptAndReported();
    void farFromTheCentralMeridianIsNotTransformed();
    void westwardObliqueMercatorSeam_data();
    void westwardObliqueMercatorSeam();
    void inverseThatHoldsOnlyToCentimetres();
    void factorsOfTheWrittenPoint_data();
    void factorsOfTheWrittenPoint();
    void storedLambertLDPsAtTheEdges_data();
    void storedLambertLDPsAtTheEdges();
    void noErrorLinesForEmptyUnitSlots();
    void cancelledRunGivesNothing();
    void tableRunCountsBothPasses();
    void unbuildableSystems();

private:
    QTemporaryDir m_dir;
    QString m_catalogue;
    QString m_ldp;
};

void TestFileTransform::initTestCase()
{
    QVERIFY(m_dir.isValid());
    m_catalogue = qmtest::builtCatalogue();
    m_ldp = qmtest::makeLdpDatabase(m_dir.path());
    QVERIFY(!m_ldp.isEmpty());
    QCOMPARE(qmtest::execSql(m_ldp, QString::fromUtf8(readTransformData(QStringLiteral("ldps.sql")))), QString());
}

void TestFileTransform::rowsAgreeWithCs2cs_data()
{
    QTest::addColumn<QStringList>("row");
    const QList<QStringList> rows = qmtest::referenceRows(QStringLiteral("filetransform/expected.txt"));
    QVERIFY(rows.size() >= 13);
    for (const QStringList& row : rows) {
        QCOMPARE(row.size(), 13);
        QTest::newRow(qPrintable(row[0])) << row;
    }
}

void TestFileTransform::rowsAgreeWithCs2cs()
{
    QFETCH(QStringList, row);
    const CsvContent csv = parseCSV(fixture(row[1]));
    // The DMS file has no header row: its columns are Col1 to Col3.
    QCOMPARE(csv.header, !row[1].startsWith(QLatin1String("chile_dms")));
    const QStringList cols = row[2].split(QLatin1Char(','));
    const InputColumns columns{cols[0].toInt(), cols[1].toInt(), cols[2].toInt()};
    const SystemChoice source = choiceOf(row[3], row[4], row[5]);
    const SystemChoice target = choiceOf(row[7], row[8], row[9]);
    const auto points = readInputRows(csv.data, columns, source.group, row[6].toInt());
    QCOMPARE(points.size(), std::size_t(csv.data.size()));

    const FileTransformer transformer(m_catalogue, m_ldp, source, target);
    const auto result = transformRows(transformer, points);
    QVERIFY(result);
    QVERIFY2(result->failedRows.isEmpty(), qPrintable(failedRowsMessage(*result)));
    const int index = row[10].toInt() - 1;
    const TransformedRow& got = result->rows[std::size_t(index)];
    QVERIFY(got.transformed);
    QCOMPARE(got.name, csv.data.cell(index, columns.name));

    const double refX = row[11].toDouble();
    const double refY = row[12].toDouble();
    const bool grid = target.group != CrsGroup::Geographic;
    const double metresPerDegree = 111320.0;
    const double error = grid ? std::hypot(got.x - refX, got.y - refY)
                              : std::hypot((got.x - refX) * metresPerDegree * std::cos(refY * M_PI / 180.0),
                                           (got.y - refY) * metresPerDegree);
    if (!(error <= 0.001))
        QFAIL(qPrintable(QStringLiteral("%1 m from cs2cs (got %2 %3)").arg(error).arg(got.x, 0, 'f', 10).arg(got.y, 0, 'f', 10)));

    if (!grid) {
        QVERIFY(!got.scaleFactor && !got.convergence);
        return;
    }
    // Scale factor and convergence: those of the single-point dispatch at the
    // target's own latitude and longitude of the result.
    const PanelSystem t{target, buildProjectionSet(m_catalogue, m_ldp, target)};
    const PlanePoint2D at = SystemTransformer(t.set, SetCoordinates::Grid, t.set, SetCoordinates::Geographic).forward(got.x, got.y);
    const GridFactors expected = gridFactors(m_catalogue, m_ldp, t, at.y, at.x);
    QVERIFY(expected.scaleFactor && expected.convergence && got.scaleFactor && got.convergence);
    QVERIFY2(std::abs(*got.scaleFactor - *expected.scaleFactor) < 1e-12,
             qPrintable(QString::number(*got.scaleFactor - *expected.scaleFactor)));
    QVERIFY(std::abs(*got.convergence - *expected.convergence) < 1e-12);
}

void TestFileTransform::nationalGridsAgreeWithCs2cs_data()
{
    QTest::addColumn<QStringList>("row");
    for (const QStringList& row : qmtest::referenceRows(QStringLiteral("transform/nationalgrids.txt")))
        QTest::newRow(qPrintable(row[0])) << row;
}

void TestFileTransform::nationalGridsAgreeWithCs2cs()
{
    // The datum changes a national grid of the data directory serves agree
    // with cs2cs on that grid within 1 cm; a ballpark offset and a Helmert
    // taken for a missing grid come with their words, a Helmert of known
    // accuracy without.
    QFETCH(QStringList, row);
    QCOMPARE(row.size(), 14);
    const SystemChoice source = choiceOf(row[1], row[2], row[3]);
    const SystemChoice target = choiceOf(row[5], row[6], row[7]);
    const FileTransformer transformer(m_catalogue, m_ldp, source, target);
    const std::vector<PlanePoint2D> points{{row[9].toDouble(), row[10].toDouble()}};
    const auto result = transformRows(transformer, points);
    QVERIFY(result);
    QVERIFY2(result->failedRows.isEmpty(), qPrintable(failedRowsMessage(*result)));
    const TransformedRow& got = result->rows.front();
    const double error = qmtest::referenceDistance(row[8] == QStringLiteral("grid"), got.x, got.y, row[11].toDouble(),
                                                   row[12].toDouble());
    QVERIFY2(error <= 0.01, qPrintable(QStringLiteral("%1 m from cs2cs").arg(error)));

    const QStringList words = qmtest::referenceWords(row[13]);
    QCOMPARE(result->datumNotes.size(), words.isEmpty() ? 0 : 1);
    for (const QString& w : words)
        QVERIFY2(result->datumNotes.text(0).contains(w), qPrintable(result->datumNotes.text(0)));
}

void TestFileTransform::datumWordsOncePerRun()
{
    // NTF to RGF93: PROJ takes the grid in France and a ballpark offset far
    // outside it. The run keeps the words once, with the rows they concern;
    // a failed row adds none.
    const FileTransformer t(m_catalogue, m_ldp, choiceOf(QStringLiteral("gcs"), QStringLiteral("6275"), QStringLiteral("-")),
                            choiceOf(QStringLiteral("gcs"), QStringLiteral("6171"), QStringLiteral("-")));
    const std::vector<PlanePoint2D> points{{1.44, 43.6}, {20.0, 0.0}, {7.75, 48.58}, {-60.0, -30.0}, {20.5, 0.5}};
    const auto result = transformRows(t, points);
    QVERIFY(result);
    QVERIFY(result->failedRows.isEmpty());
    QCOMPARE(result->datumNotes.size(), 1);
    QCOMPARE(result->datumNotes.rows(0), 3);
    QCOMPARE(result->datumNotes.firstRow(0), 2);
    QVERIFY2(result->datumNotes.message().startsWith(QStringLiteral("3 rows, the first row 2: PROJ knows no "
                                                                    "transformation from Nouvelle Triangulation "
                                                                    "Francaise to Reseau Geodesique Francais 1993 v1")),
             qPrintable(result->datumNotes.message()));

    const auto inFrance = transformRows(t, std::vector<PlanePoint2D>{{1.44, 43.6}, {7.75, 48.58}});
    QVERIFY(inFrance && inFrance->datumNotes.isEmpty());
}

void TestFileTransform::inputCells_data()
{
    QTest::addColumn<QString>("cell");
    QTest::addColumn<int>("kind"); // 0 grid, 1 latitude, 2 longitude
    QTest::addColumn<int>("format");
    QTest::addColumn<double>("value"); // NaN: refused

    const double no = std::nan("");
    QTest::newRow("grid plain") << QStringLiteral("1520582.494") << 0 << 0 << 1520582.494;
    QTest::newRow("grid trimmed") << QStringLiteral("  662176.29 ") << 0 << 0 << 662176.29;
    QTest::newRow("grid point last") << QStringLiteral("12.") << 0 << 0 << 12.0;
    // A leading minus: grid points south or west of a false origin.
    QTest::newRow("grid negative") << QStringLiteral("-1") << 0 << 0 << -1.0;
    QTest::newRow("grid negative fraction") << QStringLiteral(" -55341.388216 ") << 0 << 0 << -55341.388216;
    QTest::newRow("grid negative point first") << QStringLiteral("-.5") << 0 << 0 << -0.5;
    QTest::newRow("grid lone minus") << QStringLiteral("-") << 0 << 0 << no;
    QTest::newRow("grid minus and point") << QStringLiteral("-.") << 0 << 0 << no;
    QTest::newRow("grid two minus signs") << QStringLiteral("--1") << 0 << 0 << no;
    QTest::newRow("grid minus then blank") << QStringLiteral("- 1") << 0 << 0 << no;
    QTest::newRow("grid minus at the end") << QStringLiteral("1-") << 0 << 0 << no;
    QTest::newRow("grid plus") << QStringLiteral("+1") << 0 << 0 << no;
    // A minus as documents write it is a minus (U+2212 was refused, the
    // dashes too); anywhere else it is no number.
    for (const char16_t minus : {u'\u2212', u'\u2010', u'\u2012', u'\u2013', u'\u2014', u'\uFE63', u'\uFF0D'}) {
        const QString m{QChar(minus)};
        QTest::addRow("grid U+%04X", unsigned(minus)) << " " + m + "55341.388216" << 0 << 0 << -55341.388216;
        QTest::addRow("dd latitude U+%04X", unsigned(minus)) << m + "33.8688" << 1 << 0 << -33.8688;
        QTest::addRow("grid U+%04X at the end", unsigned(minus)) << "1" + m << 0 << 0 << no;
        QTest::addRow("grid U+%04X and minus", unsigned(minus)) << "-" + m + "1" << 0 << 0 << no;
        QTest::addRow("dms U+%04X and S", unsigned(minus)) << m + "33°52'07.68\"S" << 1 << 1 << no;
    }
    QTest::newRow("grid negative exponent") << QStringLiteral("-1e3") << 0 << 0 << no;
    QTest::newRow("grid negative comma") << QStringLiteral("-1,5") << 0 << 0 << no;
    QTest::newRow("grid grouping") << QStringLiteral("-1,000.5") << 0 << 0 << no;
    QTest::newRow("grid exponent") << QStringLiteral("1e3") << 0 << 0 << no;
    QTest::newRow("grid comma") << QStringLiteral("1,5") << 0 << 0 << no;
    QTest::newRow("grid blank inside") << QStringLiteral("1 000") << 0 << 0 << no;
    QTest::newRow("grid lone point") << QStringLiteral(".") << 0 << 0 << no;
    QTest::newRow("grid empty") << QString() << 0 << 0 << no;
    // Cells with other than ASCII characters: the pattern takes ASCII digits
    // only, blanks of any kind are trimmed.
    QTest::newRow("grid Thai digits") << QStringLiteral(u"\u0E51\u0E52.5") << 0 << 0 << no;
    QTest::newRow("grid no-break space") << QStringLiteral(u"12.5\u00A0") << 0 << 0 << 12.5;
    QTest::newRow("grid point and comma") << QStringLiteral("1.2,3") << 0 << 0 << no;
    QTest::newRow("grid degree sign") << QStringLiteral(u"12\u00B0") << 0 << 0 << no;
    QTest::newRow("dd Thai digits") << QStringLiteral(u"\u0E54\u0E55.5") << 1 << 0 << no;
    QTest::newRow("dd no-break space") << QStringLiteral(u"\u00A045.5") << 1 << 0 << 45.5;
    QTest::newRow("dd latitude") << QStringLiteral("45.5") << 1 << 0 << 45.5;
    QTest::newRow("dd latitude 90") << QStringLiteral("90") << 1 << 0 << 90.0;
    QTest::newRow("dd latitude 95") << QStringLiteral("95") << 1 << 0 << no;
    QTest::newRow("dd longitude 180") << QStringLiteral("180") << 2 << 0 << 180.0;
    QTest::newRow("dd longitude 181") << QStringLiteral("181") << 2 << 0 << no;
    QTest::newRow("dd southern latitude") << QStringLiteral("-33.8688") << 1 << 0 << -33.8688;
    QTest::newRow("dd western longitude") << QStringLiteral("-74.0060") << 2 << 0 << -74.006;
    QTest::newRow("dd latitude -90") << QStringLiteral("-90") << 1 << 0 << -90.0;
    QTest::newRow("dd latitude -90.5") << QStringLiteral("-90.5") << 1 << 0 << no;
    QTest::newRow("dd longitude -180") << QStringLiteral("-180") << 2 << 0 << -180.0;
    QTest::newRow("dd longitude -180.000001") << QStringLiteral("-180.000001") << 2 << 0 << no;
    QTest::newRow("dd lone minus") << QStringLiteral("-") << 1 << 0 << no;
    QTest::newRow("dd comma") << QStringLiteral("13,5") << 1 << 0 << no;
    QTest::newRow("dms north") << QStringLiteral("45°30'15.5\"N") << 1 << 1 << 45.0 + 30 / 60.0 + 15.5 / 3600.0;
    QTest::newRow("dms d and blanks") << QStringLiteral(" 45d 30' 15\"S ") << 1 << 1 << -(45.0 + 30 / 60.0 + 15 / 3600.0);
    QTest::newRow("dms west") << QStringLiteral("100°30'0\"W") << 2 << 1 << -100.5;
    QTest::newRow("dms blank before letter") << QStringLiteral("45°30'15\" N") << 1 << 1 << no;
    QTest::newRow("dms small letter") << QStringLiteral("45°30'15\"n") << 1 << 1 << no;
    QTest::newRow("dms colons") << QStringLiteral("45:30:15N") << 1 << 1 << no;
    QTest::newRow("dms wrong axis letter") << QStringLiteral("45°30'15\"E") << 1 << 1 << no;
    // Text around the angle used to be read into it (digits as seconds, an
    // "s" or "w" as south or west): the whole cell must be the angle.
    QTest::newRow("dms text around") << QStringLiteral("was 45°30'15\"N 2") << 1 << 1 << no;
    QTest::newRow("dms 95 north") << QStringLiteral("95°0'0\"N") << 1 << 1 << no;
    QTest::newRow("dms 181 east") << QStringLiteral("181°0'0\"E") << 2 << 1 << no;
    QTest::newRow("dm north") << QStringLiteral("13°45.5'N") << 1 << 2 << 13.0 + 45.5 / 60.0;
    // A character between the minute digits other than a decimal point is
    // no decimal point: the cell reads as every angle text does, and a third
    // number is refused (13°45 30'N was 13°45.30', perhaps a DMS angle).
    QTest::newRow("dm letter between minute digits") << QStringLiteral("13°45x5'S") << 1 << 2 << no;
    QTest::newRow("dm s between minute digits") << QStringLiteral("13°45s5'N") << 1 << 2 << no;
    QTest::newRow("dm blank between minute digits") << QStringLiteral("13°45 30'N") << 1 << 2 << no;
    QTest::newRow("dm comma between minute digits") << QStringLiteral("13°45,5'N") << 1 << 2 << 13.0 + 45.5 / 60.0;
    // A point that opens the seconds (DMS) or minutes (DM) makes them a
    // fraction, as in every reader.
    QTest::newRow("dms seconds opened by a point") << QStringLiteral("13°45'.5\"N") << 1 << 1
                                                   << 13.0 + 45 / 60.0 + 0.5 / 3600.0;
    QTest::newRow("dm minutes opened by a point") << QStringLiteral("13°.5'W") << 2 << 2 << -(13.0 + 0.5 / 60.0);
    QTest::newRow("dm whole minutes") << QStringLiteral("100d30'E") << 2 << 2 << 100.5;
    QTest::newRow("dm in dms format") << QStringLiteral("13°45.5'N") << 1 << 1 << no;
    QTest::newRow("unknown format") << QStringLiteral("13.5") << 1 << 3 << no;
    // Minutes or seconds of 60 and more are refused (they were read as 1°,
    // 0.0166667°, 180° and 1.00833°); 59.999 is taken.
    QTest::newRow("dms 60 minutes") << QStringLiteral("0d60'00\"E") << 2 << 1 << no;
    QTest::newRow("dms 60 seconds") << QStringLiteral("0d00'60\"N") << 1 << 1 << no;
    QTest::newRow("dms 59 minutes 60 seconds") << QStringLiteral("179d59'60\"E") << 2 << 1 << no;
    QTest::newRow("dms 60.5 seconds") << QStringLiteral("0d00'60.5\"N") << 1 << 1 << no;
    QTest::newRow("dms 59.999 seconds") << QStringLiteral("0d59'59.999\"N") << 1 << 1
                                        << 59.0 / 60.0 + 59.999 / 3600.0;
    QTest::newRow("dms 59.99999999999999999 seconds") << QStringLiteral("0d0'59.99999999999999999\"N") << 1 << 1
                                                      << 1.0 / 60.0;
    QTest::newRow("dm 60.5 minutes") << QStringLiteral("0°60.5'E") << 2 << 2 << no;
    QTest::newRow("dm 60 minutes") << QStringLiteral("0°60'E") << 2 << 2 << no;
    QTest::newRow("dm 59.999 minutes") << QStringLiteral("0°59.999'W") << 2 << 2 << -59.999 / 60.0;
}

void TestFileTransform::inputCells()
{
    QFETCH(QString, cell);
    QFETCH(int, kind);
    QFETCH(int, format);
    QFETCH(double, value);
    const std::optional<double> got = kind == 0   ? readGridCell(cell)
                                      : kind == 1 ? readLatitudeCell(cell, format)
                                                  : readLongitudeCell(cell, format);
    if (std::isnan(value)) {
        QVERIFY2(!got, qPrintable(QString::number(got.value_or(0))));
    } else {
        QVERIFY(got);
        QVERIFY2(std::abs(*got - value) < 1e-12, qPrintable(QString::number(*got, 'g', 17)));
    }
}

void TestFileTransform::firstBadRowEndsTheCheck()
{
    const InputColumns cols{0, 1, 2};
    const CsvTable grid = CsvTable::fromRows({{QStringLiteral("a"), QStringLiteral("1"), QStringLiteral("2")},
                                              {QStringLiteral("b"), QStringLiteral("1"), QStringLiteral("2,5")},
                                              {QStringLiteral("c"), QStringLiteral("x"), QStringLiteral("2")}});
    // Row 2's easting fails before row 3's northing is looked at.
    try {
        readInputRows(grid, cols, CrsGroup::Projected, 0);
        QFAIL("no error");
    } catch (const LatitudeLongitudeError& e) {
        QCOMPARE(e.message(), ft::MSG_EASTING + QStringLiteral(" Row 2: \"2,5\"."));
    }
    // In a row the northing is tested first.
    try {
        readInputRows(CsvTable::fromRows({{QStringLiteral("d"), QStringLiteral("1e3"), QStringLiteral("x")}}), cols,
                      CrsGroup::LDP, 0);
        QFAIL("no error");
    } catch (const LatitudeLongitudeError& e) {
        QCOMPARE(e.message(), ft::MSG_NORTHING + QStringLiteral(" Row 1: \"1e3\"."));
    }
    // No rows: nothing to check, nothing refused.
    QVERIFY(readInputRows({}, cols, CrsGroup::Geographic, 1).empty());
}

void TestFileTransform::geographicRows_data()
{
    QTest::addColumn<int>("format");
    QTest::addColumn<QString>("lat");
    QTest::addColumn<QString>("lon");
    QTest::addColumn<QString>("message"); // empty: the row is taken
    QTest::addColumn<double>("latValue");
    QTest::addColumn<double>("lonValue");

    const QString fmt = QStringLiteral("; choose the Angle Format that the file uses.");
    const QString lat90 = QStringLiteral(" is not between -90° and 90°.");
    const QString lon180 = QStringLiteral(" is not between -180° and 180°.");
    // Southern and western rows in each format.
    QTest::newRow("degrees south west") << 0 << "-12.0464" << "-77.0428" << QString() << -12.0464 << -77.0428;
    QTest::newRow("degrees on the limits") << 0 << "-90" << "-180" << QString() << -90.0 << -180.0;
    QTest::newRow("DMS south west") << 1 << "12°2'47.04\"S" << "77°2'34.08\"W" << QString() << -12.0464 << -77.0428;
    QTest::newRow("DM south west") << 2 << "12°2.784'S" << "77°2.568'W" << QString() << -12.0464 << -77.0428;
    // Beyond the poles or the antimeridian, in every format: the row, the
    // axis, the cell and the range.
    QTest::newRow("degrees latitude 95") << 0 << "95" << "10" << "Row 4: latitude \"95\"" + lat90 << 0.0 << 0.0;
    QTest::newRow("degrees latitude -90.5") << 0 << " -90.5 " << "10" << "Row 4: latitude \"-90.5\"" + lat90 << 0.0 << 0.0;
    QTest::newRow("degrees longitude 180.5") << 0 << "10" << "180.5" << "Row 4: longitude \"180.5\"" + lon180 << 0.0 << 0.0;
    QTest::newRow("degrees longitude -181") << 0 << "10" << "-181" << "Row 4: longitude \"-181\"" + lon180 << 0.0 << 0.0;
    QTest::newRow("DMS latitude 95") << 1 << "95°0'0\"N" << "10°0'0\"E" << "Row 4: latitude \"95°0'0\"N\"" + lat90 << 0.0
                                     << 0.0;
    QTest::newRow("DMS longitude 181 W") << 1 << "10°0'0\"N" << "181°0'0\"W"
                                         << "Row 4: longitude \"181°0'0\"W\"" + lon180 << 0.0 << 0.0;
    QTest::newRow("DM latitude 90 30 S") << 2 << "90°30.0'S" << "10°0.0'E" << "Row 4: latitude \"90°30.0'S\"" + lat90
                                         << 0.0 << 0.0;
    // A cell that does not read in the chosen format: the format and the
    // cell, the latitude before the longitude.
    QTest::newRow("degrees in DMS format") << 1 << "-33.8688" << "151.2093"
                                           << "Row 4: latitude \"-33.8688\" is not a DMS angle" + fmt << 0.0 << 0.0;
    QTest::newRow("DMS in Degree format") << 0 << "33°52'7.68\"S" << "151.2093"
                                          << "Row 4: latitude \"33°52'7.68\"S\" is not a Degree angle" + fmt << 0.0 << 0.0;
    QTest::newRow("DMS in DM format") << 2 << "33°52.128'S" << "151°12'33.48\"E"
                                      << "Row 4: longitude \"151°12'33.48\"E\": a DM angle has degrees and decimal "
                                         "minutes only: turn the seconds into decimal minutes (13 45 30 is "
                                         "13 45.5), or choose DMS."
                                      << 0.0 << 0.0;
    // Both hemispheres, or a letter of the other axis, in the words of every
    // angle reader (they were "not a DMS angle").
    QTest::newRow("DMS latitude with W") << 1 << "33°52'7.68\"W" << "151°12'33.48\"E"
                                         << "Row 4: latitude \"33°52'7.68\"W\": a latitude takes the letter N or S, "
                                            "a longitude E or W."
                                         << 0.0 << 0.0;
    QTest::newRow("DM longitude with S and E") << 2 << "33°52.128'S" << "S151°12.558'E"
                                               << "Row 4: longitude \"S151°12.558'E\": a latitude takes the letter N "
                                                  "or S, a longitude E or W."
                                               << 0.0 << 0.0;
    QTest::newRow("DMS latitude with N and S") << 1 << "N33°52'7.68\"S" << "151°12'33.48\"E"
                                               << "Row 4: latitude \"N33°52'7.68\"S\" names both hemispheres: keep one "
                                                  "hemisphere letter, or the minus alone for south or west."
                                               << 0.0 << 0.0;
    QTest::newRow("comma as decimal point") << 0 << "-33,8688" << "151.2093"
                                            << "Row 4: latitude \"-33,8688\" is not a Degree angle" + fmt << 0.0 << 0.0;
    QTest::newRow("exponent") << 0 << "10" << "-1.5e2" << "Row 4: longitude \"-1.5e2\" is not a Degree angle" + fmt << 0.0
                              << 0.0;
    QTest::newRow("empty longitude") << 0 << "10" << "" << "Row 4: longitude \"\" is not a Degree angle" + fmt << 0.0 << 0.0;
    QTest::newRow("latitude refused first") << 0 << "x" << "200" << "Row 4: latitude \"x\" is not a Degree angle" + fmt << 0.0
                                            << 0.0;
    QTest::newRow("latitude range before longitude format") << 0 << "95" << "x" << "Row 4: latitude \"95\"" + lat90
                                                            << 0.0 << 0.0;
    // Minutes or seconds of 60 and more: the row, the axis and the cell.
    const QString sixty = QStringLiteral(": minutes and seconds must be less than 60.");
    QTest::newRow("DMS longitude 60 minutes") << 1 << "10°0'0\"N" << "0d60'00\"E"
                                              << "Row 4: longitude \"0d60'00\"E\"" + sixty << 0.0 << 0.0;
    QTest::newRow("DMS latitude 60 seconds") << 1 << "0d00'60\"N" << "10°0'0\"E"
                                             << "Row 4: latitude \"0d00'60\"N\"" + sixty << 0.0 << 0.0;
    QTest::newRow("DMS longitude 179 59 60") << 1 << "10°0'0\"N" << "179d59'60\"E"
                                             << "Row 4: longitude \"179d59'60\"E\"" + sixty << 0.0 << 0.0;
    QTest::newRow("DM longitude 60.5 minutes") << 2 << "10°0.0'N" << "0°60.5'E"
                                               << "Row 4: longitude \"0°60.5'E\"" + sixty << 0.0 << 0.0;
    QTest::newRow("DMS 59.999 seconds taken") << 1 << "0d00'59.999\"S" << "179d59'59.999\"E" << QString()
                                              << -59.999 / 3600.0 << 179.0 + 59.0 / 60.0 + 59.999 / 3600.0;
    QTest::newRow("DM 59.999 minutes taken") << 2 << "0°59.999'S" << "179°59.999'W" << QString()
                                             << -59.999 / 60.0 << -(179.0 + 59.999 / 60.0);
    // A sign the file reader does not take is named as the fault, not the
    // format, with the column as every row message names it (before, the
    // sign and format messages named the row only).
    const QString plusSign = QStringLiteral(": only a leading \"-\" signs a decimal-degree angle.");
    const QString ambiguous =
        QStringLiteral(" and a hemisphere letter together are ambiguous; the hemisphere letter alone gives the sign.");
    QTest::newRow("plus in degrees") << 0 << "+33.5" << "151.2093" << "Row 4: latitude \"+33.5\"" + plusSign << 0.0
                                     << 0.0;
    // A minus as documents write it signs a decimal-degree cell (the minus
    // sign was refused), and is as ambiguous as "-" before a letter.
    QTest::newRow("Unicode minus in degrees") << 0 << "10" << QStringLiteral(u"\u221233.5") << QString() << 10.0
                                              << -33.5;
    QTest::newRow("en dash in degrees") << 0 << QStringLiteral(u"\u201333.8688") << "151.2093" << QString() << -33.8688
                                        << 151.2093;
    QTest::newRow("minus sign and S in DMS") << 1 << QStringLiteral(u"\u221233d52'07.68\"S") << "151°12'33.48\"E"
                                             << QStringLiteral(u"Row 4: latitude \"\u221233d52'07.68\"S\": a minus")
                                                    + ambiguous
                                             << 0.0 << 0.0;
    QTest::newRow("em dash and W in DM") << 2 << "33°52.128'S" << QStringLiteral(u"\u2014151°12.558'W")
                                         << QStringLiteral(u"Row 4: longitude \"\u2014151°12.558'W\": a minus") + ambiguous
                                         << 0.0 << 0.0;
    QTest::newRow("minus and S in DMS") << 1 << "-33d52'07.68\"S" << "151°12'33.48\"E"
                                        << "Row 4: latitude \"-33d52'07.68\"S\": a minus" + ambiguous << 0.0 << 0.0;
    QTest::newRow("minus and W in DM") << 2 << "33°52.128'S" << "-151°12.558'W"
                                       << "Row 4: longitude \"-151°12.558'W\": a minus" + ambiguous << 0.0 << 0.0;
    QTest::newRow("plus and N in DMS") << 1 << "+33d52'07.68\"N" << "151°12'33.48\"E"
                                       << "Row 4: latitude \"+33d52'07.68\"N\": a plus" + ambiguous << 0.0 << 0.0;
    // A minus before a DMS cell without its letter is a wrong format.
    QTest::newRow("minus without letter in DMS") << 1 << "-33d52'07.68\"" << "151°12'33.48\"E"
                                                 << "Row 4: latitude \"-33d52'07.68\"\" is not a DMS angle" + fmt << 0.0
                                                 << 0.0;
}

// Three good rows of Sydney in the chosen format, then the row under test.
void TestFileTransform::geographicRows()
{
    QFETCH(int, format);
    QFETCH(QString, lat);
    QFETCH(QString, lon);
    QFETCH(QString, message);
    QFETCH(double, latValue);
    QFETCH(double, lonValue);
    const std::array<QStringList, 3> sydney{
        QStringList{QStringLiteral("SYD"), QStringLiteral("-33.8688"), QStringLiteral("151.2093")},
        QStringList{QStringLiteral("SYD"), QStringLiteral("33°52'7.68\"S"), QStringLiteral("151°12'33.48\"E")},
        QStringList{QStringLiteral("SYD"), QStringLiteral("33°52.128'S"), QStringLiteral("151°12.558'E")}};
    const QList<QStringList> lists{sydney[std::size_t(format)], sydney[std::size_t(format)],
                                   sydney[std::size_t(format)], {QStringLiteral("P"), lat, lon}};
    const CsvTable rows = CsvTable::fromRows(lists);
    try {
        const std::vector<RowPoint> points = readInputRows(rows, InputColumns{0, 1, 2}, CrsGroup::Geographic, format);
        QVERIFY2(message.isEmpty(), "the row was taken");
        QCOMPARE(points.size(), std::size_t(4));
        for (std::size_t i = 0; i < 3; ++i) {
            QVERIFY(std::abs(points[i].y - -33.8688) < 1e-12);
            QVERIFY(std::abs(points[i].x - 151.2093) < 1e-12);
        }
        QVERIFY2(std::abs(points[3].y - latValue) < 1e-12, qPrintable(QString::number(points[3].y, 'g', 17)));
        QVERIFY2(std::abs(points[3].x - lonValue) < 1e-12, qPrintable(QString::number(points[3].x, 'g', 17)));
    } catch (const LatitudeLongitudeError& e) {
        QCOMPARE(e.message(), message);
    }
}

void TestFileTransform::inputColumns()
{
    const QList<QStringList> lists{{QStringLiteral("a"), QStringLiteral("1"), QStringLiteral("2")}};
    const CsvTable rows = CsvTable::fromRows(lists);
    for (const InputColumns& same : {InputColumns{0, 1, 1}, InputColumns{-1, -1, -1}}) {
        try {
            readInputRows(rows, same, CrsGroup::Projected, 0);
            QFAIL("no error");
        } catch (const CoordinatesColumnError& e) {
            QCOMPARE(e.message(), ft::MSG_SAME_INPUT_COLUMN);
        }
    }
    // The name may share a coordinate's column.
    const auto shared = readInputRows(rows, InputColumns{1, 1, 2}, CrsGroup::Projected, 0);
    QCOMPARE(shared.front().name, QStringLiteral("1"));
    QCOMPARE(shared.front().x, 2.0);
    // A short row is refused with its number, not read past its end.
    try {
        readInputRows(CsvTable::fromRows({lists[0], {QStringLiteral("b"), QStringLiteral("1")}}), InputColumns{0, 1, 2},
                      CrsGroup::Projected, 0);
        QFAIL("no error");
    } catch (const Error& e) {
        QVERIFY2(e.message().contains(QStringLiteral("Row 2")), qPrintable(e.message()));
    }
}

void TestFileTransform::outputColumnChoice_data()
{
    QTest::addColumn<int>("target"); // CrsGroup
    QTest::addColumn<QList<int>>("choosers"); // y, x, scale factor, convergence
    QTest::addColumn<QString>("error");
    QTest::addColumn<QStringList>("written"); // "key@column" in column order

    const auto key = [](const char* k, int c) { return QStringLiteral("%1@%2").arg(QLatin1String(k)).arg(c); };
    QTest::newRow("defaults") << 1 << QList<int>{1, 2, 3, 4} << QString()
                              << QStringList{key("Northing", 0), key("Easting", 1), key("ScaleFactor", 2), key("Convergence", 3)};
    QTest::newRow("permuted") << 1 << QList<int>{2, 1, 4, 3} << QString()
                              << QStringList{key("Easting", 0), key("Northing", 1), key("Convergence", 2), key("ScaleFactor", 3)};
    // A quantity on "None" is not written and shifts nothing: the northing
    // stays under Col4 (it used to move one column right).
    QTest::newRow("scale factor on none") << 1 << QList<int>{1, 2, 0, 4} << QString()
                                          << QStringList{key("Northing", 0), key("Easting", 1), key("Convergence", 3)};
    QTest::newRow("geographic target") << 0 << QList<int>{3, 1, 2, 4} << QString()
                                       << QStringList{key("Longitude", 0), key("Latitude", 2)};
    QTest::newRow("two on none") << 1 << QList<int>{0, 0, 3, 4}
                                 << QStringLiteral("Output coordinates - The column of \"Northing/Latitude\" cannot be the same as another columns.")
                                 << QStringList();
    QTest::newRow("easting twice") << 1 << QList<int>{1, 2, 2, 4}
                                   << QStringLiteral("Output coordinates - The column of \"Easting/Longitude\" cannot be the same as another columns.")
                                   << QStringList();
    QTest::newRow("scale factor and convergence") << 1 << QList<int>{1, 2, 4, 4}
                                  << QStringLiteral("Output coordinates - The column of \"Scale factor\" cannot be the same as another columns.")
                                  << QStringList();
    // The disabled choosers of a geographic target are checked too.
    QTest::newRow("geographic, disabled chooser") << 0 << QList<int>{3, 1, 3, 4}
                                  << QStringLiteral("Output coordinates - The column of \"Northing/Latitude\" cannot be the same as another columns.")
                                  << QStringList();
}

void TestFileTransform::outputColumnChoice()
{
    QFETCH(int, target);
    QFETCH(QList<int>, choosers);
    QFETCH(QString, error);
    QFETCH(QStringList, written);
    const OutputChoosers c{choosers[0], choosers[1], choosers[2], choosers[3]};
    if (!error.isEmpty()) {
        try {
            checkOutputColumns(c);
            QFAIL("no error");
        } catch (const CoordinatesColumnError& e) {
            QCOMPARE(e.message(), error);
        }
        return;
    }
    checkOutputColumns(c);
    QStringList got;
    for (const OutputColumn& oc : outputColumns(*crsGroupFromIndex(target), c))
        got << QStringLiteral("%1@%2").arg(outputKeyText(oc.key)).arg(oc.column);
    QCOMPARE(got, written);
}

void TestFileTransform::outputTexts_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("grid");
    QTest::addColumn<int>("format");
    QTest::addColumn<double>("value"); // NaN: no value (a factor without formula)
    QTest::addColumn<QString>("text");

    const double none = std::nan("");
    QTest::newRow("northing 3 decimals") << int(OutputKey::Northing) << true << 1 << 1520582.4943605 << QStringLiteral("1520582.494");
    QTest::newRow("scale factor") << int(OutputKey::ScaleFactor) << true << 1 << 0.99992534436 << QStringLiteral("0.999925344");
    QTest::newRow("scale factor unsupported") << int(OutputKey::ScaleFactor) << true << 1 << none << QStringLiteral("Unsupported");
    QTest::newRow("convergence 0.001 rad") << int(OutputKey::Convergence) << true << 2 << 0.001 << QStringLiteral("0.0572957795");
    QTest::newRow("convergence 0.01 rad") << int(OutputKey::Convergence) << true << 0 << 0.01 << QStringLiteral("0.5729577951");
    // On the central meridian: no "-0".
    QTest::newRow("convergence rounding to zero") << int(OutputKey::Convergence) << true << 0 << -1e-15 << QStringLiteral("0.0000000000");
    QTest::newRow("latitude rounding to zero") << int(OutputKey::Latitude) << false << 0 << -1e-12 << QStringLiteral("0.0000000000");
    QTest::newRow("longitude rounding to zero, DMS") << int(OutputKey::Longitude) << false << 1 << -1e-12 << QStringLiteral("0°0'0.00000\"E");
    QTest::newRow("convergence unsupported") << int(OutputKey::Convergence) << true << 0 << none << QStringLiteral("Unsupported");
    QTest::newRow("latitude dms south") << int(OutputKey::Latitude) << false << 1 << -13.5 << QStringLiteral("13°30'0.00000\"S");
    QTest::newRow("latitude degrees south") << int(OutputKey::Latitude) << false << 0 << -33.5 << QStringLiteral("-33.5000000000");
    QTest::newRow("longitude degrees west") << int(OutputKey::Longitude) << false << 0 << -100.25 << QStringLiteral("-100.2500000000");
    QTest::newRow("longitude dm west") << int(OutputKey::Longitude) << false << 2 << -100.25 << QStringLiteral("100°15.00000000'W");
    QTest::newRow("latitude in a grid run") << int(OutputKey::Latitude) << true << 0 << 1.0 << QString();
    QTest::newRow("unknown angle format") << int(OutputKey::Latitude) << false << 5 << 1.0 << QString();
}

void TestFileTransform::outputTexts()
{
    QFETCH(int, key);
    QFETCH(bool, grid);
    QFETCH(int, format);
    QFETCH(double, value);
    QFETCH(QString, text);
    const UserSettings settings; // the defaults: 3, 9, 10, 10, 5, 8
    const OutputDecimals decimals = outputDecimals(settings);
    TransformedRow row;
    row.transformed = true;
    const auto k = OutputKey(key);
    const std::optional<double> v = std::isnan(value) ? std::nullopt : std::optional<double>(value);
    if (k == OutputKey::ScaleFactor)
        row.scaleFactor = v;
    else if (k == OutputKey::Convergence)
        row.convergence = v;
    else if (k == OutputKey::Northing || k == OutputKey::Latitude)
        row.y = value;
    else
        row.x = value;
    QCOMPARE(outputText(row, k, grid, format, decimals), text);
    // A failed row reads the same in every value of its run.
    row.transformed = false;
    if (!text.isEmpty())
        QCOMPARE(outputText(row, k, grid, format, decimals), ft::NOT_TRANSFORMED);
}

void TestFileTransform::failedRowsAreKeptAndReported()
{
    // Lambert-93 (2154) has no scale factor at the pole; a UTM northing of
    // ten million kilometres is no point of the zone.
    const FileTransformer toLambert(m_catalogue, m_ldp, choiceOf(QStringLiteral("gcs"), QStringLiteral("6171"), QStringLiteral("-")),
                                    choiceOf(QStringLiteral("pcs"), QStringLiteral("6171"), QStringLiteral("2154")));
    std::vector<RowPoint> points{{QStringLiteral("ok"), 47.0, 3.0}, {QStringLiteral("pole"), 90.0, 3.0},
                                 {QStringLiteral("ok2"), 46.0, 2.0}};
    auto result = transformRows(toLambert, points);
    QVERIFY(result);
    QCOMPARE(result->rows.size(), std::size_t(3));
    QCOMPARE(result->failedRows, QList<int>{2});
    QVERIFY(result->rows[0].transformed && result->rows[2].transformed);
    QVERIFY(!result->rows[1].transformed);
    QCOMPARE(result->rows[1].name, QStringLiteral("pole"));
    QVERIFY(std::abs(result->rows[0].x - 700000.0) < 0.001); // cs2cs EPSG:4326 EPSG:2154: 700000.000000 6655530.860306
    QVERIFY(std::abs(result->rows[0].y - 6655530.860306) < 0.001);
    const QString message = failedRowsMessage(*result);
    QVERIFY2(message.startsWith(QStringLiteral("Row 2 could not be transformed")), qPrintable(message));
    QVERIFY(message.contains(ft::NOT_TRANSFORMED));

    const FileTransformer fromUtm(m_catalogue, m_ldp, choiceOf(QStringLiteral("pcs"), QStringLiteral("6326"), QStringLiteral("32647")),
                                  choiceOf(QStringLiteral("gcs"), QStringLiteral("6326"), QStringLiteral("-")));
    std::vector<RowPoint> many;
    for (int i = 0; i < 8; ++i)
        many.push_back({QString::number(i), i % 2 ? 1e10 : 1500000.0, 600000.0});
    result = transformRows(fromUtm, many);
    QVERIFY(result);
    QCOMPARE(result->failedRows, (QList<int>{2, 4, 6, 8}));
    QVERIFY(result->rows[0].transformed);
    QVERIFY(std::isfinite(result->rows[1].x) || !result->rows[1].transformed);
    const QString list = failedRowsMessage(*result);
    QVERIFY2(list.startsWith(QStringLiteral("4 rows could not be transformed (rows 2, 4, 6, 8)")), qPrintable(list));
    QVERIFY(failedRowsMessage(FileTransformResult{}).isEmpty());

    // A reason that ends its own sentence gets one period, not two.
    FileTransformResult away;
    away.failedRows = {3};
    away.firstFailure = QStringLiteral("E 1, N 2 converts back to a grid point 0.018 grid units away.");
    QCOMPARE(failedRowsMessage(away), QStringLiteral("Row 3 could not be transformed: E 1, N 2 converts back to a grid "
                                                     "point 0.018 grid units away. Their cells read \"Not "
                                                     "transformed\"."));
}

void TestFileTransform::westwardObliqueMercatorSeam_data()
{
    // Two oblique Mercator LDPs on WGS 84 whose initial line points due west:
    // a stored variant A (41, azimuth -90) and a variant B (42, azimuth 270).
    // PROJ has a seam along the meridian of their centre, where a point gets
    // the coordinates of a point some 20,000 km away: there the tools compute
    // the projection from its closed form; beside the seam the coordinates
    // are those of the record's own definition.
    //   E="+a=6378137.000000 +b=6356752.314245"
    //   A="+proj=omerc +lat_0=40 +lonc=-105 +alpha=-90 +gamma=30 +k=1.0001 +x_0=1000 +y_0=2000 +no_uoff $E"
    //   B: the false origin that puts the centre at E 50000, N 100000, where
    //   the points 1e-4 and 2e-4 degrees east and west put it (midpoints m1,
    //   m2; (4 m1 - m2) / 3 = -5003101.082360367 -8665625.270051001):
    //     printf "19.9999 -35\n20.0001 -35\n19.9998 -35\n20.0002 -35\n" | cs2cs -f %.9f +proj=longlat $E
    //     +to +proj=omerc +lat_0=-35 +lonc=20 +alpha=270 +gamma=30 +k=0.9999 +x_0=0 +y_0=0 +no_uoff $E
    //   B="+proj=omerc +lat_0=-35 +lonc=20 +alpha=270 +gamma=30 +k=0.9999 +x_0=5053101.082360367
    //     +y_0=8765625.270051001 +no_uoff $E"
    //   echo "lon lat" | cs2cs -f %.6f +proj=longlat $E +to $A (or $B), and back with
    //   cs2cs -f %.9f $A +to +proj=longlat $E: on the seam another point comes back
    //   (-105 40.5 -> -4957842.896340 -8698019.793143 -> 74.791488168 -39.691174171;
    //   20 -35.2 -> 10036988.258859 17442343.693823 -> -159.727515985 34.947622467).
    QTest::addColumn<QString>("ldp");
    QTest::addColumn<double>("lon");
    QTest::addColumn<double>("lat");
    QTest::addColumn<bool>("refused");
    QTest::addColumn<double>("e");
    QTest::addColumn<double>("n");
    // On the meridian (PROJ's seam) the points are computed from the
    // projection's closed form: the exact projection, the rows "record A
    // -90" and "record B 270" of tests/data/obliquemercator/reference.txt.
    QTest::newRow("A, on the meridian near the centre") << "41" << -105.0 << 40.01 << false << 5008891.486351
                                                        << 8673701.576497;
    QTest::newRow("A, on the meridian") << "41" << -105.0 << 40.5 << false << 5056016.706119 << 8646493.818178;
    QTest::newRow("A, 1e-5 degrees west") << "41" << -105.00001 << 40.5 << false << 5056017.130017 << 8646494.552390;
    QTest::newRow("A, 0.5 degrees east") << "41" << -104.5 << 40.2 << false << 5005979.077755 << 8626220.071760;
    QTest::newRow("A, 0.5 degrees west") << "41" << -105.5 << 39.6 << false << 4991042.837181 << 8733601.031997;
    QTest::newRow("B, the centre") << "42" << 20.0 << -35.0 << false << 50000.0 << 100000.0;
    QTest::newRow("B, on the meridian") << "42" << 20.0 << -35.2 << false << 30786.094138 << 111093.153721;
    QTest::newRow("B, 1e-5 degrees east") << "42" << 20.00001 << -35.2 << false << 30785.638854 << 111092.365145;
    QTest::newRow("B, 1e-5 degrees west") << "42" << 19.99999 << -35.2 << false << 30786.549423 << 111093.942298;
    QTest::newRow("B, 0.5 degrees east") << "42" << 20.5 << -35.1 << false << 17502.439986 << 66126.830378;
    QTest::newRow("B, 0.5 degrees west") << "42" << 19.5 << -35.3 << false << 43816.647395 << 156077.371993;
}

void TestFileTransform::westwardObliqueMercatorSeam()
{
    QFETCH(QString, ldp);
    QFETCH(double, lon);
    QFETCH(double, lat);
    QFETCH(bool, refused);
    QFETCH(double, e);
    QFETCH(double, n);
    const QString columns = QStringLiteral(
        "ID, Name, Description, PROJECTION, DATUM_CODE, COORD_OP_METHOD_CODE, PARAMETER_CODE_1, PARAMETER_VALUE_1, "
        "PARAMETER_UOM_1, PARAMETER_CODE_2, PARAMETER_VALUE_2, PARAMETER_UOM_2, PARAMETER_CODE_3, PARAMETER_VALUE_3, "
        "PARAMETER_UOM_3, PARAMETER_CODE_4, PARAMETER_VALUE_4, PARAMETER_UOM_4, PARAMETER_CODE_5, PARAMETER_VALUE_5, "
        "PARAMETER_UOM_5, PARAMETER_CODE_6, PARAMETER_VALUE_6, PARAMETER_UOM_6, PARAMETER_CODE_7, PARAMETER_VALUE_7, "
        "PARAMETER_UOM_7");
    QCOMPARE(qmtest::execSql(m_ldp, QStringLiteral(
        "INSERT OR REPLACE INTO lowdistortionprojection (%1) VALUES "
        "(41, 'Due west A', '', 1, 6326, 9812, 8806, 1000.0, 9001, 8807, 2000.0, 9001, 8811, 40.0, 10000, 8812, "
        "-105.0, 10000, 8813, -90.0, 10000, 8814, 30.0, 10000, 8815, 1.0001, 9201), "
        "(42, 'Due west B', '', 1, 6326, 9815, 8811, -35.0, 10000, 8812, 20.0, 10000, 8813, 270.0, 10000, 8814, "
        "30.0, 10000, 8815, 0.9999, 9201, 8816, 50000.0, 9001, 8817, 100000.0, 9001);").arg(columns)),
             QString());
    const SystemChoice source = choiceOf(QStringLiteral("gcs"), QStringLiteral("6326"), QStringLiteral("-"));
    const SystemChoice target = choiceOf(QStringLiteral("ldp"), QStringLiteral("6326"), ldp);
    const QString seam = QStringLiteral("does not come back to itself");

    // The point transformation.
    const PanelSystem from{source, buildProjectionSet(m_catalogue, m_ldp, source)};
    const PanelSystem to{target, buildProjectionSet(m_catalogue, m_ldp, target)};
    try {
        const PointTransformResult got = transformPanelPoint(m_catalogue, m_ldp, from, to, lon, lat);
        QVERIFY2(!refused, qPrintable(QStringLiteral("transformed to %1 %2").arg(got.targetGrid->x, 0, 'f', 6)
                                          .arg(got.targetGrid->y, 0, 'f', 6)));
        QVERIFY(got.targetGrid);
        QVERIFY2(std::hypot(got.targetGrid->x - e, got.targetGrid->y - n) < 0.001,
                 qPrintable(QStringLiteral("%1 %2").arg(got.targetGrid->x, 0, 'f', 6).arg(got.targetGrid->y, 0, 'f', 6)));
    } catch (const ComputationError& error) {
        QVERIFY2(refused && error.message().contains(seam), qPrintable(error.message()));
    }

    // The file transformation: the row is marked, with the same reason.
    const FileTransformer transformer(m_catalogue, m_ldp, source, target);
    const auto result = transformRows(transformer, std::vector<RowPoint>{{QStringLiteral("p"), lat, lon}});
    QVERIFY(result);
    if (refused) {
        QCOMPARE(result->failedRows, QList<int>{1});
        QVERIFY2(result->firstFailure.contains(seam), qPrintable(result->firstFailure));
        QCOMPARE(outputText(result->rows[0], OutputKey::Easting, true, 0, OutputDecimals()), ft::NOT_TRANSFORMED);
    } else {
        QVERIFY2(result->failedRows.isEmpty(), qPrintable(result->firstFailure));
        QVERIFY2(std::hypot(result->rows[0].x - e, result->rows[0].y - n) < 0.001,
                 qPrintable(QStringLiteral("%1 %2").arg(result->rows[0].x, 0, 'f', 6).arg(result->rows[0].y, 0, 'f', 6)));
    }
}

void TestFileTransform::inverseThatHoldsOnlyToCentimetres()
{
    // 89.999N 179.999E (WGS 84) into GDA94 / Geoscience Australia Lambert
    // (3112): its grid point lies 2.9e9 m from the origin, where PROJ's
    // inverse brings it back only to 18 mm (cs2cs takes it there and back).
    // Where the tools take the factors from that inverse it is refused, and
    // the words say that, not that the point has no position.
    const SystemChoice source = choiceOf(QStringLiteral("gcs"), QStringLiteral("6326"), QStringLiteral("-"));
    const SystemChoice target = choiceOf(QStringLiteral("pcs"), QStringLiteral("6283"), QStringLiteral("3112"));
    const PanelSystem from{source, buildProjectionSet(m_catalogue, m_ldp, source)};
    const PanelSystem to{target, buildProjectionSet(m_catalogue, m_ldp, target)};
    const auto saysWhy = [](const QString& text) {
        return text.contains(QStringLiteral("cannot be converted within 0.001 grid units: the inverse projection "
                                            "holds only to 0.01"))
            && !text.contains(QStringLiteral("has no geographic position"));
    };
    QString pointWords;
    try {
        transformPanelPoint(m_catalogue, m_ldp, from, to, 179.999, 89.999);
    } catch (const Error& e) {
        pointWords = e.message();
    }
    QVERIFY2(saysWhy(pointWords), qPrintable(pointWords));
    const FileTransformer transformer(m_catalogue, m_ldp, source, target);
    const auto result = transformRows(transformer, std::vector<RowPoint>{{QStringLiteral("p"), 89.999, 179.999}});
    QVERIFY(result);
    QCOMPARE(result->failedRows, QList<int>{1});
    QVERIFY2(saysWhy(result->firstFailure), qPrintable(result->firstFailure));
}

void TestFileTransform::farFromTheCentralMeridianIsNotTransformed()
{
    // A Transverse Mercator target gives no factor more than 3,900 km from
    // its central meridian on the grid, and the row is marked, with a reason
    // that names the distance. 4,000 km west of UTM 60S, past the pole:
    //   echo "-4000000 15000000" | TransverseMercatorProj -r -l 177 -k 0.9996 -p 12
    //   -> 36.06026135459452 40.42457381423293
    const OutputDecimals decimals;
    const FileTransformer toZone60(m_catalogue, m_ldp,
                                   choiceOf(QStringLiteral("gcs"), QStringLiteral("6326"), QStringLiteral("-")),
                                   choiceOf(QStringLiteral("pcs"), QStringLiteral("6326"), QStringLiteral("32760")));
    const auto far = transformRows(toZone60, std::vector<RowPoint>{{QStringLiteral("far"), 36.06026135459452,
                                                                    40.42457381423293}});
    QVERIFY(far);
    QCOMPARE(far->failedRows, QList<int>{1});
    for (OutputKey key : {OutputKey::Northing, OutputKey::Easting, OutputKey::ScaleFactor, OutputKey::Convergence})
        QCOMPARE(outputText(far->rows[0], key, true, 0, decimals), ft::NOT_TRANSFORMED);
    QVERIFY2(far->firstFailure.contains(QStringLiteral("lies outside the usable range of the Transverse Mercator "
                                                        "target (more than 3,900 km from its central meridian)")),
             qPrintable(far->firstFailure));

    // Near the equator a quarter turn from the central meridian the exact
    // projection puts a point thousands of kilometres out, where PROJ's
    // series gives a small easting; that grid point is the image of another
    // point, within range. The row is refused whether the factors come from
    // the row's own latitude and longitude (WGS 84 to its UTM zone) or from
    // those on the target's datum (to Indian 1975 / UTM zone 47N), where they
    // were taken at that other point and the row was written.
    //   echo "1 185.2" | TransverseMercatorProj -l 99 -k 0.9996 -> x 22131832.057 (series: -2103014.067)
    //   echo "-1.03398282 -89.1294413" | TransverseMercatorProj -l 177 -k 0.9996 -> x 22021752.915
    const auto band = [&](const QString& datum, const QString& system, const RowPoint& point) {
        const FileTransformer t(m_catalogue, m_ldp,
                                choiceOf(QStringLiteral("gcs"), QStringLiteral("6326"), QStringLiteral("-")),
                                choiceOf(QStringLiteral("pcs"), datum, system));
        const auto result = transformRows(t, std::vector<RowPoint>{point});
        QVERIFY(result);
        QCOMPARE(result->failedRows, QList<int>{1});
        QVERIFY2(result->firstFailure.contains(QStringLiteral("(more than 3,900 km from its central meridian)")),
                 qPrintable(result->firstFailure));
    };
    band(QStringLiteral("6326"), QStringLiteral("32760"), RowPoint{QStringLiteral("60S"), -1.03398282, -89.1294413});
    band(QStringLiteral("6326"), QStringLiteral("32647"), RowPoint{QStringLiteral("47N"), 1.0, -174.8});
    band(QStringLiteral("6240"), QStringLiteral("24047"), RowPoint{QStringLiteral("Indian 1975 47N"), 1.0, -174.8});

    // The far side of the globe within 3,900 km of the central meridian on
    // the grid is transformed, with the factors of its meridian. Before, a
    // point more than 90 degrees of longitude away was refused.
    //   echo 23.75 100.5 | cs2cs -f %.6f EPSG:4326 EPSG:32719 -> 1574104.803062 27329439.632491
    //   echo "23.75 100.5" | TransverseMercatorProj -l -69 -k 0.9996 -p 12
    //   -> ... 175.7304012865361926 1.0138840162036773
    //   echo 6629 15205849 | cs2cs -f %.6f EPSG:32647 EPSG:32648 -> 494925.619369 15223717.014318
    //   echo 6629 15205849 | cs2cs -f %.12f EPSG:32647 EPSG:4326 -> 43.102622788968 -74.937640159326
    //   echo "43.102622788968 -74.937640159326" | TransverseMercatorProj -l 105 -k 0.9996 -p 12
    //   -> -5074.3806311668 15223717.0143178981 -179.9573890629914388 0.9996003167525433
    const auto near = [&](const QString& sourceGroup, const QString& sourceSystem, const QString& targetSystem,
                          const RowPoint& point, double e, double n, double k, double gammaDeg) {
        const FileTransformer t(m_catalogue, m_ldp, choiceOf(sourceGroup, QStringLiteral("6326"), sourceSystem),
                                choiceOf(QStringLiteral("pcs"), QStringLiteral("6326"), targetSystem));
        const auto result = transformRows(t, std::vector<RowPoint>{point});
        QVERIFY(result);
        QVERIFY2(result->failedRows.isEmpty(), qPrintable(failedRowsMessage(*result)));
        const TransformedRow& row = result->rows[0];
        QVERIFY2(std::abs(row.x - e) < 0.001 && std::abs(row.y - n) < 0.001, qPrintable(point.name));
        QVERIFY(row.scaleFactor && row.convergence);
        QVERIFY2(std::abs(*row.scaleFactor - k) < 1e-9, qPrintable(QString::number(*row.scaleFactor, 'g', 17)));
        QVERIFY2(std::abs(*row.convergence * 180.0 / M_PI - gammaDeg) < 1e-6,
                 qPrintable(QString::number(*row.convergence * 180.0 / M_PI, 'g', 17)));
    };
    near(QStringLiteral("gcs"), QStringLiteral("-"), QStringLiteral("32719"), RowPoint{QStringLiteral("far side"), 23.75, 100.5},
         1574104.803062, 27329439.632491, 1.0138840162036773, 175.7304012865361926);
    near(QStringLiteral("pcs"), QStringLiteral("32647"), QStringLiteral("32648"),
         RowPoint{QStringLiteral("47N past the pole"), 15205849.0, 6629.0}, 494925.619369, 15223717.014318,
         0.9996003167525433, -179.9573890629914388);
    // 16 degrees from the central meridian is still computed, with the
    // factor of TransverseMercatorProj -l 105 -k 0.9996: 13.75 121 gives
    // k 1.0377289465733661.
    const FileTransformer t(m_catalogue, m_ldp, choiceOf(QStringLiteral("gcs"), QStringLiteral("6326"), QStringLiteral("-")),
                            choiceOf(QStringLiteral("pcs"), QStringLiteral("6326"), QStringLiteral("32648")));
    const auto sixteen = transformRows(t, std::vector<RowPoint>{{QStringLiteral("16 deg"), 13.75, 121.0}});
    QVERIFY(sixteen && sixteen->failedRows.isEmpty() && sixteen->rows[0].scaleFactor);
    QVERIFY(std::abs(*sixteen->rows[0].scaleFactor - 1.0377289465733661) < 1e-9);
}

void TestFileTransform::factorsOfTheWrittenPoint_data()
{
    QTest::addColumn<QString>("datum"); // of the geographic source
    QTest::addColumn<QString>("system"); // on WGS 84
    addWrittenPointColumns();
    QTest::addColumn<QString>("refusal"); // empty: transformed
    // A pole is the same point at every longitude written. Before, the row
    // was refused or not by the longitude alone ("more than 90 degrees ...
    // from its central meridian"): 90,0 and 89.9,0 in UTM 60S, 90,180 and
    // -90,-180 in UTM 33N. Coordinates from
    //   printf "90 180\n90 0\n89.9 0\n" | cs2cs -f %.6f EPSG:4326 EPSG:32760
    //   -> 500000.000000 19997964.943021 (twice), 499415.673003 20009114.571985
    //   printf "90 0\n90 180\n-90 -180\n" | cs2cs -f %.6f EPSG:4326 EPSG:32633
    //   -> 500000.000000 9997964.943021 (twice), 500000.000000 -9997964.943021
    // k and the convergence (the longitude difference at a pole) from
    //   echo "lat lon" | TransverseMercatorProj -l 177 (or 15) -k 0.9996 -p 12
    const QString wgs84 = QStringLiteral("6326");
    QTest::newRow("60S: 90,180") << wgs84 << "32760" << 90.0 << 180.0 << 500000.0 << 19997964.943021 << 0.9996 << 3.0
                                 << QString();
    QTest::newRow("60S: 90,0") << wgs84 << "32760" << 90.0 << 0.0 << 500000.0 << 19997964.943021 << 0.9996 << -177.0
                               << QString();
    QTest::newRow("60S: 89.9,0") << wgs84 << "32760" << 89.9 << 0.0 << 499415.673003 << 20009114.571985
                                 << 0.9996000041701426 << -177.0000045609133110 << QString();
    QTest::newRow("33N: 90,0") << wgs84 << "32633" << 90.0 << 0.0 << 500000.0 << 9997964.943021 << 0.9996 << -15.0
                               << QString();
    QTest::newRow("33N: 90,180") << wgs84 << "32633" << 90.0 << 180.0 << 500000.0 << 9997964.943021 << 0.9996
                                 << 165.0 << QString();
    QTest::newRow("33N: -90,-180") << wgs84 << "32633" << -90.0 << -180.0 << 500000.0 << -9997964.943021 << 0.9996
                                   << -165.0 << QString();
    // Outside the area of use of UTM zone 33N PROJ takes another datum
    // operation to the grid than to WGS 84 latitude and longitude, and the
    // two positions lie metres apart: k and the convergence are those of the
    // written grid point. Before, they were taken at the other position
    // (45N 5E: k 1.0072488778873, convergence 0.042" off; 36N 35E: 124 m
    // apart, 1.66" off). With PROJ_DATA the build's share/proj:
    //   echo "lat lon" | cs2cs -f %.9f EPSG:4230 EPSG:32633 -> E N
    //   echo "E-500000 N" | TransverseMercatorProj -r -l 15 -k 0.9996 -p 12 -> lat lon gamma k
    //   45 5:  -288242.654963225 5031735.630268738 -> 44.999019004933054 4.998883279161783
    //          -7.1081211765366339 1.0072488536339226
    //   36 35: 2313532.186038628 4174514.225776962 -> 36.000000000000000 35.000000000000014
    //          12.0799161459728790 1.0403872535208989
    QTest::newRow("ED50 45N 5E") << "6230" << "32633" << 45.0 << 5.0 << -288242.654963225 << 5031735.630268738
                                 << 1.0072488536339226 << -7.1081211765366339 << QString();
    QTest::newRow("ED50 36N 35E") << "6230" << "32633" << 36.0 << 35.0 << 2313532.186038628 << 4174514.225776962
                                  << 1.0403872535208989 << 12.0799161459728790 << QString();
    // The usable range is that of the written grid point too: NAD27 40N
    // 137.679W lies 3,900,016.7 m from the central meridian of UTM 60S on
    // the grid, 3,899,911.0 m through WGS 84 latitude and longitude, where it
    // was written with factors.
    //   echo "40 -137.679" | cs2cs -f %.6f EPSG:4267 EPSG:32760 -> 4400016.722741 15547341.133496
    //   echo "40 -137.679" | cs2cs -f %.12f EPSG:4267 EPSG:4326 -> 39.999754259074 -137.680446881836
    //   echo "39.999754259074 -137.680446881836" | TransverseMercatorProj -l 177 -k 0.9996 -> x 3899911.017
    QTest::newRow("NAD27 written beyond 3,900 km") << "6267" << "32760" << 40.0 << -137.679 << 0.0 << 0.0 << 0.0
                                                   << 0.0 << "(more than 3,900 km from its central meridian)";
}

void TestFileTransform::factorsOfTheWrittenPoint()
{
    QFETCH(QString, datum);
    QFETCH(QString, system);
    const WrittenPoint point = fetchWrittenPoint();
    QFETCH(QString, refusal);
    const FileTransformer t(m_catalogue, m_ldp, choiceOf(QStringLiteral("gcs"), datum, QStringLiteral("-")),
                            choiceOf(QStringLiteral("pcs"), QStringLiteral("6326"), system));
    const auto result = transformRows(t, std::vector<RowPoint>{{QStringLiteral("p"), point.lat, point.lon}});
    QVERIFY(result);
    if (!refusal.isEmpty()) {
        QCOMPARE(result->failedRows, QList<int>{1});
        QVERIFY2(result->firstFailure.contains(refusal), qPrintable(result->firstFailure));
        return;
    }
    QVERIFY2(result->failedRows.isEmpty(), qPrintable(failedRowsMessage(*result)));
    checkWrittenRow(result->rows[0], point, 1e-12);
}

void TestFileTransform::storedLambertLDPsAtTheEdges_data()
{
    // Two stored Lambert LDPs on WGS 84: 43 with its latitude of origin at
    // 89 degrees, checked within 11 m and 11 cm of the pole, and 44 with its
    // latitude of origin 0.000001 degrees north of the equator, where PROJ's
    // northing is 6 cm off (a record the creation window stored before it
    // refused such a cone). References:
    //   printf "89.9999 12.5\n89.999999 -170\n" | ConicProj -p 12 -c 89 89 -l 0 -k 1
    //   -> x y gamma k: 2.4207153006 111694.2867415560 12.4980961894548912 1.0013275082773492
    //                   -0.0194876045 111705.3178283021 -169.9741081765865260 1.0020300754605105
    QTest::addColumn<QString>("ldp");
    addWrittenPointColumns();
    QTest::newRow("11 m from the pole") << "43" << 89.9999 << 12.5 << 2.4207153006 << 111694.2867415560
                                        << 1.0013275082773492 << 12.4980961894548912;
    QTest::newRow("11 cm from the pole") << "43" << 89.999999 << -170.0 << -0.0194876045 << 111705.3178283021
                                         << 1.0020300754605105 << -169.9741081765865260;
    QTest::newRow("cone next to the equator") << "44" << 0.2 << -79.7 << 0.0 << 0.0 << 0.0 << 0.0;
}

void TestFileTransform::storedLambertLDPsAtTheEdges()
{
    QFETCH(QString, ldp);
    const WrittenPoint point = fetchWrittenPoint();
    QCOMPARE(qmtest::execSql(m_ldp, QStringLiteral(
        "INSERT OR REPLACE INTO lowdistortionprojection (ID, Name, Description, PROJECTION, DATUM_CODE, "
        "COORD_OP_METHOD_CODE, PARAMETER_CODE_1, PARAMETER_VALUE_1, PARAMETER_UOM_1, PARAMETER_CODE_2, "
        "PARAMETER_VALUE_2, PARAMETER_UOM_2, PARAMETER_CODE_3, PARAMETER_VALUE_3, PARAMETER_UOM_3, PARAMETER_CODE_4, "
        "PARAMETER_VALUE_4, PARAMETER_UOM_4, PARAMETER_CODE_5, PARAMETER_VALUE_5, PARAMETER_UOM_5) VALUES "
        "(43, 'Polar LCC', '', 2, 6326, 9801, 8801, 89.0, 10000, 8802, 0.0, 10000, 8805, 1.0, 9201, 8806, 0.0, "
        "9001, 8807, 0.0, 9001), "
        "(44, 'Equator LCC', '', 2, 6326, 9801, 8801, 0.000001, 10000, 8802, -80.0, 10000, 8805, 1.0, 9201, 8806, "
        "200000.0, 9001, 8807, 0.0, 9001);")),
             QString());
    const SystemChoice source = choiceOf(QStringLiteral("gcs"), QStringLiteral("6326"), QStringLiteral("-"));
    const SystemChoice target = choiceOf(QStringLiteral("ldp"), QStringLiteral("6326"), ldp);
    if (ldp == QLatin1String("44")) {
        // Refused in words that name the field and what works, by the point
        // and the file transformation alike.
        const QString words = QStringLiteral("The standard parallel (latitude of origin) 0.000001 of the Lambert "
                                             "conic LDP lies within 0.001 degrees of the equator");
        try {
            buildProjectionSet(m_catalogue, m_ldp, target);
            QFAIL("the point transformation took the record");
        } catch (const Error& error) {
            QVERIFY2(error.message().contains(words), qPrintable(error.message()));
        }
        try {
            const FileTransformer transformer(m_catalogue, m_ldp, source, target);
            QFAIL("the file transformation took the record");
        } catch (const Error& error) {
            QVERIFY2(error.message().contains(words) && error.message().contains(QStringLiteral("Transverse Mercator")),
                     qPrintable(error.message()));
        }
        return;
    }
    const FileTransformer transformer(m_catalogue, m_ldp, source, target);
    const auto result =
        transformRows(transformer, std::vector<RowPoint>{{QStringLiteral("p"), point.lat, point.lon}});
    QVERIFY(result);
    QVERIFY2(result->failedRows.isEmpty(), qPrintable(failedRowsMessage(*result)));
    checkWrittenRow(result->rows[0], point, 1e-9);
}

void TestFileTransform::noErrorLinesForEmptyUnitSlots()
{
    // A run printed "Error Key is not a number: '':" for the empty unit codes
    // of the unused parameter slots of its systems.
    qmtest::StdoutCapture capture;
    const FileTransformer t(m_catalogue, m_ldp, choiceOf(QStringLiteral("pcs"), QStringLiteral("6326"), QStringLiteral("32647")),
                            choiceOf(QStringLiteral("pcs"), QStringLiteral("6326"), QStringLiteral("32648")));
    const auto result = transformRows(t, std::vector<RowPoint>{{QStringLiteral("p"), 1520000.0, 660000.0}});
    QVERIFY(result && result->failedRows.isEmpty() && result->rows[0].scaleFactor);
    const QStringList lines = capture.lines();
    QVERIFY2(qmtest::errorLines(lines) == 0, qPrintable(lines.join(QLatin1Char('\n'))));
}

void TestFileTransform::cancelledRunGivesNothing()
{
    const FileTransformer t(m_catalogue, m_ldp, choiceOf(QStringLiteral("gcs"), QStringLiteral("6326"), QStringLiteral("-")),
                            choiceOf(QStringLiteral("pcs"), QStringLiteral("6326"), QStringLiteral("32647")));
    const std::vector<RowPoint> points(25, RowPoint{QStringLiteral("p"), 13.75, 100.5});
    QList<qsizetype> calls;
    const auto all = transformRows(t, points, [&](qsizetype done) { calls << done; return true; }, 10);
    QVERIFY(all);
    QCOMPARE(calls, (QList<qsizetype>{10, 20, 25}));
    calls.clear();
    const auto cancelled = transformRows(t, points, [&](qsizetype done) { calls << done; return done < 20; }, 10);
    QVERIFY(!cancelled);
    QCOMPARE(calls, (QList<qsizetype>{10, 20}));
}

void TestFileTransform::tableRunCountsBothPasses()
{
    // The window's run read every row before its progress was shown, and
    // its bar counted the transformation alone. Now one step reads and
    // transforms, against one total: the bar starts empty, never goes back,
    // and is full at the end of the transformation only. A bad last row
    // ends the run with the bar short of full; a stop ends it with
    // CancelledError.
    const FileTransformer t(m_catalogue, m_ldp, choiceOf(QStringLiteral("gcs"), QStringLiteral("6326"), QStringLiteral("-")),
                            choiceOf(QStringLiteral("pcs"), QStringLiteral("6326"), QStringLiteral("32647")));
    const qsizetype n = 4 * PROGRESS_TICKS;
    QList<QStringList> lines(n, QStringList{QStringLiteral("p"), QStringLiteral("13.75"), QStringLiteral("100.5")});
    const InputColumns columns{0, 1, 2};
    QList<std::pair<qint64, qint64>> calls;
    const ProgressCallback record = [&](qint64 done, qint64 total) {
        calls.append({done, total});
        return true;
    };
    const FileTransformResult result =
        transformTable(t, CsvTable::fromRows(lines), columns, CrsGroup::Geographic, 0, record);
    QCOMPARE(qsizetype(result.rows.size()), n);
    QVERIFY(result.rows.back().transformed);
    QVERIFY(calls.size() > 4);
    const qint64 total = calls.first().second;
    QVERIFY(total >= 2 * n); // both passes counted
    QCOMPARE(calls.first().first, 0);
    QCOMPARE(calls.last().first, total);
    for (qsizetype i = 0; i < calls.size(); ++i) {
        QCOMPARE(calls[i].second, total);
        if (i > 0)
            QVERIFY(calls[i].first >= calls[i - 1].first);
        if (i + 1 < calls.size())
            QVERIFY2(calls[i].first < total, qPrintable(QString::number(i)));
    }

    calls.clear();
    lines.last()[1] = QStringLiteral("95");
    QVERIFY_THROWS_EXCEPTION(LatitudeLongitudeError,
                             transformTable(t, CsvTable::fromRows(lines), columns, CrsGroup::Geographic, 0, record));
    QVERIFY(calls.size() > 1);
    QVERIFY(calls.last().first < calls.last().second);

    int answers = 0;
    QVERIFY_THROWS_EXCEPTION(CancelledError, transformTable(t, CsvTable::fromRows(lines), columns, CrsGroup::Geographic,
                                                            0, [&](qint64, qint64) { return ++answers < 2; }));
    QCOMPARE(answers, 2);
}

void TestFileTransform::unbuildableSystems()
{
    // No LDP chosen (empty list), and a projected group without system.
    QVERIFY_THROWS_EXCEPTION(Error, FileTransformer(m_catalogue, m_ldp,
                                                    choiceOf(QStringLiteral("ldp"), QStringLiteral("6326"), QStringLiteral("-")),
                                                    choiceOf(QStringLiteral("gcs"), QStringLiteral("6326"), QStringLiteral("-"))));
    QVERIFY_THROWS_EXCEPTION(Error, FileTransformer(m_catalogue, m_ldp,
                                                    choiceOf(QStringLiteral("gcs"), QStringLiteral("6326"), QStringLiteral("-")),
                                                    choiceOf(QStringLiteral("pcs"), QStringLiteral("6326"), QStringLiteral("-"))));
}

QTEST_GUILESS_MAIN(TestFileTransform)
#include "tst_filetransform.moc"
