// One click's core computation in the point tools with the chosen system
// prepared (what a tool window keeps between clicks), next to PROJ doing the
// same point's work directly: proj_trans from the grid point to latitude and
// longitude (EPSG 32647 to EPSG 4326), then proj_factors of the projection
// (+proj=utm +zone=47 +ellps=WGS84) there.
//
//   point scale factor    computeGridPointScale on UTM zone 47N (EPSG 32647),
//                         an ellipsoidal height of 500 m
//   point transformation  PreparedPointTransform from UTM zone 47N to WGS 84
//                         latitude and longitude, with the source's factors
//
// Both sides are timed the same way, in this process: a round of calls on
// the same point, per call; the two sides alternate, 7 pairs (the number of
// calls per round can be given). Printed per computation: microseconds per
// call and the ratio project / PROJ as median [min-max], and the first call
// of a window (preparation included) next to a click that prepares
// everything again, as the tools did before they kept the system.
//
//   build/bench/bench_pointclick [calls per round]

#include "bench/pairs.h"
#include "core/compute/gridscale.h"
#include "core/compute/pointtransform.h"
#include "core/crs/systemset.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <cmath>
#include <cstdio>
#include <functional>
#include <proj.h>

using namespace qm;

namespace {

const QString CATALOGUE = QStringLiteral(QM_RESOURCES_DIR "/database/coorrefsys.db");
const QString LDPS = QStringLiteral(QM_RESOURCES_DIR "/database/myldpdb.s3db");
// 13.5 N, 101.5 E on UTM zone 47N.
constexpr double EASTING = 770627.461251;
constexpr double NORTHING = 1493808.858371;

volatile double sink = 0.0;

// Microseconds per call of `call` over `calls` calls.
double perCall(int calls, const std::function<double()>& call)
{
    QElapsedTimer t;
    t.start();
    double sum = 0.0;
    for (int i = 0; i < calls; ++i)
        sum += call();
    const double us = t.nsecsElapsed() / 1000.0 / calls;
    sink = sink + sum;
    return us;
}

struct Peer {
    PJ_CONTEXT* ctx = proj_context_create();
    PJ* toLonLat = nullptr;
    PJ* projection = nullptr;

    Peer()
    {
        PJ* raw = proj_create_crs_to_crs(ctx, "EPSG:32647", "EPSG:4326", nullptr);
        toLonLat = proj_normalize_for_visualization(ctx, raw);
        proj_destroy(raw);
        // The projection itself: proj_factors on the CRS object would build
        // its operation again at every call.
        projection = proj_create(ctx, "+proj=utm +zone=47 +ellps=WGS84");
    }
    ~Peer()
    {
        proj_destroy(toLonLat);
        proj_destroy(projection);
        proj_context_destroy(ctx);
    }
    bool ok() const { return toLonLat && projection; }

    // Longitude and latitude of the grid point, then k and the convergence.
    double click() const
    {
        const PJ_COORD ll = proj_trans(toLonLat, PJ_FWD, proj_coord(EASTING, NORTHING, 0, 0));
        const PJ_FACTORS f =
            proj_factors(projection, proj_coord(proj_torad(ll.lp.lam), proj_torad(ll.lp.phi), 0, 0));
        return f.meridional_scale + f.meridian_convergence;
    }
};

void report(const char* what, int calls, const std::function<double()>& own, const Peer& peer)
{
    std::vector<double> ownUs, peerUs, ratio;
    for (int i = 0; i < 7; ++i) {
        double o = 0, p = 0;
        if (i % 2 == 0) {
            o = perCall(calls, own);
            p = perCall(calls, [&] { return peer.click(); });
        } else {
            p = perCall(calls, [&] { return peer.click(); });
            o = perCall(calls, own);
        }
        ownUs.push_back(o);
        peerUs.push_back(p);
        ratio.push_back(o / p);
    }
    std::printf("%s, %d calls a round, 7 pairs (median [min-max]):\n", what, calls);
    bench::printSpread("project per call", bench::spread(ownUs), " us", 2);
    bench::printSpread("PROJ per call", bench::spread(peerUs), " us", 2);
    bench::printSpread("ratio (project / PROJ)", bench::spread(ratio), "", 2);
    std::printf("  goal: at most 100 us per call after the first with the same system\n");
}

double millisecondsOf(const std::function<void()>& work)
{
    QElapsedTimer t;
    t.start();
    work();
    return t.nsecsElapsed() / 1e6;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    qputenv("PROJ_DATA", QM_RESOURCES_DIR "/share/proj");
    const QStringList args = app.arguments();
    const int calls = args.size() > 1 && args[1].toInt() > 0 ? args[1].toInt() : 2000;
    const Peer peer;
    if (!peer.ok()) {
        std::fprintf(stderr, "PROJ cannot create the peer's objects\n");
        return 1;
    }
    try {
        const SystemChoice utm{CrsGroup::Projected, QVariant(qlonglong(6326)), QVariant(qlonglong(32647))};
        const SystemChoice wgs84{CrsGroup::Geographic, QVariant(qlonglong(6326)), QVariant()};
        const TypedHeight height{500.0, VerticalReference::Ellipsoidal};

        // The first click of a window: preparation and one call.
        double firstScale = 0, firstTransform = 0;
        std::optional<GridScaleSystem> system;
        std::optional<PreparedPointTransform> transform;
        const double prepareScale = millisecondsOf([&] {
            system.emplace(CATALOGUE, LDPS, utm);
            firstScale = computeGridPointScale(*system, EASTING, NORTHING, height, nullptr).factors->gsf;
        });
        const double prepareTransform = millisecondsOf([&] {
            transform.emplace(CATALOGUE, LDPS, PanelSystem{utm, buildProjectionSet(CATALOGUE, LDPS, utm)},
                              PanelSystem{wgs84, buildProjectionSet(CATALOGUE, LDPS, wgs84)});
            firstTransform = *transform->transform(EASTING, NORTHING).sourceFactors.scaleFactor;
        });
        // A click that prepares everything again (the tools before).
        std::vector<double> unprepared;
        for (int i = 0; i < 5; ++i)
            unprepared.push_back(millisecondsOf([&] {
                const GridScaleSystem s(CATALOGUE, LDPS, utm);
                sink = sink + computeGridPointScale(s, EASTING, NORTHING, height, nullptr).factors->gsf;
            }));

        const double peerK = proj_factors(peer.projection, proj_coord(proj_torad(101.5), proj_torad(13.5), 0, 0))
                                 .meridional_scale;
        std::printf("k at 13.5 N 101.5 E: project %.12f (transformation %.12f), PROJ %.12f\n", firstScale,
                    firstTransform, peerK);
        report("point scale factor (grid point to ESF, GSF, CSF)", calls, [&] {
            return computeGridPointScale(*system, EASTING, NORTHING, height, nullptr).factors->csf;
        }, peer);
        report("point transformation (grid point to latitude, longitude, k, convergence)", calls, [&] {
            const PointTransformResult r = transform->transform(EASTING, NORTHING);
            return r.targetLonLat.y + *r.sourceFactors.scaleFactor + *r.sourceFactors.convergence;
        }, peer);
        std::printf("first click of a window (preparation included): scale factor %.2f ms, transformation %.2f ms\n",
                    prepareScale, prepareTransform);
        bench::printSpread("a click preparing again", bench::spread(unprepared), " ms", 2);
    } catch (const Error& e) {
        std::fprintf(stderr, "%s\n", e.message().toUtf8().constData());
        return 1;
    }
    return 0;
}
