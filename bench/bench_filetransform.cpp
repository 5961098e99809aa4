// The file transformation of many points, WGS 84 latitude and longitude to
// UTM zone 47N (EPSG 32647) with grid scale factor and convergence.
//
//   bench_filetransform [points ...]
//     (a) the core step next to cs2cs, both as whole processes on the same
//         points, alternating, five pairs at each size (100,000 and
//         1,000,000 unless sizes are given): the project's side reads the
//         CSV file, checks the rows, prepares FileTransformer, transforms
//         every row (factors included) and writes northing, easting, scale
//         factor and convergence as the output table shows them into a text
//         file, a piece at a time; cs2cs reads the points and writes easting
//         and northing.
//     (c) the workbook export of the transformed table next to writing the
//         same table as CSV (input and output blocks, the same texts), at
//         the smallest size: each side is a whole process that reads and
//         transforms the file, then writes; the time compared is that of
//         the write alone (timed inside each process the same way), the
//         peak memory that of each whole process.
//   bench_filetransform --pair [points ...]
//     (d) the core step for a pair whose datum operation PROJ chooses point
//         by point, NTF (Paris) / Lambert zone I grid to RGF93 / Lambert-93
//         grid (the grid file in France, other operations beyond), with the
//         datum reviewed for every row, next to cs2cs EPSG:27571 EPSG:2154
//         on the same points, both as whole processes, alternating (100,000
//         points unless sizes are given): the grid is taken from the
//         source's grid coordinates as cs2cs takes it.
//   bench_filetransform --window [points]   (offscreen)
//     (b) end to end in the tool window, from the CSV file to the filled
//         output table, checked row for row against the core step, and the
//         workbook export from the window (1,000,000 points by default);
//         peak memory growth per row, and the window's memory above the
//         window at rest at the import and after the run, against the goal
//         of 250 bytes a row, and once the window is closed, against what
//         it held after the run (goal: at most a quarter).
// See bench/pairs.h for what is printed.

#include "bench/ftwindow.h"
#include "bench/pairs.h"
#include "core/formats/csvreader.h"
#include "core/compute/filetransform.h"
#include "core/base/numbers.h"
#include "core/base/safefile.h"
#include "core/compute/transformworkbook.h"
#include "tools/ftranscoors/filetransformcoorsdialog.h"
#include "widgets/extended.h"
#include "widgets/interaction.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTableView>
#include <QTemporaryDir>
#include <cstdio>
#include <cstring>
#include <sys/resource.h>

using namespace qm;

namespace {

void print(const QString& line)
{
    std::printf("%s\n", line.toUtf8().constData());
    std::fflush(stdout);
}

long peakRssKiB()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss;
}

QString rate(qint64 ns, int n)
{
    return formatFixed(n / (ns / 1e9), 0) + QStringLiteral(" rows/s (") + formatFixed(ns / 1e9, 2)
           + QStringLiteral(" s)");
}

QString perRow(long kib, int n)
{
    return formatFixed(kib * 1024.0 / n, 0) + QStringLiteral(" bytes/row");
}

// The resident memory now and its peak since the last call, in KiB
// (/proc/self/status); the peak is then set back to the present.
struct Resident {
    long now = 0;
    long peak = 0;
};

Resident residentSinceLast()
{
    Resident r;
    QFile status(QStringLiteral("/proc/self/status"));
    if (status.open(QIODevice::ReadOnly)) {
        for (const QByteArray& line : status.readAll().split('\n')) {
            if (line.startsWith("VmRSS:"))
                r.now = line.mid(6).simplified().split(' ').first().toLong();
            else if (line.startsWith("VmHWM:"))
                r.peak = line.mid(6).simplified().split(' ').first().toLong();
        }
    }
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
    return r;
}

} // namespace

