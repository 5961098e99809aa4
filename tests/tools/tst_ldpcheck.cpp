// The LDP creation window on a data directory of its own: the distortion of
// the worked example and of an Indian 1975 point with an orthometric height,
// the failures that leave the results as they were, storing an LDP only when
// it is usable (and then using it in the transformation tool, through the
// LDP database file), dropped LDP and point records, the restored choice,
// and the map page and KML file at the point's WGS 84 position. An oblique
// Mercator LDP is Hotine variant B (centre at the typed easting and
// northing, against cs2cs); a stored variant A keeps its coordinates in the
// tools and through a drop and a new store; the form stays readable after
// every projection switch and names fields as their labels do.

#include "core/base/numbers.h"
#include "core/crs/geoid.h"
#include "core/formats/kmlwriter.h"
#include "core/stores/ldprecord.h"
#include "core/crs/scaledispatch.h"
#include "tools/ldpcheck/ldpcheckeddialog.h"
#include "tools/area/computeareadialog.h"
#include "tools/pointscalefactor/pointscalefactordialog.h"
#include "tools/transcoors/transformcoorsdialog.h"
#include "widgets/extended.h"
#include "catalogue_fixtures.h"
#include "gridfolder.h"
#include "ldpdb_fixture.h"
#include "utm2geo_fixture.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <tuple>

using namespace qm;

namespace {

constexpr int WGS84_INDEX = 374;

struct Tool {
    explicit Tool(const std::optional<QByteArray>& crsXml = std::nullopt)
    {
        QDir(dir.path()).mkpath(QStringLiteral("database"));
        QFile::copy(qmtest::builtCatalogue(), dir.filePath(QStringLiteral("database/coorrefsys.db")));
        if (qmtest::makePointsDatabase(dir.path(), false).isEmpty() || qmtest::makeLdpDatabase(dir.path()).isEmpty())
            qFatal("cannot build the databases");
        if (crsXml)
            qmtest::writeFile(dir.filePath(QStringLiteral("crs.xml")), *crsXml);
        settings().setValue(QStringLiteral("ScaleFactorDecimal"), 10);
        settings().setValue(QStringLiteral("DefaultGeoidModel"), 0);
        settings().setValue(QStringLiteral("PinMarkerFiles"),
                            QStringList{dir.filePath(QStringLiteral("markers/0000FF.png")),
                                        dir.filePath(QStringLiteral("markers/FF0000.png"))});
        dialog = std::make_unique<LDPCheckedDialog>(toolContext(
            nullptr, &options, 1.0, QStringLiteral("TESTKEY"), QStringLiteral("Create Low Distortion Projection (LDP)"),
            dir.path()));
    }

    UserSettings& settings() { return options.getSettings(); }
    QString ldpFile() const { return dir.filePath(QStringLiteral("database/myldpdb.s3db")); }
    QString pointsFile() const { return dir.filePath(QStringLiteral("database/mycoordinatesdb.s3db")); }

    void show()
    {
        dialog->show();
        QVERIFY(QTest::qWaitForWindowExposed(dialog.get()));
    }

    // A definition in decimal degrees on a datum; `values` in field order
    // lat0, lon0, k0, FE, FN (and azimuth, skew for OM).
    void define(int projection, qint64 datum, const QStringList& values)
    {
        LDPCheckedDialog& d = *dialog;
        d.comboBoxProjection->setCurrentIndex(projection);
        d.comboBoxSrcDatum->setCurrentIndex(d.comboBoxSrcDatum->findData(datum));
        d.comboBoxAngleFormat1->setCurrentIndex(AngleDegree);
        d.lineEditLatOrigin->setText(values.value(0));
        d.lineEditLongOrigin->setText(values.value(1));
        d.lineEditSFOrigin->setText(values.value(2));
        d.lineEditFalseEasting->setText(values.value(3));
        d.lineEditFalseNorthing->setText(values.value(4));
        d.lineEditAzimuth->setText(values.value(5));
        d.lineEditSkewAng->setText(values.value(6));
    }

    // The check point in decimal degrees; reference 0 ellipsoidal, 1 orthometric.
    void point(const QString& lat, const QString& lon, int reference, const QString& height)
    {
        LDPCheckedDialog& d = *dialog;
        d.comboBoxAngleFormat2->setCurrentIndex(AngleDegree);
        d.lineEditPointName->setText(QStringLiteral("CP1"));
        d.lineEditLatitude->setText(lat);
        d.lineEditLongitude->setText(lon);
        d.comboBoxVertRef->setCurrentIndex(reference);
        (reference == 0 ? d.lineEditEllipHeight : d.lineEditOrthoHeight)->setText(height);
    }

    QStringList results() const
    {
        const LDPCheckedDialog& d = *dialog;
        return {d.lineEditGeoidHeight->text(), d.lineEditEllipHeight->text(), d.lineEditLDPNorthing->text(),
                d.lineEditLDPEasting->text(),  d.lineEditCSF->text(),          d.lineEditDistortion->text()};
    }

    QList<RecordingInteraction::Call> boxes() const { return rec.calls(RecordingInteraction::Call::MessageBox); }
    int ldpRows() const
    {
        return qmtest::queryValue(ldpFile(), QStringLiteral("SELECT count(*) FROM lowdistortionprojection")).toInt();
    }

    QTemporaryDir dir;
    utmtest::FakeOptions options;
    RecordingInteraction rec;
    ScopedInteraction use{rec};
    std::unique_ptr<LDPCheckedDialog> dialog;
};

// The browser's record of a stored row, built by the shared writer.
QStringList storedRecord(const QString& file, qlonglong id)
{
    QVariantList values;
    for (const QString& column : LDPParams)
        values << qmtest::queryValue(file, QStringLiteral("SELECT %1 FROM lowdistortionprojection WHERE ID = %2")
                                               .arg(column == QLatin1String("Projection") ? QStringLiteral("PROJECTION") : column)
                                               .arg(id));
    return writeLDPRecord(values).split(RECORD_SEPARATOR);
}

QStringList fixtureRecord(qlonglong id)
{
    QTemporaryDir dir;
    return storedRecord(qmtest::makeLdpDatabase(dir.path()), id);
}

// The grid point of a stored LDP on a datum in the transformation tool, from
// a latitude and longitude in degrees; none when the tool does not list it.
std::optional<PlanePoint2D> transformedByTheTool(Tool& t, qint64 datum, qlonglong id, const QString& lat,
                                                 const QString& lon)
{
    TransformCoorsDialog tc(toolContext(nullptr, &t.options, 1.0, QString(), QStringLiteral("T"), t.dir.path()));
    const TransformPanel& src = tc.panel(0);
    const TransformPanel& dst = tc.panel(1);
    src.comboBoxGroup->setCurrentIndex(0);
    src.comboBoxDatum->setCurrentIndex(src.comboBoxDatum->findData(datum));
    dst.comboBoxGroup->setCurrentIndex(2);
    dst.comboBoxDatum->setCurrentIndex(dst.comboBoxDatum->findData(datum));
    const int item = dst.comboBoxSystem->findData(id);
    if (item < 0)
        return std::nullopt;
    dst.comboBoxSystem->setCurrentIndex(item);
    src.comboBoxAngFormat->setCurrentIndex(AngleDegree);
    src.lineEditLat->setText(lat);
    src.lineEditLong->setText(lon);
    tc.pushButtonProj1ToProj2->click();
    return PlanePoint2D{dst.lineEditE->text().toDouble(), dst.lineEditN->text().toDouble()};
}

} // namespace

class TestLDPCheck : public QObject {
    Q_OBJECT

private slots:
    void workedExampleThroughTheWindow();
    void orthometricHeightOnAnotherDatum();
    void parisDatumInGreenwichDegrees();
    void failuresLeaveTheResults_data();
    void failuresLeaveTheResults();
    void definitionBounds_data();
    void definitionBounds();
    void geoidModelReadAtEveryClick();
    void storePointRefusesWhatComputeRefusesOfTheGeoid_data();
    void storePointRefusesWhatComputeRefusesOfTheGeoid();
    void storesOnlyAUsableLDP_data();
    void storesOnlyAUsableLDP();
    void storedLDPTransformsInTheTransformationTool();
    void storedLDPInTheScaleFactorAndAreaTools_data();
    void storedLDPInTheScaleFactorAndAreaTools();
    void droppedLDPRecord();
    void obliqueLDPCentredWhereItsLabelsSay_data();
    void obliqueLDPCentredWhereItsLabelsSay();
    void variantBThroughStoreBrowserAndTool_data();
    void variantBThroughStoreBrowserAndTool();
    void storedVariantAKeepsItsCoordinates_data();
    void storedVariantAKeepsItsCoordinates();
    void fieldsStayReadableAfterEveryProjectionSwitch();
    void messagesNameFieldsByTheirLabels_data();
    void messagesNameFieldsByTheirLabels();
    void droppedPointRecord();
    void dropsClearTheResults();
    void everyChangeClearsTheResult_data();
    void everyChangeClearsTheResult();
    void typedAzimuthBeyond360IsRefused();
    void restoredChoice_data();
    void restoredChoice();
    void closingKeepsTheChoice();
    void mapPageAndKmlAtTheWgs84Position();
    void storesTheCheckPoint();
};

void TestLDPCheck::workedExampleThroughTheWindow()
{
    Tool t;
    t.show();
    LDPCheckedDialog& d = *t.dialog;
    QVERIFY(!d.pushButtonGoogleMaps->isEnabled());
    t.define(0, 6326, {QStringLiteral("13.5"), QStringLiteral("101.5"), QStringLiteral("1.00002"),
                       QStringLiteral("50000"), QStringLiteral("0")});
    t.point(QStringLiteral("13.75"), QStringLiteral("101.8"), 0, QStringLiteral("200"));
    d.pushButtonCompute->click();
    QVERIFY2(t.boxes().isEmpty(), qPrintable(t.boxes().value(0).message.text));
    // PROJ and TransverseMercatorProj (tests/data/ldpcheck/distortion.txt).
    QCOMPARE(t.results(), (QStringList{"0.000", "200.000", "27679.72307", "82445.70852", "1.0000015652", "1.57"}));
    QVERIFY(d.pushButtonGoogleMaps->isEnabled() && d.pushButtonGoogleEarth->isEnabled());

    // The distortion comes from the unrounded factor.
    t.settings().setValue(QStringLiteral("ScaleFactorDecimal"), 3);
    d.pushButtonCompute->click();
    QCOMPARE(d.lineEditCSF->text(), QStringLiteral("1.000"));
    QCOMPARE(d.lineEditDistortion->text(), QStringLiteral("1.57"));

    // Editing the point makes the result stale; the name does not.
    d.lineEditPointName->setText(QStringLiteral("renamed"));
    QVERIFY(d.pushButtonGoogleMaps->isEnabled());
    d.lineEditLatitude->setText(QStringLiteral("13.7"));
    QVERIFY(!d.pushButtonGoogleMaps->isEnabled() && !d.pushButtonGoogleEarth->isEnabled());
}

