#include "transcoors_fixture.h"

#include "config/readwriteXMLFile.h"
#include "core/base/numbers.h"
#include "core/crs/scaledispatch.h"
#include "core/crs/systemset.h"

#include <QCloseEvent>
#include <QDialogButtonBox>
#include <QLabel>
#include <QRegularExpression>
#include <cmath>

using namespace qm;
using transtest::Tool;
using Call = RecordingInteraction::Call;

Q_DECLARE_METATYPE(qm::CrsComboSelection)

namespace {

const QString DQ = QStringLiteral("\"");

QByteArray crsXml(const QString& panel1, const QString& panel2)
{
    const auto crs = [](int no, const QString& triple) {
        const QStringList v = triple.split(QLatin1Char(','));
        return QStringLiteral("<CRS No=\"%1\"><Group>%2</Group><System>%3</System><Datum>%4</Datum></CRS>")
            .arg(no)
            .arg(v[0], v[1], v[2]);
    };
    QString body = QStringLiteral("<root><TransformCoordinates>") + crs(1, panel1);
    if (!panel2.isEmpty())
        body += crs(2, panel2);
    body += QStringLiteral("</TransformCoordinates><FileTransformCoordinates>") + crs(1, QStringLiteral("1,0,374"))
            + crs(2, QStringLiteral("0,0,374")) + QStringLiteral("</FileTransformCoordinates></root>");
    return body.toUtf8();
}

// Numbers shown with plenty of decimals, in decimal degrees.
void preciseSettings(Tool& t)
{
    t.settings().setValue(QStringLiteral("GridCoordinatesDecimal"), 6);
    t.settings().setValue(QStringLiteral("ScaleFactorDecimal"), 10);
    t.settings().setValue(QStringLiteral("GeoAngleDegreeDecimal"), 10);
    t.settings().setValue(QStringLiteral("ConvergenceAngleDegreeDecimal"), 10);
    for (int i = 0; i < 2; ++i)
        t.panel(i).comboBoxAngFormat->setCurrentIndex(AngleDegree);
}

double number(const QLineEdit* edit)
{
    const auto v = parseNumber(edit->text());
    return v ? *v : qQNaN();
}

QString record(int group, const QString& name, const QString& y, const QString& x, int crs, int datum, int format)
{
    return QStringList{QStringLiteral("Header:GeoProj"), QStringLiteral("PointName:") + name,
                       QStringLiteral("Y:") + y, QStringLiteral("X:") + x, QStringLiteral("Height:"),
                       QStringLiteral("VertRef:-1"), QStringLiteral("PointGroup:%1").arg(group),
                       QStringLiteral("CRS:%1").arg(crs), QStringLiteral("DatumCode:%1").arg(datum),
                       QStringLiteral("AngleFormat:%1").arg(format)}
        .join(RECORD_SEPARATOR);
}

// Chooses the systems of a reference row (tests/data/transform/pairs.txt
// and the like) in the two panels, types its point with a name into the
// left one and transforms it to the right one. Returns the distance in
// metres of the right panel's point from the row's reference.
double typeAndTransform(Tool& t, const QStringList& row)
{
    t.choose(0, row[1], row[2].toLongLong(), row[3]);
    t.choose(1, row[5], row[6].toLongLong(), row[7]);
    const TransformPanel& src = t.panel(0);
    const TransformPanel& tgt = t.panel(1);
    src.lineEditName->setText(QStringLiteral("  P 1 "));
    if (row[4] == QStringLiteral("grid")) {
        src.lineEditE->setText(row[9]);
        src.lineEditN->setText(row[10]);
    } else {
        src.lineEditLong->setText(row[9]);
        src.lineEditLat->setText(row[10]);
    }
    t.dialog->pushButtonProj1ToProj2->click();
    const bool grid = row[8] == QStringLiteral("grid");
    return qmtest::referenceDistance(grid, number(grid ? tgt.lineEditE : tgt.lineEditLong),
                                     number(grid ? tgt.lineEditN : tgt.lineEditLat), row[11].toDouble(),
                                     row[12].toDouble());
}

} // namespace

class TestTransCoors : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();

    void withoutCrsXml();
    void defaultCrsXml();
    void unreadableChoiceTakesItsDefault_data();
    void unreadableChoiceTakesItsDefault();
    void closeSavesEscapeDoesNot();
    void groupAndDatumHandlers();

    void pairsAgreeWithCs2cs_data();
    void pairsAgreeWithCs2cs();
    void nationalGridsAgreeWithCs2cs_data();
    void nationalGridsAgreeWithCs2cs();
    void factorsAgreeWithIndependentTools();
    void parisAndFerroInGreenwichDegrees_data();
    void parisAndFerroInGreenwichDegrees();
    void unsupportedMethod();
    void farFromTheCentralMeridian_data();
    void farFromTheCentralMeridian();
    void geographicToGeographicWritesOnlyTarget();
    void unreadableSourceClearsTarget_data();
    void unreadableSourceClearsTarget();
    void decimalCommaTypedIsNamed();
    void freshPanelHasValidators();
    void failuresShowErrorAndClearTarget_data();
    void failuresShowErrorAndClearTarget();
    void decimalsFromSettingsAtWriting();
    void ldpChangedWhileOpen_data();
    void ldpChangedWhileOpen();

    void convergenceSwitch_data();
    void convergenceSwitch();
    void unsupportedSurvivesSwitch();
    void fillAngleTexts();
};

void TestTransCoors::initTestCase()
{
    initWidgetResources();
}

void TestTransCoors::withoutCrsXml()
{
    Tool t;
    for (int i = 0; i < 2; ++i) {
        const TransformPanel& p = t.panel(i);
        QCOMPARE(p.comboBoxGroup->currentIndex(), 0);
        QCOMPARE(p.comboBoxGroup->count(), 3);
        QCOMPARE(p.comboBoxDatum->currentIndex(), 0);
        QCOMPARE(p.comboBoxSystem->count(), 1);
        QCOMPARE(p.comboBoxSystem->currentText(), QStringLiteral("Latitude/Longitude"));
        QVERIFY(!p.lineEditLat->isReadOnly() && !p.lineEditLong->isReadOnly());
        QVERIFY(p.lineEditN->isReadOnly() && p.lineEditE->isReadOnly());
        QVERIFY(p.lineEditSF->isReadOnly() && p.lineEditConv->isReadOnly());
        QCOMPARE(p.labelSystem->text(), QStringLiteral("System : "));
        QCOMPARE(p.comboBoxAngFormat->currentIndex(), 0);
        QCOMPARE(t.dialog->currentFormat(i), int(AngleDMS));
    }
    QCOMPARE(t.dialog->windowTitle(), QStringLiteral("Transform Coordinates"));
    // Each show selects DMS in both panels.
    t.show();
    QCOMPARE(t.panel(0).comboBoxAngFormat->currentIndex(), 1);
    QCOMPARE(t.panel(1).comboBoxAngFormat->currentIndex(), 1);
    QVERIFY(!t.dialog->buttonBox->isVisible());
}

