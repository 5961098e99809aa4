// The main window, its tiles and the theme: sizes per screen ratio, the
// sixteen tiles, the configuration files, the tile looks per platform and
// theme, and theme changes that arrive from the listener's thread.

#include "app/myapp.h"
#include "app/theme.h"
#include "app/tilewidget.h"
#include "apptestsupport.h"
#include "config/readwriteXMLFile.h"
#include "core/base/constants.h"
#include "testsupport.h"
#include "widgets/extended.h"
#include "widgets/interaction.h"

#include <QEnterEvent>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

using qm::Platform;
using qm::TileLook;

// Qt Test runs a slot named like sizes_data before sizes and then calls sizes once per row it
// adds. The tests that open a main window give it a fresh QTemporaryDir, so no configuration file
// carries over from one test to the next. The platform is passed in rather than detected, which
// lets the looks of each system be checked on one machine.
class TestMainWindow : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();

    void sizes_data();
    void sizes();
    void tilesInOrder_data();
    void tilesInOrder();
    void firstStartCreatesFiles();
    void repairKeepsStoredChoices();
    void damagedFilesAreSetAsideAndSaid();
    void settingsFollowAcceptedOptions();

    void styleSheets_data();
    void styleSheets();
    void tileLooksOnLinux();
    void tileFollowsWindowsTheme();
    void tileSizes_data();
    void tileSizes();
    void nonSquareIcon();
    void itemIsOutsideAnyList();

    void darkPalette_data();
    void darkPalette();
    void themeChangeRestylesOnGuiThread();
    void themeChangeOnLinuxRestylesNothing();
    void listenerFailsAtOnceWithoutSetting();
    void windowGoneBeforeListener();

private:
    static QString title(const qm::MyApp& app, int row);
    static qm::QCustomQWidget* tile(const qm::MyApp& app, int row);
};

void TestMainWindow::initTestCase()
{
    // Qt Test calls initTestCase once before the other slots, so what is set up here is in place
    // before the first window or tile is built.
    qm::initWidgetResources();
}

// Goes from row to list item to the widget placed on that item. The cast gives null when the row
// has no tile, and callers dereference the result at once, so the row must exist: 0 to 15 in a
// complete window.
qm::QCustomQWidget* TestMainWindow::tile(const qm::MyApp& app, int row)
{
    return qobject_cast<qm::QCustomQWidget*>(
        app.programListWidget->itemWidget(app.programListWidget->item(row)));
}

// Despite its name this returns the style sheet of the upper label, not its text. The theme tests
// compare it because the text colour is part of that string.
QString TestMainWindow::title(const qm::MyApp& app, int row)
{
    return tile(app, row)->textUpLabel->styleSheet();
}

// The expected sizes follow two bases. Up to ratio 1.0 the window is 1480x540 and the cell 360x126
// times the ratio; from 1.25 on they are 1060x260 and 260x66. A half pixel is not rounded up: 126
// * 0.75 = 94.5 gives 94, and 66 * 1.25 = 82.5 gives 82. The icon edge moves in steps of 48, 64
// and 96 instead of scaling.
void TestMainWindow::sizes_data()
{
    QTest::addColumn<double>("ratio");
    QTest::addColumn<QSize>("window");
    QTest::addColumn<QSize>("cell");
    QTest::addColumn<int>("icon");
    QTest::newRow("0.75") << 0.75 << QSize(1110, 405) << QSize(270, 94) << 48;
    QTest::newRow("1.0") << 1.0 << QSize(1480, 540) << QSize(360, 126) << 48;
    QTest::newRow("1.25") << 1.25 << QSize(1325, 325) << QSize(325, 82) << 64;
    QTest::newRow("2.0") << 2.0 << QSize(2120, 520) << QSize(520, 132) << 64;
    QTest::newRow("2.5") << 2.5 << QSize(2650, 650) << QSize(650, 165) << 96;
    QTest::newRow("3.0") << 3.0 << QSize(3180, 780) << QSize(780, 198) << 96;
    // Past 3.0 the window and cell keep growing with the ratio, 1060 * 3.5 = 3710, while the icon
    // stays at its largest step.
    QTest::newRow("above 3") << 3.5 << QSize(3710, 910) << QSize(910, 231) << 96;
}