void TestLDPCheck::orthometricHeightOnAnotherDatum()
{
    // Indian 1975: h = H + N - s (tests/data/ldpcheck/heights.txt: N -27.192298,
    // s -24.163141, h 196.970843), then the TM LDP of distortion.txt at that h.
    Tool t;
    t.show();
    t.define(0, 6240, {QStringLiteral("8"), QStringLiteral("98.25"), QStringLiteral("1.000015"),
                       QStringLiteral("100000"), QStringLiteral("0")});
    t.point(QStringLiteral("13.75"), QStringLiteral("101.8"), 1, QStringLiteral("200"));
    t.dialog->pushButtonCompute->click();
    QVERIFY2(t.boxes().isEmpty(), qPrintable(t.boxes().value(0).message.text));
    const QStringList r = t.results();
    QCOMPARE(r.mid(0, 2), (QStringList{"-27.192", "196.971"}));

    // A height within ±100 km whose h is not (-99997 - 27.192298 + 24.163141
    // m): Compute and both Stores refuse it alike, naming the typed field and
    // h, the Stores before any question. Before, Compute gave the distortion
    // for it, and Store point asked and stored the point.
    t.dialog->lineEditOrthoHeight->setText(QStringLiteral("-99997"));
    const int rowsBefore = t.ldpRows();
    t.dialog->pushButtonCompute->click();
    t.dialog->pushButtonStoreLDP->click();
    t.rec.messageAnswers.enqueue(QMessageBox::Yes);
    t.dialog->pushButtonStorePoint->click();
    const QList<RecordingInteraction::Call> boxes = t.boxes();
    QCOMPARE(boxes.size(), 3);
    QCOMPARE(qmtest::queryValue(t.pointsFile(), QStringLiteral("SELECT count(*) FROM geoprojcoors")).toInt(), 0);
    for (const RecordingInteraction::Call& box : boxes) {
        QCOMPARE(box.message.title, QStringLiteral("Error"));
        QVERIFY2(box.message.text.contains(QStringLiteral("-99997 m gives an ellipsoidal height of -100000.029 m, "
                                                          "beyond \u00b1100 km")),
                 qPrintable(box.message.text));
    }
    QCOMPARE(t.ldpRows(), rowsBefore);
    QCOMPARE(t.results().mid(2), QStringList(4, QString()));
}

void TestLDPCheck::parisDatumInGreenwichDegrees()
{
    // NTF (Paris), whose catalogue geographic system counts in grads from
    // Paris: the definition and the check point are typed in degrees from
    // Greenwich, as the window shows them.
    //   echo 2.5 46.8 | proj -f %.6f +proj=tmerc +lat_0=46.5 +lon_0=2.35 +k_0=1.00002
    //     +x_0=100000 +y_0=200000 +a=6378249.2 +b=6356515      -> 111451.663760 233360.617629
    //   echo 46.8 2.5 | TransverseMercatorProj -k 1.00002 -l 2.35 -e 6378249.2 21734.2/6378249.2 -p 12
    //                                                            -> k 1.0000216110703846
    //   echo 46.8 2.5 | cs2cs -f %.10f EPSG:4275 EPSG:4326     -> 46.7999497658 2.4993107822
    //   s = 43.348764 there (tests/data/transform/datumheights.txt)
    Tool t;
    t.show();
    LDPCheckedDialog& d = *t.dialog;
    t.define(0, 6807, {QStringLiteral("46.5"), QStringLiteral("2.35"), QStringLiteral("1.00002"),
                       QStringLiteral("100000"), QStringLiteral("200000")});
    t.point(QStringLiteral("46.8"), QStringLiteral("2.5"), 1, QStringLiteral("150"));
    d.pushButtonCompute->click();
    QVERIFY2(t.boxes().isEmpty(), qPrintable(t.boxes().value(0).message.text));
    const QStringList r = t.results();
    const double n = GeoidUndulation(0).at(46.7999497658, 2.4993107822);
    QVERIFY2(std::abs(r[0].toDouble() - n) < 0.0006, qPrintable(r[0]));
    const double h = 150.0 + n - 43.348764;
    QVERIFY2(std::abs(r[1].toDouble() - h) < 0.0011, qPrintable(r[1]));
    QCOMPARE(r.mid(2, 2), (QStringList{"233360.61763", "111451.66376"}));
    const double a = 6378249.2;
    const double f = 21734.2 / 6378249.2;
    const double e2 = f * (2.0 - f);
    const double sinLat = std::sin(46.8 * M_PI / 180.0);
    const double R = a * std::sqrt(1.0 - e2) / (1.0 - e2 * sinLat * sinLat);
    const double csf = 1.0000216110703846 * R / (R + r[1].toDouble());
    QVERIFY2(std::abs(r[4].toDouble() - csf) < 1e-9, qPrintable(r[4]));
    QVERIFY2(std::abs(r[5].toDouble() - (csf - 1.0) * 1e6) < 0.006, qPrintable(r[5]));

    // The map page shows the check point on WGS 84.
    d.pushButtonGoogleMaps->click();
    const QList<RecordingInteraction::Call> maps = t.rec.calls(RecordingInteraction::Call::ShowMap);
    QCOMPARE(maps.size(), 1);
    QVERIFY(maps[0].map.html.contains(QStringLiteral("46.79995")));
    QVERIFY(maps[0].map.html.contains(QStringLiteral("2.49931")));
}

void TestLDPCheck::failuresLeaveTheResults_data()
{
    QTest::addColumn<QString>("what");
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("heightsWritten");
    // The fields are named as their labels show them for Transverse
    // Mercator ("Scale factor at grid origin", "Central Meridian",
    // "Ellipsoidal height (h)"), no longer by other names.
    QTest::newRow("empty scale factor") << "k0" << "Input Scale factor at grid origin cannot be empty or not a number."
                                        << true;
    // Refused before PROJ is asked, with what the field needs.
    QTest::newRow("zero scale factor") << "k0 zero"
                                       << "Input Scale factor at grid origin 0 must be between 0.9 and 1.1; an "
                                          "LDP's scale factor lies near 1 (1.00012, say)."
                                       << true;
    QTest::newRow("negative scale factor") << "k0 negative"
                                           << "Scale factor at grid origin -1 must be between 0.9 and 1.1"
                                           << true;
    QTest::newRow("empty latitude") << "lat" << "Input Latitude cannot be empty or not a number." << false;
    QTest::newRow("latitude beyond the pole") << "lat 95" << "Input Latitude 95 is not between -90° and 90°." << false;
    QTest::newRow("origin longitude beyond") << "lon0 181"
                                             << "Input Central Meridian 181 is not between -180° and 180°."
                                             << true;
    QTest::newRow("height beyond 100 km") << "height 1e30"
                                          << "Input Ellipsoidal height (h) 1e30 m is beyond ±100 km; type a height "
                                             "between -100000 and 100000 m."
                                          << false;
    QTest::newRow("empty height") << "height" << "Input Ellipsoidal height (h) cannot be empty or not a number."
                                  << false;
    QTest::newRow("grid not shipped") << "grid" << "tgm2017.gtx" << false;
    QTest::newRow("no projection type") << "projection" << "No projection type" << false;
}

void TestLDPCheck::failuresLeaveTheResults()
{
    QFETCH(QString, what);
    QFETCH(QString, message);
    QFETCH(bool, heightsWritten);
    Tool t;
    t.show();
    LDPCheckedDialog& d = *t.dialog;
    t.define(0, 6326, {QStringLiteral("13.5"), QStringLiteral("101.5"), QStringLiteral("1.00002"),
                       QStringLiteral("50000"), QStringLiteral("0")});
    t.point(QStringLiteral("13.75"), QStringLiteral("101.8"), 0, QStringLiteral("200"));
    d.pushButtonCompute->click();
    const QStringList before = t.results();

    t.point(QStringLiteral("13.75"), QStringLiteral("101.8"), 0, QStringLiteral("100"));
    if (what == QLatin1String("k0"))
        d.lineEditSFOrigin->clear();
    else if (what == QLatin1String("k0 zero"))
        d.lineEditSFOrigin->setText(QStringLiteral("0"));
    else if (what == QLatin1String("k0 negative"))
        d.lineEditSFOrigin->setText(QStringLiteral("-1"));
    else if (what == QLatin1String("lat"))
        d.lineEditLatitude->clear();
    else if (what == QLatin1String("lat 95"))
        d.lineEditLatitude->setText(QStringLiteral("95"));
    else if (what == QLatin1String("lon0 181"))
        d.lineEditLongOrigin->setText(QStringLiteral("181"));
    else if (what == QLatin1String("height 1e30"))
        d.lineEditEllipHeight->setText(QStringLiteral("1e30"));
    else if (what == QLatin1String("height"))
        d.lineEditEllipHeight->clear();
    else if (what == QLatin1String("grid")) {
        t.settings().setValue(QStringLiteral("DefaultGeoidModel"), 2);
        t.point(QStringLiteral("13.75"), QStringLiteral("101.8"), 1, QStringLiteral("100"));
    } else if (what == QLatin1String("projection"))
        d.comboBoxProjection->setCurrentIndex(-1);
    t.rec.clear();
    d.pushButtonCompute->click();

    QCOMPARE(t.boxes().size(), 1);
    QVERIFY2(t.boxes().first().message.text.contains(message), qPrintable(t.boxes().first().message.text));
    QVERIFY(QApplication::overrideCursor() == nullptr);
    QVERIFY(!d.pushButtonGoogleMaps->isEnabled());
    // The results of the earlier point go: none stays beside input it does
    // not belong to.
    const QStringList after = t.results();
    QVERIFY(!before.mid(2).contains(QString()));
    QCOMPARE(after.mid(2), QStringList(before.size() - 2, QString()));
    if (heightsWritten)
        QCOMPARE(after.mid(0, 2), (QStringList{"0.000", "100.000"}));
}

