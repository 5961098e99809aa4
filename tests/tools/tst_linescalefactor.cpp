#include "scalefactor_fixture.h"

#include "core/base/numbers.h"
#include "databases/geoprojcoorsdb.h"
#include "tools/linescalefactor/linescalefactordialog.h"
#include "markingtranslator.h"

#include <QLineEdit>
#include <QPushButton>
#include <cmath>

using namespace qm;
using Call = RecordingInteraction::Call;
using Tool = sftest::Tool<LineScaleFactorDialog>;

class TestLineScaleFactor : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void averagesAgreeWithDenseMean_data();
    void averagesAgreeWithDenseMean();
    void geoidStepsFollowTheHeights();
    void inputMessages_data();
    void inputMessages();
    void crsChoice();
    void dropAndStore();
    void dropClearsThePreviousLine();
    void mapPage();
    void kmlFile();
};

void TestLineScaleFactor::initTestCase()
{
    initWidgetResources();
}

void TestLineScaleFactor::averagesAgreeWithDenseMean_data()
{
    // tests/data/scale/gridlines.txt: the mean of k along the segment from
    // 2001 samples (PROJ's inverse, GeographicLib's k); Simpson's rule meets
    // it to 2e-10 on these lines.
    QTest::addColumn<QString>("group");
    QTest::addColumn<qint64>("datum");
    QTest::addColumn<qint64>("system");
    QTest::addColumn<QStringList>("line"); // N1 E1 N2 E2
    QTest::addColumn<double>("meank");
    QTest::newRow("UTM 47N across the central meridian")
        << "pcs" << qint64(6326) << qint64(32647) << QStringList{"1480000", "430000", "1530000", "575000"}
        << 0.999621749753546;
    QTest::newRow("Tokyo LCC LDP") << "ldp" << qint64(6301) << qint64(12)
                                   << QStringList{"95000", "60000", "125000", "75000"} << 1.000012145716175;
    // NTF (Paris) counts in grads from Paris: k at the latitude and
    // longitude in degrees from Greenwich.
    QTest::newRow("NTF (Paris) Lambert zone II") << "pcs" << qint64(6807) << qint64(27572)
                                                 << QStringList{"2220000", "605000", "2180000", "620000"}
                                                 << 0.999879060795521;
}

void TestLineScaleFactor::averagesAgreeWithDenseMean()
{
    QFETCH(QString, group);
    QFETCH(qint64, datum);
    QFETCH(qint64, system);
    QFETCH(QStringList, line);
    QFETCH(double, meank);
    Tool t;
    t.settings().setValue(QStringLiteral("ScaleFactorDecimal"), 12);
    t.show();
    t.choose(group, datum, system);
    t.type(0, QStringLiteral("A"), line[0], line[1], 0, QStringLiteral("100"));
    t.type(1, QStringLiteral("B"), line[2], line[3], 0, QStringLiteral("300"));
    t.dialog->pushButtonCompute->click();
    QVERIFY(t.boxes().isEmpty());
    const LineScaleFactorDialog& d = *t.dialog;
    const double gsf = d.lineEditAverageGSF->text().toDouble();
    QVERIFY2(std::abs(gsf - meank) < 2e-10, qPrintable(d.lineEditAverageGSF->text()));
    // Simpson's rule over the three shown factors, the mean of the three
    // elevation factors, their product.
    const auto value = [](const QLineEdit* e) { return e->text().toDouble(); };
    QVERIFY(std::abs(gsf - (value(d.lineEditGSF1) + 4 * value(d.lineEditGSFM) + value(d.lineEditGSF2)) / 6) < 2e-12);
    const double esf = (value(d.lineEditESF1) + value(d.lineEditESFM) + value(d.lineEditESF2)) / 3;
    QVERIFY(std::abs(value(d.lineEditAverageESF) - esf) < 2e-12);
    QVERIFY(std::abs(value(d.lineEditAverageCSF) - esf * gsf) < 2e-12);
    // Ellipsoidal heights: the mid point at their mean, between the ends.
    QVERIFY(value(d.lineEditESF1) > value(d.lineEditESFM) && value(d.lineEditESFM) > value(d.lineEditESF2));
    QVERIFY(d.pushButtonGMap->isEnabled() && d.pushButtonSaveKML->isEnabled());
}

