// The three areas of a polygon of 100,000 vertices (WGS 84 latitude and
// longitude, a ring of about 10 km across), end to end from the CSV file to
// the areas, against GeographicLib's Planimeter on the same vertices in the
// same run. Each side runs three times and keeps its best time; prints both
// times, their ratio (goal: at most 2), the two ellipsoidal areas and the
// peak memory of this process and of Planimeter.
//
//   build/bench/bench_polygonarea [vertices]

#include "core/csvreader.h"
#include "core/polygonarea.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

extern char** environ;

namespace {

constexpr int RUNS = 3;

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

double runOwn(const QString& csvPath, double& ellipsoidal)
{
    QElapsedTimer timer;
    timer.start();
    const qm::CsvContent content = qm::parseCSV(csvPath);
    qm::PolygonAreaInput in;
    in.choice = qm::SystemChoice{qm::CrsGroup::Geographic, QVariant(qlonglong(6326)), QVariant()};
    in.nameColumn = 0;
    in.northColumn = 1;
    in.eastColumn = 2;
    in.rows = content.data;
    const qm::AreaResult r = qm::computePolygonArea(QStringLiteral(QM_RESOURCES_DIR "/database/coorrefsys.db"),
                                                    QStringLiteral(QM_RESOURCES_DIR "/database/myldpdb.s3db"), in);
    ellipsoidal = r.area(qm::ELLIPSOIDAL_AREA_KEY);
    return timer.nsecsElapsed() / 1e9;
}

// Planimeter under GNU time (/usr/bin/time, which reports the peak memory of
// the process it starts; a child started by this process directly would
// report this process's own peak), reading the vertices file and writing
// into another file.
double runPlanimeter(const QString& program, const QString& planPath, const QString& outPath, double& area,
                     long& peakKb)
{
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    const QByteArray in = planPath.toLocal8Bit(), out = outPath.toLocal8Bit(), prog = program.toLocal8Bit();
    const QByteArray mem = (outPath + QStringLiteral(".mem")).toLocal8Bit();
    posix_spawn_file_actions_addopen(&actions, 0, in.constData(), O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, out.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const char* args[] = {"/usr/bin/time", "-f", "%M", "-o", mem.constData(), prog.constData(), "-p", "9", nullptr};
    QElapsedTimer timer;
    timer.start();
    pid_t pid = 0;
    const int rc = posix_spawn(&pid, args[0], &actions, nullptr, const_cast<char**>(args), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0)
        return -1.0;
    int status = 0;
    if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return -1.0;
    const double seconds = timer.nsecsElapsed() / 1e9;
    QFile memory(QString::fromLocal8Bit(mem));
    if (memory.open(QIODevice::ReadOnly))
        peakKb = std::max(peakKb, memory.readAll().trimmed().toLong());
    QFile result(outPath);
    if (!result.open(QIODevice::ReadOnly))
        return -1.0;
    const QList<QByteArray> fields = result.readAll().simplified().split(' ');
    area = fields.size() >= 3 ? std::abs(fields[2].toDouble()) : 0.0;
    return seconds;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    qputenv("PROJ_DATA", QM_RESOURCES_DIR "/share/proj");
    const int vertices = argc > 1 ? std::max(3, std::atoi(argv[1])) : 100000;
    const QString planimeter = QStandardPaths::findExecutable(QStringLiteral("Planimeter"));
    if (planimeter.isEmpty()) {
        std::fprintf(stderr, "Planimeter is not installed (Debian package geographiclib-tools)\n");
        return 1;
    }
    if (!QFile::exists(QStringLiteral("/usr/bin/time"))) {
        std::fprintf(stderr, "GNU time is not installed (Debian package time)\n");
        return 1;
    }
    QTemporaryDir dir;
    const QString csvPath = dir.filePath(QStringLiteral("ring.csv"));
    const QString planPath = dir.filePath(QStringLiteral("ring.txt"));
    if (!writeInputs(csvPath, planPath, vertices)) {
        std::fprintf(stderr, "cannot write the input files\n");
        return 1;
    }
    double own = 1e300, peer = 1e300, ownArea = 0.0, peerArea = 0.0;
    long peerPeakKb = 0;
    for (int run = 0; run < RUNS; ++run) {
        try {
            own = std::min(own, runOwn(csvPath, ownArea));
        } catch (const std::exception& e) {
            std::fprintf(stderr, "%s\n", e.what());
            return 1;
        }
        const double t = runPlanimeter(planimeter, planPath, dir.filePath(QStringLiteral("area.txt")), peerArea,
                                       peerPeakKb);
        if (t < 0) {
            std::fprintf(stderr, "Planimeter failed\n");
            return 1;
        }
        peer = std::min(peer, t);
    }
    rusage self{};
    getrusage(RUSAGE_SELF, &self);
    std::printf("vertices: %d\n", vertices);
    std::printf("CSV file to the three areas: %.3f s\n", own);
    std::printf("Planimeter -p 9:              %.3f s\n", peer);
    std::printf("time ratio (ours / Planimeter): %.2f (goal: at most 2)\n", own / peer);
    std::printf("ellipsoidal area: %.4f m2, Planimeter %.4f m2 (relative difference %.2e)\n", ownArea, peerArea,
                std::abs(ownArea - peerArea) / peerArea);
    std::printf("peak memory: this process %.1f MB, Planimeter %.1f MB\n", self.ru_maxrss / 1024.0,
                peerPeakKb / 1024.0);
    return 0;
}
