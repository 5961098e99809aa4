// The KML document writer: element content, escaping, numbers, rings,
// refusals and the atomic save.

#include "core/formats/kmlwriter.h"
#include "testsupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <QtTest>
#include <cmath>
#include <libxml/parser.h>
#include <libxml/tree.h>
#include <limits>

using namespace qm;

namespace {

// Texts of every element whose path (element names from the root, joined
// by "/") equals `path`, in document order.
QStringList textsAt(const QByteArray& xml, const QString& path)
{
    QXmlStreamReader r(xml);
    QStringList stack;
    QStringList out;
    while (!r.atEnd()) {
        r.readNext();
        if (r.isStartElement()) {
            stack << r.name().toString();
            if (stack.join(QLatin1Char('/')) == path) {
                out << r.readElementText(QXmlStreamReader::IncludeChildElements);
                stack.removeLast();
            }
        } else if (r.isEndElement()) {
            stack.removeLast();
        }
    }
    if (r.hasError())
        qWarning() << "XML error:" << r.errorString();
    return out;
}

bool wellFormed(const QByteArray& xml)
{
    QXmlStreamReader r(xml);
    while (!r.atEnd())
        r.readNext();
    return !r.hasError();
}

const QString PM = QStringLiteral("kml/Document/Placemark");

// Texts of the elements named `name` below `node`, in document order, as
// libxml2 reads them.
void collectTexts(const xmlNode* node, const char* name, QStringList& out)
{
    for (const xmlNode* n = node; n; n = n->next) {
        if (n->type != XML_ELEMENT_NODE)
            continue;
        if (xmlStrEqual(n->name, reinterpret_cast<const xmlChar*>(name))) {
            xmlChar* content = xmlNodeGetContent(n);
            out << QString::fromUtf8(reinterpret_cast<const char*>(content));
            xmlFree(content);
        }
        collectTexts(n->children, name, out);
    }
}

QStringList libxmlTexts(const QByteArray& xml, const char* name)
{
    xmlDoc* doc = xmlReadMemory(xml.constData(), int(xml.size()), nullptr, nullptr, XML_PARSE_NONET);
    if (!doc)
        return {QStringLiteral("<not well-formed>")};
    QStringList out;
    collectTexts(xmlDocGetRootElement(doc), name, out);
    xmlFreeDoc(doc);
    return out;
}

} // namespace

class TestKmlWriter : public QObject {
    Q_OBJECT

private slots:
    void sharedStyleIsNamedByItsPoints();
    void pointWithLabelAndIcon();
    void emptyIconReference();
    void textsAreEscaped_data();
    void textsAreEscaped();
    void numbers_data();
    void numbers();
    void numbersIgnoreTheLocale();
    void lineString();
    void polygonRingsAreClosed();
    void placemarksKeepTheirOrder();
    void refusals_data();
    void refusals();
    void colourFromRgb_data();
    void colourFromRgb();
    void saveWritesAndReplaces();
    void failedSaveKeepsTheOldFile();
};

