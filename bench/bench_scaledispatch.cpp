// Cost of the scale-factor dispatch for many points of one system (UTM zone
// 47N, EPSG 32647), as the file transformation tool calls it: once per point,
// every call repeating its catalogue lookups on a fresh connection each.
//
// Reported, all on the same points in the same run:
//   dispatch   computeGridPointScaleFactor + computeGridConvergence per point
//   prepared   PreparedScaleDispatch: one lookup, then both factors per point
//   formulas   the same two formulas after a single lookup (the cost of the
//              arithmetic alone)
//   proj -S    PROJ's command-line tool computing its factors for the points
//              (process start included), the reference
// Times are per point, with ratios against proj -S.
//
// Usage: bench_scaledispatch [points] [catalogue.db]   (default 100000)

#include "core/crs/catalogue.h"
#include "core/base/numbers.h"
#include "core/crs/scaledispatch.h"
#include "core/geodesy/scalefactors.h"
#include "core/crs/units.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QStandardPaths>
#include <cstdio>
#include <sys/resource.h>
#include <unistd.h>
#include <vector>

using namespace qm;

namespace {

struct Point {
    double lat;
    double lon;
};

std::vector<Point> makePoints(int n)
{
    // A regular spread over the zone (0..20 N, 96..102 E).
    std::vector<Point> pts;
    pts.reserve(static_cast<std::size_t>(n));
    const int side = 400;
    for (int i = 0; i < n; ++i) {
        const double u = (i % side) / double(side - 1);
        const double v = ((i / side) % side) / double(side - 1);
        pts.push_back({20.0 * v, 96.0 + 6.0 * u});
    }
    return pts;
}

void print(const QString& line)
{
    std::printf("%s\n", line.toUtf8().constData());
    std::fflush(stdout);
}

QString perPoint(qint64 ns, int n)
{
    return formatFixed(double(ns) / n / 1000.0, 3) + QStringLiteral(" us/point");
}

long peakRssKiB()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    const int n = args.size() > 1 ? args[1].toInt() : 100000;
    const QString catalogue =
        args.size() > 2 ? args[2] : QStringLiteral(QM_RESOURCES_DIR "/database/coorrefsys.db");
    if (n <= 0) {
        print(QStringLiteral("usage: bench_scaledispatch [points] [catalogue.db]"));
        return 2;
    }
    const auto points = makePoints(n);
    const QVariant code(32647);
    const auto ellipsoid = queryEllipsoidParameters(catalogue, queryEllipsoidFromDatumCode(catalogue, 6326));
    if (!ellipsoid) {
        print(QStringLiteral("cannot read the WGS 84 ellipsoid from ") + catalogue);
        return 1;
    }
    print(QStringLiteral("points: %1 on EPSG 32647, catalogue %2").arg(n).arg(catalogue));

    // The unit lookups of the two unused parameter slots write their "Error"
    // lines on every call; keep them out of the report.
    std::fflush(stdout);
    const int savedStdout = dup(fileno(stdout));
    if (!std::freopen("/dev/null", "w", stdout))
        return 1;

    // 1. The dispatch, one lookup chain per call.
    QElapsedTimer t;
    t.start();
    double checksum = 0;
    for (const Point& p : points) {
        checksum += computeGridPointScaleFactor(catalogue, code, *ellipsoid, p.lat, p.lon).value_or(0);
        checksum += computeGridConvergence(catalogue, code, *ellipsoid, p.lat, p.lon).value_or(0);
    }
    const qint64 dispatchNs = t.nsecsElapsed();
    const long rssAfterDispatch = peakRssKiB();

    // 2. The formulas alone after one lookup.
    const auto params = correctUOM2Target(queryProjectedParams(catalogue, code, 9807));
    std::fflush(stdout);
    dup2(savedStdout, fileno(stdout));
    close(savedStdout);

    const auto e = ellipsoidValues(*ellipsoid);
    const auto pv = parameterValues(params);
    t.restart();
    double checksum2 = 0;
    for (const Point& p : points) {
        const auto f = computeTMPointFactors(e, p.lat, p.lon, pv);
        checksum2 += f ? f->k + f->gamma : 0.0;
    }
    const qint64 formulaNs = t.nsecsElapsed();

    // 3. The prepared dispatch, as a run over a file uses it.
    t.restart();
    const auto prepared = PreparedScaleDispatch::forSystem(catalogue, code, *ellipsoid);
    double checksum3 = 0;
    for (const Point& p : points) {
        checksum3 += prepared.scaleFactor(p.lat, p.lon).value_or(0);
        checksum3 += prepared.convergence(p.lat, p.lon).value_or(0);
    }
    const qint64 preparedNs = t.nsecsElapsed();

    // 4. proj -S on the same points.
    qint64 projNs = -1;
    const QString proj = QStandardPaths::findExecutable(QStringLiteral("proj"));
    if (!proj.isEmpty()) {
        QByteArray input;
        input.reserve(n * 24);
        for (const Point& p : points)
            input += (formatFixed(p.lon, 9) + QLatin1Char(' ') + formatFixed(p.lat, 9) + QLatin1Char('\n')).toLatin1();
        QProcess process;
        t.restart();
        process.start(proj, {QStringLiteral("-S"), QStringLiteral("+proj=utm"), QStringLiteral("+zone=47"),
                             QStringLiteral("+ellps=WGS84")});
        if (process.waitForStarted()) {
            process.write(input);
            process.closeWriteChannel();
            QByteArray out;
            while (process.state() != QProcess::NotRunning || process.bytesAvailable() > 0) {
                process.waitForReadyRead(1000);
                out += process.readAllStandardOutput();
            }
            if (process.exitCode() == 0 && out.count('\n') == n)
                projNs = t.nsecsElapsed();
        }
    }

    print(QStringLiteral("dispatch (GSF + convergence): ") + perPoint(dispatchNs, n)
          + QStringLiteral(", total ") + formatFixed(dispatchNs / 1e9, 2) + QStringLiteral(" s"));
    print(QStringLiteral("formulas only:                ") + perPoint(formulaNs, n));
    print(QStringLiteral("prepared dispatch:            ") + perPoint(preparedNs, n));
    if (projNs > 0) {
        print(QStringLiteral("proj -S (reference):          ") + perPoint(projNs, n));
        print(QStringLiteral("ratio dispatch / proj -S:     ") + formatFixed(double(dispatchNs) / projNs, 1));
        print(QStringLiteral("ratio formulas / proj -S:     ") + formatFixed(double(formulaNs) / projNs, 3));
        print(QStringLiteral("ratio prepared / proj -S:     ") + formatFixed(double(preparedNs) / projNs, 3));
    } else {
        print(QStringLiteral("proj -S: not available, no reference ratio"));
    }
    print(QStringLiteral("ratio dispatch / formulas:    ") + formatFixed(double(dispatchNs) / formulaNs, 0));
    print(QStringLiteral("peak RSS after dispatch: %1 KiB, at end: %2 KiB").arg(rssAfterDispatch).arg(peakRssKiB()));
    // Keeps the loops from being optimised away, and shows both paths agree.
    print(QStringLiteral("checksums: ") + formatFixed(checksum, 6) + QLatin1Char(' ') + formatFixed(checksum2, 6)
          + QLatin1Char(' ') + formatFixed(checksum3, 6));
    return 0;
}