void TestMainWindow::sizes()
{
    QFETCH(double, ratio);
    QFETCH(QSize, window);
    QFETCH(QSize, cell);
    QFETCH(int, icon);
    const qm::MainWindowSizes s = qm::mainWindowSizes(ratio);
    QCOMPARE(s.window, window);
    QCOMPARE(s.gridCell, cell);
    QCOMPARE(s.iconEdge, icon);
}

// One ratio for each of the three size sets; the suffix is the ending that the image names in that
// set must have.
void TestMainWindow::tilesInOrder_data()
{
    QTest::addColumn<double>("ratio");
    QTest::addColumn<QString>("suffix");
    QTest::newRow("1.0") << 1.0 << "-48.png";
    QTest::newRow("1.5") << 1.5 << "-64.png";
    QTest::newRow("2.5") << 2.5 << "-96.png";
}

void TestMainWindow::tilesInOrder()
{
    QFETCH(double, ratio);
    QFETCH(QString, suffix);
    QTemporaryDir dir;
    qm::MyApp app(ratio, dir.path(), {Platform::Linux});
    // The order is spelled out here instead of being read from the program, so moving, adding or
    // dropping a tile makes this test fail until the list is changed too.
    const QStringList names{"UTM2Geo", "UTM2UTM", "FUTM2UTM", "EGM", "GSD", "GCD", "PSF", "LSF",
                            "AREA", "LDPDESIGN", "LDPCHK", "SETTINGS", "GEODB", "LDPDB", "ABOUT",
                            "EXAMPLEFOLDER"};
    QCOMPARE(app.programListWidget->count(), names.size());
    // Titles, descriptions and icons are compared with the same table the program provides, so
    // this part shows that the window matches the table, not that the wording is right.
    const QList<qm::TileRow> rows = qm::tileTable(qm::sizeSet(ratio));
    for (int i = 0; i < names.size(); ++i) {
        // List items are not QObjects, so qobject_cast cannot be used here. The cast also yields
        // null if a row holds a plain item, which the next check catches before the name is read.
        auto* item = dynamic_cast<qm::MyListWidgetItem*>(app.programListWidget->item(i));
        QVERIFY(item);
        QCOMPARE(item->name, names[i]);
        QVERIFY(rows[i].icon.endsWith(suffix));
        QCOMPARE(tile(app, i)->textUpLabel->text(), rows[i].title);
        QCOMPARE(tile(app, i)->textDownLabel->text(), rows[i].description);
        // Every built-in tile image exists.
        const QPixmap icon = tile(app, i)->iconLabel->pixmap();
        QVERIFY2(!icon.isNull(), qPrintable(rows[i].icon));
        QCOMPARE(icon.width(), qm::tileIconEdge(ratio));
        QVERIFY(item->sizeHint().isValid());
    }
    QCOMPARE(rows[11].title, QStringLiteral("Settings"));
    QCOMPARE(rows[11].description, QStringLiteral("Settings"));
    // sizeSet counts from 0, so 2 is the third set, reached here by ratio 2.5. That set has its
    // own wording: rows 4 and 5, GSD and GCD, differ from the other two sets in a closing full
    // stop and in the mention of WGS 84.
    const bool third = qm::sizeSet(ratio) == 2;
    QCOMPARE(rows[4].description.endsWith(QLatin1Char('.')), third);
    QCOMPARE(rows[5].description.contains(QStringLiteral("WGS 84")), third);

    QCOMPARE(app.windowTitle(), QStringLiteral("Quillmere V1.42 build 800"));
    QCOMPARE(app.size(), qm::mainWindowSizes(ratio).window);
    QCOMPARE(app.programListWidget->gridSize(), qm::mainWindowSizes(ratio).gridCell);
    QCOMPARE(app.programListWidget->viewMode(), QListView::IconMode);
    QCOMPARE(app.programListWidget->movement(), QListView::Static);
    QCOMPARE(app.programListWidget->spacing(), 2);
    QCOMPARE(app.centralWidget(), app.programListWidget);
}

void TestMainWindow::firstStartCreatesFiles()
{
    QTemporaryDir dir;
    // The capture has to start before the window is built, because the constructor itself prints
    // the path. The exact comparison below also shows that creating settings.xml prints nothing.
    apptest::StdoutCapture out;
    qm::MyApp app(1.0, dir.path(), {Platform::Linux});
    const QString crs = dir.filePath(QStringLiteral("crs.xml"));
    QCOMPARE(out.text(), QStringLiteral("xml file =  ") + crs + QLatin1Char('\n'));
    QVERIFY(QFile::exists(crs));
    QVERIFY(QFile::exists(dir.filePath(QStringLiteral("settings.xml"))));
    // The main window holds what settings.xml says.
    QCOMPARE(app.fileSettings().keys().size(), qm::QLMSETTINGS.size());
    for (const qm::SettingDefault& d : qm::QLMSETTINGS)
        QVERIFY(app.fileSettings().contains(d.key));
}

