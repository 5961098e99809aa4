#include "scalefactor_fixture.h"

#include "gridfolder.h"

#include "core/base/numbers.h"
#include "databases/geoprojcoorsdb.h"
#include "tools/pointscalefactor/pointscalefactordialog.h"

#include <QLineEdit>
#include <QPushButton>
#include <cmath>

using namespace qm;
using Call = RecordingInteraction::Call;
using Tool = sftest::Tool<PointScaleFactorDialog>;

namespace {

// Gaussian mean radius of WGS 84 (a 6378137, 1/f 298.257223563) and Bessel
// 1841 (6377397.155, 299.1528128) at `lat`.
double meanRadius(double a, double rf, double lat)
{
    const double f = 1.0 / rf;
    const double e2 = f * (2.0 - f);
    const double s = std::sin(lat * M_PI / 180.0);
    return a * std::sqrt(1.0 - e2) / (1.0 - e2 * s * s);
}

QStringList factorTexts(const PointScaleFactorDialog& d)
{
    return {d.lineEditESF->text(), d.lineEditGSF->text(), d.lineEditCSF->text()};
}

} // namespace

class TestPointScaleFactor : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void opensAsTheChoiceWasLeft();
    void computeMatchesReferences_data();
    void computeMatchesReferences();
    void orthometricHeightOnTheDatumEllipsoid_data();
    void orthometricHeightOnTheDatumEllipsoid();
    void computeFailuresClearResults_data();
    void computeFailuresClearResults();
    void computeFollowsTheMethod();
    void ldpChangedWhileOpen_data();
    void ldpChangedWhileOpen();
    void geoidModelReadAtEveryClick();
    void dropFillsThePoint();
    void dropsRefused();
    void storeRows();
    void storeRefusesTextsNoToolReadsBack_data();
    void storeRefusesTextsNoToolReadsBack();
    void storeRefusesWhatComputeRefusesOfTheGeoid_data();
    void storeRefusesWhatComputeRefusesOfTheGeoid();
    void mapPageAndKml();
};

void TestPointScaleFactor::initTestCase()
{
    initWidgetResources();
}

void TestPointScaleFactor::opensAsTheChoiceWasLeft()
{
    {
        // Without crs.xml: the first group and the first filling; closing
        // creates no file.
        Tool t;
        t.show();
        QCOMPARE(t.dialog->comboBoxGroup->currentData().toString(), QStringLiteral("pcs"));
        QCOMPARE(t.dialog->point().comboBoxVertRef->currentIndex(), 1);
        QVERIFY(t.dialog->point().lineEditGeoidHeight->isVisible());
        QVERIFY(!t.dialog->pushButtonGMap->isEnabled());
        t.dialog->close();
        QVERIFY(!QFileInfo::exists(t.xmlFile()));
    }
    // The default choice (group 1, system 0, datum 374) opens on the LDPs
    // of WGS 84; closing writes the choice back.
    const QByteArray xml = "<?xml version=\"1.0\"?>\n<root><PointScaleFactor><Group>1</Group><System>0</System>"
                           "<Datum>374</Datum></PointScaleFactor></root>\n";
    Tool t(xml);
    t.show();
    QCOMPARE(t.dialog->comboBoxGroup->currentData().toString(), QStringLiteral("ldp"));
    QCOMPARE(t.dialog->comboBoxDatum->currentData().toLongLong(), 6326);
    QCOMPARE(t.dialog->comboBoxSystem->currentText(), QStringLiteral("Bangkok TM"));
    QCOMPARE(t.dialog->labelSystem->text(), QStringLiteral("Name : "));
    t.choose(QStringLiteral("pcs"), 6326, 32647);
    const CrsComboSelection chosen{t.dialog->comboBoxGroup->currentIndex(), t.dialog->comboBoxSystem->currentIndex(),
                                   t.dialog->comboBoxDatum->currentIndex()};
    t.dialog->close();
    Tool again(qmtest::readFile(t.xmlFile()));
    QCOMPARE(again.dialog->crs(), chosen);
    QCOMPARE(again.dialog->comboBoxSystem->currentData().toLongLong(), 32647);
    // An element that does not read takes the shipped default: a projected
    // system of WGS 84, not the first filling.
    Tool broken(QByteArray("<root><PointScaleFactor><Group>x</Group></PointScaleFactor></root>"));
    QCOMPARE(broken.dialog->comboBoxGroup->currentData().toString(), QStringLiteral("pcs"));
    QCOMPARE(broken.dialog->comboBoxDatum->currentData().toLongLong(), 6326);
    QCOMPARE(broken.dialog->crs(), (CrsComboSelection{0, 0, 374}));
}