void TestKmlWriter::pointWithLabelAndIcon()
{
    KmlDocument kml;
    KmlPoint p;
    p.name = QStringLiteral("BM 12");
    p.coordinate = {100.5018, 13.7563, 0.0};
    p.style.label = KmlLabelStyle{QStringLiteral("ff00ffff"), 1.0};
    p.style.icon = KmlIconStyle{QStringLiteral("/data/markers/FF0000.png"), std::nullopt, std::nullopt};
    kml.addPoint(p);
    const QByteArray xml = kml.toXml();

    QVERIFY(xml.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"));
    QVERIFY(xml.contains("<kml xmlns=\"http://www.opengis.net/kml/2.2\">"));
    QCOMPARE(textsAt(xml, PM + "/name"), QStringList{"BM 12"});
    QCOMPARE(textsAt(xml, PM + "/Style/LabelStyle/color"), QStringList{"ff00ffff"});
    QCOMPARE(textsAt(xml, PM + "/Style/LabelStyle/scale"), QStringList{"1"});
    QCOMPARE(textsAt(xml, PM + "/Style/IconStyle/Icon/href"), QStringList{"/data/markers/FF0000.png"});
    QCOMPARE(textsAt(xml, PM + "/Point/coordinates"), QStringList{"100.5018,13.7563,0"});
    // No altitude mode unless asked for; no description when empty.
    QVERIFY(textsAt(xml, PM + "/Point/altitudeMode").isEmpty());
    QVERIFY(textsAt(xml, PM + "/description").isEmpty());
}

void TestKmlWriter::emptyIconReference()
{
    KmlDocument kml;
    KmlPoint p;
    p.name = QStringLiteral("P");
    p.style.label = KmlLabelStyle{QStringLiteral("ff00ffff"), 1.0};
    p.style.icon = KmlIconStyle{};
    p.altitudeMode = KmlAltitudeMode::Absolute;
    kml.addPoint(p);
    const QByteArray xml = kml.toXml();
    QCOMPARE(textsAt(xml, PM + "/Style/IconStyle/Icon/href"), QStringList{QString()});
    QCOMPARE(textsAt(xml, PM + "/Style/LabelStyle/color"), QStringList{"ff00ffff"});
    QCOMPARE(textsAt(xml, PM + "/Point/altitudeMode"), QStringList{"absolute"});
    QCOMPARE(textsAt(xml, PM + "/Point/coordinates"), QStringList{"0,0,0"});
}

void TestKmlWriter::textsAreEscaped_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("expected");
    QTest::newRow("markup") << "</name><script>x</script>" << "</name><script>x</script>";
    QTest::newRow("ampersand and quotes") << "A&B \"q\" 'a'" << "A&B \"q\" 'a'";
    QTest::newRow("non-latin") << "จุด 1 – Ø°" << "จุด 1 – Ø°";
    QTest::newRow("control character") << QString("a") + QChar(0x01) + "b" << QString("a") + QChar(0xFFFD) + "b";
    QTest::newRow("record separator") << "P@#$1" << "P@#$1";
    // A reader turns a raw carriage return (and CR LF) into a line feed: the
    // writer keeps it as a character reference.
    QTest::newRow("carriage return") << "a\rb" << "a\rb";
    QTest::newRow("CR LF") << "line 1\r\nline 2" << "line 1\r\nline 2";
    QTest::newRow("line feed") << "line 1\nline 2" << "line 1\nline 2";
    QTest::newRow("returns at both ends") << "\r\rx\r" << "\r\rx\r";
    QTest::newRow("return beside markup") << "<a>\r&amp;\r\t" << "<a>\r&amp;\r\t";
}

void TestKmlWriter::textsAreEscaped()
{
    QFETCH(QString, name);
    QFETCH(QString, expected);
    KmlDocument kml(name);
    KmlPoint p;
    p.name = name;
    p.description = name;
    kml.addPoint(p);
    const QByteArray xml = kml.toXml();
    QVERIFY(wellFormed(xml));
    QCOMPARE(textsAt(xml, "kml/Document/name"), QStringList{expected});
    QCOMPARE(textsAt(xml, PM + "/name"), QStringList{expected});
    QCOMPARE(textsAt(xml, PM + "/description"), QStringList{expected});
    // The same with libxml2, as other programs read the file.
    QVERIFY(!xml.contains('\r'));
    QCOMPARE(libxmlTexts(xml, "name"), QStringList({expected, expected}));
    QCOMPARE(libxmlTexts(xml, "description"), QStringList{expected});
}

void TestKmlWriter::numbers_data()
{
    QTest::addColumn<double>("lng");
    QTest::addColumn<double>("lat");
    QTest::addColumn<double>("alt");
    QTest::addColumn<QString>("text");
    QTest::newRow("west south") << -150.0232255 << -18.543235 << 0.0 << "-150.0232255,-18.543235,0";
    QTest::newRow("negative zeros") << -0.0 << -0.0 << -0.0 << "0,0,0";
    QTest::newRow("whole numbers") << 180.0 << -90.0 << 12.0 << "180,-90,12";
    QTest::newRow("twelve decimals") << 1.0 / 3.0 << 2.0 / 3.0 << 0.5 << "0.333333333333,0.666666666667,0.5";
    QTest::newRow("tiny") << 1e-13 << -1e-13 << 1e-7 << "0,0,0";
    QTest::newRow("height decimals") << 0.0 << 0.0 << 123.4567891 << "0,0,123.456789";
}

