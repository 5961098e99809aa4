/*
 * Qt Test suite for the options dialog, run against throwaway data directories or the shipped
 * resources. A typical test prepares marker images and a settings.xml, builds a dialog on that
 * folder, drives its widgets and buttons, and then compares three things: the widget states, the
 * live settings object the dialog hands out, and the stored file read back from disk. The helpers
 * at the top build the folder, rewrite one stored key and map a key to its widget, so that table
 * rows can name keys instead of widgets. Order matters throughout: the file has to be ready before
 * the dialog is built, and edits count only once OK is pressed.
 */
#include "config/readwriteXMLFile.h"
#include "config/settings.h"
#include "core/compute/usersettings.h"
#include "diskfull.h"
#include "testsupport.h"
#include "widgets/colorbutton.h"
#include "widgets/extended.h"
#include "widgets/interaction.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QGridLayout>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QStandardItemModel>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QtTest>

using qm::OptionSettingsDialog;
using qm::UserSettings;
using OptText = std::optional<QString>;
// These declarations let the optional types travel in a QVariant and in test data columns. They
// have to stand at global scope and ahead of the first use in a QVariant, so they precede the
// unnamed namespace.
Q_DECLARE_METATYPE(OptText)
Q_DECLARE_METATYPE(std::optional<int>)
Q_DECLARE_METATYPE(std::optional<bool>)

namespace {

// Sixteen colour names, in name order; index 10 is FF0000.
const QStringList kMarkerNames{
    "000080", "0000FF", "008000", "00BFFF", "00FFFF", "404040", "800080", "808080",
    "8B4513", "9ACD32", "FF0000", "FF00FF", "FF8000", "FFC0CB", "FFFF00", "FFFFFF",
};

// Writes a one-colour 8 by 8 image to the path.
void writeMarker(const QString& path, const QColor& color)
{
    // The format has an alpha channel, and the fill sets each pixel, so no uninitialised memory
    // ends up in the file.
    QImage image(8, 8, QImage::Format_ARGB32);
    image.fill(color);
    // The format is given explicitly instead of being taken from the suffix. A marker written as
    // notes.txt is therefore a real PNG image too, and only its name can keep it out of the pin
    // lists.
    image.save(path, "PNG");
}

// A data directory with the first `count` markers and, when `withSettings`,
// a new settings.xml.
QString makeDataDir(const QTemporaryDir& tmp, int count, bool withSettings)
{
    // The folder belongs to tmp and goes away with it, so the caller has to keep tmp alive for as
    // long as a dialog uses the returned path.
    const QString dir = tmp.path();
    // The folder is made even for a count of 0, which gives an empty marker folder and not a
    // missing one.
    QDir(dir).mkpath(QStringLiteral("markers"));
    // The count may not exceed 16, the length of the name list. With 16 the red marker sits at
    // index 10, the default pin style; with 8 the indexes end at 7 and that default points at
    // nothing.
    for (int i = 0; i < count; ++i)
        writeMarker(dir + "/markers/" + kMarkerNames[i] + ".png", QColor("#" + kMarkerNames[i]));
    // Without this step the dialog starts with no settings.xml at all, which is a case of its own
    // in several tests.
    if (withSettings) {
        qm::readWriteSETTINGSXMLFile xml;
        xml.createNewXMLFile(dir + "/settings.xml");
    }
    return dir;
}

// How a key is stored in a settings.xml that is otherwise new.
enum class Stored { Text, NoText, Missing };

// Returns the file text with the line of one key replaced. The key must be there with a text, on a
// line of its own that is indented by two blanks, as in a new file. The text goes in unescaped, so
// it has to be valid XML content already.
QByteArray storeKey(QByteArray file, const QByteArray& key, Stored how, const QByteArray& text)
{
    const qsizetype start = file.indexOf("  <" + key + ">");
    // One past the line break, so that the old line goes together with its end and the replacement
    // brings its own.
    const qsizetype end = file.indexOf('\n', start) + 1;
    // Stays empty for Stored::Missing, and the replacement below then removes the whole line,
    // leaving no blank one behind.
    QByteArray line;
    if (how == Stored::Text)
        line = "  <" + key + ">" + text + "</" + key + ">\n";
    else if (how == Stored::NoText)
        line = "  <" + key + "/>\n";
    return file.replace(start, end - start, line);
}

// The state of the widget that edits a key: index, value, checked, colour.
QVariant widgetState(QWidget* w)
{
    // The colour stays wrapped in its optional. A button without a colour thus gives a valid
    // variant holding no text, which differs from the invalid variant returned for a widget that
    // is not known here.
    if (auto* b = qobject_cast<qm::ColorButton*>(w))
        return QVariant::fromValue(b->color());
    if (auto* c = qobject_cast<QCheckBox*>(w))
        return c->isChecked();
    if (auto* s = qobject_cast<QSpinBox*>(w))
        return s->value();
    if (auto* c = qobject_cast<QComboBox*>(w))
        return c->currentIndex();
    // Also reached for a null widget, since qobject_cast passes null through. A key misspelt in a
    // table therefore compares unequal to its expected state and is reported by name.
    return {};
}

// Finds the widget that edits a key. GeoidModel, UseDarkTheme and PinMarkerFiles are absent
// because no widget of the dialog edits them; an unknown key gives null.
QWidget* widgetOf(OptionSettingsDialog& d, const QString& key)
{
    // Built anew for each call, since the pointers belong to the one dialog passed in and several
    // tests have two dialogs open at a time.
    const QHash<QString, QWidget*> map{
        {"DefaultGeoidModel", d.comboBoxDefaultGeoidModel},
        {"Unit", d.comboBoxLinearUnit},
        {"DistanceDecimal", d.spinBoxDistance},
        {"ScaleFactorDecimal", d.spinBoxScaleFactor},
        {"ElevationDecimal", d.spinBoxHeight},
        {"AreaDecimal", d.spinBoxArea},
        {"GridCoordinatesDecimal", d.spinBoxGridCoordinates},
        {"GeoAngleDMSDecimal", d.spinBoxGeoAngDMS},
        {"GeoAngleDMDecimal", d.spinBoxGeoAngDM},
        {"GeoAngleDegreeDecimal", d.spinBoxGeoAngDeg},
        {"ConvergenceAngleDMSDecimal", d.spinBoxConvAngDMS},
        {"ConvergenceAngleDMDecimal", d.spinBoxConvAngDM},
        {"ConvergenceAngleDegreeDecimal", d.spinBoxConvAngDeg},
        {"GMDrawPin", d.chkDrawPinGM},
        {"GMPin1Style", d.comboBoxPin1StyleGM},
        {"GMPin2Style", d.comboBoxPin2StyleGM},
        {"GMPin3Style", d.comboBoxPin3StyleGM},
        {"GMDrawLine", d.chkDrawLineGM},
        {"GMDrawLineColor", d.colorBtnLineColorGM},
        {"GMDrawArea", d.chkDrawAreaGM},
        {"GMAreaColor", d.colorBtnAreaColorGM},
        {"GEDrawPin", d.chkDrawPinGE},
        {"GEPin1Style", d.comboBoxPin1StyleGE},
        {"GEPin2Style", d.comboBoxPin2StyleGE},
        {"GEPin3Style", d.comboBoxPin3StyleGE},
        {"GEDrawLine", d.chkDrawLineGE},
        {"GEDrawLineColor", d.colorBtnLineColorGE},
        {"GEDrawArea", d.chkDrawAreaGE},
        {"GEAreaColor", d.colorBtnAreaColorGE},
    };
    return map.value(key);
}

// The widget states of a new settings.xml (and of a missing one).
QList<QPair<QString, QVariant>> defaultStates()
{
    const OptText none;
    // The keys are the same 29 as in widgetOf, so a new option needs an entry in both. The pin
    // styles of 10 hold only with at least eleven markers; the dialogs checked against this list
    // have sixteen.
    return {
        {"DefaultGeoidModel", 0}, {"Unit", 0}, {"DistanceDecimal", 3}, {"ScaleFactorDecimal", 9},
        {"ElevationDecimal", 3}, {"AreaDecimal", 3}, {"GridCoordinatesDecimal", 3}, {"GeoAngleDMSDecimal", 5},
        {"GeoAngleDMDecimal", 8}, {"GeoAngleDegreeDecimal", 10}, {"ConvergenceAngleDMSDecimal", 5},
        {"ConvergenceAngleDMDecimal", 5}, {"ConvergenceAngleDegreeDecimal", 10}, {"GMDrawPin", true},
        {"GMPin1Style", 10}, {"GMPin2Style", 10}, {"GMPin3Style", 10}, {"GMDrawLine", true},
        {"GMDrawLineColor", QVariant::fromValue(OptText("#ffff7f"))}, {"GMDrawArea", true},
        {"GMAreaColor", QVariant::fromValue(OptText("#00ffff"))}, {"GEDrawPin", true}, {"GEPin1Style", 10},
        {"GEPin2Style", 10}, {"GEPin3Style", 10}, {"GEDrawLine", true},
        {"GEDrawLineColor", QVariant::fromValue(OptText("#ffff7f"))}, {"GEDrawArea", true},
        {"GEAreaColor", QVariant::fromValue(OptText("#aa55ff"))},
    };
}

} // namespace

// Qt Test runs the private slots in the order they are declared here. A slot whose name ends in
// _data is not a test: it fills the table for the slot of the same name without the ending, which
// then runs once for each row. The two names have to stay in step.
class TestOptionsDialog : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();

    // The frame and the general pages.
    void frameAndTabs();
    void generalPages();
    void spinBoxesHoldZeroTo99();
    void windowIconByRatio_data();
    void windowIconByRatio();
    void fontByPlatform_data();
    void fontByPlatform();
    void everyWidgetTakesTheDialogFont();
    void settingsDirectoryByPlatform_data();
    void settingsDirectoryByPlatform();

    // The map pages.
    void mapPagesLayoutAndNames();
    void pinCombosListSortedMarkers();
    void shippedMarkersPutRedAtTen();
    void emptyMarkerFolderGivesEmptyCombos();
    void checkBoxesDoNotDisableNeighbours();

    // Stored texts to widgets and back.
    void wholeNumbers_data();
    void wholeNumbers();
    void flagTexts_data();
    void flagTexts();
    void missingFileShowsDefaults();
    void storedTexts_data();
    void storedTexts();
    void olderFileShowsDefaultsForMissingKeys();
    void storedGeoidModelIsIgnored();

    // The live settings, OK and Cancel.
    void getSettingsIsOneObject();
    void okRefillsAnnouncesThenWrites();
    void okWithoutFileWritesNothing();
    void okKeepsWhatAnotherProgramSaved();
    void okSaysWhenTheFileCannotBeWritten();
    void okSaysWhenTheOptionsCannotBeSaved_data();
    void okSaysWhenTheOptionsCannotBeSaved();
    void okOnAFullDiskKeepsTheOldFile();
    void markerNameXmlCannotCarry();
    void cancelRestoresAcceptedValues_data();
    void cancelRestoresAcceptedValues();
    void pinStyleBeyondMarkersReadsMinusOne();
    void clearedColourSurvivesRestart();
    void colourChosenInDialogReachesSettings();

    // Offscreen rendering of every page.
    void pagesRender();
};

