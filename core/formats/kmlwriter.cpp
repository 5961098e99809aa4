#include "core/formats/kmlwriter.h"

#include "core/base/numbers.h"
#include "core/base/safefile.h"
#include "core/formats/xmltext.h"

#include <QXmlStreamWriter>
#include <cmath>

namespace qm {

namespace {

const QString KML_NAMESPACE = QStringLiteral("http://www.opengis.net/kml/2.2");

// Degrees to 12 decimals are far below a micrometre on the ground; trailing
// zeros go so that a file stays readable ("100.5,13.75,0").
constexpr int DEGREE_DECIMALS = 12;
constexpr int OTHER_DECIMALS = 6;

QString trimmedNumber(double value, int decimals)
{
    if (value == 0.0)
        value = 0.0; // no "-0"
    QString text = formatFixed(value, decimals);
    if (text.contains(QLatin1Char('.'))) {
        while (text.endsWith(QLatin1Char('0')))
            text.chop(1);
        if (text.endsWith(QLatin1Char('.')))
            text.chop(1);
    }
    if (text == QLatin1String("-0"))
        text = QStringLiteral("0");
    return text;
}

void checkColor(const QString& color)
{
    static const QString hex = QStringLiteral("0123456789abcdefABCDEF");
    bool ok = color.size() == 8;
    for (const QChar c : color)
        ok = ok && hex.contains(c);
    if (!ok)
        throw Error(QStringLiteral("\"%1\" is not a KML colour (eight hexadecimal digits).").arg(color));
}

void checkStyle(const KmlStyle& style)
{
    if (style.label && style.label->color)
        checkColor(*style.label->color);
    if (style.icon && style.icon->color)
        checkColor(*style.icon->color);
    if (style.line)
        checkColor(style.line->color);
    if (style.poly)
        checkColor(style.poly->color);
}

void checkCoordinates(const QList<KmlCoordinate>& coords)
{
    for (const KmlCoordinate& c : coords)
        if (!std::isfinite(c.lng) || !std::isfinite(c.lat) || !std::isfinite(c.alt))
            throw Error(QStringLiteral("A KML position must be finite numbers."));
}

QList<KmlCoordinate> closedRing(QList<KmlCoordinate> ring)
{
    const KmlCoordinate& a = ring.first();
    const KmlCoordinate& b = ring.last();
    if (a.lng != b.lng || a.lat != b.lat || a.alt != b.alt)
        ring.append(ring.first());
    return ring;
}

QString coordinatesText(const QList<KmlCoordinate>& coords)
{
    QStringList tuples;
    tuples.reserve(coords.size());
    for (const KmlCoordinate& c : coords)
        tuples << trimmedNumber(longitudeWithin180(c.lng), DEGREE_DECIMALS) + QLatin1Char(',') + trimmedNumber(c.lat, DEGREE_DECIMALS)
                + QLatin1Char(',') + trimmedNumber(c.alt, OTHER_DECIMALS);
    return tuples.join(QLatin1Char(' '));
}

class Writer {
public:
    explicit Writer(QByteArray* out) : w(out)
    {
        w.setAutoFormatting(true);
        w.setAutoFormattingIndent(2);
    }

    // A carriage return goes out as a character reference: written raw, an
    // XML reader would turn it (and a CR LF pair) into a line feed.
    void text(const QString& element, const QString& value)
    {
        const QString safe = xmlSafeText(value);
        if (!safe.contains(QLatin1Char('\r'))) {
            w.writeTextElement(element, safe);
            return;
        }
        w.writeStartElement(element);
        const QStringList pieces = safe.split(QLatin1Char('\r'));
        for (qsizetype i = 0; i < pieces.size(); ++i) {
            if (i > 0)
                w.writeEntityReference(QStringLiteral("#13"));
            if (!pieces[i].isEmpty())
                w.writeCharacters(pieces[i]);
        }
        w.writeEndElement();
    }

