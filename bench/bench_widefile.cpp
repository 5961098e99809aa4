// The Import of a wide CSV file (2,000 rows of 10,000 one-digit cells, 40
// MB, unless sizes are given) in the file transformation window next to the
// area window, which shows the same file in one table.
//
//   bench_widefile [rows columns]
//     Each side is this benchmark started again (--import ftrans|area
//     <file>): the window is built and shown (offscreen), the file is
//     imported through the CSV chooser, and the time from the Import until
//     the window has handled everything the Import posted (it answers the
//     user again) is printed by the process itself. The two sides
//     alternate, five pairs (bench/pairs.h); the ratio is the file
//     transformation's time over the area window's.
//
// Goal: ratio at most 3. Before, the file transformation measured every
// column of its output table over up to 1,000 rows (resizeColumnsToContents)
// and did not answer for 54 to 79 s.

#include "bench/pairs.h"
#include "tools/area/computeareadialog.h"
#include "tools/ftranscoors/filetransformcoorsdialog.h"
#include "widgets/interaction.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>
#include <cstring>
#include <memory>

using namespace qm;

namespace {

// The project's side: one Import in a window of `tool`; prints its seconds.
int importSide(int argc, char** argv, const QString& tool, const QString& csvPath)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QString respath = QStringLiteral(QM_RESOURCES_DIR);
    qputenv("PROJ_DATA", (respath + QStringLiteral("/share/proj")).toUtf8());
    RecordingInteraction rec;
    ScopedInteraction use(rec);
    const ToolContext context{nullptr, nullptr, nullptr, nullptr, 1.0, {}, {}, respath};
    std::unique_ptr<ToolDialog> dialog;
    if (tool == QStringLiteral("ftrans"))
        dialog = std::make_unique<FileTransformCoorsDialog>(context);
    else
        dialog = std::make_unique<ComputeAreaDialog>(context);
    dialog->show();
    QCoreApplication::processEvents();
    rec.csvAnswers.enqueue(csvPath);
    QElapsedTimer timer;
    timer.start();
    QMetaObject::invokeMethod(dialog.get(), "openCSVFile", Qt::DirectConnection);
    // Until the window answers again: everything the Import posted (the
    // tables' layout and their first paint) handled.
    QCoreApplication::processEvents();
    dialog->grab();
    QCoreApplication::processEvents();
    const double seconds = timer.nsecsElapsed() / 1e9;
    if (!rec.calls(RecordingInteraction::Call::MessageBox).isEmpty()) {
        std::fprintf(stderr, "%s: %s\n", qPrintable(tool),
                     qPrintable(rec.calls(RecordingInteraction::Call::MessageBox).first().message.text));
        return 1;
    }
    std::printf("%.6f\n", seconds);
    return 0;
}

bool writeWideFile(const QString& path, int rows, int columns)
{
    QByteArray header;
    for (int c = 0; c < columns; ++c)
        header += (c ? ",C" : "C") + QByteArray::number(c + 1);
    QByteArray row = QByteArray("1,").repeated(columns);
    row.back() = '\n';
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(header + '\n') != header.size() + 1)
        return false;
    for (int r = 0; r < rows; ++r)
        if (file.write(row) != row.size())
            return false;
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 4 && std::strcmp(argv[1], "--import") == 0)
        return importSide(argc, argv, QString::fromLatin1(argv[2]), QString::fromLocal8Bit(argv[3]));
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    const int rows = args.size() > 2 ? args[1].toInt() : 2000;
    const int columns = args.size() > 2 ? args[2].toInt() : 10000;
    QTemporaryDir dir;
    const QString csvPath = dir.filePath(QStringLiteral("wide.csv"));
    if (!dir.isValid() || rows <= 0 || columns <= 0 || !writeWideFile(csvPath, rows, columns)) {
        std::fprintf(stderr, "usage: bench_widefile [rows columns]\n");
        return 1;
    }
    const auto side = [&](const char* tool) {
        bench::Run r = bench::runSelf({QStringLiteral("--import"), QString::fromLatin1(tool), csvPath}, dir.path());
        r.seconds = r.out.trimmed().toDouble();
        return r;
    };
    bench::Pairs pairs;
    if (!bench::runPairs(
            bench::PAIRS, [&] { return side("ftrans"); }, [&] { return side("area"); }, pairs, "wide file Import"))
        return 1;
    std::printf("file: %d rows x %d columns, %.1f MB\n", rows, columns, QFile(csvPath).size() / 1e6);
    bench::report("Import of a wide file", rows, "file transformation", "area window", pairs, "ratio at most 3");
    return 0;
}
