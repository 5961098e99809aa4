// Reads a CSV file of 1,000,000 rows of three numbers with parseCSV (dialect
// and header detection, quoting rules, decoding with Latin-1 fallback) and
// with a plain line split, and reports time and peak memory of the first as
// ratios to the second. Each run happens in a child process of its own, so
// that the peak memory of one run does not hide that of the next.

#include "core/formats/csvreader.h"
#include "core/base/numbers.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// The number of data rows written, and the count that main requires from both readers before it
// accepts their figures.
constexpr int ROWS = 1000000;

// A field of /proc/self/status in kB.
long statusKb(const char* field)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    // The colon must follow the name directly, so a longer field name with the same beginning does
    // not match. std::stol skips the blanks before the number and stops at the unit: "VmRSS:
    // 5120 kB" gives 5120.
    const size_t len = std::strlen(field);
    while (std::getline(status, line))
        if (line.compare(0, len, field) == 0 && line.size() > len && line[len] == ':')
            return std::stol(line.substr(len + 1));
    return -1;
}

// Crosses the pipe as raw bytes, so it must stay trivially copyable: a QString or a container here
// would arrive as pointers into the child's memory.
struct Run {
    double ms = 0;
    long peakKb = 0; // above the child's memory at its start
    long rows = 0;
    long cells = 0;
};

qsizetype readWithParseCSV(const QString& path, long& cells)
{
    const qm::CsvContent content = qm::parseCSV(path);
    cells = 0;
    // The header row is not in data, so the totals compare directly with those of the line split.
    for (qsizetype r = 0; r < content.data.rowCount(); ++r)
        cells += content.data.cellCount(r);
    return content.data.size();
}

qsizetype readWithLineSplit(const QString& path, long& cells)
{
    QFile file(path);
    // The -1 ends up in Run::rows and fails the row check in main.
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return -1;
    QTextStream in(&file);
    // Every split row is kept until the end, so the reference also pays for holding the whole
    // table.
    QList<QStringList> rows;
    QString line;
    bool first = true;
    while (in.readLineInto(&line)) {
        if (first) { // the header row
            first = false;
            continue;
        }
        if (!line.isEmpty())
            rows.append(line.split(QLatin1Char(',')));
    }
    cells = 0;
    for (const QStringList& row : rows)
        cells += row.size();
    return rows.size();
}

template <typename F>
Run runInChild(F reader, const QString& path)
{
    int fds[2];
    if (pipe(fds) != 0)
        return {};
    const pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        Run r;
        // Taken before the timer starts, so reading the status file is not timed.
        const long base = statusKb("VmRSS");
        QElapsedTimer timer;
        timer.start();
        // The reader's table is local to it, so the time includes freeing it. VmHWM is a
        // high-water mark and still shows the table's memory afterwards.
        r.rows = reader(path, r.cells);
        r.ms = double(timer.nsecsElapsed()) / 1e6;
        r.peakKb = statusKb("VmHWM") - base;
        (void)!write(fds[1], &r, sizeof r);
        close(fds[1]);
        // Ends the child here, before it can return into main's loop, and without flushing stdio
        // buffers inherited from the parent.
        _exit(0);
    }
    // With the parent's copy of the write end closed, a child that dies before writing gives end
    // of file below instead of a read that blocks forever.
    close(fds[1]);
    Run r;
    // A missing or short result becomes a Run of zeros, which main rejects by its row count.
    if (read(fds[0], &r, sizeof r) != sizeof r)
        r = Run{};
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    return r;
}

} // namespace

int main()
{
    QTemporaryDir dir;
    if (!dir.isValid()) {
        std::fprintf(stderr, "no temporary directory\n");
        return 1;
    }
    const QString path = dir.filePath(QStringLiteral("points.csv"));
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly)) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
            return 1;
        }
        QByteArray chunk = "North,East,Height\n";
        // Row i = 1 is "1500000.731,650000.377,2.01"; the heights repeat every 1,000 rows.
        for (int i = 0; i < ROWS; ++i) {
            chunk += qm::formatFixed(1500000.0 + i * 0.731, 3).toLatin1();
            chunk += ',';
            chunk += qm::formatFixed(650000.0 + i * 0.377, 3).toLatin1();
            chunk += ',';
            chunk += qm::formatFixed(2.0 + (i % 1000) * 0.01, 2).toLatin1();
            chunk += '\n';
            if (chunk.size() > (1 << 20)) {
                file.write(chunk);
                chunk.clear();
            }
        }
        file.write(chunk);
        if (!file.flush()) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
            return 1;
        }
    }
    const double fileMb = double(QFile(path).size()) / (1024.0 * 1024.0);

    // Index 0 is parseCSV and index 1 the line split, as in runs below. Time and peak are
    // minimised separately and may come from different rounds.
    Run best[2];
    for (int round = 0; round < 3; ++round) {
        const Run runs[2] = {runInChild(readWithParseCSV, path), runInChild(readWithLineSplit, path)};
        for (int k = 0; k < 2; ++k) {
            if (runs[k].rows != ROWS || runs[k].cells != 3L * ROWS) {
                std::fprintf(stderr, "run %d read %ld rows, %ld cells\n", k, runs[k].rows, runs[k].cells);
                return 1;
            }
            if (round == 0 || runs[k].ms < best[k].ms)
                best[k].ms = runs[k].ms;
            if (round == 0 || runs[k].peakKb < best[k].peakKb)
                best[k].peakKb = runs[k].peakKb;
        }
    }

    std::printf("CSV file: %d rows of three numbers, %.1f MiB (best of 3 runs each)\n", ROWS, fileMb);
    std::printf("  plain line split (reference): %8.1f ms, peak memory +%7.1f MiB\n", best[1].ms,
                best[1].peakKb / 1024.0);
    std::printf("  parseCSV:                     %8.1f ms, peak memory +%7.1f MiB\n", best[0].ms,
                best[0].peakKb / 1024.0);
    std::printf("  ratio parseCSV / reference:   time %.2f, peak memory %.2f\n", best[0].ms / best[1].ms,
                double(best[0].peakKb) / double(std::max(1L, best[1].peakKb)));
    return 0;
}
