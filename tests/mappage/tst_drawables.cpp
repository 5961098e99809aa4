// Scatter points, symbols, circles, heatmaps, ground overlays, the grid,
// text labels and routes.

#include "mappage/plotter.h"
#include "mappage/writer.h"
#include "pagecheck.h"

#include <QRegularExpression>
#include <QTest>

using namespace pinora;
using pagecheck::lines;

// Builds pages with GoogleMapPlotter and compares the JavaScript it writes with expected text,
// down to spaces and number formats. Each test makes its own plotter, adds drawables, calls get()
// and then looks at the page: sections() cuts out the lines between the map object and the end of
// initialize(), sectionText() joins them again, and pagecheck::syntaxError() runs the inline
// script through a JavaScript engine. Bad input is tested at two moments, since some calls throw
// at once and must leave the page unchanged, while others are stored and throw only from get().
// CircleOptions is declared as a metatype here because the circle table carries it through QFETCH.
Q_DECLARE_METATYPE(CircleOptions)

namespace {

PlotterOptions fixtureOptions()
{
    // The fixture icons hold a few known bytes each, so the data URLs in a page are short and can
    // be written out in an expected text, as textLabels() does with the clear image.
    PlotterOptions o;
    o.iconFolder = pagecheck::iconFolder();
    return o;
}

// The lines of initialize() after the map object.
QStringList sections(const QString& page)
{
    // Lines are compared whole, so the search finds only a closing line with exactly this
    // indentation. The first one ends the map object, and the 2 steps over it and the blank line
    // that follows.
    QStringList l = lines(page);
    const qsizetype start = l.indexOf(QStringLiteral("        });")) + 2;
    // The last line of this form closes initialize(). Searching from the end keeps any inner block
    // with the same indentation from cutting the sections short.
    const qsizetype end = l.lastIndexOf(QStringLiteral("    }"));
    return l.mid(start, end - start);
}

// A section ends with a blank line, which is an empty last element of the list. The join puts one
// line feed before it and the added one closes it, so the text ends in "});\n\n" just like
// circleText().
QString sectionText(const QString& page) { return sections(page).join(u'\n') + u'\n'; }

// The numbers are passed as text because their form is part of what is tested: "200" and "200.0"
// are different results. The arg() call with eight strings replaces the places in one pass, so a
// value containing a percent sign would not be expanded again.
QString circleText(const QString& stroke, const QString& strokeOpacity, const QString& weight, const QString& fill,
                   const QString& fillOpacity, const QString& lat, const QString& lng, const QString& radius)
{
    return QStringLiteral(
               "        new google.maps.Circle({\n"
               "            strokeColor: '%1',\n"
               "            strokeOpacity: %2,\n"
               "            strokeWeight: %3,\n"
               "            fillColor: '%4',\n"
               "            fillOpacity: %5,\n"
               "            map: map,\n"
               "            center: new google.maps.LatLng(%6, %7),\n"
               "            radius: %8\n"
               "        });\n"
               "\n")
        .arg(stroke, strokeOpacity, weight, fill, fillOpacity, lat, lng, radius);
}

} // namespace

// The slots are independent of each other, as no plotter or option is kept between them. A slot
// whose name ends in _data fills the table for the slot of the same name without that ending.
class TestDrawables : public QObject {
    Q_OBJECT

private slots:
    // Qt Test runs this before each test function and each table row, and it forgets the patterns
    // afterwards, so they must be set anew every time. A test that expects a warning announces it
    // with ignoreMessage(), which takes precedence over this pattern.
    void init() { QTest::failOnWarning(QRegularExpression(QStringLiteral(".*"))); }

    // ------------------------------------------------------------ circles and symbols

    void circleExample()
    {
        GoogleMapPlotter p(0, 0, 1, fixtureOptions());
        // The radius is an integer and is written as "200". The defaults show up in the expected
        // text: black for both colours, stroke opacity 1.0, width 1 and fill opacity 0.5.
        p.circle(37.776956, -122.448481, 200);
        QCOMPARE(sectionText(p.get()),
                 circleText("#000000", "1.0", "1", "#000000", "0.5", "37.776956", "-122.448481", "200"));
        QVERIFY(pagecheck::syntaxError(pagecheck::inlineScript(p.get())).isEmpty());
    }

