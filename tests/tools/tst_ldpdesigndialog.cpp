// The LDP design tool: the choice read from crs.xml, the form on show, K0
// with the geoid step (references from cct, cs2cs and GeographicLib in
// tests/data/ldpdesign), its messages, the angle-format switch, storing the
// centre and dropping points, the map page and the KML file at the centre's
// WGS 84 position.

#include "catalogue_fixtures.h"
#include "config/readwriteXMLFile.h"
#include "core/base/constants.h"
#include "core/stores/geoprojrecord.h"
#include "core/compute/usersettings.h"
#include "tools/ldpdesign/ldpdesigndialog.h"
#include "widgets/extended.h"
#include "widgets/interaction.h"
#include "../databases/pointsdb_fixture.h"
#include "fakeoptions.h"
#include "sqlfixture.h"
#include "testsupport.h"
#include "windowevents.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QUuid>
#include <QXmlStreamReader>
#include <QtTest>
#include <memory>

using namespace qm;
using Call = RecordingInteraction::Call;

namespace {

// The quote mark that ends the seconds of a DMS angle, kept as a string of its own so that it can
// be joined into texts such as 36°6'0.00000"N without escapes in the middle of the literal.
const QString DQ = QStringLiteral("\"");
// A position in the datum box, not a datum code. choiceFromCrsXml checks that the item there
// carries code 6326, so if the catalogue's list gains or loses a datum before it, this number and
// the "0 2 374" row have to move together.
constexpr int WGS84_DATUM_INDEX = 374;

using FakeOptions = qmtest::FakeOptions;

// Missing leaves the path of crs.xml free, so that choiceFromCrsXml can put a file of its own
// there and then build the dialog a second time.
enum class CrsFile { Default, Missing };

// One complete set-up for a dialog: a temporary directory with both databases, the options, a
// recorder for message boxes, file dialogs, maps and opened links, and the dialog. The members
// refer to one another, so their order of declaration matters: C++ builds them from the top and
// destroys them from the bottom.
struct Tool {
    // The dialog is built last because it reads crs.xml while it is constructed; a file written
    // after that would have no effect on the choice in its boxes.
    explicit Tool(CrsFile crs = CrsFile::Default)
    {
        // The directory has to exist before the next steps, because creating a link does not
        // create the folders on its path.
        QDir(dir.path()).mkpath(QStringLiteral("database"));
        // The catalogue is linked, not copied, so the tests work on the built file itself and must
        // not write to it. qFatal ends the whole run; a QVERIFY here would merely return from the
        // constructor and let the test go on with half a set-up.
        if (!QFile::link(qmtest::builtCatalogue(), dir.filePath(QStringLiteral("database/coorrefsys.db"))))
            qFatal("cannot link the catalogue");
        if (qmtest::makePointsDatabase(dir.path(), false).isEmpty())
            qFatal("cannot build the points database");
        if (crs == CrsFile::Default)
            readWriteCRSXMLFile().createNewXMLFile(crsFile(), COORREFSYS);
        // Two markers of different colours, with the map set to index 1 and the KML file to index
        // 0. The map test looks for FF0000 and the KML test for 0000FF.png, so a mix-up of the two
        // pin settings makes them fail.
        settings().setValue(QStringLiteral("PinMarkerFiles"),
                            QStringList{dir.filePath(QStringLiteral("markers/0000FF.png")),
                                        dir.filePath(QStringLiteral("markers/FF0000.png"))});
        settings().setValue(QStringLiteral("GMPin1Style"), 1);
        settings().setValue(QStringLiteral("GEPin1Style"), 0);
        // Index 0 is the model behind the EGM96 reference values. axisScaleFactor does not set it
        // again and relies on this line.
        settings().setValue(QStringLiteral("DefaultGeoidModel"), 0);
        dialog = make();
    }
    // Builds a further dialog on the same directory and options, and the caller owns it. In
    // "t.dialog = t.make()" the new dialog is complete before the old one is destroyed, so for a
    // moment both exist.
    std::unique_ptr<LDPDesignDialog> make()
    {
        return std::make_unique<LDPDesignDialog>(toolContext(nullptr, &options, 1.0, QStringLiteral("TESTKEY"),
                                                             QStringLiteral("LDP Design"), dir.path()));
    }
    QString crsFile() const { return dir.filePath(QStringLiteral("crs.xml")); }
    QString pointsFile() const { return dir.filePath(QStringLiteral("database/mycoordinatesdb.s3db")); }
    UserSettings& settings() { return options.getSettings(); }
    // Needed before a test asks isVisible(), which is false for the children of a window that is
    // not shown. A failing QVERIFY in here returns from this helper alone: the test is marked as
    // failed, but its remaining lines still run.
    void show()
    {
        dialog->show();
        QVERIFY(QTest::qWaitForWindowExposed(dialog.get()));
    }
    // Chooses by datum code, the item data, so that tests do not depend on the order of the list.
    // findData gives -1 for an unknown code, and the failure then prints that code.
    void selectDatum(qint64 code)
    {
        const int i = dialog->comboBoxDatum->findData(code);
        QVERIFY2(i >= 0, qPrintable(QString::number(code)));
        dialog->comboBoxDatum->setCurrentIndex(i);
    }
    // A centre in decimal degrees.
    void setCentre(const QString& name, const QString& lat, const QString& lon)
    {
        // The format comes before the texts because a change of format converts whatever the two
        // fields hold. Set afterwards, it would try to read the decimal degrees in the format
        // chosen before.
        dialog->comboBoxAngleFormat->setCurrentIndex(AngleDegree);
        dialog->lineEditName->setText(name);
        dialog->lineEditCenLat->setText(lat);
        dialog->lineEditCenLong->setText(lon);
    }
    // The texts of the recorded message boxes in the order they came, counted from the start of
    // the Tool or from the last rec.clear().
    QStringList boxTexts() const
    {
        QStringList texts;
        for (const Call& c : rec.calls(Call::MessageBox))
            texts << c.message.text;
        return texts;
    }
    QTemporaryDir dir;
    FakeOptions options;
    RecordingInteraction rec;
    // Bound to rec, so it has to be declared after it: the recorder then exists when this is built
    // and still exists when this is destroyed.
    ScopedInteraction use{rec};
    // Declared last, so it is destroyed first, while the options, the recorder and the directory
    // it works with are still there.
    std::unique_ptr<LDPDesignDialog> dialog;
};

// The rows of the points database, with the columns in the order storeAndDropBack reads them:
// name, latitude, longitude, height, height reference, point group, CRS, datum code and angle
// format.
QList<QVariantList> storedPoints(const QString& dbFile)
{
    return qmtest::storedPointRows(dbFile);
}

// Builds the text of a dragged point as "Key:value" fields joined by RECORD_SEPARATOR, the
// separator at which drop() splits it again. Y is the latitude and X the longitude. The header can
// be replaced, which drops_data uses to offer a record of another kind.
QString record(const QString& name, const QString& y, const QString& x, const QString& height, int vertref,
               int group, int crs, int datum, int format, const QString& header = QStringLiteral("GeoProj"))
{
    return QStringList{QStringLiteral("Header:") + header,
                       QStringLiteral("PointName:") + name,
                       QStringLiteral("Y:") + y,
                       QStringLiteral("X:") + x,
                       QStringLiteral("Height:") + height,
                       QStringLiteral("VertRef:%1").arg(vertref),
                       QStringLiteral("PointGroup:%1").arg(group),
                       QStringLiteral("CRS:%1").arg(crs),
                       QStringLiteral("DatumCode:%1").arg(datum),
                       QStringLiteral("AngleFormat:%1").arg(format)}
        .join(RECORD_SEPARATOR);
}

// Emits the group box's signal directly with the split fields, so what is tested is the dialog's
// handling of a record and not the drag and drop events or their decoding in the widget.
void drop(LDPDesignDialog* d, const QString& text)
{
    Q_EMIT d->groupBoxGeoInit->droppedGeoCoors(text.split(RECORD_SEPARATOR));
}

} // namespace