void TestPointScaleFactor::computeMatchesReferences_data()
{
    // tests/data/scale/gridpoints.txt: the grid point of (lat, lon) and k
    // from GeographicLib; an ellipsoidal height of 500 m.
    QTest::addColumn<QString>("group");
    QTest::addColumn<qint64>("datum");
    QTest::addColumn<qint64>("system");
    QTest::addColumn<QString>("northing");
    QTest::addColumn<QString>("easting");
    QTest::addColumn<double>("k");
    QTest::addColumn<double>("R");
    QTest::newRow("UTM 47N at 13.5 101.5") << "pcs" << qint64(6326) << qint64(32647) << "1493808.858371"
                                            << "770627.461251" << 1.0005060802403754
                                            << meanRadius(6378137.0, 298.257223563, 13.5);
    QTest::newRow("Tokyo LCC LDP at 36.1 139.7") << "ldp" << qint64(6301) << qint64(12) << "111136.496662"
                                                 << "72988.043308" << 1.0000115170881232
                                                 << meanRadius(6377397.155, 299.1528128, 36.1);
    // Datums whose geographic system counts in grads from Paris or in
    // degrees from Ferro: k and the radius at the latitude in degrees
    // (tests/data/transform/meridians.txt: 46.8 N 2.33722917 E at Lambert
    // zone II's origin, which once gave k 1.004142 at "52 N").
    const double clarkeIgnRf = 6378249.2 / 21734.2;
    QTest::newRow("NTF (Paris) Lambert zone II at its origin")
        << "pcs" << qint64(6807) << qint64(27572) << "2200000" << "600000" << 0.99987742
        << meanRadius(6378249.2, clarkeIgnRf, 46.8);
    QTest::newRow("MGI (Ferro) Austria GK Central at 47.8 13.05")
        << "pcs" << qint64(6805) << qint64(31252) << "295688.931" << "-21222.856" << 1.000005533656
        << meanRadius(6377397.155, 299.1528128, 47.8);
    // Past the North Pole in UTM 60S, 584 m from the central meridian:
    // 89.9 N 0 E, 177 degrees of longitude away (before: no factor).
    //   echo 89.9 0 | cs2cs -f %.6f EPSG:4326 EPSG:32760 -> 499415.673003 20009114.571985
    //   echo "89.9 0" | TransverseMercatorProj -l 177 -k 0.9996 -p 12
    //   -> -584.3269971983 10009114.5719854850 -177.0000045609133110 0.9996000041701426
    QTest::newRow("UTM 60S past the pole at 89.9 0") << "pcs" << qint64(6326) << qint64(32760) << "20009114.571985"
                                                     << "499415.673003" << 0.9996000041701426
                                                     << meanRadius(6378137.0, 298.257223563, 89.9);
    QTest::newRow("Paris TM LDP at 46.8 2.5") << "ldp" << qint64(6807) << qint64(31) << "233360.617629"
                                              << "111451.663760" << 1.0000216110703846
                                              << meanRadius(6378249.2, clarkeIgnRf, 46.8);
}

void TestPointScaleFactor::computeMatchesReferences()
{
    QFETCH(QString, group);
    QFETCH(qint64, datum);
    QFETCH(qint64, system);
    QFETCH(QString, northing);
    QFETCH(QString, easting);
    QFETCH(double, k);
    QFETCH(double, R);
    Tool t;
    t.settings().setValue(QStringLiteral("ScaleFactorDecimal"), 9);
    t.show();
    t.choose(group, datum, system);
    QVERIFY(t.dialog->pushButtonCompute->isEnabled());
    t.type(0, QStringLiteral("P1"), northing, easting, 0, QStringLiteral("500"));
    t.dialog->point().lineEditGeoidHeight->setText(QStringLiteral("kept"));
    t.dialog->pushButtonCompute->click();
    QVERIFY(t.boxes().isEmpty());
    const double esf = R / (R + 500.0);
    QCOMPARE(factorTexts(*t.dialog), (QStringList{formatFixed(esf, 9), formatFixed(k, 9), formatFixed(esf * k, 9)}));
    // An ellipsoidal height needs no geoid: no geoid height of an earlier
    // point stays in the height rows.
    QCOMPARE(t.dialog->point().lineEditGeoidHeight->text(), QString());
    QVERIFY(t.dialog->pushButtonGMap->isEnabled());
    QVERIFY(t.dialog->pushButtonSaveKML->isEnabled());
}

