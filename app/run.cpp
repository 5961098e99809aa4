#include "app/run.h"

#include "app/myapp.h"
#include "app/startup.h"
#include "app/theme.h"
#include "core/base/constants.h"
#include "core/base/datadir.h"
#include "core/base/diagnostics.h"
#include "core/base/numbers.h"
#include "widgets/extended.h"
#include "widgets/interaction.h"

#include <QApplication>
#include <QBitmap>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QLibraryInfo>
#include <QPixmap>
#include <QScreen>
#include <QSplashScreen>
#include <QTimer>
#include <proj.h>

#include <cstdio>
#include <stdexcept>
#include <vector>

#ifdef Q_OS_WIN
#include <windows.h>
#elif defined(Q_OS_MACOS)
#include <mach-o/dyld.h>
#endif

namespace qm {

namespace {

// The folder that holds the program, found before any Qt object exists.
QString programFolder(const char* argv0)
{
    QString exe;
#if defined(Q_OS_WIN)
    std::vector<wchar_t> buffer(32768);
    const DWORD n = GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
    if (n > 0 && n < buffer.size())
        exe = QString::fromWCharArray(buffer.data(), static_cast<int>(n));
#elif defined(Q_OS_MACOS)
    char buffer[4096];
    uint32_t size = sizeof(buffer);
    if (_NSGetExecutablePath(buffer, &size) == 0)
        exe = QFileInfo(QString::fromUtf8(buffer)).canonicalFilePath();
#else
    exe = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
#endif
    if (exe.isEmpty() && argv0)
        exe = QFileInfo(QString::fromLocal8Bit(argv0)).absoluteFilePath();
    if (exe.isEmpty())
        throw std::runtime_error("the program's folder cannot be determined");
    return QDir::toNativeSeparators(QFileInfo(exe).absolutePath());
}

void setEnv(const char* name, const QString& value)
{
    qputenv(name, QFile::encodeName(value));
}

} // namespace

int runApplication(int argc, char* argv[])
{
    const Platform platform = currentPlatform();

    // Environment for Qt and PROJ, before any Qt object exists; processes
    // started later (file manager, default handlers) inherit it.
    qputenv("QT_MAC_WANTS_LAYER", "1");

    const QString basedir = programFolder(argc > 0 ? argv[0] : nullptr);
    printDiagnosticLine(QStringLiteral("base dir =  ") + basedir);

    // Qt's own plug-in folder; a folder that does not exist is no error, Qt
    // then looks in its usual places.
    const QString pluginPath = joinPath(
        QDir::toNativeSeparators(QLibraryInfo::path(QLibraryInfo::PluginsPath)), QString(), platform);
    setEnv("QT_QPA_PLATFORM_PLUGIN_PATH", pluginPath);
    printDiagnosticLine(QStringLiteral("plugin path =  ") + pluginPath);

    const std::optional<QString> dataDir =
        dataDirectoryFor(platform, basedir, qEnvironmentVariable(qUtf8Printable(APPDATAPATH)));
    if (!dataDir)
        throw std::runtime_error("this system has no data directory for the program");
    const QString respath = *dataDir;
    if (platform == Platform::MacOS)
        printDiagnosticLine(QStringLiteral("Resources path =  ") + respath);

    const QString projDir = projDataDirectory(respath, platform);
    printDiagnosticLine(QStringLiteral("resouces dir= ") + respath);
    printDiagnosticLine(QStringLiteral("proj dir= ") + projDir);

    // PROJ looks for proj.db and the grids only here. PROJ_DATA is the name
    // newer PROJ versions read first, so it is set as well, or a value left
    // in the user's environment would win for contexts made later.
    setEnv("PROJ_LIB", projDir);
    setEnv("PROJ_DATA", projDir);
    {
        const QByteArray native = QFile::encodeName(QDir::toNativeSeparators(projDir));
        const char* paths[] = {native.constData()};
        proj_context_set_search_paths(nullptr, 1, paths);
        if (!proj_context_get_database_path(nullptr))
            throw std::runtime_error(
                qPrintable(QStringLiteral("PROJ cannot open proj.db in ") + projDir));
    }

    qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");

    // The argument list must outlive the application object.
    QStringList ownArguments;
    for (int i = 0; i < argc; ++i)
        ownArguments << QString::fromLocal8Bit(argv[i]);
    const QStringList arguments = platformArguments(ownArguments, platform);
    std::vector<QByteArray> argumentBytes;
    for (const QString& a : arguments)
        argumentBytes.push_back(a.toLocal8Bit());
    std::vector<char*> qtArgv;
    for (QByteArray& a : argumentBytes)
        qtArgv.push_back(a.data());
    qtArgv.push_back(nullptr);
    int qtArgc = static_cast<int>(argumentBytes.size());

    // Qt's platform plug-in aborts the process when it finds no display:
    // look first, so that start-up ends with a reason instead.
    if (const std::optional<QString> problem = displayProblem(arguments))
        throw std::runtime_error(qPrintable(QStringLiteral("no usable display: ") + *problem));

    // The built-in images live in a static library: register them by hand.
    initWidgetResources();

    QApplication app(qtArgc, qtArgv.data());
    QApplication::setStyle(QStringLiteral("Fusion"));

    QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen)
        throw std::runtime_error("the application has no screen");
    const double dpi = screen->physicalDotsPerInch();
    const double ratio = screenRatio(dpi);
    printDiagnosticLine(QStringLiteral("ratio =  ") + shortestFloatText(ratio));
    printDiagnosticLine(QStringLiteral("Screen: ") + screen->name());
    printDiagnosticLine(QStringLiteral("Size: %1 x %2").arg(screen->size().width()).arg(screen->size().height()));
    const QRect available = screen->availableGeometry();
    printDiagnosticLine(QStringLiteral("Available: %1 x %2").arg(available.width()).arg(available.height()));
    printDiagnosticLine(QStringLiteral("PhysicalDotsPerInch =  ") + shortestFloatText(dpi));