void TestTransCoors::defaultCrsXml()
{
    Tool t(crsXml(QStringLiteral("1,0,374"), QStringLiteral("0,0,374")));
    const TransformPanel& p1 = t.panel(0);
    QCOMPARE(p1.comboBoxGroup->currentIndex(), 1);
    QCOMPARE(p1.comboBoxDatum->currentIndex(), 374);
    QCOMPARE(TransformCoorsDialog::currentData(p1.comboBoxDatum).toLongLong(), 6326);
    QCOMPARE(p1.comboBoxSystem->currentIndex(), 0);
    QVERIFY(p1.comboBoxSystem->count() > 100);
    QCOMPARE(p1.labelSystem->text(), QStringLiteral("System : "));
    QVERIFY(!p1.lineEditN->isReadOnly() && p1.lineEditLat->isReadOnly());
    const TransformPanel& p2 = t.panel(1);
    QCOMPARE(p2.comboBoxGroup->currentIndex(), 0);
    QCOMPARE(p2.comboBoxDatum->currentIndex(), 374);
    QCOMPARE(p2.comboBoxSystem->currentText(), QStringLiteral("Latitude/Longitude"));
    QCOMPARE(t.dialog->crs(), (QList<CrsComboSelection>{{1, 0, 374}, {0, 0, 374}}));
}

void TestTransCoors::unreadableChoiceTakesItsDefault_data()
{
    QTest::addColumn<QByteArray>("xml");
    QTest::addColumn<QList<CrsComboSelection>>("shown");
    // A projected and a geographic system of WGS 84 (datum list index 374).
    const CrsComboSelection source{1, 5, 374};
    const CrsComboSelection target{0, 0, 374};
    const CrsComboSelection defaultSource{1, 0, 374};
    QTest::newRow("one triple") << crsXml(QStringLiteral("1,5,374"), QString()) << QList<CrsComboSelection>{source, target};
    QTest::newRow("not a number") << crsXml(QStringLiteral("1,x,374"), QStringLiteral("1,5,374"))
                                  << QList<CrsComboSelection>{defaultSource, source};
    QTest::newRow("datum beyond the list") << crsXml(QStringLiteral("1,5,374"), QStringLiteral("1,0,9999"))
                                           << QList<CrsComboSelection>{source, target};
    QTest::newRow("not XML") << QByteArray("<root><TransformCoordinates>")
                             << QList<CrsComboSelection>{defaultSource, target};
}

// A choice that cannot be read, or does not fit the lists, takes the shipped
// default (never the first item of every list); the other keeps its own.
void TestTransCoors::unreadableChoiceTakesItsDefault()
{
    QFETCH(QByteArray, xml);
    QFETCH(QList<CrsComboSelection>, shown);
    Tool t(xml);
    QCOMPARE(t.dialog->crs(), shown);
    for (int i = 0; i < 2; ++i) {
        QCOMPARE(t.panel(i).comboBoxGroup->currentIndex(), shown[i].Group);
        QCOMPARE(t.panel(i).comboBoxDatum->currentIndex(), shown[i].Datum);
        QCOMPARE(t.panel(i).comboBoxSystem->currentIndex(), shown[i].System);
        QCOMPARE(TransformCoorsDialog::currentData(t.panel(i).comboBoxDatum).toLongLong(), 6326);
    }
}

void TestTransCoors::closeSavesEscapeDoesNot()
{
    const QByteArray xml = crsXml(QStringLiteral("1,0,374"), QStringLiteral("0,0,374"));
    {
        Tool t(xml);
        t.show();
        t.choose(1, QStringLiteral("ldp"), 6301);
        QTest::keyClick(t.dialog.get(), Qt::Key_Escape);
        QVERIFY(!t.dialog->isVisible());
        QCOMPARE(qmtest::readFile(t.xmlFile()), xml);
    }
    {
        Tool t(xml);
        t.show();
        t.choose(1, QStringLiteral("ldp"), 6326);
        const int tokyo = t.panel(1).comboBoxDatum->findData(6301);
        t.panel(1).comboBoxDatum->setCurrentIndex(tokyo);
        t.panel(1).comboBoxSystem->setCurrentIndex(2); // Tokyo OM
        QVERIFY(t.dialog->close());
        const auto saved = readWriteCRSXMLFile().loadFile(t.xmlFile(), QStringLiteral("TransformCoordinates"),
                                                          QStringLiteral("CRS"));
        QVERIFY(saved);
        QCOMPARE(*saved, (QList<CrsComboSelection>{{1, 0, 374}, {2, 2, tokyo}}));
        // A panel whose system list is empty saves -1, which is no index:
        // that side takes its default at the next opening, the other keeps
        // its choice.
        t.dialog->show();
        t.choose(0, QStringLiteral("ldp"), 6258);
        QCOMPARE(t.panel(0).comboBoxSystem->count(), 0);
        QVERIFY(t.dialog->close());
        QVERIFY(qmtest::readFile(t.xmlFile()).contains("<System>-1</System>"));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("CRS\\[@No=\"1\"\\] cannot be read")));
        const auto again = readWriteCRSXMLFile().loadToolChoices(t.xmlFile(), COORREFSYS[0]);
        QCOMPARE(again, std::optional(QList<CrsComboSelection>{{1, 0, 374}, {2, 2, tokyo}}));
    }
    {
        // Without crs.xml nothing is created.
        Tool t;
        t.show();
        QVERIFY(t.dialog->close());
        QVERIFY(!QFileInfo::exists(t.xmlFile()));
    }
}