// The values an LDP can use, at and just beyond each limit, typed key by key:
// a scale factor from 0.9 to 1.1 and a false easting or northing within
// 100,000 km. Compute and Store refuse the others with the same message.
// Before, a factor of 1e300 gave a distortion of about 1e305 ppm and was
// stored, 1e-300 reached PROJ as +k=0, and a false easting of 1e308 showed
// as an easting of 315 characters; a decimal comma was refused only as "not
// a number".
void TestLDPCheck::definitionBounds_data()
{
    QTest::addColumn<int>("projection");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("message"); // empty: taken
    const QString k0 = QStringLiteral("Input Scale factor at grid origin %1 must be between 0.9 and 1.1; an "
                                      "LDP's scale factor lies near 1 (1.00012, say).");
    const QString origin = QStringLiteral("Input %1 %2 m is beyond \u00b1100000 km; type a value between -100000000 "
                                          "and 100000000 m.");
    const auto row = [](const char* name, int projection, const char* field, const QString& text,
                        const QString& message) {
        QTest::newRow(name) << projection << QString::fromLatin1(field) << text << message;
    };
    row("k0 0.9", 0, "k0", "0.9", "");
    row("k0 just below 0.9", 0, "k0", "0.8999999", k0.arg("0.8999999"));
    row("k0 1.1", 0, "k0", "1.1", "");
    row("k0 just beyond 1.1", 0, "k0", "1.1000001", k0.arg("1.1000001"));
    row("k0 0", 0, "k0", "0", k0.arg("0"));
    row("k0 -1", 0, "k0", "-1", k0.arg("-1"));
    row("k0 1e-300", 0, "k0", "1e-300", k0.arg("1e-300"));
    row("k0 1e300", 0, "k0", "1e300", k0.arg("1e300"));
    row("k0 of 51 digits", 0, "k0", "2" + QString(50, QLatin1Char('0')),
        k0.arg("2" + QString(39, QLatin1Char('0')) + QStringLiteral("\u2026")));
    row("k0 decimal comma", 0, "k0", "1,00002",
        "Input Scale factor at grid origin 1,00002: use a point as the decimal separator.");
    row("OM k0 1e300", 1, "k0", "1e300",
        QStringLiteral("Input Scale factor on initial line 1e300 must be between 0.9 and 1.1"));
    row("FE 100000000", 0, "FE", "100000000", "");
    row("FE -100000000", 0, "FE", "-100000000", "");
    row("FE just beyond", 0, "FE", "100000000.1", origin.arg("False Easting", "100000000.1"));
    row("FE -1e308", 0, "FE", "-1e308", origin.arg("False Easting", "-1e308"));
    row("FN just beyond", 0, "FN", "-100000000.1", origin.arg("False Northing", "-100000000.1"));
    row("FN 1e308", 0, "FN", "1e308", origin.arg("False Northing", "1e308"));
    row("OM easting 1e9", 1, "FE", "1e9", origin.arg("Easting at projection center", "1e9"));
}

void TestLDPCheck::definitionBounds()
{
    QFETCH(int, projection);
    QFETCH(QString, field);
    QFETCH(QString, text);
    QFETCH(QString, message);
    Tool t;
    t.show();
    LDPCheckedDialog& d = *t.dialog;
    t.define(projection, 6326, {QStringLiteral("13.5"), QStringLiteral("101.5"), QStringLiteral("1.00002"),
                                QStringLiteral("50000"), QStringLiteral("0"), QStringLiteral("30"),
                                QStringLiteral("30")});
    t.point(QStringLiteral("13.75"), QStringLiteral("101.8"), 0, QStringLiteral("100"));
    MyLineEdit* edit = field == QLatin1String("k0") ? d.lineEditSFOrigin
        : field == QLatin1String("FE")              ? d.lineEditFalseEasting
                                                    : d.lineEditFalseNorthing;
    edit->clear();
    QTest::keyClicks(edit, text);
    QCOMPARE(edit->text(), text);
    d.pushButtonCompute->click();
    const int rowsBefore = t.ldpRows();
    t.rec.messageAnswers.enqueue(QMessageBox::Yes);
    d.pushButtonStoreLDP->click();
    const QList<RecordingInteraction::Call> boxes = t.boxes();
    if (message.isEmpty()) {
        // Compute's results and the stored row; only Store's question.
        QCOMPARE(boxes.size(), 1);
        QVERIFY(!t.results().contains(QString()));
        QCOMPARE(t.ldpRows(), rowsBefore + 1);
        return;
    }
    // Compute's box and Store's, both naming the field; Store asks nothing
    // before it refuses.
    QCOMPARE(boxes.size(), 2);
    QVERIFY2(boxes[0].message.text.startsWith(message), qPrintable(boxes[0].message.text));
    QVERIFY2(boxes[1].message.text.startsWith(message), qPrintable(boxes[1].message.text));
    QCOMPARE(t.results().mid(2), QStringList(4, QString()));
    QCOMPARE(t.ldpRows(), rowsBefore);
    QCOMPARE(edit->text(), text);
}

void TestLDPCheck::geoidModelReadAtEveryClick()
{
    // The model of the settings as it is at each click (TGM2017's grid is
    // not in the data directory, EGM96's is).
    Tool t;
    t.show();
    LDPCheckedDialog& d = *t.dialog;
    t.define(0, 6326, {QStringLiteral("13.5"), QStringLiteral("101.5"), QStringLiteral("1.00002"),
                       QStringLiteral("50000"), QStringLiteral("0")});
    t.point(QStringLiteral("13.75"), QStringLiteral("101.8"), 1, QStringLiteral("100"));
    d.pushButtonCompute->click();
    const QStringList egm96 = t.results();
    QVERIFY2(t.boxes().isEmpty(), qPrintable(t.boxes().value(0).message.text));
    QCOMPARE(egm96.value(0), formatFixed(GeoidUndulation(0).at(13.75, 101.8), 3));

    t.settings().setValue(QStringLiteral("DefaultGeoidModel"), 2);
    d.pushButtonCompute->click();
    QCOMPARE(t.boxes().size(), 1);
    QVERIFY2(t.boxes().first().message.text.contains(QStringLiteral("tgm2017.gtx")),
             qPrintable(t.boxes().first().message.text));

    t.settings().setValue(QStringLiteral("DefaultGeoidModel"), 0);
    d.pushButtonCompute->click();
    QCOMPARE(t.boxes().size(), 1);
    QCOMPARE(t.results(), egm96);
}

// A check point with an orthometric height whose geoid height Compute
// cannot give is not stored either. TGM2017 is regional (its test grid
// covers 21 to 26 N, 119 to 123 E): a point outside it was stored after the
// question, and Compute then refused it. Only a missing grid file lets the
// point through, its typed height being all there is to check.
void TestLDPCheck::storePointRefusesWhatComputeRefusesOfTheGeoid_data()
{
    QTest::addColumn<bool>("gridThere");
    QTest::addColumn<QString>("lat");
    QTest::addColumn<QString>("lon");
    QTest::addColumn<QString>("error"); // empty: asked, and stored on Yes
    QTest::newRow("outside the regional grid") << true << "13.75" << "101.8" << "No TGM2017 geoid height at";
    QTest::newRow("inside the regional grid") << true << "23.5" << "121" << "";
    QTest::newRow("grid file missing") << false << "13.75" << "101.8" << "";
}

void TestLDPCheck::storePointRefusesWhatComputeRefusesOfTheGeoid()
{
    QFETCH(bool, gridThere);
    QFETCH(QString, lat);
    QFETCH(QString, lon);
    QFETCH(QString, error);
    const qmtest::GridFolder grids(gridThere);
    Tool t;
    t.show();
    t.settings().setValue(QStringLiteral("DefaultGeoidModel"), 2);
    t.define(0, 6326, {QStringLiteral("13.5"), QStringLiteral("101.5"), QStringLiteral("1.00002"),
                       QStringLiteral("50000"), QStringLiteral("0")});
    t.point(lat, lon, 1, QStringLiteral("100"));
    qmtest::checkStoreAsCompute(t.rec, t.dialog->pushButtonCompute, t.dialog->pushButtonStorePoint, error, [&] {
        return qmtest::queryValue(t.pointsFile(), QStringLiteral("SELECT count(*) FROM geoprojcoors")).toInt();
    });
}

void TestLDPCheck::storesOnlyAUsableLDP_data()
{
    QTest::addColumn<int>("projection");
    QTest::addColumn<QStringList>("values");
    QTest::addColumn<int>("answer");
    // Empty: stored; "-": nothing asked further; "*": refused with Compute's
    // own message, whatever its words.
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("checkPoint");
    const QStringList tm{"13.5", "101.5", "1.00002", "50000", "0"};
    QTest::newRow("TM") << 0 << tm << int(QMessageBox::Yes) << "" << true;
    QTest::newRow("OM") << 1 << QStringList{"13.5", "101.5", "1.00002", "50000", "10000", "30", "30"}
                        << int(QMessageBox::Yes) << "" << true;
    QTest::newRow("answered No") << 0 << tm << int(QMessageBox::No) << "-" << true;
    QTest::newRow("empty false easting") << 0 << QStringList{"13.5", "101.5", "1.00002", "", "0"}
                                         << int(QMessageBox::Yes) << "Input False Easting cannot be empty" << true;
    QTest::newRow("scale factor nan") << 0 << QStringList{"13.5", "101.5", "nan", "50000", "0"}
                                      << int(QMessageBox::Yes) << "Input Scale factor at grid origin cannot" << true;
    QTest::newRow("PROJ refuses a cone at the pole") << 2 << QStringList{"90", "101.5", "1.0", "0", "0"}
                                                     << int(QMessageBox::Yes) << "PROJ" << true;
    // A cone this close to the equator is a Mercator, whose northings PROJ's
    // Lambert conic loses (6 cm at 0.000001 degrees, PROJ's raw refusal at
    // 0): refused on Compute and Store in words that name the field.
    QTest::newRow("LCC next to the equator") << 2 << QStringList{"0.000001", "101.5", "1.0", "0", "0"}
                                             << int(QMessageBox::Yes)
                                             << "The standard parallel (latitude of origin) 0.000001 of the Lambert "
                                                "conic LDP lies within 0.001 degrees of the equator"
                                             << true;
    QTest::newRow("LCC on the equator") << 2 << QStringList{"0", "101.5", "1.0", "0", "0"} << int(QMessageBox::Yes)
                                        << "Choose a Transverse Mercator LDP, or move the standard parallel" << true;
    // Definitions PROJ cannot build were stored (Store did not depend on
    // Compute), and every tool that offered them then failed.
    QTest::newRow("scale factor 1e308") << 0 << QStringList{"13.5", "101.5", "1e308", "50000", "0"}
                                        << int(QMessageBox::Yes) << "*" << true;
    QTest::newRow("scale factor 1e-300") << 0 << QStringList{"13.5", "101.5", "1e-300", "50000", "0"}
                                         << int(QMessageBox::Yes) << "*" << true;
    // A definition is stored only with the check point it gives results at.
    QTest::newRow("no check point") << 0 << tm << int(QMessageBox::Yes)
                                    << "Input Latitude cannot be empty or not a number." << false;
}

void TestLDPCheck::storesOnlyAUsableLDP()
{
    QFETCH(int, projection);
    QFETCH(QStringList, values);
    QFETCH(int, answer);
    QFETCH(QString, message);
    QFETCH(bool, checkPoint);
    Tool t;
    t.show();
    const int rowsBefore = t.ldpRows();
    t.define(projection, 6240, values);
    if (checkPoint)
        t.point(QStringLiteral("13.6"), QStringLiteral("101.7"), 0, QStringLiteral("20"));
    t.dialog->lineEditName->setText(QStringLiteral("  Site  "));
    const QStringList resultsBefore = t.results();
    t.rec.messageAnswers.enqueue(static_cast<QMessageBox::StandardButton>(answer));
    t.dialog->pushButtonStoreLDP->click();
    // Storing changes nothing in the window.
    QCOMPARE(t.results(), resultsBefore);

    const QList<RecordingInteraction::Call> boxes = t.boxes();
    QVERIFY(!boxes.isEmpty());
    const bool asked = message.isEmpty() || message == QLatin1String("-");
    QCOMPARE(boxes.first().message.title,
             asked ? QStringLiteral("Store Low Distortion Projection.") : QStringLiteral("Error"));
    if (message.isEmpty()) {
        QCOMPARE(boxes.size(), 1);
        QCOMPARE(t.ldpRows(), rowsBefore + 1);
        const QString last = QStringLiteral("SELECT %1 FROM lowdistortionprojection ORDER BY ID DESC LIMIT 1");
        QCOMPARE(qmtest::queryValue(t.ldpFile(), last.arg(QStringLiteral("Name"))).toString(), QStringLiteral("Site"));
        QCOMPARE(qmtest::queryValue(t.ldpFile(), last.arg(QStringLiteral("DATUM_CODE"))).toLongLong(), 6240);
        // Every projection starts with the latitude (the oblique Mercator's
        // is variant B's first parameter).
        QCOMPARE(qmtest::queryValue(t.ldpFile(), last.arg(QStringLiteral("PARAMETER_UOM_1"))).toLongLong(), 10000);
        return;
    }
    QCOMPARE(t.ldpRows(), rowsBefore);
    if (message == QLatin1String("-")) {
        QCOMPARE(boxes.size(), 1);
        return;
    }
    // Refused before any question (before, the user was asked first).
    QCOMPARE(boxes.size(), 1);
    if (message != QLatin1String("*"))
        QVERIFY2(boxes.last().message.text.contains(message), qPrintable(boxes.last().message.text));
    // Compute's own message.
    t.dialog->pushButtonCompute->click();
    QCOMPARE(t.boxes().size(), 2);
    QCOMPARE(t.boxes().last().message.text, boxes.last().message.text);
}

