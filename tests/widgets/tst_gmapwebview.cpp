/*
 * Checks the window that shows a map page in a web view: its look, the two ways a page reaches the
 * view, what it says when the map script fails, and what its menu offers. A typical page test
 * builds the dialog, attaches a QSignalSpy to loadFinished, hands the HTML to renderHtml, shows
 * the window, waits with waitForLoad and then asks the page for its title with readTitle.
 * Generated pages set that title from script, so the right title proves that the page ran. A local
 * QTcpServer, started by serveScript, answers in place of the map service. Dialogs created with
 * new belong to a local parent widget, which deletes them even when a check ends the test early.
 */
#include "mappage/plotter.h"
#include "testsupport.h"
#include "widgets/gmapwebview.h"
#include "widgets/interaction.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QTcpServer>
#include <QTcpSocket>
#include <QWebEngineUrlScheme>
#include <QLabel>
#include <QLayout>
#include <QMenu>
#include <QPointer>
#include <QSignalSpy>
#include <QWebEngineLoadingInfo>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <QtTest>

using qm::GoogleMapsWebViewDialog;

class TestGMapWebView : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void iconAndSizeByRatio_data();
    void iconAndSizeByRatio();
    void titleNameAndFont_data();
    void titleNameAndFont();
    void fontByPlatform_data();
    void fontByPlatform();
    void windowIsNonModalAndOwnedByTool();
    void pagesLoad_data();
    void pagesLoad();
    void setHtmlLimitIsTheEncodedSize();
    void closedWindowIsDeletedOthersStay();
    void productionFormShowsMap();
    void servedPageReachesNetworkAndEmbeddedImages_data();
    void servedPageReachesNetworkAndEmbeddedImages();
    void schemeIsRegisteredAtStartUp();
    void mapServiceProblemIsSaid_data();
    void mapServiceProblemIsSaid();
    void pointTextOfPages_data();
    void pointTextOfPages();
    void contextMenuOffersWhatWorks();

private:
    // Kept out of the slots section, so Qt Test does not take these helpers for tests.
    static QString readTitle(QWebEngineView* view);
    static bool waitForLoad(QSignalSpy& spy);
};