// Qt Test calls this slot once, before the first test, so its effect is in place for each dialog
// built later.
void TestOptionsDialog::initTestCase()
{
    qm::initWidgetResources();
}

// ---------------------------------------------------------------------------

void TestOptionsDialog::frameAndTabs()
{
    // Declared before the dialog on purpose: locals are destroyed in reverse order, so the dialog
    // is gone before its folder is deleted. The other tests keep the same order.
    QTemporaryDir tmp;
    OptionSettingsDialog d(nullptr, 1.0, makeDataDir(tmp, 16, false));

    QCOMPARE(d.objectName(), QStringLiteral("DialogSettings"));
    QCOMPARE(d.windowTitle(), QStringLiteral("Settings"));
    QCOMPARE(d.sizePolicy().horizontalPolicy(), QSizePolicy::Expanding);
    QCOMPARE(d.sizePolicy().verticalPolicy(), QSizePolicy::Expanding);

    const QStringList titles{"Geoid Model", "Unit", "Linear Precision", "Angular Precision", "Google Maps",
                             "Google Earth"};
    // Checked ahead of the loop because a failed QCOMPARE leaves the function, so the loop only
    // runs when titles, tabs and pages have matching counts.
    QCOMPARE(d.tab_widget->count(), titles.size());
    const QList<QWidget*> pages{d.tab0, d.tab1, d.tab2, d.tab3, d.tab4, d.tab5};
    for (int i = 0; i < titles.size(); ++i) {
        QCOMPARE(d.tab_widget->tabText(i), titles[i]);
        // Compares the pointers, so the members tab0 to tab5 are proved to be the pages in tab
        // order, which later tests rely on when they look for widgets below a page.
        QCOMPARE(d.tab_widget->widget(i), pages[i]);
    }
    QCOMPARE(d.tab_widget->currentIndex(), 0);

    QCOMPARE(d.buttonBox->objectName(), QStringLiteral("buttonBox"));
    QCOMPARE(d.buttonBox->orientation(), Qt::Horizontal);
    QCOMPARE(d.buttonBox->standardButtons(), QDialogButtonBox::Ok | QDialogButtonBox::Cancel);

    // The tab widget above the buttons in the dialog's own layout.
    QVERIFY(d.layout());
    // The index in the layout is the order in which items were added, so 0 and 1 put the tabs
    // ahead of the buttons.
    QCOMPARE(d.layout()->indexOf(d.tab_widget), 0);
    QCOMPARE(d.layout()->indexOf(d.buttonBox), 1);
}

void TestOptionsDialog::generalPages()
{
    QTemporaryDir tmp;
    OptionSettingsDialog d(nullptr, 1.0, makeDataDir(tmp, 16, false));

    QCOMPARE(d.comboBoxDefaultGeoidModel->count(), 3);
    QCOMPARE(d.comboBoxDefaultGeoidModel->itemText(0), QStringLiteral("EGM96"));
    QCOMPARE(d.comboBoxDefaultGeoidModel->itemText(1), QStringLiteral("EGM2008"));
    QCOMPARE(d.comboBoxDefaultGeoidModel->itemText(2), QStringLiteral("TGM2017"));
    // The entries carry no user data: the setting is the index, so the order of the three names is
    // part of the stored format. Index 2 means TGM2017 in every file that has it.
    QVERIFY(!d.comboBoxDefaultGeoidModel->itemData(0).isValid());
    QCOMPARE(d.comboBoxLinearUnit->count(), 1);
    QCOMPARE(d.comboBoxLinearUnit->itemText(0), QStringLiteral("Metric"));
    QCOMPARE(d.labelDefaultGeoidModel->text(), QStringLiteral("Default Geoid Model : "));
    QCOMPARE(d.labelLinearUnit->text(), QStringLiteral("Linear Unit : "));
    // The parent shows which page holds the widget, whatever the layouts in between are.
    QCOMPARE(d.comboBoxDefaultGeoidModel->parentWidget(), d.tab0);
    QCOMPARE(d.comboBoxLinearUnit->parentWidget(), d.tab1);

    // label, spin box, group box, grid layout, row, title
    struct Row {
        // One line of a precision form: the label in column 0 and its spin box in column 1 of the
        // same grid row, both children of the group box.
        QLabel* label;
        QSpinBox* spin;
        QGroupBox* box;
        QGridLayout* grid;
        int row;
        QString text;
    };
    // The three angle texts are shared, because the geodetic and the convergence group use the
    // same wording for their rows. The escapes are the degree sign.
    const QString dms = QStringLiteral("Angle (DD\u00b0MM'SS.SSSS\") : ");
    const QString dm = QStringLiteral("Angle (DD\u00b0MM.MMMM') : ");
    const QString deg = QStringLiteral("Angle (Decimal degree) : ");
    const QList<Row> rows{
        {d.labelGridCoordinates, d.spinBoxGridCoordinates, d.groupBoxDecimal1, d.gridLayoutDecimal1, 0,
         "Grid Coordinate : "},
        {d.labelScaleFactor, d.spinBoxScaleFactor, d.groupBoxDecimal1, d.gridLayoutDecimal1, 1, "Scale Factor : "},
        {d.labelDistance, d.spinBoxDistance, d.groupBoxDecimal2, d.gridLayoutDecimal2, 0, "Length/Distance : "},
        {d.labelArea, d.spinBoxArea, d.groupBoxDecimal2, d.gridLayoutDecimal2, 1, "Area : "},
        {d.labelHeight, d.spinBoxHeight, d.groupBoxDecimal2, d.gridLayoutDecimal2, 2, "Height/Elevation : "},
        {d.labelGeoAngDMS, d.spinBoxGeoAngDMS, d.groupBoxGeodetic, d.gridLayoutGeodetic, 0, dms},
        {d.labelGeoAngDM, d.spinBoxGeoAngDM, d.groupBoxGeodetic, d.gridLayoutGeodetic, 1, dm},
        {d.labelGeoAngDeg, d.spinBoxGeoAngDeg, d.groupBoxGeodetic, d.gridLayoutGeodetic, 2, deg},
        {d.labelConvAngDMS, d.spinBoxConvAngDMS, d.groupBoxConvergence, d.gridLayoutConvergence, 0, dms},
        {d.labelConvAngDM, d.spinBoxConvAngDM, d.groupBoxConvergence, d.gridLayoutConvergence, 1, dm},
        {d.labelConvAngDeg, d.spinBoxConvAngDeg, d.groupBoxConvergence, d.gridLayoutConvergence, 2, deg},
    };
    for (const Row& r : rows) {
        QCOMPARE(r.label->text(), r.text);
        QCOMPARE(r.label->parentWidget(), r.box);
        QCOMPARE(r.spin->parentWidget(), r.box);
        // The grid is asked by position, so a label and a spin box swapped or moved to another row
        // are noticed even if the texts are right.
        QCOMPARE(r.grid->itemAtPosition(r.row, 0)->widget(), r.label);
        QCOMPARE(r.grid->itemAtPosition(r.row, 1)->widget(), r.spin);
        QVERIFY(r.spin->objectName().startsWith("spinBox"));
        // The prefix spinBox has seven letters, so mid(7) leaves the rest of the name:
        // spinBoxGeoAngDMS must stand beside labelGeoAngDMS.
        QCOMPARE(r.label->objectName(), "label" + r.spin->objectName().mid(7));
    }
    // The row counts make sure that no further row follows the ones in the table.
    QCOMPARE(d.gridLayoutDecimal1->rowCount(), 2);
    QCOMPARE(d.gridLayoutDecimal2->rowCount(), 3);
    QCOMPARE(d.groupBoxDecimal1->title(), QStringLiteral("Decimal Precision"));
    QCOMPARE(d.groupBoxDecimal2->title(), QStringLiteral("Decimal Precision"));
    QCOMPARE(d.groupBoxGeodetic->title(), QStringLiteral("Geodetic Precision"));
    QCOMPARE(d.groupBoxConvergence->title(), QStringLiteral("Convergence Precision"));
    QCOMPARE(d.horizontalLayoutBig2->indexOf(d.groupBoxDecimal1), 0);
    QCOMPARE(d.horizontalLayoutBig2->indexOf(d.groupBoxDecimal2), 1);
    QCOMPARE(d.horizontalLayoutBig3->indexOf(d.groupBoxGeodetic), 0);
    QCOMPARE(d.horizontalLayoutBig3->indexOf(d.groupBoxConvergence), 1);
    // The layout must be the page's own, not one nested in another, or the group boxes would not
    // follow the size of the page.
    QCOMPARE(d.tab2->layout(), d.horizontalLayoutBig2);
    QCOMPARE(d.tab3->layout(), d.horizontalLayoutBig3);
}

void TestOptionsDialog::spinBoxesHoldZeroTo99()
{
    QTemporaryDir tmp;
    OptionSettingsDialog d(nullptr, 1.0, makeDataDir(tmp, 16, false));
    const QList<QSpinBox*> spins = d.findChildren<QSpinBox*>();
    // Two and three on the linear page plus three and three on the angular page. The search goes
    // through the whole dialog, so a spin box added elsewhere changes this number.
    QCOMPARE(spins.size(), 11);
    for (QSpinBox* s : spins) {
        QCOMPARE(s->minimum(), 0);
        QCOMPARE(s->maximum(), 99);
        QCOMPARE(s->singleStep(), 1);
        QVERIFY(s->prefix().isEmpty() && s->suffix().isEmpty());
    }
    // Typing is refused beyond the range; a value given beyond it clamps.
    QSpinBox* s = d.spinBoxDistance;
    // With all text selected, the first key typed replaces the old value instead of being appended
    // to it.
    s->selectAll();
    QTest::keyClicks(s, "100");
    // The keys arrive one by one: 1 and 10 are within the range, while the second zero would make
    // 100 and is not taken.
    QCOMPARE(s->value(), 10);
    s->selectAll();
    QTest::keyClicks(s, "-5");
    // A range that starts at 0 leaves no room for a minus sign, so that key is dropped and only
    // the 5 arrives.
    QCOMPARE(s->value(), 5);
    s->setValue(150);
    // Unlike typing, setValue moves a value to the nearest limit: 150 becomes 99, and -3 below
    // becomes 0. Stored numbers out of range end up the same way.
    QCOMPARE(s->value(), 99);
    s->setValue(-3);
    QCOMPARE(s->value(), 0);
}