// Tests that look at the state of a new window, close it or change its files build their own Tool;
// the table tests axisScaleFactor, failuresSayWhyAndClearResults, angleFormatSwitch and drops
// share one window. Qt Test runs the slots in the order of declaration, and the shared window
// carries its settings and texts from one row and one test to the next.
class TestLDPDesignDialog : public QObject {
    Q_OBJECT

private slots:
    void choiceFromCrsXml_data();
    void choiceFromCrsXml();
    void showAndHeightRows();
    void axisScaleFactor_data();
    void axisScaleFactor();
    // Must stay after axisScaleFactor in this list. Its last row leaves DefaultGeoidModel at 5 in
    // the shared settings, and the EGM96 rows of axisScaleFactor count on the 0 from the Tool
    // constructor.
    void failuresSayWhyAndClearResults_data();
    void failuresSayWhyAndClearResults();
    void editsWithdrawMapAndKml();
    void angleFormatSwitch_data();
    void angleFormatSwitch();
    void storeAndDropBack();
    void storeRefusals();
    void drops_data();
    void drops();
    void mapPageAtWgs84Position();
    void kmlFileAtWgs84Position();
    // Qt Test calls this once after the last test function, so the shared window and its temporary
    // directory go while the application object still exists.
    void cleanupTestCase() { m_shared.reset(); }

private:
    // One shown window for the tables whose rows set every field they read
    // (a window takes most of a second to build).
    Tool& shared()
    {
        if (!m_shared) {
            m_shared = std::make_unique<Tool>();
            m_shared->show();
        }
        // Recorded calls start from nothing for the next row, so a test can check their exact
        // number. Field texts, box choices and settings are not reset here; the row has to set
        // those it depends on.
        m_shared->rec.clear();
        return *m_shared;
    }
    std::unique_ptr<Tool> m_shared;
};

// ---------------------------------------------------------------------------

void TestLDPDesignDialog::choiceFromCrsXml_data()
{
    QTest::addColumn<QString>("xml");       // "" no file, "default", or the LDPInit element's texts
    QTest::addColumn<int>("projection");
    QTest::addColumn<int>("datumIndex");
    // False where the labels carry no datum name, true where they end in "(on WGS 84)".
    QTest::addColumn<bool>("labelsNameSystem");

    // Without a file the boxes stand on their first items and the labels name no datum. This
    // differs from a file that is there but cannot be used, which leads to the shipped default
    // with WGS 84.
    QTest::newRow("no file") << "" << 0 << 0 << false;
    QTest::newRow("default entry") << "default" << 0 << WGS84_DATUM_INDEX << true;
    // The numbers become the three values of a CrsComboSelection. The second is the index in the
    // projection box and the third the index in the datum box, so "0 2 374" selects the third
    // projection and WGS 84.
    QTest::newRow("Lambert") << "0 2 374" << 2 << WGS84_DATUM_INDEX << true;
    // Indexes beyond the lists once left both boxes without a choice, then
    // took the first items; now they take the shipped default.
    QTest::newRow("beyond the lists") << "0 7 99999" << 0 << WGS84_DATUM_INDEX << true;
    QTest::newRow("unreadable file") << "garbage" << 0 << WGS84_DATUM_INDEX << true;
}

void TestLDPDesignDialog::choiceFromCrsXml()
{
    QFETCH(QString, xml);
    QFETCH(int, projection);
    QFETCH(int, datumIndex);
    QFETCH(bool, labelsNameSystem);

    // The constructor has already built one dialog without a crs.xml. That one is replaced further
    // down, once the file for this row is in place.
    Tool t(CrsFile::Missing);
    if (xml == QLatin1String("garbage")) {
        QFile f(t.crsFile());
        QVERIFY(f.open(QIODevice::WriteOnly));
        // Neither element is closed, so a reader meets the end of the file inside LDPInit. The
        // file object goes out of scope with this block, which flushes and closes it before the
        // dialog opens the same path.
        f.write("<root><LDPInit>");
    } else if (!xml.isEmpty()) {
        QVERIFY(readWriteCRSXMLFile().createNewXMLFile(t.crsFile(), COORREFSYS));
        if (xml != QLatin1String("default")) {
            const QStringList v = xml.split(QLatin1Char(' '));
            // Replaces the LDPInit entry in the file just created, so the rest of the file is what
            // the program itself writes.
            QVERIFY(readWriteCRSXMLFile().saveFile(t.crsFile(), QStringLiteral("LDPInit"), QString(),
                                                   {CrsComboSelection{v[0].toInt(), v[1].toInt(), v[2].toInt()}}));
        }
    }
    // Read before the dialog is built, so the comparison at the end also notices a write made
    // while the dialog opens and not just one made when it closes.
    const QByteArray before = qmtest::readFile(t.crsFile());
    t.dialog = t.make();
    LDPDesignDialog* d = t.dialog.get();

    QCOMPARE(d->windowTitle(), QStringLiteral("Initial Design Low Distortion Projection (LDP)"));
    // The order of this box is part of the data format: crs.xml and stored points keep the
    // projection as an index. If the items changed places, a stored 2 would no longer mean the
    // item with code 9801.
    QCOMPARE(d->comboBoxProjection->itemData(0).toInt(), 9807);
    QCOMPARE(d->comboBoxProjection->itemData(1).toInt(), 9815);
    QCOMPARE(d->comboBoxProjection->itemData(2).toInt(), 9801);
    QCOMPARE(d->comboBoxProjection->currentIndex(), projection);
    QCOMPARE(d->comboBoxDatum->currentIndex(), datumIndex);
    if (labelsNameSystem) {
        // Ties the index in WGS84_DATUM_INDEX to the datum code, so the test does not pass on a
        // neighbouring item of the list.
        QCOMPARE(d->comboBoxDatum->currentData().toInt(), 6326);
        QCOMPARE(d->labelCenLat->text(), QStringLiteral("Latitude of project center (on WGS 84)"));
        QCOMPARE(d->labelCenLong->text(), QStringLiteral("Longitude of project center (on WGS 84)"));
    } else {
        QCOMPARE(d->labelCenLat->text(), QStringLiteral("Latitude of project center : "));
        QCOMPARE(d->labelCenLong->text(), QStringLiteral("Longitude of project center : "));
    }
    // An unreadable file or indexes beyond the lists are replaced without a message box.
    QVERIFY(t.rec.calls().isEmpty());

    // Another choice, then closing: the file stays as it was.
    t.selectDatum(6301);
    QVERIFY(d->labelCenLat->text().startsWith(QStringLiteral("Latitude of project center (on Tokyo")));
    d->comboBoxProjection->setCurrentIndex(1);
    // Rejecting, closing and destroying the dialog are three places where a choice could be saved,
    // so the file is compared after all three.
    d->reject();
    d->close();
    t.dialog.reset();
    QCOMPARE(qmtest::readFile(t.crsFile()), before);
}