// Damages a valid crs.xml in two ways that still leave it parseable, then checks that starting the
// program restores the root name and the missing element without losing the choices stored for
// another tool.
void TestMainWindow::repairKeepsStoredChoices()
{
    QTemporaryDir dir;
    const QString crs = dir.filePath(QStringLiteral("crs.xml"));
    const qm::readWriteCRSXMLFile file;
    QVERIFY(file.createNewXMLFile(crs, qm::COORREFSYS));
    const qm::CoorRefSysEntry& first = qm::COORREFSYS.first();
    const qm::CoorRefSysEntry& last = qm::COORREFSYS.last();
    QList<qm::CrsComboSelection> stored;
    // The first tool gets as many selections as it has defaults, each {5, 6, 7}, so that its
    // stored list has the expected length and can be recognised after the repair.
    for (qsizetype i = 0; i < first.CRSDefaults.size(); ++i)
        stored.append({5, 6, 7});
    QVERIFY(file.saveFile(crs, first.Name, first.Tag, stored));

    // Another root name, and the last tool's element gone.
    QFile f(crs);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QString text = QString::fromUtf8(f.readAll());
    f.close();
    text.replace(QStringLiteral("<root"), QStringLiteral("<settings"))
        .replace(QStringLiteral("</root>"), QStringLiteral("</settings>"));
    // An element spans several lines, and without this option the dot would stop at a line break
    // and the pattern could miss it.
    const QRegularExpression lastElement(
        QStringLiteral("<%1>.*</%1>").arg(last.Name), QRegularExpression::DotMatchesEverythingOption);
    // Guards the test itself: if the pattern matched nothing, the element would stay in the file
    // with its defaults, and the check after the start would pass without any repair.
    QVERIFY(text.contains(lastElement));
    text.remove(lastElement);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(text.toUtf8());
    f.close();

    qm::MyApp app(1.0, dir.path(), {Platform::Linux});
    // loadFile returns an optional, so comparing with an engaged one fails both for wrong values
    // and for a file or element that cannot be loaded.
    QCOMPARE(file.loadFile(crs, first.Name, first.Tag), std::optional(stored));
    QCOMPARE(file.loadFile(crs, last.Name, last.Tag), std::optional(last.CRSDefaults));
    QVERIFY(f.open(QIODevice::ReadOnly));
    QVERIFY(f.readAll().contains("<root"));
}