void TestOptionsDialog::windowIconByRatio_data()
{
    // The size steps up with the ratio but not in proportion: 1.25 and 2.0 share the 64 pixel
    // icon, 2.5 and 3.0 share the 96 pixel one, and 3.2 has none.
    QTest::addColumn<double>("ratio");
    QTest::addColumn<int>("size"); // 0: no icon of its own
    QTest::newRow("1.0") << 1.0 << 48;
    QTest::newRow("1.25") << 1.25 << 64;
    QTest::newRow("2.0") << 2.0 << 64;
    QTest::newRow("2.5") << 2.5 << 96;
    QTest::newRow("3.0") << 3.0 << 96;
    QTest::newRow("3.2") << 3.2 << 0;
}

void TestOptionsDialog::windowIconByRatio()
{
    QFETCH(double, ratio);
    QFETCH(int, size);
    QTemporaryDir tmp;
    // No markers are needed, since the icon depends on the ratio alone. The ratio is passed in, so
    // the result does not hang on the screen the test runs on.
    OptionSettingsDialog d(nullptr, ratio, makeDataDir(tmp, 0, false));
    QCOMPARE(d.ratio, ratio);
    const QList<QSize> sizes = d.windowIcon().availableSizes();
    // An icon that was never set reports no sizes. This holds here because neither a parent nor
    // the application supplies an icon to fall back on.
    if (size == 0) {
        QVERIFY(sizes.isEmpty());
    } else {
        // Exactly one size is expected, so the dialog loads the one fitting image and not a set
        // from which Qt would choose.
        QCOMPARE(sizes, QList<QSize>{QSize(size, size)});
    }
}

void TestOptionsDialog::fontByPlatform_data()
{
    // The name is a plain argument of a static function, so the rows for each platform can run on
    // one machine.
    QTest::addColumn<QString>("platform");
    QTest::addColumn<QString>("family"); // empty: the default font
    QTest::addColumn<int>("points");
    QTest::newRow("macOS") << "Darwin" << "Arial" << 12;
    QTest::newRow("Windows") << "Windows" << "Tahoma" << 8;
    QTest::newRow("Linux") << "Linux" << "Arial" << 11;
    QTest::newRow("other") << "FreeBSD" << QString() << 0;
}

void TestOptionsDialog::fontByPlatform()
{
    QFETCH(QString, platform);
    QFETCH(QString, family);
    QFETCH(int, points);
    const QFont font = OptionSettingsDialog::fontForPlatform(platform);
    if (family.isEmpty()) {
        // An unknown platform gives a default-constructed font, so the 0 points of that row are
        // not compared.
        QCOMPARE(font, QFont());
    } else {
        QCOMPARE(font.family(), family);
        QCOMPARE(font.pointSize(), points);
    }
}

void TestOptionsDialog::everyWidgetTakesTheDialogFont()
{
    QTemporaryDir tmp;
    OptionSettingsDialog d(nullptr, 2.0, makeDataDir(tmp, 3, false));
    // The expected font comes from the dialog's own functions. This test is about spreading the
    // font to the widgets; which font it is belongs to fontByPlatform.
    const QFont expected = OptionSettingsDialog::fontForPlatform(OptionSettingsDialog::platformName());
    QCOMPARE(d.font().family(), expected.family());
    QCOMPARE(d.font().pointSize(), expected.pointSize());
    int count = 0;
    for (QWidget* w : d.tab_widget->findChildren<QWidget*>()) {
        // Only the kinds of widget that show text or a value are looked at. Colour buttons are
        // reached through the QPushButton cast.
        if (!qobject_cast<QLabel*>(w) && !qobject_cast<QComboBox*>(w) && !qobject_cast<QSpinBox*>(w)
            && !qobject_cast<QGroupBox*>(w) && !qobject_cast<QCheckBox*>(w) && !qobject_cast<QPushButton*>(w))
            continue;
        if (w->objectName().isEmpty())
            continue; // parts of the combo and spin boxes themselves
        // The attribute is set only by an explicit setFont on the widget. The size check alone
        // would also pass for a font inherited from the parent.
        QVERIFY2(w->testAttribute(Qt::WA_SetFont), qPrintable(w->objectName()));
        QCOMPARE(w->font().pointSize(), expected.pointSize());
        // Counted so that the loop cannot pass by skipping everything, for instance when object
        // names are lost.
        ++count;
    }
    // 4 + 12 + 14 widgets on the general pages, 2 x 19 on the map pages.
    QCOMPARE(count, 4 + 12 + 14 + 38);
    // The expected name is fixed, so this test passes on Linux only. In the numbers above, a map
    // page has 3 group boxes, 8 labels and 8 controls, which makes 19.
    QCOMPARE(OptionSettingsDialog::platformName(), QStringLiteral("Linux"));
}

void TestOptionsDialog::settingsDirectoryByPlatform_data()
{
    // On Linux and macOS the resources folder is returned and the appdata text plays no part, even
    // when it is filled. On Windows a folder is added below appdata, and a slash already at its
    // end is not doubled.
    QTest::addColumn<QString>("platform");
    QTest::addColumn<QString>("appdata");
    QTest::addColumn<QString>("expected");
    QTest::newRow("Linux") << "Linux" << "/home/u/AppData" << "/opt/q/Resources";
    QTest::newRow("macOS") << "Darwin" << "" << "/opt/q/Resources";
    QTest::newRow("Windows") << "Windows" << "C:/Users/u/AppData/Roaming" << "C:/Users/u/AppData/Roaming/Quillmere";
    QTest::newRow("Windows, trailing slash") << "Windows" << "C:/AppData/" << "C:/AppData/Quillmere";
}

void TestOptionsDialog::settingsDirectoryByPlatform()
{
    QFETCH(QString, platform);
    QFETCH(QString, appdata);
    QFETCH(QString, expected);
    // Nothing on disk is touched: the paths are only put together, so they need not exist.
    QCOMPARE(OptionSettingsDialog::settingsDirectory(platform, "/opt/q/Resources", appdata), expected);
}

// ---------------------------------------------------------------------------

void TestOptionsDialog::mapPagesLayoutAndNames()
{
    QTemporaryDir tmp;
    OptionSettingsDialog d(nullptr, 1.0, makeDataDir(tmp, 2, false));

    // Both map pages are built alike and differ only in the suffix of their object names, so one
    // loop covers them.
    for (const QString sfx : {QStringLiteral("GM"), QStringLiteral("GE")}) {
        QWidget* page = sfx == "GM" ? d.tab4 : d.tab5;
        auto* layout = qobject_cast<QHBoxLayout*>(page->layout());
        QVERIFY(layout);
        QCOMPARE(layout->objectName(), sfx == "GM" ? "horizontalLayoutBig4" : "horizontalLayoutBig5");
        // Looks only below the current page. The lambda holds page and sfx by reference and is
        // used within the same turn of the loop.
        auto box = [&](const char* name) { return page->findChild<QGroupBox*>(name + sfx); };
        QCOMPARE(layout->count(), 3);
        // The three groups are compared as widgets of the layout, from left to right, with no
        // spacer or other item among them, as the count of 3 requires.
        QCOMPARE(layout->itemAt(0)->widget(), box("groupBoxPoint"));
        QCOMPARE(layout->itemAt(1)->widget(), box("groupBoxLine"));
        QCOMPARE(layout->itemAt(2)->widget(), box("groupBoxArea"));
        QCOMPARE(box("groupBoxPoint")->title(), QStringLiteral("Point"));
        QCOMPARE(box("groupBoxLine")->title(), QStringLiteral("Line"));
        QCOMPARE(box("groupBoxArea")->title(), QStringLiteral("Area"));

        // group, row, label object name, label text, control object name, control kind
        struct Cell {
            // The names are given without their suffix, which is added at the comparison:
            // labelPointDrawPin becomes labelPointDrawPinGM on one page and labelPointDrawPinGE on
            // the other.
            const char* group;
            int row;
            const char* label;
            const char* text;
            const char* control;
        };
        // The names follow a pattern of their own: the line and area check boxes end in DrawPin,
        // and the colour buttons begin with comboBox. They are held here as they are, because
        // findChild and style sheets go by the object name.
        const Cell cells[] = {
            {"groupBoxPoint", 0, "labelPointDrawPin", "Draw Pin : ", "chkPointDrawPin"},
            {"groupBoxPoint", 1, "labelPointPin1Style", "Pin #1 Style : ", "comboBoxPointPin1Style"},
            {"groupBoxPoint", 2, "labelPointPin2Style", "Pin #2 Style : ", "comboBoxPointPin2Style"},
            {"groupBoxPoint", 3, "labelPointPin3Style", "Pin #3 Style : ", "comboBoxPointPin3Style"},
            {"groupBoxLine", 0, "labelLineDrawPin", "Draw Line : ", "chkLineDrawPin"},
            {"groupBoxLine", 1, "labelLinePinColor", "Line Color : ", "comboBoxLinePinColor"},
            {"groupBoxArea", 0, "labelAreaDrawPin", "Draw Area : ", "chkAreaDrawPin"},
            {"groupBoxArea", 1, "labelAreaPinColor", "Area Color : ", "comboBoxAreaPinColor"},
        };
        for (const Cell& c : cells) {
            QGroupBox* g = box(c.group);
            auto* grid = qobject_cast<QGridLayout*>(g->layout());
            QVERIFY(grid);
            // Each control is found through its grid cell first and its name is compared
            // afterwards, so a control with the right name in the wrong row is reported.
            QWidget* label = grid->itemAtPosition(c.row, 0)->widget();
            QWidget* control = grid->itemAtPosition(c.row, 1)->widget();
            QCOMPARE(label->objectName(), c.label + sfx);
            QCOMPARE(qobject_cast<QLabel*>(label)->text(), QString::fromLatin1(c.text));
            QCOMPARE(control->objectName(), c.control + sfx);
            QCOMPARE(control->parentWidget(), g);
            // The check box has no text of its own because the label in column 0 already names it.
            if (auto* chk = qobject_cast<QCheckBox*>(control))
                QVERIFY(chk->text().isEmpty());
            QVERIFY(control->toolTip().isEmpty() && control->statusTip().isEmpty());
        }
    }
    // Members reach the widgets of the object names above.
    QCOMPARE(d.colorBtnLineColorGM->objectName(), QStringLiteral("comboBoxLinePinColorGM"));
    QCOMPARE(d.labelDrawPinGM->objectName(), QStringLiteral("labelPointDrawPinGM"));
    QCOMPARE(d.labelDrawAreaGE->objectName(), QStringLiteral("labelAreaDrawPinGE"));
    // The limit keeps the colour button a small swatch instead of letting the grid stretch it.
    QCOMPARE(d.colorBtnAreaColorGE->maximumWidth(), 32);
}

