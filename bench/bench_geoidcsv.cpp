// Geoid heights of a CSV file of 100,000 points (EGM96), end to end from the
// input file to the output file, against cct running the same pipeline on
// the same points in the same run (its input written with blanks, as cct
// reads it). Reports both throughputs and their ratio; the goal is at least
// half of cct's. Each side runs three times and keeps its best time; the N
// of both outputs are compared row by row.
//
//   build/bench/bench_geoidcsv [points]

#include "core/geoid.h"
#include "core/geoidcsv.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <random>

namespace {

constexpr int RUNS = 3;

QString projFolder()
{
    return QStringLiteral(QM_RESOURCES_DIR "/share/proj");
}

bool writeInputs(const QString& csvPath, const QString& cctPath, int points)
{
    std::mt19937_64 random(20260101);
    std::uniform_real_distribution<double> lat(-89.9, 89.9);
    std::uniform_real_distribution<double> lon(-180.0, 180.0);
    QByteArray csv;
    QByteArray plain;
    for (int i = 0; i < points; ++i) {
        const QByteArray la = QByteArray::number(lat(random), 'f', 9);
        const QByteArray lo = QByteArray::number(lon(random), 'f', 9);
        csv += lo + ',' + la + ",P" + QByteArray::number(i) + '\n';
        plain += lo + ' ' + la + " 0\n";
    }
    QFile a(csvPath);
    QFile b(cctPath);
    return a.open(QIODevice::WriteOnly) && a.write(csv) == csv.size() && b.open(QIODevice::WriteOnly)
        && b.write(plain) == plain.size();
}

double runOwn(const QString& csvPath, qsizetype& rows)
{
    QElapsedTimer timer;
    timer.start();
    // The pipeline is built once per file, as the tool does.
    const qm::GeoidUndulation egm96(0, projFolder());
    rows = qm::computeGeoidCsvFile(csvPath, egm96).rows;
    return timer.nsecsElapsed() / 1e9;
}

double runCct(const QString& cct, const QString& inPath, const QString& outPath)
{
    QStringList args{QStringLiteral("-d"), QStringLiteral("4")};
    args << qm::geoidPipelineDefinition(0).split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
    args << inPath;
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("PROJ_DATA"), projFolder());
    process.setProcessEnvironment(env);
    process.setStandardOutputFile(outPath);
    QElapsedTimer timer;
    timer.start();
    process.start(cct, args);
    if (!process.waitForFinished(-1) || process.exitCode() != 0)
        return -1.0;
    return timer.nsecsElapsed() / 1e9;
}

// The largest difference between the N of both outputs, row by row; -1
// when the files do not have the same number of rows.
double largestDifference(const QString& ownPath, const QString& cctPath)
{
    QFile a(ownPath);
    QFile b(cctPath);
    if (!a.open(QIODevice::ReadOnly) || !b.open(QIODevice::ReadOnly))
        return -1.0;
    const QList<QByteArray> own = a.readAll().split('\n');
    QList<QByteArray> peer;
    for (const QByteArray& line : b.readAll().split('\n'))
        if (!line.trimmed().isEmpty())
            peer << line;
    if (own.size() - 1 != peer.size())
        return -1.0;
    double largest = 0.0;
    for (qsizetype i = 0; i < peer.size(); ++i) {
        const double n1 = own[i].trimmed().split(',').value(2).toDouble();
        const double n2 = peer[i].simplified().split(' ').value(2).toDouble();
        largest = std::max(largest, std::abs(n1 - n2));
    }
    return largest;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int points = argc > 1 ? std::max(1, std::atoi(argv[1])) : 100000;
    const QString cct = QStandardPaths::findExecutable(QStringLiteral("cct"));
    if (cct.isEmpty()) {
        std::fprintf(stderr, "cct is not installed (Debian package proj-bin)\n");
        return 1;
    }
    QTemporaryDir dir;
    const QString csvPath = dir.filePath(QStringLiteral("points.csv"));
    const QString cctIn = dir.filePath(QStringLiteral("points.txt"));
    const QString cctOut = dir.filePath(QStringLiteral("points_cct.txt"));
    if (!dir.isValid() || !writeInputs(csvPath, cctIn, points)) {
        std::fprintf(stderr, "cannot write the input files\n");
        return 1;
    }

    double own = 1e300;
    double peer = 1e300;
    qsizetype rows = 0;
    for (int r = 0; r < RUNS; ++r) {
        try {
            own = std::min(own, runOwn(csvPath, rows));
        } catch (const qm::Error& e) {
            std::fprintf(stderr, "%s\n", e.what());
            return 1;
        }
        const double t = runCct(cct, cctIn, cctOut);
        if (t < 0) {
            std::fprintf(stderr, "cct failed\n");
            return 1;
        }
        peer = std::min(peer, t);
    }
    std::printf("points: %d (rows written: %lld)\n", points, static_cast<long long>(rows));
    std::printf("geoid CSV file: %.3f s, %.0f points/s\n", own, points / own);
    std::printf("cct:            %.3f s, %.0f points/s\n", peer, points / peer);
    std::printf("largest difference of N between the outputs: %.4f m\n",
                largestDifference(qm::geoidCsvOutputPath(csvPath), cctOut));
    std::printf("throughput ratio (ours / cct): %.2f (goal: at least 0.50)\n", peer / own);
    return 0;
}
