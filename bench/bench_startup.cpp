// Start-up to the main window: the program started with
// QUILLMERE_TEST_CLOSE_AFTER_MS=0 (it shows its main window, then closes it
// as soon as its event loop runs) next to a bare Qt Widgets main window built
// with the same Qt (bench/bare_window.cpp) doing the same. Both are whole
// processes on the offscreen platform unless QT_QPA_PLATFORM is set (for
// example to xcb under Xvfb), alternating, five pairs per round; see
// bench/pairs.h for what is printed.
//
//   build/bench/bench_startup [rounds]

#include "bench/pairs.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 1;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QUILLMERE_TEST_CLOSE_AFTER_MS", "0");
    const QString program = QFileInfo(QStringLiteral(QM_RESOURCES_DIR "/../quillmere")).absoluteFilePath();
    const QString bare = QCoreApplication::applicationDirPath() + QStringLiteral("/bare_window");
    if (!QFileInfo::exists(program) || !QFileInfo::exists(bare)) {
        std::fprintf(stderr, "build the program and bare_window first\n");
        return 1;
    }
    QTemporaryDir dir;
    for (int round = 0; round < rounds; ++round) {
        bench::Pairs pairs;
        if (!bench::runPairs(
                bench::PAIRS, [&] { return bench::runProcess(program, {}, dir.path()); },
                [&] { return bench::runProcess(bare, {}, dir.path()); }, pairs, "start-up"))
            return 1;
        bench::report(qPrintable(QStringLiteral("start-up to the main window (%1)")
                                     .arg(qEnvironmentVariable("QT_QPA_PLATFORM"))),
                      0, "project", "bare window", pairs, "ratio at most 2");
    }
    return 0;
}