namespace {

// Returns an empty string when the file cannot be opened; pagesLoad rejects that before it loads
// anything.
QString smallPage()
{
    QFile file(qmtest::testDataDir() + QStringLiteral("/webview/small.html"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll());
}

// A page of about `bytes` UTF-8 bytes of point data that sets its title only
// when its last line runs, so a cut-off page cannot pass. `heavy` fills it with
// characters that percent-encoding triples (brackets and commas).
struct Page {
    QString html;
    QString title; // the title the page sets when all of it has run
};

// Adds whole rounds of 1000 points until the wanted size is reached, so the page may end up
// somewhat larger than asked. For 3 MiB of plain points that takes 121 rounds of 26000 characters;
// with the closing point the array has 121001 entries, and the expected title is "Big 121001".
Page bigPage(qsizetype bytes, const QString& title, bool heavy)
{
    QString html = QStringLiteral("<!DOCTYPE html><html><head><meta charset=\"utf-8\">"
                                  "<title>loading</title></head><body><script>\nvar pts = [");
    // A heavy point has 6 characters, 4 of which grow to three bytes each when encoded, so it
    // becomes 14 bytes. A page of 1 MiB thus grows to about 2.3 MiB.
    const QString point = heavy ? QStringLiteral("[0,0],") : QStringLiteral("[-18.5432351,150.0232255],");
    html.reserve(bytes + 512);
    // Starts at 1 for the [0,0] that closes the array after the loop; it has no trailing comma, so
    // pts.length equals this count.
    int count = 1;
    // size() counts UTF-16 units, which match UTF-8 bytes here because the text so far is plain
    // ASCII.
    while (html.size() < bytes) {
        for (int i = 0; i < 1000; ++i)
            html += point;
        count += 1000;
    }
    html += QStringLiteral("[0,0]];\ndocument.title = \"%1 \" + pts.length;\n</script></body></html>")
                .arg(title);
    return {html, QStringLiteral("%1 %2").arg(title).arg(count)};
}

// A stand-in for the map service on this machine: every request gets
// `script` back.
bool serveScript(QTcpServer& server, const QByteArray& script)
{
    // No port is given, so the system picks a free one; callers read it from serverPort() to build
    // the address.
    if (!server.listen(QHostAddress::LocalHost))
        return false;
    // The script is captured by value in both lambdas because they run from the event loop, after
    // this function has returned.
    QObject::connect(&server, &QTcpServer::newConnection, &server, [&server, script] {
        // One signal may stand for several waiting connections, so the queue is emptied until it
        // gives null.
        while (QTcpSocket* socket = server.nextPendingConnection()) {
            QObject::connect(socket, &QTcpSocket::readyRead, socket, [socket, script] {
                socket->readAll();
                // The reply has no Content-Length, so the end of the connection marks the end of
                // the script. The request is read but not looked at: any path gets the same
                // answer.
                socket->write("HTTP/1.0 200 OK\r\nContent-Type: application/javascript\r\n"
                              "Access-Control-Allow-Origin: *\r\n\r\n" + script);
                // Closes only after the queued bytes have gone out; the disconnected signal then
                // deletes the socket.
                socket->disconnectFromHost();
            });
            QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        }
    });
    return true;
}

} // namespace

bool TestGMapWebView::waitForLoad(QSignalSpy& spy)
{
    // The load may have finished before this call, and wait() would then sit out its full minute
    // for a second signal. The result is read from the first recorded signal, so a spy used for a
    // second load must be cleared first.
    if (spy.isEmpty() && !spy.wait(60000))
        return false;
    return spy.constFirst().constFirst().toBool();
}

// The page answers through a callback, so the event loop has to turn until it has run. A separate
// flag marks the answer, because an empty title is a valid one. After 30 seconds a readable text
// is returned instead, which makes the caller's comparison fail with a clear message.
QString TestGMapWebView::readTitle(QWebEngineView* view)
{
    QString title;
    bool done = false;
    view->page()->runJavaScript(QStringLiteral("document.title"), [&](const QVariant& result) {
        title = result.toString();
        done = true;
    });
    if (!QTest::qWaitFor([&] { return done; }, 30000))
        return QStringLiteral("(no answer from the page)");
    return title;
}

void TestGMapWebView::iconAndSizeByRatio_data()
{
    // The size is 800 by 600 times the ratio, so 1.01 gives 808 by 606. The icon moves in steps:
    // 32 pixels up to 1.0, 64 just above it, 128 at 3.0 and none at 3.5.
    QTest::addColumn<double>("ratio");
    QTest::addColumn<QString>("icon"); // empty: no icon of its own
    QTest::addColumn<int>("iconSize");
    QTest::addColumn<QSize>("size");
    QTest::newRow("0.5") << 0.5 << ":icons8-map-marker-32.png" << 32 << QSize(400, 300);
    QTest::newRow("1.0") << 1.0 << ":icons8-map-marker-32.png" << 32 << QSize(800, 600);
    QTest::newRow("1.01") << 1.01 << ":icons8-map-marker-64.png" << 64 << QSize(808, 606);
    QTest::newRow("1.25") << 1.25 << ":icons8-map-marker-64.png" << 64 << QSize(1000, 750);
    QTest::newRow("2.0") << 2.0 << ":icons8-map-marker-64.png" << 64 << QSize(1600, 1200);
    QTest::newRow("3.0") << 3.0 << ":icons8-map-marker-128.png" << 128 << QSize(2400, 1800);
    QTest::newRow("3.5") << 3.5 << QString() << 0 << QSize(2800, 2100);
}

void TestGMapWebView::iconAndSizeByRatio()
{
    QFETCH(double, ratio);
    QFETCH(QString, icon);
    QFETCH(int, iconSize);
    QFETCH(QSize, size);

    const auto path = GoogleMapsWebViewDialog::iconPathForRatio(ratio);
    // A ratio without an icon gives no path at all; value_or turns that into the empty string the
    // column uses.
    QCOMPARE(path.value_or(QString()), icon);

    QWidget tool;
    auto* dialog = new GoogleMapsWebViewDialog(&tool, ratio, QStringLiteral("Geodesic Distance"),
        qmtest::resourcesDir());
    QCOMPARE(dialog->size(), size);
    if (icon.isEmpty()) {
        // windowIcon() can fall back to the icon of the parent or the application, so the
        // attribute is asked instead: it is set only when the widget was given an icon of its own.
        QVERIFY(!dialog->testAttribute(Qt::WA_SetWindowIcon));
    } else if (QFile::exists(icon)) {
        // The built-in images are there: the window shows the chosen one.
        QVERIFY(dialog->testAttribute(Qt::WA_SetWindowIcon));
        QVERIFY(dialog->windowIcon().availableSizes().contains(QSize(iconSize, iconSize)));
    }
}

void TestGMapWebView::titleNameAndFont_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("windowTitle");
    QTest::newRow("geodesic") << "Geodesic Distance" << "Google Maps - Geodesic Distance";
    QTest::newRow("empty") << "" << "Google Maps - ";
    QTest::newRow("markup stays text") << "<b>A & B</b>" << "Google Maps - <b>A & B</b>";
}