    const QPixmap splashImage(splashImageName(ratio));
    QFont splashFont;
    const QString family = splashFontFamily(platform);
    if (!family.isEmpty())
        splashFont.setFamily(family);
    splashFont.setBold(true);
    splashFont.setItalic(true);
    splashFont.setPixelSize(12);
    QSplashScreen splash(splashImage, Qt::WindowStaysOnTopHint);
    splash.setFont(splashFont);
    if (!splashImage.isNull())
        splash.setMask(splashImage.mask());
    splash.show();
    splash.showMessage(QStringLiteral("Loading Quillmere..."), Qt::AlignRight | Qt::AlignBottom,
                       Qt::blue);
    QApplication::processEvents();

    bool closeOk = false;
    const int closeAfter = qEnvironmentVariableIntValue(TEST_CLOSE_ENV, &closeOk);

    MyAppOptions options;
    options.platform = platform;
    options.apikey = loadMapKey(respath);
    std::optional<MyApp> built;
    try {
        built.emplace(ratio, respath, options);
    } catch (const DataDirectoryError& e) {
        splash.close();
        if (closeOk && closeAfter >= 0) {
            QTimer::singleShot(closeAfter, [] {
                if (QWidget* box = QApplication::activeModalWidget())
                    box->close();
            });
        }
        reportDataDirectoryError(e);
        return 1;
    }
    MyApp& window = *built;

    // Theme changes arrive on the listener's thread and reach the window
    // through the listener object on the GUI thread. The listener object is
    // destroyed before the window and stops and joins its thread first.
    ThemeListener themeListener(themeProvider());
    QObject::connect(&themeListener, &ThemeListener::themeChanged, &window, &MyApp::listener);
    themeListener.start();

    window.show();
    splash.finish(&window);
    // Once the event loop runs, over the window and not behind the splash.
    QTimer::singleShot(0, &window, &MyApp::reportSetAsideFiles);

    if (closeOk && closeAfter >= 0) {
        QTimer::singleShot(closeAfter, &window, [&window] {
            if (QWidget* box = QApplication::activeModalWidget())
                box->close();
            window.close();
        });
    }

    return QApplication::exec();
}

} // namespace qm