    void circleOptions_data()
    {
        // Radius and colour are QVariant columns so that a row can keep the difference between an
        // integer, a double and no value at all. The first row needs this: 200.0 must come out as
        // "200.0", whereas 5 in the other rows stays "5".
        QTest::addColumn<QVariant>("radius");
        QTest::addColumn<QVariant>("color");
        QTest::addColumn<CircleOptions>("options");
        QTest::addColumn<QString>("expected");
        QTest::newRow("radius 200.0 keeps its point") << QVariant(200.0) << QVariant() << CircleOptions()
            << circleText("#000000", "1.0", "1", "#000000", "0.5", "1.0", "2.0", "200.0");
        // Only the fill follows these two options: it takes 0.7 from faceAlpha, and the stroke
        // opacity stays 1.0 although alpha is 0.2. scatter() treats alpha differently, see
        // scatterAliasesAndLengths().
        QTest::newRow("face_alpha beats alpha") << QVariant(5) << QVariant() << CircleOptions{.alpha = 0.2, .faceAlpha = 0.7}
            << circleText("#000000", "1.0", "1", "#000000", "0.7", "1.0", "2.0", "5");
        // The short form fa has no effect on a circle, so the fill opacity stays at the default
        // 0.5 and not 0.7.
        QTest::newRow("fa is ignored") << QVariant(5) << QVariant() << CircleOptions{.fa = 0.7}
            << circleText("#000000", "1.0", "1", "#000000", "0.5", "1.0", "2.0", "5");
        // The two colours are set separately here. The short name "b" becomes #0000FF, and the
        // hexadecimal edge colour is written in capitals.
        QTest::newRow("edge and face colours") << QVariant(5) << QVariant() << CircleOptions{.fc = QStringLiteral("b"), .edgeColor = QStringLiteral("#ffffff")}
            << circleText("#FFFFFF", "1.0", "1", "#0000FF", "0.5", "1.0", "2.0", "5");
        // The colour argument wins over fc: red is used for stroke and fill, and the blue given as
        // fc appears nowhere.
        QTest::newRow("colour sets both") << QVariant(5) << QVariant(QStringLiteral("red")) << CircleOptions{.fc = QStringLiteral("b")}
            << circleText("#FF0000", "1.0", "1", "#FF0000", "0.5", "1.0", "2.0", "5");
        // Without a colour argument the c option sets stroke and fill alike. The short forms ea
        // and ew do work for the edge, unlike fa for the face.
        QTest::newRow("edge options") << QVariant(5) << QVariant() << CircleOptions{.c = QStringLiteral("g"), .ea = 0.25, .ew = 3}
            << circleText("#008000", "0.25", "3", "#008000", "0.5", "1.0", "2.0", "5");
    }
    void circleOptions()
    {
        QFETCH(QVariant, radius);
        QFETCH(QVariant, color);
        QFETCH(CircleOptions, options);
        QFETCH(QString, expected);
        GoogleMapPlotter p(0, 0, 1, fixtureOptions());
        // The centre is the same for all rows, given as doubles, which is why each expected text
        // has "1.0" and "2.0".
        p.circle(1.0, 2.0, radius, color, options);
        QCOMPARE(sectionText(p.get()), expected);
    }

    void xCrossExample()
    {
        GoogleMapPlotter p(0, 0, 1, fixtureOptions());
        // A cross is not a single map object but two polylines, whose end points the page itself
        // computes from lat, long and delta when it runs.
        p.scatter({37.769867}, {-122.466102}, QStringLiteral("red"),
                  {.s = 60, .marker = false, .symbol = QStringLiteral("x"), .ew = 2});
        // The arms are diagonals, so delta is divided by the square root of 2: equal steps of
        // size/sqrt(2) in both directions give an arm of the full size, 60. Dividing by the cosine
        // of the latitude makes the longitude step larger away from the equator, where degrees are
        // narrower. The space after the dLat line and the lines of eight spaces are part of the
        // output and must stay.
        const QString expected = QStringLiteral(
            "        var lat = 37.769867;\n"
            "        var long = -122.466102;\n"
            "        var delta = 60/1000.0/6378.8/Math.sqrt(2);\n"
            "        var dLat = delta * 180.0/Math.PI; \n"
            "        var dLon = delta * 180.0/Math.PI / Math.cos(Math.PI*lat/180);\n"
            "        \n"
            "        new google.maps.Polyline({\n"
            "            path: [\n"
            "                new google.maps.LatLng(lat - dLat, long - dLon),\n"
            "                new google.maps.LatLng(lat + dLat, long + dLon)\n"
            "            ],\n"
            "            geodesic: true,\n"
            "            strokeColor: '#FF0000',\n"
            "            strokeOpacity: 1.0,\n"
            "            strokeWeight: 2,\n"
            "            map: map\n"
            "        });\n"
            "        \n"
            "        new google.maps.Polyline({\n"
            "            path: [\n"
            "                new google.maps.LatLng(lat - dLat, long + dLon),\n"
            "                new google.maps.LatLng(lat + dLat, long - dLon)\n"
            "            ],\n"
            "            geodesic: true,\n"
            "            strokeColor: '#FF0000',\n"
            "            strokeOpacity: 1.0,\n"
            "            strokeWeight: 2,\n"
            "            map: map\n"
            "        });\n"
            "\n");
        QCOMPARE(sectionText(p.get()), expected);
    }

    void plusCross()
    {
        GoogleMapPlotter p(0, 0, 1, fixtureOptions());
        // The symbol size is not given, so the default 40 appears in delta. The tiny latitude
        // shows the form of small numbers: 0.00001 is written as 1e-05, which JavaScript reads as
        // a number.
        p.scatter({0.00001, 1.0}, {2.0, 3.0}, QVariant(), {.marker = false, .symbol = QStringLiteral("+")});
        const QString page = p.get();
        const QStringList s = sections(page);
        // The arms of a plus lie along the axes, so delta has no division by the square root of 2
        // as it has for an x.
        QCOMPARE(s.mid(0, 5), (QStringList{
            QStringLiteral("        var lat = 1e-05;"),
            QStringLiteral("        var long = 2.0;"),
            QStringLiteral("        var delta = 40/1000.0/6378.8;"),
            QStringLiteral("        var dLat = delta * 180.0/Math.PI; "),
            QStringLiteral("        var dLon = delta * 180.0/Math.PI / Math.cos(Math.PI*lat/180);")}));
        // Index 8 is the first vertex: five variable lines, one line of spaces, the polyline's
        // opening line and the path line come before it. The latitude is unchanged there, so the
        // first arm runs east to west.
        QCOMPARE(s.at(8), QStringLiteral("                new google.maps.LatLng(lat, long - dLon),"));
        QCOMPARE(page.count(QStringLiteral("var delta")), 2);
        // Two crosses with two arms each give four polylines.
        QCOMPARE(page.count(QStringLiteral("strokeOpacity: 1.0,")), 4);
        // two crosses on one page re-assign their variables and still parse
        QVERIFY(pagecheck::syntaxError(pagecheck::inlineScript(page)).isEmpty());
    }

