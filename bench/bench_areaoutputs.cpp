// The outputs of the polygon area tool after a Compute, next to the CSV
// export of the same polygon: the KML file and the map page, each against
// the CSV file. Every side is a whole process that reads the CSV file and
// computes the polygon as the window does (the file's table held, the rings
// kept for the export), then makes its output; a fourth side only computes,
// for the peak of the Compute alone. Five runs of each side, alternating;
// printed per size: the output's own time (timed inside each process
// alike) as median [min-max] and its ratio to the CSV export's median, the
// whole process's time, and the peak memory of each side with what it adds
// to the Compute's peak.
//
// The map page is built as the window builds it (the vertices' pins and the
// polygon read from the ring as the page is written) and taken once more as
// UTF-8, as the map window hands it on.
//
// Goals at 1,000,000 vertices: the KML file and the map page each add at
// most 150 MiB to the Compute's peak and take at most twice the CSV
// export's time.
//
//   build/bench/bench_areaoutputs [vertices ...]

#include "bench/pairs.h"
#include "bench/polygoninput.h"
#include "core/compute/polygonarea.h"
#include "core/compute/polygonexport.h"
#include "core/formats/csvreader.h"
#include "mappage/linepage.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <cmath>
#include <cstdio>
#include <map>

namespace {

bool writeInput(const QString& csvPath, int vertices)
{
    QByteArray csv = "Name,Latitude,Longitude\n";
    for (int i = 0; i < vertices; ++i) {
        const double t = 2.0 * M_PI * i / vertices;
        const double r = 0.045 * (1.0 + 0.05 * std::sin(7.0 * t));
        csv += "V" + QByteArray::number(i + 1) + ',' + QByteArray::number(13.75 + r * std::sin(t), 'f', 10) + ','
               + QByteArray::number(100.5 + r * std::cos(t), 'f', 10) + '\n';
    }
    QFile f(csvPath);
    return f.open(QIODevice::WriteOnly) && f.write(csv) == csv.size();
}

// One side: the Compute as the window runs it, then the output `kind`
// ("compute", "csv", "kml", "map") into `outPath`; prints the seconds of
// the output alone.
int runSide(const QString& kind, const QString& csvPath, const QString& outPath)
{
    try {
        qm::PolygonAreaInput in = bench::wgs84PolygonInput(csvPath);
        in.keepRings = kind == QLatin1String("csv");
        const qm::AreaResult r = qm::computePolygonArea(QStringLiteral(QM_RESOURCES_DIR "/database/coorrefsys.db"),
                                                        QStringLiteral(QM_RESOURCES_DIR "/database/myldpdb.s3db"), in);
        QElapsedTimer timer;
        timer.start();
        if (kind == QLatin1String("csv")) {
            qm::writePolygonCsv(outPath, r.laea);
        } else if (kind == QLatin1String("kml")) {
            qm::PolygonKmlOptions options;
            options.outlineColour = QStringLiteral("#ffff7f");
            options.fillColour = QStringLiteral("#aa55ff");
            options.vertexIcon = options.centroidIcon = QStringLiteral("/markers/FF0000.png");
            qm::writePolygonKml(outPath, options, r.wgs84, r.centroidWgs84, QStringLiteral("1.000 m²"));
        } else if (kind == QLatin1String("map")) {
            const qm::PolygonRing& ring = r.wgs84;
            qm::LinePage page;
            page.centre = {r.centroidWgs84.y, r.centroidWgs84.x};
            page.zoom = 16;
            page.pins.push_back({r.centroidWgs84.y, r.centroidWgs84.x, QStringLiteral("#FF0000"),
                                 QStringLiteral("Ground-based area = 1.000 m²")});
            page.pinSeries = qm::LinePagePinSeries{ring.size(), QStringLiteral("#0000FF"), [&ring](qsizetype i) {
                                                       const qm::PlanePoint& p = ring.point(i);
                                                       return qm::LinePagePin{p.y, p.x, QString(), ring.name(i)};
                                                   }};
            page.areaColour = QStringLiteral("#aa55ff");
            page.areaCount = ring.size();
            page.areaAt = [&ring](qsizetype i) {
                const qm::PlanePoint& p = ring.point(i);
                return qm::GeoPosition{p.y, p.x};
            };
            page.areaIsPinSeries = true;
            const QString html = qm::linePageHtml(page);
            const QByteArray handedOn = html.toUtf8();
            std::fprintf(stderr, "page of %lld characters\n", static_cast<long long>(handedOn.size()));
        }
        std::printf("%.6f\n", timer.nsecsElapsed() / 1e9);
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() == 5 && args[1] == QLatin1String("--side"))
        return runSide(args[2], args[3], args[4]);

    std::vector<int> sizes;
    for (int i = 1; i < args.size(); ++i)
        sizes.push_back(args[i].toInt());
    if (sizes.empty())
        sizes = {1000000};
    QTemporaryDir dir;
    const QStringList kinds{QStringLiteral("compute"), QStringLiteral("csv"), QStringLiteral("kml"),
                            QStringLiteral("map")};
    constexpr int RUNS = 5;
    for (const int n : sizes) {
        const QString csv = dir.filePath(QStringLiteral("ring.csv"));
        if (!writeInput(csv, n)) {
            std::fprintf(stderr, "cannot write the input\n");
            return 1;
        }
        std::map<QString, std::vector<double>> own, whole;
        std::map<QString, long> peak;
        for (int run = 0; run < RUNS; ++run) {
            for (const QString& kind : kinds) {
                const QString out = dir.filePath(QStringLiteral("out.") + kind);
                const bench::Run r = bench::runSelf({QStringLiteral("--side"), kind, csv, out}, dir.path());
                if (!r.ok) {
                    std::fprintf(stderr, "the %s side failed\n", qPrintable(kind));
                    return 1;
                }
                own[kind].push_back(r.out.trimmed().toDouble());
                whole[kind].push_back(r.seconds);
                peak[kind] = std::max(peak[kind], r.peakKiB);
                QFile::remove(out);
            }
        }
        std::printf("Polygon of %d vertices, %d runs of each side:\n", n, RUNS);
        const double csvMedian = bench::spread(own[QStringLiteral("csv")]).median;
        for (const QString& kind : kinds) {
            const bench::Spread o = bench::spread(own[kind]);
            const bench::Spread w = bench::spread(whole[kind]);
            std::printf("  %-8s output %.3f s [%.3f-%.3f]", qPrintable(kind), o.median, o.min, o.max);
            if (kind != QLatin1String("compute"))
                std::printf(", %.2f x the CSV export's", csvMedian > 0 ? o.median / csvMedian : 0.0);
            std::printf("; whole run %.2f s [%.2f-%.2f]; peak %.1f MiB", w.median, w.min, w.max,
                        peak[kind] / 1024.0);
            if (kind != QLatin1String("compute"))
                std::printf(" (%+.1f MiB on the Compute's)", (peak[kind] - peak[QStringLiteral("compute")]) / 1024.0);
            std::printf("\n");
        }
    }
    return 0;
}
