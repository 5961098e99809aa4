// The point scale factor tool on a real X display (Xvfb), as a new user meets
// it: a fresh data directory, the options as a first start leaves them, the
// system chosen by typing its name, a point with an orthometric height.
// Before, a fresh directory defaulted to TGM2017, whose grid is not shipped,
// and the first Calculate ended in a missing-grid error.

#include "catalogue_fixtures.h"
#include "ldpdb_fixture.h"
#include "../databases/pointsdb_fixture.h"

#include "config/readwriteXMLFile.h"
#include "config/settings.h"
#include "core/usersettings.h"
#include "testsupport.h"
#include "tools/pointscalefactor/pointscalefactordialog.h"
#include "widgets/extended.h"
#include "widgets/interaction.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QDir>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

using namespace qm;
using Call = RecordingInteraction::Call;

class TestPointScaleFactorDisplay : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void firstCalculateOnAFreshDirectory();
};

void TestPointScaleFactorDisplay::firstCalculateOnAFreshDirectory()
{
    QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
    initWidgetResources();
    QTemporaryDir dir;
    QDir(dir.path()).mkpath(QStringLiteral("database"));
    QDir(dir.path()).mkpath(QStringLiteral("markers"));
    QVERIFY(QFile::copy(qmtest::builtCatalogue(), dir.filePath(QStringLiteral("database/coorrefsys.db"))));
    QVERIFY(!qmtest::makePointsDatabase(dir.path(), false).isEmpty());
    QVERIFY(!qmtest::makeLdpDatabase(dir.path()).isEmpty());

    // A first start: the options dialog reads no settings.xml, then both
    // files are created from the defaults.
    OptionSettingsDialog options(nullptr, 1.0, dir.path());
    readWriteCRSXMLFile().createNewXMLFile(dir.filePath(QStringLiteral("crs.xml")), COORREFSYS);
    readWriteSETTINGSXMLFile().createNewXMLFile(dir.filePath(QStringLiteral("settings.xml")));
    QCOMPARE(options.getSettings().intValue(QStringLiteral("DefaultGeoidModel")), 0);

    RecordingInteraction rec;
    ScopedInteraction use(rec);
    PointScaleFactorDialog dialog(
        toolContext(nullptr, &options, 1.0, QString(), QStringLiteral("Point Scale Factor"), dir.path()));
    // Nine decimals for the check (the live settings, as after OK).
    options.getSettings().setValue(QStringLiteral("ScaleFactorDecimal"), 9);
    dialog.show();
    // Xvfb runs no window manager: the window is made active by hand.
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    dialog.activateWindow();
    QTest::qWaitForWindowActive(&dialog, 2000);

    // The projected group, the datum box on WGS 84; the system is typed and
    // taken by Tab.
    dialog.comboBoxGroup->setCurrentIndex(dialog.comboBoxGroup->findData(QStringLiteral("pcs")));
    QCOMPARE(dialog.comboBoxDatum->currentData().toLongLong(), 6326);
    const QString system = QStringLiteral("WGS 84 / UTM zone 47N");
    dialog.comboBoxSystem->setFocus();
    dialog.comboBoxSystem->lineEdit()->selectAll();
    QTest::keyClicks(dialog.comboBoxSystem->lineEdit(), system);
    QWidget* popup = static_cast<ExtendedComboBox*>(dialog.comboBoxSystem)->completer()->popup();
    QTest::keyClick(popup->isVisible() ? popup : QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(dialog.comboBoxSystem->currentData().toLongLong(), 32647);
    QCOMPARE(dialog.comboBoxSystem->currentText(), system);

    const GridPointForm& p = dialog.point();
    p.comboBoxVertRef->setCurrentIndex(1); // orthometric
    const std::pair<QLineEdit*, QString> typed[] = {{p.lineEditName, QStringLiteral("BM1")},
                                                    {p.lineEditY, QStringLiteral("1500000")},
                                                    {p.lineEditX, QStringLiteral("600000")},
                                                    {p.lineEditHeight, QStringLiteral("10")}};
    for (const auto& [edit, text] : typed) {
        edit->setFocus();
        QTest::keyClicks(edit, text);
    }
    QTest::mouseClick(dialog.pushButtonCompute, Qt::LeftButton);

    QVERIFY2(rec.calls(Call::MessageBox).isEmpty(), qPrintable(rec.calls(Call::MessageBox).value(0).message.text));
    // echo "47n 600000 1500000" | GeoConvert -p 9 gives 13.566740328 99.924263722;
    // TransverseMercatorProj -l 99 -k 0.9996 -p 12 there gives k 0.9997236978814027.
    QCOMPARE(dialog.lineEditGSF->text(), QStringLiteral("0.999723698"));
    QVERIFY(!p.lineEditGeoidHeight->text().isEmpty());
    QVERIFY(!dialog.lineEditESF->text().isEmpty());
    QVERIFY(!dialog.lineEditCSF->text().isEmpty());
    QVERIFY(dialog.pushButtonGMap->isEnabled());
}

QTEST_MAIN(TestPointScaleFactorDisplay)
#include "tst_pointscalefactor_xdisplay.moc"