// A crs.xml and a settings.xml that cannot be parsed are set aside (an older
// crs.xml.bad stays as it is) and the start says so once, in one box that
// names each file, where it went, and that the defaults are used.
void TestMainWindow::damagedFilesAreSetAsideAndSaid()
{
    QTemporaryDir dir;
    const QString crs = dir.filePath(QStringLiteral("crs.xml"));
    const QString settings = dir.filePath(QStringLiteral("settings.xml"));
    // With crs.xml.bad already taken, the new copy must go to crs.xml.bad.1, while settings.xml,
    // which has no older copy, gets the plain .bad name.
    QVERIFY(qmtest::writeFile(crs + QStringLiteral(".bad"), "an earlier copy"));
    QVERIFY(qmtest::writeFile(crs, "<root><TransformCoordinates>"));
    QVERIFY(qmtest::writeFile(settings, "<root><Unit>1</Unit>"));
    qm::RecordingInteraction rec;
    // While this object lives, message boxes go to the recorder, so the test can read them and no
    // dialog waits for a click.
    qm::ScopedInteraction use(rec);
    // These must be announced before the window is built. Each one both silences a warning and
    // requires it, since Qt Test fails the test if an announced message never comes. The settings
    // file causes two warnings, crs.xml one.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("settings\\.xml cannot be read .*default settings")));
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("settings\\.xml cannot be read .*set aside")));
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("crs\\.xml cannot be read .*set aside")));
    apptest::StdoutCapture out;
    qm::MyApp app(1.0, dir.path(), {Platform::Linux});
    // Building the window only collects what was set aside; the box waits until
    // reportSetAsideFiles is called.
    QVERIFY(rec.calls().isEmpty());
    QCOMPARE(qmtest::readFile(crs + QStringLiteral(".bad")), QByteArray("an earlier copy"));
    QCOMPARE(qmtest::readFile(crs + QStringLiteral(".bad.1")), QByteArray("<root><TransformCoordinates>"));
    QCOMPARE(qmtest::readFile(settings + QStringLiteral(".bad")), QByteArray("<root><Unit>1</Unit>"));

    app.reportSetAsideFiles();
    const auto boxes = rec.calls(qm::RecordingInteraction::Call::MessageBox);
    QCOMPARE(boxes.size(), 1);
    QCOMPARE(boxes[0].parent, QPointer<QWidget>(&app));
    QCOMPARE(boxes[0].message.icon, qm::MessageIcon::Warning);
    QCOMPARE(boxes[0].message.title, QStringLiteral("Quillmere"));
    // One paragraph per file, separated by an empty line, with crs.xml first and settings.xml
    // second.
    const QStringList paragraphs = boxes[0].message.text.split(QStringLiteral("\n\n"));
    QCOMPARE(paragraphs.size(), 2);
    // The paths are escaped because dots and backslashes have a meaning in a pattern. The reason
    // in brackets is left open apart from having to be non-empty. Passing both values to one arg
    // call keeps a percent sign in the first path from being taken for a placeholder.
    const QRegularExpression crsSaid(QStringLiteral("^%1 could not be read \\(.+\\) and was set aside as %2\\. "
                                                    "The defaults are used for the system choices of the tools\\.$")
                                         .arg(QRegularExpression::escape(crs),
                                              QRegularExpression::escape(crs + QStringLiteral(".bad.1"))));
    QVERIFY2(crsSaid.match(paragraphs[0]).hasMatch(), qPrintable(paragraphs[0]));
    const QRegularExpression settingsSaid(QStringLiteral("^%1 could not be read \\(.+\\) and was set aside as %2\\. "
                                                         "The defaults are used for the options\\.$")
                                              .arg(QRegularExpression::escape(settings),
                                                   QRegularExpression::escape(settings + QStringLiteral(".bad"))));
    QVERIFY2(settingsSaid.match(paragraphs[1]).hasMatch(), qPrintable(paragraphs[1]));
    // The options are the defaults.
    QCOMPARE(app.fileSettings().value(QStringLiteral("Unit")), std::optional<QString>(QStringLiteral("0")));

    // Said once; a start with sound files says nothing.
    app.reportSetAsideFiles();
    // Counts calls of every kind, so a second report may not open any other dialog either.
    QCOMPARE(rec.calls().size(), 1);
    // The first start left readable files in this directory, so a second window over the same
    // directory has nothing to report.
    qm::MyApp again(1.0, dir.path(), {Platform::Linux});
    again.reportSetAsideFiles();
    QCOMPARE(rec.calls().size(), 1);
}

void TestMainWindow::settingsFollowAcceptedOptions()
{
    QTemporaryDir dir;
    qm::MyApp app(1.0, dir.path(), {Platform::Linux});
    qm::UserSettings first;
    qm::UserSettings second;
    app.updateStyleListWidgets(first);
    app.updateStyleListWidgets(second);
    // Compares addresses, not contents: the window refers to the very object it was last given.
    // Whoever passes settings must therefore keep them alive for as long as the window may read
    // them.
    QCOMPARE(&app.getSettings(), &second);
}