void TestGMapWebView::titleNameAndFont()
{
    QFETCH(QString, title);
    QFETCH(QString, windowTitle);
    // Built on the stack, so it must not be closed here: the window deletes itself on close, and
    // this object is destroyed at the end of the function anyway.
    GoogleMapsWebViewDialog dialog(nullptr, 1.0, title, QString());
    QCOMPARE(dialog.windowTitle(), windowTitle);
    QCOMPARE(dialog.objectName(), QStringLiteral("DialogWebView"));
    QVERIFY(dialog.webview);
    QCOMPARE(dialog.webview->parentWidget(), &dialog);
    // A hidden line for the map service above the page.
    QVERIFY(dialog.layout() && dialog.layout()->indexOf(dialog.labelMapService) == 0);
    QVERIFY(dialog.layout()->indexOf(dialog.webview) == 1);
    // The dialog is not shown in this test, so isVisible() would be false for a plain child too.
    // isHidden() is true only because the label itself is hidden.
    QVERIFY(dialog.labelMapService->isHidden());
#ifdef Q_OS_LINUX
    // family() returns the name that was asked for, not the font found for it, so the check holds
    // on a machine without Arial.
    QCOMPARE(dialog.font().family(), QStringLiteral("Arial"));
    QCOMPARE(dialog.font().pointSize(), 11);
#endif
}

void TestGMapWebView::fontByPlatform_data()
{
    QTest::addColumn<QString>("platform");
    QTest::addColumn<QString>("family"); // empty: the default font
    QTest::addColumn<int>("pointSize");
    QTest::newRow("Darwin") << "Darwin" << "Arial" << 8;
    QTest::newRow("Windows") << "Windows" << "Tahoma" << 8;
    QTest::newRow("Linux") << "Linux" << "Arial" << 11;
    QTest::newRow("other") << "FreeBSD" << "" << 0;
}

void TestGMapWebView::fontByPlatform()
{
    QFETCH(QString, platform);
    QFETCH(QString, family);
    QFETCH(int, pointSize);
    // The platform is passed in as a name, so the fonts for each system can be checked on
    // whichever one runs the test.
    const QFont font = GoogleMapsWebViewDialog::fontForPlatform(platform);
    if (family.isEmpty()) {
        // An unknown platform has to leave the application's default font alone; the point size of
        // that row is not used.
        QCOMPARE(font, QFont());
    } else {
        QCOMPARE(font.family(), family);
        QCOMPARE(font.pointSize(), pointSize);
    }
}

void TestGMapWebView::windowIsNonModalAndOwnedByTool()
{
    QWidget tool;
    auto* dialog = new GoogleMapsWebViewDialog(&tool, 1.0, QStringLiteral("Polygon Area"), QString());
    QCOMPARE(dialog->parentWidget(), &tool);
    // The parent gives ownership only. A plain child would be drawn inside the tool, so this
    // confirms that the dialog stays a window of its own.
    QVERIFY(dialog->isWindow());
    QVERIFY(!dialog->isModal());
    QCOMPARE(dialog->windowModality(), Qt::NonModal);
    QVERIFY(dialog->testAttribute(Qt::WA_DeleteOnClose));
    QVERIFY(!dialog->isVisible()); // built hidden; the caller shows it
}

