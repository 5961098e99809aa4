// The area tool's check that no two edges of a ring meet, on the rings that
// used to freeze the window: sawtooth rings whose long teeth each span most of
// the ring's height (4,005 and 100,000 vertices) and a circle of 1,000,000
// vertices. Each ring is checked as given (it must pass) and with two
// vertices two apart swapped far into it (the check must name a crossing).
// For the 4,005-vertex sawtooth the all-pairs comparison of every edge with
// every other is timed too, as the peer the sweep is measured against.
// Prints the best of three runs of each and the peak memory of the process.
//
//   build/bench/bench_crossingcheck

#include "core/base/errors.h"
#include "core/compute/polygonarea.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <sys/resource.h>
#include <utility>

namespace {

constexpr int RUNS = 3;

qm::PolygonRing sawtooth(int vertices)
{
    // Teeth 1 m apart and 1,000 m high along the x axis, closed by two
    // vertices below them.
    qm::PolygonRing ring;
    const int teeth = vertices - 2;
    for (int i = 0; i < teeth; ++i)
        ring.append({500000.0 + i, 1500000.0 + (i % 2 ? 1000.0 : 0.0), QString()});
    ring.append({500000.0 + teeth - 1, 1499990.0, QString()});
    ring.append({500000.0, 1499990.0, QString()});
    return ring;
}

qm::PolygonRing circle(int vertices)
{
    qm::PolygonRing ring;
    for (int i = 0; i < vertices; ++i) {
        const double t = 2.0 * M_PI * i / vertices;
        ring.append({600000.0 + 5000.0 * std::cos(t), 1500000.0 + 5000.0 * std::sin(t), QString()});
    }
    return ring;
}

// Seconds of the best run and whether the check refused the ring.
std::pair<double, bool> timeCheck(const std::function<bool()>& check)
{
    double best = 1e300;
    bool refused = false;
    for (int run = 0; run < RUNS; ++run) {
        QElapsedTimer timer;
        timer.start();
        refused = check();
        best = std::min(best, timer.nsecsElapsed() / 1e9);
    }
    return {best, refused};
}

bool sweepRefuses(const qm::PolygonRing& ring)
{
    try {
        qm::checkPolygonShape(ring);
        return false;
    } catch (const qm::PolygonError&) {
        return true;
    }
}

// The peer: every edge against every other, stopping at the first pair that
// meets (proper crossings only; enough for these rings).
bool allPairsRefuses(const qm::PolygonRing& vertices)
{
    const std::vector<qm::PlanePoint>& ring = vertices.points();
    auto orient = [](const qm::PlanePoint& a, const qm::PlanePoint& b, const qm::PlanePoint& c) {
        return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
    };
    const qsizetype m = qsizetype(ring.size()) - 1;
    for (qsizetype i = 0; i < m; ++i)
        for (qsizetype j = i + 2; j < m; ++j) {
            if (i == 0 && j == m - 1)
                continue;
            const double o1 = orient(ring[i], ring[i + 1], ring[j]), o2 = orient(ring[i], ring[i + 1], ring[j + 1]);
            const double o3 = orient(ring[j], ring[j + 1], ring[i]), o4 = orient(ring[j], ring[j + 1], ring[i + 1]);
            if (((o1 > 0) != (o2 > 0)) && ((o3 > 0) != (o4 > 0)) && o1 != 0 && o2 != 0 && o3 != 0 && o4 != 0)
                return true;
        }
    return false;
}

bool report(const char* name, qm::PolygonRing ring, bool withPeer)
{
    qm::checkAndClosedPolygon(true, ring);
    const auto [seconds, refused] = timeCheck([&] { return sweepRefuses(ring); });
    // Two vertices swapped three quarters into the ring.
    const qsizetype at = ring.size() * 3 / 4;
    qm::PolygonRing crossed;
    crossed.reserve(ring.size());
    for (qsizetype i = 0; i < ring.size(); ++i)
        crossed.append(ring[i == at ? at + 2 : i == at + 2 ? at : i]);
    const auto [crossedSeconds, crossedRefused] = timeCheck([&] { return sweepRefuses(crossed); });
    std::printf("%-26s %9lld vertices: sweep %8.3f s (passes: %s), with a crossing %8.3f s (found: %s)\n", name,
                static_cast<long long>(ring.size() - 1), seconds, refused ? "NO" : "yes", crossedSeconds,
                crossedRefused ? "yes" : "NO");
    if (withPeer) {
        const auto [peerSeconds, peerRefused] = timeCheck([&] { return allPairsRefuses(ring); });
        std::printf("%-26s all pairs %8.3f s (passes: %s): sweep / all pairs = %.4f\n", "", peerSeconds,
                    peerRefused ? "NO" : "yes", seconds / peerSeconds);
    }
    return !refused && crossedRefused;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    bool ok = true;
    ok = report("sawtooth", sawtooth(4005), true) && ok;
    ok = report("sawtooth", sawtooth(100000), false) && ok;
    ok = report("circle", circle(1000000), false) && ok;
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("peak memory %ld MiB\n", usage.ru_maxrss / 1024);
    return ok ? 0 : 1;
}