void TestTransCoors::groupAndDatumHandlers()
{
    Tool t;
    const TransformPanel& p = t.panel(0);
    p.lineEditName->setText(QStringLiteral("keep"));
    p.lineEditLat->setText(QStringLiteral("13.5"));
    t.choose(0, QStringLiteral("ldp"), 6301);
    QCOMPARE(p.labelSystem->text(), QStringLiteral("Name : "));
    QCOMPARE(p.comboBoxSystem->count(), 3);
    QCOMPARE(p.comboBoxSystem->currentText(), QStringLiteral("Tokyo TM"));
    QCOMPARE(t.texts(0), (QStringList{"keep", "", "", "", "", "", ""}));
    QVERIFY(!p.lineEditN->isReadOnly() && p.lineEditLat->isReadOnly());
    // A datum change refills the list and clears nothing.
    p.lineEditN->setText(QStringLiteral("70000"));
    p.comboBoxDatum->setCurrentIndex(p.comboBoxDatum->findData(6240));
    QCOMPARE(p.comboBoxSystem->count(), 5);
    QCOMPARE(p.lineEditN->text(), QStringLiteral("70000"));
    // A datum without LDPs gives an empty list.
    p.comboBoxDatum->setCurrentIndex(p.comboBoxDatum->findData(6258));
    QCOMPARE(p.comboBoxSystem->count(), 0);
    t.choose(0, QStringLiteral("pcs"), 6301);
    QCOMPARE(p.labelSystem->text(), QStringLiteral("System : "));
    QVERIFY(p.comboBoxSystem->findData(30169) >= 0);
}

void TestTransCoors::pairsAgreeWithCs2cs_data()
{
    QTest::addColumn<QStringList>("row");
    for (const QStringList& row : qmtest::referenceRows(QStringLiteral("transform/pairs.txt")))
        QTest::newRow(qPrintable(row[0])) << row;
}

void TestTransCoors::pairsAgreeWithCs2cs()
{
    // The rows of the core table, typed into the left panel and transformed
    // by the right-pointing arrow.
    QFETCH(QStringList, row);
    Tool t;
    t.show();
    preciseSettings(t);
    const double distance = typeAndTransform(t, row);
    QVERIFY2(transtest::boxes(t.rec).isEmpty(), qPrintable(transtest::boxes(t.rec).value(0).message.text));
    const TransformPanel& tgt = t.panel(1);
    QCOMPARE(tgt.lineEditName->text(), QStringLiteral("P 1"));
    QVERIFY2(distance < 0.001, qPrintable(t.texts(1).join(QLatin1Char(' '))));

    // Every grid panel shows the factors of the dispatch at its own
    // latitude and longitude.
    const QString catalogue = t.dbDir() + QStringLiteral("/coorrefsys.db");
    const QString ldps = t.dbDir() + QStringLiteral("/myldpdb.s3db");
    for (int i = 0; i < 2; ++i) {
        const TransformPanel& p = t.panel(i);
        const QString group = TransformCoorsDialog::currentData(p.comboBoxGroup).toString();
        if (group == QStringLiteral("gcs")) {
            QCOMPARE(p.lineEditSF->text(), QString());
            QCOMPARE(p.lineEditConv->text(), QString());
            continue;
        }
        const QVariant code = TransformCoorsDialog::currentData(p.comboBoxSystem);
        const QVariant datum = TransformCoorsDialog::currentData(p.comboBoxDatum);
        const double lat = number(p.lineEditLat);
        const double lon = number(p.lineEditLong);
        std::optional<double> k;
        std::optional<double> gamma;
        if (group == QStringLiteral("ldp")) {
            k = computeLDPGridPointScaleFactor(catalogue, ldps, code, datum, lat, lon);
            gamma = computeLDPGridConvergence(catalogue, ldps, code, datum, lat, lon);
        } else {
            const ProjectionSet set =
                buildProjectionSet(catalogue, ldps, SystemChoice{CrsGroup::Projected, datum, code});
            k = computeGridPointScaleFactor(catalogue, code, *set.ellipsoid, lat, lon);
            gamma = computeGridConvergence(catalogue, code, *set.ellipsoid, lat, lon);
        }
        QVERIFY(k && gamma);
        QVERIFY2(std::abs(number(p.lineEditSF) - *k) < 1e-9, qPrintable(p.lineEditSF->text()));
        QVERIFY2(std::abs(number(p.lineEditConv) - *gamma * 180.0 / M_PI) < 1e-8, qPrintable(p.lineEditConv->text()));
    }
}

void TestTransCoors::nationalGridsAgreeWithCs2cs_data()
{
    QTest::addColumn<QStringList>("row");
    for (const QStringList& row : qmtest::referenceRows(QStringLiteral("transform/nationalgrids.txt")))
        QTest::newRow(qPrintable(row[0])) << row;
}

void TestTransCoors::nationalGridsAgreeWithCs2cs()
{
    // The datum changes a national grid of the data directory serves agree
    // with cs2cs on that grid within 1 cm. A ballpark offset, or a Helmert
    // taken for a missing grid, shows its result and one "Warning" box with
    // the words; a Helmert of known accuracy shows no box.
    QFETCH(QStringList, row);
    Tool t;
    t.show();
    preciseSettings(t);
    const double distance = typeAndTransform(t, row);
    QVERIFY2(distance <= 0.01, qPrintable(t.texts(1).join(QLatin1Char(' '))));
    const QStringList words = qmtest::referenceWords(row[13]);
    const QList<Call> boxes = transtest::boxes(t.rec);
    if (words.isEmpty()) {
        QVERIFY2(boxes.isEmpty(), qPrintable(boxes.value(0).message.text));
        return;
    }
    QCOMPARE(boxes.size(), 1);
    QCOMPARE(boxes[0].message.title, QStringLiteral("Warning"));
    QCOMPARE(boxes[0].message.icon, MessageIcon::Warning);
    for (const QString& w : words)
        QVERIFY2(boxes[0].message.text.contains(w), qPrintable(boxes[0].message.text));
    // The result stands beside the words.
    QCOMPARE(t.panel(1).lineEditName->text(), QStringLiteral("P 1"));
}

void TestTransCoors::factorsAgreeWithIndependentTools()
{
    // echo 13.75 100.5 | TransverseMercatorProj -k 0.9996 -l 99 -p 12
    //   -> gamma 0.3566071829252662, k 0.9999253443611712
    // echo 36.1802115810 139.6111761202 | TransverseMercatorProj -e 6377397.155 1/299.1528128 -k 1 -l 139.5 -p 12
    //   -> gamma 0.0656303121029627, k 1.0000012318813960 (the Tokyo TM LDP at E 60000 N 70000)
    Tool t;
    t.show();
    preciseSettings(t);
    t.choose(0, QStringLiteral("gcs"), 6326);
    t.choose(1, QStringLiteral("pcs"), 6326, QStringLiteral("32647"));
    t.panel(0).lineEditLat->setText(QStringLiteral("13.75"));
    t.panel(0).lineEditLong->setText(QStringLiteral("100.5"));
    t.dialog->pushButtonProj1ToProj2->click();
    QVERIFY(std::abs(number(t.panel(1).lineEditSF) - 0.9999253443611712) < 2e-10);
    // The convergence series of the dispatch holds to about 0.01".
    QVERIFY(std::abs(number(t.panel(1).lineEditConv) - 0.3566071829252662) < 3e-6);

    t.choose(0, QStringLiteral("ldp"), 6301, QStringLiteral("11"));
    t.panel(0).lineEditN->setText(QStringLiteral("70000"));
    t.panel(0).lineEditE->setText(QStringLiteral("60000"));
    t.choose(1, QStringLiteral("gcs"), 6326);
    t.dialog->pushButtonProj1ToProj2->click();
    QVERIFY(std::abs(number(t.panel(0).lineEditSF) - 1.0000012318813960) < 2e-10);
    QVERIFY(std::abs(number(t.panel(0).lineEditConv) - 0.0656303121029627) < 3e-6);
    // The source panel shows its own datum's latitude and longitude.
    QVERIFY(std::abs(number(t.panel(0).lineEditLat) - 36.1802115810) < 1e-9);
}