void TestPointScaleFactor::orthometricHeightOnTheDatumEllipsoid_data()
{
    // The point on WGS 84 (cs2cs EPSG:<datum's system> EPSG:4326), where the
    // datum's ellipsoid lies s above WGS 84's (cct, see
    // tests/data/transform/datumheights.txt): h = H + N - s.
    QTest::addColumn<QString>("group");
    QTest::addColumn<qint64>("datum");
    QTest::addColumn<qint64>("system");
    QTest::addColumn<QString>("northing");
    QTest::addColumn<QString>("easting");
    QTest::addColumn<double>("lat84");
    QTest::addColumn<double>("lon84");
    QTest::addColumn<double>("s");
    QTest::addColumn<double>("R");
    // The Tokyo TM LDP point of 36.1 139.7 (Tokyo).
    QTest::newRow("Tokyo TM LDP") << "ldp" << qint64(6301) << qint64(11) << "61113.331799" << "68007.803443"
                                  << 36.103189866 << 139.696754673 << 39.516151
                                  << meanRadius(6377397.155, 299.1528128, 36.1);
    // Lambert zone II's origin, 46.8 N 2.33722917 E (Greenwich) on NTF:
    //   echo 2.33722917 46.8 0 | cct -d 6 +proj=pipeline +step +proj=unitconvert +xy_in=deg +xy_out=rad
    //     +step +proj=cart +ellps=clrk80ign +step +proj=helmert +x=-168 +y=-60 +z=320
    //     +step +inv +proj=cart +ellps=WGS84 +step +proj=unitconvert +xy_in=rad +xy_out=deg
    QTest::newRow("NTF (Paris) Lambert zone II") << "pcs" << qint64(6807) << qint64(27572) << "2200000" << "600000"
                                                 << 46.7999487811 << 2.3365336084 << 43.451560
                                                 << meanRadius(6378249.2, 6378249.2 / 21734.2, 46.8);
}

void TestPointScaleFactor::orthometricHeightOnTheDatumEllipsoid()
{
    QFETCH(QString, group);
    QFETCH(qint64, datum);
    QFETCH(qint64, system);
    QFETCH(QString, northing);
    QFETCH(QString, easting);
    QFETCH(double, lat84);
    QFETCH(double, lon84);
    QFETCH(double, s);
    QFETCH(double, R);
    Tool t;
    t.show();
    t.choose(group, datum, system);
    t.type(0, QStringLiteral("T"), northing, easting, 1, QStringLiteral("120"));
    t.dialog->pushButtonCompute->click();
    QVERIFY(t.boxes().isEmpty());
    const double N = GeoidUndulation(0).at(lat84, lon84);
    const GridPointForm& p = t.dialog->point();
    QVERIFY(std::abs(p.lineEditGeoidHeight->text().toDouble() - N) < 0.0006);
    const double h = 120.0 + N - s;
    QVERIFY2(std::abs(p.lineEditEllHeight->text().toDouble() - h) < 0.0011, qPrintable(p.lineEditEllHeight->text()));
    // The default decimals of a scale factor: 9.
    QCOMPARE(t.dialog->lineEditESF->text(), formatFixed(R / (R + h), 9));
}