int windowBench(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int n = app.arguments().size() > 2 ? app.arguments()[2].toInt() : 1000000;
    if (n <= 0) {
        print(QStringLiteral("usage: bench_filetransform --window [points]"));
        return 2;
    }
    const QString respath = bench::useBuildData();
    QTemporaryDir dir;
    const QString csvPath = dir.filePath(QStringLiteral("points.csv"));
    const QString cs2csPath = dir.filePath(QStringLiteral("points.txt"));
    if (!dir.isValid() || !bench::writeDegreePoints(csvPath, cs2csPath, n))
        return 1;
    QFile cs2csFile(cs2csPath);
    if (!cs2csFile.open(QIODevice::ReadOnly))
        return 1;
    const QByteArray cs2csInput = cs2csFile.readAll();
    print(QStringLiteral("points: %1, WGS 84 to EPSG 32647 with scale factor and convergence").arg(n));

    // cs2cs on the same points.
    QElapsedTimer t;
    qint64 cs2csNs = -1;
    const QString cs2cs = QStandardPaths::findExecutable(QStringLiteral("cs2cs"));
    if (!cs2cs.isEmpty()) {
        QProcess p;
        t.start();
        p.start(cs2cs, {QStringLiteral("-f"), QStringLiteral("%.3f"), QStringLiteral("EPSG:4326"),
                        QStringLiteral("EPSG:32647")});
        if (p.waitForStarted()) {
            p.write(cs2csInput);
            p.closeWriteChannel();
            QByteArray out;
            while (p.state() != QProcess::NotRunning || p.bytesAvailable() > 0) {
                p.waitForReadyRead(1000);
                out += p.readAllStandardOutput();
            }
            if (p.exitCode() == 0 && out.count('\n') == n)
                cs2csNs = t.nsecsElapsed();
        }
    }

    // (a) the step alone.
    const QString catalogue = respath + QStringLiteral("/database/coorrefsys.db");
    const QString ldp = respath + QStringLiteral("/database/myldpdb.s3db");
    t.restart();
    const CsvContent content = parseCSV(csvPath);
    const qint64 parseNs = t.nsecsElapsed();
    const auto points = readInputRows(content.data, InputColumns{0, 1, 2}, CrsGroup::Geographic, 0);
    const long rssBeforeA = peakRssKiB();
    t.restart();
    const FileTransformer transformer(catalogue, ldp, {CrsGroup::Geographic, 6326, QVariant()},
                                      {CrsGroup::Projected, 6326, 32647});
    const auto result = transformRows(transformer, points);
    const qint64 stepNs = t.nsecsElapsed();
    const long rssA = peakRssKiB();
    if (!result || !result->failedRows.isEmpty())
        return 1;

    // (b) end to end in the window.
    RecordingInteraction rec;
    ScopedInteraction use(rec);
    // The same systems as in (a); each step ends when the window has handled
    // what it posted, as the user would see it.
    FileTransformCoorsDialog dialog(ToolContext{nullptr, nullptr, nullptr, nullptr, 1.0, {}, {}, respath});
    bench::chooseDegreesToUtm47(dialog);
    const long rssBeforeB = peakRssKiB();
    const Resident rest = residentSinceLast();
    t.restart();
    rec.csvAnswers.enqueue(csvPath);
    dialog.openCSVFile();
    QCoreApplication::processEvents();
    const qint64 loadNs = t.nsecsElapsed();
    const Resident imported = residentSinceLast();
    dialog.transformFilesCoordinates();
    QCoreApplication::processEvents();
    const qint64 endNs = t.nsecsElapsed();
    const Resident ran = residentSinceLast();
    const long rssB = peakRssKiB();
    // The window must have run the transformation of (a), row for row.
    bool same = rec.calls(RecordingInteraction::Call::MessageBox).isEmpty() && dialog.transcoors().size() == std::size_t(n)
                && !dialog.tableViewOutput->model()->index(n - 1, 3).data().toString().isEmpty();
    for (std::size_t i = 0; same && i < std::size_t(n); ++i) {
        const TransformedRow& w = dialog.transcoors()[i];
        const TransformedRow& r = result->rows[i];
        same = w.y == r.y && w.x == r.x && w.scaleFactor == r.scaleFactor && w.convergence == r.convergence;
    }
    if (!same) {
        print(QStringLiteral("the window run failed or transformed otherwise than (a)"));
        return 1;
    }

    // (c) the workbook.
    const QString book = dir.filePath(QStringLiteral("points.xlsx"));
    rec.fileAnswers.enqueue({book, QString()});
    t.restart();
    dialog.exportFile();
    const qint64 exportNs = t.nsecsElapsed();
    const long rssC = peakRssKiB();
    if (!QFile::exists(book))
        return 1;
    // The window closed: it stays a hidden child, and holds what it kept.
    residentSinceLast();
    dialog.close();
    QCoreApplication::processEvents();
    const Resident closed = residentSinceLast();


    print(QStringLiteral("(a) transformation step:   ") + rate(stepNs, n));
    print(QStringLiteral("(b) CSV to output table:   ") + rate(endNs, n) + QStringLiteral(", of which loading ")
          + formatFixed(loadNs / 1e9, 2) + QStringLiteral(" s (reading the file alone ") + formatFixed(parseNs / 1e9, 2)
          + QStringLiteral(" s)"));
    print(QStringLiteral("(c) workbook export:       ") + rate(exportNs, n) + QStringLiteral(", file ")
          + formatFixed(QFileInfo(book).size() / 1048576.0, 1) + QStringLiteral(" MiB"));
    if (cs2csNs > 0) {
        print(QStringLiteral("cs2cs (reference):         ") + rate(cs2csNs, n));
        print(QStringLiteral("throughput (a) / cs2cs:    ") + formatFixed(double(cs2csNs) / stepNs, 2)
              + QStringLiteral("  (goal: at least 1)"));
        print(QStringLiteral("throughput (b) / cs2cs:    ") + formatFixed(double(cs2csNs) / endNs, 2)
              + QStringLiteral("  (goal: at least 0.5)"));
    } else {
        print(QStringLiteral("cs2cs: not available, no reference"));
    }
    print(QStringLiteral("export time / (b) time:    ") + formatFixed(double(exportNs) / endNs, 2));
    print(QStringLiteral("peak memory growth: (a) ") + perRow(rssA - rssBeforeA, n) + QStringLiteral(", (b) ")
          + perRow(rssB - std::max(rssBeforeB, rssA), n) + QStringLiteral(", (c) ") + perRow(rssC - rssB, n));
    // The window's memory above the window at rest (file shown, nothing
    // loaded), against the goal of 250 bytes a row, and beside it the
    // file's own bytes a row.
    const auto againstGoal = [&](long kib) {
        const double bytes = kib * 1024.0 / n;
        return formatFixed(bytes, 0) + QStringLiteral(" (") + formatFixed(bytes / 250.0, 2) + QStringLiteral(" of the goal)");
    };
    print(QStringLiteral("window memory above rest, bytes a row (goal at most 250; the file has ")
          + formatFixed(double(QFileInfo(csvPath).size()) / n, 0) + QStringLiteral("):"));
    print(QStringLiteral("  import: peak ") + againstGoal(imported.peak - rest.now) + QStringLiteral(", held ")
          + againstGoal(imported.now - rest.now));
    print(QStringLiteral("  run:    peak ") + againstGoal(ran.peak - rest.now) + QStringLiteral(", held ")
          + againstGoal(ran.now - rest.now));
    print(QStringLiteral("  closed: held ") + againstGoal(closed.now - rest.now) + QStringLiteral(", ")
          + formatFixed(double(closed.now - rest.now) / double(std::max(1L, ran.now - rest.now)), 2)
          + QStringLiteral(" of what the run held (goal at most 0.25)"));
    return 0;
}

