// Geoid undulations of the six models against cct with the same pipelines:
// EGM96 on Debian's grid, the other models on tiny grids under their real
// names laid out like the real files (tests/data/geoid). A point outside a
// grid and a missing or unreadable grid are errors naming the point or the
// file, never an infinite value.

#include "core/errors.h"
#include "core/geoid.h"
#include "testsupport.h"

#include <QtTest>
#include <cmath>

using namespace qm;

namespace {

QString egm96Folder()
{
    return qmtest::resourcesDir() + QStringLiteral("/share/proj");
}

QString syntheticFolder()
{
    return qmtest::testDataDir() + QStringLiteral("/geoid/grids");
}

// Model 0 is tested on the full grid that the build copies. The other models are tested on the
// tiny grids, so a place the real grid covers may well count as outside here.
QString folderOf(int model)
{
    return model == 0 ? egm96Folder() : syntheticFolder();
}

// One row of undulations.txt; no N where cct reported an error.
struct Row {
    int model = 0;
    double lat = 0.0;
    double lon = 0.0;
    std::optional<double> n;
    // The reference line as it stands. It serves as the name of the test row, so a failure shows
    // the line it came from.
    QString line;
};

// Reads one row per line: model, latitude, longitude, then N or the word "error". A line such as
// "5 48.85 2.35 error" leaves n empty, and undulationsAgreeWithCct() then expects an exception.
// Lines starting with # and blank lines are passed over. The fields are taken by position without
// a length check, so the remaining lines need four of them.
QList<Row> referenceRows()
{
    QList<Row> rows;
    const QStringList lines = QString::fromUtf8(qmtest::readFile(qmtest::testDataDir() + "/geoid/undulations.txt"))
                                  .split(QLatin1Char('\n'));
    for (const QString& line : lines) {
        if (line.startsWith(QLatin1Char('#')) || line.trimmed().isEmpty())
            continue;
        // Skipping empty parts lets the columns be padded with several blanks while f[3] stays the
        // fourth field.
        const QStringList f = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        Row r{f[0].toInt(), f[1].toDouble(), f[2].toDouble(), std::nullopt, line};
        if (f[3] != QLatin1String("error"))
            r.n = f[3].toDouble();
        rows.append(r);
    }
    return rows;
}

} // namespace

class TestGeoid : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void undulationsAgreeWithCct_data();
    void undulationsAgreeWithCct();
    void manyPointsStopAtTheFirstOutside();
    void missingGridNamesFileAndFolder_data();
    void missingGridNamesFileAndFolder();
    void unreadableGridNamesFile();
    void notFiniteCoordinates();
    void modelTable();
    void settingValueToModel_data();
    void settingValueToModel();
    void runFolderIsProjData();
};

// Qt Test runs this before the other tests and skips them when it fails. The count guards against
// a shortened reference file, with which the comparison would pass on a handful of rows or none.
void TestGeoid::initTestCase()
{
    QVERIFY2(QFileInfo::exists(egm96Folder() + "/egm96_15.gtx"), "the build copies Debian's EGM96 grid");
    QVERIFY(referenceRows().size() > 40);
}

void TestGeoid::undulationsAgreeWithCct_data()
{
    QTest::addColumn<int>("model");
    QTest::addColumn<double>("lat");
    QTest::addColumn<double>("lon");
    QTest::addColumn<bool>("inside");
    QTest::addColumn<double>("n");
    // The 0.0 put in for a missing N is a filler. The test reads n where inside is true and
    // nowhere else.
    for (const Row& r : referenceRows())
        QTest::newRow(qPrintable(r.line)) << r.model << r.lat << r.lon << r.n.has_value() << r.n.value_or(0.0);
}

void TestGeoid::undulationsAgreeWithCct()
{
    QFETCH(int, model);
    QFETCH(double, lat);
    QFETCH(double, lon);
    QFETCH(bool, inside);
    QFETCH(double, n);
    // Built outside the try block, so that a grid that cannot be opened is not mistaken for the
    // error expected of a point outside it.
    const GeoidUndulation geoid(model, folderOf(model));
    if (inside) {
        const double got = geoid.at(lat, lon);
        // Half a unit of the third decimal is allowed. A NaN or an infinite result fails too,
        // since the comparison is then false.
        QVERIFY2(std::abs(got - n) < 0.0005, qPrintable(QString::number(got, 'f', 6)));
        return;
    }
    try {
        const double got = geoid.at(lat, lon);
        QFAIL(qPrintable(QStringLiteral("no error but N = %1").arg(got)));
    } catch (const GeoidError& e) {
        const QString grid = geoidModelInfo(model).gridFile;
        QVERIFY2(e.message().contains(QStringLiteral("outside the grid ") + grid), qPrintable(e.message()));
        QVERIFY2(e.message().contains(QStringLiteral("latitude ")), qPrintable(e.message()));
        // The one-point form has no list to point into, so the index stays at -1. The list form
        // gives the position of the point instead.
        QCOMPARE(e.index(), -1);
    }
}