void TestLDPDesignDialog::showAndHeightRows()
{
    // A Tool of its own, because the first checks are about the state in which a new window opens:
    // no map or KML yet, DMS angles and the orthometric case, which is index 1 of the height box.
    Tool t;
    LDPDesignDialog* d = t.dialog.get();
    t.show();
    QVERIFY(!d->pushButtonGMap->isEnabled());
    QVERIFY(!d->pushButtonSaveKML->isEnabled());
    QCOMPARE(d->comboBoxAngleFormat->currentIndex(), int(AngleDMS));
    QCOMPARE(d->comboBoxVertRef->currentIndex(), 1);
    QVERIFY(d->lineEditOrthoHeight->isVisible() && d->lineEditGeoidHeight->isVisible());
    QVERIFY(d->lineEditEllHeight->isReadOnly());

    // setText also works on a read-only field, which blocks typing but not the program. The value
    // set here must survive the change to the ellipsoidal case, where the same field becomes the
    // input.
    d->lineEditEllHeight->setText(QStringLiteral("123.4"));
    d->comboBoxVertRef->setCurrentIndex(0);
    QVERIFY(!d->lineEditOrthoHeight->isVisible() && !d->labelOrthoHeight->isVisible());
    QVERIFY(!d->lineEditGeoidHeight->isVisible() && !d->labelGeoidHeight->isVisible());
    QVERIFY(d->lineEditEllHeight->isVisible() && !d->lineEditEllHeight->isReadOnly());
    QCOMPARE(d->lineEditEllHeight->text(), QStringLiteral("123.4"));
    d->comboBoxVertRef->setCurrentIndex(1);
    QVERIFY(d->lineEditOrthoHeight->isVisible() && d->lineEditGeoidHeight->isVisible());
    QVERIFY(d->lineEditEllHeight->isReadOnly());

    // A later show (the window restored after being minimised) changes
    // nothing; before, it put the form back to DMS and the orthometric case.
    d->comboBoxVertRef->setCurrentIndex(0);
    // Both boxes now differ from the state of a new window, so a reset on the second show would be
    // visible in either of them.
    d->comboBoxAngleFormat->setCurrentIndex(AngleDegree);
    const QString height = d->lineEditEllHeight->text();
    QCOMPARE(qmtest::showAgain(d, qmtest::ShowAgain::MinimiseAndRestore), 1);
    QCOMPARE(d->comboBoxAngleFormat->currentIndex(), int(AngleDegree));
    QCOMPARE(d->comboBoxVertRef->currentIndex(), 0);
    QCOMPARE(d->lineEditEllHeight->text(), height);
}

// ---------------------------------------------------------------------------

void TestLDPDesignDialog::axisScaleFactor_data()
{
    // The expected factors follow K0 = 1 + h0 / RG, with RG the mean radius of the datum's
    // ellipsoid at the centre. On the equator of WGS 84, RG equals the semi-minor axis of about
    // 6356752 m, so 500 m gives 1 + 0.0000786565, shown with 8 decimals as 1.00007866.
    QTest::addColumn<qint64>("datum");
    QTest::addColumn<QString>("lat");
    QTest::addColumn<QString>("lon");
    QTest::addColumn<int>("reference");
    QTest::addColumn<QString>("height");
    // The number of decimals in the K0 text. It is fixed, so zeros at the end are kept: a factor
    // of 1 with 3 decimals reads "1.000".
    QTest::addColumn<int>("decimals"); // ScaleFactorDecimal
    // Empty for an ellipsoidal height, where no geoid step takes place and the geoid field must
    // keep its old text.
    QTest::addColumn<QString>("n0");
    QTest::addColumn<QString>("h0");
    QTest::addColumn<QString>("k0");

    // Ellipsoidal heights: axisscale.txt; the shown texts are its K0 rounded.
    QTest::newRow("equator, 500 m") << qint64(6326) << "0" << "0" << 0 << "500" << 8 << "" << "500" << "1.00007866";
    // A negative height is a valid input and gives a factor below 1: RG is about 6378101 m here,
    // and -50 / 6378101 is -0.00000784.
    QTest::newRow("45N, -50 m") << qint64(6326) << "45" << "10" << 0 << "-50" << 8 << "" << "-50" << "0.99999216";
    QTest::newRow("height 0") << qint64(6326) << "39.7392" << "-104.9903" << 0 << "0" << 3 << "" << "0"
                              << "1.000";
    // Twelve decimals show which ellipsoid was used. The Bessel ellipsoid of this datum gives an
    // RG of about 6370550 m and a K0 of 1.00039243, while WGS 84 would give about 1.00039239.
    QTest::newRow("Tokyo datum, 2500 m") << qint64(6301) << "35.6895" << "139.6917" << 0 << "2500" << 12 << ""
                                         << "2500" << "1.000392430776";
    // Orthometric heights: geoid_egm96.txt (N0 from cct, s from cct, RG
    // from GeographicLib), rounded to 3 and 12 decimals.
    QTest::newRow("Alps, EGM96") << qint64(6326) << "46.5" << "7.9" << 1 << "2000" << 12 << "50.598" << "2050.598"
                                 << "1.000321449548";
    // The geoid height refers to WGS 84, so on another datum h0 is not simply H0 + N0. Here 40 +
    // 39.302 is 79.302, and the change to the Tokyo ellipsoid takes off another 39.516 m, which
    // leaves 39.786.
    QTest::newRow("Tokyo datum, EGM96") << qint64(6301) << "36.1" << "139.7" << 1 << "40" << 12 << "39.302"
                                        << "39.786" << "1.000006245024";
    // A positive H0 can end in a factor below 1: 10 - 31.625 is -21.625, the change of datum adds
    // 16.172, and h0 becomes -5.453.
    QTest::newRow("Indian 1975, EGM96") << qint64(6240) << "13.75" << "100.5" << 1 << "10" << 12 << "-31.625"
                                        << "-5.453" << "0.999999142448";
    // NTF (Paris) counts in grads from Paris; the centre is typed in
    // degrees from Greenwich (K0 1.000024284239504 lies on a rounding edge at
    // 12 decimals).
    QTest::newRow("NTF (Paris), EGM96") << qint64(6807) << "46.8" << "2.5" << 1 << "150" << 11 << "48.272"
                                        << "154.923" << "1.00002428424";
}