void TestKmlWriter::numbers()
{
    QFETCH(double, lng);
    QFETCH(double, lat);
    QFETCH(double, alt);
    QFETCH(QString, text);
    KmlDocument kml;
    KmlPoint p;
    p.coordinate = {lng, lat, alt};
    kml.addPoint(p);
    QCOMPARE(textsAt(kml.toXml(), PM + "/Point/coordinates"), QStringList{text});
}

void TestKmlWriter::numbersIgnoreTheLocale()
{
    qmtest::ScopedLocale german("de_DE.UTF-8");
    KmlDocument kml;
    KmlLineString l;
    l.coordinates = {{1.5, 2.25, 3.5}, {-1.5, 1000.0, 0.0}};
    l.style.line = KmlLineStyle{QStringLiteral("ff0000ff"), 2.5};
    kml.addLineString(l);
    const QByteArray xml = kml.toXml();
    QCOMPARE(textsAt(xml, PM + "/LineString/coordinates"), QStringList{"1.5,2.25,3.5 -1.5,1000,0"});
    QCOMPARE(textsAt(xml, PM + "/Style/LineStyle/width"), QStringList{"2.5"});
}

void TestKmlWriter::lineString()
{
    KmlDocument kml;
    KmlLineString l;
    l.name = QStringLiteral("Geodesic");
    l.coordinates = {{100.0, 13.0, 0.0}, {101.0, 14.0, 0.0}, {102.0, 15.0, 0.0}};
    l.style.line = KmlLineStyle{QStringLiteral("ff0000ff"), 3.0};
    l.altitudeMode = KmlAltitudeMode::RelativeToGround;
    l.tessellate = true;
    l.extrude = true;
    kml.addLineString(l);
    const QByteArray xml = kml.toXml();
    QCOMPARE(textsAt(xml, PM + "/Style/LineStyle/color"), QStringList{"ff0000ff"});
    QCOMPARE(textsAt(xml, PM + "/Style/LineStyle/width"), QStringList{"3"});
    QCOMPARE(textsAt(xml, PM + "/LineString/extrude"), QStringList{"1"});
    QCOMPARE(textsAt(xml, PM + "/LineString/tessellate"), QStringList{"1"});
    QCOMPARE(textsAt(xml, PM + "/LineString/altitudeMode"), QStringList{"relativeToGround"});
    QCOMPARE(textsAt(xml, PM + "/LineString/coordinates"), QStringList{"100,13,0 101,14,0 102,15,0"});
}

void TestKmlWriter::polygonRingsAreClosed()
{
    KmlDocument kml;
    KmlPolygon poly;
    poly.name = QStringLiteral("Parcel");
    poly.outerBoundary = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
    poly.innerBoundaries = {{{0.2, 0.2, 0}, {0.4, 0.2, 0}, {0.4, 0.4, 0}, {0.2, 0.2, 0}}};
    poly.style.line = KmlLineStyle{QStringLiteral("ff00ff00"), 2.0};
    poly.style.poly = KmlPolyStyle{QStringLiteral("7f00ff00"), true, false};
    poly.altitudeMode = KmlAltitudeMode::ClampToGround;
    kml.addPolygon(poly);
    const QByteArray xml = kml.toXml();
    const QString pg = PM + "/Polygon";
    // The open outer ring gets its first position again; the closed hole
    // is left as it is.
    QCOMPARE(textsAt(xml, pg + "/outerBoundaryIs/LinearRing/coordinates"),
             QStringList{"0,0,0 1,0,0 1,1,0 0,1,0 0,0,0"});
    QCOMPARE(textsAt(xml, pg + "/innerBoundaryIs/LinearRing/coordinates"),
             QStringList{"0.2,0.2,0 0.4,0.2,0 0.4,0.4,0 0.2,0.2,0"});
    QCOMPARE(textsAt(xml, pg + "/altitudeMode"), QStringList{"clampToGround"});
    QCOMPARE(textsAt(xml, PM + "/Style/PolyStyle/color"), QStringList{"7f00ff00"});
    QCOMPARE(textsAt(xml, PM + "/Style/PolyStyle/fill"), QStringList{"1"});
    QCOMPARE(textsAt(xml, PM + "/Style/PolyStyle/outline"), QStringList{"0"});
    QCOMPARE(textsAt(xml, PM + "/Style/LineStyle/width"), QStringList{"2"});
}