void TestLDPCheck::storedLDPTransformsInTheTransformationTool()
{
    // An LDP stored here on Indian 1975 is listed by the transformation tool
    // for that datum and puts a point where this window's check puts it.
    Tool t;
    t.show();
    t.define(1, 6240, {QStringLiteral("13.5"), QStringLiteral("101.5"), QStringLiteral("1.00002"),
                       QStringLiteral("50000"), QStringLiteral("10000"), QStringLiteral("30"), QStringLiteral("30")});
    t.dialog->lineEditName->setText(QStringLiteral("Korat OM"));
    t.point(QStringLiteral("13.6"), QStringLiteral("101.7"), 0, QStringLiteral("20"));
    t.rec.messageAnswers.enqueue(QMessageBox::Yes);
    t.dialog->pushButtonStoreLDP->click();
    t.dialog->pushButtonCompute->click();
    QVERIFY2(t.boxes().size() == 1, qPrintable(t.boxes().value(1).message.text));
    // cs2cs (tests/data/ldpcheck/distortion.txt), variant B.
    QCOMPARE(t.dialog->lineEditLDPNorthing->text(), QStringLiteral("21071.70271"));
    QCOMPARE(t.dialog->lineEditLDPEasting->text(), QStringLiteral("71641.13692"));
    const qlonglong id =
        qmtest::queryValue(t.ldpFile(), QStringLiteral("SELECT ID FROM lowdistortionprojection WHERE Name = 'Korat OM'"))
            .toLongLong();

    // The scale-factor tools' dispatch gives the stored LDP's grid factor
    // (finite differences of PROJ, distortion.txt).
    const auto k = computeLDPGridPointScaleFactor(t.dir.filePath(QStringLiteral("database/coorrefsys.db")), t.ldpFile(),
                                                  id, 6240, 13.6, 101.7);
    QVERIFY(k);
    QVERIFY2(std::abs(*k - 1.000022156856710) < 1e-8, qPrintable(QString::number(*k, 'f', 12)));

    const auto p = transformedByTheTool(t, 6240, id, QStringLiteral("13.6"), QStringLiteral("101.7"));
    QVERIFY2(p, "the stored LDP is not listed");
    QVERIFY2(t.boxes().size() == 1, qPrintable(t.boxes().last().message.text));
    QVERIFY2(std::abs(p->y - 21071.70271) < 0.001, qPrintable(QString::number(p->y, 'f', 5)));
    QVERIFY2(std::abs(p->x - 71641.13692) < 0.001, qPrintable(QString::number(p->x, 'f', 5)));
}

void TestLDPCheck::storedLDPInTheScaleFactorAndAreaTools_data()
{
    QTest::addColumn<QStringList>("values");
    QTest::newRow("digits 0-9") << QStringList{"8", "98.25", "1.000015", "100000", "0"};
    // Read as numbers by this window but stored as typed before: SQLite kept
    // the texts, and the point scale factor tool refused the LDP ("Not a
    // number: '１００٠٠٠'").
    QTest::newRow("Thai, Arabic-Indic and full-width digits")
        << QStringList{QStringLiteral("๘"), QStringLiteral("๙๘.๒๕"), QStringLiteral("١.٠٠٠٠١٥"),
                       QStringLiteral("１０００００"), QStringLiteral("０")};
}

void TestLDPCheck::storedLDPInTheScaleFactorAndAreaTools()
{
    // A TM LDP stored here on Indian 1975 is listed by the point scale factor
    // and area tools; the point scale factor tool gives its factors at the
    // grid position of the check (tests/data/ldpcheck/distortion.txt: 7.9N
    // 98.35E, h 50).
    QFETCH(QStringList, values);
    Tool t;
    t.show();
    t.define(0, 6240, values);
    t.point(QStringLiteral("7.9"), QStringLiteral("98.35"), 0, QStringLiteral("50"));
    t.dialog->lineEditName->setText(QStringLiteral("Phang Nga TM"));
    t.rec.messageAnswers.enqueue(QMessageBox::Yes);
    t.dialog->pushButtonStoreLDP->click();
    QVERIFY2(t.boxes().size() == 1, qPrintable(t.boxes().last().message.text));
    const qlonglong id = qmtest::queryValue(t.ldpFile(), QStringLiteral("SELECT max(ID) FROM lowdistortionprojection"))
                             .toLongLong();
    // The numbers read, stored as numbers.
    const QString stored = QStringLiteral("SELECT group_concat(typeof(v) || ':' || v, ' ') FROM (SELECT "
                                          "PARAMETER_VALUE_1 AS v FROM lowdistortionprojection WHERE ID = %1 UNION ALL "
                                          "SELECT PARAMETER_VALUE_2 FROM lowdistortionprojection WHERE ID = %1 UNION ALL "
                                          "SELECT PARAMETER_VALUE_3 FROM lowdistortionprojection WHERE ID = %1 UNION ALL "
                                          "SELECT PARAMETER_VALUE_4 FROM lowdistortionprojection WHERE ID = %1 UNION ALL "
                                          "SELECT PARAMETER_VALUE_5 FROM lowdistortionprojection WHERE ID = %1)")
                                 .arg(id);
    QCOMPARE(qmtest::queryValue(t.ldpFile(), stored).toString(),
             QStringLiteral("real:8.0 real:98.25 real:1.000015 real:100000.0 real:0.0"));

    PointScaleFactorDialog psf(toolContext(nullptr, &t.options, 1.0, QString(), QStringLiteral("P"), t.dir.path()));
    psf.comboBoxGroup->setCurrentIndex(psf.comboBoxGroup->findData(QStringLiteral("ldp")));
    psf.comboBoxDatum->setCurrentIndex(psf.comboBoxDatum->findData(6240));
    const int item = psf.comboBoxSystem->findData(id);
    QVERIFY2(item >= 0, "the point scale factor tool does not list the stored LDP");
    psf.comboBoxSystem->setCurrentIndex(item);
    psf.point().lineEditY->setText(QStringLiteral("-11057.5144460376"));
    psf.point().lineEditX->setText(QStringLiteral("111025.6751382045"));
    psf.point().comboBoxVertRef->setCurrentIndex(0);
    psf.point().lineEditHeight->setText(QStringLiteral("50"));
    psf.pushButtonCompute->click();
    QVERIFY2(t.boxes().size() == 1, qPrintable(t.boxes().last().message.text));
    QVERIFY2(std::abs(psf.lineEditGSF->text().toDouble() - 1.000016504135561) < 1e-8, qPrintable(psf.lineEditGSF->text()));
    QVERIFY2(std::abs(psf.lineEditCSF->text().toDouble() - 1.000008638564616) < 1e-8, qPrintable(psf.lineEditCSF->text()));

    ComputeAreaDialog area(toolContext(nullptr, &t.options, 1.0, QString(), QStringLiteral("A"), t.dir.path()));
    area.comboBoxGroup->setCurrentIndex(area.comboBoxGroup->findData(QStringLiteral("ldp")));
    area.comboBoxDatum->setCurrentIndex(area.comboBoxDatum->findData(6240));
    QVERIFY2(area.comboBoxSystem->findData(id) >= 0, "the area tool does not list the stored LDP");
}

void TestLDPCheck::droppedLDPRecord()
{
    Tool t;
    t.show();
    LDPCheckedDialog& d = *t.dialog;
    // The OM row of the fixture, in DM (unit 10002), dropped on a field.
    emit d.lineEditFalseNorthing->receivedCoordinates(fixtureRecord(qmtest::LDP_OM_ID).join(RECORD_SEPARATOR));
    QVERIFY(t.boxes().isEmpty());
    QCOMPARE(d.comboBoxProjection->currentIndex(), 1);
    QCOMPARE(d.comboBoxAngleFormat1->currentIndex(), AngleDM);
    QCOMPARE(d.currentFormat()[0], AngleDM);
    QCOMPARE(d.lineEditName->text(), QStringLiteral("Chiang Mai OM"));
    QCOMPARE(d.lineEditLatOrigin->text(), QStringLiteral("18°47.500000'N"));
    QCOMPARE(d.lineEditAzimuth->text(), QStringLiteral("45°0.000000'"));
    QCOMPARE(d.lineEditSFOrigin->text(), QStringLiteral("1.00001"));
    // A variant A row (FE 500000, FN 0) comes in as its variant B
    // (storedVariantAKeepsItsCoordinates).
    QCOMPARE(d.lineEditFalseEasting->text(), QStringLiteral("2512104.50399"));
    QCOMPARE(d.lineEditFalseNorthing->text(), QStringLiteral("2012104.50399"));
    QVERIFY(d.lineEditAzimuth->isVisibleTo(&d));

    // A record that cannot be used whole changes nothing, and the "Error"
    // box names the LDP and why (before, it changed nothing without a
    // word): an angle in a unit of no format, a latitude of 306 digits
    // (which would have filled the field with a "nan" text), and minutes of
    // 60 stored by an older build.
    const auto withValue = [&](const QString& key, const QString& value) {
        QStringList r = fixtureRecord(qmtest::LDP_TM_ID);
        for (QString& field : r)
            if (field.startsWith(key + QLatin1Char(':')))
                field = key + QLatin1Char(':') + value;
        return r;
    };
    QStringList sixtyMinutes = withValue(QStringLiteral("PARAMETER_VALUE_1"), QStringLiteral("13d60'00\"N"));
    sixtyMinutes.replaceInStrings(QStringLiteral("PARAMETER_UOM_1:10000"), QStringLiteral("PARAMETER_UOM_1:10001"));
    const QString name = fixtureRecord(qmtest::LDP_TM_ID).filter(QStringLiteral("Name:")).first().mid(5);
    const QString refused = QStringLiteral("The dropped LDP \"%1\" cannot be used: ").arg(name);
    const QList<std::pair<QStringList, QString>> bad{
        {withValue(QStringLiteral("PARAMETER_UOM_2"), QStringLiteral("9101")),
         refused + QStringLiteral("the longitude of origin is in unit 9101, not in degrees, DMS or DM.")},
        {withValue(QStringLiteral("PARAMETER_VALUE_1"), QString(306, QLatin1Char('9'))),
         refused + QStringLiteral("the latitude of origin %1 is not between -90° and 90°.")
                      .arg(QString(40, QLatin1Char('9')) + QChar(0x2026))},
        {sixtyMinutes, refused + QStringLiteral("the latitude of origin 13d60'00\"N: minutes and seconds must be less "
                                                "than 60.")},
    };
    const QStringList before{d.lineEditName->text(), d.lineEditLatOrigin->text(), d.lineEditLongOrigin->text(),
                             d.lineEditSFOrigin->text()};
    for (const auto& [record, message] : bad) {
        t.rec.clear();
        emit d.groupBoxLDP->droppedLDP(record);
        QCOMPARE((QStringList{d.lineEditName->text(), d.lineEditLatOrigin->text(), d.lineEditLongOrigin->text(),
                              d.lineEditSFOrigin->text()}),
                 before);
        QCOMPARE(d.comboBoxProjection->currentIndex(), 1);
        QCOMPARE(t.boxes().size(), 1);
        QCOMPARE(t.boxes().first().message.title, QStringLiteral("Error"));
        QCOMPARE(t.boxes().first().message.text, message);
    }
    t.rec.clear();

    // A point record dropped here is not an LDP: nothing, no box.
    emit d.groupBoxLDP->droppedLDP(QStringList{QStringLiteral("Header:GeoProj")});
    QVERIFY(t.boxes().isEmpty());
}