void TestLDPDesignDialog::axisScaleFactor()
{
    QFETCH(qint64, datum);
    QFETCH(QString, lat);
    QFETCH(QString, lon);
    QFETCH(int, reference);
    QFETCH(QString, height);
    QFETCH(int, decimals);
    QFETCH(QString, n0);
    QFETCH(QString, h0);
    QFETCH(QString, k0);

    Tool& t = shared();
    LDPDesignDialog* d = t.dialog.get();
    t.settings().setValue(QStringLiteral("ScaleFactorDecimal"), decimals);
    t.selectDatum(datum);
    t.setCentre(QStringLiteral("P"), lat, lon);
    // The height box comes before the height, since the box decides which of the two fields
    // Compute reads and the other one is then left alone or written as a result.
    d->comboBoxVertRef->setCurrentIndex(reference);
    (reference == 0 ? d->lineEditEllHeight : d->lineEditOrthoHeight)->setText(height);
    // A text that is no number, so the checks below can tell whether Compute wrote the field or
    // left it as it was.
    d->lineEditGeoidHeight->setText(QStringLiteral("old"));

    d->pushButtonCompute->click();

    // Checked first, and with the box texts in the failure output, so a refused computation shows
    // its reason and not just a wrong K0.
    QVERIFY2(t.rec.calls().isEmpty(), qPrintable(t.boxTexts().join(QLatin1Char('|'))));
    QCOMPARE(d->lineEditAxisSF->text(), k0);
    // The geoid and ellipsoidal height fields are written for an orthometric
    // height only.
    QCOMPARE(d->lineEditGeoidHeight->text(), n0.isEmpty() ? QStringLiteral("old") : n0);
    QCOMPARE(d->lineEditEllHeight->text(), h0.isEmpty() ? height : h0);
    QVERIFY(d->pushButtonGMap->isEnabled() && d->pushButtonSaveKML->isEnabled());
    // An override cursor applies to the whole application until it is restored, so one left behind
    // by Compute would show over the other windows too.
    QVERIFY(!QApplication::overrideCursor());
}

void TestLDPDesignDialog::failuresSayWhyAndClearResults_data()
{
    QTest::addColumn<QString>("lat");
    QTest::addColumn<QString>("lon");
    QTest::addColumn<int>("reference");
    QTest::addColumn<QString>("height");
    // The value for DefaultGeoidModel during the failing computation; 0 is the model with which
    // the earlier, successful one is made.
    QTest::addColumn<int>("model");
    QTest::addColumn<QStringList>("boxes");  // texts, or parts of them
    QTest::addColumn<QString>("focus");      // object name; "" unchanged
    QTest::addColumn<bool>("unused");

    // The message for a field that is empty or holds no finite number. The argument is the field's
    // label, which for the angles includes the name of the chosen datum.
    const auto input = [](const char* name) {
        return QStringLiteral("Input %1 cannot be empty or not a number.").arg(QLatin1String(name));
    };
    // Each message names its field as the label shows it: before, "Latitude",
    // "Ellipsoidal Height" and "Orthometric Height" named fields labelled
    // otherwise.
    QTest::newRow("both angles empty") << "" << "" << 0 << "100" << 0
                                       << QStringList{input("Latitude of project center (on WGS 84)"),
                                                      input("Longitude of project center (on WGS 84)")}
                                       << "lineEditCenLong"
                                       << false;
    // A text that cannot be read as an angle has a message of its own, which quotes the text and
    // names the format in use; an empty field gets the general one from input().
    QTest::newRow("latitude not a number") << "abc" << "100.5" << 0 << "100" << 0
                                           << QStringList{"Input Latitude of project center (on WGS 84) abc is not "
                                                          "a Degree angle."}
                                           << "lineEditCenLat" << false;
    QTest::newRow("ellipsoidal height inf") << "13.75" << "100.5" << 0 << "inf" << 0
                                            << QStringList{input("Representation ellipsoid height (h0)")}
                                            << "lineEditEllHeight"
                                            << false;
    QTest::newRow("orthometric height empty") << "13.75" << "100.5" << 1 << "" << 0
                                              << QStringList{input("Average orthometric height (H0)")}
                                              << "lineEditOrthoHeight"
                                              << false;
    // One box although the height is empty as well: an unreadable centre ends Compute before the
    // height is looked at. The two angles, in contrast, are both read, so the first row expects
    // two boxes and the focus on the second field.
    QTest::newRow("centre unreadable before height") << "" << "100.5" << 1 << "" << 0
                                                     << QStringList{input("Latitude of project center (on WGS 84)")}
                                                     << "lineEditCenLat" << false;
    QTest::newRow("longitude beyond 180") << "13.75" << "181" << 0 << "100" << 0
                                          << QStringList{"Input Longitude of project center (on WGS 84) 181 is not "
                                                         "between -180° and 180°."}
                                          << "lineEditCenLong" << false;
    // The height is close to minus the radius at this latitude, about 6359157 m, so without the
    // limit 1 + h0 / RG would come out near 0.
    QTest::newRow("height beyond 100 km") << "13.75" << "100.5" << 1 << "-6359127.872" << 0
                                          << QStringList{"Input Average orthometric height (H0) -6359127.872 m is "
                                                         "beyond ±100 km"}
                                          << "lineEditOrthoHeight" << false;
    QTest::newRow("height with a decimal comma")
        << "13.75" << "100.5" << 1 << "12,5" << 0
        << QStringList{"Input Average orthometric height (H0) 12,5: use a point as the decimal separator."} << "lineEditOrthoHeight"
        << false;
    // Within ±100 km as typed, beyond as h0 = H0 + N0 (N0 -31.625 there, see
    // "Indian 1975, EGM96" above): before, K0 was computed from it and only
    // Store refused it.
    QTest::newRow("derived height beyond 100 km")
        << "13.75" << "100.5" << 1 << "-99970" << 0
        << QStringList{"Input Average orthometric height (H0) -99970 m gives an ellipsoidal height of -100001.6"}
        << "" << false;
    // The default model's grid is not shipped.
    QTest::newRow("grid missing") << "13.75" << "100.5" << 1 << "10" << 2 << QStringList{"tgm2017.gtx"} << ""
                                  << true;
    // No field has the focus as its expectation here, because the cause is a setting and not
    // something typed into the form.
    QTest::newRow("model not offered") << "13.75" << "100.5" << 1 << "10" << 5
                                       << QStringList{"default geoid model 5"} << "" << false;
}