void TestKmlWriter::placemarksKeepTheirOrder()
{
    KmlDocument kml(QStringLiteral("Survey"));
    KmlPoint a;
    a.name = QStringLiteral("A");
    KmlLineString l;
    l.name = QStringLiteral("A-B");
    l.coordinates = {{0, 0, 0}, {1, 1, 0}};
    KmlPoint b;
    b.name = QStringLiteral("B");
    kml.addPoint(a);
    kml.addLineString(l);
    kml.addPoint(b);
    QCOMPARE(kml.placemarkCount(), 3);
    QCOMPARE(textsAt(kml.toXml(), PM + "/name"), (QStringList{"A", "A-B", "B"}));
}

void TestKmlWriter::refusals_data()
{
    QTest::addColumn<int>("which");
    QTest::newRow("colour too short") << 0;
    QTest::newRow("colour not hex") << 1;
    QTest::newRow("infinite longitude") << 2;
    QTest::newRow("NaN height") << 3;
    QTest::newRow("one-point line") << 4;
    QTest::newRow("two-point polygon") << 5;
    QTest::newRow("two-point hole") << 6;
}

void TestKmlWriter::refusals()
{
    QFETCH(int, which);
    KmlDocument kml;
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    auto attempt = [&] {
        switch (which) {
        case 0: {
            KmlPoint p;
            p.style.label = KmlLabelStyle{QStringLiteral("ffff"), 1.0};
            kml.addPoint(p);
            break;
        }
        case 1: {
            KmlPoint p;
            p.style.icon = KmlIconStyle{QString(), QStringLiteral("ff00ffzz"), std::nullopt};
            kml.addPoint(p);
            break;
        }
        case 2: {
            KmlPoint p;
            p.coordinate = {inf, 0, 0};
            kml.addPoint(p);
            break;
        }
        case 3: {
            KmlLineString l;
            l.coordinates = {{0, 0, 0}, {1, 1, nan}};
            kml.addLineString(l);
            break;
        }
        case 4: {
            KmlLineString l;
            l.coordinates = {{0, 0, 0}};
            kml.addLineString(l);
            break;
        }
        case 5: {
            KmlPolygon p;
            p.outerBoundary = {{0, 0, 0}, {1, 1, 0}};
            kml.addPolygon(p);
            break;
        }
        case 6: {
            KmlPolygon p;
            p.outerBoundary = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}};
            p.innerBoundaries = {{{0.1, 0.1, 0}, {0.2, 0.1, 0}}};
            kml.addPolygon(p);
            break;
        }
        }
    };
    QVERIFY_THROWS_EXCEPTION(qm::Error, attempt());
    QCOMPARE(kml.placemarkCount(), 0);
}

void TestKmlWriter::colourFromRgb_data()
{
    QTest::addColumn<QString>("rgb");
    QTest::addColumn<int>("alpha");
    QTest::addColumn<QString>("kml");
    QTest::newRow("red, upper case kept") << "#FF0000" << 255 << "ff0000FF";
    QTest::newRow("orange, half") << "#FF8000" << 128 << "800080FF";
    QTest::newRow("mixed case kept") << "#aBcDeF" << 255 << "ffeFcDaB";
    QTest::newRow("no hash, lower case") << "00bfff" << 0 << "00ffbf00";
    QTest::newRow("bad") << "#FF00" << 255 << "";
    QTest::newRow("alpha too big") << "#FF0000" << 256 << "";
}

void TestKmlWriter::colourFromRgb()
{
    QFETCH(QString, rgb);
    QFETCH(int, alpha);
    QFETCH(QString, kml);
    if (kml.isEmpty())
        QVERIFY_THROWS_EXCEPTION(qm::Error, kmlColorFromRgb(rgb, alpha));
    else
        QCOMPARE(kmlColorFromRgb(rgb, alpha), kml);
}

void TestKmlWriter::saveWritesAndReplaces()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("point.kml"));
    {
        QFile old(path);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("old content that is longer than nothing");
    }
    KmlDocument kml;
    KmlPoint p;
    p.name = QStringLiteral("P1");
    kml.addPoint(p);
    kml.save(path);
    QFile in(path);
    QVERIFY(in.open(QIODevice::ReadOnly));
    QCOMPARE(in.readAll(), kml.toXml());
    // Nothing is left beside it.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{"point.kml"});
}