void TestPointScaleFactor::computeFailuresClearResults_data()
{
    QTest::addColumn<QString>("group");
    QTest::addColumn<qint64>("datum");
    QTest::addColumn<qint64>("system");
    QTest::addColumn<QString>("northing");
    QTest::addColumn<QString>("easting");
    QTest::addColumn<QString>("height");
    QTest::addColumn<int>("geoidModel");
    QTest::addColumn<QString>("message"); // a part of the one box's text
    QTest::newRow("empty northing and easting") << "pcs" << qint64(6326) << qint64(32647) << "" << "" << "10" << 0
                                                << "Input Northing cannot be empty or not a number.";
    QTest::newRow("letters as easting") << "pcs" << qint64(6326) << qint64(32647) << "1500000" << "abc" << "10" << 0
                                        << "Input Easting cannot be empty or not a number.";
    QTest::newRow("empty height") << "pcs" << qint64(6326) << qint64(32647) << "1500000" << "500000" << "" << 0
                                  << "Input Orthometric Height cannot be empty or not a number.";
    // The default model's grid is not shipped: the message names the file.
    QTest::newRow("missing geoid grid") << "pcs" << qint64(6326) << qint64(32647) << "1500000" << "500000" << "10" << 2
                                        << "tgm2017.gtx";
    QTest::newRow("outside the projection") << "pcs" << qint64(6326) << qint64(32647) << "1000" << "1e10" << "10" << 0
                                            << "The grid point E 10000000000.000, N 1000.000 has no geographic "
                                               "position: it lies beyond the range of the projection.";
    QTest::newRow("empty system list") << "ldp" << qint64(6258) << qint64(0) << "1500000" << "500000" << "10" << 0
                                       << "No LDP is chosen: the list of datum European Terrestrial Reference "
                                          "System 1989 ensemble (6258) is empty";
    // R / (R + h) is no scale factor near or below the centre of the Earth
    // (ESF -27672792472.01 before) or far above it (ESF 0 before).
    QTest::newRow("height near the centre") << "pcs" << qint64(6326) << qint64(32647) << "1500000" << "500000"
                                            << "-6359127.872" << 0
                                            << "Input Orthometric Height -6359127.872 m is beyond ±100 km; type a "
                                               "height between -100000 and 100000 m.";
    QTest::newRow("height 1e30") << "pcs" << qint64(6326) << qint64(32647) << "1500000" << "500000" << "1e30" << 0
                                 << "Input Orthometric Height 1e30 m is beyond ±100 km";
    // Within ±100 km as typed, beyond as h = H + N, with N -34.633 there:
    //   echo 500000 1500000 | cs2cs -f %.9f EPSG:32647 EPSG:4326 -> 13.568451278 99
    //   echo 99 13.568451278 0 0 | cct -d 4 +proj=pipeline +step +proj=unitconvert +xy_in=deg +xy_out=rad
    //     +step +proj=longlat +ellps=WGS84 +step +proj=vgridshift +grids=egm96_15.gtx +inv -> -34.6328
    // Before, the factors came for that height without a word.
    QTest::newRow("derived height beyond 100 km") << "pcs" << qint64(6326) << qint64(32647) << "1500000" << "500000"
                                                  << "-99966" << 0
                                                  << "Input Orthometric Height -99966 m gives an ellipsoidal height of "
                                                     "-100000.63";
    // Typed key by key, the comma once went and the factors came for 125 m.
    QTest::newRow("height with a decimal comma") << "pcs" << qint64(6326) << qint64(32647) << "1500000" << "500000"
                                                 << "12,5" << 0
                                                 << "Input Orthometric Height 12,5: use a point as the decimal "
                                                    "separator.";
}

void TestPointScaleFactor::computeFailuresClearResults()
{
    QFETCH(QString, group);
    QFETCH(qint64, datum);
    QFETCH(qint64, system);
    QFETCH(QString, northing);
    QFETCH(QString, easting);
    QFETCH(QString, height);
    QFETCH(int, geoidModel);
    QFETCH(QString, message);
    Tool t;
    t.show();
    t.choose(group, datum, system);
    t.settings().setValue(QStringLiteral("DefaultGeoidModel"), geoidModel);
    for (QLineEdit* edit : {t.dialog->lineEditESF, t.dialog->lineEditGSF, t.dialog->lineEditCSF,
                            t.dialog->point().lineEditGeoidHeight, t.dialog->point().lineEditEllHeight})
        edit->setText(QStringLiteral("old"));
    t.type(0, QStringLiteral("P"), northing, easting, 1, QString());
    // The height typed key by key, as the user does: the field keeps it.
    QTest::keyClicks(t.dialog->pointForm(0).lineEditHeight, height);
    QCOMPARE(t.dialog->pointForm(0).lineEditHeight->text(), height);
    t.dialog->pushButtonCompute->setEnabled(true);
    t.dialog->pushButtonCompute->click();
    const auto shown = t.boxes();
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown[0].message.title, QStringLiteral("Error"));
    QVERIFY2(shown[0].message.text.contains(message), qPrintable(shown[0].message.text));
    QVERIFY(!shown[0].message.text.contains(QStringLiteral("inf")));
    // Nothing of an earlier run stays beside the refused input.
    QCOMPARE(factorTexts(*t.dialog), (QStringList{"", "", ""}));
    QCOMPARE(t.dialog->point().lineEditGeoidHeight->text(), QString());
    QCOMPARE(t.dialog->point().lineEditEllHeight->text(), QString());
    QVERIFY(!t.dialog->pushButtonGMap->isEnabled());
}

void TestPointScaleFactor::computeFollowsTheMethod()
{
    Tool t;
    t.show();
    // Hotine LDP (9812) disables Compute, a TM LDP enables it again.
    t.choose(QStringLiteral("ldp"), 6301, 13);
    QVERIFY(!t.dialog->pushButtonCompute->isEnabled());
    t.choose(QStringLiteral("ldp"), 6301, 11);
    QVERIFY(t.dialog->pushButtonCompute->isEnabled());
    // Polar stereographic (9810) has no formula either.
    t.choose(QStringLiteral("pcs"), 6326, 32661);
    QVERIFY(!t.dialog->pushButtonCompute->isEnabled());
    // A group change empties northing, easting and factors, keeps the rest.
    t.type(0, QStringLiteral("Keep"), QStringLiteral("1"), QStringLiteral("2"), 0, QStringLiteral("3"));
    t.dialog->lineEditGSF->setText(QStringLiteral("1.0"));
    t.dialog->comboBoxGroup->setCurrentIndex(1);
    const GridPointForm& p = t.dialog->point();
    QCOMPARE((QStringList{p.lineEditName->text(), p.lineEditY->text(), p.lineEditX->text(), p.lineEditHeight->text(),
                          t.dialog->lineEditGSF->text()}),
             (QStringList{"Keep", "", "", "3", ""}));
}