    void scatterMarkersAreBlack()
    {
        GoogleMapPlotter p(0, 0, 1, fixtureOptions());
        // With no options a point becomes a marker and not a symbol, and with no colour its icon
        // is the black one.
        p.scatter({1.0, 2.0, 3.0}, {4.0, 5.0, 6.0});
        const QString page = p.get();
        QCOMPARE(page.count(QStringLiteral("new google.maps.Marker({")), 3);
        QCOMPARE(page.count(QStringLiteral("icon: marker_icon_000000,")), 3);
        // Marker positions have six fixed decimals, whereas symbols write the coordinates in their
        // shortest form, such as 2.0.
        QVERIFY(page.contains(QStringLiteral("position: new google.maps.LatLng(2.000000, 5.000000),")));
        QVERIFY(!page.contains(QStringLiteral("google.maps.Circle")));
    }

    void scatterSymbolDefaults()
    {
        GoogleMapPlotter p(0, 0, 1, fixtureOptions());
        p.scatter({1.0, 2.0, 3.0}, {4.0, 5.0, 6.0}, QVariant(), {.marker = false});
        const QString page = p.get();
        // The whole block of the middle point is searched, so each default counts. A scattered
        // circle has a fill opacity of 0.3, not the 0.5 of circle(), and a radius of 40.
        QCOMPARE(page.count(circleText("#000000", "1.0", "1", "#000000", "0.3", "2.0", "5.0", "40")), 1);
        QCOMPARE(page.count(QStringLiteral("google.maps.Circle")), 3);
        QVERIFY(!page.contains(QStringLiteral("google.maps.Marker")));
    }

    void scatterMarkerGivenAsAbsent()
    {
        GoogleMapPlotter p(0, 0, 1, fixtureOptions());
        // An explicitly absent marker value counts as false and does not bring back the default,
        // so the point is drawn as a circle.
        p.scatter({1.0}, {2.0}, QVariant(), {.marker = QVariant()});
        QCOMPARE(p.get().count(QStringLiteral("google.maps.Circle")), 1);

        GoogleMapPlotter q(0, 0, 1, fixtureOptions());
        // An absent symbol is not replaced by the default either. scatter() still stores it, and
        // only get() fails, naming it None.
        q.scatter({1.0}, {2.0}, QVariant(), {.marker = false, .symbol = QVariant()});
        try {
            q.get();
            // QFAIL records the failure and leaves the function; without it a get() that does not
            // throw would let the test pass.
            QFAIL("no error");
        } catch (const InvalidSymbolError& e) {
            QCOMPARE(e.message(), QStringLiteral("Symbol None is not implemented"));
        }
    }

    void scatterPerPointValues()
    {
        GoogleMapPlotter p(0, 0, 1, fixtureOptions());
        // Lists are matched to the points by position, while the colour and the title are single
        // values for all points. Point 1 becomes a marker and its "+" goes unused; point 2 becomes
        // an x and point 3 a plus.
        p.scatter({1.0, 2.0, 3.0}, {4.0, 5.0, 6.0}, QStringLiteral("red"),
                  {.marker = QVariantList{true, false, false},
                   .symbol = QVariantList{QStringLiteral("+"), QStringLiteral("x"), QStringLiteral("+")},
                   .title = QStringLiteral("T")});
        const QString page = p.get();
        QCOMPARE(page.count(QStringLiteral("new google.maps.Marker({")), 1);
        QVERIFY(page.contains(QStringLiteral("title: \"T\",")));
        QVERIFY(page.contains(QStringLiteral("var delta = 40/1000.0/6378.8/Math.sqrt(2);")));
        // This finds only a plus, because the delta of an x goes on with a division after 6378.8.
        // One match proves that the first point's "+" was not drawn as well.
        QCOMPARE(page.count(QStringLiteral("var delta = 40/1000.0/6378.8;")), 1);
        // The crosses stand in the order of their points: the x of point 2 before the plus of
        // point 3.
        QVERIFY(page.indexOf(QStringLiteral("Math.sqrt(2)")) < page.indexOf(QStringLiteral("6378.8;")));
        QVERIFY(page.contains(QStringLiteral("var lat = 2.0;")));
    }

    void scatterAliasesAndLengths()
    {
        GoogleMapPlotter p(0, 0, 1, fixtureOptions());
        // the list under c loses to color and is never looked at
        p.scatter({1.0, 2.0}, {3.0, 4.0}, QStringLiteral("red"),
                  {.c = QVariantList{QStringLiteral("blue"), QStringLiteral("green")}, .marker = false,
                   .alpha = 0.2, .edgeAlpha = 0.9});
        const QString page = p.get();
        QCOMPARE(page.count(QStringLiteral("strokeColor: '#FF0000',")), 2);
        // In scatter() alpha wins over edgeAlpha: 0.2 is used for stroke and fill, and 0.9 is
        // dropped.
        QCOMPARE(page.count(QStringLiteral("strokeOpacity: 0.2,")), 2);
        QCOMPARE(page.count(QStringLiteral("fillOpacity: 0.2,")), 2);

        const QString before = p.get();
        // Returns the message of the refused call, or an empty string if nothing was thrown, so a
        // missing error shows up as a failed comparison. It calls the same plotter p, which lets
        // the later comparison with the earlier page cover these calls too.
        const auto lengthError = [&](const QVariant& color, const ScatterOptions& o) {
            try {
                p.scatter({1.0, 2.0}, {3.0, 4.0}, color, o);
            } catch (const InvalidArgumentError& e) {
                return e.message();
            }
            return QString();
        };
        // The message names the option as the caller spelled it, `c` and not color, so the short
        // name has to be kept until the lengths are checked.
        QCOMPARE(lengthError(QVariant(), {.c = QVariantList{QStringLiteral("blue")}}),
                 QStringLiteral("`c`'s length doesn't match the number of points!"));
        // The integers are no colours, yet the length is what gets reported: three values for two
        // points.
        QCOMPARE(lengthError(QVariant(), {.ec = QVariantList{1, 2, 3}}),
                 QStringLiteral("`ec`'s length doesn't match the number of points!"));
        // settings are tested in table order: size before edge_width
        QCOMPARE(lengthError(QVariant(), {.s = QVariantList{1}, .ew = QVariantList{1}}),
                 QStringLiteral("`s`'s length doesn't match the number of points!"));
        try {
            // Both the coordinates and the list under c are wrong here. The coordinates must be
            // compared first, since the number of points is what the list lengths are measured
            // against.
            p.scatter({1.0, 2.0}, {3.0, 4.0, 5.0}, QVariant(), {.c = QVariantList{1}});
            QFAIL("no error");
        } catch (const InvalidArgumentError& e) {
            QCOMPARE(e.message(), QStringLiteral("Number of latitudes and longitudes don't match!"));
        }
        QCOMPARE(p.get(), before); // nothing added by the failing calls
        // Empty coordinate lists are accepted and add nothing. heatmap() differs: it writes a
        // layer even without points.
        p.scatter({}, {});
        QCOMPARE(p.get(), before);
    }

