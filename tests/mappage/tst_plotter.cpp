// The map page: layout, options, markers, info windows, the dropper,
// polylines and polygons, and the safety of the texts placed in it.

#include "core/base/safefile.h"
#include "diskfull.h"
#include "mappage/plotter.h"
#include "mappage/writer.h"
#include "pagecheck.h"
#include "testsupport.h"

#include <QFile>
#include <QJSEngine>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

using namespace pinora;
using pagecheck::joinLines;
using pagecheck::lines;

// Checks generated map pages against exact expected text, and runs the generated script in a
// JavaScript engine where the text alone doesn't prove the result. Many cases build a
// GoogleMapPlotter from fixtureOptions(), add markers or paths, and read get() line by line;
// others render a single part through section(). Adding a marker or path mostly just stores it, so
// icon lookups, their warnings and number checks come with get() or draw(). Warnings fail a case
// unless announced beforehand with ignoreMessage. The metatype declarations let the option types
// serve as columns of data tables.
Q_DECLARE_METATYPE(PlotterOptions)
Q_DECLARE_METATYPE(MarkerOptions)
Q_DECLARE_METATYPE(PathOptions)
Q_DECLARE_METATYPE(std::optional<QString>)

namespace {

// The default key is the one written into HEAD, so a page made with another key can't be compared
// with HEAD as a whole. The icon folder comes from pagecheck, which keeps the image data in the
// expected texts short and fixed.
PlotterOptions fixtureOptions(const QString& key = QStringLiteral("KEY123"))
{
    PlotterOptions o;
    o.apikey = key;
    o.iconFolder = pagecheck::iconFolder();
    return o;
}

// These eight lines come before the map object. Other cases address them by index: 4 is the title
// and 5 the script address. A line added above either one shifts those indexes and the ones used
// for the map options.
const QStringList HEAD = {
    QStringLiteral("<html>"),
    QStringLiteral("<head>"),
    QStringLiteral("<meta name=\"viewport\" content=\"initial-scale=1.0, user-scalable=no\" />"),
    QStringLiteral("<meta http-equiv=\"content-type\" content=\"text/html; charset=UTF-8\" />"),
    QStringLiteral("<title>Google Maps - pinora</title>"),
    QStringLiteral("<script type=\"text/javascript\" src=\"https://maps.googleapis.com/maps/api/js?libraries=visualization&key=KEY123&loading=async\"></script>"),
    QStringLiteral("<script type=\"text/javascript\">"),
    QStringLiteral("    function initialize() {"),
};
// The first entry closes initialize(). sections() searches for the same line from the end of the
// page, so its indentation must match in both places.
const QStringList TAIL = {
    QStringLiteral("    }"),
    QStringLiteral("</script>"),
    QStringLiteral("</head>"),
    QStringLiteral("<body style=\"margin:0px; padding:0px;\" onload=\"initialize()\">"),
    QStringLiteral("    <div id=\"map_canvas\" style=\"width: 100%; height: 100%;\" />"),
    QStringLiteral("</body>"),
    QStringLiteral("</html>"),
};
// This block fits only pages centred on 48.5, -3.25 at zoom 16 with no further map options. The
// empty last entry is the blank line that follows the map object.
const QStringList MAP_48 = {
    QStringLiteral("        var map = new google.maps.Map(document.getElementById(\"map_canvas\"), {"),
    QStringLiteral("            zoom: 16,"),
    QStringLiteral("            center: new google.maps.LatLng(48.500000, -3.250000)"),
    QStringLiteral("        });"),
    QString(),
};

// The lines of initialize() between the map object and the closing brace.
QStringList sections(const QString& page)
{
    QStringList l = lines(page);
    const qsizetype start = l.indexOf(QStringLiteral("        });")) + 2;
    // The list search compares whole lines, so deeper braces with more indentation don't match.
    // Searching from the end finds the brace of initialize() itself.
    const qsizetype end = l.lastIndexOf(QStringLiteral("    }"));
    return l.mid(start, end - start);
}

// Renders whatever f writes without building a page. The writer is first indented level times; the
// default of 2 gives the eight spaces that statements inside initialize() have, and 0 puts the
// text at the left margin.
QString section(const std::function<void(detail::Writer&)>& f, int level = 2)
{
    detail::StringTarget t;
    detail::Writer w(t);
    for (int i = 0; i < level; ++i)
        w.indent();
    f(w);
    return t.text();
}

} // namespace