void TestTransCoors::ldpChangedWhileOpen_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<int>("source"); // the panel holding the LDP computes from it, or into it
    QTest::newRow("edited in the LDP browser, LDP source") << "browser edit" << 0;
    QTest::newRow("edited in the LDP browser, LDP target") << "browser edit" << 1;
    QTest::newRow("deleted in the LDP browser") << "browser delete" << 0;
    QTest::newRow("written by another program, LDP target") << "another program" << 1;
}

void TestTransCoors::ldpChangedWhileOpen()
{
    // The transform of the last click is kept for the next, but never past a
    // change of an LDP: the next click gives what a window opened after the
    // change gives.
    QFETCH(QString, how);
    QFETCH(int, source);
    const auto transform = [source](Tool& t) {
        t.show();
        preciseSettings(t);
        t.choose(0, QStringLiteral("ldp"), 6301, QStringLiteral("11"));
        t.choose(1, QStringLiteral("gcs"), 6301);
        t.panel(0).lineEditN->setText(QStringLiteral("70000"));
        t.panel(0).lineEditE->setText(QStringLiteral("60000"));
        t.panel(1).lineEditLat->setText(QStringLiteral("36.18"));
        t.panel(1).lineEditLong->setText(QStringLiteral("139.55"));
        (source == 0 ? t.dialog->pushButtonProj1ToProj2 : t.dialog->pushButtonProj2ToProj1)->click();
        return t.texts(0) + t.texts(1);
    };
    Tool t;
    const QStringList before = transform(t);
    QVERIFY(transtest::boxes(t.rec).isEmpty());
    (source == 0 ? t.dialog->pushButtonProj1ToProj2 : t.dialog->pushButtonProj2ToProj1)->click();
    QCOMPARE(t.texts(0) + t.texts(1), before);

    QVERIFY(transtest::changeLdp(t.dir.path(), t.rec, how, 11, 1.0001));
    t.rec.clear();
    (source == 0 ? t.dialog->pushButtonProj1ToProj2 : t.dialog->pushButtonProj2ToProj1)->click();
    if (how == QStringLiteral("browser delete")) {
        // Refused: the LDP source's northing and easting stay, every result
        // (its geographic position and factors, the target point) is gone.
        QCOMPARE(transtest::boxes(t.rec).size(), 1);
        QCOMPARE(t.texts(0) + t.texts(1),
                 (QStringList{before.at(0), "70000", "60000", "", "", "", "", "", "", "", "", "", "", ""}));
        return;
    }
    QVERIFY(transtest::boxes(t.rec).isEmpty());
    const QStringList after = t.texts(0) + t.texts(1);
    QVERIFY(after != before);
    Tool fresh;
    QVERIFY(transtest::changeLdp(fresh.dir.path(), fresh.rec, how, 11, 1.0001));
    QCOMPARE(after, transform(fresh));
}

void TestTransCoors::parisAndFerroInGreenwichDegrees_data()
{
    QTest::addColumn<QStringList>("row");
    for (const QStringList& row : qmtest::referenceRows(QStringLiteral("transform/meridians.txt")))
        QTest::newRow(qPrintable(row[0])) << row;
}

void TestTransCoors::parisAndFerroInGreenwichDegrees()
{
    // Datums counted in grads from Paris or in degrees from Ferro: both
    // panels show degrees from Greenwich and the factors there (cs2cs to the
    // Greenwich twin, GeographicLib's projection tools; see meridians.txt).
    // Lambert zone II's origin once showed 52N 0E and k 1.004142.
    QFETCH(QStringList, row);
    Tool t;
    t.show();
    preciseSettings(t);
    t.choose(0, row[1], row[2].toLongLong(), row[3]);
    t.choose(1, row[4], row[5].toLongLong(), row[6]);
    const TransformPanel& src = t.panel(0);
    const TransformPanel& tgt = t.panel(1);
    const bool gridSource = row[1] != QStringLiteral("gcs");
    const bool gridTarget = row[4] != QStringLiteral("gcs");
    (gridSource ? src.lineEditE : src.lineEditLong)->setText(row[7]);
    (gridSource ? src.lineEditN : src.lineEditLat)->setText(row[8]);
    t.dialog->pushButtonProj1ToProj2->click();
    QVERIFY2(transtest::boxes(t.rec).isEmpty(), qPrintable(transtest::boxes(t.rec).value(0).message.text));

    const auto near = [](const QLineEdit* edit, const QString& want, double tolerance) {
        return std::abs(number(edit) - want.toDouble()) <= tolerance;
    };
    const double convergence = 0.1 / 3600.0;
    if (gridSource) {
        QVERIFY2(near(src.lineEditLong, row[9], 1e-8), qPrintable(src.lineEditLong->text()));
        QVERIFY2(near(src.lineEditLat, row[10], 1e-8), qPrintable(src.lineEditLat->text()));
        QVERIFY2(near(src.lineEditSF, row[11], 1e-8), qPrintable(src.lineEditSF->text()));
        QVERIFY2(near(src.lineEditConv, row[12], convergence), qPrintable(src.lineEditConv->text()));
    }
    if (gridTarget) {
        QVERIFY2(near(tgt.lineEditE, row[13], 0.001), qPrintable(tgt.lineEditE->text()));
        QVERIFY2(near(tgt.lineEditN, row[14], 0.001), qPrintable(tgt.lineEditN->text()));
        QVERIFY2(near(tgt.lineEditSF, row[17], 1e-8), qPrintable(tgt.lineEditSF->text()));
        QVERIFY2(near(tgt.lineEditConv, row[18], convergence), qPrintable(tgt.lineEditConv->text()));
    }
    QVERIFY2(near(tgt.lineEditLong, row[15], 1e-8), qPrintable(tgt.lineEditLong->text()));
    QVERIFY2(near(tgt.lineEditLat, row[16], 1e-8), qPrintable(tgt.lineEditLat->text()));
}