    void invalidSymbolFailsThePage()
    {
        GoogleMapPlotter p(0, 0, 1, fixtureOptions());
        p.circle(1, 2, 3);
        // add_symbol() takes an unknown symbol without complaint; the name is judged only when the
        // page is written.
        p.add_symbol(Symbol{QStringLiteral("q"), 1, 2, 3}, {});
        try {
            p.get();
            QFAIL("no error");
        } catch (const InvalidSymbolError& e) {
            QCOMPARE(e.message(), QStringLiteral("Symbol q is not implemented"));
        }
        // A failed get() does not drop the bad symbol, so a second call must fail in the same way
        // and not return a page that lacks it.
        QVERIFY_THROWS_EXCEPTION(InvalidSymbolError, p.get()); // the symbol stays
    }

    void writeCirclesOnlyCircles()
    {
        GoogleMapPlotter p(0, 0, 1, fixtureOptions());
        p.circle(1, 2, 3);
        // These crosses are symbols like the circle above, which gives write_circles() something
        // to leave out.
        p.scatter({1.0, 2.0}, {3.0, 4.0}, QVariant(),
                  {.marker = false, .symbol = QVariantList{QStringLiteral("x"), QStringLiteral("+")}});
        detail::StringTarget t;
        detail::Writer w(t);
        p.write_circles(w);
        // The text is read while the writer still exists, so the output has to reach the target
        // without waiting for the writer to be destroyed.
        QCOMPARE(t.text().count(QStringLiteral("google.maps.Circle")), 1);
        QVERIFY(!t.text().contains(QStringLiteral("Polyline")));
        detail::StringTarget all;
        detail::Writer w2(all);
        p.write_symbols(w2);
        QCOMPARE(all.text().count(QStringLiteral("var delta")), 2);
        detail::StringTarget one;
        detail::Writer w3(one);
        // Called on the class, without a plotter: the settings come as a map under their long
        // names, such as edge_alpha, and not as the short options.
        GoogleMapPlotter::write_circle(w3, 1.5, 2.5, 10, {{QStringLiteral("edge_alpha"), 1.0}, {QStringLiteral("edge_width"), 1},
            {QStringLiteral("face_alpha"), 0.5}, {QStringLiteral("face_color"), QStringLiteral("k")}, {QStringLiteral("color"), QStringLiteral("k")}});
        QVERIFY(one.text().contains(QStringLiteral("center: new google.maps.LatLng(1.5, 2.5),")));
    }

    void unsupportedFillWarnsForCrosses()
    {
        GoogleMapPlotter p(0, 0, 1, fixtureOptions());
        // A cross has no area to fill, but its fill colour is looked up all the same, so the bad
        // name gives a warning and the cross is still drawn.
        p.add_symbol(Symbol{QStringLiteral("x"), 1, 2, 3}, {{QStringLiteral("fc"), QStringLiteral("nope")}});
        // The message must be announced before get(), where the warning is raised. ignoreMessage()
        // also makes the test fail if the warning never comes.
        QTest::ignoreMessage(QtWarningMsg, "Color 'nope' isn't supported.");
        QVERIFY(p.get().contains(QStringLiteral("var delta = 3/1000.0/6378.8/Math.sqrt(2);")));
    }

    // ------------------------------------------------------------ heatmap

    void heatmapExample()
    {
        GoogleMapPlotter p(0, 0, 1, fixtureOptions());
        // The weights decide the form of each point: weight 1 gives a plain LatLng, 2.5 an object
        // with location and weight. The fourth value of a gradient entry is its opacity, written
        // with six decimals.
        p.heatmap({48.8584, 48.8606}, {2.2945, 2.3376},
                  {.radius = 20, .gradient = {{0, 255, 255, 0}, {255, 0, 0, 1}}, .weights = QList<double>{1, 2.5}});
        QCOMPARE(sectionText(p.get()), QStringLiteral(
            "        new google.maps.visualization.HeatmapLayer({\n"
            "            threshold: 10,\n"
            "            radius: 20,\n"
            "            maxIntensity: 1,\n"
            "            opacity: 0.600000,\n"
            "            dissipating: true,\n"
            "            gradient: [\n"
            "                \"rgba(0, 255, 255, 0.000000)\",\n"
            "                \"rgba(255, 0, 0, 1.000000)\",\n"
            "            ],\n"
            "            map: map,\n"
            "            data: [\n"
            "                new google.maps.LatLng(48.858400, 2.294500),\n"
            "                {location: new google.maps.LatLng(48.860600, 2.337600), weight: 2.500000},\n"
            "            ]\n"
            "        });\n"
            "\n"));
        QVERIFY(pagecheck::syntaxError(pagecheck::inlineScript(p.get())).isEmpty());
    }

