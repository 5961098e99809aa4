/*
 * Checks placemarks and styles, then turns them into KML text through one XML writer that appends
 * to a string. KmlDocument keeps what it is given and builds the text on request, while KmlStream
 * writes each placemark at once and moves the gathered text to a file in pieces. Both run the same
 * checks before they store or write, so a refused item leaves the output as it was. In a stream,
 * shared styles come first, then placemarks, then commit(), which closes the elements, writes the
 * rest of the text and puts the file in place.
 */
#include "core/formats/kmlwriter.h"

#include "core/base/numbers.h"
#include "core/base/safefile.h"
#include "core/formats/xmltext.h"

#include <QXmlStreamWriter>
#include <cmath>
#include <functional>

namespace qm {

namespace {

const QString KML_NAMESPACE = QStringLiteral("http://www.opengis.net/kml/2.2");

// Degrees to 12 decimals are far below a micrometre on the ground; trailing
// zeros go so that a file stays readable ("100.5,13.75,0").
constexpr int DEGREE_DECIMALS = 12;
constexpr int OTHER_DECIMALS = 6;
// A streamed document goes to its file in pieces of this size; positions
// are handed to the XML writer this many characters at a time.
constexpr qsizetype STREAM_PIECE_CHARS = qsizetype(1) << 19;
constexpr qsizetype COORDINATE_PIECE_CHARS = 1 << 16;

// Formats with a fixed number of decimals and then shortens the text. "100.000000" loses its zeros
// and then its point and becomes "100", and "13.750000" becomes "13.75".
QString trimmedNumber(double value, int decimals)
{
    if (value == 0.0)
        return QStringLiteral("0"); // no "-0", and the common altitude at once
    QString text = formatFixed(value, decimals);
    // Zeros are cut only behind a decimal point, or a text such as "100" would shrink to "1".
    if (text.contains(QLatin1Char('.'))) {
        while (text.endsWith(QLatin1Char('0')))
            text.chop(1);
        if (text.endsWith(QLatin1Char('.')))
            text.chop(1);
    }
    // A tiny negative value gets past the test for zero but rounds to it: -0.0000001 with six
    // decimals is "-0.000000", which trims to "-0".
    if (text == QLatin1String("-0"))
        text = QStringLiteral("0");
    return text;
}

void checkColor(const QString& color)
{
    // Both letter cases are listed because the search is case sensitive. A plain list also refuses
    // the digits of other scripts, which Qt's own digit test would accept.
    static const QString hex = QStringLiteral("0123456789abcdefABCDEF");
    bool ok = color.size() == 8;
    for (const QChar c : color)
        ok = ok && hex.contains(c);
    if (!ok)
        throw Error(QStringLiteral("\"%1\" is not a KML colour (eight hexadecimal digits).").arg(color));
}

// Looks only at the parts that are present. Label and icon colours may be left out, but a line or
// polygon style must carry one: an empty text fails the test for eight digits.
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

// NaN and infinity have no decimal form that a KML reader could take. An empty list passes here;
// the callers that need a minimum number of positions count them first.
void checkCoordinates(const QList<KmlCoordinate>& coords)
{
    for (const KmlCoordinate& c : coords)
        if (!std::isfinite(c.lng) || !std::isfinite(c.lat) || !std::isfinite(c.alt))
            throw Error(QStringLiteral("A KML position must be finite numbers."));
}

QString coordinateText(const KmlCoordinate& c)
{
    // KML puts the longitude first. Only the longitude is brought into range; the latitude is
    // written as given.
    return trimmedNumber(longitudeWithin180(c.lng), DEGREE_DECIMALS) + QLatin1Char(',')
           + trimmedNumber(c.lat, DEGREE_DECIMALS) + QLatin1Char(',') + trimmedNumber(c.alt, OTHER_DECIMALS);
}

void checkStyleId(const QString& id)
{
    // The loop accepts an empty id, so that case is settled here. isLetterOrNumber() is true for
    // letters of every script, hence the extra limit to codes below 128.
    bool ok = !id.isEmpty();
    for (const QChar c : id)
        ok = ok && ((c.isLetterOrNumber() && c.unicode() < 128) || c == u'_' || c == u'-');
    if (!ok)
        throw Error(QStringLiteral("\"%1\" is not a KML style id (letters, digits, _ and -).").arg(id));
}

// Writes the elements of a document into its text (out()); `drain`, when
// given, is called now and then (a streamed document takes what has
// gathered to its file and empties the text), `tick` once per position.
// The XML writer writes into a string, which is far quicker than through a
// device; the declaration is written here, as a device would have it.
class Writer {
public:
    explicit Writer(std::function<void()> drain = {}, std::function<void()> tick = {})
        : w(&m_text), m_drain(std::move(drain)), m_tick(std::move(tick))
    {
        // The ready-made placemark text in operator()(const KmlPoint&) repeats this indent of two
        // spaces by hand. A change here needs the same change there, or the two kinds of points
        // will be laid out differently.
        w.setAutoFormatting(true);
        w.setAutoFormattingIndent(2);
    }