void TestLDPDesignDialog::failuresSayWhyAndClearResults()
{
    QFETCH(QString, lat);
    QFETCH(QString, lon);
    QFETCH(int, reference);
    QFETCH(QString, height);
    QFETCH(int, model);
    QFETCH(QStringList, boxes);
    QFETCH(QString, focus);
    Tool& t = shared();
    LDPDesignDialog* d = t.dialog.get();
    // The row before may have left its own model in the shared settings, and the computation that
    // produces the earlier results needs one that works.
    t.settings().setValue(QStringLiteral("DefaultGeoidModel"), 0);
    t.selectDatum(6326);
    // A result of an earlier computation.
    t.setCentre(QStringLiteral("P"), QStringLiteral("13.75"), QStringLiteral("100.5"));
    d->comboBoxVertRef->setCurrentIndex(1);
    d->lineEditOrthoHeight->setText(QStringLiteral("10"));
    d->pushButtonCompute->click();
    QVERIFY(t.rec.calls().isEmpty());
    // Kept so that the test can prove the fields held results before the failing computation.
    // Fields that were empty from the start would pass the checks below without having been
    // cleared.
    const QString k0 = d->lineEditAxisSF->text();
    const QString h0 = d->lineEditEllHeight->text();
    QVERIFY(!k0.isEmpty());

    t.settings().setValue(QStringLiteral("DefaultGeoidModel"), model);
    d->lineEditCenLat->setText(lat);
    d->lineEditCenLong->setText(lon);
    d->comboBoxVertRef->setCurrentIndex(reference);
    // The height typed key by key: the field keeps it as typed.
    QLineEdit* heightEdit = reference == 0 ? d->lineEditEllHeight : d->lineEditOrthoHeight;
    // setText would bypass the validator, while key clicks go through it as a user's typing does.
    // The comparison after them shows that no key was swallowed, not even the comma in "12,5" or
    // the letters of "inf".
    heightEdit->clear();
    QTest::keyClicks(heightEdit, height);
    QCOMPARE(heightEdit->text(), height);
    // The edits above have already withdrawn the map. It is switched on again so that, in the
    // orthometric case, the check at the end shows that clearing the results withdraws it.
    d->pushButtonGMap->setEnabled(true);
    d->pushButtonCompute->click();

    const QList<Call> calls = t.rec.calls(Call::MessageBox);
    // The number of boxes is compared before the loop indexes into the list; a mismatch ends the
    // test here and not with an access beyond the end.
    QCOMPARE(calls.size(), boxes.size());
    for (int i = 0; i < boxes.size(); ++i) {
        QCOMPARE(calls[i].message.title, QStringLiteral("Error"));
        QVERIFY2(calls[i].message.text.contains(boxes[i]), qPrintable(calls[i].message.text));
    }
    // An empty focus in the table means that the row makes no statement about it.
    if (!focus.isEmpty())
        QCOMPARE(d->focusWidget()->objectName(), focus);
    // The results of the earlier centre go, so none stands beside input it
    // does not belong to; the emptied geoid height, a changed text,
    // withdraws the map.
    QVERIFY(!k0.isEmpty() && !h0.isEmpty());
    QCOMPARE(d->lineEditAxisSF->text(), QString());
    // In the ellipsoidal case the h0 field is the input itself and keeps what was typed, so it is
    // checked for being empty in the orthometric case alone.
    if (reference == 1) {
        QCOMPARE(d->lineEditGeoidHeight->text(), QString());
        QCOMPARE(d->lineEditEllHeight->text(), QString());
        QVERIFY(!d->pushButtonGMap->isEnabled());
    }
    QVERIFY(!QApplication::overrideCursor());
}

void TestLDPDesignDialog::editsWithdrawMapAndKml()
{
    Tool t;
    LDPDesignDialog* d = t.dialog.get();
    t.show();
    t.setCentre(QStringLiteral("P"), QStringLiteral("13.75"), QStringLiteral("100.5"));
    d->comboBoxVertRef->setCurrentIndex(0);
    d->lineEditEllHeight->setText(QStringLiteral("10"));
    // Runs Compute and tells whether both buttons are on afterwards. The loop below calls it
    // before each edit, since the edit before has withdrawn them.
    const auto computed = [&] {
        d->pushButtonCompute->click();
        return d->pushButtonGMap->isEnabled() && d->pushButtonSaveKML->isEnabled();
    };
    QVERIFY(computed());
    // The name, the projection type and the height box leave the two buttons on; it is the text of
    // the angle and height fields that counts.
    d->lineEditName->setText(QStringLiteral("other name"));
    d->comboBoxProjection->setCurrentIndex(2);
    d->comboBoxVertRef->setCurrentIndex(1);
    QVERIFY(d->pushButtonGMap->isEnabled() && d->pushButtonSaveKML->isEnabled());
    // The casts give the braced list one element type; without a common type the range of the loop
    // could not be deduced.
    for (QLineEdit* edit : {static_cast<QLineEdit*>(d->lineEditCenLat), static_cast<QLineEdit*>(d->lineEditCenLong),
                            static_cast<QLineEdit*>(d->lineEditOrthoHeight),
                            static_cast<QLineEdit*>(d->lineEditGeoidHeight),
                            static_cast<QLineEdit*>(d->lineEditEllHeight)}) {
        // Ellipsoidal for each pass, so Compute takes h0 from the field as it stands and does not
        // write the geoid and height fields itself.
        d->comboBoxVertRef->setCurrentIndex(0);
        QVERIFY(computed());
        // A change of text is enough, even when the value stays the same: 13.75 becomes 13.750.
        // The added character is removed again at the end of the pass, so the next one starts from
        // a centre and a height that can be computed.
        edit->setText(edit->text() + QStringLiteral("0"));
        QVERIFY2(!d->pushButtonGMap->isEnabled() && !d->pushButtonSaveKML->isEnabled(),
                 qPrintable(edit->objectName()));
        edit->setText(edit->text().chopped(1));
    }
}

// ---------------------------------------------------------------------------

void TestLDPDesignDialog::angleFormatSwitch_data()
{
    // Indexes of the angle format box, as the row names show: 0 is degrees, 1 is DMS and 2 is DM.
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QTest::addColumn<QString>("lat");
    QTest::addColumn<QString>("lon");
    QTest::addColumn<QString>("newLat");
    QTest::addColumn<QString>("newLon");

    // 0.7563 of a degree is 45.378 minutes, and 0.378 of a minute is 22.68 seconds. DMS shows five
    // decimals of the seconds, DM eight of the minutes and degrees ten.
    QTest::newRow("degrees to DMS") << 0 << 1 << "13.7563" << "100.5018" << "13°45'22.68000" + DQ + "N"
                                    << "100°30'6.48000" + DQ + "E";
    QTest::newRow("DMS to DM") << 1 << 2 << "13°45'22.68000" + DQ + "N" << "100°30'6.48000" + DQ + "E"
                               << "13°45.37800000'N" << "100°30.10800000'E";
    QTest::newRow("DM to degrees") << 2 << 0 << "13°45.37800000'N" << "100°30.10800000'E" << "13.7563000000"
                                   << "100.5018000000";
    // The minus sign turns into the letter S or W and the number itself is converted without it:
    // 0.8688 * 60 is 52.128 minutes, and 0.128 * 60 is 7.68 seconds.
    QTest::newRow("south-west to DMS") << 0 << 1 << "-33.8688" << "-151.2093" << "33°52'7.68000" + DQ + "S"
                                       << "151°12'33.48000" + DQ + "W";
    QTest::newRow("south-west to DM") << 0 << 2 << "-33.8688" << "-151.2093" << "33°52.12800000'S"
                                      << "151°12.55800000'W";
    // The angle is 0.0000036 seconds short of 14 degrees, which five decimals round up to 60
    // seconds. The carry has to go through the minutes into the degrees, as 13°59'60.00000" would
    // not be a valid angle.
    QTest::newRow("seconds carry") << 0 << 1 << "13.999999999" << "" << "14°0'0.00000" + DQ + "N" << "";
    // Empty fields stay empty in every switch.
    QTest::newRow("empty, DMS to degrees") << 1 << 0 << "" << "" << "" << "";
    QTest::newRow("empty, degrees to DMS") << 0 << 1 << "" << "" << "" << "";
    QTest::newRow("empty, degrees to DM") << 0 << 2 << "" << "" << "" << "";
    // The two fields are converted independently: a text that cannot be read stays as typed while
    // the one beside it changes.
    QTest::newRow("lone minus kept") << 0 << 1 << "-" << "100.5018" << "-" << "100°30'6.48000" + DQ + "E";
    // Blanks serve as separators in DMS input, and a longitude without a letter or sign counts as
    // east.
    QTest::newRow("letter kept, DMS to DM") << 1 << 2 << "N" << "100 30 6.48" << "N" << "100°30.10800000'E";
    // Blanks around a readable angle disappear with the conversion, while an unreadable text keeps
    // its own, as "x " does.
    QTest::newRow("blanks around") << 0 << 2 << "  13.7563 " << "x " << "13°45.37800000'N" << "x ";
}