    void heatmapSettings()
    {
        GoogleMapPlotter p(0, 0, 1, fixtureOptions());
        // The first layer has no gradient, so that line is left out, and only the point of weight
        // 2 carries a weight.
        p.heatmap({1.0, 2.0, 3.0}, {4.0, 5.0, 6.0}, {.weights = QList<double>{1, 1.0, 2}});
        // Fractions are cut off, not rounded: 15.7 becomes 15 and 2.9 becomes 2. The weight is
        // compared exactly, so 1.0000001 is still written as a weight although it prints as
        // 1.000000. The precision of 2 applies to the coordinates alone: 1.12 and 2.00, but
        // opacity 0.600000.
        p.heatmap({1.123456789}, {2.0}, {.radius = 15.7, .maxIntensity = 2.9, .dissipating = false, .precision = 2,
                                          .weights = QList<double>{1.0000001}});
        // An empty gradient is treated like none, and empty coordinates still give a layer, with
        // an empty data list.
        p.heatmap({}, {}, {.gradient = {}});
        const QString page = p.get();
        const QString first = QStringLiteral(
            "        new google.maps.visualization.HeatmapLayer({\n"
            "            threshold: 10,\n"
            "            radius: 10,\n"
            "            maxIntensity: 1,\n"
            "            opacity: 0.600000,\n"
            "            dissipating: true,\n"
            "            map: map,\n"
            "            data: [\n"
            "                new google.maps.LatLng(1.000000, 4.000000),\n"
            "                new google.maps.LatLng(2.000000, 5.000000),\n"
            "                {location: new google.maps.LatLng(3.000000, 6.000000), weight: 2.000000},\n"
            "            ]\n"
            "        });\n"
            "\n");
        const QString second = QStringLiteral(
            "        new google.maps.visualization.HeatmapLayer({\n"
            "            threshold: 10,\n"
            "            radius: 15,\n"
            "            maxIntensity: 2,\n"
            "            opacity: 0.600000,\n"
            "            dissipating: false,\n"
            "            map: map,\n"
            "            data: [\n"
            "                {location: new google.maps.LatLng(1.12, 2.00), weight: 1.000000},\n"
            "            ]\n"
            "        });\n"
            "\n");
        const QString third = QStringLiteral(
            "        new google.maps.visualization.HeatmapLayer({\n"
            "            threshold: 10,\n"
            "            radius: 10,\n"
            "            maxIntensity: 1,\n"
            "            opacity: 0.600000,\n"
            "            dissipating: true,\n"
            "            map: map,\n"
            "            data: [\n"
            "            ]\n"
            "        });\n"
            "\n");
        QCOMPARE(sectionText(page), first + second + third);
        // Writing the page changes nothing in the plotter, so a second get() gives the same text.
        QCOMPARE(p.get(), page);
    }

    void heatmapThresholdAndErrors()
    {
        const char* warning = "The 'threshold' kwarg is deprecated, replaced in favor of 'max_intensity'.";
        GoogleMapPlotter p(0, 0, 1, fixtureOptions());
        QTest::ignoreMessage(QtWarningMsg, warning);
        p.heatmap({1.0}, {2.0}, {.threshold = 5});
        QTest::ignoreMessage(QtWarningMsg, warning);
        // Zero is a value that was given, not a missing one: it warns and is written as 0 and not
        // as the default 10.
        p.heatmap({1.0}, {2.0}, {.threshold = 0});
        const QString page = p.get();
        QVERIFY(page.contains(QStringLiteral("            threshold: 5,\n")));
        QVERIFY(page.contains(QStringLiteral("            threshold: 0,\n")));

        // The warning comes before the lengths are compared, so even the refused call raises it
        // and it has to be announced.
        QTest::ignoreMessage(QtWarningMsg, warning);
        try {
            p.heatmap({1.0, 2.0}, {2.0}, {.threshold = 5});
            QFAIL("no error");
        } catch (const InvalidArgumentError& e) {
            QCOMPARE(e.message(), QStringLiteral("Number of latitudes and longitudes don't match!"));
        }
        try {
            p.heatmap({1.0, 2.0}, {2.0, 3.0}, {.weights = QList<double>{1}});
            QFAIL("no error");
        } catch (const InvalidArgumentError& e) {
            QCOMPARE(e.message(), QStringLiteral("`weights`' length doesn't match the number of points!"));
        }
        // Neither refused call may leave a layer behind, not even a partial one.
        QCOMPARE(p.get(), page);

        GoogleMapPlotter q(0, 0, 1, fixtureOptions());
        // heatmap() stores the radius as it is. Not-a-number cannot be cut to a whole number, so
        // the error comes from get().
        q.heatmap({1.0}, {2.0}, {.radius = qQNaN()});
        QVERIFY_THROWS_EXCEPTION(InvalidArgumentError, q.get());
    }

    void heatmapKeepsItsPoints()
    {
        GoogleMapPlotter p(0, 0, 1, fixtureOptions());
        QList<double> lats{1.0}, lngs{2.0};
        p.heatmap(lats, lngs);
        // The caller's list is changed after the call. The plotter must hold its own value, or the
        // page would show 9.000000 as the latitude.
        lats[0] = 9;
        QVERIFY(p.get().contains(QStringLiteral("new google.maps.LatLng(1.000000, 2.000000),")));
    }

    // ------------------------------------------------------------ overlays, grid, labels