void TestLineScaleFactor::geoidStepsFollowTheHeights()
{
    Tool t;
    t.show();
    t.choose(QStringLiteral("pcs"), 6326, 32647);
    t.type(0, QStringLiteral("A"), QStringLiteral("1493000"), QStringLiteral("661000"), 1, QStringLiteral("10"));
    t.type(1, QStringLiteral("B"), QStringLiteral("1520000"), QStringLiteral("690000"), 0, QStringLiteral("30"));
    const GridPointForm& f2 = t.dialog->pointForm(1);
    f2.lineEditGeoidHeight->setText(QStringLiteral("kept"));
    t.dialog->pushButtonCompute->click();
    QVERIFY(t.boxes().isEmpty());
    // Only the orthometric end gets a geoid height: h = H + N on WGS 84.
    const GridPointForm& f1 = t.dialog->pointForm(0);
    const double N1 = f1.lineEditGeoidHeight->text().toDouble();
    QVERIFY(N1 < -20 && N1 > -40); // EGM96 in the Gulf of Thailand
    QVERIFY(std::abs(f1.lineEditEllHeight->text().toDouble() - (10 + N1)) < 0.0011);
    QCOMPARE(f2.lineEditGeoidHeight->text(), QString()); // nothing of an earlier run stays
    QVERIFY(!t.dialog->lineEditAverageCSF->text().isEmpty());
}

void TestLineScaleFactor::inputMessages_data()
{
    QTest::addColumn<QStringList>("fields"); // N1 E1 H1 N2 E2 H2
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("focus");
    QTest::newRow("easting 1 before northing 2") << QStringList{"1493000", "", "1", "", "690000", "1"}
                                                 << "Input Easting cannot be empty or not a number." << "lineEditX1";
    QTest::newRow("a lone minus as northing 2") << QStringList{"1493000", "661000", "1", "-", "690000", "1"}
                                                << "Input Northing cannot be empty or not a number." << "lineEditY2";
    QTest::newRow("coordinates before heights") << QStringList{"1493000", "661000", "", "1520000", "", "1"}
                                                << "Input Easting cannot be empty or not a number." << "lineEditX2";
    QTest::newRow("empty height of point 2") << QStringList{"1493000", "661000", "1", "1520000", "690000", ""}
                                             << "Input Orthometric Height cannot be empty or not a number." << "";
}

void TestLineScaleFactor::inputMessages()
{
    QFETCH(QStringList, fields);
    QFETCH(QString, message);
    QFETCH(QString, focus);
    Tool t;
    t.show();
    t.choose(QStringLiteral("pcs"), 6326, 32647);
    t.type(0, QStringLiteral("A"), fields[0], fields[1], 1, fields[2]);
    t.type(1, QStringLiteral("B"), fields[3], fields[4], 1, fields[5]);
    t.dialog->pushButtonCompute->click();
    const auto shown = t.boxes();
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown[0].message.title, QStringLiteral("Error"));
    QCOMPARE(shown[0].message.text, message);
    if (!focus.isEmpty())
        QCOMPARE(t.dialog->focusWidget()->objectName(), focus);
    QVERIFY(t.dialog->lineEditAverageCSF->text().isEmpty());
    QVERIFY(!t.dialog->pushButtonGMap->isEnabled());
}