void TestGMapWebView::pagesLoad_data()
{
    QTest::addColumn<QString>("html");
    QTest::addColumn<QString>("title");
    QTest::addColumn<bool>("viaSetHtml");
    QTest::newRow("small page") << smallPage() << "Small map page" << true;
    // Plain points pass the limit by their raw size alone, before any encoding is counted.
    const Page big = bigPage(3 * 1024 * 1024, QStringLiteral("Big"), false);
    QTest::newRow("3 MB page") << big.html << big.title << false;
    // About 1 MB of text that percent-encoding grows past the 2 MB limit.
    const Page brackets = bigPage(1024 * 1024, QStringLiteral("Brackets"), true);
    QTest::newRow("1 MB of brackets") << brackets.html << brackets.title << false;
    // Just over 2 MiB, so the page takes the served path, where the accented title has to come
    // through its UTF-8 bytes intact.
    const Page accents = bigPage(2 * 1024 * 1024 + 10, QStringLiteral("Zürich – Łódź"), false);
    QTest::newRow("non-ASCII title, big") << accents.html << accents.title << false;
}

void TestGMapWebView::pagesLoad()
{
    QFETCH(QString, html);
    QFETCH(QString, title);
    QFETCH(bool, viaSetHtml);
    QVERIFY(!html.isEmpty());
    QCOMPARE(GoogleMapsWebViewDialog::fitsSetHtml(html), viaSetHtml);

    QWidget tool;
    auto* dialog = new GoogleMapsWebViewDialog(&tool, 1.0, QStringLiteral("Polygon Area"), QString());
    // The spy has to exist before renderHtml starts the load, or an early loadFinished would be
    // missed and waitForLoad would time out.
    QSignalSpy loaded(dialog->webview, &QWebEngineView::loadFinished);
    dialog->renderHtml(html);
    dialog->show();
    QVERIFY(waitForLoad(loaded));
    QCOMPARE(readTitle(dialog->webview), title);
    // The window keeps its own title whatever the page's is.
    QCOMPARE(dialog->windowTitle(), QStringLiteral("Google Maps - Polygon Area"));
    // A big page is served from memory, never from a file.
    QVERIFY(dialog->webview->url().scheme() != QLatin1String("file"));
}

void TestGMapWebView::setHtmlLimitIsTheEncodedSize()
{
    // The reason for the second path: setHtml shows nothing for a page whose
    // encoded form passes 2 MB.
    const Page page = bigPage(1024 * 1024, QStringLiteral("Brackets"), true);
    QWebEngineView view;
    QSignalSpy loaded(&view, &QWebEngineView::loadFinished);
    view.setHtml(page.html);
    view.show();
    if (loaded.isEmpty())
        loaded.wait(30000);
    // Three outcomes count as showing nothing: no signal within 30 seconds, a load reported as
    // failed, or a title other than the page's. The order matters, since the page is asked for its
    // title only after a load that claims success.
    QVERIFY(loaded.isEmpty() || !loaded.constFirst().constFirst().toBool()
        || readTitle(&view) != page.title);

    // Small pages keep the plain setHtml path.
    QVERIFY(GoogleMapsWebViewDialog::fitsSetHtml(QString(600 * 1024, QLatin1Char('a'))));
    // The letter a is not percent-encoded, so length and encoded size are equal here: 614400 bytes
    // fit and 2097152 do not.
    QVERIFY(!GoogleMapsWebViewDialog::fitsSetHtml(QString(2 * 1024 * 1024, QLatin1Char('a'))));
}