void TestOptionsDialog::pinCombosListSortedMarkers()
{
    QTemporaryDir tmp;
    const QString dir = tmp.path();
    QDir(dir).mkpath("markers");
    // Created out of order; a name with two dots, one not named by a colour,
    // one in capitals; files that are no "*.png" stay out.
    for (const char* name : {"b0b0b0.png", "a.b.png", "pin.png", "A0A0A0.png", "notes.txt", "c0c0c0.PNG"})
        writeMarker(dir + "/markers/" + name, Qt::blue);
    QDir(dir).mkpath("markers/d.png"); // a folder is no marker

    // By name with letter case ignored ("." sorts before "0"; by code point
    // "A0A0A0" would come first).
    const QStringList expectedFiles{"a.b.png", "A0A0A0.png", "b0b0b0.png", "pin.png"};
    // The text shown is a number sign and the name without its last suffix only, so a.b.png gives
    // #a.b and not #a.
    const QStringList expectedTexts{"#a.b", "#A0A0A0", "#b0b0b0", "#pin"};

    OptionSettingsDialog d(nullptr, 1.0, dir);
    QStringList fullPaths;
    for (const QString& f : expectedFiles)
        fullPaths.append(QDir(dir).absoluteFilePath("markers/" + f));
    // The member has full paths in the same order as the combo entries. An index stored as a pin
    // style is therefore also an index into this list.
    QCOMPARE(d.fmarkers, fullPaths);
    QCOMPARE(OptionSettingsDialog::markerFiles(dir), fullPaths);

    const QList<QComboBox*> combos{d.comboBoxPin1StyleGM, d.comboBoxPin2StyleGM, d.comboBoxPin3StyleGM,
                                   d.comboBoxPin1StyleGE, d.comboBoxPin2StyleGE, d.comboBoxPin3StyleGE};
    // Collects the model pointers; a set drops duplicates, so a model shared by two combos would
    // lower the size below six.
    QSet<QAbstractItemModel*> models;
    for (QComboBox* c : combos) {
        QVERIFY(!c->isEditable());
        QVERIFY(qobject_cast<QStandardItemModel*>(c->model()));
        QCOMPARE(c->model()->columnCount(), 1);
        QCOMPARE(c->modelColumn(), 0);
        models.insert(c->model());
        QCOMPARE(c->count(), expectedFiles.size());
        for (int i = 0; i < expectedFiles.size(); ++i) {
            QCOMPARE(c->itemText(i), expectedTexts[i]);
            // The user role has the bare file name, while the folder is known only to the list of
            // full paths.
            QCOMPARE(c->itemData(i, Qt::UserRole).toString(), expectedFiles[i]);
            // A name alone is not enough: the image must load as well, or the user would choose
            // among blank entries.
            QVERIFY(!c->itemIcon(i).isNull());
        }
    }
    QCOMPARE(models.size(), 6); // each combo its own model

    // The stored 10 is beyond four markers: no current item, read back -1.
    QCOMPARE(d.comboBoxPin1StyleGM->currentIndex(), -1);
    UserSettings& s = d.getSettings();
    // The live settings take the index from the combo, not the 10 behind it. Their pin style
    // therefore always fits the marker list beside it or is -1.
    QCOMPARE(s.intValue("GEPin3Style"), -1);
    QCOMPARE(s.textList("PinMarkerFiles"), fullPaths);
}

void TestOptionsDialog::shippedMarkersPutRedAtTen()
{
    // The markers the build ships: a stored default pin is a clear red.
    OptionSettingsDialog d(nullptr, 1.0, qmtest::resourcesDir());
    // Index 10 is only reached with at least eleven files. The check comes before fmarkers is
    // indexed below, so too few files end the test here.
    QVERIFY(d.fmarkers.size() >= 16);
    // The stored style is a position and not a name, so a marker that sorts ahead of FF0000 would
    // shift the default pin to another colour. This guards the set of shipped files.
    QCOMPARE(d.comboBoxPin1StyleGM->currentIndex(), 10);
    QCOMPARE(d.comboBoxPin1StyleGM->currentText(), QStringLiteral("#FF0000"));
    QCOMPARE(d.comboBoxPin1StyleGM->currentData(Qt::UserRole).toString(), QStringLiteral("FF0000.png"));
    const QImage pin(d.fmarkers[10]);
    QVERIFY(!pin.isNull());
    // The most saturated pixel of the pin is red.
    QColor best;
    for (int y = 0; y < pin.height(); ++y)
        for (int x = 0; x < pin.width(); ++x) {
            const QColor c = pin.pixelColor(x, y);
            // Only opaque pixels count, since the half-transparent ones at the edge may have a
            // mixed colour. Greys have a saturation of 0 and so never replace the best one. If
            // there is no colour at all, best stays invalid and its red of 0 fails the check
            // below.
            if (c.alpha() == 255 && c.hsvSaturation() > best.hsvSaturation())
                best = c;
        }
    QVERIFY2(best.red() > 200 && best.green() < 60 && best.blue() < 60, qPrintable(best.name()));
}

void TestOptionsDialog::emptyMarkerFolderGivesEmptyCombos()
{
    // An empty folder and a missing one must look the same from outside: no markers, no entries,
    // and no error on the way.
    for (bool folderExists : {true, false}) {
        QTemporaryDir tmp;
        if (folderExists)
            QDir(tmp.path()).mkpath("markers");
        OptionSettingsDialog d(nullptr, 1.0, tmp.path());
        QVERIFY(d.fmarkers.isEmpty());
        for (QComboBox* c : {d.comboBoxPin1StyleGM, d.comboBoxPin3StyleGE})
            QCOMPARE(c->count(), 0);
        UserSettings& s = d.getSettings();
        // The list has to be present and empty.
        QCOMPARE(s.value("PinMarkerFiles").toStringList(), QStringList());
        // A combo box without entries has the current index -1, and that goes into the live
        // settings for each of the six pins.
        for (const char* key : {"GMPin1Style", "GMPin2Style", "GMPin3Style", "GEPin1Style", "GEPin2Style",
                                "GEPin3Style"})
            QCOMPARE(s.intValue(key), -1);
    }
}

void TestOptionsDialog::checkBoxesDoNotDisableNeighbours()
{
    QTemporaryDir tmp;
    OptionSettingsDialog d(nullptr, 1.0, makeDataDir(tmp, 16, false));
    d.show();
    // One box of each kind is cleared, spread over both pages. The controls beside them have to
    // stay usable, so a style can be prepared while drawing is off.
    d.chkDrawPinGM->setChecked(false);
    d.chkDrawLineGE->setChecked(false);
    d.chkDrawAreaGM->setChecked(false);
    QVERIFY(d.comboBoxPin1StyleGM->isEnabled());
    QVERIFY(d.comboBoxPin3StyleGM->isEnabled());
    QVERIFY(d.colorBtnLineColorGE->isEnabled());
    QVERIFY(d.colorBtnAreaColorGM->isEnabled());
    d.comboBoxPin2StyleGM->setCurrentIndex(3);
    // readSettingValues takes the widgets as they stand, with no OK before it. That sets it apart
    // from getSettings, which leaves edits not yet confirmed alone.
    QCOMPARE(d.readSettingValues().intValue("GMPin2Style"), 3);
    QCOMPARE(d.readSettingValues().boolValue("GMDrawPin"), false);
}

// ---------------------------------------------------------------------------

void TestOptionsDialog::wholeNumbers_data()
{
    QTest::addColumn<QString>("text");
    // An empty optional means the text is no whole number, which lets the caller use the default.
    // A plain 0 could not be told apart from a stored 0.
    QTest::addColumn<std::optional<int>>("expected");
    using O = std::optional<int>;
    // Accepted are blanks around the text, one sign at most, and ASCII digits. Leading zeros do
    // not mean octal: 007 is 7.
    QTest::newRow("digits") << "42" << O(42);
    QTest::newRow("blanks around") << "  7\t" << O(7);
    QTest::newRow("plus") << "+5" << O(5);
    QTest::newRow("minus") << "-1" << O(-1);
    QTest::newRow("leading zeros") << "007" << O(7);
    QTest::newRow("empty") << "" << O();
    QTest::newRow("blank") << "   " << O();
    QTest::newRow("sign only") << "-" << O();
    QTest::newRow("decimal") << "3.0" << O();
    QTest::newRow("exponent") << "1e2" << O();
    QTest::newRow("inner blank") << "1 2" << O();
    QTest::newRow("two signs") << "+-1" << O();
    // Both characters are digits to Unicode, with the values 3 and 3, yet they are refused: only 0
    // to 9 count.
    QTest::newRow("arabic-indic digit") << QStringLiteral("\u0663") << O();
    QTest::newRow("fullwidth digit") << QStringLiteral("\uff13") << O();
    // A number too large for int is still a number, so it gives the nearest limit rather than an
    // empty result. The sign survives, and a caller that clamps to its own range gets the end that
    // was meant.
    QTest::newRow("huge") << "123456789012345678901234567890" << O(std::numeric_limits<int>::max());
    QTest::newRow("huge negative") << "-99999999999" << O(std::numeric_limits<int>::min());
}

void TestOptionsDialog::wholeNumbers()
{
    QFETCH(QString, text);
    QFETCH(std::optional<int>, expected);
    QCOMPARE(OptionSettingsDialog::parseWholeNumber(text), expected);
}

void TestOptionsDialog::flagTexts_data()
{
    using O = std::optional<bool>;
    QTest::addColumn<QString>("text");
    QTest::addColumn<O>("expected");
    // A small table of text and result, because the row names are made from the texts themselves.
    const struct {
        const char* text;
        O expected;
    } rows[] = {
        {"True", true}, {"true", true}, {"TRUE", true}, {"tRuE", true}, {"1", true}, {"yes", true},
        {"YES", true}, {"on", true}, {"On", true}, {" true ", true}, {"False", false}, {"false", false},
        {"FALSE", false}, {"0", false}, {"no", false}, {"No", false}, {"off", false}, {"OFF", false},
        {"\toff\n", false}, {"", O()}, {"  ", O()}, {"2", O()}, {"-1", O()}, {"00", O()}, {"y", O()},
        {"truth", O()}, {"t", O()}, {"on off", O()},
    };
    // The name is put in quotes so that rows which consist of blanks can still be told apart in
    // the output. The words count only as a whole: y, t and 00 are neither on nor off.
    for (const auto& row : rows)
        QTest::addRow("\"%s\"", row.text) << QString::fromUtf8(row.text) << row.expected;
}

void TestOptionsDialog::flagTexts()
{
    QFETCH(QString, text);
    QFETCH(std::optional<bool>, expected);
    // Three results are possible: on, off, or empty for text that is neither. The storedTexts rows
    // show what the dialog makes of the empty one.
    QCOMPARE(OptionSettingsDialog::parseFlag(text), expected);
}