void TestLineScaleFactor::crsChoice()
{
    const QByteArray xml = "<?xml version=\"1.0\"?>\n<root><LineScaleFactor><Group>1</Group><System>0</System>"
                           "<Datum>374</Datum></LineScaleFactor></root>\n";
    {
        Tool t(xml);
        QCOMPARE(t.dialog->comboBoxGroup->currentData().toString(), QStringLiteral("ldp"));
        QCOMPARE(t.dialog->comboBoxDatum->currentData().toLongLong(), 6326);
        t.show();
        t.choose(QStringLiteral("ldp"), 6301, 12);
        t.dialog->close();
        Tool again(qmtest::readFile(t.xmlFile()));
        QCOMPARE(again.dialog->comboBoxSystem->currentData().toLongLong(), 12);
    }
    // An element that cannot be read: the tool opens on the shipped default,
    // a projected system of WGS 84.
    Tool broken(QByteArray("<root><Other/></root>"));
    QVERIFY(broken.dialog);
    QCOMPARE(broken.dialog->comboBoxGroup->currentData().toString(), QStringLiteral("pcs"));
    QCOMPARE(broken.dialog->comboBoxDatum->currentData().toLongLong(), 6326);
    // An oblique Mercator LDP leaves Compute disabled.
    broken.choose(QStringLiteral("ldp"), 6301, 13);
    QVERIFY(!broken.dialog->pushButtonCompute->isEnabled());

    // The labels that the group and vertical-reference slots set are looked
    // up under the context "DialogPSF".
    const qmtest::MarkingTranslator psf(QStringLiteral("DialogPSF"));
    Tool marked;
    marked.show();
    marked.choose(QStringLiteral("ldp"), 6301, 12);
    marked.type(1, QStringLiteral("B"), QString(), QString(), 0, QString());
    QCOMPARE(marked.dialog->pointForm(1).labelY->text(), QStringLiteral("T:Northing : "));
    QCOMPARE(marked.dialog->pointForm(1).labelHeight->text(), QStringLiteral("T:Ellipsoidal Height (h) : "));
    marked.type(1, QStringLiteral("B"), QString(), QString(), 1, QString());
    QCOMPARE(marked.dialog->pointForm(1).labelHeight->text(), QStringLiteral("T:Orthometric Height (H) : "));
}

void TestLineScaleFactor::dropAndStore()
{
    Tool t;
    t.show();
    t.choose(QStringLiteral("pcs"), 6326, 32647);
    t.type(0, QStringLiteral("A"), QStringLiteral("1"), QStringLiteral("2"), 1, QStringLiteral("3"));
    t.dialog->pushButtonGMap->setEnabled(true);
    // An LDP point dropped on point No. 2: the group switches, which empties
    // point No. 1's coordinates; the point fills point No. 2 only.
    sftest::drop(t.dialog->pointForm(1).lineEditX,
                 sftest::record(2, QStringLiteral("L"), QStringLiteral("110113.8120"), QStringLiteral("88311.8550"),
                                QStringLiteral("5"), 0, 12, 6301));
    QCOMPARE(t.dialog->comboBoxSystem->currentData().toLongLong(), 12);
    const GridPointForm& f1 = t.dialog->pointForm(0);
    const GridPointForm& f2 = t.dialog->pointForm(1);
    QCOMPARE((QStringList{f1.lineEditName->text(), f1.lineEditY->text(), f1.lineEditX->text()}),
             (QStringList{"A", "", ""}));
    QCOMPARE((QStringList{f2.lineEditName->text(), f2.lineEditY->text(), f2.lineEditX->text(), f2.lineEditHeight->text()}),
             (QStringList{"L", "110113.8120", "88311.8550", "5"}));
    QCOMPARE(f2.comboBoxVertRef->currentIndex(), 0);
    QVERIFY(!t.dialog->pushButtonGMap->isEnabled());
    // A refused record (a geographic point) withdraws the map and KML
    // buttons as well; the name fields of this tool take no drops.
    t.dialog->pushButtonGMap->setEnabled(true);
    t.dialog->pushButtonSaveKML->setEnabled(true);
    sftest::drop(f1.groupBox, sftest::record(0, QStringLiteral("G"), QStringLiteral("13.5"), QStringLiteral("100.5"),
                                             QString(), -1, 4326, 6326));
    QCOMPARE(t.boxes().size(), 1);
    QCOMPARE(t.boxes().last().message.title, QStringLiteral("Coordinate Reference System mismatched"));
    QVERIFY(!t.dialog->pushButtonGMap->isEnabled());
    QVERIFY(!t.dialog->pushButtonSaveKML->isEnabled());
    sftest::drop(f1.lineEditName, sftest::record(1, QStringLiteral("X"), QStringLiteral("1"), QStringLiteral("2"),
                                                 QString(), 0, 32647, 6326));
    QCOMPARE(f1.lineEditName->text(), QStringLiteral("A"));
    t.rec.clear();
    // Point No. 2 stored: four decimals, its own vertical reference.
    f2.lineEditY->setText(QStringLiteral("110113.81234"));
    t.rec.messageAnswers.enqueue(QMessageBox::Yes);
    f2.pushButtonStorePoint->click();
    QCOMPARE(sftest::storedRows(t.pointsFile()),
             (QList<QVariantList>{{"L", "110113.8123", "88311.8550", "5", 0, 2, 12, 6301, -1}}));
    QCOMPARE(t.boxes().size(), 1);
}