// An oblique Mercator LDP was Hotine variant A with +no_uoff, whose false
// easting and northing belong to the natural origin: the centre typed as
// E 100000, N 50000 came out at E 1619893.739, N 1569893.739.
void TestLDPCheck::obliqueLDPCentredWhereItsLabelsSay_data()
{
    QTest::addColumn<QString>("lat");
    QTest::addColumn<QString>("lon");
    QTest::addColumn<QStringList>("expected"); // northing, easting, combined factor at h 0
    // B="+proj=omerc +lat_0=14 +lonc=100.5 +alpha=45 +gamma=45 +k=1.00001 +x_0=100000 +y_0=50000 +ellps=WGS84"
    // echo "lon lat" | cs2cs -f %.6f +proj=longlat +ellps=WGS84 +to $B; k by finite differences
    // (tests/data/ldpcheck/distortion.txt); at the centre k = kc.
    QTest::newRow("the projection centre") << "14" << "100.5"
                                           << QStringList{"50000.00000", "100000.00000", "1.0000100000"};
    QTest::newRow("2.5 km north-east") << "14.016" << "100.516"
                                       << QStringList{"51770.30594", "101728.44152", "1.0000100000"};
}

void TestLDPCheck::obliqueLDPCentredWhereItsLabelsSay()
{
    QFETCH(QString, lat);
    QFETCH(QString, lon);
    QFETCH(QStringList, expected);
    Tool t;
    t.show();
    t.define(1, 6326, {QStringLiteral("14"), QStringLiteral("100.5"), QStringLiteral("1.00001"),
                       QStringLiteral("100000"), QStringLiteral("50000"), QStringLiteral("45"), QStringLiteral("45")});
    t.point(lat, lon, 0, QStringLiteral("0"));
    t.dialog->pushButtonCompute->click();
    QVERIFY2(t.boxes().isEmpty(), qPrintable(t.boxes().value(0).message.text));
    QCOMPARE(t.results().mid(2, 3), expected);
}

// A variant B LDP stored here is stored as 9815, drags back from the
// browser as the same definition, and the transformation tool puts a point
// where this window's check does.
void TestLDPCheck::variantBThroughStoreBrowserAndTool_data()
{
    QTest::addColumn<QStringList>("definition"); // latc, lonc, kc, Ec, Nc, azimuth, skew
    QTest::addColumn<QStringList>("shown");      // the fields after the drag, in slot order
    QTest::addColumn<QStringList>("point");      // lat, lon
    QTest::addColumn<double>("e");
    QTest::addColumn<double>("n");
    QTest::addColumn<double>("k");
    QTest::addColumn<QStringList>("centre"); // northing and easting shown at the exact centre
    // Easting, northing and k: tests/data/ldpcheck/distortion.txt (cs2cs of
    // the definition, k by finite differences of PROJ).
    QTest::newRow("azimuth 45") << QStringList{"14", "100.5", "1.00001", "100000", "50000", "45", "45"}
                                << QStringList{"14.00000000", "100.50000000", "45.00000000", "45.00000000", "1.00001",
                                               "100000.0", "50000.0"}
                                << QStringList{"14.016", "100.516"} << 101728.441518 << 51770.305940
                                << 1.000009999952799 << QStringList{"50000.00000", "100000.00000"};
    // Due east with a skew of 30 degrees PROJ's own variant B put the centre
    // 0.134 m from where it was typed, and the LDP was refused. The grid is
    // the exact projection's: the centre checks at its typed easting and
    // northing, and the check point is the Guidance Note's variant B in 50
    // digits (constants(), uv() and grid() of
    // tests/data/obliquemercator/make_reference.py); cs2cs of the definition
    // is 0.14 mm off it.
    QTest::newRow("azimuth 90, skew 30") << QStringList{"13.5", "100.5", "1.00002", "50000", "10000", "90", "30"}
                                         << QStringList{"13.50000000", "100.50000000", "90.00000000", "30.00000000",
                                                        "1.00002", "50000.0", "10000.0"}
                                         << QStringList{"13.62", "100.73"} << 50936.426240 << 38198.293931
                                         << 1.000022183212990 << QStringList{"10000.00000", "50000.00000"};
}

void TestLDPCheck::variantBThroughStoreBrowserAndTool()
{
    QFETCH(QStringList, definition);
    QFETCH(QStringList, shown);
    QFETCH(QStringList, point);
    QFETCH(double, e);
    QFETCH(double, n);
    QFETCH(double, k);
    QFETCH(QStringList, centre);
    Tool t;
    t.show();
    LDPCheckedDialog& d = *t.dialog;
    t.define(1, 6326, definition);
    d.lineEditName->setText(QStringLiteral("Bangkok OM"));
    // The exact centre: where it is typed, or PROJ's value there.
    t.point(definition[0], definition[1], 0, QStringLiteral("0"));
    d.pushButtonCompute->click();
    QVERIFY2(t.boxes().isEmpty(), qPrintable(t.boxes().value(0).message.text));
    QCOMPARE(t.results().mid(2, 2), centre);
    t.rec.messageAnswers.enqueue(QMessageBox::Yes);
    d.pushButtonStoreLDP->click();
    QCOMPARE(t.boxes().size(), 1);
    const qlonglong id =
        qmtest::queryValue(t.ldpFile(), QStringLiteral("SELECT max(ID) FROM lowdistortionprojection")).toLongLong();
    const QString codes = QStringLiteral(
        "SELECT COORD_OP_METHOD_CODE || ' ' || PARAMETER_CODE_1 || ' ' || PARAMETER_CODE_2 || ' ' || PARAMETER_CODE_3 "
        "|| ' ' || PARAMETER_CODE_4 || ' ' || PARAMETER_CODE_5 || ' ' || PARAMETER_CODE_6 || ' ' || PARAMETER_CODE_7 "
        "|| ' ' || PARAMETER_VALUE_6 || ' ' || PARAMETER_VALUE_7 FROM lowdistortionprojection WHERE ID = %1");
    QCOMPARE(qmtest::queryValue(t.ldpFile(), codes.arg(id)).toString(),
             QStringLiteral("9815 8811 8812 8813 8814 8815 8816 8817 ") + shown[5] + QLatin1Char(' ') + shown[6]);

    // Another definition in the window, then the browser's record of the
    // stored one dropped on it.
    t.define(0, 6240, {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("1"), QStringLiteral("3"),
                       QStringLiteral("4")});
    emit d.groupBoxLDP->droppedLDP(storedRecord(t.ldpFile(), id));
    QVERIFY(t.boxes().size() == 1);
    QCOMPARE(d.comboBoxProjection->currentIndex(), 1);
    QCOMPARE(d.comboBoxSrcDatum->currentData().toLongLong(), 6326);
    QCOMPARE((QStringList{d.lineEditLatOrigin->text(), d.lineEditLongOrigin->text(), d.lineEditAzimuth->text(),
                          d.lineEditSkewAng->text(), d.lineEditSFOrigin->text(), d.lineEditFalseEasting->text(),
                          d.lineEditFalseNorthing->text()}),
             shown);
    t.point(point[0], point[1], 0, QStringLiteral("0"));
    d.pushButtonCompute->click();
    QVERIFY2(t.results().size() >= 4 && std::abs(t.results()[2].toDouble() - n) < 0.00001
                 && std::abs(t.results()[3].toDouble() - e) < 0.00001,
             qPrintable(t.results().join(QLatin1Char(' '))));

    const auto p = transformedByTheTool(t, 6326, id, point[0], point[1]);
    QVERIFY2(p, "the transformation tool does not list the stored LDP");
    QVERIFY2(t.boxes().size() == 1, qPrintable(t.boxes().last().message.text));
    QVERIFY2(std::abs(p->x - e) < 0.001 && std::abs(p->y - n) < 0.001,
             qPrintable(QStringLiteral("%1 %2").arg(p->x, 0, 'f', 5).arg(p->y, 0, 'f', 5)));

    // The scale-factor tools list it and their dispatch gives its k; their
    // Compute stays off, as for every oblique Mercator system.
    const auto got = computeLDPGridPointScaleFactor(t.dir.filePath(QStringLiteral("database/coorrefsys.db")),
                                                    t.ldpFile(), id, 6326, point[0].toDouble(), point[1].toDouble());
    QVERIFY2(got && std::abs(*got - k) < 1e-8, qPrintable(QString::number(got.value_or(0.0), 'f', 12)));
    PointScaleFactorDialog psf(toolContext(nullptr, &t.options, 1.0, QString(), QStringLiteral("P"), t.dir.path()));
    psf.comboBoxGroup->setCurrentIndex(psf.comboBoxGroup->findData(QStringLiteral("ldp")));
    psf.comboBoxDatum->setCurrentIndex(psf.comboBoxDatum->findData(6326));
    const int item = psf.comboBoxSystem->findData(id);
    QVERIFY2(item >= 0, "the point scale factor tool does not list the stored LDP");
    psf.comboBoxSystem->setCurrentIndex(item);
    QVERIFY(!psf.pushButtonCompute->isEnabled());
}