class TestPlotter : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls init() before each test function and each data row, and the failOnWarning
    // pattern lasts for that one run only. It matches every text, so a case that expects a warning
    // must announce it with ignoreMessage before the call that causes it.
    void init() { QTest::failOnWarning(QRegularExpression(QStringLiteral(".*"))); }

    void emptyPageHasTwentyLines()
    {
        GoogleMapPlotter p(48.5, -3.25, 16, fixtureOptions());
        const QStringList expected = HEAD + MAP_48 + TAIL;
        // The sum is 8 lines of head, 5 of map object and 7 of tail. The count guards the expected
        // lists themselves, because a line dropped from both a list and the page would otherwise
        // go unnoticed.
        QCOMPARE(expected.size(), 20);
        QCOMPARE(p.get(), joinLines(expected));
    }

    void onePinPageHasThirtyTwoLines()
    {
        GoogleMapPlotter p(48.5, -3.25, 16, fixtureOptions());
        p.marker(48.5, -3.25, QStringLiteral("#FF0000"), {.title = QStringLiteral("P1")});
        // Twelve lines: five for the icon variable with its blank line, and seven for the marker
        // with its own. The variable has to come first because the marker refers to it by name.
        const QStringList markerLines = {
            QStringLiteral("        var marker_icon_FF0000 = {"),
            QStringLiteral("            url: \"data:image/png;base64,YWJj\","),
            QStringLiteral("            labelOrigin: new google.maps.Point(10, 11)"),
            QStringLiteral("        };"),
            QString(),
            QStringLiteral("        new google.maps.Marker({"),
            QStringLiteral("            position: new google.maps.LatLng(48.500000, -3.250000),"),
            QStringLiteral("            title: \"P1\","),
            QStringLiteral("            icon: marker_icon_FF0000,"),
            QStringLiteral("            map: map"),
            QStringLiteral("        });"),
            QString(),
        };
        const QStringList expected = HEAD + MAP_48 + markerLines + TAIL;
        QCOMPARE(expected.size(), 32);
        const QString page = p.get();
        QCOMPARE(page, joinLines(expected));
        QCOMPARE(p.get(), page); // nothing is consumed
        // Matching text doesn't show that the script is valid, so it is also parsed. syntaxError()
        // gives an empty string when the parser has no complaint.
        QVERIFY(pagecheck::syntaxError(pagecheck::inlineScript(page)).isEmpty());
    }

    void scriptAddress_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("address");
        // Without a key the address loses both the key parameter and loading=async, not just the
        // key's value.
        QTest::newRow("no key") << QString() << QStringLiteral("https://maps.googleapis.com/maps/api/js?libraries=visualization");
        QTest::newRow("valid key unchanged") << QStringLiteral("AIza-Sy_09azAZ")
            << QStringLiteral("https://maps.googleapis.com/maps/api/js?libraries=visualization&key=AIza-Sy_09azAZ&loading=async");
        // The address stands inside a double-quoted attribute, so a raw quote would end it and let
        // the rest become markup. The & is encoded as well (%26), or x=1 would turn into a
        // parameter of its own.
        QTest::newRow("key cannot leave the attribute") << QStringLiteral("k\"><script>&x=1")
            << QStringLiteral("https://maps.googleapis.com/maps/api/js?libraries=visualization&key=k%22%3E%3Cscript%3E%26x%3D1&loading=async");
    }
    void scriptAddress()
    {
        QFETCH(QString, key);
        QFETCH(QString, address);
        GoogleMapPlotter p(0, 0, 1, fixtureOptions(key));
        QCOMPARE(lines(p.get()).at(5),
                 QStringLiteral("<script type=\"text/javascript\" src=\"%1\"></script>").arg(address));
    }

    void endpointSetting()
    {
        PlotterOptions o = fixtureOptions(QString());
        // The trailing slash must not be doubled: the expected address has a single slash between
        // the host and "maps".
        o.endpoint = QStringLiteral("https://maps.example.test/");
        QVERIFY(lines(GoogleMapPlotter(0, 0, 1, o).get()).at(5).contains(
            QStringLiteral("src=\"https://maps.example.test/maps/api/js?libraries=visualization\"")));
        // The endpoint is checked in the constructor, so no plotter with a bad one comes to exist.
        // The rows cover plain http, a path, a query and a scheme that would run script.
        for (const char* bad : {"http://maps.example.test", "https://x.test/path", "https://x.test?q=1", "javascript:alert(1)"}) {
            o.endpoint = QString::fromLatin1(bad);
            QVERIFY_THROWS_EXCEPTION(InvalidArgumentError, GoogleMapPlotter(0, 0, 1, o));
        }
    }

    void mapObjectOptions_data()
    {
        QTest::addColumn<PlotterOptions>("options");
        QTest::addColumn<double>("zoom");
        QTest::addColumn<QStringList>("expected");
        const QString zoom16 = QStringLiteral("zoom: 16,");
        const QString center = QStringLiteral("center: new google.maps.LatLng(48.500000, -3.250000)");

        PlotterOptions o;
        // Zero is a value, not a missing one. A row that leaves tilt unset expects no tilt line,
        // so a truth test on the number would break this case.
        o.tilt = 0;
        QTest::newRow("tilt 0 is written") << o << 16.0 << QStringList{QStringLiteral("tilt: 0,"), zoom16, center};
        o = {};
        // Fractions are cut off rather than rounded: 45.9 becomes 45, and in a later row a zoom of
        // 16.9 becomes 16.
        o.tilt = 45.9;
        QTest::newRow("tilt truncated") << o << 16.0 << QStringList{QStringLiteral("tilt: 45,"), zoom16, center};
        o = {};
        o.mapType = QStringLiteral("HYBRID");
        QTest::newRow("map type lower case") << o << 16.0 << QStringList{QStringLiteral("mapTypeId: \"hybrid\","), zoom16, center};
        o = {};
        // The value goes into a script string, so its quote gets a backslash. The "</" becomes
        // "<\/", which means the same to JavaScript but doesn't look like the end of the script
        // element to the HTML parser.
        o.mapType = QStringLiteral("x\"</script>");
        QTest::newRow("map type escaped") << o << 16.0 << QStringList{QStringLiteral("mapTypeId: \"x\\\"<\\/script>\","), zoom16, center};
        o = {};
        o.scaleControl = true;
        QTest::newRow("scale control") << o << 16.0 << QStringList{QStringLiteral("scaleControl: true,"), zoom16, center};
        QTest::newRow("zoom truncated") << PlotterOptions() << 16.9 << QStringList{zoom16, center};
        // Cutting -0.5 toward zero must give 0, neither -1 nor a negative zero.
        QTest::newRow("negative zoom toward zero") << PlotterOptions() << -0.5 << QStringList{QStringLiteral("zoom: 0,"), center};
        o = {};
        // An empty array or object counts as not set, so no styles line and no fitBounds call is
        // written.
        o.mapStyles = JsonArray{};
        o.fitBounds = JsonObject{};
        QTest::newRow("empty styles and bounds") << o << 16.0 << QStringList{zoom16, center};
        // The members are assigned in a different order from the lines expected below. The written
        // order is fixed: styles, map type, tilt, scale control, zoom, centre.
        o = {};
        o.mapType = QStringLiteral("Satellite");
        o.tilt = 0;
        o.scaleControl = true;
        o.mapStyles = JsonArray{JsonObject{{QStringLiteral("featureType"), "all"}}};
        QTest::newRow("fixed option order") << o << 16.0
            << QStringList{QStringLiteral("styles: ["), QStringLiteral("    {"),
                           QStringLiteral("        \"featureType\": \"all\""), QStringLiteral("    }"),
                           QStringLiteral("],"), QStringLiteral("mapTypeId: \"satellite\","),
                           QStringLiteral("tilt: 0,"), QStringLiteral("scaleControl: true,"), zoom16, center};
    }
    void mapObjectOptions()
    {
        QFETCH(PlotterOptions, options);
        QFETCH(double, zoom);
        QFETCH(QStringList, expected);
        options.iconFolder = pagecheck::iconFolder();
        GoogleMapPlotter p(48.5, -3.25, zoom, options);
        // write_map is called directly at level 0, so the option lines carry just the four spaces
        // of the object they stand in. The loop below checks and strips those spaces before
        // comparing.
        const QString text = section([&](detail::Writer& w) { p.write_map(w); }, 0);
        QStringList l = lines(text);
        QCOMPARE(l.first(), QStringLiteral("var map = new google.maps.Map(document.getElementById(\"map_canvas\"), {"));
        QCOMPARE(l.mid(l.size() - 2), (QStringList{QStringLiteral("});"), QString()}));
        // Drops the opening line and the two closing entries, which were checked just above. With
        // only zoom and centre, l has five entries and the body keeps two.
        QStringList body = l.mid(1, l.size() - 3);
        for (QString& s : body) {
            QVERIFY2(s.startsWith(QStringLiteral("    ")), qPrintable(s));
            s = s.mid(4);
        }
        QCOMPARE(body, expected);
    }

    void stylesAsInThePage()
    {
        PlotterOptions o = fixtureOptions();
        // Nested JSON must take on the indentation of its place in the page. The array opens at 12
        // spaces, like other map options, and each level inside adds four more.
        o.mapStyles = JsonArray{JsonObject{
            {QStringLiteral("featureType"), "all"},
            {QStringLiteral("stylers"), JsonArray{JsonObject{{QStringLiteral("saturation"), -80}},
                                                  JsonObject{{QStringLiteral("lightness"), 30}}}}}};
        const QStringList l = lines(GoogleMapPlotter(48.5, -3.25, 16, o).get());
        const QStringList expected = {
            QStringLiteral("            styles: ["),
            QStringLiteral("                {"),
            QStringLiteral("                    \"featureType\": \"all\","),
            QStringLiteral("                    \"stylers\": ["),
            QStringLiteral("                        {"),
            QStringLiteral("                            \"saturation\": -80"),
            QStringLiteral("                        },"),
            QStringLiteral("                        {"),
            QStringLiteral("                            \"lightness\": 30"),
            QStringLiteral("                        }"),
            QStringLiteral("                    ]"),
            QStringLiteral("                }"),
            QStringLiteral("            ],"),
            QStringLiteral("            zoom: 16,"),
        };
        QCOMPARE(l.mid(9, expected.size()), expected);
    }

    void fitBoundsKeepsKeyOrder()
    {
        PlotterOptions o = fixtureOptions();
        // The keys are not in alphabetical order, so a container that sorts them would start with
        // east and fail the comparison.
        o.fitBounds = JsonObject{{QStringLiteral("north"), 37.967}, {QStringLiteral("south"), 37.567},
                                 {QStringLiteral("east"), -122.238}, {QStringLiteral("west"), -122.638}};
        const QStringList l = lines(GoogleMapPlotter(48.5, -3.25, 16, o).get());
        QCOMPARE(l.mid(11, 3), (QStringList{QStringLiteral("        });"), QString(),
            QStringLiteral("        map.fitBounds({\"north\": 37.967, \"south\": 37.567, \"east\": -122.238, \"west\": -122.638});")}));
        QCOMPARE(l.at(14), QString());
    }

    void zoomMustBeFinite()
    {
        QVERIFY_THROWS_EXCEPTION(InvalidArgumentError, GoogleMapPlotter(0, 0, qQNaN()));
        QVERIFY_THROWS_EXCEPTION(InvalidArgumentError, GoogleMapPlotter(0, 0, qInf()));
        // 1e10 is finite but doesn't fit a 32-bit integer. As zoom is cut to a whole number, it
        // has to be refused before the conversion.
        QVERIFY_THROWS_EXCEPTION(InvalidArgumentError, GoogleMapPlotter(0, 0, 1e10));
        PlotterOptions o;
        // Unlike zoom, a bad tilt passes the constructor and is refused when the page is built.
        o.tilt = qQNaN();
        GoogleMapPlotter p(0, 0, 1, o);
        QVERIFY_THROWS_EXCEPTION(InvalidArgumentError, p.get());
    }

    void titleIsEscapedAndReplaceable()
    {
        GoogleMapPlotter p(0, 0, 1, fixtureOptions());
        const QString before = p.get();
        p.setTitle(QStringLiteral("Line Scale Factor"));
        const QString after = p.get();
        QCOMPARE(lines(after).at(4), QStringLiteral("<title>Line Scale Factor</title>"));
        QStringList a = lines(before), b = lines(after);
        a.removeAt(4);
        b.removeAt(4);
        QCOMPARE(a, b); // only the title line changed
        // In the title the characters that matter to HTML become references, with the & itself
        // turned into &amp;. Script strings in the page use backslashes instead, since references
        // aren't decoded inside a script element.
        p.setTitle(QStringLiteral("</title><script>alert('x')</script> & more"));
        QCOMPARE(lines(p.get()).at(4),
                 QStringLiteral("<title>&lt;/title&gt;&lt;script&gt;alert(&#x27;x&#x27;)&lt;/script&gt; &amp; more</title>"));
    }

    void sectionsInFixedOrder()
    {
        GoogleMapPlotter p(48.5, -3.25, 16, fixtureOptions());
        // The shapes are added in the order polygon, marker, line, yet the page must hold markers,
        // then lines, then polygons. The order of the calls has no influence across the kinds.
        p.polygon({1.0}, {2.0}, QStringLiteral("#00ffff"));
        p.marker(1, 2, QStringLiteral("#FF0000"), {.title = QStringLiteral("P1")});
        p.plot({1.0}, {2.0}, QStringLiteral("#ffff7f"), {.edgeWidth = 5});
        const QString page = p.get();
        const qsizetype marker = page.indexOf(QStringLiteral("google.maps.Marker"));
        const qsizetype line = page.indexOf(QStringLiteral("google.maps.Polyline"));
        const qsizetype area = page.indexOf(QStringLiteral("google.maps.Polygon"));
        QVERIFY(marker > 0 && marker < line && line < area);
        QVERIFY(page.contains(QStringLiteral("            strokeWeight: 5,\n")));
        QVERIFY(pagecheck::syntaxError(pagecheck::inlineScript(page)).isEmpty());
    }

    void failingSectionGivesNoPage()
    {
        PlotterOptions o = fixtureOptions();
        QTemporaryDir dir;
        // The lookup fails in two steps: the missing 123456.png brings the warning and a fallback
        // to black, then the missing black image brings the exception. Adding the marker below
        // succeeds, as the image is looked up when the page is built.
        o.iconFolder = dir.path(); // no 000000.png to fall back to
        GoogleMapPlotter p(0, 0, 1, o);
        p.marker(1, 2, QStringLiteral("#123456"));
        QTest::ignoreMessage(QtWarningMsg, " Marker color '#123456' isn't supported.");
        QVERIFY_THROWS_EXCEPTION(qm::Error, p.get());

        // draw: the failed page leaves an existing file as it was.
        const QString file = dir.filePath(QStringLiteral("page.html"));
        {
            // The inner block closes the file, so "old" is on disk before draw() runs.
            QFile f(file);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("old");
        }
        // ignoreMessage covers one occurrence. draw() builds the page anew and warns again, so the
        // message is announced a second time.
        QTest::ignoreMessage(QtWarningMsg, " Marker color '#123456' isn't supported.");
        QVERIFY_THROWS_EXCEPTION(qm::Error, p.draw(file));
        QFile f(file);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), QByteArray("old"));
    }

    void drawWritesUtf8()
    {
        QTemporaryDir dir;
        GoogleMapPlotter p(0, 0, 1, fixtureOptions());
        p.setTitle(QStringLiteral("Grüße"));
        p.marker(1, 2, QStringLiteral("#FF0000"), {.title = QStringLiteral("Pünkt")});
        const QString file = dir.filePath(QStringLiteral("page.html"));
        p.draw(file);
        QFile f(file);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray bytes = f.readAll();
        // draw() must write exactly what get() returns, encoded as UTF-8, with no byte order mark
        // in front.
        QCOMPARE(bytes, p.get().toUtf8());
        // The literal is split because a hex escape takes in as many hex digits as follow. Written
        // together, the e of the word would become part of \x9f.
        QVERIFY(bytes.contains("<title>Gr\xc3\xbc\xc3\x9f" "e</title>"));
        // A missing folder is an error, and draw() must not create it on the way.
        QVERIFY_THROWS_EXCEPTION(qm::Error, p.draw(dir.filePath(QStringLiteral("missing/page.html"))));
        QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("missing"))));
    }

    // Before: a full disk left a 0-byte page in place of the old one.
    void drawOnAFullDiskKeepsTheOldPage()
    {
        QTemporaryDir dir;
        GoogleMapPlotter p(0, 0, 1, fixtureOptions());
        p.marker(1, 2, QStringLiteral("#FF0000"));
        const QString file = dir.filePath(QStringLiteral("page.html"));
        QVERIFY(qmtest::writeFile(file, "the old page"));
        // The snapshot covers the whole folder rather than the one file, so a temporary file left
        // behind by the failed write would also fail the comparison.
        const auto before = qmtest::folderSnapshot(dir.path());
        {
            // The limit is smaller than the page, so the write breaks off partway. The limit
            // object lives only in this block and is gone before the folder is compared.
            qmtest::FileSizeLimit full(100);
            QVERIFY_THROWS_EXCEPTION(qm::FileWriteError, p.draw(file));
        }
        QCOMPARE(qmtest::folderSnapshot(dir.path()), before);
    }

    // ------------------------------------------------------------ markers

    void markerExample()
    {
        GoogleMapPlotter p(0, 0, 1, fixtureOptions());
        // The list remembers which icons have been written and is shared by both calls. The first
        // one writes the variable and records the colour; the second finds it and writes just the
        // marker.
        QStringList cache;
        const QString text = section([&](detail::Writer& w) {
            p.write_point(w, 37.428, -122.145, QStringLiteral("#FF0000"), QStringLiteral("P1"), 6, cache);
            p.write_point(w, 37.5, -122.1, QStringLiteral("#FF0000"), QStringLiteral("P2"), 6, cache);
        });
        QCOMPARE(text, QStringLiteral(
            "        var marker_icon_FF0000 = {\n"
            "            url: \"data:image/png;base64,YWJj\",\n"
            "            labelOrigin: new google.maps.Point(10, 11)\n"
            "        };\n"
            "\n"
            "        new google.maps.Marker({\n"
            "            position: new google.maps.LatLng(37.428000, -122.145000),\n"
            "            title: \"P1\",\n"
            "            icon: marker_icon_FF0000,\n"
            "            map: map\n"
            "        });\n"
            "\n"
            "        new google.maps.Marker({\n"
            "            position: new google.maps.LatLng(37.500000, -122.100000),\n"
            "            title: \"P2\",\n"
            "            icon: marker_icon_FF0000,\n"
            "            map: map\n"
            "        });\n"
            "\n"));
    }

    void markerColours_data()
    {
        QTest::addColumn<QString>("color");
        QTest::addColumn<MarkerOptions>("options");
        QTest::addColumn<QString>("variable");
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("warning");
        QTest::newRow("lower-case hex") << QStringLiteral("#ff0000") << MarkerOptions() << QStringLiteral("marker_icon_FF0000") << pagecheck::RED_URL << QString();
        QTest::newRow("name") << QStringLiteral("red") << MarkerOptions() << QStringLiteral("marker_icon_FF0000") << pagecheck::RED_URL << QString();
        QTest::newRow("letter") << QStringLiteral("r") << MarkerOptions() << QStringLiteral("marker_icon_FF0000") << pagecheck::RED_URL << QString();
        // For a marker a non-empty c replaces the colour argument, so green gives way to blue. The
        // next row shows that an empty c doesn't. Paths follow the opposite order, see
        // pathOptions_data.
        QTest::newRow("c wins") << QStringLiteral("#00FF00") << MarkerOptions{.c = QStringLiteral("b")} << QStringLiteral("marker_icon_0000FF") << pagecheck::BLUE_URL << QString();
        QTest::newRow("empty c leaves colour") << QStringLiteral("#ff0000") << MarkerOptions{.c = QString()} << QStringLiteral("marker_icon_FF0000") << pagecheck::RED_URL << QString();
        // Two different warnings are in play. An empty colour can't be resolved and becomes black,
        // name included. A valid colour without an image keeps its own variable name and merely
        // borrows the black picture, with the warning that starts with a space.
        QTest::newRow("pins off: empty colour") << QString() << MarkerOptions() << QStringLiteral("marker_icon_000000") << pagecheck::BLACK_URL << QStringLiteral("Color '' isn't supported.");
        QTest::newRow("no image: black under own name") << QStringLiteral("#123456") << MarkerOptions() << QStringLiteral("marker_icon_123456") << pagecheck::BLACK_URL << QStringLiteral(" Marker color '#123456' isn't supported.");
    }
    void markerColours()
    {
        QFETCH(QString, color);
        QFETCH(MarkerOptions, options);
        QFETCH(QString, variable);
        QFETCH(QString, url);
        QFETCH(QString, warning);
        GoogleMapPlotter p(0, 0, 1, fixtureOptions());
        p.marker(1, 2, color, options);
        p.marker(1, 2, color, options);
        // Two identical markers and two pages from one plotter show that the record of written
        // icons starts afresh with each page. If it survived, the second page would refer to a
        // variable it doesn't define.
        for (int page = 0; page < 2; ++page) {
            // the image is looked up for every marker, so the warning repeats
            for (int i = 0; !warning.isEmpty() && i < 2; ++i)
                QTest::ignoreMessage(QtWarningMsg, qPrintable(warning));
            const QString text = p.get();
            QCOMPARE(text.count(QStringLiteral("var %1 = {").arg(variable)), 1);
            QCOMPARE(text.count(QStringLiteral("icon: %1,").arg(variable)), 2);
            QVERIFY(text.contains(QStringLiteral("url: \"%1\",").arg(url)));
        }
    }

    void sharedIconVariable()
    {
        GoogleMapPlotter p(0, 0, 1, fixtureOptions());
        // The record is kept by resolved colour, not by the text passed in. All three spellings
        // come out as FF0000 and share one variable.
        p.marker(1, 2, QStringLiteral("#ff0000"));
        p.marker(1, 2, QStringLiteral("red"));
        p.marker(1, 2, QStringLiteral("r"));
        const QString text = p.get();
        QCOMPARE(text.count(QStringLiteral("var marker_icon_")), 1);
        QCOMPARE(text.count(QStringLiteral("icon: marker_icon_FF0000,")), 3);
    }

    void positions_data()
    {
        QTest::addColumn<double>("lat");
        QTest::addColumn<double>("lng");
        QTest::addColumn<int>("precision");
        QTest::addColumn<QString>("text");
        QTest::newRow("precision 3") << 1.5 << 2.25 << 3 << QStringLiteral("new google.maps.LatLng(1.500, 2.250)");
        // Exact halves go to the even digit: 1.5 and 2.5 both give 2. With no decimals the point
        // disappears as well.
        QTest::newRow("precision 0") << 1.5 << 2.5 << 0 << QStringLiteral("new google.maps.LatLng(2, 2)");
        // A tiny negative value rounds to zero but keeps its sign, so the text is -0.000000.
        QTest::newRow("negative zero kept") << -0.0000001 << 0.0 << 6 << QStringLiteral("new google.maps.LatLng(-0.000000, 0.000000)");
        // 0.125 and 0.375 are exact in binary and therefore true ties: 0.12 and 0.38 both end in
        // an even digit.
        QTest::newRow("tie to even") << 0.125 << 0.375 << 2 << QStringLiteral("new google.maps.LatLng(0.12, 0.38)");
        // 2.675 and 1.005 look like ties but are stored slightly below their decimal form, so both
        // round down. Scaling by 100 before rounding could lose that difference.
        QTest::newRow("exact binary value") << 2.675 << 1.005 << 2 << QStringLiteral("new google.maps.LatLng(2.67, 1.00)");
    }
    void positions()
    {
        QFETCH(double, lat);
        QFETCH(double, lng);
        QFETCH(int, precision);
        QFETCH(QString, text);
        GoogleMapPlotter p(0, 0, 1, fixtureOptions());
        p.marker(lat, lng, QStringLiteral("#FF0000"), {.precision = precision});
        {
            // In this locale the decimal separator is a comma, which inside LatLng(...) would
            // split one number into two arguments. Number formatting must not follow the process
            // locale.
            qmtest::ScopedLocale locale("de_DE.UTF-8");
            QVERIFY(p.get().contains(QStringLiteral("position: %1,").arg(text)));
        }
    }

    void markerOptionalLines()
    {
        GoogleMapPlotter p(0, 0, 1, fixtureOptions());
        // Red is entered as already written, so no icon variable appears and the text holds just
        // the two markers.
        QStringList cache{QStringLiteral("#FF0000")};
        const QString text = section([&](detail::Writer& w) {
            // An empty but present title is written as an empty string, while an invalid QVariant,
            // as in the second call, leaves the line out. In the same way a draggable of false is
            // written because it was given.
            p.write_point(w, 1, 2, QStringLiteral("#FF0000"), QString(""), 6, cache, QStringLiteral("A"),
                          QVariant(), false);
            p.write_point(w, 1, 2, QStringLiteral("#FF0000"), QVariant(), 6, cache);
        }, 0);
        QCOMPARE(text, QStringLiteral(
            "new google.maps.Marker({\n"
            "    position: new google.maps.LatLng(1.000000, 2.000000),\n"
            "    title: \"\",\n"
            "    label: \"A\",\n"
            "    icon: marker_icon_FF0000,\n"
            "    draggable: false,\n"
            "    map: map\n"
            "});\n"
            "\n"
            "new google.maps.Marker({\n"
            "    position: new google.maps.LatLng(1.000000, 2.000000),\n"
            "    icon: marker_icon_FF0000,\n"
            "    map: map\n"
            "});\n"
            "\n"));
    }

    void infoWindowsNumberedPerPage()
    {
        GoogleMapPlotter p(0, 0, 1, fixtureOptions());
        p.marker(1, 2, QStringLiteral("#FF0000"), {.infoWindow = QStringLiteral("<b>first</b>")});
        p.marker(3, 4, QStringLiteral("#FF0000"));
        // The info text goes into a single-quoted string, so its apostrophe gets a backslash and
        // its line break becomes \n. A raw line break would end the string with a syntax error.
        p.marker(5, 6, QStringLiteral("#FF0000"), {.infoWindow = QStringLiteral("it's\nhere")});
        const QString first = p.get();
        // The numbers are counted while a page is built, not when markers are added, so building
        // it again must give the same names.
        QCOMPARE(p.get(), first);
        const QStringList s = sections(first);
        // The numbers count info windows, not markers. The middle marker has none and stays
        // without a variable, so the third marker gets number 1. The separator line before
        // addListener carries its eight spaces, unlike the other blank lines, and the comparison
        // is exact.
        const QStringList expected = {
            QStringLiteral("        var marker_icon_FF0000 = {"),
            QStringLiteral("            url: \"data:image/png;base64,YWJj\","),
            QStringLiteral("            labelOrigin: new google.maps.Point(10, 11)"),
            QStringLiteral("        };"),
            QString(),
            QStringLiteral("        var info_marker_0 = new google.maps.Marker({"),
            QStringLiteral("            position: new google.maps.LatLng(1.000000, 2.000000),"),
            QStringLiteral("            icon: marker_icon_FF0000,"),
            QStringLiteral("            map: map"),
            QStringLiteral("        });"),
            QString(),
            QStringLiteral("        var info_window_0 = new google.maps.InfoWindow({"),
            QStringLiteral("            content: '<b>first<\\/b>'"),
            QStringLiteral("        });"),
            QStringLiteral("        "),
            QStringLiteral("        info_marker_0.addListener('click', function() {"),
            QStringLiteral("            info_window_0.open(map, info_marker_0);"),
            QStringLiteral("        });"),
            QString(),
            QStringLiteral("        new google.maps.Marker({"),
            QStringLiteral("            position: new google.maps.LatLng(3.000000, 4.000000),"),
            QStringLiteral("            icon: marker_icon_FF0000,"),
            QStringLiteral("            map: map"),
            QStringLiteral("        });"),
            QString(),
            QStringLiteral("        var info_marker_1 = new google.maps.Marker({"),
            QStringLiteral("            position: new google.maps.LatLng(5.000000, 6.000000),"),
            QStringLiteral("            icon: marker_icon_FF0000,"),
            QStringLiteral("            map: map"),
            QStringLiteral("        });"),
            QString(),
            QStringLiteral("        var info_window_1 = new google.maps.InfoWindow({"),
            QStringLiteral("            content: 'it\\'s\\nhere'"),
            QStringLiteral("        });"),
            QStringLiteral("        "),
            QStringLiteral("        info_marker_1.addListener('click', function() {"),
            QStringLiteral("            info_window_1.open(map, info_marker_1);"),
            QStringLiteral("        });"),
            QString(),
        };
        QCOMPARE(s, expected);
        QVERIFY(pagecheck::syntaxError(pagecheck::inlineScript(first)).isEmpty());
    }

    void dropperExample()
    {
        GoogleMapPlotter p(0, 0, 1, fixtureOptions());
        p.marker(1, 2, QStringLiteral("#FF0000"));
        p.enable_marker_dropping(QStringLiteral("#FF0000"), {.title = QStringLiteral("first")});
        // There is only one dropper. A second call replaces the first along with its title, which
        // is why "first" must not occur in the page.
        p.enable_marker_dropping(QStringLiteral("#0000FF"));
        const QString page = p.get();
        QVERIFY(!page.contains(QStringLiteral("first")));
        // Checking the end of the page shows that the dropper comes after the other sections. Its
        // variable is local to the click handler, so each dropped marker removes itself when
        // clicked and not the last one placed.
        QVERIFY(page.endsWith(QStringLiteral(
            "        var marker_icon_0000FF = {\n"
            "            url: \"data:image/png;base64,Ymx1ZQ==\",\n"
            "            labelOrigin: new google.maps.Point(10, 11)\n"
            "        };\n"
            "\n"
            "        map.addListener(\"click\", function(event) {\n"
            "            var dropped_marker = new google.maps.Marker({\n"
            "                position: event.latLng,\n"
            "                icon: marker_icon_0000FF,\n"
            "                map: map\n"
            "            });\n"
            "\n"
            "            dropped_marker.addListener('click', function() {\n"
            "                dropped_marker.setMap(null);\n"
            "            });\n"
            "        });\n"
            "\n"
            "    }\n"
            "</script>\n"
            "</head>\n"
            "<body style=\"margin:0px; padding:0px;\" onload=\"initialize()\">\n"
            "    <div id=\"map_canvas\" style=\"width: 100%; height: 100%;\" />\n"
            "</body>\n"
            "</html>\n")));
        QVERIFY(pagecheck::syntaxError(pagecheck::inlineScript(page)).isEmpty());
    }

    void dropperSharesIconWithMarkers()
    {
        GoogleMapPlotter p(0, 0, 1, fixtureOptions());
        p.marker(1, 2, QStringLiteral("#0000FF"));
        // The dropper uses the same record of written icons as the markers. "b" resolves to
        // 0000FF, which the marker has already defined, so no second definition follows.
        p.enable_marker_dropping(QStringLiteral("b"), {.label = QStringLiteral("D"), .draggable = true});
        const QString page = p.get();
        QCOMPARE(page.count(QStringLiteral("var marker_icon_0000FF")), 1);
        QVERIFY(page.contains(QStringLiteral("                label: \"D\",\n                icon: marker_icon_0000FF,\n                draggable: true,\n")));
    }

    void dropperWithUnreadableIconKeepsOldOne()
    {
        QTemporaryDir dir;
        PlotterOptions o = fixtureOptions();
        o.iconFolder = dir.path();
        // Only the blue image is copied. Red is therefore missing and so is the black image it
        // would fall back to, which turns the second call into an error.
        QFile::copy(pagecheck::iconFolder() + QStringLiteral("/0000FF.png"), dir.filePath(QStringLiteral("0000FF.png")));
        GoogleMapPlotter p(0, 0, 1, o);
        p.enable_marker_dropping(QStringLiteral("#0000FF"));
        QTest::ignoreMessage(QtWarningMsg, " Marker color '#FF0000' isn't supported.");
        // The dropper's icon is read at the call itself, unlike a marker's. When that throws, the
        // earlier setting must be intact, so the page still offers the blue marker.
        QVERIFY_THROWS_EXCEPTION(qm::Error, p.enable_marker_dropping(QStringLiteral("#FF0000")));
        QVERIFY(p.get().contains(QStringLiteral("icon: marker_icon_0000FF,")));
    }

    // ------------------------------------------------------------ lines and areas

    void polylineAndPolygonLines()
    {
        GoogleMapPlotter p(0, 0, 1, fixtureOptions());
        // With no options, both shapes are black, fully opaque and one pixel wide, and the
        // polygon's area has an opacity of 0.3. The comma after the last point adds no element in
        // JavaScript. The polygon's first point isn't repeated, because the map API closes the
        // shape itself.
        p.plot({48.5, 48.6}, {9.25, 9.3});
        p.polygon({48.5, 48.6}, {9.25, 9.3});
        const QStringList expected = {
            QStringLiteral("        new google.maps.Polyline({"),
            QStringLiteral("            clickable: false,"),
            QStringLiteral("            geodesic: true,"),
            QStringLiteral("            strokeColor: \"#000000\","),
            QStringLiteral("            strokeOpacity: 1.000000,"),
            QStringLiteral("            strokeWeight: 1,"),
            QStringLiteral("            map: map,"),
            QStringLiteral("            path: ["),
            QStringLiteral("                new google.maps.LatLng(48.500000, 9.250000),"),
            QStringLiteral("                new google.maps.LatLng(48.600000, 9.300000),"),
            QStringLiteral("            ]"),
            QStringLiteral("        });"),
            QString(),
            QStringLiteral("        new google.maps.Polygon({"),
            QStringLiteral("            clickable: false,"),
            QStringLiteral("            geodesic: true,"),
            QStringLiteral("            fillColor: \"#000000\","),
            QStringLiteral("            fillOpacity: 0.300000,"),
            QStringLiteral("            strokeColor: \"#000000\","),
            QStringLiteral("            strokeOpacity: 1.000000,"),
            QStringLiteral("            strokeWeight: 1,"),
            QStringLiteral("            map: map,"),
            QStringLiteral("            paths: ["),
            QStringLiteral("                new google.maps.LatLng(48.500000, 9.250000),"),
            QStringLiteral("                new google.maps.LatLng(48.600000, 9.300000),"),
            QStringLiteral("            ]"),
            QStringLiteral("        });"),
            QString(),
        };
        QCOMPARE(sections(p.get()), expected);
    }

    // Each row: plot or polygon with options, then the option lines that
    // are expected (between "geodesic: true," and "map: map,").
    void pathOptions_data()
    {
        QTest::addColumn<bool>("isPolygon");
        QTest::addColumn<std::optional<QString>>("color");
        QTest::addColumn<PathOptions>("options");
        QTest::addColumn<QStringList>("expected");
        using S = QStringList;
        const std::optional<QString> none;
        QTest::newRow("plot red width 5") << false << std::optional<QString>(QStringLiteral("red")) << PathOptions{.edgeWidth = 5}
            << S{"strokeColor: \"#FF0000\",", "strokeOpacity: 1.000000,", "strokeWeight: 5,"};
        QTest::newRow("plot tool defaults") << false << std::optional<QString>(QStringLiteral("#ffff7f")) << PathOptions{.edgeWidth = 5}
            << S{"strokeColor: \"#FFFF7F\",", "strokeOpacity: 1.000000,", "strokeWeight: 5,"};
        // The width is cut to a whole number, 2.7 to 2, while the opacity keeps six decimals. The
        // next row shows that the cut goes toward zero, from -1.5 to -1.
        QTest::newRow("width truncated, alpha") << false << none << PathOptions{.edgeAlpha = 0.5, .edgeWidth = 2.7}
            << S{"strokeColor: \"#000000\",", "strokeOpacity: 0.500000,", "strokeWeight: 2,"};
        QTest::newRow("negative width toward zero") << false << none << PathOptions{.ew = -1.5}
            << S{"strokeColor: \"#000000\",", "strokeOpacity: 1.000000,", "strokeWeight: -1,"};
        QTest::newRow("c when colour absent") << false << none << PathOptions{.c = QStringLiteral("g")}
            << S{"strokeColor: \"#008000\",", "strokeOpacity: 1.000000,", "strokeWeight: 1,"};
        // For the edge the order is the colour argument, then c, then ec, and the first one given
        // wins.
        QTest::newRow("colour beats c") << false << std::optional<QString>(QStringLiteral("b")) << PathOptions{.c = QStringLiteral("g"), .ec = QStringLiteral("r")}
            << S{"strokeColor: \"#0000FF\",", "strokeOpacity: 1.000000,", "strokeWeight: 1,"};
        // What counts is whether c was given, not whether it holds a text. The empty c shuts out
        // ec and then resolves to black with a warning, whereas markers ignore an empty c.
        QTest::newRow("empty c counts as given") << false << none << PathOptions{.c = QString(), .ec = QStringLiteral("r")}
            << S{"strokeColor: \"#000000\",", "strokeOpacity: 1.000000,", "strokeWeight: 1,"};
        QTest::newRow("alpha beats edge_alpha") << false << none << PathOptions{.alpha = 0.2, .edgeAlpha = 0.9}
            << S{"strokeColor: \"#000000\",", "strokeOpacity: 0.200000,", "strokeWeight: 1,"};
        QTest::newRow("polygon area colour") << true << std::optional<QString>(QStringLiteral("#00ffff")) << PathOptions()
            << S{"fillColor: \"#00FFFF\",", "fillOpacity: 0.300000,", "strokeColor: \"#00FFFF\",", "strokeOpacity: 1.000000,", "strokeWeight: 1,"};
        QTest::newRow("polygon colour beats face_color") << true << std::optional<QString>(QStringLiteral("red")) << PathOptions{.faceColor = QStringLiteral("b")}
            << S{"fillColor: \"#FF0000\",", "fillOpacity: 0.300000,", "strokeColor: \"#FF0000\",", "strokeOpacity: 1.000000,", "strokeWeight: 1,"};
        // face_color reaches the area only, so the edge stays at the default black. The row above
        // shows that a colour argument sets both and overrides face_color.
        QTest::newRow("polygon face_color alone") << true << none << PathOptions{.faceColor = QStringLiteral("b")}
            << S{"fillColor: \"#0000FF\",", "fillOpacity: 0.300000,", "strokeColor: \"#000000\",", "strokeOpacity: 1.000000,", "strokeWeight: 1,"};
        // alpha overrides the separate values for area and edge together. Without it each has its
        // own, as the next row shows with the short names fa and ea.
        QTest::newRow("polygon alpha on both") << true << none << PathOptions{.alpha = 0.2, .edgeAlpha = 0.9, .faceAlpha = 0.7}
            << S{"fillColor: \"#000000\",", "fillOpacity: 0.200000,", "strokeColor: \"#000000\",", "strokeOpacity: 0.200000,", "strokeWeight: 1,"};
        QTest::newRow("polygon fa and ea") << true << none << PathOptions{.ea = 0.4, .fa = 0.6}
            << S{"fillColor: \"#000000\",", "fillOpacity: 0.600000,", "strokeColor: \"#000000\",", "strokeOpacity: 0.400000,", "strokeWeight: 1,"};
    }
    void pathOptions()
    {
        QFETCH(bool, isPolygon);
        QFETCH(std::optional<QString>, color);
        QFETCH(PathOptions, options);
        QFETCH(QStringList, expected);
        GoogleMapPlotter p(0, 0, 1, fixtureOptions());
        // The rows with an empty c cause one warning while the page is built. It has to be
        // announced before get(), or init()'s pattern fails the row.
        if (options.c && options.c->isEmpty())
            QTest::ignoreMessage(QtWarningMsg, "Color '' isn't supported.");
        if (isPolygon)
            p.polygon({1.0}, {2.0}, color, options);
        else
            p.plot({1.0}, {2.0}, color, options);
        QStringList s = sections(p.get());
        // Entries 0 to 2 are the constructor call, clickable and geodesic. The options run from 3
        // up to the map line, whose index minus 3 is therefore their number: three for a line,
        // five for a polygon.
        QStringList body = s.mid(3, s.indexOf(QStringLiteral("            map: map,")) - 3);
        for (QString& l : body)
            l = l.trimmed();
        QCOMPARE(body, expected);
    }

    void pathPrecisionAndEmptyPath()
    {
        GoogleMapPlotter p(0, 0, 1, fixtureOptions());
        // A path without points is accepted and leaves an empty array in the page.
        p.plot({}, {});
        p.plot({48.123456}, {9.987654}, std::nullopt, {.precision = 2});
        const QString page = p.get();
        QVERIFY(page.contains(QStringLiteral("            path: [\n            ]\n")));
        QVERIFY(page.contains(QStringLiteral("                new google.maps.LatLng(48.12, 9.99),\n")));
    }

    void gridLineSettingsHaveNoOpacity()
    {
        // write_polyline takes the settings as a map and writes just what it finds there. There is
        // no opacity entry, so the strokeOpacity line is missing, whereas plot() writes one by
        // default.
        const QString text = section([](detail::Writer& w) {
            GoogleMapPlotter::write_polyline(w, {{1, 2}},
                {{QStringLiteral("color"), QStringLiteral("#000000")}, {QStringLiteral("edge_width"), 1.0},
                 {QStringLiteral("precision"), 6}});
        }, 3);
        QCOMPARE(text, QStringLiteral(
            "            new google.maps.Polyline({\n"
            "                clickable: false,\n"
            "                geodesic: true,\n"
            "                strokeColor: \"#000000\",\n"
            "                strokeWeight: 1,\n"
            "                map: map,\n"
            "                path: [\n"
            "                    new google.maps.LatLng(1.000000, 2.000000),\n"
            "                ]\n"
            "            });\n"
            "\n"));
    }

    void lengthMismatchAddsNothing()
    {
        GoogleMapPlotter p(0, 0, 1, fixtureOptions());
        // The lengths are compared before anything is stored. If half a path were kept, the page
        // after the two failed calls would differ from this one.
        const QString empty = p.get();
        for (int polygon = 0; polygon < 2; ++polygon) {
            try {
                if (polygon)
                    p.polygon({1.0}, {2.0, 3.0});
                else
                    p.plot({1.0}, {2.0, 3.0});
                QFAIL("no error");
            } catch (const InvalidArgumentError& e) {
                QCOMPARE(e.message(), QStringLiteral("Number of latitudes and longitudes don't match!"));
            }
        }
        QCOMPARE(p.get(), empty);
    }

    void nonFiniteNumbersFailThePage()
    {
        GoogleMapPlotter p(0, 0, 1, fixtureOptions());
        // plot() accepts the values, and building the page refuses them, since nan and inf would
        // end up in the script as names that JavaScript doesn't know. A second plotter is used
        // because the first keeps its bad path.
        p.plot({qQNaN()}, {1.0});
        QVERIFY_THROWS_EXCEPTION(InvalidArgumentError, p.get());
        GoogleMapPlotter q(0, 0, 1, fixtureOptions());
        q.plot({1.0}, {1.0}, std::nullopt, {.edgeWidth = qInf()});
        QVERIFY_THROWS_EXCEPTION(InvalidArgumentError, q.get());
    }

    // ------------------------------------------------------------ hostile texts

    // What a text placed into the page is once the browser has read it: the
    // script runs against a stand-in for the map API that records what the
    // markers and info windows receive.
    void textsArriveAsGiven_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("titleLine"); // the page's <title> line
        // In the title, tabs and line breaks are written as references, so the page itself holds
        // no raw tab and the title stays on one line. A browser turns the references back into the
        // characters.
        QTest::newRow("tabs") << QStringLiteral("\tBM\t12\t") << "<title>&#x9;BM&#x9;12&#x9;</title>";
        QTest::newRow("tab after indentation") << QStringLiteral("    a\tb") << "<title>    a&#x9;b</title>";
        // The length is passed because the text contains a NUL, at which a search for its end
        // would stop. HTML has no reference that yields NUL, so the title shows the replacement
        // character; the script strings must still deliver the NUL itself.
        QTest::newRow("NUL") << QString::fromUtf16(u"P\u0000 1", 4) << "<title>P&#xfffd; 1</title>";
        // The controls below 0x20 become references, while 0x7f goes through unchanged.
        QTest::newRow("other controls") << QString::fromUtf16(u"a\u0001\u0007\u001f\u007fb") << QString::fromUtf16(u"<title>a&#x1;&#x7;&#x1f;\u007fb</title>");
        QTest::newRow("tab and breaks") << QStringLiteral("a\tb\nc\rd\x0b" "e") << "<title>a&#x9;b&#xa;c&#xd;d&#xb;e</title>";
    }
    void textsArriveAsGiven()
    {
        QFETCH(QString, text);
        QFETCH(QString, titleLine);
        GoogleMapPlotter p(48.5, -3.25, 16, fixtureOptions());
        p.setTitle(text);
        p.marker(48.5, -3.25, QStringLiteral("#FF0000"), {.title = text, .label = text, .infoWindow = text});
        const QString page = p.get();
        QVERIFY(!page.contains(QChar(u'\t')));
        QVERIFY(!page.contains(QChar(u'\0')));
        QCOMPARE(lines(page).at(4), titleLine);

        QJSEngine engine;
        const QJSValue stand = engine.evaluate(QStringLiteral(
            "var made = [];"
            "var document = { getElementById: function() { return {}; } };"
            "var google = { maps: {"
            "  Map: function() { this.addListener = function() {}; },"
            "  LatLng: function(a, b) { this.lat = a; this.lng = b; },"
            "  Point: function() {},"
            "  Marker: function(o) { made.push(o); this.addListener = function() {}; },"
            "  InfoWindow: function(o) { made.push(o); }"
            "} };"));
        QVERIFY(!stand.isError());
        // Running the script merely defines initialize(). In a browser the body's onload calls it,
        // so the next step has to do so here.
        const QJSValue defined = engine.evaluate(pagecheck::inlineScript(page));
        QVERIFY2(!defined.isError(), qPrintable(defined.toString()));
        const QJSValue ran = engine.evaluate(QStringLiteral("initialize(); made.length"));
        QVERIFY2(!ran.isError(), qPrintable(ran.toString()));
        // The marker is recorded first and its info window second, which is why title and label
        // are read from entry 0 and content from entry 1.
        QCOMPARE(ran.toInt(), 2);
        const QJSValue made = engine.globalObject().property(QStringLiteral("made"));
        QCOMPARE(made.property(0).property(QStringLiteral("title")).toString(), text);
        QCOMPARE(made.property(0).property(QStringLiteral("label")).toString(), text);
        QCOMPARE(made.property(1).property(QStringLiteral("content")).toString(), text);
    }

    void hostileTextsStillParse_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("quotes and backslash") << QStringLiteral("a\"b'c\\d");
        QTest::newRow("script end") << QStringLiteral("</script><script>alert(1)</script>");
        QTest::newRow("line breaks") << QStringLiteral("one\ntwo\rthree\r\nfour\u2028five\u2029six\x0bseven\x1c");
        // Without escaping, the final backslash would swallow the closing quote and the string
        // would run on into the code that follows.
        QTest::newRow("trailing backslash") << QStringLiteral("ends\\");
        QTest::newRow("comment opener") << QStringLiteral("<!--<script>");
        QTest::newRow("tab and spaces") << QStringLiteral("\t  lead\ttab  ");
    }
    void hostileTextsStillParse()
    {
        QFETCH(QString, text);
        GoogleMapPlotter p(48.5, -3.25, 16, fixtureOptions());
        p.setTitle(text);
        // The same text goes to the title, a marker label and an info window, and below to the
        // dropper, so HTML escaping and both kinds of script quoting meet it in one page.
        p.marker(48.5, -3.25, QStringLiteral("#FF0000"), {.title = text, .label = text, .infoWindow = text});
        p.marker(48.6, -3.25, QStringLiteral("#FF0000"), {.title = text});
        p.plot({48.5, 48.6}, {-3.25, -3.25}, QStringLiteral("#ffff7f"), {.edgeWidth = 5});
        p.polygon({48.5, 48.6, 48.6}, {-3.25, -3.25, -3.2}, QStringLiteral("#00ffff"));
        p.enable_marker_dropping(QStringLiteral("#0000FF"), {.title = text});
        const QString page = p.get();
        // One end tag belongs to the API's script element and the other to the inline script. A
        // third would mean that a text closed the script early.
        QCOMPARE(page.count(QStringLiteral("</script>")), 2); // only the page's own
        QVERIFY(!page.contains(QStringLiteral("<!--"))); // would keep the script open
        const QString script = pagecheck::inlineScript(page);
        // An empty script has no syntax errors, so this makes sure that the extraction found
        // something before the parser's verdict counts.
        QVERIFY(script.size() > 100);
        const QString error = pagecheck::syntaxError(script);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QVERIFY(!page.contains(QStringLiteral("<title></title><script>")));
    }

    // Many markers of one colour and a polygon, written as arrays (a
    // polygon's million vertices): the page runs, places every marker with
    // its title as given (escaped in the page, never closing its script)
    // and gives each polygon its vertices in order, longitudes within
    // [-180, 180]; a polygon may share the markers' array.
    void seriesPageRunsAndPlacesEveryMarker()
    {
        // The second title is a backslash followed by the letter n and an apostrophe. If the
        // backslash weren't escaped, the browser would make a line break of it.
        const QStringList titles{QStringLiteral("A\"</script><b>"), QStringLiteral("B\\n'"), QStringLiteral("C")};
        const double lats[] = {13.1, 13.2, 13.3};
        // 180.5 lies beyond the date line and must arrive as 180.5 - 360 = -179.5, in the marker
        // and in both polygons.
        const double lngs[] = {100.1, 180.5, 100.3};
        GoogleMapPlotter p(13.2, 100.2, 16, fixtureOptions());
        int ticks = 0;
        p.marker_series({3, QStringLiteral("#FF0000"),
                         [&](qsizetype i) {
                             return GoogleMapPlotter::MarkerSpot{lats[i], lngs[i], titles[i]};
                         },
                         [&] { ++ticks; }});
        // This polygon has no points of its own and refers to the first marker series by index.
        p.polygon_series({.markerSeries = 0}, QStringLiteral("#0000FF"));
        p.polygon_series({3, [&](qsizetype i) { return std::make_pair(lats[i], lngs[i]); }, [&] { ++ticks; }},
                         QStringLiteral("#00FF00"));
        const QString page = p.get();
        // Three calls come from the marker series and three from the second polygon. The first
        // polygon reuses the markers' array, so it adds none.
        QCOMPARE(ticks, 6);
        QCOMPARE(page.count(QStringLiteral("</script>")), 2); // the API's and the page's own
        const QString script = pagecheck::inlineScript(page);
        QVERIFY2(pagecheck::syntaxError(script).isEmpty(), qPrintable(pagecheck::syntaxError(script)));
        QJSEngine engine;
        engine.evaluate(QStringLiteral(
            "var placed = []; var polygons = [];"
            "var document = {getElementById: function () { return null; }};"
            "var google = {maps: {Map: function () {}, Point: function () {},"
            " LatLng: function (a, b) { this.lat = a; this.lng = b; },"
            " Marker: function (o) { placed.push(o); }, Polygon: function (o) { polygons.push(o); }}};"));
        engine.evaluate(script);
        const QJSValue ran = engine.evaluate(QStringLiteral("initialize(); JSON.stringify([placed, polygons])"));
        QVERIFY2(!ran.isError(), qPrintable(ran.toString()));
        // Evaluates in the same engine, so the expressions see the lists that initialize() has
        // just filled.
        const auto value = [&](const QString& expression) { return engine.evaluate(expression).toVariant(); };
        QCOMPARE(value(QStringLiteral("placed.length")).toInt(), 3);
        for (int i = 0; i < 3; ++i)
            QCOMPARE(value(QStringLiteral("placed[%1].title").arg(i)).toString(), titles[i]);
        QCOMPARE(value(QStringLiteral("placed[1].position.lng")).toDouble(), -179.5);
        QCOMPARE(value(QStringLiteral("placed[2].position.lat")).toDouble(), 13.3);
        QVERIFY(value(QStringLiteral("placed[0].icon.url")).toString().startsWith(QStringLiteral("data:image/png")));
        QCOMPARE(value(QStringLiteral("polygons.length")).toInt(), 2);
        // Entry 0 shares the markers' array and entry 1 has its own, yet both must hold the same
        // three vertices in the same order.
        for (int k = 0; k < 2; ++k) {
            QCOMPARE(value(QStringLiteral("polygons[%1].paths.length").arg(k)).toInt(), 3);
            QCOMPARE(value(QStringLiteral("polygons[%1].paths[1].lng").arg(k)).toDouble(), -179.5);
            QCOMPARE(value(QStringLiteral("polygons[%1].paths[2].lat").arg(k)).toDouble(), 13.3);
        }
        // Polygons arrive in the order in which they were added, so entry 0 has the blue fill of
        // the shared one.
        QCOMPARE(value(QStringLiteral("polygons[0].fillColor")).toString(), QStringLiteral("#0000FF"));
    }
};

QTEST_MAIN(TestPlotter)
#include "tst_plotter.moc"