void TestOptionsDialog::missingFileShowsDefaults()
{
    QTemporaryDir tmp;
    const QString dir = makeDataDir(tmp, 16, false);
    OptionSettingsDialog d(nullptr, 1.0, dir);
    // The widgets are compared by value through the key, and a mismatch is reported with the key
    // as its message, since the loop has no rows of its own to name.
    for (const auto& [key, state] : defaultStates())
        QVERIFY2(widgetState(widgetOf(d, key)) == state, qPrintable(key));
    // The stored texts are those of a new file; the dialog creates nothing.
    QCOMPARE(d.settings.value("GMDrawPin"), OptText("True"));
    // The marker list is empty text in the stored map even though sixteen markers are there: the
    // map has what the file would say, while the installed markers are in fmarkers.
    QCOMPARE(d.settings.value("PinMarkerFiles"), OptText(""));
    QVERIFY(!QFile::exists(dir + "/settings.xml"));
    // The path is set even though the file is absent, so the dialog knows where to look for it at
    // OK.
    QCOMPARE(d.xmlFile, QDir(dir).filePath("settings.xml"));

    // A new file gives the same widget states.
    QTemporaryDir tmp2;
    OptionSettingsDialog d2(nullptr, 1.0, makeDataDir(tmp2, 16, true));
    for (const auto& [key, state] : defaultStates())
        QVERIFY2(widgetState(widgetOf(d2, key)) == state, qPrintable(key));
}

void TestOptionsDialog::storedTexts_data()
{
    QTest::addColumn<QString>("key");
    // The enum is passed as a plain int, which needs no meta-type of its own, and is cast back in
    // storedTexts.
    QTest::addColumn<int>("how"); // Stored
    QTest::addColumn<QString>("text");
    // Holds an int, a bool or an optional text, depending on the kind of widget, to match what
    // widgetState returns.
    QTest::addColumn<QVariant>("state");
    const int T = int(Stored::Text), N = int(Stored::NoText), M = int(Stored::Missing);
    // Wraps the colour in the same type as widgetState does. A plain string in the variant would
    // not count as the optional that storedTexts looks for.
    auto colour = [](const OptText& c) { return QVariant::fromValue(c); };

    // Spin boxes: whole numbers clamp to 0..99; what does not convert is the default.
    QTest::newRow("spin valid") << "DistanceDecimal" << T << "7" << QVariant(7);
    QTest::newRow("spin blanks and sign") << "AreaDecimal" << T << " +6 " << QVariant(6);
    QTest::newRow("spin above range") << "ScaleFactorDecimal" << T << "150" << QVariant(99);
    QTest::newRow("spin negative") << "ElevationDecimal" << T << "-2" << QVariant(0);
    QTest::newRow("spin zero") << "GeoAngleDMSDecimal" << T << "0" << QVariant(0);
    // A decimal text is not cut to 3: it does not parse as a whole number, so the default of 8 is
    // shown.
    QTest::newRow("spin decimal text") << "GeoAngleDMDecimal" << T << "3.0" << QVariant(8);
    QTest::newRow("spin junk") << "GeoAngleDegreeDecimal" << T << "ten" << QVariant(10);
    QTest::newRow("spin blank") << "ConvergenceAngleDMSDecimal" << T << "  " << QVariant(5);
    QTest::newRow("spin no text") << "ConvergenceAngleDMDecimal" << N << "" << QVariant(5);
    QTest::newRow("spin missing") << "GridCoordinatesDecimal" << M << "" << QVariant(3);
    // Combo boxes: an index they lack leaves no current item.
    QTest::newRow("geoid valid") << "DefaultGeoidModel" << T << "1" << QVariant(1);
    // There are three models, with the indexes 0 to 2, so 3 is the first that is missing. A number
    // that parses but does not fit leaves no current item; only a text that does not parse falls
    // back to the default.
    QTest::newRow("geoid beyond") << "DefaultGeoidModel" << T << "3" << QVariant(-1);
    QTest::newRow("geoid minus one") << "DefaultGeoidModel" << T << "-1" << QVariant(-1);
    // The file stores an index, so the name of a model is junk here and gives the default 0, not
    // the 1 that stands for EGM2008.
    QTest::newRow("geoid junk") << "DefaultGeoidModel" << T << "EGM2008" << QVariant(0);
    QTest::newRow("geoid missing") << "DefaultGeoidModel" << M << "" << QVariant(0);
    QTest::newRow("unit beyond") << "Unit" << T << "1" << QVariant(-1);
    QTest::newRow("pin valid") << "GMPin1Style" << T << "3" << QVariant(3);
    QTest::newRow("pin last") << "GEPin2Style" << T << "15" << QVariant(15);
    // Sixteen markers have the indexes 0 to 15, so 16 is the first without an entry, next to the
    // last valid one in the row before.
    QTest::newRow("pin beyond") << "GEPin3Style" << T << "16" << QVariant(-1);
    QTest::newRow("pin no text") << "GMPin2Style" << N << "" << QVariant(10);
    QTest::newRow("pin missing") << "GMPin3Style" << M << "" << QVariant(10);
    // Flags: the texts of on check, those of off clear, an element without
    // text clears; anything else (junk, a missing element) is the default.
    QTest::newRow("flag True") << "GMDrawPin" << T << "True" << QVariant(true);
    QTest::newRow("flag true") << "GMDrawPin" << T << "true" << QVariant(true);
    QTest::newRow("flag TRUE") << "GMDrawPin" << T << "TRUE" << QVariant(true);
    QTest::newRow("flag False") << "GMDrawLine" << T << "False" << QVariant(false);
    QTest::newRow("flag false") << "GMDrawArea" << T << "false" << QVariant(false);
    QTest::newRow("flag FALSE") << "GEDrawPin" << T << "FALSE" << QVariant(false);
    QTest::newRow("flag True with blank") << "GEDrawLine" << T << "True " << QVariant(true);
    QTest::newRow("flag tRUE") << "GEDrawArea" << T << "tRUE" << QVariant(true);
    QTest::newRow("flag 1") << "GMDrawPin" << T << "1" << QVariant(true);
    QTest::newRow("flag yes") << "GMDrawPin" << T << "yes" << QVariant(true);
    // Three cases that look alike differ: an element without text clears the box, a missing
    // element gives the default, and an element of blanks only, as in the last flag row, gives the
    // default too.
    QTest::newRow("flag no text") << "GEDrawLine" << N << "" << QVariant(false);
    QTest::newRow("flag missing") << "GEDrawArea" << M << "" << QVariant(true);
    QTest::newRow("flag 0") << "GMDrawPin" << T << "0" << QVariant(false);
    QTest::newRow("flag no") << "GMDrawLine" << T << "no" << QVariant(false);
    QTest::newRow("flag Off") << "GMDrawArea" << T << "Off" << QVariant(false);
    QTest::newRow("flag fAlSe") << "GEDrawPin" << T << "fAlSe" << QVariant(false);
    QTest::newRow("flag NO with blanks") << "GEDrawArea" << T << " NO " << QVariant(false);
    QTest::newRow("flag junk") << "GEDrawLine" << T << "maybe" << QVariant(true);
    QTest::newRow("flag blanks") << "GMDrawPin" << T << "  " << QVariant(true);
    // Colours are handed on unchanged; no text is no colour.
    QTest::newRow("colour valid") << "GMDrawLineColor" << T << "#123456" << colour("#123456");
    QTest::newRow("colour capitals") << "GMAreaColor" << T << "#ABCDEF" << colour("#ABCDEF");
    // The button does not judge the text, so junk is shown by color() as it was stored and goes on
    // to the live settings unchanged.
    QTest::newRow("colour junk kept") << "GEDrawLineColor" << T << "red; x" << colour("red; x");
    QTest::newRow("colour no text") << "GEAreaColor" << N << "" << colour(std::nullopt);
    QTest::newRow("colour missing") << "GEAreaColor" << M << "" << colour("#aa55ff");
}

void TestOptionsDialog::storedTexts()
{
    QFETCH(QString, key);
    QFETCH(int, how);
    QFETCH(QString, text);
    QFETCH(QVariant, state);

    QTemporaryDir tmp;
    const QString dir = makeDataDir(tmp, 16, true);
    const QString file = dir + "/settings.xml";
    // The file is altered before the dialog exists, because the dialog takes the stored texts when
    // it is built.
    QVERIFY(qmtest::writeFile(file, storeKey(qmtest::readFile(file), key.toUtf8(), Stored(how), text.toUtf8())));

    OptionSettingsDialog d(nullptr, 1.0, dir);
    // On a failure the message is the state found. The key and the kind of storage are already in
    // the row name.
    QVERIFY2(widgetState(widgetOf(d, key)) == state, qPrintable(widgetState(widgetOf(d, key)).toString()));
    // Every other key keeps its default.
    for (const auto& [other, otherState] : defaultStates()) {
        if (other != key)
            QVERIFY2(widgetState(widgetOf(d, other)) == otherState, qPrintable(other));
    }
    // What the live settings take from that widget.
    const QVariant live = d.getSettings().value(key);
    // Colours need their own comparison, since the live settings hold them unwrapped: a plain
    // string, or an invalid variant when there is no colour. Numbers and flags have the same form
    // in both places.
    if (state.canConvert<OptText>() && state.userType() == qMetaTypeId<OptText>()) {
        const OptText c = state.value<OptText>();
        QCOMPARE(live.isValid(), c.has_value());
        if (c)
            QCOMPARE(live.toString(), *c);
    } else {
        QCOMPARE(live, state);
    }
}

void TestOptionsDialog::olderFileShowsDefaultsForMissingKeys()
{
    QTemporaryDir tmp;
    const QString dir = makeDataDir(tmp, 16, false);
    // The file comes from the test data and takes the place of a generated one, so that a file
    // lacking a whole group of keys is read.
    QVERIFY(QFile::copy(qmtest::testDataDir() + "/options/settings_older.xml", dir + "/settings.xml"));
    OptionSettingsDialog d(nullptr, 1.0, dir);

    // Nearly all the values taken from the file differ from the defaults, so that one which was
    // not read would show: the distance is 4 where a new file has 3. Only the geoid model is 0 in
    // both.
    const QList<QPair<QString, QVariant>> fromFile{
        {"DefaultGeoidModel", 0}, {"DistanceDecimal", 4}, {"ScaleFactorDecimal", 8}, {"ElevationDecimal", 2},
        {"AreaDecimal", 1}, {"GridCoordinatesDecimal", 4}, {"GeoAngleDMSDecimal", 3}, {"GeoAngleDMDecimal", 6},
        {"GeoAngleDegreeDecimal", 9}, {"ConvergenceAngleDMSDecimal", 2}, {"ConvergenceAngleDMDecimal", 4},
        {"ConvergenceAngleDegreeDecimal", 7}, {"GMDrawPin", false}, {"GMPin1Style", 3}, {"GMPin2Style", 4},
        {"GMPin3Style", 5}, {"GMDrawLine", false}, {"GMDrawLineColor", QVariant::fromValue(OptText("#123456"))},
        {"GMDrawArea", false}, {"GMAreaColor", QVariant::fromValue(OptText("#abcdef"))},
        // The file has no GE keys: their defaults.
        {"GEDrawPin", true}, {"GEPin1Style", 10}, {"GEPin2Style", 10}, {"GEPin3Style", 10}, {"GEDrawLine", true},
        {"GEDrawLineColor", QVariant::fromValue(OptText("#ffff7f"))}, {"GEDrawArea", true},
        {"GEAreaColor", QVariant::fromValue(OptText("#aa55ff"))},
    };
    for (const auto& [key, state] : fromFile)
        QVERIFY2(widgetState(widgetOf(d, key)) == state, qPrintable(key));

    // The marker list is this installation's, not the stored one.
    QCOMPARE(d.getSettings().textList("PinMarkerFiles"), d.fmarkers);
}