void TestKmlWriter::failedSaveKeepsTheOldFile()
{
    QTemporaryDir dir;
    KmlDocument kml;
    KmlPoint p;
    kml.addPoint(p);
    // A folder that does not exist.
    const QString missing = dir.filePath(QStringLiteral("nowhere/point.kml"));
    try {
        kml.save(missing);
        QFAIL("no error");
    } catch (const KmlWriteError& e) {
        QVERIFY(e.message().contains(missing));
    }
    QVERIFY(!QFileInfo::exists(missing));
    // A target that is a folder is not replaced.
    const QString folder = dir.filePath(QStringLiteral("taken.kml"));
    QVERIFY(QDir().mkpath(folder));
    QVERIFY_THROWS_EXCEPTION(KmlWriteError, kml.save(folder));
    QVERIFY(QFileInfo(folder).isDir());
}

// A style declared once and named by many points: written once at the head
// of the document under its id, each point naming it. Every point has the
// same layout whatever its name (plain names are put together in one piece,
// the others element by element), and every name reads back as given.
void TestKmlWriter::sharedStyleIsNamedByItsPoints()
{
    KmlDocument kml;
    kml.addSharedStyle(QStringLiteral("vertex"), {.label = KmlLabelStyle{QStringLiteral("ff00ffff"), 0.75}});
    const QStringList names{QStringLiteral("AB"), QStringLiteral("A<B"), QStringLiteral("R&D \"7\""),
                            QStringLiteral("x\ry"), QString(), QStringLiteral("Ünïcödé 北")};
    for (int i = 0; i < names.size(); ++i)
        kml.addPoint({.name = names[i], .coordinate = {100.5 + i, 13.75, 0.0}, .styleId = QStringLiteral("vertex")});
    kml.addPoint({.name = QStringLiteral("own"), .coordinate = {1.0, 2.0, 0.0},
                  .style = {.label = KmlLabelStyle{QStringLiteral("ff0000ff"), 1.0}}});
    const QByteArray xml = kml.toXml();
    const QString text = QString::fromUtf8(xml);
    QCOMPARE(text.count(QStringLiteral("<Style id=\"vertex\">")), 1);
    QCOMPARE(text.count(QStringLiteral("<styleUrl>#vertex</styleUrl>")), names.size());
    QVERIFY_THROWS_EXCEPTION(Error, kml.addSharedStyle(QStringLiteral("a b"), {}));
    // The same layout for a plain name and one written element by element.
    const auto placemark = [&](const QString& name) {
        const qsizetype at = text.indexOf(QStringLiteral("<name>") + name + QStringLiteral("</name>"));
        const qsizetype from = text.lastIndexOf(QStringLiteral("\n"), text.lastIndexOf(QStringLiteral("<Placemark>"), at));
        QString block = text.mid(from, text.indexOf(QStringLiteral("</Placemark>"), at) - from);
        block.replace(name, QStringLiteral("NAME"));
        block.replace(QRegularExpression(QStringLiteral("<coordinates>[^<]*</coordinates>")), QStringLiteral("C"));
        return block;
    };
    QCOMPARE(placemark(QStringLiteral("AB")), placemark(QStringLiteral("A&lt;B")));
    QCOMPARE(placemark(QStringLiteral("Ünïcödé 北")), placemark(QStringLiteral("A&lt;B")));
    // Every name as given, in order, each point with its own position.
    QXmlStreamReader reader(xml);
    QStringList read;
    QStringList positions;
    while (!reader.atEnd()) {
        if (reader.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (reader.name() == QLatin1String("name"))
            read << reader.readElementText();
        else if (reader.name() == QLatin1String("coordinates"))
            positions << reader.readElementText();
    }
    QVERIFY2(!reader.hasError(), qPrintable(reader.errorString()));
    QCOMPARE(read, names + QStringList{QStringLiteral("own")});
    QCOMPARE(positions.value(1), QStringLiteral("101.5,13.75,0"));
    QCOMPARE(positions.size(), names.size() + 1);
}

QTEST_GUILESS_MAIN(TestKmlWriter)
#include "tst_kmlwriter.moc"