    QString& out() { return m_text; }

    void start(const QString& name)
    {
        m_text += QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>");
        // Called before any element is open, this declares the namespace on the next one, so the
        // kml element carries the xmlns attribute and the elements inside need no prefix.
        w.writeDefaultNamespace(KML_NAMESPACE);
        w.writeStartElement(KML_NAMESPACE, QStringLiteral("kml"));
        w.writeStartElement(QStringLiteral("Document"));
        if (!name.isEmpty())
            text(QStringLiteral("name"), name);
    }

    // Closes Document and then kml. The drain here takes the text only if a full piece has
    // gathered; a stream still has to flush the remainder itself.
    void end()
    {
        w.writeEndElement();
        w.writeEndElement();
        w.writeEndDocument();
        drain();
    }

    // Whether `p` may be written as a whole text: a placemark of the
    // document's, after an element the XML writer closed itself (a shared
    // style), naming a shared style, with a name that needs no escape.
    bool plainSharedStylePoint(const KmlPoint& p) const
    {
        // The XML writer leaves a start tag unfinished until more content arrives. Text appended
        // directly after "<Document" would land inside the tag. A shared style written before it
        // proves that the tag has been closed. The other conditions rule out elements the
        // ready-made text has no place for.
        if (!m_afterSharedStyle || p.styleId.isEmpty() || !p.description.isEmpty() || p.altitudeMode
            || p.name.isEmpty())
            return false;
        for (const QChar c : p.name) {
            const char16_t u = c.unicode();
            // Errs on the side of the slow path. Control characters, markup characters and
            // everything from the surrogates upwards go through the XML writer, so "A & B" is
            // escaped there while "Point 7" is copied as it is.
            if (u < 0x20 || u == u'<' || u == u'>' || u == u'&' || u == u'"' || u == u'\'' || u >= 0xD800)
                return false;
        }
        return true;
    }

    void sharedStyle(const QString& id, const KmlStyle& s)
    {
        // Never reset: once the Document start tag is closed it stays closed for the rest of the
        // text.
        m_afterSharedStyle = true;
        w.writeStartElement(QStringLiteral("Style"));
        w.writeAttribute(QStringLiteral("id"), id);
        styleBody(s);
        w.writeEndElement();
    }

    void drain()
    {
        // A document held whole has no drain function, and calling an empty std::function would
        // throw.
        if (m_drain)
            m_drain();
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
        // The carriage returns are the gaps between the pieces: "a\rb\r" splits into "a", "b" and
        // an empty piece, and comes out as a&#13;b&#13;. The reference needs its own call because
        // writeCharacters() would escape the ampersand.
        const QStringList pieces = safe.split(QLatin1Char('\r'));
        for (qsizetype i = 0; i < pieces.size(); ++i) {
            if (i > 0)
                w.writeEntityReference(QStringLiteral("#13"));
            if (!pieces[i].isEmpty())
                w.writeCharacters(pieces[i]);
        }
        w.writeEndElement();
    }

    // A shared style id wins over the inline style, which is then not written. With neither,
    // nothing is written, not even an empty Style element.
    void style(const KmlStyle& s, const QString& id)
    {
        if (!id.isEmpty()) {
            text(QStringLiteral("styleUrl"), QLatin1Char('#') + id);
            return;
        }
        if (!s.label && !s.icon && !s.line && !s.poly)
            return;
        w.writeStartElement(QStringLiteral("Style"));
        styleBody(s);
        w.writeEndElement();
    }