    void style(const KmlStyle& s)
    {
        if (!s.label && !s.icon && !s.line && !s.poly)
            return;
        w.writeStartElement(QStringLiteral("Style"));
        if (s.icon) {
            w.writeStartElement(QStringLiteral("IconStyle"));
            if (s.icon->color)
                text(QStringLiteral("color"), *s.icon->color);
            if (s.icon->scale)
                text(QStringLiteral("scale"), trimmedNumber(*s.icon->scale, OTHER_DECIMALS));
            w.writeStartElement(QStringLiteral("Icon"));
            text(QStringLiteral("href"), s.icon->href);
            w.writeEndElement();
            w.writeEndElement();
        }
        if (s.label) {
            w.writeStartElement(QStringLiteral("LabelStyle"));
            if (s.label->color)
                text(QStringLiteral("color"), *s.label->color);
            text(QStringLiteral("scale"), trimmedNumber(s.label->scale, OTHER_DECIMALS));
            w.writeEndElement();
        }
        if (s.line) {
            w.writeStartElement(QStringLiteral("LineStyle"));
            text(QStringLiteral("color"), s.line->color);
            text(QStringLiteral("width"), trimmedNumber(s.line->width, OTHER_DECIMALS));
            w.writeEndElement();
        }
        if (s.poly) {
            w.writeStartElement(QStringLiteral("PolyStyle"));
            text(QStringLiteral("color"), s.poly->color);
            text(QStringLiteral("fill"), s.poly->fill ? QStringLiteral("1") : QStringLiteral("0"));
            text(QStringLiteral("outline"), s.poly->outline ? QStringLiteral("1") : QStringLiteral("0"));
            w.writeEndElement();
        }
        w.writeEndElement();
    }

    void placemarkStart(const QString& name, const QString& description, const KmlStyle& s)
    {
        w.writeStartElement(QStringLiteral("Placemark"));
        text(QStringLiteral("name"), name);
        if (!description.isEmpty())
            text(QStringLiteral("description"), description);
        style(s);
    }

    void geometryFlags(bool extrude, bool tessellate, const std::optional<KmlAltitudeMode>& mode)
    {
        if (extrude)
            text(QStringLiteral("extrude"), QStringLiteral("1"));
        if (tessellate)
            text(QStringLiteral("tessellate"), QStringLiteral("1"));
        if (mode)
            text(QStringLiteral("altitudeMode"), kmlAltitudeModeText(*mode));
    }

    void ring(const QString& boundary, const QList<KmlCoordinate>& coords)
    {
        w.writeStartElement(boundary);
        w.writeStartElement(QStringLiteral("LinearRing"));
        text(QStringLiteral("coordinates"), coordinatesText(closedRing(coords)));
        w.writeEndElement();
        w.writeEndElement();
    }

    void operator()(const KmlPoint& p)
    {
        placemarkStart(p.name, p.description, p.style);
        w.writeStartElement(QStringLiteral("Point"));
        geometryFlags(false, false, p.altitudeMode);
        text(QStringLiteral("coordinates"), coordinatesText({p.coordinate}));
        w.writeEndElement();
        w.writeEndElement();
    }

    void operator()(const KmlLineString& l)
    {
        placemarkStart(l.name, l.description, l.style);
        w.writeStartElement(QStringLiteral("LineString"));
        geometryFlags(l.extrude, l.tessellate, l.altitudeMode);
        text(QStringLiteral("coordinates"), coordinatesText(l.coordinates));
        w.writeEndElement();
        w.writeEndElement();
    }

    void operator()(const KmlPolygon& p)
    {
        placemarkStart(p.name, p.description, p.style);
        w.writeStartElement(QStringLiteral("Polygon"));
        geometryFlags(p.extrude, p.tessellate, p.altitudeMode);
        ring(QStringLiteral("outerBoundaryIs"), p.outerBoundary);
        for (const auto& inner : p.innerBoundaries)
            ring(QStringLiteral("innerBoundaryIs"), inner);
        w.writeEndElement();
        w.writeEndElement();
    }