// The sheets are compared character by character, so the uneven spacing, such as "color:rgb" in
// one row and "color: rgb" in the others, belongs to the expected result.
void TestMainWindow::styleSheets_data()
{
    QTest::addColumn<int>("platform");
    QTest::addColumn<int>("look");
    QTest::addColumn<QString>("theme"); // "" for no answer
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("description");
    // The enum values travel through the table as int and are cast back in styleSheets.
    const int win = int(Platform::Windows);
    const int mac = int(Platform::MacOS);
    const int lin = int(Platform::Linux);
    const int n = int(TileLook::New);
    const int u = int(TileLook::Normal);
    const int h = int(TileLook::Hover);
    QTest::newRow("win new light") << win << n << "Light" << "QLabel {font: 80 10pt F;color: rgb(0, 0, 0);}" << "QLabel {font: 80 8pt F;color: rgb(0, 125, 0);}";
    QTest::newRow("win new dark") << win << n << "Dark" << "QLabel {font: 80 10pt F;color: rgb(255, 255, 255);}" << "QLabel {font: 80 8pt F;color: rgb(0, 125, 0);}";
    // Without an answer about the theme, a new Windows tile gets a white title, the same as for
    // Dark. The normal look below treats the same case as light and uses black.
    QTest::newRow("win new none") << win << n << "" << "QLabel {font: 80 10pt F;color: rgb(255, 255, 255);}" << "QLabel {font: 80 8pt F;color: rgb(0, 125, 0);}";
    QTest::newRow("win normal dark") << win << u << "Dark" << "QLabel {font: 80 10pt F;color: rgb(255, 255, 255);}" << "QLabel {font: 80 8pt F;color: rgb(0, 125, 0);}";
    QTest::newRow("win normal none") << win << u << "" << "QLabel {font: 80 10pt F;color: rgb(0, 0, 0);}" << "QLabel {font: 80 8pt F;color: rgb(0, 125, 0);}";
    QTest::newRow("win hover dark") << win << h << "Dark" << "QLabel {font: 90 11pt F;color:rgb(255, 255, 255);}" << "QLabel {font:90 8pt F;color: rgb(0, 180, 0);}";
    QTest::newRow("win hover light") << win << h << "Light" << "QLabel {font: 90 11pt F;color: rgb(0, 0, 0);}" << "QLabel {font:90 8pt F;color: rgb(0, 180, 0);}";
    // On macOS and Linux the title is blue in each look; only weight and size change, for example
    // 13pt when new, 12pt when normal and 14pt under the mouse on macOS.
    QTest::newRow("mac new") << mac << n << "Dark" << "QLabel {font: 50 13pt F;color: rgb(0, 0, 255);}" << "QLabel {font: 50 11pt F;color: rgb(0, 125, 0);}";
    QTest::newRow("mac normal") << mac << u << "" << "QLabel {font: 50 12pt F;color: rgb(0, 0, 255);}" << "QLabel {font: 50 11pt F;color: rgb(0, 125, 0);}";
    QTest::newRow("mac hover") << mac << h << "" << "QLabel {font: 70 14pt F;color: rgb(0, 0, 255);}" << "QLabel {font:70 12pt F;color: rgb(0, 180, 0);}";
    QTest::newRow("linux new") << lin << n << "Dark" << "QLabel {font: 80 10pt F;color: rgb(0, 0, 255);}" << "QLabel {font: 80 9pt F;color: rgb(0, 125, 0);}";
    QTest::newRow("linux normal") << lin << u << "" << "QLabel {font: 50 10pt F;color: rgb(0, 0, 255);}" << "QLabel {font: 50 9pt F;color: rgb(0, 125, 0);}";
    QTest::newRow("linux hover") << lin << h << "" << "QLabel {font: 100 11pt F;color: rgb(0, 0, 255);}" << "QLabel {font:100 10pt F;color: rgb(0, 180, 0);}";
}

void TestMainWindow::styleSheets()
{
    QFETCH(int, platform);
    QFETCH(int, look);
    QFETCH(QString, theme);
    QFETCH(QString, title);
    QFETCH(QString, description);
    // An empty theme in the table becomes nullopt, which stands for a system that gives no answer,
    // as distinct from a theme with an empty name.
    const auto sheets = qm::tileStyleSheets(static_cast<Platform>(platform),
                                            static_cast<TileLook>(look),
                                            theme.isEmpty() ? std::nullopt : std::optional(theme),
                                            QStringLiteral("F"));
    QVERIFY(sheets);
    QCOMPARE(sheets->title, title);
    QCOMPARE(sheets->description, description);
    // A platform without its own look yields no sheets at all, whichever look is asked for.
    QVERIFY(!qm::tileStyleSheets(Platform::Other, static_cast<TileLook>(look), theme, "F"));
}