    void groundOverlay()
    {
        GoogleMapPlotter p(0, 0, 1, fixtureOptions());
        const JsonObject bounds{{QStringLiteral("north"), 48.2}, {QStringLiteral("south"), 48.1},
                                {QStringLiteral("east"), 9.2}, {QStringLiteral("west"), 9.1}};
        p.ground_overlay(QStringLiteral("plan.png"), bounds);
        // The quote, the backslash and the line feed would break the JavaScript string, and
        // "</script>" would make the browser end the script there, so its slash is written as
        // "\/". Whole numbers stay whole: 48 for the bound and 1 for the opacity, where the
        // default is 1.0.
        p.ground_overlay(QStringLiteral("a\"b\\c\n</script>"), {{QStringLiteral("north"), 48}}, 1);
        const QString page = p.get();
        QCOMPARE(sectionText(page), QStringLiteral(
            "        new google.maps.GroundOverlay(\n"
            "            \"plan.png\",\n"
            "            {\"north\": 48.2, \"south\": 48.1, \"east\": 9.2, \"west\": 9.1},\n"
            "            {\n"
            "                opacity: 1.0,\n"
            "                map: map,\n"
            "                clickable: false\n"
            "            }\n"
            "        );\n"
            "\n"
            "        new google.maps.GroundOverlay(\n"
            "            \"a\\\"b\\\\c\\n<\\/script>\",\n"
            "            {\"north\": 48},\n"
            "            {\n"
            "                opacity: 1,\n"
            "                map: map,\n"
            "                clickable: false\n"
            "            }\n"
            "        );\n"
            "\n"));
        QVERIFY(pagecheck::syntaxError(pagecheck::inlineScript(page)).isEmpty());
        // Two is the number of closing tags belonging to the page itself; a third would be the one
        // from the image name.
        QCOMPARE(page.count(QStringLiteral("</script>")), 2);
    }

    void gridExample()
    {
        GoogleMapPlotter p(0, 0, 1, fixtureOptions());
        // A plotter holds a single grid. If this one were kept, the count of eight polylines below
        // would be exceeded.
        p.grid(0, 9, 1, 0, 9, 1); // replaced by the next call
        p.grid(48.1, 48.2, 0.025, 9.1, 9.2, 0.025);
        const QString page = p.get();
        // One box, four lines of latitude and three of longitude. The steps look alike, but in
        // doubles 48.2 - 48.1 is slightly more than 0.1 and 9.2 - 9.1 slightly less. So the fourth
        // latitude line, on 48.2, still falls inside the range, and the fourth longitude line, on
        // 9.2, does not.
        QCOMPARE(page.count(QStringLiteral("new google.maps.Polyline({")), 8);
        QVERIFY(!page.contains(QStringLiteral("strokeOpacity")));
        QCOMPARE(page.count(QStringLiteral("strokeWeight: 1,")), 8);
        const QStringList s = sections(page);
        // the box: five vertices, first and last equal
        QCOMPARE(s.mid(6, 6), (QStringList{
            QStringLiteral("            path: ["),
            QStringLiteral("                new google.maps.LatLng(48.100000, 9.100000),"),
            QStringLiteral("                new google.maps.LatLng(48.200000, 9.100000),"),
            QStringLiteral("                new google.maps.LatLng(48.200000, 9.200000),"),
            QStringLiteral("                new google.maps.LatLng(48.100000, 9.200000),"),
            QStringLiteral("                new google.maps.LatLng(48.100000, 9.100000),")}));
        QStringList vertices;
        for (const QString& l : s) {
            if (l.startsWith(QStringLiteral("                new google.maps.LatLng")))
                vertices.append(l.trimmed());
        }
        // Skips the five vertices of the box. The rest are pairs, first the lines of constant
        // latitude, then those of constant longitude. The pair at 48.200000 lies on the edge of
        // the box and comes from the rounding described above.
        QCOMPARE(vertices.mid(5), (QStringList{
            "new google.maps.LatLng(48.125000, 9.100000),", "new google.maps.LatLng(48.125000, 9.200000),",
            "new google.maps.LatLng(48.150000, 9.100000),", "new google.maps.LatLng(48.150000, 9.200000),",
            "new google.maps.LatLng(48.175000, 9.100000),", "new google.maps.LatLng(48.175000, 9.200000),",
            "new google.maps.LatLng(48.200000, 9.100000),", "new google.maps.LatLng(48.200000, 9.200000),",
            "new google.maps.LatLng(48.100000, 9.125000),", "new google.maps.LatLng(48.200000, 9.125000),",
            "new google.maps.LatLng(48.100000, 9.150000),", "new google.maps.LatLng(48.200000, 9.150000),",
            "new google.maps.LatLng(48.100000, 9.175000),", "new google.maps.LatLng(48.200000, 9.175000),"}));
        QVERIFY(pagecheck::syntaxError(pagecheck::inlineScript(page)).isEmpty());
    }

    void gridCounts_data()
    {
        QTest::addColumn<QList<double>>("g");
        QTest::addColumn<int>("polylines");
        QTest::addColumn<QString>("contains");
        // These steps are exact in binary, so no line falls on the end: latitudes 0.25, 0.5 and
        // 0.75, longitude 0.5, and the box make 5.
        QTest::newRow("quarters and halves") << QList<double>{0, 1, 0.25, 0, 1, 0.5} << 1 + 3 + 1
            << QStringLiteral("new google.maps.LatLng(0.750000, 0.000000),");
        // From 10 to 5 with step 1 there is no line to draw, which is not an error. The longitude
        // range from 0 to 0 is empty as well, so only the box remains.
        QTest::newRow("reversed range draws only the box") << QList<double>{10, 5, 1, 0, 0, 1} << 1 << QString();
        // From 12 to 10 with step -1 only 11 lies between, so there is one line besides the box.
        QTest::newRow("descending with negative step") << QList<double>{12, 10, -1, 0, 0, 1} << 2
            << QStringLiteral("new google.maps.LatLng(11.000000, 0.000000),");
    }
    void gridCounts()
    {
        QFETCH(QList<double>, g);
        QFETCH(int, polylines);
        QFETCH(QString, contains);
        GoogleMapPlotter p(0, 0, 1, fixtureOptions());
        p.grid(g[0], g[1], g[2], g[3], g[4], g[5]);
        const QString page = p.get();
        QCOMPARE(page.count(QStringLiteral("new google.maps.Polyline({")), polylines);
        // A row with nothing to look for holds a null string, which any page contains, so only its
        // count is tested.
        QVERIFY(page.contains(contains));
    }

