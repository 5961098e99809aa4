#pragma once
// The drawables of a map page that are objects of their own: marker icons,
// markers, info windows, the marker dropper, routes and text labels.

#include "mappage/plotteroptions.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>

namespace pinora::detail {

class Writer;

// Where marker images come from: the writer's own drawn images, or a folder
// of "RRGGBB.png" files and "clear.png".
struct IconSource {
    QString folder; // empty: the built-in images

    QString path(const QString& name) const;
    bool exists(const QString& name) const;
    // Throws qm::Error naming the file when it cannot be read.
    QString dataUrl(const QString& name) const;
};

class MarkerIcon {
public:
    MarkerIcon(const QVariant& color, const IconSource& icons);
    void write(Writer& w, QStringList& colorCache) const;

    QString color;  // "#RRGGBB"
    QString name;   // "marker_icon_RRGGBB"
    QString icon;   // data URL

};

class Marker {
public:
    struct Options {
        std::optional<QString> name;
        std::optional<QString> title;
        std::optional<QString> label;
        std::optional<QString> icon;
        std::optional<bool> draggable;
    };
    Marker(QString position, Options options);
    void write(Writer& w) const;

private:
    QString m_position;
    Options m_options;
};

class MarkerInfoWindow {
public:
    MarkerInfoWindow(QString markerName, QString content);
    void write(Writer& w, int infoMarkerIndex) const;

private:
    QString m_markerName;
    QString m_content;
};

class MarkerDropper {
public:
    static constexpr QStringView MARKER_NAME = u"dropped_marker";
    static constexpr QStringView EVENT_OBJECT_NAME = u"event";

    MarkerDropper(const QVariant& color, const DropperOptions& options, const IconSource& icons);
    void write(Writer& w, QStringList& colorCache) const;

private:
    MarkerIcon m_markerIcon;
    Marker m_marker;
};

class Route {
public:
    Route(const RoutePoint& origin, const RoutePoint& destination, const RouteOptions& options);
    void write(Writer& w) const;

private:
    QString m_origin;
    QString m_destination;
    QString m_travelMode;
    QStringList m_waypoints;
};

class Text {
public:
    Text(double lat, double lng, QString text, const TextOptions& options, const IconSource& icons);
    void write(Writer& w) const;

private:
    QString m_position;
    QString m_text;
    QString m_color;
    QString m_icon;
};

// The LatLng text of a route point of two or three numbers.
QString routePointText(const RoutePoint& point);
// The text of a JavaScript boolean.
inline QString jsBool(bool b) { return b ? QStringLiteral("true") : QStringLiteral("false"); }

} // namespace pinora::detail