void TestOptionsDialog::storedGeoidModelIsIgnored()
{
    QTemporaryDir tmp;
    const QString dir = makeDataDir(tmp, 16, true);
    const QString file = dir + "/settings.xml";
    // storeKey is applied twice, the second time to the result of the first. That works because it
    // changes just one line and leaves the others in the form it looks for.
    QByteArray text = storeKey(qmtest::readFile(file), "GeoidModel", Stored::Text, "4");
    text = storeKey(text, "UseDarkTheme", Stored::Text, "True");
    QVERIFY(qmtest::writeFile(file, text));

    OptionSettingsDialog d(nullptr, 1.0, dir);
    UserSettings& s = d.getSettings();
    // The file says 4 and True, and neither reaches the live settings, which begin at 0 and false.
    QCOMPARE(s.intValue("GeoidModel"), 0);
    QCOMPARE(s.boolValue("UseDarkTheme"), false);

    // The geoid tool sets it in the live settings and a refill keeps it; OK
    // leaves both elements to their own writers (the geoid tool writes the
    // model at its own OK).
    s.setValue("GeoidModel", 3);
    QCOMPARE(d.getSettings().intValue("GeoidModel"), 3);
    d.spinBoxHeight->setValue(1);
    d.buttonBox->button(QDialogButtonBox::Ok)->click();
    qm::readWriteSETTINGSXMLFile xml;
    // The ordinary option is checked first: it proves that OK did write the file, so the two
    // unchanged values below are not merely the result of no write.
    QCOMPARE(xml.loadFile(file).value("ElevationDecimal"), OptText("1"));
    // Still the 4 from the file, although the live settings have 3 by now.
    QCOMPARE(xml.loadFile(file).value("GeoidModel"), OptText("4"));
    QCOMPARE(xml.loadFile(file).value("UseDarkTheme"), OptText("True"));
}

// ---------------------------------------------------------------------------

void TestOptionsDialog::getSettingsIsOneObject()
{
    QTemporaryDir tmp;
    OptionSettingsDialog d(nullptr, 1.0, makeDataDir(tmp, 16, true));
    UserSettings& first = d.getSettings();
    UserSettings& second = d.getSettings();
    // The addresses are compared, not the contents. Tools keep a reference to this object, so a
    // new one for each call would leave them with old values.
    QCOMPARE(&first, &second);
    // Refilling from the widgets works on that same object as well and does not return a copy.
    QCOMPARE(&d.readSettingValues(), &first);
    QCOMPARE(first.keys(), second.keys());
    QCOMPARE(first.intValue("DistanceDecimal"), 3);

    // An accepted change is seen by every holder; a later one gets the same
    // object.
    d.spinBoxDistance->setValue(6);
    QCOMPARE(first.intValue("DistanceDecimal"), 3); // not confirmed yet
    d.buttonBox->button(QDialogButtonBox::Ok)->click();
    UserSettings& later = d.getSettings();
    QCOMPARE(first.intValue("DistanceDecimal"), 6);
    QCOMPARE(&later, &first);
}

void TestOptionsDialog::okRefillsAnnouncesThenWrites()
{
    QTemporaryDir tmp;
    const QString dir = makeDataDir(tmp, 16, true);
    const QString file = dir + "/settings.xml";
    OptionSettingsDialog d(nullptr, 1.0, dir);
    // Taken before the edits, so that it stands for a tool that was opened earlier and must see
    // the change through its reference.
    UserSettings& held = d.getSettings(); // a tool opened before the change
    d.show();

    // One edit for each kind of widget: a number, a flag, an index and a colour. Each is later
    // looked up in the live settings and in the file.
    d.spinBoxArea->setValue(5);
    d.chkDrawLineGE->setChecked(false);
    d.comboBoxPin1StyleGE->setCurrentIndex(2);
    d.colorBtnAreaColorGM->setColor(QStringLiteral("#010203"));

    int emitted = 0;
    UserSettings* announced = nullptr;
    QByteArray fileAtSignal;
    int areaAtSignal = -1;
    // The signal runs the lambda within the click, so the file read there shows its state at that
    // very moment. Reading it afterwards could not tell whether the signal or the write came
    // first.
    connect(&d, &OptionSettingsDialog::settingsChanged, this, [&](UserSettings& s) {
        ++emitted;
        announced = &s;
        areaAtSignal = s.intValue("AreaDecimal");
        fileAtSignal = qmtest::readFile(file);
    });
    // Read before the click, as the reference for the file seen during the signal.
    const QByteArray before = qmtest::readFile(file);

    d.buttonBox->button(QDialogButtonBox::Ok)->click();

    QCOMPARE(d.result(), int(QDialog::Accepted));
    QVERIFY(!d.isVisible());
    QCOMPARE(emitted, 1);
    QCOMPARE(announced, &held);       // the map the holders already have
    QCOMPARE(areaAtSignal, 5);        // refilled before the signal
    QCOMPARE(fileAtSignal, before);   // written after it
    QCOMPARE(held.intValue("AreaDecimal"), 5);
    QCOMPARE(held.boolValue("GEDrawLine"), false);
    QCOMPARE(held.intValue("GEPin1Style"), 2);
    QCOMPARE(held.text("GMAreaColor"), QStringLiteral("#010203"));

    qm::readWriteSETTINGSXMLFile xml;
    const qm::SettingsTextMap& stored = xml.loadFile(file);
    QCOMPARE(stored.value("AreaDecimal"), OptText("5"));
    QCOMPARE(stored.value("GEDrawLine"), OptText("False"));
    QCOMPARE(stored.value("GEPin1Style"), OptText("2"));
    QCOMPARE(stored.value("GMAreaColor"), OptText("#010203"));
    // The list is saved as one text that opens with a bracket and a quote, followed by the first
    // full path.
    QVERIFY(stored.value("PinMarkerFiles")->startsWith("['" + d.fmarkers.first()));

    // A second dialog (the next start) shows what OK stored.
    OptionSettingsDialog next(nullptr, 1.0, dir);
    QCOMPARE(next.spinBoxArea->value(), 5);
    QVERIFY(!next.chkDrawLineGE->isChecked());
    QCOMPARE(next.comboBoxPin1StyleGE->currentIndex(), 2);
    QCOMPARE(next.colorBtnAreaColorGM->color(), OptText("#010203"));
}

void TestOptionsDialog::okWithoutFileWritesNothing()
{
    // Missing at construction, and deleted while the program runs.
    for (bool deleteLater : {false, true}) {
        // Both turns end without a file on disk, but only in the second had the dialog read one.
        // The change must be taken and announced in either case.
        QTemporaryDir tmp;
        const QString dir = makeDataDir(tmp, 16, deleteLater);
        OptionSettingsDialog d(nullptr, 1.0, dir);
        if (deleteLater)
            QVERIFY(QFile::remove(dir + "/settings.xml"));
        int emitted = 0;
        // The count shows that the signal does not depend on the write: it is sent once even
        // though nothing can be saved.
        connect(&d, &OptionSettingsDialog::settingsChanged, this, [&](UserSettings&) { ++emitted; });
        d.spinBoxHeight->setValue(1);
        d.buttonBox->button(QDialogButtonBox::Ok)->click();
        QCOMPARE(emitted, 1);
        QCOMPARE(d.getSettings().intValue("ElevationDecimal"), 1);
        QVERIFY(!QFile::exists(dir + "/settings.xml"));
        // Only files directly in the folder are listed, so the markers folder does not count. The
        // list must be empty, which also rules out a temporary file left from a write that was
        // begun.
        QCOMPARE(QDir(dir).entryList(QDir::Files), QStringList());
    }
}

// Two programs started on one settings.xml. Before: the OK of the first
// wrote back every option it held, and the second program's saved change
// was lost.
void TestOptionsDialog::okKeepsWhatAnotherProgramSaved()
{
    QTemporaryDir tmp;
    const QString dir = makeDataDir(tmp, 16, true);
    const QString file = dir + "/settings.xml";
    // Both dialogs are built before either one saves, so both have read the same values, among
    // them a height of 3 and an area of 3.
    OptionSettingsDialog first(nullptr, 1.0, dir);
    OptionSettingsDialog second(nullptr, 1.0, dir);
    // Records the message boxes that would otherwise wait for a user. It is declared before the
    // scoped object that puts it in use, so it outlives it.
    qm::RecordingInteraction recorder;
    qm::ScopedInteraction scoped(recorder);

    second.spinBoxHeight->setValue(5);
    second.colorBtnLineColorGE->setColor(std::nullopt);
    second.buttonBox->button(QDialogButtonBox::Ok)->click();
    // This dialog still shows the old height of 3. Its OK may write the area alone, or the 5 saved
    // just before by the other one would be lost.
    first.spinBoxArea->setValue(4);
    first.buttonBox->button(QDialogButtonBox::Ok)->click();
    qm::readWriteSETTINGSXMLFile xml;
    QCOMPARE(xml.loadFile(file).value("ElevationDecimal"), OptText("5"));
    // A cleared colour is kept as an element without text, which reads back as an empty optional.
    QCOMPARE(xml.loadFile(file).value("GEDrawLineColor"), OptText());
    QCOMPARE(xml.loadFile(file).value("AreaDecimal"), OptText("4"));
    QVERIFY(xml.loadFile(file).value("PinMarkerFiles")->startsWith("['" + first.fmarkers.first()));

    // An OK without edits writes nothing; a change back to the value the
    // program read at its start is written all the same.
    const QByteArray saved = qmtest::readFile(file);
    first.buttonBox->button(QDialogButtonBox::Ok)->click();
    QCOMPARE(qmtest::readFile(file), saved);
    // The second dialog saves 2 while the first still shows 4. The first then goes to 3, the value
    // both read at the start, and that 3 has to replace the 2 in the file.
    second.spinBoxArea->setValue(2);
    second.buttonBox->button(QDialogButtonBox::Ok)->click();
    first.spinBoxArea->setValue(3);
    first.buttonBox->button(QDialogButtonBox::Ok)->click();
    QCOMPARE(xml.loadFile(file).value("AreaDecimal"), OptText("3"));
    QCOMPARE(xml.loadFile(file).value("ElevationDecimal"), OptText("5"));
    QCOMPARE(first.getSettings().intValue("ElevationDecimal"), 3); // its own copy

    // The options confirmed last are kept, even one changed and changed
    // back to what its program showed. Before, the first program's OK after
    // 7 and back to 3 wrote nothing (the text equalled what it had read),
    // and the second program's 5 stayed.
    second.spinBoxDistance->setValue(5);
    second.buttonBox->button(QDialogButtonBox::Ok)->click();
    first.spinBoxDistance->setValue(7);
    first.spinBoxDistance->setValue(3);
    first.buttonBox->button(QDialogButtonBox::Ok)->click();
    // The edit counts as touched even though 7 was followed by the old 3. A comparison of the
    // values alone would see no change and would leave the 5 in place.
    QCOMPARE(xml.loadFile(file).value("DistanceDecimal"), OptText("3"));
    OptionSettingsDialog next(nullptr, 1.0, dir);
    QCOMPARE(next.spinBoxDistance->value(), 3);
    // Edits dropped with Cancel are not written at a later OK, nor are the
    // options of an earlier OK once they were saved.
    second.spinBoxArea->setValue(1);
    second.buttonBox->button(QDialogButtonBox::Cancel)->click();
    second.buttonBox->button(QDialogButtonBox::Ok)->click();
    QCOMPARE(xml.loadFile(file).value("AreaDecimal"), OptText("3"));
    // The second dialog confirmed a distance of 5 earlier. That was saved and is done with, so its
    // later OK must not write it over the 3 that came afterwards.
    QCOMPARE(xml.loadFile(file).value("DistanceDecimal"), OptText("3"));
    // None of these saves may end in a message box.
    QVERIFY(recorder.calls().isEmpty());
}