    void gridRefusesEndlessOrOverflowingCounts_data()
    {
        // A zero step or an infinite end would never finish, and a count from not-a-number has no
        // meaning. The last row is finite but asks for 90 / 1e-12 = 9e13 lines, so a check for
        // finite numbers alone would not be enough.
        QTest::addColumn<QList<double>>("g");
        QTest::newRow("zero latitude step") << QList<double>{0, 1, 0, 0, 1, 0.5};
        QTest::newRow("zero longitude step") << QList<double>{0, 1, 0.5, 0, 1, 0};
        QTest::newRow("infinite end") << QList<double>{0, qInf(), 1, 0, 1, 0.5};
        QTest::newRow("not a number") << QList<double>{0, 1, qQNaN(), 0, 1, 0.5};
        QTest::newRow("absurd count") << QList<double>{0, 90, 1e-12, 0, 1, 0.5};
    }
    void gridRefusesEndlessOrOverflowingCounts()
    {
        QFETCH(QList<double>, g);
        GoogleMapPlotter p(0, 0, 1, fixtureOptions());
        p.grid(g[0], g[1], g[2], g[3], g[4], g[5]);
        // grid() only stores the numbers, so it must not throw above; the count is worked out and
        // refused when the page is written.
        QVERIFY_THROWS_EXCEPTION(InvalidArgumentError, p.get());
    }

    void textLabels()
    {
        GoogleMapPlotter p(0, 0, 1, fixtureOptions());
        p.text(48.15, 9.15, QStringLiteral("Site"));
        p.text(1, 2, QStringLiteral("a\"b\\c\nd</script>"), {.c = QStringLiteral("r")});
        // Colour names are case-sensitive: "Blue" is unknown although "blue" exists. Since color
        // wins over c even when it is unknown, the label turns black and not red.
        QTest::ignoreMessage(QtWarningMsg, "Color 'Blue' isn't supported.");
        p.text(1, 2, QStringLiteral("x"), {.color = QStringLiteral("Blue"), .c = QStringLiteral("r")});
        const QString page = p.get();
        // A label is a marker whose icon is the clear image, so only the text is visible. The
        // second label shows that its text is escaped like an overlay's image name.
        QVERIFY(sectionText(page).startsWith(QStringLiteral(
            "        new google.maps.Marker({\n"
            "            label: {\n"
            "                text: \"Site\",\n"
            "                color: \"#000000\",\n"
            "                fontWeight: \"bold\"\n"
            "            },\n"
            "            icon: \"data:image/png;base64,Y2xy\",\n"
            "            position: new google.maps.LatLng(48.150000, 9.150000),\n"
            "            map: map\n"
            "        });\n"
            "\n"
            "        new google.maps.Marker({\n"
            "            label: {\n"
            "                text: \"a\\\"b\\\\c\\nd<\\/script>\",\n"
            "                color: \"#FF0000\",\n")));
        QVERIFY(page.contains(QStringLiteral("                color: \"#000000\",\n                fontWeight")));
        QCOMPARE(page.count(QStringLiteral("</script>")), 2);
        QVERIFY(pagecheck::syntaxError(pagecheck::inlineScript(page)).isEmpty());
    }

    void textWithoutClearImageAddsNothing()
    {
        PlotterOptions o;
        o.iconFolder = qmtest::testDataDir() + QStringLiteral("/mappage/no-such-folder");
        GoogleMapPlotter p(0, 0, 1, o);
        const QString before = p.get();
        // text() needs the clear image at once and throws before it stores the label, so the page
        // stays as it was. The first get() succeeds without the folder because an empty page needs
        // no icon.
        QVERIFY_THROWS_EXCEPTION(qm::Error, p.text(1, 2, QStringLiteral("x")));
        QCOMPARE(p.get(), before);
    }

    void builtinImagesInAPage()
    {
        // No options are given, so no fixture folder is involved. The colour below has no fixture
        // image either, and any warning about it would fail the test through init().
        GoogleMapPlotter p(0, 0, 1); // the writer's own drawn images
        p.marker(1, 2, QStringLiteral("#1A2B3C"));
        p.text(1, 2, QStringLiteral("x"));
        const QString page = p.get(); // no warning: every colour has its pin
        // Only the start of the data URL is compared, so the drawing itself can change without
        // breaking this test.
        QVERIFY(page.contains(QStringLiteral("var marker_icon_1A2B3C = {\n            url: \"data:image/png;base64,iVBORw0KGgo")));
        QVERIFY(page.contains(QStringLiteral("icon: \"data:image/png;base64,iVBORw0KGgo")));
    }

    // ------------------------------------------------------------ routes

    void routeExample()
    {
        GoogleMapPlotter p(0, 0, 1, fixtureOptions());
        // The travel mode is written in capitals, "walking" as WALKING, and each waypoint gets
        // stopover: false.
        p.directions({13.7367, 100.5232}, {13.7563, 100.50176},
                     {.travelMode = QStringLiteral("walking"), .waypoints = QList<RoutePoint>{{13.745, 100.534}, {13.75, 100.52}}});
        QCOMPARE(sectionText(p.get()), QStringLiteral(
            "        new google.maps.DirectionsService().route({\n"
            "            origin: new google.maps.LatLng(13.736700, 100.523200),\n"
            "            destination: new google.maps.LatLng(13.756300, 100.501760),\n"
            "            waypoints: [\n"
            "                {location: new google.maps.LatLng(13.745000, 100.534000), stopover: false},\n"
            "                {location: new google.maps.LatLng(13.750000, 100.520000), stopover: false},\n"
            "            ],\n"
            "            travelMode: \"WALKING\"\n"
            "        }, function(response, status) {\n"
            "            if (status == google.maps.DirectionsStatus.OK) {\n"
            "                new google.maps.DirectionsRenderer({map: map}).setDirections(response);\n"
            "            }\n"
            "        });\n"
            "\n"));
        QVERIFY(pagecheck::syntaxError(pagecheck::inlineScript(p.get())).isEmpty());
    }

