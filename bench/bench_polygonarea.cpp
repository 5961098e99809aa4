// The three areas of a polygon (WGS 84 latitude and longitude, a wavy ring
// of about 10 km across), end to end from the CSV file to the areas, next to
// GeographicLib's Planimeter -p 9 on the same vertices. Both sides run as
// whole processes, alternating, five pairs at each size (100,000 and
// 1,000,000 vertices unless sizes are given); see bench/pairs.h for what is
// printed. The ellipsoidal areas of both are compared. Then the same with
// the file's table held while the area is computed, as the window's
// Compute holds it: the peak of the computation above the table.
//
// At the first size also the area workbook (the equal-area ring with its
// cross products) next to writing the same table as CSV: both sides are
// whole processes that read the file and compute the rings first, the time
// compared is the write alone, timed inside each process alike; the peak
// memory is that of each whole process.
//
//   build/bench/bench_polygonarea [vertices ...]

#include "bench/pairs.h"
#include "bench/polygoninput.h"
#include "core/formats/csvreader.h"
#include "core/compute/polygonarea.h"
#include "core/compute/polygonworkbook.h"
#include "core/base/numbers.h"
#include "core/base/safefile.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

bool writeInputs(const QString& csvPath, const QString& planPath, int vertices)
{
    QByteArray csv = "Name,Latitude,Longitude\n";
    QByteArray plain;
    for (int i = 0; i < vertices; ++i) {
        const double t = 2.0 * M_PI * i / vertices;
        // A wavy ring, so that the edges are not all alike.
        const double r = 0.045 * (1.0 + 0.05 * std::sin(7.0 * t));
        const QByteArray lat = QByteArray::number(13.75 + r * std::sin(t), 'f', 10);
        const QByteArray lon = QByteArray::number(100.5 + r * std::cos(t), 'f', 10);
        csv += "V" + QByteArray::number(i + 1) + ',' + lat + ',' + lon + '\n';
        plain += lat + ' ' + lon + '\n';
    }
    QFile a(csvPath);
    QFile b(planPath);
    return a.open(QIODevice::WriteOnly) && a.write(csv) == csv.size() && b.open(QIODevice::WriteOnly)
        && b.write(plain) == plain.size();
}