// Follows one tile through its looks: new when built, hover on enter, normal on leave. It does not
// go back to the new look, so the title weight runs 80, 100, 50.
void TestMainWindow::tileLooksOnLinux()
{
    qm::QCustomQWidget tile(nullptr, 1.0, nullptr, Platform::Linux);
    QCOMPARE(tile.fname, QStringLiteral("Arial"));
    QCOMPARE(tile.textUpLabel->styleSheet(), QStringLiteral("QLabel {font: 80 10pt Arial;color: rgb(0, 0, 255);}"));
    QEnterEvent enter(QPointF(1, 1), QPointF(1, 1), QPointF(1, 1));
    // sendEvent delivers the event at once, so neither a visible window nor a real mouse is needed
    // and the style can be checked on the next line.
    QCoreApplication::sendEvent(&tile, &enter);
    QCOMPARE(tile.textUpLabel->styleSheet(), QStringLiteral("QLabel {font: 100 11pt Arial;color: rgb(0, 0, 255);}"));
    QCOMPARE(tile.textDownLabel->styleSheet(), QStringLiteral("QLabel {font:100 10pt Arial;color: rgb(0, 180, 0);}"));
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(&tile, &leave);
    QCOMPARE(tile.textUpLabel->styleSheet(), QStringLiteral("QLabel {font: 50 10pt Arial;color: rgb(0, 0, 255);}"));
    QCOMPARE(tile.textDownLabel->styleSheet(), QStringLiteral("QLabel {font: 50 9pt Arial;color: rgb(0, 125, 0);}"));

    // Other systems keep Qt's default look.
    qm::QCustomQWidget plain(nullptr, 1.0, nullptr, Platform::Other);
    QCoreApplication::sendEvent(&plain, &enter);
    QVERIFY(plain.textUpLabel->styleSheet().isEmpty());
}

void TestMainWindow::tileFollowsWindowsTheme()
{
    apptest::FakeThemeProvider theme(qm::THEME_DARK);
    // Must be in place before the tile is built, because the tile already asks for the theme in
    // its constructor.
    apptest::ScopedThemeProvider use(theme);
    qm::QCustomQWidget tile(nullptr, 1.0, nullptr, Platform::Windows);
    QCOMPARE(tile.textUpLabel->styleSheet(), QStringLiteral("QLabel {font: 80 10pt Arial;color: rgb(255, 255, 255);}"));
    theme.set(qm::THEME_LIGHT);
    tile.updateTheme();
    QCOMPARE(tile.textUpLabel->styleSheet(), QStringLiteral("QLabel {font: 80 10pt Arial;color: rgb(0, 0, 0);}"));
    QEnterEvent enter(QPointF(1, 1), QPointF(1, 1), QPointF(1, 1));
    // Hovering uses the theme as it is now: with Light the title becomes larger and heavier but
    // stays black.
    QCoreApplication::sendEvent(&tile, &enter);
    QCOMPARE(tile.textUpLabel->styleSheet(), QStringLiteral("QLabel {font: 90 11pt Arial;color: rgb(0, 0, 0);}"));

    // No answer: white at first, black after the first restyle.
    theme.set(std::nullopt);
    qm::QCustomQWidget unknown(nullptr, 1.0, nullptr, Platform::Windows);
    QCOMPARE(unknown.textUpLabel->styleSheet(), QStringLiteral("QLabel {font: 80 10pt Arial;color: rgb(255, 255, 255);}"));
    // updateTheme applies the normal look. On Windows it has the same font as the new look, so
    // only the colour shows the step from one to the other.
    unknown.updateTheme();
    QCOMPARE(unknown.textUpLabel->styleSheet(), QStringLiteral("QLabel {font: 80 10pt Arial;color: rgb(0, 0, 0);}"));
}

// The minimum width is 190 times the ratio with the fraction dropped: 190 * 1.25 = 237.5 gives
// 237, and 190 * 3.5 gives 665.
void TestMainWindow::tileSizes_data()
{
    QTest::addColumn<double>("ratio");
    QTest::addColumn<int>("minWidth");
    QTest::addColumn<int>("icon");
    QTest::newRow("1.0") << 1.0 << 190 << 48;
    QTest::newRow("1.25") << 1.25 << 237 << 64;
    QTest::newRow("2.5") << 2.5 << 475 << 96;
    // Above the last step the third size set still gives the tile its icon.
    QTest::newRow("3.5") << 3.5 << 665 << 96;
}

void TestMainWindow::tileSizes()
{
    QFETCH(double, ratio);
    QFETCH(int, minWidth);
    QFETCH(int, icon);
    qm::QCustomQWidget tile(nullptr, ratio, nullptr, Platform::Linux);
    QCOMPARE(tile.textDownLabel->minimumWidth(), minWidth);
    QVERIFY(tile.textDownLabel->wordWrap());
    QVERIFY(!tile.textUpLabel->wordWrap());
    tile.setIcon(QStringLiteral(":utm3d-96.png"));
    QCOMPARE(tile.iconLabel->pixmap().size(), QSize(icon, icon));
    // A missing image leaves the icon empty; the tile still works.
    tile.setIcon(QStringLiteral(":no-such-image.png"));
    QVERIFY(tile.iconLabel->pixmap().isNull());
}