    // The four parts, and the elements within each, follow the order of the KML schema, where they
    // form a sequence; keep it when adding one. Used for shared and inline styles alike, and the
    // caller opens and closes the Style element around it.
    void styleBody(const KmlStyle& s)
    {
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
    }

    // Leaves the Placemark element open for the caller to add its geometry, and placemarkEnd()
    // must follow. The name is written even when empty, the description only when there is one.
    void placemarkStart(const QString& name, const QString& description, const KmlStyle& s, const QString& styleId)
    {
        w.writeStartElement(QStringLiteral("Placemark"));
        text(QStringLiteral("name"), name);
        if (!description.isEmpty())
            text(QStringLiteral("description"), description);
        style(s, styleId);
    }

    void placemarkEnd()
    {
        w.writeEndElement();
        drain();
    }

    // The positions one by one, the text drained every few thousand.
    void coordinates(const QList<KmlCoordinate>& coords, bool closeRing = false)
    {
        w.writeStartElement(QStringLiteral("coordinates"));
        QString piece;
        // Adds one position to the piece. The separating space depends on the position's index and
        // not on whether the piece is empty, so the first position after a flush still starts with
        // a space and does not run into the one before.
        const auto put = [&](const KmlCoordinate& c, bool first) {
            if (!first)
                piece += QLatin1Char(' ');
            piece += coordinateText(c);
            if (m_tick)
                m_tick();
            // Successive writeCharacters() calls join into one text inside the element. Draining
            // here, and not only after a placemark, keeps memory bounded even when a single ring
            // holds a huge number of positions.
            if (piece.size() >= COORDINATE_PIECE_CHARS) {
                w.writeCharacters(piece);
                piece.clear();
                drain();
            }
        };
        for (qsizetype i = 0; i < coords.size(); ++i)
            put(coords[i], i == 0);
        // Positions A B C are written as A B C A, while A B C A stays as it is. Reading first()
        // and last() needs a list that is not empty, which the check for three positions ensures.
        // The values are compared as given, before longitudes are wrapped, so 180 and -180 count
        // as different. An added position ticks like the others.
        if (closeRing) {
            const KmlCoordinate& a = coords.first();
            const KmlCoordinate& b = coords.last();
            if (a.lng != b.lng || a.lat != b.lat || a.alt != b.alt)
                put(a, false);
        }
        if (!piece.isEmpty())
            w.writeCharacters(piece);
        w.writeEndElement();
    }

    // A flag that is off and a mode that is not set are left out, and the reader's defaults apply.
    // The order extrude, tessellate, altitudeMode is again that of the schema.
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
        coordinates(coords, true);
        w.writeEndElement();
        w.writeEndElement();
    }

    void operator()(const KmlPoint& p)
    {
        // The fast path bypasses the XML writer, whose state stays right because the text opens
        // and closes its own elements. Placemark sits two levels deep, inside kml and Document,
        // hence its four leading spaces.
        if (plainSharedStylePoint(p)) {
            // The point of a shared style with a plain name (a polygon's
            // vertex, a million of them): the same text as below, put
            // together here, several times quicker than element by element.
            m_text += QStringLiteral("\n    <Placemark>\n      <name>") + p.name
                      + QStringLiteral("</name>\n      <styleUrl>#") + p.styleId
                      + QStringLiteral("</styleUrl>\n      <Point>\n        <coordinates>")
                      + coordinateText(p.coordinate)
                      + QStringLiteral("</coordinates>\n      </Point>\n    </Placemark>");
            if (m_tick)
                m_tick();
            drain();
            return;
        }
        placemarkStart(p.name, p.description, p.style, p.styleId);
        w.writeStartElement(QStringLiteral("Point"));
        // A KmlPoint has no extrude or tessellate field, so only the altitude mode can appear.
        geometryFlags(false, false, p.altitudeMode);
        coordinates({p.coordinate});
        w.writeEndElement();
        placemarkEnd();
    }

    void operator()(const KmlLineString& l)
    {
        placemarkStart(l.name, l.description, l.style, l.styleId);
        w.writeStartElement(QStringLiteral("LineString"));
        geometryFlags(l.extrude, l.tessellate, l.altitudeMode);
        coordinates(l.coordinates);
        w.writeEndElement();
        placemarkEnd();
    }