// An LDP stored as Hotine variant A (9812) keeps its coordinates in the
// tools; dropped into this window it comes in as the variant B with the same
// coordinates, so a check and a new store give them again, not those of a
// variant B read from its variant A false origin (E 512291.516, N 11995.601
// at the same point).
void TestLDPCheck::storedVariantAKeepsItsCoordinates_data()
{
    // The fixture's row with these angles (texts as stored, in the unit).
    QTest::addColumn<QStringList>("angles"); // latc, lonc, azimuth, skew
    QTest::addColumn<qint64>("unit");
    QTest::addColumn<double>("e"); // 18.9N 99.1E on the stored variant A
    QTest::addColumn<double>("n");
    // A="+proj=omerc +lat_0=latc +lonc=98.983333333333333 +alpha=.. +gamma=.. +k=1.00001
    //    +x_0=500000 +y_0=0 +no_uoff +ellps=WGS84"
    // echo "99.1 18.9" | cs2cs -f %.9f +proj=longlat +ellps=WGS84 +to $A
    const QString lat = QStringLiteral("18°47.50000'N");
    const QString lon = QStringLiteral("98°59.00000'E");
    QTest::newRow("azimuth and skew 45") << QStringList{lat, lon, "45°00.00000'", "45°00.00000'"} << qint64(10002)
                                         << 2524396.020268296 << 2024100.104745090;
    // Due west PROJ's seam runs through the centre; before, Compute refused
    // the record ("PROJ puts it 19978353.258 m away"). PROJ's omerc puts the
    // point 0.155 m and 0.156 m from the exact projection there, which these
    // rows hold: the Guidance Note's variant A formulas in 50 digits (the
    // functions constants() and grid() of
    // tests/data/obliquemercator/make_reference.py, FE 500000 added).
    QTest::newRow("azimuth and skew -90") << QStringList{lat, lon, "-90°00.00000'", "-90°00.00000'"}
                                          << qint64(10002) << -9479912.611427554 << 11995.600220370;
    QTest::newRow("azimuth 270, skew 45") << QStringList{lat, lon, "270°00.00000'", "45°00.00000'"} << qint64(10002)
                                          << 7565346.053449796 << 7048381.712929343;
    // Seconds with 5 decimals (+lat_0=18.791700958333337) are kept: rounded
    // to 4 the point moved by 1.4 mm.
    QTest::newRow("seconds with 5 decimals")
        << QStringList{"18°47'30.12345\"N", "98°59'00.00000\"E", "45°00'00.00000\"", "45°00'00.00000\""}
        << qint64(10001) << 2524399.470136372 << 2024099.758858450;
}

void TestLDPCheck::storedVariantAKeepsItsCoordinates()
{
    QFETCH(QStringList, angles);
    QFETCH(qint64, unit);
    QFETCH(double, e);
    QFETCH(double, n);
    // The window shows 5 decimals, the transformation tool 3.
    const auto near = [](double got, double want, double shown = 0.0005) {
        return std::abs(got - want) < shown + 1e-5;
    };
    Tool t;
    t.show();
    LDPCheckedDialog& d = *t.dialog;
    QString set;
    for (int i = 0; i < 4; ++i)
        set += QStringLiteral("%1PARAMETER_VALUE_%2 = '%3', PARAMETER_UOM_%2 = %4")
                   .arg(i ? QStringLiteral(", ") : QString())
                   .arg(i + 3)
                   .arg(QString(angles[i]).replace(QLatin1Char('\''), QStringLiteral("''")))
                   .arg(unit);
    QCOMPARE(qmtest::execSql(t.ldpFile(), QStringLiteral("UPDATE lowdistortionprojection SET %1 WHERE ID = %2")
                                              .arg(set)
                                              .arg(qmtest::LDP_OM_ID)),
             QString());
    const auto old = transformedByTheTool(t, 6326, qmtest::LDP_OM_ID, QStringLiteral("18.9"), QStringLiteral("99.1"));
    QVERIFY2(old && near(old->x, e) && near(old->y, n),
             qPrintable(QStringLiteral("%1 %2").arg(old->x, 0, 'f', 6).arg(old->y, 0, 'f', 6)));

    emit d.groupBoxLDP->droppedLDP(storedRecord(t.ldpFile(), qmtest::LDP_OM_ID));
    QVERIFY(t.boxes().isEmpty());
    t.point(QStringLiteral("18.9"), QStringLiteral("99.1"), 0, QStringLiteral("0"));
    d.pushButtonCompute->click();
    QVERIFY2(t.boxes().isEmpty(), qPrintable(t.boxes().value(0).message.text));
    QVERIFY2(near(d.lineEditLDPEasting->text().toDouble(), e, 0.000005)
                 && near(d.lineEditLDPNorthing->text().toDouble(), n, 0.000005),
             qPrintable(t.results().join(QLatin1Char(' '))));

    t.rec.messageAnswers.enqueue(QMessageBox::Yes);
    d.pushButtonStoreLDP->click();
    QCOMPARE(t.boxes().size(), 1);
    const qlonglong id =
        qmtest::queryValue(t.ldpFile(), QStringLiteral("SELECT max(ID) FROM lowdistortionprojection")).toLongLong();
    QCOMPARE(qmtest::queryValue(t.ldpFile(),
                                QStringLiteral("SELECT COORD_OP_METHOD_CODE FROM lowdistortionprojection WHERE ID = %1")
                                    .arg(id))
                 .toLongLong(),
             9815);
    const auto again = transformedByTheTool(t, 6326, id, QStringLiteral("18.9"), QStringLiteral("99.1"));
    QVERIFY2(again && near(again->x, e) && near(again->y, n),
             qPrintable(QStringLiteral("%1 %2").arg(again->x, 0, 'f', 6).arg(again->y, 0, 'f', 6)));
    // The stored row itself is as it was.
    const auto still = transformedByTheTool(t, 6326, qmtest::LDP_OM_ID, QStringLiteral("18.9"), QStringLiteral("99.1"));
    QVERIFY(still && still->x == old->x && still->y == old->y);
}

// At the window's opening size, switching to Oblique Mercator squeezed four
// fields to 22 px, where they showed "N, 00, 55; and no label is cut.
void TestLDPCheck::fieldsStayReadableAfterEveryProjectionSwitch()
{
    Tool t;
    t.show();
    LDPCheckedDialog& d = *t.dialog;
    const QSize opening = d.size();
    const QString angle = QStringLiteral("14d00'00.00000\"N");
    for (int projection : {1, 2, 0, 1, 0, 2, 1}) {
        d.comboBoxProjection->setCurrentIndex(projection);
        QApplication::processEvents();
        // The oblique Mercator's extra row may make the window taller; it
        // need not be widened.
        QCOMPARE(d.width(), opening.width());
        for (QLineEdit* e : d.findChildren<QLineEdit*>()) {
            // The datum list's own edit is the list's.
            if (!e->isVisibleTo(&d) || qobject_cast<QComboBox*>(e->parentWidget()))
                continue;
            // The text area of the field, as QLineEdit lays it out.
            const QMargins m = e->textMargins();
            const int room =
                e->width() - m.left() - m.right() - 2 * e->style()->pixelMetric(QStyle::PM_DefaultFrameWidth) - 4;
            QVERIFY2(room >= e->fontMetrics().horizontalAdvance(angle),
                     qPrintable(QStringLiteral("%1 is %2 px wide after projection %3")
                                    .arg(e->objectName())
                                    .arg(e->width())
                                    .arg(projection)));
        }
        for (QLabel* l : d.findChildren<QLabel*>()) {
            if (l->isVisibleTo(&d))
                QVERIFY2(l->height() >= l->heightForWidth(l->width()),
                         qPrintable(QStringLiteral("%1 is %2 px high, needs %3")
                                        .arg(l->text())
                                        .arg(l->height())
                                        .arg(l->heightForWidth(l->width()))));
        }
    }
}

// A message names the field by the label the window shows: the Transverse
// Mercator's "Central Meridian" was called "Longitude of natural origin".
void TestLDPCheck::messagesNameFieldsByTheirLabels_data()
{
    QTest::addColumn<int>("projection");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("name"); // as the label shows it and the message says it
    const std::tuple<int, const char*, const char*, const char*> rows[] = {
        {0, "lineEditLatOrigin", "labelLatOrigin", "Latitude of grid origin"},
        {0, "lineEditLongOrigin", "labelLongOrigin", "Central Meridian"},
        {0, "lineEditSFOrigin", "labelSFOrigin", "Scale factor at grid origin"},
        {0, "lineEditFalseEasting", "labelFalseEasting", "False Easting"},
        {0, "lineEditFalseNorthing", "labelFalseNorthing", "False Northing"},
        {2, "lineEditLatOrigin", "labelLatOrigin", "Standard parallel"},
        {2, "lineEditLongOrigin", "labelLongOrigin", "Central Meridian"},
        {2, "lineEditSFOrigin", "labelSFOrigin", "Scale factor at grid origin"},
        {1, "lineEditLatOrigin", "labelLatOrigin", "Latitude of projection center"},
        {1, "lineEditLongOrigin", "labelLongOrigin", "Longitude of projection center"},
        {1, "lineEditAzimuth", "labelAzimuth", "Azimuth of initial line"},
        {1, "lineEditSkewAng", "labelSkewAng", "Angle from rectified to skewed grid"},
        {1, "lineEditSFOrigin", "labelSFOrigin", "Scale factor on initial line"},
        {1, "lineEditFalseEasting", "labelFalseEasting", "Easting at projection center"},
        {1, "lineEditFalseNorthing", "labelFalseNorthing", "Northing at projection center"},
        {0, "lineEditLatitude", "labelLatitude", "Latitude"},
        {0, "lineEditLongitude", "labelLongitude", "Longitude"},
        {0, "lineEditEllipHeight", "labelEllipHeight", "Ellipsoidal height (h)"},
        {0, "lineEditOrthoHeight", "labelOrthoHeight", "Orthometric height (H)"},
    };
    for (const auto& [projection, field, label, name] : rows)
        QTest::addRow("%d %s", projection, field) << projection << field << label << name;
}

void TestLDPCheck::messagesNameFieldsByTheirLabels()
{
    QFETCH(int, projection);
    QFETCH(QString, field);
    QFETCH(QString, label);
    QFETCH(QString, name);
    Tool t;
    t.show();
    LDPCheckedDialog& d = *t.dialog;
    t.define(projection, 6326, {QStringLiteral("14"), QStringLiteral("100.5"), QStringLiteral("1.00001"),
                                QStringLiteral("100000"), QStringLiteral("50000"), QStringLiteral("45"),
                                QStringLiteral("45")});
    const bool orthometric = field == QLatin1String("lineEditOrthoHeight");
    t.point(QStringLiteral("14"), QStringLiteral("100.5"), orthometric ? 1 : 0, QStringLiteral("0"));
    QVERIFY(d.findChild<QLabel*>(label)->text().startsWith(name + QLatin1Char(' '))
            || d.findChild<QLabel*>(label)->text().startsWith(name + QLatin1Char(':')));
    d.findChild<QLineEdit*>(field)->setText(QStringLiteral("x"));
    d.pushButtonCompute->click();
    QCOMPARE(t.boxes().size(), 1);
    const QString text = t.boxes().first().message.text;
    QVERIFY2(text.startsWith(QStringLiteral("Input %1 ").arg(name)), qPrintable(text));
}

