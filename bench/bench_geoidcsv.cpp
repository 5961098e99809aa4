// Geoid heights of a CSV file (EGM96), end to end from the input file to the
// output file, next to cct running the same pipeline on the same points (its
// input written with blanks, as cct reads it). Both sides run as whole
// processes, alternating, five pairs at each size (100,000 and 1,000,000
// points unless sizes are given); see bench/pairs.h for what is printed.
// The N of both outputs are compared row by row.
//
//   build/bench/bench_geoidcsv [points ...]

#include "bench/pairs.h"
#include "core/geoid.h"
#include "core/geoidcsv.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <random>

namespace {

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

// The project's side: the tool's computation of one file, as the tool runs
// it (the pipeline built once per file).
int runOwnSide(const QString& csvPath)
{
    try {
        const qm::GeoidUndulation egm96(0, projFolder());
        const qsizetype rows = qm::computeGeoidCsvFile(csvPath, egm96).rows;
        std::printf("%lld\n", static_cast<long long>(rows));
        return 0;
    } catch (const qm::Error& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
}

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() == 3 && args[1] == QStringLiteral("--own"))
        return runOwnSide(args[2]);
    const QString cct = QStandardPaths::findExecutable(QStringLiteral("cct"));
    if (cct.isEmpty()) {
        std::fprintf(stderr, "cct is not installed (Debian package proj-bin)\n");
        return 1;
    }
    qputenv("PROJ_DATA", projFolder().toLocal8Bit());
    QStringList cctArgs{QStringLiteral("-d"), QStringLiteral("4")};
    cctArgs << qm::geoidPipelineDefinition(0).split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
    bool allOk = true;
    for (const int points : bench::sizes(args)) {
        QTemporaryDir dir;
        const QString csvPath = dir.filePath(QStringLiteral("points.csv"));
        const QString cctIn = dir.filePath(QStringLiteral("points.txt"));
        const QString cctOut = dir.filePath(QStringLiteral("points_cct.txt"));
        if (!dir.isValid() || !writeInputs(csvPath, cctIn, points)) {
            std::fprintf(stderr, "cannot write the input files\n");
            return 1;
        }
        bench::Pairs pairs;
        const bool ok = bench::runPairs(
            bench::PAIRS, [&] { return bench::runSelf({QStringLiteral("--own"), csvPath}, dir.path()); },
            [&] { return bench::runProcess(cct, cctArgs + QStringList{cctIn}, dir.path(), {}, cctOut); }, pairs,
            "geoid CSV");
        if (!ok)
            return 1;
        bench::report("geoid CSV file (EGM96)", points, "project", "cct", pairs,
                      "ratio at most 1 (at least cct's throughput), project peak at most 64 MiB at 1M");
        const double diff = largestDifference(qm::geoidCsvOutputPath(csvPath), cctOut);
        std::printf("  largest difference of N between the outputs: %.4f m\n", diff);
        allOk = allOk && diff >= 0.0 && diff <= 0.00011; // one unit of the last decimal
    }
    return allOk ? 0 : 1;
}