void TestPointScaleFactor::ldpChangedWhileOpen_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("edited in the LDP browser") << "browser edit";
    QTest::newRow("deleted in the LDP browser") << "browser delete";
    QTest::newRow("written by another program") << "another program";
}

void TestPointScaleFactor::ldpChangedWhileOpen()
{
    // The system of the last click is kept for the next, but never past a
    // change of its LDP: the next click gives what a window opened after
    // the change gives.
    QFETCH(QString, how);
    const auto compute = [](Tool& t) {
        t.show();
        t.settings().setValue(QStringLiteral("ScaleFactorDecimal"), 9);
        t.choose(QStringLiteral("ldp"), 6301, 11);
        t.type(0, QStringLiteral("P"), QStringLiteral("61113.331799"), QStringLiteral("68007.803443"), 0,
               QStringLiteral("500"));
        t.dialog->pushButtonCompute->click();
        return factorTexts(*t.dialog);
    };
    Tool t;
    const QStringList before = compute(t);
    QVERIFY(t.boxes().isEmpty());
    t.dialog->pushButtonCompute->click();
    QCOMPARE(factorTexts(*t.dialog), before);

    QVERIFY(transtest::changeLdp(t.dir.path(), t.rec, how, 11, 1.0001));
    t.rec.clear();
    t.dialog->pushButtonCompute->click();
    if (how == QStringLiteral("browser delete")) {
        QCOMPARE(t.boxes().size(), 1);
        QCOMPARE(factorTexts(*t.dialog), (QStringList{"", "", ""}));
        return;
    }
    QVERIFY(t.boxes().isEmpty());
    const QStringList after = factorTexts(*t.dialog);
    QVERIFY(after[1] != before[1]);
    Tool fresh;
    QVERIFY(transtest::changeLdp(fresh.dir.path(), fresh.rec, how, 11, 1.0001));
    QCOMPARE(after, compute(fresh));
}

void TestPointScaleFactor::geoidModelReadAtEveryClick()
{
    // The model of the settings as it is at each click: EGM2008's grid is
    // not in the data directory, EGM96's is.
    Tool t;
    t.show();
    t.choose(QStringLiteral("pcs"), 6326, 32647);
    t.type(0, QStringLiteral("P"), QStringLiteral("1493808.858371"), QStringLiteral("770627.461251"), 1,
           QStringLiteral("120"));
    t.dialog->pushButtonCompute->click();
    const QString n96 = t.dialog->point().lineEditGeoidHeight->text();
    QVERIFY(!n96.isEmpty());
    QVERIFY(t.boxes().isEmpty());

    t.settings().setValue(QStringLiteral("DefaultGeoidModel"), 1);
    t.dialog->pushButtonCompute->click();
    QCOMPARE(t.boxes().size(), 1);
    QVERIFY2(t.boxes()[0].message.text.contains(QStringLiteral("egm08_25.gtx")), qPrintable(t.boxes()[0].message.text));
    QCOMPARE(t.dialog->point().lineEditGeoidHeight->text(), QString());

    t.settings().setValue(QStringLiteral("DefaultGeoidModel"), 0);
    t.dialog->pushButtonCompute->click();
    QCOMPARE(t.boxes().size(), 1);
    QCOMPARE(t.dialog->point().lineEditGeoidHeight->text(), n96);
    // The point of the UTM reference row (13.5 N, 101.5 E).
    QCOMPARE(n96, formatFixed(GeoidUndulation(0).at(13.5, 101.5), 3));
}

