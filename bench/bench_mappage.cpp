// Map page writer: time and peak memory of get() for one polygon of many
// vertices and for a page of many markers. The cost per vertex is reported
// as a ratio against a run one tenth the size in the same process, so a
// writer that stops growing linearly shows up as a ratio well above 1.

#include "mappage/plotter.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <cstdio>

namespace {

// Resets the peak resident size (Linux), so each run reports its own peak.
void resetPeak()
{
    QFile f(QStringLiteral("/proc/self/clear_refs"));
    if (f.open(QIODevice::WriteOnly))
        f.write("5");
}

qint64 peakKiB()
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : f.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toLongLong();
    }
    return -1;
}

struct Result {
    double ms;
    qint64 chars;
    qint64 peakKiB;
};

Result polygonPage(int vertices)
{
    resetPeak();
    QElapsedTimer timer;
    timer.start();
    QList<double> lats, lngs;
    lats.reserve(vertices);
    lngs.reserve(vertices);
    for (int i = 0; i < vertices; ++i) {
        lats.append(48.0 + i * 1e-6);
        lngs.append(9.0 + (i % 1000) * 1e-5);
    }
    pinora::GoogleMapPlotter p(48.5, 9.5, 12, {.apikey = QStringLiteral("KEY")});
    p.polygon(lats, lngs, QStringLiteral("#00ffff"));
    const QString page = p.get();
    return {static_cast<double>(timer.nsecsElapsed()) / 1e6, page.size(), peakKiB()};
}

Result markerPage(int markers)
{
    resetPeak();
    QElapsedTimer timer;
    timer.start();
    pinora::GoogleMapPlotter p(48.5, 9.5, 12, {.apikey = QStringLiteral("KEY")});
    for (int i = 0; i < markers; ++i)
        p.marker(48.0 + i * 1e-4, 9.0, i % 2 ? QStringLiteral("#FF0000") : QStringLiteral("#0000FF"),
                 {.title = QStringLiteral("P%1").arg(i)});
    const QString page = p.get();
    return {static_cast<double>(timer.nsecsElapsed()) / 1e6, page.size(), peakKiB()};
}

void report(const char* what, int n, const Result& r, const Result& reference, int referenceN)
{
    const double perItem = r.ms / n;
    const double referencePerItem = reference.ms / referenceN;
    std::printf("%-9s n=%8d  %9.1f ms  %11lld chars  peak %8lld KiB  time/item vs n=%d: %.2f  chars/item ratio: %.2f\n",
                what, n, r.ms, static_cast<long long>(r.chars), static_cast<long long>(r.peakKiB), referenceN,
                perItem / referencePerItem,
                (static_cast<double>(r.chars) / n) / (static_cast<double>(reference.chars) / referenceN));
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    markerPage(10); // draws and keeps the two pin images before timing

    const Result poly100k = polygonPage(100000);
    const Result poly1m = polygonPage(1000000);
    report("polygon", 100000, poly100k, poly100k, 100000);
    report("polygon", 1000000, poly1m, poly100k, 100000);

    const Result markers1k = markerPage(1000);
    const Result markers10k = markerPage(10000);
    report("markers", 1000, markers1k, markers1k, 1000);
    report("markers", 10000, markers10k, markers1k, 1000);
    std::printf("A time/item ratio near 1 means the cost grows linearly.\n");
    return 0;
}