// A dropped point replaces the line: before, the heights, geoid heights,
// every factor and the averages of the previous line stayed beside it.
void TestLineScaleFactor::dropClearsThePreviousLine()
{
    Tool t;
    t.show();
    t.choose(QStringLiteral("pcs"), 6326, 32647);
    t.type(0, QStringLiteral("A"), QStringLiteral("1493000"), QStringLiteral("661000"), 1, QStringLiteral("10"));
    t.type(1, QStringLiteral("B"), QStringLiteral("1520000"), QStringLiteral("690000"), 1, QStringLiteral("30"));
    t.dialog->pushButtonCompute->click();
    QVERIFY(t.boxes().isEmpty());
    const LineScaleFactorDialog& d = *t.dialog;
    const GridPointForm& f1 = d.pointForm(0);
    const GridPointForm& f2 = d.pointForm(1);
    const QList<QLineEdit*> results{f1.lineEditGeoidHeight, f1.lineEditEllHeight, f2.lineEditGeoidHeight,
                                    f2.lineEditEllHeight, d.lineEditESF1, d.lineEditGSF1, d.lineEditESF2,
                                    d.lineEditGSF2, d.lineEditESFM, d.lineEditGSFM, d.lineEditAverageESF,
                                    d.lineEditAverageGSF, d.lineEditAverageCSF};
    for (const QLineEdit* edit : results)
        QVERIFY2(!edit->text().isEmpty(), qPrintable(edit->objectName()));
    // The same system: point No. 2 replaced, point No. 1 kept.
    sftest::drop(f2.groupBox, sftest::record(1, QStringLiteral("C"), QStringLiteral("1500000"),
                                             QStringLiteral("670000"), QStringLiteral("20"), 1, 32647, 6326));
    QVERIFY(t.boxes().isEmpty());
    QCOMPARE((QStringList{f2.lineEditName->text(), f2.lineEditY->text(), f2.lineEditX->text(), f2.lineEditHeight->text()}),
             (QStringList{"C", "1500000", "670000", "20"}));
    QCOMPARE(f1.lineEditY->text(), QStringLiteral("1493000"));
    for (const QLineEdit* edit : results)
        QVERIFY2(edit->text().isEmpty(), qPrintable(edit->objectName()));
    // Computed again, the line of A and C has its own results.
    t.dialog->pushButtonCompute->click();
    QVERIFY(t.boxes().isEmpty());
    QVERIFY(!d.lineEditAverageCSF->text().isEmpty());
    QVERIFY(!f2.lineEditGeoidHeight->text().isEmpty());
    // A refused record (a geographic point) is no new input: the results
    // stay.
    sftest::drop(f1.groupBox, sftest::record(0, QStringLiteral("G"), QStringLiteral("13.5"), QStringLiteral("100.5"),
                                             QString(), -1, 4326, 6326));
    QCOMPARE(t.boxes().size(), 1);
    QVERIFY(!d.lineEditAverageCSF->text().isEmpty());
}