void TestLDPDesignDialog::angleFormatSwitch()
{
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(QString, lat);
    QFETCH(QString, lon);
    QFETCH(QString, newLat);
    QFETCH(QString, newLon);

    Tool& t = shared();
    LDPDesignDialog* d = t.dialog.get();
    // The source format has to be chosen before the texts are set, since the switch converts what
    // the previous row left in the fields.
    d->comboBoxAngleFormat->setCurrentIndex(from);
    QCOMPARE(d->currentFormat(), from);
    d->lineEditCenLat->setText(lat);
    d->lineEditCenLong->setText(lon);
    d->comboBoxAngleFormat->setCurrentIndex(to);
    QCOMPARE(d->lineEditCenLat->text(), newLat);
    QCOMPARE(d->lineEditCenLong->text(), newLon);
    QCOMPARE(d->currentFormat(), to);
    QVERIFY(t.rec.calls().isEmpty());
    // The converted texts read back in the new format.
    if (!newLat.isEmpty() && newLat != lat && newLat.trimmed() != QLatin1String("-")) {
        // validate() takes both arguments by reference and may change them, so it gets a position
        // and a copy of the expected text.
        int pos = 0;
        QString text = newLat;
        QCOMPARE(d->lineEditCenLat->validator()->validate(text, pos), QValidator::Acceptable);
    }
}

// ---------------------------------------------------------------------------

void TestLDPDesignDialog::storeAndDropBack()
{
    // The format box is not touched before storing, so the DMS texts below rely on the format with
    // which a new window opens.
    Tool t;
    LDPDesignDialog* d = t.dialog.get();
    t.show();
    t.selectDatum(6301);
    d->comboBoxProjection->setCurrentIndex(2);
    d->comboBoxVertRef->setCurrentIndex(0);
    d->lineEditName->setText(QStringLiteral("Centre 1"));
    d->lineEditCenLat->setText(QStringLiteral("36°6'0.00000") + DQ + QStringLiteral("N"));
    // The blanks around the text are deliberate: the stored longitude is expected without them.
    d->lineEditCenLong->setText(QStringLiteral(" 139°42'0.00000") + DQ + QStringLiteral("E "));
    d->lineEditEllHeight->setText(QStringLiteral("1234.5"));
    // The answer has to be queued before the click, because the question is asked and answered
    // while click() is still running.
    t.rec.messageAnswers.enqueue(QMessageBox::Yes);
    d->pushButtonStorePoint->click();

    const QList<Call> boxes = t.rec.calls(Call::MessageBox);
    QCOMPARE(boxes.size(), 1);
    QCOMPARE(boxes[0].message.title, QStringLiteral("Store point to Geo Database."));
    // No is the preselected button, so pressing Enter at the question stores nothing.
    QCOMPARE(boxes[0].message.defaultButton, QMessageBox::No);
    QVERIFY(!boxes[0].parent);
    const QList<QVariantList> rows = storedPoints(t.pointsFile());
    QCOMPARE(rows.size(), 1);
    const QVariantList& r = rows[0];
    QCOMPARE(r[0].toString(), QStringLiteral("Centre 1"));
    QCOMPARE(r[1].toString(), QStringLiteral("36°6'0.00000") + DQ + QStringLiteral("N"));
    QCOMPARE(r[2].toString(), QStringLiteral("139°42'0.00000") + DQ + QStringLiteral("E"));
    QCOMPARE(r[3].toDouble(), 1234.5);
    QCOMPARE(r[4].toInt(), 0); // VertRef: ellipsoidal
    QCOMPARE(r[5].toInt(), 0); // PointGroup: geographic
    QCOMPARE(r[6].toInt(), 2); // CRS: the projection type, not a catalogue code
    QCOMPARE(r[7].toInt(), 6301);
    QCOMPARE(r[8].toInt(), int(AngleDMS));

    // The stored row dropped on a fresh window in another format.
    Tool t2;
    LDPDesignDialog* d2 = t2.dialog.get();
    t2.show();
    // The window stands on another format and holds a latitude, so the drop has to change the
    // format and then set the texts. In the other order the switch could rewrite the stored texts,
    // which must arrive character by character.
    d2->comboBoxAngleFormat->setCurrentIndex(AngleDegree);
    d2->lineEditCenLat->setText(QStringLiteral("1"));
    drop(d2, record(r[0].toString(), r[1].toString(), r[2].toString(), r[3].toString(), r[4].toInt(), r[5].toInt(),
                    r[6].toInt(), r[7].toInt(), r[8].toInt()));
    QCOMPARE(d2->lineEditName->text(), QStringLiteral("Centre 1"));
    QCOMPARE(d2->lineEditCenLat->text(), r[1].toString());
    QCOMPARE(d2->lineEditCenLong->text(), r[2].toString());
    QCOMPARE(d2->comboBoxAngleFormat->currentIndex(), int(AngleDMS));
    QCOMPARE(d2->comboBoxDatum->currentData().toInt(), 6301);
    QCOMPARE(d2->comboBoxProjection->currentIndex(), 2);
    QCOMPARE(d2->comboBoxVertRef->currentIndex(), 0);
    QCOMPARE(d2->lineEditEllHeight->text(), QStringLiteral("1234.5"));
    QVERIFY(t2.rec.calls().isEmpty());
}

void TestLDPDesignDialog::storeRefusals()
{
    // A point that can be stored is asked for; No: nothing stored.
    {
        // Each case has its own block and Tool, so it starts with an empty points table and a new
        // form, and its recorder is gone before the next one is built.
        Tool t;
        t.show();
        t.setCentre(QStringLiteral("P"), QStringLiteral("13.75"), QStringLiteral("100.5"));
        t.dialog->comboBoxVertRef->setCurrentIndex(0);
        t.dialog->lineEditEllHeight->setText(QStringLiteral("5"));
        t.rec.messageAnswers.enqueue(QMessageBox::No);
        t.dialog->pushButtonStorePoint->click();
        // The inner parentheses keep the commas of a braced list from being taken as separate
        // arguments of the macro.
        QCOMPARE(t.boxTexts(), (QStringList{QStringLiteral("Do you want to store geographic point coordinates to Geo "
                                                           "Database ?")}));
        QVERIFY(storedPoints(t.pointsFile()).isEmpty());
    }
    // Orthometric case before any computation: h0 is empty; only the height
    // message although the centre is unreadable too, and no question before
    // it (before, the user was asked first, and Yes gave the refusal).
    {
        Tool t;
        t.show();
        t.dialog->pushButtonStorePoint->click();
        QCOMPARE(t.boxTexts(), (QStringList{QStringLiteral("Input Representation ellipsoid height (h0) cannot be "
                                                           "empty or not a number.")}));
        QVERIFY(storedPoints(t.pointsFile()).isEmpty());
    }
    // Ellipsoidal heights Compute refuses (beyond ±100 km) were stored and
    // then refused in every tool the centre was dragged to.
    for (const QString& height : {QStringLiteral("-6400000"), QStringLiteral("1e308")}) {
        Tool t;
        t.show();
        t.setCentre(QStringLiteral("P"), QStringLiteral("13.75"), QStringLiteral("100.5"));
        t.dialog->comboBoxVertRef->setCurrentIndex(0);
        t.dialog->lineEditEllHeight->setText(height);
        t.dialog->pushButtonStorePoint->click();
        // One box means the refusal came in place of the question, not after it.
        QCOMPARE(t.boxTexts().size(), 1);
        QCOMPARE(t.boxTexts()[0], QStringLiteral("Input Representation ellipsoid height (h0) %1 m is beyond \u00b1100 km; type a height "
                                                 "between -100000 and 100000 m.")
                                      .arg(height));
        QVERIFY(storedPoints(t.pointsFile()).isEmpty());
    }
    // No points database: said, and no empty database left behind.
    {
        Tool t;
        t.show();
        // Removed after the window is up, so the failure arises when the point is stored and not
        // when the dialog opens.
        QVERIFY(QFile::remove(t.pointsFile()));
        t.setCentre(QStringLiteral("P"), QStringLiteral("13.75"), QStringLiteral("100.5"));
        t.dialog->comboBoxVertRef->setCurrentIndex(0);
        t.dialog->lineEditEllHeight->setText(QStringLiteral("5"));
        t.rec.messageAnswers.enqueue(QMessageBox::Yes);
        t.dialog->pushButtonStorePoint->click();
        const QList<Call> boxes = t.rec.calls(Call::MessageBox);
        // The question comes first and the error second, because the missing database is noticed
        // once the user has said yes.
        QCOMPARE(boxes.size(), 2);
        QCOMPARE(boxes[1].message.title, QStringLiteral("Error"));
        // SQLite by default creates an empty file when it opens a path that does not exist, so the
        // file's absence has to be checked before opening.
        QVERIFY(!QFile::exists(t.pointsFile()));
    }
}