void TestGMapWebView::closedWindowIsDeletedOthersStay()
{
    QWidget tool;
    tool.show();
    // A QPointer becomes null when its object is destroyed, so the deletion can be observed
    // without touching freed memory.
    QPointer<GoogleMapsWebViewDialog> first =
        new GoogleMapsWebViewDialog(&tool, 1.0, QStringLiteral("Geoid Height"), QString());
    QPointer<GoogleMapsWebViewDialog> second =
        new GoogleMapsWebViewDialog(&tool, 1.0, QStringLiteral("Geoid Height"), QString());
    const Page big = bigPage(3 * 1024 * 1024, QStringLiteral("Second"), false);
    QSignalSpy loadedFirst(first->webview, &QWebEngineView::loadFinished);
    QSignalSpy loadedSecond(second->webview, &QWebEngineView::loadFinished);
    first->renderHtml(bigPage(3 * 1024 * 1024, QStringLiteral("First"), false).html);
    second->renderHtml(big.html);
    first->show();
    second->show();
    QVERIFY(waitForLoad(loadedFirst));
    QVERIFY(waitForLoad(loadedSecond));

    // Copied now, because the view that knows the address is gone once the window has closed.
    const QUrl firstUrl = first->webview->url();
    // Shows that the page took the served path; the probe below needs an address that can be
    // requested again.
    QCOMPARE(firstUrl.scheme(), QString::fromLatin1(qm::MAP_PAGE_SCHEME));
    QVERIFY(first->close());
    // Closing only schedules the deletion, which happens when the event loop turns, so the pointer
    // is polled.
    QTRY_VERIFY(first.isNull());
    {
        // The closed window's page (it holds the map key) is no longer kept.
        QWebEngineView probe;
        QSignalSpy probed(&probe, &QWebEngineView::loadFinished);
        probe.load(firstUrl);
        QVERIFY(probed.wait(30000));
        // The load has to finish and report failure; a success would mean that the page outlived
        // its window.
        QVERIFY(!probed.constFirst().constFirst().toBool());
    }
    QVERIFY(!second.isNull());
    QVERIFY(second->isVisible());
    QVERIFY(tool.isVisible());

    // The page of the window still open is still served (a reload works).
    loadedSecond.clear();
    // The spy was emptied first because waitForLoad reads the oldest record, and the first load
    // would otherwise pass for the reload.
    second->webview->reload();
    QVERIFY(waitForLoad(loadedSecond));
    QCOMPARE(readTitle(second->webview), big.title);
    second->close();
    QTRY_VERIFY(second.isNull());
}

void TestGMapWebView::productionFormShowsMap()
{
    QWidget tool;
    qm::QtInteraction form;
    qm::MapRequest request;
    request.parent = &tool;
    request.ratio = 1.25;
    request.title = QStringLiteral("Line Scale Factor");
    request.html = smallPage();
    QPointer<QDialog> dialog = form.showMap(request);
    QVERIFY(dialog);
    // showMap returns a plain QDialog, so the cast is what proves that the real map window was
    // built.
    auto* map = qobject_cast<GoogleMapsWebViewDialog*>(dialog.data());
    QVERIFY(map);
    QVERIFY(map->isVisible());
    QCOMPARE(map->parentWidget(), &tool);
    QCOMPARE(map->windowTitle(), QStringLiteral("Google Maps - Line Scale Factor"));
    QCOMPARE(map->size(), QSize(1000, 750));
    // showMap fills the window itself, and a spy attached afterwards could miss the signal. The
    // title is polled instead.
    QTRY_COMPARE_WITH_TIMEOUT(readTitle(map->webview), QStringLiteral("Small map page"), 60000);
    map->close();
    QTRY_VERIFY(dialog.isNull());
}

// Only the padding differs between the rows, so a failure in one of them points to the way the
// page was delivered.
void TestGMapWebView::servedPageReachesNetworkAndEmbeddedImages_data()
{
    QTest::addColumn<qsizetype>("padding");
    QTest::newRow("small page, setHtml") << qsizetype(0);
    QTest::newRow("big page, served") << qsizetype(3 * 1024 * 1024);
}

void TestGMapWebView::servedPageReachesNetworkAndEmbeddedImages()
{
    // Map pages load their script over the network and carry their marker
    // images inline; both must work whichever way the page reaches the view.
    QFETCH(qsizetype, padding);

    // A stand-in for the map service on this machine.
    QTcpServer server;
    QVERIFY(serveScript(server, "window.mapScript = 'loaded';\n"));

    // The width of 8 is what the page reports in its title. A picture that failed to decode would
    // give "loaded 0", and a script that did not arrive "no script 8".
    QImage marker(8, 8, QImage::Format_ARGB32);
    marker.fill(Qt::red);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    QVERIFY(marker.save(&buffer, "PNG"));

    // The title is set in onload, which runs after both the script and the picture have been dealt
    // with. Chained arg() calls search the text filled in so far, which works because base64 and
    // the padding contain no percent sign.
    const QString html = QStringLiteral(
        "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>start</title>"
        "<script src=\"http://127.0.0.1:%1/maps/api/js\"></script></head><body>"
        "<img id=\"pin\" src=\"data:image/png;base64,%2\">"
        "<!-- %3 -->"
        "<script>window.onload = function() {"
        " document.title = (window.mapScript || 'no script') + ' ' +"
        " document.getElementById('pin').naturalWidth; };</script></body></html>")
                             .arg(server.serverPort())
                             .arg(QString::fromLatin1(png.toBase64()))
                             .arg(QString(padding, QLatin1Char('x')));
    QCOMPARE(GoogleMapsWebViewDialog::fitsSetHtml(html), padding == 0);

    QWidget tool;
    auto* dialog = new GoogleMapsWebViewDialog(&tool, 1.0, QStringLiteral("Point Scale Factor"), QString());
    QSignalSpy loaded(dialog->webview, &QWebEngineView::loadFinished);
    dialog->renderHtml(html);
    dialog->show();
    QVERIFY(waitForLoad(loaded));
    QTRY_COMPARE_WITH_TIMEOUT(readTitle(dialog->webview), QStringLiteral("loaded 8"), 30000);
}