void TestPointScaleFactor::dropFillsThePoint()
{
    Tool t;
    t.show();
    t.dialog->pushButtonGMap->setEnabled(true);
    t.dialog->lineEditCSF->setText(QStringLiteral("1.0"));
    // An LDP point while the projected group is shown: group, datum, LDP.
    sftest::drop(t.dialog->point().lineEditY,
                 sftest::record(2, QStringLiteral("L1"), QStringLiteral("70000.0000"), QStringLiteral("60000.0000"),
                                QStringLiteral("12.5"), 0, 12, 6301));
    const GridPointForm& p = t.dialog->point();
    QCOMPARE(t.dialog->comboBoxGroup->currentData().toString(), QStringLiteral("ldp"));
    QCOMPARE(t.dialog->comboBoxDatum->currentData().toLongLong(), 6301);
    QCOMPARE(t.dialog->comboBoxSystem->currentData().toLongLong(), 12);
    QCOMPARE((QStringList{p.lineEditName->text(), p.lineEditY->text(), p.lineEditX->text(), p.lineEditHeight->text()}),
             (QStringList{"L1", "70000.0000", "60000.0000", "12.5"}));
    QCOMPARE(p.comboBoxVertRef->currentIndex(), 0);
    QCOMPARE(t.dialog->lineEditCSF->text(), QString());
    QVERIFY(!t.dialog->pushButtonGMap->isEnabled());
    // VertRef -1 keeps the vertical reference but copies the height.
    sftest::drop(p.groupBox, sftest::record(1, QStringLiteral("P"), QStringLiteral("1"), QStringLiteral("2"),
                                            QString(), -1, 32647, 6326));
    QCOMPARE(t.dialog->comboBoxSystem->currentData().toLongLong(), 32647);
    QCOMPARE(p.comboBoxVertRef->currentIndex(), 0);
    QCOMPARE(p.lineEditHeight->text(), QString());
    QVERIFY(t.boxes().isEmpty());
    // A record dropped on the name field fills the point as well (before,
    // the field swallowed it).
    sftest::drop(p.lineEditName, sftest::record(1, QStringLiteral("N1"), QStringLiteral("1500000"),
                                                QStringLiteral("600000"), QStringLiteral("7"), 0, 32647, 6326));
    QCOMPARE((QStringList{p.lineEditName->text(), p.lineEditY->text(), p.lineEditX->text(), p.lineEditHeight->text()}),
             (QStringList{"N1", "1500000", "600000", "7"}));
}

void TestPointScaleFactor::dropsRefused()
{
    Tool t;
    t.show();
    const GridPointForm& p = t.dialog->point();
    t.type(0, QStringLiteral("Mine"), QStringLiteral("1"), QStringLiteral("2"), 1, QStringLiteral("3"));
    const auto texts = [&] { return QStringList{p.lineEditName->text(), p.lineEditY->text(), p.lineEditX->text()}; };
    const QStringList before = texts();
    // A vertical reference outside -1..1, an unknown group, a missing X.
    sftest::drop(p.groupBox, sftest::record(2, QStringLiteral("L"), QStringLiteral("1"), QStringLiteral("2"), QString(), 5, 12, 6301));
    sftest::drop(p.groupBox, sftest::record(5, QStringLiteral("L"), QStringLiteral("1"), QStringLiteral("2"), QString(), 0, 12, 6301));
    sftest::drop(p.groupBox, QStringLiteral("Header:GeoProj@#$PointName:L@#$Y:1@#$Height:@#$VertRef:0@#$PointGroup:2@#$"
                                            "CRS:12@#$DatumCode:6301@#$AngleFormat:-1"));
    QCOMPARE(texts(), before);
    QCOMPARE(t.dialog->comboBoxGroup->currentIndex(), 0);
    QVERIFY(t.boxes().isEmpty());
    // A geographic point: the warning, nothing else.
    sftest::drop(p.groupBox, sftest::record(0, QStringLiteral("G"), QStringLiteral("13.5"), QStringLiteral("100.5"), QString(), -1, 4326, 6326));
    const auto shown = t.boxes();
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown[0].message.title, QStringLiteral("Coordinate Reference System mismatched"));
    QCOMPARE(shown[0].message.text, QStringLiteral("Accepted only projected coordinate system."));
    QCOMPARE(texts(), before);
}