void TestGeoid::manyPointsStopAtTheFirstOutside()
{
    const GeoidUndulation egm96(0, egm96Folder());
    const std::vector<GeoidPoint> inside{{0, 0}, {45.5, -122.5}, {13, 100}};
    // The results come back in the order of the points: n[0] belongs to 0, 0 and n[2] to 13, 100,
    // where N is -31.762787. The middle point is covered by the count alone.
    const std::vector<double> n = egm96.at(inside);
    QCOMPARE(n.size(), size_t(3));
    QVERIFY(std::abs(n[0] - 17.161579) < 0.0005);
    QVERIFY(std::abs(n[2] + 31.762787) < 0.0005);

    const GeoidUndulation hawaii(5, syntheticFolder());
    const std::vector<GeoidPoint> mixed{{21.3, -157.8}, {19.6, -155.5}, {48.85, 2.35}, {20, -162}};
    try {
        hawaii.at(mixed);
        QFAIL("a point in Europe has no Hawaii 2012b height");
    } catch (const GeoidError& e) {
        // The third point lies far from Hawaii. index() counts from zero and gives 2, while the
        // message counts from one and says "Point 3".
        QCOMPARE(e.index(), qsizetype(2));
        QVERIFY2(e.message().startsWith(QStringLiteral("Point 3: No Hawaii 2012b geoid height at latitude 48.85, "
                                                       "longitude 2.35: the point is outside the grid g2012bh0.gtx")),
                 qPrintable(e.message()));
        // Only a missing grid is mended by choosing another model.
        QVERIFY(!e.gridMissing());
        QCOMPARE(e.withRemedy(QStringLiteral("Settings")).message(), e.message());
    }
}

void TestGeoid::missingGridNamesFileAndFolder_data()
{
    QTest::addColumn<int>("model");
    // Running to GEOID_MODEL_COUNT gives a newly added model its row here without a change.
    for (int m = 0; m < GEOID_MODEL_COUNT; ++m)
        QTest::newRow(qPrintable(geoidModelInfo(m).name)) << m;
}

void TestGeoid::missingGridNamesFileAndFolder()
{
    QFETCH(int, model);
    QTemporaryDir empty;
    QVERIFY(empty.isValid());
    // Both values go in with one arg() call, so a percent sign in the folder's path is not taken
    // for a place marker. The text has no full stop, because withRemedy() continues it with a
    // comma for models 1 to 5 and closes the sentence itself.
    const QString expected = QStringLiteral("%1 is not in %2; put the grid file there to use this model")
                                 .arg(geoidModelInfo(model).gridFile, empty.path());
    try {
        // The constructor itself has to throw. A model that waited for the first at() to report
        // the missing grid would reach QFAIL.
        GeoidUndulation geoid(model, empty.path());
        QFAIL("no grid, no model");
    } catch (const GeoidError& e) {
        QCOMPARE(e.message(), expected);
        QVERIFY(e.gridMissing());
        // The caller adds where another model is chosen; without EGM96's
        // own grid, the shipped one, there is no other model to suggest.
        QCOMPARE(e.withRemedy(QStringLiteral("Settings \u2192 Geoid Model")).message(),
                 model == 0 ? expected
                            : expected + QStringLiteral(", or choose EGM96 (whose grid ships with the program) in "
                                                        "Settings \u2192 Geoid Model."));
    }
    // The one-point form says the same.
    try {
        geoidUndulation(model, 0, 0, empty.path());
        QFAIL("no grid, no undulation");
    } catch (const GeoidError& e) {
        QCOMPARE(e.message(), expected);
    }
}