void TestGMapWebView::schemeIsRegisteredAtStartUp()
{
    // Registered by the library when the application object was built,
    // before any web engine object existed.
    const QWebEngineUrlScheme scheme = QWebEngineUrlScheme::schemeByName(qm::MAP_PAGE_SCHEME);
    // An unknown name gives back a scheme with an empty name, so this comparison is what shows
    // that the scheme is registered.
    QCOMPARE(scheme.name(), QByteArray(qm::MAP_PAGE_SCHEME));
    QVERIFY(scheme.flags().testFlag(QWebEngineUrlScheme::SecureScheme));
    // Not a local scheme: pages of local schemes may not reach the network.
    QVERIFY(!scheme.flags().testFlag(QWebEngineUrlScheme::LocalScheme));
}

namespace {

// A map page from the page writer whose map script lives at `endpoint`.
QString writerPage(const QString& endpoint, bool twoMarkers = false)
{
    pinora::PlotterOptions options;
    options.apikey = QStringLiteral("TESTKEY");
    options.endpoint = endpoint;
    options.iconFolder = qmtest::testDataDir() + QStringLiteral("/mappage/markers");
    // The map centre differs from both markers, so the point named in the expected lines can only
    // have come from the first marker.
    pinora::GoogleMapPlotter plotter(48.5, -3.25, 16, options);
    plotter.setTitle(QStringLiteral("Google Maps - UTM"));
    // The signs become letters in the window's line: latitude -18.543235 is S 18.543235 and
    // longitude 150.023226 is E 150.023226, with six decimals.
    plotter.marker(-18.543235, 150.023226, QStringLiteral("#FF0000"), {.title = QStringLiteral("BM 12")});
    if (twoMarkers)
        plotter.marker(10.0, -3.5, QStringLiteral("#FF0000"), {.title = QStringLiteral("BM 13")});
    return plotter.get();
}

// A port on this machine where nothing listens.
quint16 closedPort()
{
    // Lets the system pick a free port and gives it up again, so a connection made there soon
    // afterwards is refused. Nothing reserves the port after the return.
    QTcpServer probe;
    if (!probe.listen(QHostAddress::LocalHost))
        return 9;
    const quint16 port = probe.serverPort();
    probe.close();
    return port;
}

} // namespace