// A dropped check point or LDP replaces the input: before, the grid point,
// factor, distortion and heights of the earlier computation stayed.
void TestLDPCheck::dropsClearTheResults()
{
    Tool t;
    t.show();
    LDPCheckedDialog& d = *t.dialog;
    const auto compute = [&] {
        t.define(0, 6326, {QStringLiteral("13.5"), QStringLiteral("101.5"), QStringLiteral("1.00002"),
                           QStringLiteral("50000"), QStringLiteral("0")});
        t.point(QStringLiteral("13.75"), QStringLiteral("101.8"), 0, QStringLiteral("200"));
        d.pushButtonCompute->click();
        QVERIFY(t.boxes().isEmpty());
        QVERIFY(!t.results().contains(QString()));
    };
    compute();
    const QStringList point{"Header:GeoProj", "PointName:P9", "Y:13.8", "X:101.9", "Height:12.5", "VertRef:0",
                            "PointGroup:0", "CRS:4326", "DatumCode:6326", "AngleFormat:0"};
    emit d.groupBoxGeoPointDef->droppedGeoCoors(point);
    QVERIFY(t.boxes().isEmpty());
    // The ellipsoidal height is the record's: input, not a result.
    QCOMPARE(t.results(), (QStringList{"", "12.5", "", "", "", ""}));

    compute();
    emit d.groupBoxLDP->droppedLDP(fixtureRecord(1));
    QVERIFY(t.boxes().isEmpty());
    QCOMPARE(t.results(), (QStringList{"", "200.000", "", "", "", ""}));
}

void TestLDPCheck::everyChangeClearsTheResult_data()
{
    QTest::addColumn<int>("reference"); // of the check point's height
    QTest::addColumn<QString>("change");
    for (int reference : {0, 1}) {
        const char* const kind = reference == 0 ? "ellipsoidal" : "orthometric";
        for (const char* change : {"Lambert", "Transverse Mercator", "datum", "latitude of centre", "longitude of centre",
                                   "scale factor", "false easting", "false northing", "azimuth", "skew",
                                   "point latitude", "point longitude", "height", "vertical reference",
                                   "angle format"})
            QTest::addRow("%s, %s", kind, change) << reference << QString::fromLatin1(change);
    }
}

// An oblique Mercator result stays on screen only with the definition,
// datum and point it was computed for: a change of any of them empties the
// grid point, factor and distortion (and the heights Compute wrote) and
// withdraws the map and KML buttons until the next Compute, which gives the
// result of what is now on screen.
void TestLDPCheck::everyChangeClearsTheResult()
{
    QFETCH(int, reference);
    QFETCH(QString, change);
    Tool t;
    t.show();
    LDPCheckedDialog& d = *t.dialog;
    t.define(1, 6326, {QStringLiteral("13.5"), QStringLiteral("101.5"), QStringLiteral("1.00002"),
                       QStringLiteral("50000"), QStringLiteral("20000"), QStringLiteral("30"), QStringLiteral("30")});
    t.point(QStringLiteral("13.75"), QStringLiteral("101.8"), reference, QStringLiteral("200"));
    d.pushButtonCompute->click();
    QVERIFY2(t.boxes().isEmpty(), qPrintable(t.boxes().value(0).message.text));
    const QStringList oblique = t.results();
    // Compute writing the ellipsoidal height of an orthometric point is no
    // change of the input.
    QVERIFY2(!oblique.contains(QString()), qPrintable(oblique.join(QLatin1Char('|'))));
    QVERIFY(d.pushButtonGoogleMaps->isEnabled() && d.pushButtonGoogleEarth->isEnabled());

    if (change == QLatin1String("Lambert"))
        d.comboBoxProjection->setCurrentIndex(2);
    else if (change == QLatin1String("Transverse Mercator"))
        d.comboBoxProjection->setCurrentIndex(0);
    else if (change == QLatin1String("datum"))
        d.comboBoxSrcDatum->setCurrentIndex(d.comboBoxSrcDatum->findData(6240));
    else if (change == QLatin1String("latitude of centre"))
        d.lineEditLatOrigin->setText(QStringLiteral("13.6"));
    else if (change == QLatin1String("longitude of centre"))
        d.lineEditLongOrigin->setText(QStringLiteral("101.6"));
    else if (change == QLatin1String("scale factor"))
        d.lineEditSFOrigin->setText(QStringLiteral("1.00003"));
    else if (change == QLatin1String("false easting"))
        d.lineEditFalseEasting->setText(QStringLiteral("60000"));
    else if (change == QLatin1String("false northing"))
        d.lineEditFalseNorthing->setText(QStringLiteral("30000"));
    else if (change == QLatin1String("azimuth"))
        d.lineEditAzimuth->setText(QStringLiteral("31"));
    else if (change == QLatin1String("skew"))
        d.lineEditSkewAng->setText(QStringLiteral("31"));
    else if (change == QLatin1String("point latitude"))
        d.lineEditLatitude->setText(QStringLiteral("13.7"));
    else if (change == QLatin1String("point longitude"))
        d.lineEditLongitude->setText(QStringLiteral("101.7"));
    else if (change == QLatin1String("height"))
        (reference == 0 ? d.lineEditEllipHeight : d.lineEditOrthoHeight)->setText(QStringLiteral("150"));
    else if (change == QLatin1String("vertical reference"))
        d.comboBoxVertRef->setCurrentIndex(1 - reference);
    else if (change == QLatin1String("angle format"))
        d.comboBoxAngleFormat1->setCurrentIndex(AngleDMS);
    else
        QFAIL(qPrintable(change));

    const QStringList cleared = t.results();
    QCOMPARE(cleared.mid(2), QStringList(4, QString()));
    QCOMPARE(cleared[0], QString()); // the geoid height, a result either way
    QVERIFY(!d.pushButtonGoogleMaps->isEnabled() && !d.pushButtonGoogleEarth->isEnabled());
    QVERIFY(t.boxes().isEmpty());

    if (change == QLatin1String("vertical reference"))
        (reference == 0 ? d.lineEditOrthoHeight : d.lineEditEllipHeight)->setText(QStringLiteral("200"));
    d.pushButtonCompute->click();
    QVERIFY2(t.boxes().isEmpty(), qPrintable(t.boxes().value(0).message.text));
    const QStringList again = t.results();
    QVERIFY2(!again.contains(QString()), qPrintable(again.join(QLatin1Char('|'))));
    QVERIFY(d.pushButtonGoogleMaps->isEnabled() && d.pushButtonGoogleEarth->isEnabled());
    // The same point in another definition lies elsewhere on the grid;
    // only a new format of the same angles gives the same grid point.
    if (change == QLatin1String("angle format") || change == QLatin1String("height")
        || change == QLatin1String("vertical reference"))
        QCOMPARE(again.mid(2, 2), oblique.mid(2, 2));
    else
        QVERIFY2(again.mid(2, 2) != oblique.mid(2, 2), qPrintable(again.join(QLatin1Char('|'))));
}

// Typed key by key, an azimuth beyond 360 degrees stays as typed (the field
// once dropped the key that put it beyond: 400.5 became 40.5) and the
// computation refuses it with the range message.
void TestLDPCheck::typedAzimuthBeyond360IsRefused()
{
    Tool t;
    t.show();
    LDPCheckedDialog& d = *t.dialog;
    t.define(1, 6326, {QStringLiteral("13.5"), QStringLiteral("101.5"), QStringLiteral("1.00002"),
                       QStringLiteral("50000"), QStringLiteral("0"), QString(), QStringLiteral("0")});
    t.point(QStringLiteral("13.75"), QStringLiteral("101.8"), 0, QStringLiteral("200"));
    QTest::keyClicks(d.lineEditAzimuth, QStringLiteral("400.5"));
    QCOMPARE(d.lineEditAzimuth->text(), QStringLiteral("400.5"));
    d.pushButtonCompute->click();
    QCOMPARE(t.boxes().size(), 1);
    QCOMPARE(t.boxes().first().message.text,
             QStringLiteral("Input Azimuth of initial line 400.5 is not between -360° and 360°."));
    QCOMPARE(d.lineEditCSF->text(), QString());

    // The format switch converts it like any other angle (it stayed as
    // typed); in DMS, minutes of 60 are refused (45d60'00" was 46°).
    d.comboBoxAngleFormat1->setCurrentIndex(AngleDMS);
    QCOMPARE(d.lineEditAzimuth->text(), QStringLiteral("400°30'0.00000\""));
    d.lineEditAzimuth->clear();
    QTest::keyClicks(d.lineEditAzimuth, QStringLiteral("45d60'00\""));
    QCOMPARE(d.lineEditAzimuth->text(), QStringLiteral("45d60'00\""));
    t.rec.clear();
    d.pushButtonCompute->click();
    QCOMPARE(t.boxes().size(), 1);
    QCOMPARE(t.boxes().first().message.text,
             QStringLiteral("Input Azimuth of initial line 45d60'00\": minutes and seconds must be less than 60."));
    QCOMPARE(d.lineEditCSF->text(), QString());

    // A hemisphere letter is kept as typed and refused in words: the field
    // once dropped it (45 30 15 read as +45), and an azimuth has no
    // hemisphere ("S 45 E" is 135 degrees as a bearing, never -45).
    for (const QString& typed : {QStringLiteral("45 30 15 W"), QStringLiteral("S 45 30 15 E"), QStringLiteral("n45 30 15")}) {
        d.lineEditAzimuth->clear();
        QTest::keyClicks(d.lineEditAzimuth, typed);
        QCOMPARE(d.lineEditAzimuth->text(), typed);
        t.rec.clear();
        d.pushButtonCompute->click();
        QCOMPARE(t.boxes().size(), 1);
        QCOMPARE(t.boxes().first().message.text,
                 QStringLiteral("Input Azimuth of initial line %1 takes no hemisphere letter: a minus alone turns the "
                                "angle the other way.")
                     .arg(typed));
        QCOMPARE(d.lineEditCSF->text(), QString());
    }
}

void TestLDPCheck::droppedPointRecord()
{
    Tool t;
    t.show();
    LDPCheckedDialog& d = *t.dialog;
    const auto record = [](int group, int vertRef, int format, const QString& lat) {
        return QStringLiteral("Header:GeoProj@#$PointName:P9@#$Y:%1@#$X:100°30.000000'E@#$Height:12.5@#$VertRef:%2@#$"
                              "PointGroup:%3@#$CRS:4326@#$DatumCode:6326@#$AngleFormat:%4")
            .arg(lat)
            .arg(vertRef)
            .arg(group)
            .arg(format)
            .split(RECORD_SEPARATOR);
    };
    emit d.groupBoxGeoPointDef->droppedGeoCoors(record(0, 0, 2, QStringLiteral("13°45.000000'N")));
    QCOMPARE(d.comboBoxAngleFormat2->currentIndex(), AngleDM);
    QCOMPARE(d.currentFormat()[1], AngleDM);
    QCOMPARE(d.lineEditLatitude->text(), QStringLiteral("13°45.000000'N"));
    QCOMPARE(d.comboBoxVertRef->currentIndex(), 0);
    QCOMPARE(d.lineEditEllipHeight->text(), QStringLiteral("12.5"));
    QVERIFY(!d.lineEditOrthoHeight->isVisibleTo(&d));

    emit d.lineEditGeoidHeight->receivedCoordinates(record(1, 0, -1, QStringLiteral("1500000")).join(RECORD_SEPARATOR));
    QCOMPARE(t.boxes().size(), 1);
    QCOMPARE(t.boxes().first().message.title, QStringLiteral("Coordinate Reference System mismatched"));
    QCOMPARE(d.lineEditLatitude->text(), QStringLiteral("13°45.000000'N"));

    // A stored point no reader takes (stored by an older build): the box
    // names it and why, and the check point stays as it was (before, the
    // drop did nothing without a word).
    const QStringList before{d.lineEditPointName->text(), d.lineEditLatitude->text(), d.lineEditLongitude->text(),
                             d.lineEditEllipHeight->text()};
    emit d.groupBoxGeoPointDef->droppedGeoCoors(record(0, 1, 2, QStringLiteral("13°60.0'N")));
    QCOMPARE(t.boxes().size(), 2);
    QCOMPARE(t.boxes().last().message.title, QStringLiteral("Error"));
    QCOMPARE(t.boxes().last().message.text,
             QStringLiteral("The point \"P9\" cannot be restored: Input Latitude 13°60.0'N: minutes and seconds must "
                            "be less than 60."));
    QCOMPARE((QStringList{d.lineEditPointName->text(), d.lineEditLatitude->text(), d.lineEditLongitude->text(),
                          d.lineEditEllipHeight->text()}),
             before);
    QCOMPARE(d.comboBoxVertRef->currentIndex(), 0);
}