    void operator()(const KmlPolygon& p)
    {
        placemarkStart(p.name, p.description, p.style, p.styleId);
        w.writeStartElement(QStringLiteral("Polygon"));
        geometryFlags(p.extrude, p.tessellate, p.altitudeMode);
        // The outer ring goes before the holes, as the schema has it. Each ring is closed on its
        // own.
        ring(QStringLiteral("outerBoundaryIs"), p.outerBoundary);
        for (const auto& inner : p.innerBoundaries)
            ring(QStringLiteral("innerBoundaryIs"), inner);
        w.writeEndElement();
        placemarkEnd();
    }

private:
    // Must stay declared before the XML writer: members are built in order of declaration, and
    // that writer is given a pointer to this string.
    QString m_text;
    bool m_afterSharedStyle = false;

public:
    QXmlStreamWriter w;

private:
    std::function<void()> m_drain;
    std::function<void()> m_tick;
};

void checkPoint(const KmlPoint& point)
{
    checkStyle(point.style);
    checkCoordinates({point.coordinate});
}

// The line's length is tested before its values, so an empty line is reported as too short.
void checkLine(const KmlLineString& line)
{
    checkStyle(line.style);
    if (line.coordinates.size() < 2)
        throw Error(QStringLiteral("A KML line needs at least two positions."));
    checkCoordinates(line.coordinates);
}

// Three positions are enough because the writer repeats the first one where needed: a triangle
// given as three corners is written with four positions. Every hole is held to the same minimum as
// the outer ring.
void checkPolygon(const KmlPolygon& polygon)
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
}

// Shared by KmlDocument and KmlStream, so that both refuse the same ids and colours.
void checkSharedStyle(const QString& id, const KmlStyle& style)
{
    checkStyleId(id);
    checkStyle(style);
}

} // namespace

KmlDocument::KmlDocument(QString name) : m_name(std::move(name)) {}

void KmlDocument::addSharedStyle(const QString& id, const KmlStyle& style)
{
    // Checking comes before storing, here and in the methods below, so an exception leaves the
    // document unchanged and toXml() has no invalid values to meet.
    checkSharedStyle(id, style);
    m_sharedStyles.emplace_back(id, style);
}

void KmlDocument::addPoint(const KmlPoint& point)
{
    checkPoint(point);
    m_placemarks.emplace_back(point);
}

void KmlDocument::addLineString(const KmlLineString& line)
{
    checkLine(line);
    m_placemarks.emplace_back(line);
}

void KmlDocument::addPolygon(const KmlPolygon& polygon)
{
    checkPolygon(polygon);
    m_placemarks.emplace_back(polygon);
}

// Uses a writer without callbacks, so the whole text gathers in memory. Each call starts afresh
// from the stored items and may be repeated.
QByteArray KmlDocument::toXml() const
{
    Writer writer;
    writer.start(m_name);
    for (const auto& [id, style] : m_sharedStyles)
        writer.sharedStyle(id, style);
    // std::visit picks the writer's call operator that matches the kind of placemark held.
    for (const auto& placemark : m_placemarks)
        std::visit(writer, placemark);
    writer.end();
    return writer.out().toUtf8();
}

// The safe write's error is rethrown as KmlWriteError with the same message, so callers have one
// type to catch.
void KmlDocument::save(const QString& path) const
{
    try {
        writeFileSafely(path, toXml());
    } catch (const FileWriteError& e) {
        throw KmlWriteError(e.message());
    }
}

// ---------------------------------------------------------------------------
// The streamed document

class KmlStream::Impl {
public:
    // The file is opened before the other members are built, so a refused target throws at once.
    // The two callbacks hold this object's address, which is why it must stay where it was
    // created; KmlStream keeps it behind a pointer.
    Impl(const QString& path, ProgressCallback progress, qint64 total)
        : file(openFile(path)), ticker(std::move(progress), total),
          writer([this] { drain(); }, [this] { ticker.tick(); })
    {
    }

    // A function of its own so that the error can be translated while the member is being
    // initialised.
    static StreamedFile openFile(const QString& path)
    {
        try {
            return StreamedFile(path);
        } catch (const FileWriteError& e) {
            throw KmlWriteError(e.message());
        }
    }