void TestPointScaleFactor::storeRows()
{
    Tool t;
    t.show();
    t.choose(QStringLiteral("ldp"), 6301, 12);
    t.type(0, QStringLiteral(" Mark 7 "), QStringLiteral("70000.12345"), QStringLiteral("-60000.5"), 1,
           QStringLiteral(" 12.5 "));
    t.rec.messageAnswers.enqueue(QMessageBox::Yes);
    t.dialog->point().pushButtonStorePoint->click();
    QCOMPARE(t.boxes().size(), 1);
    QCOMPARE(t.boxes()[0].message.text, QStringLiteral("Do you want to store geographic point coordinates to Geo Database ?"));
    QCOMPARE(t.boxes()[0].message.defaultButton, QMessageBox::No);
    QCOMPARE(sftest::storedRows(t.pointsFile()),
             (QList<QVariantList>{{"Mark 7", "70000.1234", "-60000.5000", "12.5", 1, 2, 12, 6301, -1}}));
    // Dragged back from the browser, the point comes back as stored.
    const QString stored = sftest::record(2, QStringLiteral("Mark 7"), QStringLiteral("70000.1234"),
                                          QStringLiteral("-60000.5000"), QStringLiteral("12.5"), 1, 12, 6301);
    t.choose(QStringLiteral("pcs"), 6326, 32647);
    sftest::drop(t.dialog->point().groupBox, stored);
    QCOMPARE(t.dialog->comboBoxSystem->currentData().toLongLong(), 12);
    QCOMPARE(t.dialog->point().lineEditY->text(), QStringLiteral("70000.1234"));

    // Refused: No; a northing that does not read (the reader's message);
    // an empty system list; a name holding the record separator. The last
    // three with no question before. Nothing more is stored.
    t.rec.clear();
    t.rec.messageAnswers.enqueue(QMessageBox::No);
    t.dialog->point().pushButtonStorePoint->click();
    t.dialog->point().lineEditName->setText(QStringLiteral("a@#$b"));
    t.dialog->point().pushButtonStorePoint->click();
    t.dialog->point().lineEditY->setText(QString());
    t.dialog->point().pushButtonStorePoint->click();
    t.choose(QStringLiteral("ldp"), 6258, 0);
    t.dialog->point().lineEditY->setText(QStringLiteral("1"));
    t.dialog->point().lineEditX->setText(QStringLiteral("2"));
    t.dialog->point().pushButtonStorePoint->click();
    const auto shown = t.boxes();
    QCOMPARE(shown.size(), 4);
    QCOMPARE(shown[1].message.text, QStringLiteral("A point name cannot contain \"@#$\"."));
    QCOMPARE(shown[2].message.text, QStringLiteral("Input Northing cannot be empty or not a number."));
    QCOMPARE(shown[3].message.text, QStringLiteral("No system is chosen (the system list is empty); nothing is stored."));
    QCOMPARE(sftest::storedRows(t.pointsFile()).size(), 1);
}

void TestPointScaleFactor::storeRefusesTextsNoToolReadsBack_data()
{
    QTest::addColumn<QString>("northing");
    QTest::addColumn<int>("vertRef");
    QTest::addColumn<QString>("height");
    QTest::addColumn<QString>("error");
    // Before, the height was stored as typed and a northing of 1e308 as a
    // 314-character number: Compute then refused the restored point.
    const QString beyond = QStringLiteral(" m is beyond \u00b1100 km; type a height between -100000 and 100000 m.");
    QTest::newRow("height nan") << "1500000" << 0 << "nan"
                                << "Input Ellipsoidal Height cannot be empty or not a number.";
    QTest::newRow("height decimal comma") << "1500000" << 1 << "12,5"
                                          << "Input Orthometric Height 12,5: use a point as the decimal separator.";
    QTest::newRow("height 1e9") << "1500000" << 0 << "1e9" << "Input Ellipsoidal Height 1e9" + beyond;
    QTest::newRow("height -6400000") << "1500000" << 1 << "-6400000"
                                     << "Input Orthometric Height -6400000" + beyond;
    QTest::newRow("northing 1e308") << "1e308" << 0 << "10" << "has no geographic position";
    // Within ±100 km as typed, beyond as h = H + N (N -34.6328 there, see
    // computeFailuresClearResults): Compute refused it, Store kept it.
    QTest::newRow("derived height beyond 100 km")
        << "1500000" << 1 << "-99966" << "Input Orthometric Height -99966 m gives an ellipsoidal height of -100000.63";
}

void TestPointScaleFactor::storeRefusesTextsNoToolReadsBack()
{
    QFETCH(QString, northing);
    QFETCH(int, vertRef);
    QFETCH(QString, height);
    QFETCH(QString, error);
    Tool t;
    t.show();
    t.choose(QStringLiteral("pcs"), 6326, 32647);
    t.type(0, QStringLiteral("P"), northing, QStringLiteral("500000"), vertRef, height);
    t.dialog->point().pushButtonStorePoint->click();
    // Refused before any question (before, the user was asked first).
    const auto shown = t.boxes();
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown[0].message.title, QStringLiteral("Error"));
    QVERIFY2(shown[0].message.text.contains(error), qPrintable(shown[0].message.text));
    QVERIFY(sftest::storedRows(t.pointsFile()).isEmpty());
}