void TestLineScaleFactor::mapPage()
{
    Tool t;
    t.show();
    t.choose(QStringLiteral("pcs"), 6326, 32647);
    // Along the central meridian 99E: one meridian still gets a map.
    t.type(0, QStringLiteral("South"), QStringLiteral("0"), QStringLiteral("500000"), 0, QStringLiteral("0"));
    t.type(1, QStringLiteral("North"), QStringLiteral("20000"), QStringLiteral("500000"), 0, QStringLiteral("0"));
    t.dialog->pushButtonCompute->click();
    t.dialog->pushButtonGMap->click();
    auto maps = t.rec.calls(Call::ShowMap);
    QCOMPARE(maps.size(), 1);
    const QString html = maps[0].map.html;
    QVERIFY(html.contains(QStringLiteral("key=TESTKEY")));
    QVERIFY(html.contains(QStringLiteral("CSF=") + t.dialog->lineEditAverageCSF->text()));
    QVERIFY(html.contains(QStringLiteral("South")) && html.contains(QStringLiteral("North")));
    QVERIFY(html.contains(QStringLiteral("0.090"))); // centre: the grid mid point, 0.0904 N
    QVERIFY(!html.contains(QStringLiteral("zoom: 16,")));
    // Coincident end points: the point alone at zoom 16, no CSF marker.
    t.dialog->pointForm(1).lineEditY->setText(QStringLiteral("0"));
    t.dialog->pushButtonGMap->click();
    maps = t.rec.calls(Call::ShowMap);
    QCOMPARE(maps.size(), 2);
    QVERIFY(maps[1].map.html.contains(QStringLiteral("zoom: 16,")));
    QVERIFY(maps[1].map.html.contains(QStringLiteral("Line Scale Factor")));
    QVERIFY(!maps[1].map.html.contains(QStringLiteral("CSF=")));
}

void TestLineScaleFactor::kmlFile()
{
    Tool t;
    t.settings().setValue(QStringLiteral("GEDrawLineColor"), QStringLiteral("#ff8000"));
    t.show();
    t.choose(QStringLiteral("pcs"), 6326, 32647);
    t.type(0, QStringLiteral("A"), QStringLiteral("0"), QStringLiteral("500000"), 0, QStringLiteral("0"));
    t.type(1, QStringLiteral("B"), QStringLiteral("20000"), QStringLiteral("520000"), 0, QStringLiteral("0"));
    t.dialog->pushButtonCompute->click();
    const QString csf = t.dialog->lineEditAverageCSF->text();
    const QString path = t.dir.filePath(QStringLiteral("line.kml"));
    const QByteArray xml = t.saveKml(path);
    QVERIFY(!xml.isEmpty());
    QCOMPARE(sftest::xmlTexts(xml, "name"),
             (QStringList{"A", "B", QStringLiteral("Combined Scale Factor=") + csf, "Combined Scale Factor"}));
    QCOMPARE(sftest::xmlTexts(xml, "description").value(0), QStringLiteral("Combined Scale Factor = ") + csf);
    QVERIFY(xml.contains("ff0080ff"));
    for (const char* colour : {"ff90ee90", "ffd4ff7f", "ffc1b6ff"})
        QVERIFY2(xml.contains(colour), colour);
    // The line runs through the mid point: three positions.
    const QStringList coordinates = sftest::xmlTexts(xml, "coordinates");
    QCOMPARE(coordinates.size(), 4);
    QCOMPARE(coordinates[3].simplified().split(QLatin1Char(' ')).size(), 3);
    QCOMPARE(t.rec.calls(Call::OpenUrl).size(), 1);
    // Without points: the line string alone.
    t.settings().setValue(QStringLiteral("GEDrawPin"), false);
    QCOMPARE(sftest::xmlTexts(t.saveKml(path), "name"), QStringList{"Combined Scale Factor"});
}

QTEST_MAIN(TestLineScaleFactor)
#include "moc_utm2geo_fixture.cpp"
#include "tst_linescalefactor.moc"