void TestTransCoors::unsupportedMethod()
{
    // echo 52 10 | cs2cs -f %.6f EPSG:4258 EPSG:3035 -> 3210000.000000 4321000.000000
    // (Lambert azimuthal equal area: no factor formula).
    Tool t;
    t.show();
    preciseSettings(t);
    t.choose(0, QStringLiteral("gcs"), 6258);
    t.choose(1, QStringLiteral("pcs"), 6258, QStringLiteral("3035"));
    t.panel(0).lineEditLat->setText(QStringLiteral("52"));
    t.panel(0).lineEditLong->setText(QStringLiteral("10"));
    t.dialog->pushButtonProj1ToProj2->click();
    const TransformPanel& p = t.panel(1);
    QVERIFY(std::abs(number(p.lineEditN) - 3210000.0) < 0.001);
    QVERIFY(std::abs(number(p.lineEditE) - 4321000.0) < 0.001);
    QCOMPARE(p.lineEditSF->text(), QStringLiteral("Unsupported"));
    QCOMPARE(p.lineEditConv->text(), QStringLiteral("Unsupported"));
    QCOMPARE(p.lineEditLat->text(), QStringLiteral("52.0000000000"));
}

void TestTransCoors::farFromTheCentralMeridian_data()
{
    QTest::addColumn<qint64>("datum"); // of the geographic source
    QTest::addColumn<QString>("system"); // on WGS 84
    QTest::addColumn<QString>("lat");
    QTest::addColumn<QString>("lon");
    QTest::addColumn<double>("e");
    QTest::addColumn<double>("n");
    QTest::addColumn<QString>("k");
    QTest::addColumn<QString>("convergence");
    // Empty: the point is refused with this text, and k and convergence are
    // not looked at.
    QTest::addColumn<QString>("refusal");
    // A ballpark offset between the datums: the "Warning" box shows the
    // result's words.
    QTest::addColumn<bool>("ballpark");
    // 23.75N 100.5E lies 169.5 degrees of longitude from the central meridian
    // of UTM 19S, past the pole, but only 1,074 km from it on the grid: its
    // factors are shown (before: "Unsupported"; earlier still 32.29).
    //   echo 23.75 100.5 | cs2cs -f %.6f EPSG:4326 EPSG:32719 -> 1574104.803062 27329439.632491
    //   echo "23.75 100.5" | TransverseMercatorProj -l -69 -k 0.9996 -p 12
    //   -> 1074104.8030619696 17329439.6324908175 175.7304012865361926 1.0138840162036773
    QTest::newRow("far side, 1,074 km") << qint64(6326) << "32719" << "23.75" << "100.5" << 1574104.803062 << 27329439.632491
                                        << "1.0138840162" << "175.7304012865" << "" << false;
    // 4,000 km west of the central meridian on the grid, a point PROJ places
    // (its grid point comes back to it): PROJ's coordinates, no factors.
    //   echo "-4000000 15000000" | TransverseMercatorProj -r -l -69 -k 0.9996 -p 12
    //   -> 36.060261354594523 154.424573814232929
    //   echo 36.060261354594523 154.424573814232929 | cs2cs -f %.6f EPSG:4326 EPSG:32719
    //   -> -3500000.000000 25000000.000000
    //   and back: cs2cs -f %.9f EPSG:32719 EPSG:4326 -> 36.060261355 154.424573814
    QTest::newRow("4,000 km") << qint64(6326) << "32719" << "36.060261354594523" << "154.424573814232929" << -3500000.0
                              << 25000000.0 << "Unsupported" << "Unsupported" << "" << false;
    // 10 m inside 3,900 km, 88.6 degrees of longitude away: placed.
    //   echo 57.006571561208347 19.646381092002514 | cs2cs -f %.6f EPSG:4326 EPSG:32719
    //   -> 4399990.000000 19900000.000000
    //   echo "57.006571561208347 19.646381092002514" | TransverseMercatorProj -l -69 -k 0.9996 -p 12
    //   -> 3899990.0000000005 9899999.9999999981 88.3875915539406094 1.1911584975659473
    QTest::newRow("3,899.99 km, 88.6 deg away") << qint64(6326) << "32719" << "57.006571561208347" << "19.646381092002514"
                                                << 4399990.0 << 19900000.0 << "1.1911584976" << "88.3875915539"
                                                << "" << false;
    // Near the equator about a quarter turn from the central meridian PROJ's
    // grid point is the image of another point, and the point is refused as
    // the file transformation refuses it. Before, its coordinates were shown
    // (first with k 696.03 and a convergence of 173 degrees, then without
    // factors).
    // 86.2 degrees away the exact projection puts 1N 17.2E 22,132 km out
    // (TransverseMercatorProj -l -69 -k 0.9996 -> x 22131832.057, k 14.27);
    //   echo 1 17.2 | cs2cs -f %.6f EPSG:4326 EPSG:32719 -> -1603014.067015 25907302.461067
    //   and back: cs2cs -f %.9f EPSG:32719 EPSG:4326 -> 34.728171128 133.766788772,
    //   12,347,837 m away (GeodSolve -i).
    const QString outside = QStringLiteral(" lies outside the usable range of the Transverse Mercator target (more "
                                           "than 3,900 km from its central meridian)");
    QTest::newRow("band near the equator, 22,132 km") << qint64(6326) << "32719" << "1" << "17.2" << 0.0 << 0.0 << "" << ""
                                                      << QStringLiteral("Latitude 1.0, longitude 17.2") + outside << false;
    //   echo -1.03398282 -89.1294413 | cs2cs -f %.6f EPSG:4326 EPSG:32760 -> 2970866.669424 3093780.838078
    //   and back: cs2cs -f %.9f EPSG:32760 EPSG:4326 -> -55.376604851 -142.568885859,
    //   7,698,991 m away (GeodSolve -i).
    QTest::newRow("band near the equator, UTM 60S")
        << qint64(6326) << "32760" << "-1.03398282" << "-89.1294413" << 0.0 << 0.0 << "" << ""
        << QStringLiteral("Latitude -1.03398282, longitude -89.1294413") + outside << false;
    // With a datum change the factors are those of the grid point written,
    // which PROJ's operation to the grid puts metres away from where its
    // operation to WGS 84 latitude and longitude puts the point, outside
    // the zone's area of use (there they were taken before: ED50 45N 5E
    // k 1.0072488779, 36N 35E convergence 12.0794539591). With PROJ_DATA
    // the build's share/proj:
    //   echo "lat lon" | cs2cs -f %.9f EPSG:4230 EPSG:32633 -> E N
    //   echo "E-500000 N" | TransverseMercatorProj -r -l 15 -k 0.9996 -p 12 -> lat lon gamma k
    //   45 5:  -288242.654963225 5031735.630268738 -> ... -7.1081211765366339 1.0072488536339226
    //   36 35: 2313532.186038628 4174514.225776962 -> ... 12.0799161459728790 1.0403872535208989
    QTest::newRow("ED50 outside zone 33's area, 45N 5E")
        << qint64(6230) << "32633" << "45" << "5" << -288242.654963225 << 5031735.630268738 << "1.0072488536"
        << "-7.1081211765" << "" << false;
    QTest::newRow("ED50 outside zone 33's area, 36N 35E")
        << qint64(6230) << "32633" << "36" << "35" << 2313532.186038628 << 4174514.225776962 << "1.0403872535"
        << "12.0799161460" << "" << true;
    // And so is the usable range: the grid point lies 3,900,016.7 m from the
    // central meridian, the point through WGS 84 3,899,911.0 m. Neither this
    // point nor 36N 35E lies where PROJ knows a transformation of its datum
    // to WGS 84: their results come with the words of a ballpark offset.
    //   echo "40 -137.679" | cs2cs -f %.6f EPSG:4267 EPSG:32760 -> 4400016.722741 15547341.133496
    //   echo "40 -137.679" | cs2cs -f %.12f EPSG:4267 EPSG:4326 -> 39.999754259074 -137.680446881836
    //   echo "39.999754259074 -137.680446881836" | TransverseMercatorProj -l 177 -k 0.9996 -> x 3899911.017
    QTest::newRow("NAD27 written 3,900,016.7 m out")
        << qint64(6267) << "32760" << "40" << "-137.679" << 4400016.722741 << 15547341.133496 << "Unsupported"
        << "Unsupported" << "" << true;
}