    QXmlStreamWriter w;
};

} // namespace

KmlDocument::KmlDocument(QString name) : m_name(std::move(name)) {}

void KmlDocument::addPoint(const KmlPoint& point)
{
    checkStyle(point.style);
    checkCoordinates({point.coordinate});
    m_placemarks.emplace_back(point);
}

void KmlDocument::addLineString(const KmlLineString& line)
{
    checkStyle(line.style);
    if (line.coordinates.size() < 2)
        throw Error(QStringLiteral("A KML line needs at least two positions."));
    checkCoordinates(line.coordinates);
    m_placemarks.emplace_back(line);
}

void KmlDocument::addPolygon(const KmlPolygon& polygon)
{
    checkStyle(polygon.style);
    if (polygon.outerBoundary.size() < 3)
        throw Error(QStringLiteral("A KML polygon needs at least three positions."));
    checkCoordinates(polygon.outerBoundary);
    for (const auto& inner : polygon.innerBoundaries) {
        if (inner.size() < 3)
            throw Error(QStringLiteral("A KML polygon hole needs at least three positions."));
        checkCoordinates(inner);
    }
    m_placemarks.emplace_back(polygon);
}

QByteArray KmlDocument::toXml() const
{
    QByteArray out;
    Writer writer(&out);
    QXmlStreamWriter& w = writer.w;
    w.writeStartDocument();
    w.writeDefaultNamespace(KML_NAMESPACE);
    w.writeStartElement(KML_NAMESPACE, QStringLiteral("kml"));
    w.writeStartElement(QStringLiteral("Document"));
    if (!m_name.isEmpty())
        writer.text(QStringLiteral("name"), m_name);
    for (const auto& placemark : m_placemarks)
        std::visit(writer, placemark);
    w.writeEndElement();
    w.writeEndElement();
    w.writeEndDocument();
    return out;
}

void KmlDocument::save(const QString& path) const
{
    try {
        writeFileSafely(path, toXml());
    } catch (const FileWriteError& e) {
        throw KmlWriteError(e.message());
    }
}

QString kmlColorFromRgb(QStringView rgb, int alpha)
{
    QStringView digits = rgb.startsWith(u'#') ? rgb.mid(1) : rgb;
    static const QString hex = QStringLiteral("0123456789abcdefABCDEF");
    bool ok = digits.size() == 6 && alpha >= 0 && alpha <= 255;
    for (const QChar c : digits)
        ok = ok && hex.contains(c);
    if (!ok)
        throw Error(QStringLiteral("\"%1\" is not a colour of the form #rrggbb.").arg(rgb.toString()));
    const QString a = QStringLiteral("%1").arg(alpha, 2, 16, QLatin1Char('0'));
    const QString d = digits.toString();
    // The colour digits keep the letter case the option was typed in.
    return a + d.mid(4, 2) + d.mid(2, 2) + d.mid(0, 2);
}

QString kmlAltitudeModeText(KmlAltitudeMode mode)
{
    switch (mode) {
    case KmlAltitudeMode::ClampToGround:
        return QStringLiteral("clampToGround");
    case KmlAltitudeMode::RelativeToGround:
        return QStringLiteral("relativeToGround");
    case KmlAltitudeMode::Absolute:
        return QStringLiteral("absolute");
    }
    return QStringLiteral("clampToGround");
}

} // namespace qm

namespace qm {

KmlPoint kmlEndPoint(const QString& name, double lat, double lng, const std::optional<QString>& labelColor,
                     const QString& iconHref)
{
    KmlPoint point;
    point.name = name;
    point.coordinate = {lng, lat, 0.0};
    point.style.label = KmlLabelStyle{labelColor, 1.0};
    point.style.icon = KmlIconStyle{iconHref, std::nullopt, std::nullopt};
    return point;
}

KmlLineString kmlGroundLine(const QString& name, const QString& description,
                            const std::vector<GeoPosition>& positions, const QString& color, double width)
{
    KmlLineString line;
    line.name = name;
    line.description = description;
    for (const GeoPosition& p : positions)
        line.coordinates << KmlCoordinate{p.lng, p.lat, 0.0};
    line.extrude = true;
    line.altitudeMode = KmlAltitudeMode::ClampToGround;
    line.style.line = KmlLineStyle{color, width};
    return line;
}

} // namespace qm