void TestGMapWebView::mapServiceProblemIsSaid_data()
{
    QTest::addColumn<QByteArray>("script"); // the stand-in service's reply; empty: nothing listens
    QTest::addColumn<bool>("twoMarkers");
    QTest::addColumn<QString>("line"); // empty: no line
    QTest::addColumn<QString>("firstPinName");
    QTest::newRow("nothing listens") << QByteArray() << false
        << "The map service could not be reached; the point is S 18.543235 E 150.023226." << QString();
    // A second marker changes "the point" to "the first point". A name passed to renderHtml
    // replaces either wording, as the next row shows.
    QTest::newRow("nothing listens, two points") << QByteArray() << true
        << "The map service could not be reached; the first point is S 18.543235 E 150.023226." << QString();
    // The area tool's page: its first pin is the centroid's, the vertices'
    // pins follow.
    QTest::newRow("nothing listens, the pin named") << QByteArray() << true
        << "The map service could not be reached; the centroid is S 18.543235 E 150.023226."
        << QStringLiteral("the centroid");
    // The script defines just enough of google.maps for the page to run, so no line may appear.
    QTest::newRow("service answers") << QByteArray("window.google = { maps: { Map: function() {}, "
                                                   "LatLng: function() {}, Marker: function() {}, "
                                                   "Point: function() {} } };")
        << false << QString() << QString();
    // The same objects plus a console error: loading succeeds, and the refusal can be seen only in
    // the console text. The expected line keeps the name InvalidKeyMapError and drops the address
    // after the line break.
    QTest::newRow("key refused") << QByteArray("window.google = { maps: { Map: function() {}, "
                                               "LatLng: function() {}, Marker: function() {}, "
                                               "Point: function() {} } };"
                                               "console.error('Google Maps JavaScript API error: "
                                               "InvalidKeyMapError\\nhttps://example.invalid/x');")
        << false << "The map service refused the map key (InvalidKeyMapError); the point is S 18.543235 E 150.023226."
        << QString();
    // An answer from the server is not enough. This script defines no google.maps, so the window
    // has to treat the service as not reached.
    QTest::newRow("script is no map script") << QByteArray("var nothing = 1;") << false
        << "The map service could not be reached; the point is S 18.543235 E 150.023226." << QString();
}

void TestGMapWebView::mapServiceProblemIsSaid()
{
    QFETCH(QByteArray, script);
    QFETCH(bool, twoMarkers);
    QFETCH(QString, line);
    QFETCH(QString, firstPinName);

    QTcpServer server;
    QString html;
    if (script.isEmpty()) {
        html = writerPage(QStringLiteral("https://127.0.0.1:%1").arg(closedPort()), twoMarkers);
    } else {
        QVERIFY(serveScript(server, script));
        // The writer's page, its script address moved to the plain-HTTP stand-in.
        html = writerPage(QStringLiteral("https://127.0.0.1:%1").arg(server.serverPort()), twoMarkers);
        // The local server speaks no TLS, so an https request would fail and the row where the
        // service answers would look like one where nothing listens.
        html.replace(QStringLiteral("https://127.0.0.1:"), QStringLiteral("http://127.0.0.1:"));
    }
    QVERIFY(html.contains(QStringLiteral("/maps/api/js?")));
    const QString before = html;

    QWidget tool;
    auto* dialog = new GoogleMapsWebViewDialog(&tool, 1.0, QStringLiteral("UTM - Geo Converter"), QString());
    QSignalSpy loaded(dialog->webview, &QWebEngineView::loadFinished);
    dialog->renderHtml(html, firstPinName);
    dialog->show();
    QVERIFY(waitForLoad(loaded));
    if (line.isEmpty()) {
        // The page answers; by then the window's own check has answered too.
        QCOMPARE(readTitle(dialog->webview), QStringLiteral("Google Maps - UTM"));
        // A line that should not appear gives no signal to wait for, so a late one gets another
        // 200 ms to show itself before the label is checked.
        QTest::qWait(200);
        QVERIFY(dialog->labelMapService->isHidden());
    } else {
        // The line may come after loadFinished, so it is polled rather than read once.
        QTRY_VERIFY_WITH_TIMEOUT(dialog->labelMapService->isVisible(), 30000);
        QCOMPARE(dialog->labelMapService->text(), line);
        // One line above the page, which keeps the window.
        QVERIFY(dialog->labelMapService->geometry().bottom() <= dialog->webview->geometry().top());
        // At ratio 1.0 the window is 600 pixels high, which leaves the label less than 75; a label
        // that shared the height with the page would fail.
        QVERIFY(dialog->labelMapService->height() < dialog->height() / 8);
    }
    // The page is the writer's, unchanged.
    QCOMPARE(readTitle(dialog->webview), QStringLiteral("Google Maps - UTM"));
    QCOMPARE(html, before);

    // Set QM_SCREENSHOT_DIR to look at the window.
    const QString shots = qEnvironmentVariable("QM_SCREENSHOT_DIR");
    // The row's name becomes part of the file name, with dashes for spaces: "nothing listens" is
    // saved as mapwindow-nothing-listens.png.
    if (!shots.isEmpty())
        dialog->grab().save(shots + QStringLiteral("/mapwindow-%1.png").arg(QString::fromLatin1(QTest::currentDataTag()).replace(QLatin1Char(' '), QLatin1Char('-'))));
}

