#pragma once
// Timing the project next to a peer program the same way: both sides run as
// whole processes on the same input (the project's side is this benchmark
// started again with an argument that names its work), one after the other,
// alternating, for a number of pairs. Each run is started under GNU time
// (/usr/bin/time, Debian package "time") for its peak resident memory: a
// child started directly by a benchmark would report the benchmark's own
// peak, since the spawned process shares the parent's memory until exec.
//
// Reported per size: the project's and the peer's wall times and their ratio
// (project / peer), each as median [min-max] over the pairs, and the largest
// peak memory of each side.

#include <QByteArray>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <fcntl.h>
#include <functional>
#include <spawn.h>
#include <sys/wait.h>
#include <vector>

extern char** environ;

namespace bench {

// One whole run of a process.
struct Run {
    bool ok = false;
    double seconds = 0.0;
    long peakKiB = 0;
    QByteArray out; // its standard output when no output file was given
};

// Runs `program` with `args` under GNU time, standard input from `inPath`
// (/dev/null when empty), standard output into `outPath` (a temporary file
// read back into Run::out when empty). `scratch` is a folder for GNU time's
// report. The wall time covers the start of GNU time to the end of the run;
// GNU time's own start costs both sides alike.
inline Run runProcess(const QString& program, const QStringList& args, const QString& scratch,
                      const QString& inPath = {}, const QString& outPath = {})
{
    Run run;
    const QByteArray memPath = (scratch + QStringLiteral("/peak.txt")).toLocal8Bit();
    const QByteArray in = inPath.isEmpty() ? QByteArray("/dev/null") : inPath.toLocal8Bit();
    const QByteArray out = outPath.isEmpty() ? (scratch + QStringLiteral("/stdout.txt")).toLocal8Bit()
                                             : outPath.toLocal8Bit();
    std::vector<QByteArray> words{"/usr/bin/time", "-f", "%M", "-o", memPath, program.toLocal8Bit()};
    for (const QString& a : args)
        words.push_back(a.toLocal8Bit());
    std::vector<char*> argv;
    for (QByteArray& w : words)
        argv.push_back(w.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, in.constData(), O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, out.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    QElapsedTimer timer;
    timer.start();
    pid_t pid = 0;
    const int rc = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0)
        return run;
    int status = 0;
    if (waitpid(pid, &status, 0) != pid)
        return run;
    run.seconds = timer.nsecsElapsed() / 1e9;
    run.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    QFile mem(QString::fromLocal8Bit(memPath));
    if (mem.open(QIODevice::ReadOnly)) {
        // GNU time writes "Command exited with non-zero status N" first on
        // a failure; the figure is the last line.
        const QList<QByteArray> lines = mem.readAll().trimmed().split('\n');
        run.peakKiB = lines.isEmpty() ? 0 : lines.last().trimmed().toLong();
    }
    if (outPath.isEmpty()) {
        QFile o(QString::fromLocal8Bit(out));
        if (o.open(QIODevice::ReadOnly))
            run.out = o.readAll();
    }
    return run;
}

// This benchmark started again with `args` (its project side).
inline Run runSelf(const QStringList& args, const QString& scratch, const QString& outPath = {})
{
    return runProcess(QCoreApplication::applicationFilePath(), args, scratch, {}, outPath);
}

struct Spread {
    double median = 0.0, min = 0.0, max = 0.0;
};

inline Spread spread(std::vector<double> v)
{
    Spread s;
    if (v.empty())
        return s;
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    s.median = n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2.0;
    s.min = v.front();
    s.max = v.back();
    return s;
}

// The pairs of one size.
struct Pairs {
    std::vector<double> own, peer, ratio;
    long ownPeakKiB = 0, peerPeakKiB = 0;

    void add(const Run& o, const Run& p)
    {
        own.push_back(o.seconds);
        peer.push_back(p.seconds);
        ratio.push_back(o.seconds / p.seconds);
        ownPeakKiB = std::max(ownPeakKiB, o.peakKiB);
        peerPeakKiB = std::max(peerPeakKiB, p.peakKiB);
    }
};

// Runs `pairs` pairs, the project first in odd pairs and the peer first in
// even ones. Each function returns its run; a run that fails ends the
// benchmark with a message (false).
inline bool runPairs(int pairs, const std::function<Run()>& own, const std::function<Run()>& peer, Pairs& result,
                     const char* what)
{
    for (int i = 0; i < pairs; ++i) {
        Run o, p;
        if (i % 2 == 0) {
            o = own();
            p = peer();
        } else {
            p = peer();
            o = own();
        }
        if (!o.ok || !p.ok) {
            std::fprintf(stderr, "%s: the %s run failed\n", what, o.ok ? "peer's" : "project's");
            return false;
        }
        result.add(o, p);
    }
    return true;
}

inline void printSpread(const char* label, const Spread& s, const char* unit, int decimals)
{
    std::printf("  %-22s %.*f%s [%.*f-%.*f]\n", label, decimals, s.median, unit, decimals, s.min, decimals, s.max);
}

// Prints the figures of one size: times, ratio, peak memories, and the goal.
inline void report(const char* what, long long rows, const char* ownName, const char* peerName, const Pairs& p,
                   const char* goal)
{
    if (rows > 0)
        std::printf("%s, %lld rows, %zu pairs (median [min-max]):\n", what, rows, p.own.size());
    else
        std::printf("%s, %zu pairs (median [min-max]):\n", what, p.own.size());
    printSpread((QByteArray(ownName) + " time").constData(), spread(p.own), " s", 3);
    printSpread((QByteArray(peerName) + " time").constData(), spread(p.peer), " s", 3);
    printSpread("ratio (project / peer)", spread(p.ratio), "", 2);
    std::printf("  peak memory: %s %.1f MiB, %s %.1f MiB\n", ownName, p.ownPeakKiB / 1024.0, peerName,
                p.peerPeakKiB / 1024.0);
    if (goal && *goal)
        std::printf("  goal: %s\n", goal);
    std::fflush(stdout);
}

// The sizes to run: the numbers given on the command line, else 100,000 and
// 1,000,000.
inline std::vector<int> sizes(const QStringList& args, int smallest = 1)
{
    std::vector<int> v;
    for (qsizetype i = 1; i < args.size(); ++i)
        if (const int n = args[i].toInt(); n >= smallest)
            v.push_back(n);
    if (v.empty())
        v = {100000, 1000000};
    return v;
}

constexpr int PAIRS = 5;

// The workbook export against the same table written as CSV: each side is
// this benchmark started again with `--export xlsx|csv <input> <output>`,
// which prints the seconds of its write alone. Prints the figures of `rows`.
inline bool runExportPairs(const QString& inputPath, const QTemporaryDir& scratch, const QString& xlsxName,
                           const QString& csvName, const char* what, long long rows)
{
    const auto side = [&](const char* kind, const QString& out) {
        Run r = runSelf({QStringLiteral("--export"), QString::fromLatin1(kind), inputPath, out}, scratch.path());
        r.seconds = r.out.trimmed().toDouble();
        return r;
    };
    Pairs book;
    if (!runPairs(
            PAIRS, [&] { return side("xlsx", scratch.filePath(xlsxName)); },
            [&] { return side("csv", scratch.filePath(csvName)); }, book, what))
        return false;
    report(what, rows, "workbook", "CSV", book, "ratio at most 3, workbook peak at most 2x the CSV side's");
    return true;
}

} // namespace bench