void TestOptionsDialog::okSaysWhenTheFileCannotBeWritten()
{
    QTemporaryDir tmp;
    const QString dir = makeDataDir(tmp, 16, true);
    OptionSettingsDialog d(nullptr, 1.0, dir);
    // Something that is there but cannot be replaced by a file.
    const QByteArray text = qmtest::readFile(dir + "/settings.xml");
    QVERIFY(QFile::remove(dir + "/settings.xml"));
    // A folder with the name of the file makes the write fail without depending on access rights,
    // which would not stop a test that runs as root.
    QVERIFY(QDir(dir).mkdir(QStringLiteral("settings.xml")));
    qm::RecordingInteraction recorder;
    qm::ScopedInteraction scoped(recorder);
    d.spinBoxHeight->setValue(2);
    d.buttonBox->button(QDialogButtonBox::Ok)->click();
    // The options are taken all the same, and the failed write is said.
    QCOMPARE(d.getSettings().intValue("ElevationDecimal"), 2);
    // Filtered to message boxes. Exactly one is expected, with the name of the file in its text,
    // so the user knows what was not saved.
    const auto boxes = recorder.calls(qm::RecordingInteraction::Call::MessageBox);
    QCOMPARE(boxes.size(), 1);
    QCOMPARE(boxes.first().message.title, QStringLiteral("Error"));
    QVERIFY(boxes.first().message.text.contains(QStringLiteral("settings.xml")));

    // Once the file can be written, the next OK saves the option confirmed
    // before, untouched since.
    QVERIFY(QDir(dir).rmdir(QStringLiteral("settings.xml")));
    QVERIFY(qmtest::writeFile(dir + "/settings.xml", text));
    // No widget was changed since the failure. The height is still waiting to be written, so a
    // failed write must not clear the list of touched options.
    d.buttonBox->button(QDialogButtonBox::Ok)->click();
    qm::readWriteSETTINGSXMLFile xml;
    QCOMPARE(xml.loadFile(dir + "/settings.xml").value("ElevationDecimal"), OptText("2"));
}

// What the file holds when OK is pressed (another program may have changed
// it since the start): the options are saved to the user's elements, or the
// "Error" box says they were not, and the file is left as it was.
void TestOptionsDialog::okSaysWhenTheOptionsCannotBeSaved_data()
{
    // Each row is a replacement in the text of a new file, followed by whether OK can still store
    // the height afterwards.
    QTest::addColumn<QByteArray>("from");
    QTest::addColumn<QByteArray>("to");
    QTest::addColumn<bool>("saved");
    // A default namespace on the root changes the full name of every element below it, so the save
    // must not depend on names without one.
    QTest::newRow("namespaced root") << QByteArray("<root version") << QByteArray("<root xmlns=\"urn:x\" version")
                                     << true;
    QTest::newRow("key below another element")
        << QByteArray("  <ElevationDecimal>3</ElevationDecimal>\n")
        << QByteArray("  <Old><ElevationDecimal>3</ElevationDecimal></Old>\n") << true;
    // With the element gone there is no place for the value. OK does not add one; it reports that
    // the option was not saved.
    QTest::newRow("key element gone") << QByteArray("  <ElevationDecimal>3</ElevationDecimal>\n") << QByteArray()
                                      << false;
    QTest::newRow("not well-formed") << QByteArray("</root>") << QByteArray("</rot>") << false;
}

void TestOptionsDialog::okSaysWhenTheOptionsCannotBeSaved()
{
    QFETCH(QByteArray, from);
    QFETCH(QByteArray, to);
    QFETCH(bool, saved);
    QTemporaryDir tmp;
    const QString dir = makeDataDir(tmp, 16, true);
    const QString file = dir + "/settings.xml";
    // Built before the file is altered, so the dialog has read a sound file and meets the changed
    // one only at OK.
    OptionSettingsDialog d(nullptr, 1.0, dir);
    QByteArray text = qmtest::readFile(file);
    // Makes sure that the text to be replaced is there. Otherwise the file would stay as new and
    // the row would test nothing.
    QVERIFY(text.contains(from));
    text.replace(from, to);
    QVERIFY(qmtest::writeFile(file, text));

    qm::RecordingInteraction recorder;
    qm::ScopedInteraction scoped(recorder);
    d.spinBoxHeight->setValue(2);
    // Has to be announced before the click that causes the warning. Qt Test also fails the test if
    // the warning does not come, so this checks the log as well.
    if (!saved)
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("not saved")));
    d.buttonBox->button(QDialogButtonBox::Ok)->click();
    // The live settings take the value in all four rows; only the file differs.
    QCOMPARE(d.getSettings().intValue("ElevationDecimal"), 2);
    const auto boxes = recorder.calls(qm::RecordingInteraction::Call::MessageBox);
    if (saved) {
        QCOMPARE(boxes.size(), 0);
        qm::readWriteSETTINGSXMLFile xml;
        QCOMPARE(xml.loadFile(file).value(QStringLiteral("ElevationDecimal")), std::optional<QString>("2"));
    } else {
        QCOMPARE(boxes.size(), 1);
        QCOMPARE(boxes.first().message.title, QStringLiteral("Error"));
        QVERIFY(boxes.first().message.text.contains(QStringLiteral("settings.xml")));
        // Compared byte for byte with the altered text, so an unsuccessful save may not even
        // reformat the file.
        QCOMPARE(qmtest::readFile(file), text);
    }
}

// Before: the save said nothing and left a 0-byte settings.xml, and the
// next start reset every option.
void TestOptionsDialog::okOnAFullDiskKeepsTheOldFile()
{
    QTemporaryDir tmp;
    const QString dir = makeDataDir(tmp, 16, true);
    OptionSettingsDialog d(nullptr, 1.0, dir);
    // Taken after the dialog is built and before any edit, so only what OK does can make a
    // difference.
    const auto before = qmtest::folderSnapshot(dir);
    qm::RecordingInteraction recorder;
    qm::ScopedInteraction scoped(recorder);
    d.spinBoxHeight->setValue(2);
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("Cannot write .*settings\\.xml")));
    {
        // The limit holds for this block only and is lifted at its end, so the checks and the
        // clean-up that follow work without it.
        qmtest::FileSizeLimit full(64);
        d.buttonBox->button(QDialogButtonBox::Ok)->click();
    }
    QCOMPARE(d.getSettings().intValue("ElevationDecimal"), 2);
    const auto boxes = recorder.calls(qm::RecordingInteraction::Call::MessageBox);
    QCOMPARE(boxes.size(), 1);
    QCOMPARE(boxes.first().message.title, QStringLiteral("Error"));
    // The whole folder is compared, not just settings.xml, so a half-written temporary file would
    // be noticed too.
    QCOMPARE(qmtest::folderSnapshot(dir), before);
}

// Before: a marker image named with U+FFFE made the saved settings.xml
// unreadable; the next start set it aside and reset every option.
void TestOptionsDialog::markerNameXmlCannotCarry()
{
    QTemporaryDir tmp;
    const QString dir = makeDataDir(tmp, 16, true);
    // The seventeenth marker. U+FFFE is a legal QChar but not a character XML 1.0 allows, not even
    // as a reference. The name sorts behind the sixteen colours, so their indexes stay as they
    // are.
    writeMarker(dir + "/markers/marker" + QChar(0xFFFE) + ".png", Qt::black);
    {
        // The block ends this dialog before the next one is built, as a restart of the program
        // would.
        OptionSettingsDialog d(nullptr, 1.0, dir);
        qm::RecordingInteraction recorder;
        qm::ScopedInteraction scoped(recorder);
        d.spinBoxHeight->setValue(2);
        d.comboBoxPin1StyleGE->setCurrentIndex(3);
        d.buttonBox->button(QDialogButtonBox::Ok)->click();
        // Leaving one path out of the saved list is no failure, so no message is shown.
        QVERIFY(recorder.calls().isEmpty());
    }
    // The next start (its repair of the file first) keeps the user's
    // options.
    qm::readWriteSETTINGSXMLFile().checkAndRepair(dir + "/settings.xml");
    OptionSettingsDialog next(nullptr, 1.0, dir);
    // The file must not have been set aside under this name, which would mean that it could not be
    // read.
    QVERIFY(!QFile::exists(dir + "/settings.xml.bad"));
    QCOMPARE(next.getSettings().intValue("ElevationDecimal"), 2);
    QCOMPARE(next.getSettings().intValue("GEPin1Style"), 3);
    QCOMPARE(next.comboBoxPin1StyleGE->count(), 17); // the image is offered all the same
    // The saved list holds the sixteen paths it can hold faithfully.
    qm::readWriteSETTINGSXMLFile xml;
    const QString saved = xml.loadFile(dir + "/settings.xml").value(QStringLiteral("PinMarkerFiles")).value_or(QString());
    // Each path in the list ends in .png and a quote, so the matches give the number of paths: 16
    // of the 17 markers.
    QCOMPARE(saved.count(QStringLiteral(".png'")), 16);
    QVERIFY(!saved.contains(QChar(0xFFFD)));
}