// The project's side: the tool's computation from the CSV file; prints the
// ellipsoidal area. With `tableKept` the file's table stays while the
// area is computed, as the window holds its file during Compute: the
// computation's own peak above the table then shows.
int runOwnSide(const QString& csvPath, bool tableKept)
{
    try {
        qm::PolygonAreaInput in = bench::wgs84PolygonInput(csvPath);
        const QString catalogue = QStringLiteral(QM_RESOURCES_DIR "/database/coorrefsys.db");
        const QString ldps = QStringLiteral(QM_RESOURCES_DIR "/database/myldpdb.s3db");
        if (tableKept) {
            std::printf("%.4f\n", qm::computePolygonArea(catalogue, ldps, in).area(qm::ELLIPSOIDAL_AREA_KEY));
            return 0;
        }
        // The table is released once the vertices are read.
        const qm::PolygonRing vertices = qm::readPolygonRows(in);
        in.rows = {};
        const qm::AreaResult r = qm::computePolygonArea(catalogue, ldps, in, vertices);
        std::printf("%.4f\n", r.area(qm::ELLIPSOIDAL_AREA_KEY));
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
}

// The export side: the rings computed as for the tool's export, then the
// workbook or the same table as CSV; prints the seconds of the write alone.
int exportSide(bool workbook, const QString& csvPath, const QString& outPath)
{
    try {
        qm::PolygonAreaInput in;
        in.choice = qm::SystemChoice{qm::CrsGroup::Geographic, QVariant(qlonglong(6326)), QVariant()};
        in.rows = qm::parseCSV(csvPath).data;
        in.keepRings = true;
        const qm::PolygonRing vertices = qm::readPolygonRows(in);
        in.rows = {};
        const qm::AreaResult r = qm::computePolygonArea(
            QStringLiteral(QM_RESOURCES_DIR "/database/coorrefsys.db"),
            QStringLiteral(QM_RESOURCES_DIR "/database/myldpdb.s3db"), in, vertices);
        const qm::PolygonWorkbook book = qm::polygonWorkbookOf(r, false, QStringLiteral("Name"));
        QElapsedTimer timer;
        timer.start();
        if (workbook) {
            qm::writePolygonWorkbook(outPath, book);
        } else {
            // The vertex rows of the sheet: name, northing, easting and the
            // two cross products from the second vertex on.
            QByteArray out = "Name,Northing,Easting,Positive,Negative\r\n";
            const qm::PolygonRing& ring = book.laea;
            for (qsizetype i = 0; i < ring.size(); ++i) {
                const qm::PlanePoint& p = ring.point(i);
                out += ring.name(i).toUtf8() + ',' + qm::shortestFloatText(p.y).toLatin1() + ','
                       + qm::shortestFloatText(p.x).toLatin1();
                if (i > 0) {
                    const qm::PlanePoint& q = ring.point(i - 1);
                    out += ',' + qm::shortestFloatText(p.y * q.x).toLatin1() + ','
                           + qm::shortestFloatText(q.y * p.x).toLatin1();
                }
                out += "\r\n";
            }
            qm::writeFileSafely(outPath, out);
        }
        std::printf("%.6f\n", timer.nsecsElapsed() / 1e9);
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
}

double areaIn(const QByteArray& text, int field)
{
    const QList<QByteArray> fields = text.simplified().split(' ');
    return fields.size() > field ? std::abs(fields[field].toDouble()) : 0.0;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    qputenv("PROJ_DATA", QM_RESOURCES_DIR "/share/proj");
    const QStringList args = app.arguments();
    if (args.size() == 3 && (args[1] == QStringLiteral("--own") || args[1] == QStringLiteral("--window")))
        return runOwnSide(args[2], args[1] == QStringLiteral("--window"));
    if (args.size() == 5 && args[1] == QStringLiteral("--export"))
        return exportSide(args[2] == QStringLiteral("xlsx"), args[3], args[4]);
    const QString planimeter = QStandardPaths::findExecutable(QStringLiteral("Planimeter"));
    if (planimeter.isEmpty()) {
        std::fprintf(stderr, "Planimeter is not installed (Debian package geographiclib-tools)\n");
        return 1;
    }
    bool allOk = true;
    const std::vector<int> sizes = bench::sizes(args, 3);
    for (const int vertices : sizes) {
        QTemporaryDir dir;
        const QString csvPath = dir.filePath(QStringLiteral("ring.csv"));
        const QString planPath = dir.filePath(QStringLiteral("ring.txt"));
        if (!dir.isValid() || !writeInputs(csvPath, planPath, vertices)) {
            std::fprintf(stderr, "cannot write the input files\n");
            return 1;
        }
        bench::Run lastOwn, lastPeer;
        bench::Pairs pairs;
        const bool ok = bench::runPairs(
            bench::PAIRS, [&] { return lastOwn = bench::runSelf({QStringLiteral("--own"), csvPath}, dir.path()); },
            [&] {
                return lastPeer = bench::runProcess(planimeter, {QStringLiteral("-p"), QStringLiteral("9")},
                                                    dir.path(), planPath);
            },
            pairs, "polygon area");
        if (!ok)
            return 1;
        bench::report("polygon area, CSV file to the three areas", vertices, "project", "Planimeter", pairs,
                      "ratio at most 1, project peak at most 128 MiB at 1M");
        const double own = areaIn(lastOwn.out, 0), peer = areaIn(lastPeer.out, 2);
        std::printf("  ellipsoidal area: %.4f m2, Planimeter %.4f m2 (relative difference %.2e)\n", own, peer,
                    std::abs(own - peer) / peer);
        allOk = allOk && std::abs(own - peer) <= 1e-9 * peer;

        // The computation with the file's table held, as the window's
        // Compute runs it, next to Planimeter again.
        bench::Pairs held;
        if (!bench::runPairs(
                bench::PAIRS, [&] { return bench::runSelf({QStringLiteral("--window"), csvPath}, dir.path()); },
                [&] {
                    return bench::runProcess(planimeter, {QStringLiteral("-p"), QStringLiteral("9")}, dir.path(),
                                             planPath);
                },
                held, "polygon area, table held"))
            return 1;
        bench::report("polygon area with the file's table held (the window's Compute)", vertices, "project",
                      "Planimeter", held, "project peak at most 128 MiB at 1M");

        if (vertices != sizes.front())
            continue;
        // The workbook at the first size.
        if (!bench::runExportPairs(csvPath, dir, QStringLiteral("ring.xlsx"), QStringLiteral("ring_table.csv"),
                                   "area workbook export of the equal-area ring, the write alone", vertices))
            return 1;
    }
    return allOk ? 0 : 1;
}