// An orthometric point whose geoid height Compute cannot give is not stored
// either. The default model TGM2017 is regional (its test grid covers 21 to
// 26 N, 119 to 123 E): a point outside it was stored after the question, and
// Compute then refused it. Only a missing grid file lets the point through,
// its typed height being all there is to check.
//   echo 23.5 121 | cs2cs -f %.4f EPSG:4326 EPSG:32651 -> 295771.1606 2600293.0948
void TestPointScaleFactor::storeRefusesWhatComputeRefusesOfTheGeoid_data()
{
    QTest::addColumn<bool>("gridThere");
    QTest::addColumn<qint64>("system");
    QTest::addColumn<QString>("northing");
    QTest::addColumn<QString>("easting");
    QTest::addColumn<QString>("error"); // empty: asked, and stored on Yes
    // echo 500000 1500000 | cs2cs -f %.9f EPSG:32647 EPSG:4326 -> 13.568451278 99
    QTest::newRow("outside the regional grid") << true << qint64(32647) << "1500000" << "500000"
                                               << "No TGM2017 geoid height at";
    QTest::newRow("inside the regional grid") << true << qint64(32651) << "2600293.0948" << "295771.1606" << "";
    QTest::newRow("grid file missing") << false << qint64(32647) << "1500000" << "500000" << "";
}

void TestPointScaleFactor::storeRefusesWhatComputeRefusesOfTheGeoid()
{
    QFETCH(bool, gridThere);
    QFETCH(qint64, system);
    QFETCH(QString, northing);
    QFETCH(QString, easting);
    QFETCH(QString, error);
    const qmtest::GridFolder grids(gridThere);
    Tool t;
    t.show();
    t.settings().setValue(QStringLiteral("DefaultGeoidModel"), 2);
    t.choose(QStringLiteral("pcs"), 6326, system);
    t.type(0, QStringLiteral("P"), northing, easting, 1, QStringLiteral("120"));
    qmtest::checkStoreAsCompute(t.rec, t.dialog->pushButtonCompute, t.dialog->point().pushButtonStorePoint, error,
                                [&] { return int(sftest::storedRows(t.pointsFile()).size()); });
}

void TestPointScaleFactor::mapPageAndKml()
{
    Tool t;
    t.show();
    t.choose(QStringLiteral("pcs"), 6326, 32647);
    // UTM 47N E 500000 N 0 is 0, 99 on WGS 84.
    t.type(0, QStringLiteral("Eq <1>"), QStringLiteral("1000"), QStringLiteral("500000"), 0, QStringLiteral("0"));
    t.dialog->pushButtonCompute->click();
    // The output follows the fields, not the last computation.
    t.dialog->point().lineEditY->setText(QStringLiteral("0"));
    t.dialog->pushButtonGMap->click();
    t.settings().setValue(QStringLiteral("GMDrawPin"), false);
    t.dialog->pushButtonGMap->click();
    const auto maps = t.rec.calls(Call::ShowMap);
    QCOMPARE(maps.size(), 2);
    QVERIFY(maps[0].map.html.contains(QStringLiteral("zoom: 16,")));
    QVERIFY(maps[0].map.html.contains(QStringLiteral("key=TESTKEY")));
    QVERIFY(maps[0].map.html.contains(QStringLiteral("0.000000, 99.000000")));
    QVERIFY(maps[0].map.html.contains(QStringLiteral("Eq \\u003c1\\u003e")) || maps[0].map.html.contains(QStringLiteral("Eq &lt;1&gt;"))
            || maps[0].map.html.contains(QStringLiteral("Eq <1>")));
    QVERIFY(maps[0].map.html.contains(QStringLiteral("FF0000"), Qt::CaseInsensitive));
    QVERIFY(!maps[1].map.html.contains(QStringLiteral("Eq ")));

    const QString path = t.dir.filePath(QStringLiteral("point.kml"));
    const QByteArray xml = t.saveKml(path);
    QVERIFY(!xml.isEmpty());
    QCOMPARE(sftest::xmlTexts(xml, "name"), QStringList{"Eq <1>"});
    const QStringList c = sftest::xmlTexts(xml, "coordinates").value(0).split(QLatin1Char(','));
    QCOMPARE(c.size(), 3);
    QVERIFY(std::abs(c[0].toDouble() - 99.0) < 1e-9 && std::abs(c[1].toDouble()) < 1e-9);
    QCOMPARE(sftest::xmlTexts(xml, "href"), QStringList{t.dir.filePath(QStringLiteral("markers/FF0000.png"))});
    QCOMPARE(sftest::xmlTexts(xml, "color").value(0), QStringLiteral("ff00ffff"));
    QCOMPARE(t.rec.calls(Call::OpenUrl).size(), 1);
    // Without the pin: an empty icon reference.
    t.settings().setValue(QStringLiteral("GEDrawPin"), false);
    QCOMPARE(sftest::xmlTexts(t.saveKml(path), "href"), QStringList{QString()});
}

QTEST_MAIN(TestPointScaleFactor)
#include "moc_utm2geo_fixture.cpp"
#include "tst_pointscalefactor.moc"
