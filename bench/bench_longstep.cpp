// How long the event loop waits during the long steps of a window, and what
// the file transformation's Run spends on each of its passes.
//
//   bench_longstep [rows]   (offscreen; 1,000,000 rows by default)
//     (a) the longest pause of the event loop, as a timer beating every
//         10 ms sees it, during the file transformation window's Import of
//         a CSV file of `rows` points and during its Run (WGS 84 to UTM
//         zone 47N with scale factor and convergence), each next to a peer
//         measured the same way in the same run: a bare long step on
//         another window whose body works as long as the window's step
//         took, telling its progress after every small piece of work (the
//         shortest pause a step can have). Five pairs, alternating; printed
//         as median [min-max] of both and of the ratio step / peer. Goal:
//         the window's longest pause under a second, within twice the
//         peer's.
//     (b) the Run's two passes over the rows timed apart, reading and
//         checking the cells (readInputCoordinates) and transforming them
//         (transformRows), in microseconds a row and as a ratio: the weights
//         the Run's progress bar gives each pass.

#include "bench/ftwindow.h"
#include "bench/pairs.h"
#include "core/base/numbers.h"
#include "core/compute/filetransform.h"
#include "core/formats/csvreader.h"
#include "widgets/interaction.h"
#include "widgets/longstep.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <vector>

using namespace qm;

namespace {

void print(const QString& line)
{
    std::printf("%s\n", line.toUtf8().constData());
    std::fflush(stdout);
}

// The longest time, in milliseconds, that the event loop did not run while
// `step` ran: a timer beats every 10 ms, and the longest gap between two
// beats (and from the last to the end) is taken. Also the step's own time.
struct Pause {
    qint64 longestMs = 0;
    qint64 stepMs = 0;
};

Pause measurePause(const std::function<void()>& step)
{
    QElapsedTimer sinceBeat;
    QElapsedTimer whole;
    qint64 longest = 0;
    QTimer heartbeat;
    heartbeat.setInterval(10);
    QObject::connect(&heartbeat, &QTimer::timeout, [&] { longest = std::max(longest, sinceBeat.restart()); });
    heartbeat.start();
    sinceBeat.start();
    whole.start();
    step();
    return {std::max(longest, sinceBeat.elapsed()), whole.elapsed()};
}

// A step that works for `ms` milliseconds, telling its progress after
// every piece of about a tenth of a millisecond.
void bareStep(QWidget* window, qint64 ms)
{
    LongStep step(window, QStringLiteral("Bench"), QStringLiteral("Working ..."));
    step.run([&](const ProgressCallback& progress) {
        QElapsedTimer t;
        t.start();
        volatile double sink = 0.0;
        while (t.elapsed() < ms) {
            for (int i = 0; i < 20000; ++i)
                sink = sink + std::sin(double(i));
            if (!progress(t.elapsed(), ms))
                throw CancelledError();
        }
    });
}

QString shown(const bench::Spread& s, int decimals, const QString& unit = {})
{
    return formatFixed(s.median, decimals) + unit + QStringLiteral(" [") + formatFixed(s.min, decimals)
           + QStringLiteral("-") + formatFixed(s.max, decimals) + QStringLiteral("]");
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int n = app.arguments().size() > 1 ? app.arguments()[1].toInt() : 1000000;
    if (n <= 0) {
        print(QStringLiteral("usage: bench_longstep [rows]"));
        return 2;
    }
    const QString respath = bench::useBuildData();
    QTemporaryDir dir;
    const QString csvPath = dir.filePath(QStringLiteral("points.csv"));
    if (!dir.isValid() || !bench::writeDegreePoints(csvPath, dir.filePath(QStringLiteral("points.txt")), n))
        return 1;
    print(QStringLiteral("rows: %1, WGS 84 to EPSG 32647 with scale factor and convergence").arg(n));

    RecordingInteraction rec;
    ScopedInteraction use(rec);
    FileTransformCoorsDialog dialog(ToolContext{nullptr, nullptr, nullptr, nullptr, 1.0, {}, {}, respath});
    bench::chooseDegreesToUtm47(dialog);
    QWidget peerWindow;

    // (a) five pairs of each step, alternating with its peer.
    std::vector<double> importMs, importPeerMs, importRatio, runMs, runPeerMs, runRatio;
    for (int round = 0; round < 5; ++round) {
        const Pause import = measurePause([&] {
            rec.csvAnswers.enqueue(csvPath);
            dialog.openCSVFile();
        });
        const Pause importPeer = measurePause([&] { bareStep(&peerWindow, import.stepMs); });
        const Pause run = measurePause([&] { dialog.transformFilesCoordinates(); });
        const Pause runPeer = measurePause([&] { bareStep(&peerWindow, run.stepMs); });
        if (!rec.calls(RecordingInteraction::Call::MessageBox).isEmpty() || dialog.transcoors().size() != std::size_t(n)) {
            print(QStringLiteral("the window's Import or Run failed"));
            return 1;
        }
        importMs.push_back(double(import.longestMs));
        importPeerMs.push_back(double(importPeer.longestMs));
        importRatio.push_back(double(import.longestMs) / double(std::max<qint64>(1, importPeer.longestMs)));
        runMs.push_back(double(run.longestMs));
        runPeerMs.push_back(double(runPeer.longestMs));
        runRatio.push_back(double(run.longestMs) / double(std::max<qint64>(1, runPeer.longestMs)));
    }
    const QString ms = QStringLiteral(" ms");
    print(QStringLiteral("(a) Import, longest pause: ") + shown(bench::spread(importMs), 0, ms) + QStringLiteral(", peer ")
          + shown(bench::spread(importPeerMs), 0, ms) + QStringLiteral(", ratio ") + shown(bench::spread(importRatio), 2));
    print(QStringLiteral("(a) Run, longest pause:    ") + shown(bench::spread(runMs), 0, ms) + QStringLiteral(", peer ")
          + shown(bench::spread(runPeerMs), 0, ms) + QStringLiteral(", ratio ") + shown(bench::spread(runRatio), 2));

    // (b) the Run's passes, five rounds.
    const CsvContent content = parseCSV(csvPath);
    const FileTransformer transformer(respath + QStringLiteral("/database/coorrefsys.db"),
                                      respath + QStringLiteral("/database/myldpdb.s3db"),
                                      {CrsGroup::Geographic, 6326, QVariant()}, {CrsGroup::Projected, 6326, 32647});
    std::vector<double> readUs, transformUs, passRatio;
    for (int round = 0; round < 5; ++round) {
        QElapsedTimer t;
        t.start();
        const auto points = readInputCoordinates(content.data, InputColumns{0, 1, 2}, CrsGroup::Geographic, 0);
        const qint64 readNs = t.nsecsElapsed();
        t.restart();
        const auto result = transformRows(transformer, points);
        const qint64 transformNs = t.nsecsElapsed();
        if (!result || !result->failedRows.isEmpty())
            return 1;
        readUs.push_back(readNs / 1e3 / n);
        transformUs.push_back(transformNs / 1e3 / n);
        passRatio.push_back(double(transformNs) / double(std::max<qint64>(1, readNs)));
    }
    print(QStringLiteral("(b) Run's passes, a row:   reading ") + shown(bench::spread(readUs), 3, QStringLiteral(" us"))
          + QStringLiteral(", transforming ") + shown(bench::spread(transformUs), 3, QStringLiteral(" us"))
          + QStringLiteral(", ratio transforming / reading ") + shown(bench::spread(passRatio), 2));
    return 0;
}