void TestTransCoors::farFromTheCentralMeridian()
{
    QFETCH(qint64, datum);
    QFETCH(QString, system);
    QFETCH(QString, lat);
    QFETCH(QString, lon);
    QFETCH(double, e);
    QFETCH(double, n);
    QFETCH(QString, k);
    QFETCH(QString, convergence);
    QFETCH(QString, refusal);
    QFETCH(bool, ballpark);
    Tool t;
    t.show();
    preciseSettings(t);
    t.choose(0, QStringLiteral("gcs"), datum);
    t.choose(1, QStringLiteral("pcs"), 6326, system);
    t.panel(0).lineEditLat->setText(lat);
    t.panel(0).lineEditLong->setText(lon);
    // A result of an earlier point on the target panel.
    const TransformPanel& p = t.panel(1);
    p.lineEditName->setText(QStringLiteral("old"));
    p.lineEditN->setText(QStringLiteral("1520582.494"));
    p.lineEditSF->setText(QStringLiteral("0.999"));
    t.dialog->pushButtonProj1ToProj2->click();
    const auto shown = transtest::boxes(t.rec);
    if (!refusal.isEmpty()) {
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown[0].message.title, QStringLiteral("Error"));
        QCOMPARE(shown[0].message.text, refusal);
        QCOMPARE(t.texts(1), QStringList(7, QString()));
        return;
    }
    if (ballpark) {
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown[0].message.title, QStringLiteral("Warning"));
        QVERIFY2(shown[0].message.text.contains(QStringLiteral("ballpark")), qPrintable(shown[0].message.text));
    } else {
        QVERIFY2(shown.isEmpty(), qPrintable(shown.value(0).message.text));
    }
    QVERIFY2(std::abs(number(p.lineEditN) - n) < 0.001, qPrintable(p.lineEditN->text()));
    QVERIFY2(std::abs(number(p.lineEditE) - e) < 0.001, qPrintable(p.lineEditE->text()));
    QCOMPARE(p.lineEditSF->text(), k);
    QCOMPARE(p.lineEditConv->text(), convergence);
}

void TestTransCoors::geographicToGeographicWritesOnlyTarget()
{
    Tool t;
    t.show();
    preciseSettings(t);
    t.choose(0, QStringLiteral("gcs"), 6301);
    t.choose(1, QStringLiteral("gcs"), 6326);
    const TransformPanel& tgt = t.panel(1);
    tgt.lineEditN->setText(QStringLiteral("n old"));
    tgt.lineEditSF->setText(QStringLiteral("sf old"));
    t.panel(0).lineEditLat->setText(QStringLiteral("36.1"));
    t.panel(0).lineEditLong->setText(QStringLiteral("139.7"));
    const QStringList source = t.texts(0);
    t.dialog->pushButtonProj1ToProj2->click();
    QCOMPARE(t.texts(0), source);
    // The target's texts of an earlier point (here a grid northing and a
    // factor) are gone: they do not belong to this point.
    QCOMPARE(t.texts(1), (QStringList{"", "", "", "36.1031898658", "139.6967546730", "", ""}));
    // The same arrow again gives the same texts.
    t.dialog->pushButtonProj1ToProj2->click();
    QCOMPARE(tgt.lineEditLat->text(), QStringLiteral("36.1031898658"));
}

void TestTransCoors::unreadableSourceClearsTarget_data()
{
    QTest::addColumn<QString>("group");
    QTest::addColumn<int>("format");
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("second");
    QTest::addColumn<QString>("message");
    QTest::newRow("empty latitude, DMS") << "gcs" << 1 << "" << "100.5" << "Input Latitude cannot be empty or not a number.";
    QTest::newRow("letters, degrees") << "gcs" << 0 << "abc" << "100.5" << "Input Latitude abc is not a Degree angle.";
    QTest::newRow("bad longitude") << "gcs" << 0 << "13.5" << "x1" << "Input Longitude x1 is not a Degree angle.";
    QTest::newRow("DM minutes 65.5") << "gcs" << 2 << "13d65.5'N" << "100°30.0'E"
                                     << "Input Latitude 13d65.5'N: minutes and seconds must be less than 60.";
    QTest::newRow("empty easting") << "pcs" << 1 << "1500000" << "" << "Input Easting cannot be empty or not a number.";
    QTest::newRow("empty northing") << "ldp" << 1 << "" << "" << "Input Northing cannot be empty or not a number.";
    // Beyond the poles or the antimeridian, whatever a validator let in:
    // before, a fresh panel read 10030'6.48"E as longitude 10030.1°
    // (10030'6"E reads 10030°06', refused by its range).
    QTest::newRow("longitude 10030 in a fresh panel") << "gcs" << 1 << "13°45'22.68\"N" << "10030'6\"E"
                                                      << "Input Longitude 10030'6\"E is not between -180° and 180°.";
    QTest::newRow("latitude 95, degrees") << "gcs" << 0 << "95" << "100.5"
                                          << "Input Latitude 95 is not between -90° and 90°.";
}

