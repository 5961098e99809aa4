#pragma once
// A distance tool window (two point panels) on a data directory of its own:
// a copy of the catalogue, a points database and two marker images, the
// stand-in options dialog and the recording interaction. Helpers to fill a
// panel, drop a record and read the map page and KML outputs.

#include "core/geoprojrecord.h"
#include "widgets/geopointpanel.h"
#include "utm2geo_fixture.h"

#include <QLineEdit>
#include <QRegularExpression>
#include <QXmlStreamReader>

namespace twopoint {

using Call = qm::RecordingInteraction::Call;

inline QString catalogue()
{
    return qmtest::resourcesDir() + QStringLiteral("/database/coorrefsys.db");
}

template <class Dialog>
struct Tool {
    // `withCatalogue` false leaves the data directory without a catalogue.
    explicit Tool(const QString& title, double ratio = 1.0, bool withCatalogue = true)
    {
        QDir(dir.path()).mkpath(QStringLiteral("database"));
        if (withCatalogue)
            QFile::copy(catalogue(), dir.filePath(QStringLiteral("database/coorrefsys.db")));
        if (qmtest::makePointsDatabase(dir.path(), false).isEmpty())
            qFatal("cannot build the points database");
        QStringList markers;
        for (int i = 0; i < 11; ++i)
            markers << dir.filePath(QStringLiteral("markers/%1.png").arg(i == 10 ? QStringLiteral("FF0000")
                                                                                 : QStringLiteral("00000%1").arg(i)));
        settings().setValue(QStringLiteral("PinMarkerFiles"), markers);
        dialog = std::make_unique<Dialog>(
            qm::toolContext(nullptr, &options, ratio, QStringLiteral("TESTKEY"), title, dir.path()));
    }

    qm::UserSettings& settings() { return options.getSettings(); }
    QString pointsFile() const { return dir.filePath(QStringLiteral("database/mycoordinatesdb.s3db")); }

    void show()
    {
        dialog->show();
        QVERIFY(QTest::qWaitForWindowExposed(dialog.get()));
    }

    qm::GeoPointPanel& panel(int n) { return n == 1 ? dialog->form.panel1 : dialog->form.panel2; }

    // Fills a panel after switching its combo to `format` (which converts
    // what the panel held, then is overwritten).
    void setPoint(int n, const QString& name, const QString& lat, const QString& lng, int format)
    {
        panel(n).comboBoxAngFormat->setCurrentIndex(format);
        panel(n).lineEditName->setText(name);
        panel(n).lineEditLat->setText(lat);
        panel(n).lineEditLong->setText(lng);
    }
    QStringList texts(int n) { return {panel(n).lineEditName->text(), panel(n).lineEditLat->text(), panel(n).lineEditLong->text()}; }
    QString distance() const { return dialog->form.lineEditDistance->text(); }

    QList<Call> boxes() const { return rec.calls(Call::MessageBox); }

    QTemporaryDir dir;
    utmtest::FakeOptions options;
    qm::RecordingInteraction rec;
    qm::ScopedInteraction use{rec};
    std::unique_ptr<Dialog> dialog;
};

// A point record as the points browser drags it.
inline QString pointRecord(const QString& name, const QString& y, const QString& x, int pointGroup = 0,
                           int crs = 4326, int angleFormat = 0)
{
    qm::GeoProjRecord r;
    r.PointName = name;
    r.Y = y;
    r.X = x;
    r.Height = QString(QLatin1String(""));
    r.VertRef = -1;
    r.PointGroup = pointGroup;
    r.CRS = crs;
    r.DatumCode = 6326;
    r.AngleFormat = angleFormat;
    return *qm::writeGeoProjRecord(r);
}

// The vertices of the first polyline of a map page, (lat, lng) as written.
inline QList<QPair<double, double>> polylineVertices(const QString& html)
{
    QList<QPair<double, double>> out;
    const qsizetype start = html.indexOf(QStringLiteral("new google.maps.Polyline("));
    if (start < 0)
        return out;
    const qsizetype end = html.indexOf(QStringLiteral("});"), start);
    static const QRegularExpression vertex(QStringLiteral("LatLng\\((-?[0-9.]+), (-?[0-9.]+)\\)"));
    auto it = vertex.globalMatch(html.mid(start, end - start));
    while (it.hasNext()) {
        const auto m = it.next();
        out << QPair<double, double>{m.captured(1).toDouble(), m.captured(2).toDouble()};
    }
    return out;
}

inline int pageZoom(const QString& html)
{
    static const QRegularExpression zoom(QStringLiteral("zoom: (\\d+),"));
    const auto m = zoom.match(html);
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

// The map's centre (lat, lng) as written.
inline QPair<double, double> pageCentre(const QString& html)
{
    static const QRegularExpression centre(QStringLiteral("center: new google.maps.LatLng\\((-?[0-9.]+), (-?[0-9.]+)\\)"));
    const auto m = centre.match(html);
    return m.hasMatch() ? QPair<double, double>{m.captured(1).toDouble(), m.captured(2).toDouble()} : QPair<double, double>{0.0, 0.0};
}

// The placemarks of a KML file: element name -> text for every element
// inside each placemark (the last one of a name wins).
inline QList<QMap<QString, QString>> placemarks(const QByteArray& xml)
{
    QList<QMap<QString, QString>> out;
    QXmlStreamReader r(xml);
    bool inside = false;
    while (!r.atEnd()) {
        r.readNext();
        if (r.isStartElement() && r.name() == QLatin1String("Placemark")) {
            out << QMap<QString, QString>();
            inside = true;
        } else if (r.isEndElement() && r.name() == QLatin1String("Placemark")) {
            inside = false;
        } else if (inside && r.isStartElement()) {
            const QString name = r.name().toString();
            if (name != QLatin1String("Style") && name != QLatin1String("Point") && name != QLatin1String("LineString")
                && !name.endsWith(QLatin1String("Style")) && name != QLatin1String("Icon"))
                out.last()[name] = r.readElementText();
        }
    }
    return out;
}

} // namespace twopoint