void TestOptionsDialog::cancelRestoresAcceptedValues_data()
{
    // Three ways out of the dialog that must all count as a rejection: the button, the Escape key
    // and closing the window.
    QTest::addColumn<QString>("how");
    QTest::newRow("Cancel") << "Cancel";
    QTest::newRow("Escape") << "Escape";
    QTest::newRow("close button") << "close";
}

void TestOptionsDialog::cancelRestoresAcceptedValues()
{
    QFETCH(QString, how);
    QTemporaryDir tmp;
    const QString dir = makeDataDir(tmp, 16, true);
    const QString file = dir + "/settings.xml";
    OptionSettingsDialog d(nullptr, 1.0, dir);
    UserSettings& held = d.getSettings(); // a tool opened at the start
    int emitted = 0;
    connect(&d, &OptionSettingsDialog::settingsChanged, this, [&](UserSettings&) { ++emitted; });

    // One accepted change: the values Cancel goes back to.
    d.show();
    // This value is neither the default of 3 nor the 2 entered later. Going back to 5 thus proves
    // a return to the last accepted state and not to the defaults or to the start.
    d.spinBoxGridCoordinates->setValue(5);
    d.buttonBox->button(QDialogButtonBox::Ok)->click();
    QCOMPARE(emitted, 1);
    // The file after the accepted change, kept as the reference for the comparison after the
    // rejection.
    const QByteArray accepted = qmtest::readFile(file);

    // Edits the user then rejects.
    d.show();
    d.spinBoxGridCoordinates->setValue(2);
    d.chkDrawPinGM->setChecked(false);
    d.comboBoxPin1StyleGE->setCurrentIndex(3);
    d.comboBoxDefaultGeoidModel->setCurrentIndex(2);
    d.colorBtnAreaColorGM->setColor(std::nullopt);
    // A tool opened while they are on screen does not take them.
    QCOMPARE(d.getSettings().intValue("GridCoordinatesDecimal"), 5);
    // Unconfirmed edits are kept out although getSettings was called while they were showing.
    // Tools may therefore ask for the settings at any time.
    QCOMPARE(d.getSettings().boolValue("GMDrawPin"), true);

    // The button is clicked, the key is sent to the dialog itself, and close() must report that
    // the closing was accepted.
    if (how == "Cancel")
        d.buttonBox->button(QDialogButtonBox::Cancel)->click();
    else if (how == "Escape")
        QTest::keyClick(&d, Qt::Key_Escape);
    else
        QVERIFY(d.close());
    QVERIFY(!d.isVisible());
    QCOMPARE(d.result(), int(QDialog::Rejected));
    // Still the one signal of the accepted change: a rejection announces nothing.
    QCOMPARE(emitted, 1);

    // The widgets show the accepted values again ...
    QCOMPARE(d.spinBoxGridCoordinates->value(), 5);
    QVERIFY(d.chkDrawPinGM->isChecked());
    QCOMPARE(d.comboBoxPin1StyleGE->currentIndex(), 10);
    QCOMPARE(d.comboBoxDefaultGeoidModel->currentIndex(), 0);
    QCOMPARE(d.colorBtnAreaColorGM->color(), OptText("#00ffff"));
    // ... and only they reach the live settings, the next tool and the file.
    QCOMPARE(held.intValue("GridCoordinatesDecimal"), 5);
    QCOMPARE(d.getSettings().intValue("GridCoordinatesDecimal"), 5);
    QCOMPARE(d.getSettings().text("GMAreaColor"), QStringLiteral("#00ffff"));
    QCOMPARE(d.getSettings().intValue("GEPin1Style"), 10);
    // A rejection does not write at all, so the bytes are the same as after the accepted OK.
    QCOMPARE(qmtest::readFile(file), accepted);

    // The next OK without edits keeps them too.
    d.show();
    // Restoring the widgets changes their values in code, and that must not pass for edits by the
    // user: this OK has to leave the accepted values in place.
    d.buttonBox->button(QDialogButtonBox::Ok)->click();
    QCOMPARE(held.intValue("GridCoordinatesDecimal"), 5);
    QCOMPARE(held.boolValue("GMDrawPin"), true);
}

void TestOptionsDialog::pinStyleBeyondMarkersReadsMinusOne()
{
    QTemporaryDir tmp;
    // Eight markers end at index 7, so the 10 in the new file has no entry on this installation.
    const QString dir = makeDataDir(tmp, 8, true);
    OptionSettingsDialog d(nullptr, 1.0, dir);
    QCOMPARE(d.comboBoxPin1StyleGM->count(), 8);
    QCOMPARE(d.comboBoxPin1StyleGM->currentIndex(), -1);
    // The live value tells the tools that there is no such marker; the 10 in the file is a
    // separate matter and is checked after OK.
    QCOMPARE(d.getSettings().intValue("GMPin1Style"), -1);
    // OK leaves the stored styles the user did not touch as they are (an
    // installation with more markers shows them again); one chosen now is
    // written.
    d.comboBoxPin3StyleGE->setCurrentIndex(7);
    d.buttonBox->button(QDialogButtonBox::Ok)->click();
    qm::readWriteSETTINGSXMLFile xml;
    QCOMPARE(xml.loadFile(dir + "/settings.xml").value("GMPin1Style"), OptText("10"));
    QCOMPARE(xml.loadFile(dir + "/settings.xml").value("GEPin3Style"), OptText("7"));
}

void TestOptionsDialog::clearedColourSurvivesRestart()
{
    QTemporaryDir tmp;
    const QString dir = makeDataDir(tmp, 16, true);
    {
        OptionSettingsDialog d(nullptr, 1.0, dir);
        d.show();
        // A right click on the colour button takes the colour away, with no dialog in between.
        QTest::mouseClick(d.colorBtnLineColorGM, Qt::RightButton);
        QCOMPARE(d.colorBtnLineColorGM->color(), OptText());
        // No colour is an invalid variant in the live settings, not an empty string, so callers
        // test it with isValid.
        QVERIFY(!d.readSettingValues().value("GMDrawLineColor").isValid());
        d.buttonBox->button(QDialogButtonBox::Ok)->click();
        QVERIFY(!d.getSettings().value("GMDrawLineColor").isValid());
    }
    qm::readWriteSETTINGSXMLFile xml;
    // Stored as no text. The restart below must read that as no colour and not fall back to the
    // default, which is what a missing element would get.
    QCOMPARE(xml.loadFile(dir + "/settings.xml").value("GMDrawLineColor"), OptText());
    OptionSettingsDialog next(nullptr, 1.0, dir);
    QCOMPARE(next.colorBtnLineColorGM->color(), OptText());
    // The line colour of the other map page has the same default and must not have been cleared
    // along with this one.
    QCOMPARE(next.colorBtnLineColorGE->color(), OptText("#ffff7f"));
}

void TestOptionsDialog::colourChosenInDialogReachesSettings()
{
    QTemporaryDir tmp;
    const QString dir = makeDataDir(tmp, 16, true);
    qm::RecordingInteraction rec;
    qm::ScopedInteraction use(rec);
    OptionSettingsDialog d(nullptr, 1.0, dir);
    d.show();
    UserSettings& held = d.getSettings();

    // The colour dialog opens on the press, from the stored colour; a cancel
    // changes nothing, a chosen colour is taken at the next refill.
    rec.colorAnswers.enqueue(std::nullopt);
    // The answers are used in the order they were queued: the first click gets the empty one,
    // which stands for a cancel, and the second gets this colour.
    rec.colorAnswers.enqueue(QColor(QStringLiteral("#102030")));
    QTest::mouseClick(d.colorBtnAreaColorGE, Qt::LeftButton);
    // After the cancelled dialog the button still has the colour it had before.
    QCOMPARE(d.colorBtnAreaColorGE->color(), OptText("#aa55ff"));
    QTest::mouseClick(d.colorBtnAreaColorGE, Qt::LeftButton);
    QCOMPARE(d.colorBtnAreaColorGE->color(), OptText("#102030"));
    QCOMPARE(held.text("GEAreaColor"), QStringLiteral("#aa55ff")); // not refilled yet

    const auto asked = rec.calls(qm::RecordingInteraction::Call::ColorDialog);
    QCOMPARE(asked.size(), 2);
    // The dialog starts from the colour on the button, so a user who only wants a slight change
    // begins at the present one.
    QCOMPARE(asked[0].initialColor, std::optional<QColor>(QColor(QStringLiteral("#aa55ff"))));
    QCOMPARE(rec.calls().size(), 2); // nothing else was asked

    d.buttonBox->button(QDialogButtonBox::Ok)->click();
    QCOMPARE(held.text("GEAreaColor"), QStringLiteral("#102030"));
    qm::readWriteSETTINGSXMLFile xml;
    QCOMPARE(xml.loadFile(dir + "/settings.xml").value("GEAreaColor"), OptText("#102030"));
}

// ---------------------------------------------------------------------------

void TestOptionsDialog::pagesRender()
{
    // Uses the shipped resources, so the pin combos are drawn with the real markers and have the
    // width they have in use.
    OptionSettingsDialog d(nullptr, 1.0, qmtest::resourcesDir());
    d.show();
    // The window has to be on screen before sizes are measured, since layouts settle only when it
    // is shown.
    QVERIFY(QTest::qWaitForWindowExposed(&d));
    // Set QM_SCREENSHOT_DIR to look at the pages.
    const QString shots = qEnvironmentVariable("QM_SCREENSHOT_DIR");
    for (int i = 0; i < d.tab_widget->count(); ++i) {
        // A page gets its final geometry once it is the current one, so each is brought to the
        // front and its events are handled before the labels are measured.
        d.tab_widget->setCurrentIndex(i);
        QApplication::processEvents();
        const QPixmap pm = d.grab();
        QVERIFY(!pm.isNull());
        // Every label of the page fits: nothing is cut off.
        for (QLabel* l : d.tab_widget->widget(i)->findChildren<QLabel*>())
            QVERIFY2(l->width() >= l->sizeHint().width(), qPrintable(l->objectName()));
        // An unset variable gives an empty string, and then no files are written. Otherwise the
        // pages are saved as options-page0.png and so on.
        if (!shots.isEmpty())
            pm.save(QDir(shots).filePath(QStringLiteral("options-page%1.png").arg(i)));
    }
}

// Creates the application object and runs the slots. The moc file is included below because the
// class with Q_OBJECT is defined in this source file and not in a header.
QTEST_MAIN(TestOptionsDialog)
#include "tst_optionsdialog.moc"