    // What has gathered goes to the file once it is a piece's worth (and
    // all of it at the end).
    void drain(bool all = false)
    {
        QString& text = writer.out();
        // Waits for 524,288 characters unless everything is asked for, and then writes only if
        // something is left.
        if (text.size() < STREAM_PIECE_CHARS && !(all && !text.isEmpty()))
            return;
        try {
            // Drains come between positions or after whole elements, so converting piece by piece
            // cannot split a character.
            file.write(text.toUtf8());
        } catch (const FileWriteError& e) {
            throw KmlWriteError(e.message());
        }
        // Unlike clear(), truncating keeps the string's memory for the next piece. The XML writer
        // tracks its open elements apart from the text, so emptying the string under it does no
        // harm.
        text.truncate(0);
    }

    void placemarksBegin()
    {
        placemarksStarted = true;
    }

    StreamedFile file;
    ProgressTicker ticker;
    Writer writer;
    bool placemarksStarted = false;
};

KmlStream::KmlStream(const QString& path, const QString& name, ProgressCallback progress, qint64 total)
    : m_impl(std::make_unique<Impl>(path, std::move(progress), total))
{
    m_impl->ticker.report();
    m_impl->writer.start(name);
}

// Defined here because destroying the pointer needs the complete Impl class.
KmlStream::~KmlStream() = default;

void KmlStream::addSharedStyle(const QString& id, const KmlStyle& style)
{
    // Styles belong at the head of the document, and text already sent to the file cannot be
    // changed afterwards.
    if (m_impl->placemarksStarted)
        throw Error(QStringLiteral("A shared KML style comes before the first placemark."));
    checkSharedStyle(id, style);
    m_impl->writer.sharedStyle(id, style);
}

void KmlStream::addPoint(const KmlPoint& point)
{
    checkPoint(point);
    // Set only after the check has passed: a refused placemark writes nothing, and shared styles
    // may still follow it.
    m_impl->placemarksBegin();
    m_impl->writer(point);
}

void KmlStream::addLineString(const KmlLineString& line)
{
    checkLine(line);
    m_impl->placemarksBegin();
    m_impl->writer(line);
}

void KmlStream::addPolygon(const KmlPolygon& polygon)
{
    checkPolygon(polygon);
    m_impl->placemarksBegin();
    m_impl->writer(polygon);
}

// The order matters. The closing tags must be in the text before the last drain, and that drain
// must come before the file's commit, or the tail of the document, shorter than a full piece,
// would be missing.
void KmlStream::commit()
{
    m_impl->writer.end();
    m_impl->drain(true);
    try {
        m_impl->file.commit();
    } catch (const FileWriteError& e) {
        throw KmlWriteError(e.message());
    }
}

QString kmlColorFromRgb(QStringView rgb, int alpha)
{
    // One leading # is taken off; a second one counts as a character and fails the test.
    QStringView digits = rgb.startsWith(u'#') ? rgb.mid(1) : rgb;
    static const QString hex = QStringLiteral("0123456789abcdefABCDEF");
    bool ok = digits.size() == 6 && alpha >= 0 && alpha <= 255;
    for (const QChar c : digits)
        ok = ok && hex.contains(c);
    if (!ok)
        throw Error(QStringLiteral("\"%1\" is not a colour of the form #rrggbb.").arg(rgb.toString()));
    // The opacity is padded to two digits, so 5 gives "05". The colour pairs are then turned
    // round: "#ff8000" with opacity 255 becomes "ff0080ff".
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
    // Reached only by a value outside the enumeration; it falls back to KML's default mode.
    return QStringLiteral("clampToGround");
}

} // namespace qm

namespace qm {

KmlPoint kmlEndPoint(const QString& name, double lat, double lng, const std::optional<QString>& labelColor,
                     const QString& iconHref)
{
    KmlPoint point;
    point.name = name;
    // The parameters come as latitude, longitude, but the coordinate takes the longitude first.
    // Nothing is checked here; that happens when the point is added to a document.
    point.coordinate = {lng, lat, 0.0};
    point.style.label = KmlLabelStyle{labelColor, 1.0};
    point.style.icon = KmlIconStyle{iconHref, std::nullopt, std::nullopt};
    return point;
}

// Only fills in the structure. Too few positions or a malformed colour come to light when the line
// is added to a document. No shared style id is set, so the style goes inline.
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
