#pragma once
// A small writer of KML 2.2 documents: placemarks holding a point, a line
// string or a polygon, each with its own style (label, icon, line and
// polygon colours, widths, altitude modes) or with a style the document
// declares once and many placemarks name (a shared style). The tools write
// their map output with it and hand the file to Google Earth or whatever
// the desktop opens .kml files with.
//
//   qm::KmlDocument kml;
//   kml.addPoint({.name = name, .coordinate = {lng, lat},
//                 .style = {.label = qm::KmlLabelStyle{"ff00ffff", 1.0},
//                           .icon = qm::KmlIconStyle{.href = iconPath}}});
//   kml.save(path); // throws KmlWriteError
//
// Texts are escaped by the XML writer; characters that XML 1.0 cannot hold
// at all (control characters) become U+FFFD. Coordinates are written as
// exact decimals (longitude, latitude, altitude), never in the locale.
//
// A document of many placemarks (a polygon of a million vertices) is written
// to its file as it is made, with KmlStream, instead of held whole: the
// same elements, a piece at a time into the shared safe write's temporary
// file, renamed over the target only at commit().

#include "core/base/errors.h"
#include "core/base/progress.h"
#include "core/geodesy/geoposition.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringView>
#include <memory>
#include <optional>
#include <variant>
#include <vector>

namespace qm {

// The file could not be written; the message names the file and the cause.
class KmlWriteError : public Error {
public:
    using Error::Error;
};

enum class KmlAltitudeMode { ClampToGround, RelativeToGround, Absolute };

// Decimal degrees and metres. The longitude is written within [-180, 180]
// (qm::longitudeWithin180): 180.1 as -179.9.
struct KmlCoordinate {
    double lng = 0.0;
    double lat = 0.0;
    double alt = 0.0;
};

// Colours are KML's eight hexadecimal digits in alpha, blue, green, red
// order ("ff00ffff" is opaque yellow); see kmlColorFromRgb.
struct KmlLabelStyle {
    // No value: no colour written, the viewer's own applies.
    std::optional<QString> color = QStringLiteral("ffffffff");
    double scale = 1.0;
};

struct KmlIconStyle {
    QString href; // written even when empty: an empty icon reference
    std::optional<QString> color;
    std::optional<double> scale;
};

struct KmlLineStyle {
    QString color = QStringLiteral("ffffffff");
    double width = 1.0;
};

struct KmlPolyStyle {
    QString color = QStringLiteral("ffffffff");
    bool fill = true;
    bool outline = true;
};

struct KmlStyle {
    std::optional<KmlLabelStyle> label;
    std::optional<KmlIconStyle> icon;
    std::optional<KmlLineStyle> line;
    std::optional<KmlPolyStyle> poly;
};

// The placemarks below carry `style` inline, or, when `styleId` is set, name
// the shared style of that id (<styleUrl>#id</styleUrl>) instead.
struct KmlPoint {
    QString name;
    QString description;
    KmlCoordinate coordinate;
    KmlStyle style;
    QString styleId;
    std::optional<KmlAltitudeMode> altitudeMode;
};

struct KmlLineString {
    QString name;
    QString description;
    QList<KmlCoordinate> coordinates;
    KmlStyle style;
    QString styleId;
    std::optional<KmlAltitudeMode> altitudeMode;
    bool tessellate = false;
    bool extrude = false;
};

// The outer ring and any holes. A ring whose last position differs from its
// first is closed by the writer, as KML requires.
struct KmlPolygon {
    QString name;
    QString description;
    QList<KmlCoordinate> outerBoundary;
    QList<QList<KmlCoordinate>> innerBoundaries;
    KmlStyle style;
    QString styleId;
    std::optional<KmlAltitudeMode> altitudeMode;
    bool tessellate = false;
    bool extrude = false;
};

class KmlDocument {
public:
    explicit KmlDocument(QString name = QString());

    // A style written once at the head of the document under `id` (letters,
    // digits, '_' and '-'), for the placemarks whose styleId names it.
    // Throws qm::Error for a colour that is not eight hexadecimal digits or
    // an id of other characters.
    void addSharedStyle(const QString& id, const KmlStyle& style);
    // Placemarks are written in the order they were added. Each throws
    // qm::Error for a colour that is not eight hexadecimal digits, a
    // coordinate that is not finite, a line with fewer than two positions
    // or a ring with fewer than three.
    void addPoint(const KmlPoint& point);
    void addLineString(const KmlLineString& line);
    void addPolygon(const KmlPolygon& polygon);

    qsizetype placemarkCount() const { return qsizetype(m_placemarks.size()); }

    // The whole document, UTF-8 with XML declaration.
    QByteArray toXml() const;

    // Writes the document to `path` through the shared safe write
    // (core/base/safefile.h), so a failed write leaves an existing file as it
    // was. Throws KmlWriteError, with the safe write's message, when the
    // file cannot or must not be written.
    void save(const QString& path) const;

private:
    QString m_name;
    std::vector<std::pair<QString, KmlStyle>> m_sharedStyles;
    std::vector<std::variant<KmlPoint, KmlLineString, KmlPolygon>> m_placemarks;
};

// A KML document written to its file as it is made:
//
//   KmlStream kml(path);                  // a refused target throws here
//   kml.addSharedStyle(QStringLiteral("vertex"), style);   // before any placemark
//   kml.addPoint(point); ...              // into the temporary file
//   kml.commit();                         // flushed, synced, renamed
//
// The file holds what KmlDocument::toXml() gives for the same calls. Memory
// stays at a piece of the file however many placemarks. `progress`, when
// given, is told of every position written (of `total` positions) and ends
// the writing with CancelledError when it says stop. Without a successful
// commit() the temporary file goes and the target stays as it was. Every
// call throws KmlWriteError when the file cannot be written, and qm::Error
// for a placemark KmlDocument refuses.
class KmlStream {
public:
    explicit KmlStream(const QString& path, const QString& name = QString(), ProgressCallback progress = {},
                       qint64 total = 0);
    ~KmlStream();
    KmlStream(const KmlStream&) = delete;
    KmlStream& operator=(const KmlStream&) = delete;

    void addSharedStyle(const QString& id, const KmlStyle& style);
    void addPoint(const KmlPoint& point);
    void addLineString(const KmlLineString& line);
    void addPolygon(const KmlPolygon& polygon);
    void commit();

private:
    class Impl;
    std::unique_ptr<Impl> m_impl;
};

// "#rrggbb" (or "rrggbb") and an opacity 0..255 as a KML colour "aabbggrr";
// the colour digits keep their letter case, the opacity is lower case.
// Throws qm::Error for any other text or an opacity outside 0..255.
QString kmlColorFromRgb(QStringView rgb, int alpha = 255);

// The text KML uses for an altitude mode ("clampToGround", ...).
QString kmlAltitudeModeText(KmlAltitudeMode mode);

} // namespace qm

namespace qm {

// The placemark of a line's end point as the distance tools write it: label
// scale 1 with `labelColor` when given (else the viewer's own), and the icon
// reference `iconHref`, written even when empty.
KmlPoint kmlEndPoint(const QString& name, double lat, double lng, const std::optional<QString>& labelColor,
                     const QString& iconHref);

// A line through `positions` in order, extruded
// and clamped to the ground, in `color` (KML aabbggrr) and `width` pixels.
KmlLineString kmlGroundLine(const QString& name, const QString& description,
                            const std::vector<GeoPosition>& positions, const QString& color, double width);

} // namespace qm