// A freshly opened panel types in DMS and has the DMS validators from the
// start (before, only after the first format switch).
void TestTransCoors::freshPanelHasValidators()
{
    Tool t;
    for (int i = 0; i < 2; ++i) {
        const TransformPanel& p = t.panel(i);
        QVERIFY(p.lineEditLat->validator() && p.lineEditLong->validator());
        QString lon = QStringLiteral("10030'6.48\"E");
        int pos = 0;
        QCOMPARE(p.lineEditLong->validator()->validate(lon, pos), QValidator::Invalid);
        QString ok = QStringLiteral("100°30'6.48\"E");
        QCOMPARE(p.lineEditLong->validator()->validate(ok, pos), QValidator::Acceptable);
    }
}

void TestTransCoors::unreadableSourceClearsTarget()
{
    QFETCH(QString, group);
    QFETCH(int, format);
    QFETCH(QString, first);
    QFETCH(QString, second);
    QFETCH(QString, message);
    Tool t;
    t.show();
    t.choose(1, group, 6240, group == QStringLiteral("pcs") ? QStringLiteral("24047") : QStringLiteral("21"));
    t.choose(0, QStringLiteral("pcs"), 6326, QStringLiteral("32647"));
    const TransformPanel& p = t.panel(1);
    p.comboBoxAngFormat->setCurrentIndex(format);
    if (group == QStringLiteral("gcs")) {
        p.lineEditLat->setText(first);
        p.lineEditLong->setText(second);
    } else {
        p.lineEditN->setText(first);
        p.lineEditE->setText(second);
    }
    // A result of an earlier point on the target panel.
    t.panel(0).lineEditName->setText(QStringLiteral("old"));
    t.panel(0).lineEditN->setText(QStringLiteral("1520582.494"));
    t.panel(0).lineEditSF->setText(QStringLiteral("0.999"));
    const QStringList before1 = t.texts(1);
    t.dialog->pushButtonProj2ToProj1->click();
    const auto shown = transtest::boxes(t.rec);
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown[0].message.title, QStringLiteral("Error"));
    QCOMPARE(shown[0].message.icon, MessageIcon::Information);
    QCOMPARE(shown[0].message.text, message);
    // The refused input stays as typed; the earlier result is gone, never
    // shown beside an input it does not belong to.
    QCOMPARE(t.texts(0), QStringList(7, QString()));
    QCOMPARE(t.texts(1), before1);
}

// A northing typed key by key with a decimal comma stays as typed and is
// named; the field once dropped the comma and 1520582,494 was transformed
// as 1520582494.
void TestTransCoors::decimalCommaTypedIsNamed()
{
    Tool t;
    t.show();
    t.choose(1, QStringLiteral("pcs"), 6240, QStringLiteral("24047"));
    t.choose(0, QStringLiteral("pcs"), 6326, QStringLiteral("32647"));
    const TransformPanel& p = t.panel(1);
    p.lineEditN->clear();
    p.lineEditE->setText(QStringLiteral("662176.290"));
    QTest::keyClicks(p.lineEditN, QStringLiteral("1520582,494"));
    QCOMPARE(p.lineEditN->text(), QStringLiteral("1520582,494"));
    t.panel(0).lineEditN->setText(QStringLiteral("1520582.494"));
    const QStringList before1 = t.texts(1);
    t.dialog->pushButtonProj2ToProj1->click();
    const auto shown = transtest::boxes(t.rec);
    QCOMPARE(shown.size(), 1);
    // Three digits after the comma may as well be thousands: the message
    // says how numbers are written.
    QCOMPARE(shown[0].message.text, QStringLiteral("Input Northing 1520582,494: numbers are written without thousands "
                                                   "separators and with a point for decimals."));
    QCOMPARE(t.texts(0), QStringList(7, QString()));
    QCOMPARE(t.texts(1), before1);
}

void TestTransCoors::failuresShowErrorAndClearTarget_data()
{
    QTest::addColumn<QByteArray>("xml");
    QTest::addColumn<QString>("group");
    QTest::addColumn<qint64>("datum");
    QTest::addColumn<QString>("system");
    QTest::addColumn<QString>("lat");
    QTest::addColumn<QString>("message");
    const QByteArray none;
    // The south pole lies outside a northern Lambert cone.
    QTest::newRow("PROJ cannot transform") << none << "ldp" << qint64(6301) << "12" << "-90" << "";
    QTest::newRow("latitude beyond the pole") << none << "ldp" << qint64(6301) << "11" << "95"
                                              << "Input Latitude 95 is not between -90° and 90°.";
    QTest::newRow("empty LDP list") << none << "ldp" << qint64(6258) << "" << "36"
                                    << "Panel 2 (right): No LDP is chosen: the list of datum European Terrestrial "
                                       "Reference System 1989 ensemble (6258) is empty";
    QTest::newRow("LDP parameter no number") << none << "ldp" << qint64(6240) << "24" << "13"
                                             << "Panel 2 (right): LDP 24 on datum 6240 cannot be built: ";
    // A datum list without a current item (a restored index beyond the list
    // now takes the default instead).
    QTest::newRow("no datum chosen") << none << "pcs" << qint64(-1) << "" << "13"
                                     << "Panel 2 (right): No datum is chosen.";
}

void TestTransCoors::failuresShowErrorAndClearTarget()
{
    QFETCH(QByteArray, xml);
    QFETCH(QString, group);
    QFETCH(qint64, datum);
    QFETCH(QString, system);
    QFETCH(QString, lat);
    QFETCH(QString, message);
    Tool t(xml.isEmpty() ? std::nullopt : std::optional<QByteArray>(xml));
    t.show();
    preciseSettings(t);
    if (!group.isEmpty())
        t.choose(1, group, datum, system);
    t.panel(0).lineEditLat->setText(lat);
    t.panel(0).lineEditLong->setText(QStringLiteral("139.5"));
    t.panel(1).lineEditName->setText(QStringLiteral("old"));
    t.panel(1).lineEditN->setText(QStringLiteral("old N"));
    const QStringList before0 = t.texts(0);
    t.dialog->pushButtonProj1ToProj2->click();
    const auto shown = transtest::boxes(t.rec);
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown[0].message.title, QStringLiteral("Error"));
    QVERIFY2(shown[0].message.text.startsWith(message), qPrintable(shown[0].message.text));
    QCOMPARE(t.texts(0), before0);
    QCOMPARE(t.texts(1), QStringList(7, QString()));
}

