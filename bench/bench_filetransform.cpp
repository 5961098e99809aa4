// The file transformation of many points, WGS 84 latitude and longitude to
// UTM zone 47N (EPSG 32647) with grid scale factor and convergence, next to
// cs2cs transforming the same points in the same run:
//   (a) the transformation step alone: FileTransformer prepared once, then
//       transformRows over the checked rows (factors included);
//   (b) end to end in the tool window: the CSV file loaded into both tables,
//       every row checked, transformed and written into the output table;
//   (c) the workbook export of that result (100,000 rows by default).
// cs2cs reads and writes text, so (a) is compared with it as the step a user
// waits for; (b) and (c) show what the window adds. Peak memory is reported
// per row as the growth of the peak resident size over each phase.
//
// Usage: bench_filetransform [points]   (default 100000; offscreen)

#include "core/csvreader.h"
#include "core/filetransform.h"
#include "core/numbers.h"
#include "tools/ftranscoors/filetransformcoorsdialog.h"
#include "widgets/extended.h"
#include "widgets/interaction.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTableWidget>
#include <QTemporaryDir>
#include <cstdio>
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

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int n = app.arguments().size() > 1 ? app.arguments()[1].toInt() : 100000;
    if (n <= 0) {
        print(QStringLiteral("usage: bench_filetransform [points]"));
        return 2;
    }
    const QString respath = QStringLiteral(QM_RESOURCES_DIR);
    qputenv("PROJ_DATA", (respath + QStringLiteral("/share/proj")).toUtf8());
    QTemporaryDir dir;
    const QString csvPath = dir.filePath(QStringLiteral("points.csv"));
    QByteArray csv("Name,Latitude,Longitude\n");
    QByteArray cs2csInput;
    for (int i = 0; i < n; ++i) {
        // A spread over the zone, 0..20 N, 96..102 E.
        const double lat = 20.0 * ((i / 400) % 400) / 399.0 + 0.001;
        const double lon = 96.0 + 6.0 * (i % 400) / 399.0;
        const QByteArray la = formatFixed(lat, 9).toLatin1();
        const QByteArray lo = formatFixed(lon, 9).toLatin1();
        csv += "P" + QByteArray::number(i) + ',' + la + ',' + lo + '\n';
        cs2csInput += la + ' ' + lo + '\n';
    }
    QFile f(csvPath);
    if (!f.open(QIODevice::WriteOnly) || f.write(csv) != csv.size())
        return 1;
    f.close();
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
    // The window is shown first (showing it applies the stored choices), then
    // the same systems as in (a) are chosen; each step ends when the window
    // has handled what it posted, as the user would see it.
    FileTransformCoorsDialog dialog(ToolContext{nullptr, nullptr, nullptr, nullptr, 1.0, {}, {}, respath});
    dialog.show();
    QCoreApplication::processEvents();
    dialog.comboBoxGroupInput->setCurrentIndex(0);
    dialog.comboBoxDatumInput->setCurrentIndex(dialog.comboBoxDatumInput->findData(6326));
    dialog.comboBoxAngFormatInput->setCurrentIndex(0);
    dialog.comboBoxGroupOutput->setCurrentIndex(1);
    dialog.comboBoxDatumOutput->setCurrentIndex(dialog.comboBoxDatumOutput->findData(6326));
    dialog.comboBoxSystemOutput->setCurrentIndex(dialog.comboBoxSystemOutput->findData(32647));
    QCoreApplication::processEvents();
    const long rssBeforeB = peakRssKiB();
    t.restart();
    rec.csvAnswers.enqueue(csvPath);
    dialog.openCSVFile();
    QCoreApplication::processEvents();
    const qint64 loadNs = t.nsecsElapsed();
    dialog.transformFilesCoordinates();
    QCoreApplication::processEvents();
    const qint64 endNs = t.nsecsElapsed();
    const long rssB = peakRssKiB();
    // The window must have run the transformation of (a), row for row.
    bool same = rec.calls(RecordingInteraction::Call::MessageBox).isEmpty() && dialog.transcoors().size() == std::size_t(n)
                && !dialog.tableViewOutput->item(n - 1, 3)->text().isEmpty();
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
    return 0;
}