// The icon is scaled to fit a square without distortion. At ratio 1.0 the edge is 48, so a 96x48
// image is halved to 48x24 instead of being stretched to 48x48.
void TestMainWindow::nonSquareIcon()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("wide.png"));
    QImage image(96, 48, QImage::Format_ARGB32);
    image.fill(Qt::red);
    QVERIFY(image.save(path));
    qm::QCustomQWidget tile(nullptr, 1.0, nullptr, Platform::Linux);
    tile.setIcon(path);
    QCOMPARE(tile.iconLabel->pixmap().size(), QSize(48, 24));
}

void TestMainWindow::itemIsOutsideAnyList()
{
    QListWidget list;
    // A plain QListWidgetItem built with a list as parent inserts itself into that list. This
    // class takes the list but stays out of it until addItem, which then makes the list its owner.
    // Code that creates such an item must add it, or it never appears and nobody deletes it.
    auto* item = new qm::MyListWidgetItem(QStringLiteral("UTM2Geo"), &list);
    QCOMPARE(item->name, QStringLiteral("UTM2Geo"));
    QCOMPARE(list.count(), 0);
    QVERIFY(!item->listWidget());
    list.addItem(item);
    QCOMPARE(list.count(), 1);
}

// A palette is dark when its window colour has a lower value than its text colour, as with 53
// against 255. The value of a colour is its largest channel, so (0, 0, 200) and (200, 0, 0) tie at
// 200, and a tie is not dark.
void TestMainWindow::darkPalette_data()
{
    QTest::addColumn<QColor>("window");
    QTest::addColumn<QColor>("text");
    QTest::addColumn<bool>("dark");
    QTest::newRow("white on black text") << QColor(Qt::white) << QColor(Qt::black) << false;
    QTest::newRow("dark grey, white text") << QColor(53, 53, 53) << QColor(Qt::white) << true;
    QTest::newRow("equal values") << QColor(0, 0, 200) << QColor(200, 0, 0) << false;
}

void TestMainWindow::darkPalette()
{
    QFETCH(QColor, window);
    QFETCH(QColor, text);
    QFETCH(bool, dark);
    QPalette palette;
    palette.setColor(QPalette::Window, window);
    palette.setColor(QPalette::WindowText, text);
    QCOMPARE(qm::isDarkPalette(palette), dark);
    // isDarkMode takes no palette and looks at the one of the application. That palette is shared
    // by the whole test run, so it is put back afterwards.
    const QPalette saved = QApplication::palette();
    QApplication::setPalette(palette);
    QCOMPARE(qm::isDarkMode(), dark);
    QApplication::setPalette(saved);
}

// Runs the full path of a theme change: the provider reports it on the listener's thread, the
// signal crosses to the window, and the window has its tiles ask for the theme and restyle.
void TestMainWindow::themeChangeRestylesOnGuiThread()
{
    apptest::FakeThemeProvider theme(qm::THEME_LIGHT);
    apptest::ScopedThemeProvider use(theme);
    QTemporaryDir dir;
    qm::MyApp app(1.0, dir.path(), {Platform::Windows});
    const QString black = QStringLiteral("QLabel {font: 80 10pt Arial;color: rgb(0, 0, 0);}");
    const QString white = QStringLiteral("QLabel {font: 80 10pt Arial;color: rgb(255, 255, 255);}");
    for (int row = 0; row < 16; ++row)
        QCOMPARE(title(app, row), black);

    qm::ThemeListener listener(theme);
    // The default connection type matters: the signal is emitted on another thread than the one
    // the window lives in, so Qt queues the call and the slot runs on the GUI thread. A direct
    // connection would touch widgets from the wrong thread.
    connect(&listener, &qm::ThemeListener::themeChanged, &app, &qm::MyApp::listener);
    listener.start();
    // Waits until the provider is really being listened to; a change made earlier could be missed.
    QTRY_VERIFY(theme.listenThread() != nullptr);
    QVERIFY(theme.listenThread() != QThread::currentThread());
    // Building the window already asked for the theme. Forgetting those queries leaves only the
    // ones caused by the change below.
    theme.clearQueryThreads();

    // Started after the window is built, so the path line printed by the constructor is not in the
    // captured text.
    apptest::StdoutCapture out;
    theme.change(qm::THEME_DARK);
    // The wait keeps the event loop running, which the queued call needs in order to arrive. Row
    // 15 is the last tile; the loop then checks all of them.
    QTRY_COMPARE(title(app, 15), white);
    for (int row = 0; row < 16; ++row)
        QCOMPARE(title(app, row), white);
    // The tiles asked the theme on the GUI thread only.
    QCOMPARE(theme.queryThreads(), QSet<QThread*>{QThread::currentThread()});

    theme.change(qm::THEME_LIGHT);
    QTRY_COMPARE(title(app, 15), black);
    QCOMPARE(out.text(), QStringLiteral("Dark\nLight\n"));
    QVERIFY(listener.isListening());
}