    void routeVariants()
    {
        GoogleMapPlotter p(0, 0, 1, fixtureOptions());
        // A third value in a point is its number of decimals: 13.7367 and 100.5232 become 13.74
        // and 100.52. It applies to that point alone, so the destination keeps six.
        p.directions({13.7367, 100.5232, 2}, {1, 2});
        // An empty travel mode is kept as "" and not replaced by DRIVING, which is used only when
        // none is given. An empty waypoint list is left out, like no list.
        p.directions({1, 2}, {3, 4}, {.travelMode = QString(), .waypoints = QList<RoutePoint>{}});
        p.directions({1, 2}, {3, 4}, {.travelMode = QStringLiteral("bi\"ke\\\n</script>"), .waypoints = QList<RoutePoint>{{5, 6}}});
        const QString page = p.get();
        const QStringList s = sections(page);
        QCOMPARE(s.mid(0, 4), (QStringList{
            QStringLiteral("        new google.maps.DirectionsService().route({"),
            QStringLiteral("            origin: new google.maps.LatLng(13.74, 100.52),"),
            QStringLiteral("            destination: new google.maps.LatLng(1.000000, 2.000000),"),
            QStringLiteral("            travelMode: \"DRIVING\"")}));
        QVERIFY(page.contains(QStringLiteral("            destination: new google.maps.LatLng(3.000000, 4.000000),\n            travelMode: \"\"\n")));
        // The mode is put in capitals first and escaped afterwards. In the other order the escape
        // for the line feed would turn into \N and the line feed would be lost.
        QVERIFY(page.contains(QStringLiteral(
            "            waypoints: [\n"
            "                {location: new google.maps.LatLng(5.000000, 6.000000), stopover: false},\n"
            "            ],\n"
            "            travelMode: \"BI\\\"KE\\\\\\n<\\/SCRIPT>\"\n")));
        QCOMPARE(page.count(QStringLiteral("DirectionsService")), 3);
        QCOMPARE(page.count(QStringLiteral("</script>")), 2);
        QVERIFY(pagecheck::syntaxError(pagecheck::inlineScript(page)).isEmpty());
        QCOMPARE(p.get(), page);

        const QString before = p.get();
        // A point needs two or three values, so one and four are refused, and the third must be a
        // whole number, so 2.5 is refused too. directions() checks this itself, not get(), and
        // stores nothing when it throws.
        QVERIFY_THROWS_EXCEPTION(InvalidArgumentError, p.directions({1}, {3, 4}));
        QVERIFY_THROWS_EXCEPTION(InvalidArgumentError, p.directions({1, 2}, {3, 4, 5, 6}));
        QVERIFY_THROWS_EXCEPTION(InvalidArgumentError,
                                 p.directions({1, 2}, {3, 4}, {.waypoints = QList<RoutePoint>{{1, 2, 2.5}}}));
        QCOMPARE(p.get(), before);
    }

    // ------------------------------------------------------------ everything in one page

    void allSectionsInOrder()
    {
        GoogleMapPlotter p(48.5, 9.5, 12, fixtureOptions());
        // The calls are made in the reverse of the order the page must have, so a page that simply
        // followed the calls would fail.
        p.enable_marker_dropping(QStringLiteral("#0000FF"));
        p.text(1, 2, QStringLiteral("label"));
        p.directions({1, 2}, {3, 4});
        p.ground_overlay(QStringLiteral("o.png"), {{QStringLiteral("north"), 1}});
        p.heatmap({1.0}, {2.0});
        p.polygon({1.0}, {2.0});
        p.circle(1, 2, 3);
        p.plot({1.0}, {2.0});
        p.marker(1, 2);
        p.grid(0, 1, 0.5, 0, 1, 0.5);
        const QString page = p.get();
        // Each entry is a piece of text that marks the start of one kind of section.
        // "strokeOpacity: 1.000000" stands for the path from plot(), since circles write 1.0 and
        // grid lines have no opacity; "fontWeight" stands for the text label.
        const QStringList order = {
            QStringLiteral("var map ="), QStringLiteral("new google.maps.Polyline({\n                new google.maps.LatLng(0.000000"),
            QStringLiteral("var marker_icon_FF0000"), QStringLiteral("strokeOpacity: 1.000000"),
            QStringLiteral("google.maps.Circle"), QStringLiteral("google.maps.Polygon"),
            QStringLiteral("HeatmapLayer"), QStringLiteral("GroundOverlay"), QStringLiteral("DirectionsService"),
            QStringLiteral("fontWeight"), QStringLiteral("map.addListener")};
        qsizetype last = -1;
        for (const QString& marker : order) {
            if (marker.startsWith(QStringLiteral("new google.maps.Polyline({\n")))
                continue; // the grid lines come right after the map
            const qsizetype at = page.indexOf(marker);
            // A missing text gives -1, which is never greater than last, so this catches an absent
            // section as well as a misplaced one.
            QVERIFY2(at > last, qPrintable(marker));
            last = at;
        }
        // Covers the grid entry skipped in the loop: the first polyline of the page must come
        // before the red marker icon.
        QVERIFY(page.indexOf(QStringLiteral("Polyline")) < page.indexOf(QStringLiteral("var marker_icon_FF0000")));
        QVERIFY(pagecheck::syntaxError(pagecheck::inlineScript(page)).isEmpty());
    }
};

QTEST_MAIN(TestDrawables)
#include "tst_drawables.moc"