namespace {

const QString catalogue = QStringLiteral(QM_RESOURCES_DIR "/database/coorrefsys.db");
const QString ldpFile = QStringLiteral(QM_RESOURCES_DIR "/database/myldpdb.s3db");
const QList<OutputKey> outputKeys{OutputKey::Northing, OutputKey::Easting, OutputKey::ScaleFactor,
                                  OutputKey::Convergence};

// The CSV file read and transformed as the tool does it.
struct Transformed {
    CsvContent content;
    FileTransformResult result;
};

Transformed readAndTransform(const QString& csvPath)
{
    Transformed t;
    t.content = parseCSV(csvPath);
    // As the window runs it: the names stay in the table.
    const auto points = readInputCoordinates(t.content.data, InputColumns{0, 1, 2}, CrsGroup::Geographic, 0);
    const FileTransformer transformer(catalogue, ldpFile, {CrsGroup::Geographic, 6326, QVariant()},
                                      {CrsGroup::Projected, 6326, 32647});
    auto result = transformRows(transformer, points);
    if (!result || !result->failedRows.isEmpty())
        throw Error(QStringLiteral("the transformation failed"));
    t.result = std::move(*result);
    return t;
}

QString text(const Transformed& t, int row, OutputKey key)
{
    return outputText(t.result.rows[std::size_t(row)], key, true, 0, OutputDecimals{});
}

// (a) the project's side.
int stepSide(const QString& csvPath, const QString& outPath)
{
    const Transformed t = readAndTransform(csvPath);
    // Written as it is made, a piece at a time, as the table makes its texts
    // when they are shown.
    StreamedFile file(outPath);
    QByteArray out;
    constexpr qsizetype piece = 1 << 20;
    out.reserve(piece + 256);
    for (int row = 0; row < int(t.result.rows.size()); ++row) {
        for (int k = 0; k < outputKeys.size(); ++k) {
            if (k)
                out += ' ';
            for (const QChar c : text(t, row, outputKeys[k]))
                out += char(c.unicode());
        }
        out += '\n';
        if (out.size() >= piece) {
            file.write(out);
            out.truncate(0);
        }
    }
    file.write(out);
    file.commit();
    return 0;
}

// (d) the inputs: Lambert zone I grid points over northern France and
// beyond (E 100 to 1,100 km, N 1,050 to 1,450 km), as a CSV file and as
// "E N" lines for cs2cs.
bool writePairInputs(const QString& csvPath, const QString& cs2csPath, int n)
{
    QByteArray csv("Name,Northing,Easting\n");
    QByteArray plain;
    for (int i = 0; i < n; ++i) {
        const QByteArray e = formatFixed(100000.0 + 1000000.0 * (i % 400) / 399.0, 3).toLatin1();
        const QByteArray north = formatFixed(1050000.0 + 400000.0 * ((i / 400) % 400) / 399.0, 3).toLatin1();
        csv += "P" + QByteArray::number(i) + ',' + north + ',' + e + '\n';
        plain += e + ' ' + north + '\n';
    }
    QFile a(csvPath);
    QFile b(cs2csPath);
    return a.open(QIODevice::WriteOnly) && a.write(csv) == csv.size() && b.open(QIODevice::WriteOnly)
        && b.write(plain) == plain.size();
}

// (d) the project's side: reads and checks the rows, prepares, transforms
// every row (the datum reviewed) and writes easting and northing.
int pairSide(const QString& csvPath, const QString& outPath)
{
    const QString catalogue = QStringLiteral(QM_RESOURCES_DIR "/database/coorrefsys.db");
    const QString ldpFile = QStringLiteral(QM_RESOURCES_DIR "/database/myldpdb.s3db");
    const CsvContent content = parseCSV(csvPath);
    const auto points = readInputCoordinates(content.data, InputColumns{0, 1, 2}, CrsGroup::Projected, 0);
    const FileTransformer transformer(catalogue, ldpFile, {CrsGroup::Projected, 6807, 27571},
                                      {CrsGroup::Projected, 6171, 2154});
    const auto result = transformRows(transformer, points);
    if (!result)
        return 1;
    QByteArray out;
    for (const TransformedRow& row : result->rows)
        out += formatFixed(row.x, 3).toLatin1() + ' ' + formatFixed(row.y, 3).toLatin1() + '\n';
    writeFileSafely(outPath, out);
    return 0;
}

int pairBench(const QStringList& args, const QString& cs2cs)
{
    QStringList sizeArgs = args;
    sizeArgs.removeAt(1); // "--pair"
    std::vector<int> sizes = sizeArgs.size() > 1 ? bench::sizes(sizeArgs) : std::vector<int>{100000};
    for (const int n : sizes) {
        QTemporaryDir dir;
        const QString csvPath = dir.filePath(QStringLiteral("pair.csv"));
        const QString cs2csIn = dir.filePath(QStringLiteral("pair.txt"));
        if (!dir.isValid() || !writePairInputs(csvPath, cs2csIn, n))
            return 1;
        const QString ownOut = dir.filePath(QStringLiteral("own.txt"));
        const QString peerOut = dir.filePath(QStringLiteral("cs2cs.txt"));
        bench::Pairs pairs;
        if (!bench::runPairs(
                bench::PAIRS,
                [&] { return bench::runSelf({QStringLiteral("--pair-step"), csvPath, ownOut}, dir.path()); },
                [&] {
                    return bench::runProcess(cs2cs,
                                             {QStringLiteral("-f"), QStringLiteral("%.3f"), QStringLiteral("EPSG:27571"),
                                              QStringLiteral("EPSG:2154")},
                                             dir.path(), cs2csIn, peerOut);
                },
                pairs, "file transformation of a national pair"))
            return 1;
        bench::report("(d) file transformation core step, Lambert zone I to Lambert-93, datum reviewed", n,
                      "project", "cs2cs", pairs, "ratio at most 2");
    }
    return 0;
}

// (c) one side: prints the seconds of the write alone.
int exportSide(bool workbook, const QString& csvPath, const QString& outPath)
{
    const Transformed t = readAndTransform(csvPath);
    QStringList outputHeaders;
    for (const OutputKey k : outputKeys)
        outputHeaders << outputKeyText(k);
    const int rows = int(t.result.rows.size());
    QElapsedTimer timer;
    timer.start();
    if (workbook) {
        TransformWorkbookContent content;
        content.groups = {QStringLiteral("Geographic"), QStringLiteral("Projected")};
        content.systems = {QStringLiteral("WGS 84"), QStringLiteral("WGS 84 / UTM zone 47N")};
        content.datums = {QStringLiteral("World Geodetic System 1984"), QStringLiteral("World Geodetic System 1984")};
        content.inputHeaders = t.content.headers;
        content.inputRows = t.content.data;
        content.outputHeaders = outputHeaders;
        content.outputRowCount = rows;
        content.outputText = [&](int row, int column) { return text(t, row, outputKeys[column]); };
        writeTransformWorkbook(outPath, content);
    } else {
        // The same table as CSV: the input block and the output block side
        // by side, one header row.
        QByteArray out = (t.content.headers + outputHeaders).join(QLatin1Char(',')).toUtf8() + "\r\n";
        for (int row = 0; row < rows; ++row) {
            out += t.content.data.row(row).join(QLatin1Char(',')).toUtf8();
            for (const OutputKey k : outputKeys)
                out += ',' + text(t, row, k).toUtf8();
            out += "\r\n";
        }
        writeFileSafely(outPath, out);
    }
    std::printf("%.6f\n", timer.nsecsElapsed() / 1e9);
    return 0;
}


} // namespace