void TestMainWindow::themeChangeOnLinuxRestylesNothing()
{
    apptest::FakeThemeProvider theme(qm::THEME_LIGHT);
    apptest::ScopedThemeProvider use(theme);
    QTemporaryDir dir;
    qm::MyApp app(1.0, dir.path(), {Platform::Linux});
    const QString before = title(app, 0);
    qm::ThemeListener listener(theme);
    connect(&listener, &qm::ThemeListener::themeChanged, &app, &qm::MyApp::listener);
    // The spy counts the signal itself, apart from what the window does with it.
    QSignalSpy delivered(&listener, &qm::ThemeListener::themeChanged);
    listener.start();
    QTRY_VERIFY(theme.listenThread() != nullptr);
    apptest::StdoutCapture out;
    theme.change(qm::THEME_DARK);
    QTRY_COMPARE(delivered.size(), 1);
    // The printed line shows that the change was handled, so an unchanged title means the tiles
    // were left alone on purpose and not that nothing happened.
    QCOMPARE(out.text(), QStringLiteral("Dark\n"));
    QCOMPARE(title(app, 0), before);
}

// A provider that cannot tell the theme makes the listener end by itself: it emits listenerFailed
// once, with a non-empty reason as first argument, and no longer counts as listening.
void TestMainWindow::listenerFailsAtOnceWithoutSetting()
{
    qm::NoThemeProvider none;
    QVERIFY(!none.query());
    qm::ThemeListener listener(none);
    QSignalSpy failed(&listener, &qm::ThemeListener::listenerFailed);
    listener.start();
    QTRY_COMPARE(failed.size(), 1);
    QVERIFY(!listener.isListening());
    QVERIFY(!failed.first().first().toString().isEmpty());
}

void TestMainWindow::windowGoneBeforeListener()
{
    // Changes keep coming while the window goes away, as at the end of a
    // run: nothing may reach the destroyed window, and stopping the listener
    // afterwards must not hang.
    apptest::FakeThemeProvider theme(qm::THEME_LIGHT);
    apptest::ScopedThemeProvider use(theme);
    QTemporaryDir dir;
    // Window and listener are held by pointers so that the test can destroy them in a chosen
    // order, the window first.
    auto app = std::make_unique<qm::MyApp>(1.0, dir.path(), qm::MyAppOptions{Platform::Windows});
    auto listener = std::make_unique<qm::ThemeListener>(theme);
    connect(listener.get(), &qm::ThemeListener::themeChanged, app.get(), &qm::MyApp::listener);
    listener->start();
    QTRY_VERIFY(theme.listenThread() != nullptr);
    apptest::StdoutCapture out;
    // Starts with Dark and alternates, so each step differs from the theme before it. The test
    // does not run the event loop in between, so calls to the window can still be queued when it
    // is destroyed.
    for (int i = 0; i < 50; ++i)
        theme.change(i % 2 ? qm::THEME_LIGHT : qm::THEME_DARK);
    // Destroying the receiver breaks the connection, and Qt discards calls still queued for it.
    app.reset();
    for (int i = 0; i < 50; ++i)
        theme.change(i % 2 ? qm::THEME_LIGHT : qm::THEME_DARK);
    // Gives anything wrongly left in the queue the chance to run now, while the listener is still
    // alive.
    QCoreApplication::processEvents();
    for (int i = 0; i < 50; ++i)
        theme.change(qm::THEME_DARK);
    listener.reset(); // stops and joins; queued changes go with it
    QCoreApplication::processEvents();
    // The window prints a line per change it handles, and only the first 50 came while it existed.
    // The bound is an upper limit, because calls dropped with the window print nothing.
    QVERIFY(out.text().count(QLatin1Char('\n')) <= 50);
}

// Supplies main with the application object that the widgets and the palette test need. The moc
// file is included below because a class with Q_OBJECT is defined in this source file and not in a
// header.
QTEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