// The rows fix the order of choice: a marker's position first, then the first point of a path,
// then the map centre, and an empty text when the page has none. Digits stay as the page wrote
// them, so 48.5 is not padded to six decimals.
void TestGMapWebView::pointTextOfPages_data()
{
    QTest::addColumn<QString>("html");
    QTest::addColumn<QString>("point");
    // Each row but the last starts with this centre, so a result of N 1.000000 E 2.000000 shows
    // where the centre was taken by mistake.
    const QString map = QStringLiteral("var map = new google.maps.Map(x, {\n    center: new google.maps.LatLng(1.000000, 2.000000)\n});\n");
    // The letter follows the written minus sign: -0.000000 gives S, although as a number it is not
    // below zero.
    QTest::newRow("marker") << map + "new google.maps.Marker({\n    position: new google.maps.LatLng(-0.000000, -2.500000),\n"
                            << "S 0.000000 W 2.500000";
    QTest::newRow("path, no marker") << map + "path: [new google.maps.LatLng(48.5, 3.25), new google.maps.LatLng(49.0, 3.0)]"
                                     << "N 48.5 E 3.25";
    // The path point 5.0, 6.0 comes first in the text, yet the later marker position wins.
    QTest::newRow("marker after a path") << map + "new google.maps.LatLng(5.0, 6.0)\nposition: new google.maps.LatLng(7.0, 8.0),"
                                         << "N 7.0 E 8.0";
    QTest::newRow("centre only") << map << "N 1.000000 E 2.000000";
    QTest::newRow("no position") << "<html></html>" << "";
}

void TestGMapWebView::pointTextOfPages()
{
    QFETCH(QString, html);
    QFETCH(QString, point);
    QCOMPARE(GoogleMapsWebViewDialog::pagePointText(html), point);
}

void TestGMapWebView::contextMenuOffersWhatWorks()
{
    QWidget tool;
    auto* dialog = new GoogleMapsWebViewDialog(&tool, 1.0, QStringLiteral("Area"), QString());
    QSignalSpy loaded(dialog->webview, &QWebEngineView::loadFinished);
    dialog->renderHtml(smallPage());
    dialog->show();
    // The window has to be on screen before a simulated click can reach the page.
    QVERIFY(QTest::qWaitForWindowExposed(dialog));
    QVERIFY(waitForLoad(loaded));

    // A right click on the page, as the user makes it.
    QWidget* surface = dialog->webview->focusProxy();
    // An inner widget takes the input for the page, and the view names it as its focus proxy. A
    // click sent to the view itself would not open the page's menu.
    QVERIFY(surface);
    const QPoint at(surface->width() / 2, surface->height() / 2);
    QMenu* menu = nullptr;
    // The macro evaluates the lambda again on each try, for up to 20 seconds. Each try looks for
    // an open menu before it clicks, so a menu that has appeared is not disturbed by another
    // click.
    QTRY_VERIFY_WITH_TIMEOUT(
        [&] {
            for (QMenu* m : dialog->webview->findChildren<QMenu*>())
                if (m->isVisible())
                    menu = m;
            // The page may take a moment before it takes input.
            if (!menu)
                QTest::mouseClick(surface, Qt::RightButton, {}, at);
            return menu != nullptr;
        }(),
        20000);
    // Hidden actions can still belong to the menu, so only those the user would see are collected.
    QStringList shown;
    for (QAction* a : menu->actions())
        if (a->isVisible() && !a->isSeparator())
            shown << a->text();
    QVERIFY2(!shown.isEmpty(), "the menu shows nothing");
    // The texts are taken from the page's own actions, so the check does not depend on the
    // language of the menu.
    for (const QWebEnginePage::WebAction idle : {QWebEnginePage::ViewSource, QWebEnginePage::SavePage})
        QVERIFY2(!shown.contains(dialog->webview->pageAction(idle)->text()), qPrintable(shown.join(", ")));
    // Reload has to be there; without this check, some unrelated menu lacking the two entries
    // above would pass.
    QVERIFY2(shown.contains(dialog->webview->pageAction(QWebEnginePage::Reload)->text()),
             qPrintable(shown.join(", ")));
    menu->close();
}

QTEST_MAIN(TestGMapWebView)
#include "tst_gmapwebview.moc"