int main(int argc, char** argv)
{
    if (argc > 1 && std::strcmp(argv[1], "--window") == 0)
        return windowBench(argc, argv);
    QCoreApplication app(argc, argv);
    qputenv("PROJ_DATA", QM_RESOURCES_DIR "/share/proj");
    const QStringList args = app.arguments();
    try {
        if (args.size() == 4 && args[1] == QStringLiteral("--step"))
            return stepSide(args[2], args[3]);
        if (args.size() == 5 && args[1] == QStringLiteral("--export"))
            return exportSide(args[2] == QStringLiteral("xlsx"), args[3], args[4]);
        if (args.size() == 4 && args[1] == QStringLiteral("--pair-step"))
            return pairSide(args[2], args[3]);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    const QString cs2cs = QStandardPaths::findExecutable(QStringLiteral("cs2cs"));
    if (cs2cs.isEmpty()) {
        std::fprintf(stderr, "cs2cs is not installed (Debian package proj-bin)\n");
        return 1;
    }
    if (args.size() > 1 && args[1] == QStringLiteral("--pair"))
        return pairBench(args, cs2cs);
    const std::vector<int> sizes = bench::sizes(args);
    // The project's peak at the size before: the growth between two sizes
    // is the memory a row costs, whatever the process floor.
    int lastSize = 0;
    long lastPeakKiB = 0;
    for (const int n : sizes) {
        QTemporaryDir dir;
        const QString csvPath = dir.filePath(QStringLiteral("points.csv"));
        const QString cs2csIn = dir.filePath(QStringLiteral("points.txt"));
        if (!dir.isValid() || !bench::writeDegreePoints(csvPath, cs2csIn, n)) {
            std::fprintf(stderr, "cannot write the input files\n");
            return 1;
        }
        const QString ownOut = dir.filePath(QStringLiteral("own.txt"));
        const QString peerOut = dir.filePath(QStringLiteral("cs2cs.txt"));
        bench::Pairs pairs;
        if (!bench::runPairs(
                bench::PAIRS, [&] { return bench::runSelf({QStringLiteral("--step"), csvPath, ownOut}, dir.path()); },
                [&] {
                    return bench::runProcess(cs2cs,
                                             {QStringLiteral("-f"), QStringLiteral("%.3f"), QStringLiteral("EPSG:4326"),
                                              QStringLiteral("EPSG:32647")},
                                             dir.path(), cs2csIn, peerOut);
                },
                pairs, "file transformation"))
            return 1;
        bench::report("(a) file transformation core step, WGS 84 to UTM 47N with factors", n, "project", "cs2cs",
                      pairs, "ratio at most 1, project peak at most 200 bytes a row above the process floor");
        std::printf("  project peak per row: %.0f bytes (with the process floor)\n",
                    pairs.ownPeakKiB * 1024.0 / n);
        if (lastSize > 0 && n != lastSize)
            std::printf("  project peak growth per row from %d rows: %.0f bytes\n", lastSize,
                        (pairs.ownPeakKiB - lastPeakKiB) * 1024.0 / (n - lastSize));
        lastSize = n;
        lastPeakKiB = pairs.ownPeakKiB;

        if (n != sizes.front())
            continue;
        // (c) at the first size.
        if (!bench::runExportPairs(csvPath, dir, QStringLiteral("points.xlsx"), QStringLiteral("points_table.csv"),
                                   "(c) export of the transformed table, the write alone", n))
            return 1;
    }
    return 0;
}