void TestLDPDesignDialog::drops_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("vertref");    // expected index of the height box
    QTest::addColumn<QString>("lat");    // expected centre latitude text
    QTest::addColumn<int>("projection"); // expected projection index
    QTest::addColumn<int>("datum");      // expected datum code
    QTest::addColumn<QString>("warning");
    QTest::addColumn<QString>("ellHeight"); // h0 after the drop

    // Before each drop: DMS, orthometric, Transverse Mercator, WGS 84,
    // latitude "1°0'0.00000"N", and the N0, h0 and K0 of that centre.
    const QString before = QStringLiteral("1°0'0.00000") + DQ + QStringLiteral("N");
    // A height reference of -1 leaves the height box at 1, and CRS 4326, which is no index of the
    // projection box, leaves the projection at 0. The centre is still taken, so the results of the
    // old one are cleared.
    QTest::newRow("point of another tool") << record("A", "13.5", "100.5", "", -1, 0, 4326, 6326, 0) << 1 << "13.5"
                                           << 0 << 6326 << "" << "";
    // An unknown datum code does not refuse the record. The datum box keeps WGS 84, while the
    // centre, the projection index 1, the ellipsoidal reference and the height 7 are taken over.
    QTest::newRow("datum not in the list") << record("A", "13.5", "100.5", "7", 0, 0, 1, 999999, 0) << 0 << "13.5"
                                           << 1 << 6326 << "" << "7";
    QTest::newRow("projected point") << record("G", "1500000", "650000", "", 0, 1, 32647, 6326, -1) << 0 << before
                                     << 0 << 6326 << "Accepted only geographic coordinate system." << "old h0";
    QTest::newRow("LDP point") << record("L", "1500000", "650000", "", 0, 2, 5, 6326, -1) << 0 << before << 0
                               << 6326 << "" << "old h0";
    // The same geographic fields as a point that is accepted; the header alone makes the dialog
    // ignore it, and without a message.
    QTest::newRow("LDP record") << record("A", "13.5", "100.5", "", 0, 0, 1, 6301, 0, "LDP") << 1 << before << 0
                                << 6326 << "" << "old h0";
    // Without a separator in it the text arrives as a list of one field, so the handler cannot
    // count on the fields of a record being there.
    QTest::newRow("plain text") << QStringLiteral("13.5 100.5") << 1 << before << 0 << 6326 << "" << "old h0";
    // A height reference or angle format that names no item once left the
    // boxes without a choice.
    QTest::newRow("height reference 5") << record("A", "13.5", "100.5", "7", 5, 0, 1, 6301, 0) << 1 << before << 0
                                        << 6326 << "" << "old h0";
    // The angle format box ends at index 2. The record is ignored as a whole, so its projection,
    // height and datum are not taken either.
    QTest::newRow("angle format 3") << record("A", "13.5", "100.5", "7", 0, 0, 1, 6301, 3) << 1 << before << 0
                                    << 6326 << "" << "old h0";
    // A stored centre no reader takes (stored by an older build) is named in
    // the "Error" box; before, it changed nothing without a word.
    QTest::newRow("DM minutes of 60")
        << record("Old centre", "13°60.0'N", "100°30.0'E", "7", 0, 0, 1, 6301, 2) << 1 << before << 0 << 6326
        << "The point \"Old centre\" cannot be restored: Input Latitude 13°60.0'N: minutes and seconds must be less "
           "than 60."
        << "old h0";
    QTest::newRow("latitude that is not DMS")
        << record("Typo", "north", "100°30'0\"E", "7", 0, 0, 1, 6301, 1) << 1 << before << 0 << 6326
        << "The point \"Typo\" cannot be restored: Input Latitude north is not a DMS angle." << "old h0";
}

void TestLDPDesignDialog::drops()
{
    QFETCH(QString, text);
    QFETCH(int, vertref);
    QFETCH(QString, lat);
    QFETCH(int, projection);
    QFETCH(int, datum);
    QFETCH(QString, warning);
    QFETCH(QString, ellHeight);

    Tool& t = shared();
    LDPDesignDialog* d = t.dialog.get();
    // The state described in drops_data, set anew for each row because the shared window still
    // holds what the last drop left. The format comes first, so that the latitude set below is not
    // converted.
    d->comboBoxAngleFormat->setCurrentIndex(AngleDMS);
    d->comboBoxVertRef->setCurrentIndex(1);
    d->comboBoxProjection->setCurrentIndex(0);
    t.selectDatum(6326);
    d->lineEditCenLat->setText(QStringLiteral("1°0'0.00000") + DQ + QStringLiteral("N"));
    // Texts that are no numbers make it plain in the checks whether a field was kept, cleared or
    // overwritten. setText accepts them because it does not apply the validator.
    d->lineEditOrthoHeight->setText(QStringLiteral("H"));
    d->lineEditGeoidHeight->setText(QStringLiteral("old N0"));
    d->lineEditEllHeight->setText(QStringLiteral("old h0"));
    d->lineEditAxisSF->setText(QStringLiteral("old K0"));
    drop(d, text);
    // A centre taken replaces the input: the results of the old centre go
    // (before, N0, h0 and K0 stayed beside the new centre); h0 is the
    // record's own for an ellipsoidal height. A refused record changes
    // nothing.
    const bool taken = lat != QStringLiteral("1°0'0.00000") + DQ + QStringLiteral("N");
    // An accepted centre is recognised by a latitude that differs from the initial one, so a new
    // row for an accepted record must not use 1°0'0.00000"N.
    QCOMPARE(d->lineEditAxisSF->text(), taken ? QString() : QStringLiteral("old K0"));
    QCOMPARE(d->lineEditGeoidHeight->text(), taken ? QString() : QStringLiteral("old N0"));
    QCOMPARE(d->lineEditEllHeight->text(), ellHeight);
    QCOMPARE(d->comboBoxVertRef->currentIndex(), vertref);
    QCOMPARE(d->lineEditCenLat->text(), lat);
    QCOMPARE(d->comboBoxProjection->currentIndex(), projection);
    QCOMPARE(d->comboBoxDatum->currentData().toInt(), datum);
    // Only a record with an ellipsoidal height writes a height.
    QCOMPARE(d->lineEditOrthoHeight->text(), QStringLiteral("H"));
    const QList<Call> boxes = t.rec.calls(Call::MessageBox);
    QCOMPARE(boxes.size(), warning.isEmpty() ? 0 : 1);
    if (!warning.isEmpty()) {
        // The two warnings in the table differ in the title of their box, and the start of the
        // text tells which one is expected.
        const bool unreadable = warning.startsWith(QStringLiteral("The point"));
        QCOMPARE(boxes[0].message.title,
                 unreadable ? QStringLiteral("Error") : QStringLiteral("Coordinate Reference System mismatched"));
        QCOMPARE(boxes[0].message.text, warning);
    }
}