void TestTransCoors::decimalsFromSettingsAtWriting()
{
    Tool t;
    t.show();
    t.choose(0, QStringLiteral("gcs"), 6326);
    t.choose(1, QStringLiteral("pcs"), 6326, QStringLiteral("32647"));
    t.panel(0).comboBoxAngFormat->setCurrentIndex(AngleDegree);
    t.panel(0).lineEditLat->setText(QStringLiteral("13.75"));
    t.panel(0).lineEditLong->setText(QStringLiteral("100.5"));
    t.dialog->pushButtonProj1ToProj2->click();
    const TransformPanel& p = t.panel(1);
    QCOMPARE(p.lineEditN->text(), QStringLiteral("1520582.494"));
    QCOMPARE(p.lineEditE->text(), QStringLiteral("662176.290"));
    QCOMPARE(p.lineEditSF->text(), QStringLiteral("0.999925344")); // 9 decimals by default
    QCOMPARE(p.lineEditLat->text(), QStringLiteral("13°45'0.00000") + DQ + QStringLiteral("N"));
    // Degrees, minutes and seconds with five decimals, no hemisphere letter.
    QVERIFY(QRegularExpression(QStringLiteral("^0°21'23\\.78\\d{3}\"$")).match(p.lineEditConv->text()).hasMatch());
    t.settings().setValue(QStringLiteral("GridCoordinatesDecimal"), 0);
    t.options.accept();
    QCOMPARE(p.lineEditN->text(), QStringLiteral("1520582.494"));
    t.dialog->pushButtonProj1ToProj2->click();
    QCOMPARE(p.lineEditN->text(), QStringLiteral("1520582"));
    QCOMPARE(p.lineEditE->text(), QStringLiteral("662176"));
    // Back the other way: the written texts are read as typed, so the
    // whole metres give a latitude a little off the typed one.
    t.panel(0).comboBoxAngFormat->setCurrentIndex(AngleDegree);
    t.dialog->pushButtonProj2ToProj1->click();
    const double lat = number(t.panel(0).lineEditLat);
    QVERIFY(lat != 13.75 && std::abs(lat - 13.75) < 1e-5);
    QCOMPARE(t.panel(0).lineEditName->text(), QString());
}

void TestTransCoors::convergenceSwitch_data()
{
    QTest::addColumn<int>("panel");
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("after");
    for (int panel = 0; panel < 2; ++panel) {
        const QByteArray n = QByteArray::number(panel + 1);
        QTest::newRow("degrees to DMS " + n) << panel << 0 << 1 << "-0.5123456789" << "-0°30'44.44444" + DQ;
        QTest::newRow("degrees to DM " + n) << panel << 0 << 2 << "-0.5123456789" << "-0°30.74074'";
        QTest::newRow("DM to DMS " + n) << panel << 2 << 1 << "-0°30.74074'" << "-0°30'44.44440" + DQ;
        QTest::newRow("DMS to degrees " + n) << panel << 1 << 0 << "-0°30'44.44444" + DQ << "-0.5123456778";
        QTest::newRow("DM to degrees " + n) << panel << 2 << 0 << "-0°30.74074'" << "-0.5123456667";
        QTest::newRow("whole to DMS " + n) << panel << 0 << 1 << "1.25" << "1°15'0.00000" + DQ;
        QTest::newRow("empty " + n) << panel << 0 << 2 << "" << "";
    }
}

void TestTransCoors::convergenceSwitch()
{
    QFETCH(int, panel);
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(QString, before);
    QFETCH(QString, after);
    Tool t;
    t.show();
    const TransformPanel& p = t.panel(panel);
    const TransformPanel& other = t.panel(1 - panel);
    p.comboBoxAngFormat->setCurrentIndex(from);
    other.lineEditConv->setText(QStringLiteral("0.25"));
    p.lineEditConv->setText(before);
    p.comboBoxAngFormat->setCurrentIndex(to);
    QCOMPARE(p.lineEditConv->text(), after);
    QCOMPARE(t.dialog->currentFormat(panel), to);
    // The other panel keeps its texts and format.
    QCOMPARE(other.lineEditConv->text(), QStringLiteral("0.25"));
    QCOMPARE(t.dialog->currentFormat(1 - panel), int(AngleDMS));
}

void TestTransCoors::unsupportedSurvivesSwitch()
{
    Tool t;
    t.show();
    const TransformPanel& p = t.panel(0);
    p.lineEditLat->setText(QStringLiteral("45"));
    p.lineEditConv->setText(QStringLiteral("Unsupported"));
    p.comboBoxAngFormat->setCurrentIndex(AngleDegree);
    QCOMPARE(p.lineEditConv->text(), QStringLiteral("Unsupported"));
    QCOMPARE(t.dialog->currentFormat(0), int(AngleDegree));
    // The switch completed: the latitude was converted and the decimal
    // validator installed.
    QCOMPARE(p.lineEditLat->text(), QStringLiteral("45.0000000000"));
    QVERIFY(p.lineEditLat->validator());
    p.comboBoxAngFormat->setCurrentIndex(AngleDM);
    QCOMPARE(p.lineEditConv->text(), QStringLiteral("Unsupported"));
    QCOMPARE(t.dialog->currentFormat(0), int(AngleDM));
}

void TestTransCoors::fillAngleTexts()
{
    // Written in the target's format: -18.543235, 150.0232255.
    const QStringList expected[3] = {
        {"-18.5432350000", "150.0232255000"},
        {"18°32'35.64600" + DQ + "S", "150°1'23.61180" + DQ + "E"},
        {"18°32.59410000'S", "150°1.39353000'E"},
    };
    for (int format = 0; format < 3; ++format) {
        Tool t;
        t.show();
        t.choose(0, QStringLiteral("gcs"), 6326);
        t.choose(1, QStringLiteral("gcs"), 6326);
        t.panel(0).comboBoxAngFormat->setCurrentIndex(AngleDegree);
        t.panel(1).comboBoxAngFormat->setCurrentIndex(format);
        t.panel(0).lineEditLat->setText(QStringLiteral("-18.543235"));
        t.panel(0).lineEditLong->setText(QStringLiteral("150.0232255"));
        t.dialog->pushButtonProj1ToProj2->click();
        QCOMPARE((QStringList{t.panel(1).lineEditLat->text(), t.panel(1).lineEditLong->text()}), expected[format]);
    }
}

QTEST_MAIN(TestTransCoors)
#include "moc_utm2geo_fixture.cpp"
#include "tst_transcoors.moc"