void TestGeoid::unreadableGridNamesFile()
{
    // A grid cut short after its header, as a broken download leaves it.
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // The damaged copy keeps the real grid's name, because the model finds its grid by that name
    // in the folder.
    QByteArray bytes = qmtest::readFile(syntheticFolder() + "/g2012bu0.gtx");
    QVERIFY(qmtest::writeFile(dir.filePath("g2012bu0.gtx"), bytes.left(20)));
    // Opening and reading stand in the same try block, so either of them may be the one that
    // reports the broken grid.
    try {
        GeoidUndulation geoid(3, dir.path());
        const double n = geoid.at(40, -100);
        QFAIL(qPrintable(QStringLiteral("a broken grid gave N = %1").arg(n)));
    } catch (const GeoidError& e) {
        QVERIFY2(e.message().startsWith(QStringLiteral("g2012bu0.gtx in ") + dir.path()), qPrintable(e.message()));
        // A file that is present but unreadable must not be reported as missing, since the advice
        // to put the file there would mislead.
        QVERIFY(!e.message().contains(QStringLiteral("is not in")));
    }
}

void TestGeoid::notFiniteCoordinates()
{
    const GeoidUndulation egm96(0, egm96Folder());
    // NaN compares false with both bounds of a range, so a plain test for "below or above" would
    // let it through to the grid. It is tried as a latitude, infinity in both places. The first
    // pair names its type and the others take it over.
    for (const auto& [lat, lon] : {std::pair{qQNaN(), 0.0}, {0.0, qInf()}, {-qInf(), 10.0}}) {
        try {
            const double n = egm96.at(lat, lon);
            QFAIL(qPrintable(QStringLiteral("N = %1").arg(n)));
        } catch (const GeoidError& e) {
            QVERIFY2(e.message().contains(QStringLiteral("not finite")), qPrintable(e.message()));
        }
    }
}

void TestGeoid::modelTable()
{
    // The position in these lists is the model's number, which is also what a setting stores.
    // Changing the order would make a saved 5 mean another model.
    const QStringList names{"EGM96", "EGM2008", "TGM2017", "Conterminous US 2012b", "Alaska 2012b", "Hawaii 2012b"};
    const QStringList grids{"egm96_15.gtx", "egm08_25.gtx", "tgm2017.gtx", "g2012bu0.gtx", "g2012ba0.gtx", "g2012bh0.gtx"};
    for (int m = 0; m < GEOID_MODEL_COUNT; ++m) {
        QCOMPARE(geoidModelInfo(m).name, names[m]);
        QCOMPARE(geoidModelInfo(m).gridFile, grids[m]);
    }
    // 6 is one past the last model and -1 one before the first. The constructor gets a folder with
    // a grid in it, so the number is the sole reason to throw, and the type must be LookupError,
    // not GeoidError.
    QVERIFY_THROWS_EXCEPTION(LookupError, geoidModelInfo(6));
    QVERIFY_THROWS_EXCEPTION(LookupError, GeoidUndulation(-1, egm96Folder()));
}

void TestGeoid::settingValueToModel_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<int>("model");
    QTest::newRow("number 0") << QVariant(0) << 0;
    QTest::newRow("number 5") << QVariant(5) << 5;
    QTest::newRow("text 4") << QVariant(QStringLiteral("4")) << 4;
    QTest::newRow("text with blanks") << QVariant(QStringLiteral(" 3 ")) << 3;
    // Outside 0..5 or no whole number: the setting's default, EGM96 (the
    // model whose grid ships).
    QTest::newRow("6") << QVariant(6) << 0;
    QTest::newRow("-1") << QVariant(-1) << 0;
    // A fraction falls back to 0 and is neither rounded nor cut to 2.
    QTest::newRow("2.5") << QVariant(QStringLiteral("2.5")) << 0;
    // Models are stored by number, so a model's name counts as a bad value, even one from the
    // table.
    QTest::newRow("word") << QVariant(QStringLiteral("EGM2008")) << 0;
    // An invalid QVariant is what QSettings returns for a key that was not set.
    QTest::newRow("empty") << QVariant() << 0;
}

void TestGeoid::settingValueToModel()
{
    QFETCH(QVariant, value);
    QFETCH(int, model);
    QCOMPARE(geoidModelIndex(value), model);
}

void TestGeoid::runFolderIsProjData()
{
    // The tests run with PROJ_DATA at the build's folder, as the program
    // sets it at its start; the default folder finds Debian's EGM96 grid.
    QCOMPARE(QDir(projDataFolder()).canonicalPath(), QDir(egm96Folder()).canonicalPath());
    // The folder argument is left out, so the default folder is used. The expected N is the one
    // manyPointsStopAtTheFirstOutside() has for the same point with the folder given.
    QVERIFY(std::abs(geoidUndulation(0, 0, 0) - 17.161579) < 0.0005);
}

// Runs without a GUI, so no display is needed. The class with Q_OBJECT is declared in this .cpp,
// which is why its .moc is included after it.
QTEST_GUILESS_MAIN(TestGeoid)
#include "tst_geoid.moc"