// ---------------------------------------------------------------------------

void TestLDPDesignDialog::mapPageAtWgs84Position()
{
    Tool t;
    LDPDesignDialog* d = t.dialog.get();
    t.show();
    t.selectDatum(6301);
    // A name that would end the page's script block if it were written unchanged. The datum is
    // Tokyo so that the WGS 84 position differs visibly from the typed one: 139.7 becomes
    // 139.696755.
    t.setCentre(QStringLiteral("Tokyo </script> \"centre\""), QStringLiteral("36.1"), QStringLiteral("139.7"));
    // click() does nothing on a disabled button, and no Compute has enabled this one. The map
    // needs the centre alone, not K0.
    d->pushButtonGMap->setEnabled(true);
    d->pushButtonGMap->click();
    // A second click on the same centre asks for a second map; it is neither ignored nor merged
    // with the first.
    d->pushButtonGMap->click();

    const QList<Call> maps = t.rec.calls(Call::ShowMap);
    QCOMPARE(maps.size(), 2);
    const QString html = maps[0].map.html;
    QCOMPARE(maps[0].map.title, QStringLiteral("LDP Design"));
    // cs2cs: 36.1031898658 139.6967546730 (centre_wgs84.txt), 6 decimals.
    QVERIFY(html.contains(QStringLiteral("36.103190")));
    QVERIFY(html.contains(QStringLiteral("139.696755")));
    QVERIFY(!html.contains(QStringLiteral("139.700000")));
    QVERIFY(html.contains(QStringLiteral("FF0000"), Qt::CaseInsensitive)); // GMPin1Style 1
    QVERIFY(!html.contains(QStringLiteral("</script> \"centre\"")));

    // Without the pin setting the marker is still drawn, without colour.
    t.settings().setValue(QStringLiteral("GMDrawPin"), false);
    // The same window is used again, so the changed setting has to be read at the click and not
    // just when the dialog is built.
    d->pushButtonGMap->click();
    QVERIFY(!t.rec.calls(Call::ShowMap).last().map.html.contains(QStringLiteral("FF0000"), Qt::CaseInsensitive));

    // An unreadable centre (the edit withdrew the button; the slot still
    // reads the fields itself): the message, no page.
    d->lineEditCenLat->clear();
    QVERIFY(!d->pushButtonGMap->isEnabled());
    d->pushButtonGMap->setEnabled(true);
    d->pushButtonGMap->click();
    // Three maps are the two at the start and the one without the pin; the unreadable centre adds
    // none.
    QCOMPARE(t.rec.calls(Call::ShowMap).size(), 3);
    QCOMPARE(t.boxTexts(),
             QStringList{QStringLiteral("Input Latitude of project center (on Tokyo) cannot be empty or not a number.")});
}

void TestLDPDesignDialog::kmlFileAtWgs84Position()
{
    Tool t;
    LDPDesignDialog* d = t.dialog.get();
    t.show();
    t.selectDatum(6301);
    t.setCentre(QStringLiteral("Tokyo"), QStringLiteral("36.1"), QStringLiteral("139.7"));

    // Cancelled: nothing written, nothing opened.
    d->pushButtonSaveKML->setEnabled(true);
    // No file answer is queued, which the recorder treats as a cancelled dialog.
    d->pushButtonSaveKML->click();
    QCOMPARE(t.rec.calls(Call::SaveFile).size(), 1);
    QCOMPARE(t.rec.calls(Call::SaveFile)[0].file.defaultSuffix, QStringLiteral("kml"));
    QVERIFY(t.rec.calls(Call::OpenUrl).isEmpty());

    for (const bool pin : {true, false}) {
        t.settings().setValue(QStringLiteral("GEDrawPin"), pin);
        const QString path = t.dir.filePath(pin ? QStringLiteral("pin.kml") : QStringLiteral("nopin.kml"));
        // Queued for the next click, like the answers to message boxes, since the file dialog is
        // answered while click() runs.
        t.rec.fileAnswers.enqueue({path, QString()});
        d->pushButtonSaveKML->click();
        QVERIFY(QFile::exists(path));
        // The written file is then handed to the system to be opened, as a local file URL.
        QCOMPARE(t.rec.calls(Call::OpenUrl).last().url, QUrl::fromLocalFile(path));

        QXmlStreamReader r(qmtest::readFile(path));
        QStringList names, coordinates, hrefs, colours;
        while (!r.atEnd()) {
            // Looks at start elements alone. readElementText() moves on to the matching end
            // element, so the loop continues behind the text it has just collected.
            if (r.readNext() != QXmlStreamReader::StartElement)
                continue;
            if (r.name() == QLatin1String("name"))
                names << r.readElementText();
            else if (r.name() == QLatin1String("coordinates"))
                coordinates << r.readElementText().trimmed();
            else if (r.name() == QLatin1String("href"))
                hrefs << r.readElementText();
            else if (r.name() == QLatin1String("color"))
                colours << r.readElementText();
        }
        // Other elements of the file may carry a name as well, so the list is searched and not
        // compared as a whole.
        QVERIFY(names.contains(QStringLiteral("Tokyo")));
        QCOMPARE(coordinates.size(), 1);
        const QStringList c = coordinates[0].split(QLatin1Char(','));
        QCOMPARE(c.size(), 3);
        // Longitude first; cs2cs: 139.6967546730, 36.1031898658.
        QVERIFY2(std::abs(c[0].toDouble() - 139.6967546730) < 1e-9, qPrintable(c[0]));
        // The limit of 1e-9 degrees is about 0.1 mm on the ground, so the file must keep far more
        // than the six decimals of the map page.
        QVERIFY2(std::abs(c[1].toDouble() - 36.1031898658) < 1e-9, qPrintable(c[1]));
        // GEPin1Style 0 picks the first marker file. With the pin off the href element is still
        // written but empty, so the expected list holds one empty text and is not an empty list.
        QCOMPARE(hrefs, QStringList{pin ? t.dir.filePath(QStringLiteral("markers/0000FF.png")) : QString()});
        // KML writes colours as alpha, blue, green, red, so ff00ffff is opaque yellow.
        QVERIFY(colours.contains(QStringLiteral("ff00ffff")));
    }
}

// Provides main() with an application object that can show widgets. The moc file is included below
// because the class with Q_OBJECT is declared in this source file and not in a header.
QTEST_MAIN(TestLDPDesignDialog)
#include "tst_ldpdesigndialog.moc"