void TestLDPCheck::restoredChoice_data()
{
    QTest::addColumn<QByteArray>("xml");
    QTest::addColumn<int>("projection");
    QTest::addColumn<int>("datum");
    QTest::addColumn<bool>("azimuthShown");
    const QByteArray form = "<?xml version=\"1.0\"?><root version=\"1.0\"><LDPChecked><Group>0</Group><System>%1</System>"
                            "<Datum>%2</Datum></LDPChecked></root>";
    QTest::newRow("OM on WGS 84") << QString::fromLatin1(form).arg(1).arg(WGS84_INDEX).toUtf8() << 1 << WGS84_INDEX
                                  << true;
    // A choice that does not fit the lists or cannot be read takes the
    // shipped default (TM on WGS 84), never the first datum of the list.
    QTest::newRow("indexes past the lists") << QString::fromLatin1(form).arg(7).arg(99999).toUtf8() << 0 << WGS84_INDEX
                                            << false;
    QTest::newRow("not an integer") << QString::fromLatin1(form).arg("x").arg(2).toUtf8() << 0 << WGS84_INDEX << false;
    QTest::newRow("negative") << QString::fromLatin1(form).arg(1).arg(-2).toUtf8() << 0 << WGS84_INDEX << false;
}

void TestLDPCheck::restoredChoice()
{
    QFETCH(QByteArray, xml);
    QFETCH(int, projection);
    QFETCH(int, datum);
    QFETCH(bool, azimuthShown);
    Tool t(xml);
    LDPCheckedDialog& d = *t.dialog;
    QCOMPARE(d.comboBoxProjection->currentIndex(), projection);
    QCOMPARE(d.comboBoxSrcDatum->currentIndex(), datum);
    QCOMPARE(d.lineEditAzimuth->isVisibleTo(&d), azimuthShown);
    if (datum == WGS84_INDEX)
        QVERIFY2(d.groupBoxGeoPointDef->title().startsWith(QStringLiteral("Point Definition on WGS 84")),
                 qPrintable(d.groupBoxGeoPointDef->title()));
    else
        QCOMPARE(d.groupBoxGeoPointDef->title(), QStringLiteral("Point definition"));
}

void TestLDPCheck::closingKeepsTheChoice()
{
    const QByteArray xml = "<?xml version=\"1.0\"?><root version=\"1.0\"><LDPChecked><Group>0</Group>"
                           "<System>0</System><Datum>374</Datum></LDPChecked></root>";
    Tool t(xml);
    t.show();
    t.dialog->comboBoxProjection->setCurrentIndex(2);
    t.dialog->comboBoxSrcDatum->setCurrentIndex(5);
    t.dialog->close();
    const QString text = QString::fromUtf8(qmtest::readFile(t.dir.filePath(QStringLiteral("crs.xml"))));
    QVERIFY2(text.contains(QStringLiteral("<System>2</System>")) && text.contains(QStringLiteral("<Datum>5</Datum>")),
             qPrintable(text));

    // A new window starts from the kept choice.
    LDPCheckedDialog again(toolContext(nullptr, &t.options, 1.0, QString(), QStringLiteral("L"), t.dir.path()));
    QCOMPARE(again.comboBoxProjection->currentIndex(), 2);
    QCOMPARE(again.comboBoxSrcDatum->currentIndex(), 5);
    QCOMPARE(again.labelLatOrigin->text(), QStringLiteral("Standard parallel : "));
}

void TestLDPCheck::mapPageAndKmlAtTheWgs84Position()
{
    Tool t;
    t.show();
    LDPCheckedDialog& d = *t.dialog;
    t.define(0, 6240, {QStringLiteral("8"), QStringLiteral("98.25"), QStringLiteral("1.000015"),
                       QStringLiteral("100000"), QStringLiteral("0")});
    t.point(QStringLiteral("13.75"), QStringLiteral("101.8"), 0, QStringLiteral("200"));
    d.lineEditPointName->setText(QStringLiteral("A<&>"));
    d.pushButtonCompute->click();
    QVERIFY(d.pushButtonGoogleMaps->isEnabled());

    // The WGS 84 position of heights.txt: 13.7516804272, 101.7965648763.
    t.settings().setValue(QStringLiteral("GMDrawPin"), false);
    d.pushButtonGoogleMaps->click();
    t.settings().setValue(QStringLiteral("GMDrawPin"), true);
    d.pushButtonGoogleMaps->click();
    const QList<RecordingInteraction::Call> maps = t.rec.calls(RecordingInteraction::Call::ShowMap);
    QCOMPARE(maps.size(), 2);
    QVERIFY(maps[0].map.html.contains(QStringLiteral("13.75168")));
    QVERIFY(maps[0].map.html.count(QStringLiteral("101.79656")) < maps[1].map.html.count(QStringLiteral("101.79656")));

    const QString kml = t.dir.filePath(QStringLiteral("cp"));
    t.rec.fileAnswers.enqueue({kml + QStringLiteral(".kml"), QString()});
    d.pushButtonGoogleEarth->click();
    const QString text = QString::fromUtf8(qmtest::readFile(kml + QStringLiteral(".kml")));
    QVERIFY2(text.contains(QStringLiteral("<name>A&lt;&amp;&gt;</name>")), qPrintable(text));
    QVERIFY2(text.contains(QStringLiteral("101.79656")) && text.contains(QStringLiteral("13.75168")), qPrintable(text));
    QVERIFY(text.contains(QStringLiteral("ff00ffff")));
    QCOMPARE(t.rec.calls(RecordingInteraction::Call::OpenUrl).size(), 1);
}

void TestLDPCheck::storesTheCheckPoint()
{
    Tool t;
    t.show();
    LDPCheckedDialog& d = *t.dialog;
    d.comboBoxSrcDatum->setCurrentIndex(d.comboBoxSrcDatum->findData(6240));
    d.comboBoxVertRef->setCurrentIndex(1);
    d.lineEditPointName->setText(QStringLiteral(" CP "));
    d.lineEditLatitude->setText(QStringLiteral("13°45'0.00000\"N"));
    d.lineEditLongitude->setText(QStringLiteral("101°48'0.00000\"E"));
    d.lineEditOrthoHeight->setText(QStringLiteral("200"));
    t.rec.messageAnswers.enqueue(QMessageBox::Yes);
    d.pushButtonStorePoint->click();
    const QString row = QStringLiteral("SELECT PointName || '|' || Y || '|' || X || '|' || Height || '|' || VertRef || '|' "
                                       "|| PointGroup || '|' || CRS || '|' || DatumCode || '|' || AngleFormat FROM geoprojcoors");
    QCOMPARE(qmtest::queryValue(t.pointsFile(), row).toString(),
             QStringLiteral("CP|13°45'0.00000\"N|101°48'0.00000\"E|200|1|0|4240|6240|1"));

    // An empty latitude: the "Input Error" warning (before, an information
    // box), nothing stored.
    d.lineEditLatitude->clear();
    t.rec.messageAnswers.enqueue(QMessageBox::Yes);
    d.pushButtonStorePoint->click();
    QCOMPARE(t.boxes().last().message.title, QStringLiteral("Input Error"));
    QCOMPARE(t.boxes().last().message.icon, MessageIcon::Warning);
    QCOMPARE(t.boxes().last().message.text, QStringLiteral("Latitude or Longitude cannot be empty."));
    QCOMPARE(qmtest::queryValue(t.pointsFile(), QStringLiteral("SELECT count(*) FROM geoprojcoors")).toInt(), 1);

    // Minutes of 60: before, stored, and then never read back by any tool.
    d.lineEditLatitude->setText(QStringLiteral("13°60'0.00000\"N"));
    t.rec.messageAnswers.enqueue(QMessageBox::Yes);
    d.pushButtonStorePoint->click();
    QCOMPARE(t.boxes().last().message.title, QStringLiteral("Error"));
    QCOMPARE(t.boxes().last().message.text,
             QStringLiteral("Input Latitude 13°60'0.00000\"N: minutes and seconds must be less than 60."));
    QCOMPARE(qmtest::queryValue(t.pointsFile(), QStringLiteral("SELECT count(*) FROM geoprojcoors")).toInt(), 1);

    // A height Compute refuses: before, stored as typed.
    d.lineEditLatitude->setText(QStringLiteral("13°45'0.00000\"N"));
    d.lineEditOrthoHeight->setText(QStringLiteral("-6400000"));
    t.rec.messageAnswers.enqueue(QMessageBox::Yes);
    d.pushButtonStorePoint->click();
    QCOMPARE(t.boxes().last().message.title, QStringLiteral("Error"));
    QCOMPARE(t.boxes().last().message.text,
             QStringLiteral("Input Orthometric height (H) -6400000 m is beyond \u00b1100 km; type a height between "
                            "-100000 and 100000 m."));
    QCOMPARE(qmtest::queryValue(t.pointsFile(), QStringLiteral("SELECT count(*) FROM geoprojcoors")).toInt(), 1);

    // Digits of other scripts are stored as the digits 0-9 of the same values.
    d.lineEditLatitude->setText(QStringLiteral("๑๓°๔๕'๐.๐๐๐๐๐\"N"));
    d.lineEditOrthoHeight->setText(QStringLiteral("２００.５"));
    t.rec.messageAnswers.enqueue(QMessageBox::Yes);
    d.pushButtonStorePoint->click();
    QCOMPARE(qmtest::queryValue(t.pointsFile(), row + QStringLiteral(" ORDER BY PointID DESC LIMIT 1")).toString(),
             QStringLiteral("CP|13°45'0.00000\"N|101°48'0.00000\"E|200.5|1|0|4240|6240|1"));
}

QTEST_MAIN(TestLDPCheck)
#include "moc_utm2geo_fixture.cpp"
#include "tst_ldpcheck.moc"
