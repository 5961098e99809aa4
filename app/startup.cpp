#include "app/startup.h"

#include "app/myapp.h"
#include "app/theme.h"
#include "core/base/constants.h"
#include "core/base/diagnostics.h"
#include "core/base/datadir.h"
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

#include <charconv>
#include <cstring>
#include <cmath>
#include <cstdio>
#include <stdexcept>
#include <string>
#include <vector>

#if defined(QM_HAVE_XCB)
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <xcb/xcb.h>
#endif

#ifdef Q_OS_WIN
#include <windows.h>
#elif defined(Q_OS_MACOS)
#include <mach-o/dyld.h>
#endif

namespace qm {

Platform currentPlatform()
{
#if defined(Q_OS_WIN)
    return Platform::Windows;
#elif defined(Q_OS_MACOS)
    return Platform::MacOS;
#elif defined(Q_OS_LINUX)
    return Platform::Linux;
#else
    return Platform::Other;
#endif
}

QString subProgramName(SubProgram member)
{
    return QString::fromLatin1(QMetaEnum::fromType<SubProgram>().valueToKey(static_cast<int>(member)));
}

std::optional<SubProgram> subProgramFromName(const QString& name)
{
    // The whole text, case-sensitive. QMetaEnum::keyToValue would also take
    // a scoped key such as "qm::GSD", so the names are compared here.
    const QMetaEnum meta = QMetaEnum::fromType<SubProgram>();
    for (int i = 0; i < meta.keyCount(); ++i) {
        if (name == QLatin1String(meta.key(i)))
            return static_cast<SubProgram>(meta.value(i));
    }
    return std::nullopt;
}

double screenRatio(double physicalDpi)
{
    const double ratio = physicalDpi / 96.0;
    if (!std::isfinite(ratio) || ratio <= 0.0)
        return 1.0;
    return ratio;
}

int sizeSet(double ratio)
{
    return ratioVariant(ratio).value_or(static_cast<int>(STEPPPIRATIO.size()) - 1);
}

QString splashImageName(double ratio)
{
    static const char* const images[3] = {":logo-verysmall.png", ":logo-medium.png",
                                          ":logo-small.png"};
    return QString::fromLatin1(images[sizeSet(ratio)]);
}

QString splashFontFamily(Platform platform)
{
    switch (platform) {
    case Platform::Windows:
        return QStringLiteral("Calibri");
    case Platform::MacOS:
        return QStringLiteral("Helvetica Neue");
    case Platform::Linux:
        return QStringLiteral("Arial");
    case Platform::Other:
        break;
    }
    return QString();
}

QStringList platformArguments(const QStringList& arguments, Platform platform)
{
    QStringList result = arguments;
    if (platform == Platform::Windows)
        result << QStringLiteral("-platform") << QStringLiteral("windows:darkmode=2");
    return result;
}

QString joinPath(const QString& left, const QString& right, Platform platform)
{
    if (left.isEmpty())
        return right;
    const QChar separator = platform == Platform::Windows ? QLatin1Char('\\') : QLatin1Char('/');
    const QChar last = left.back();
    const bool endsInSeparator =
        last == QLatin1Char('/') || (platform == Platform::Windows && last == QLatin1Char('\\'));
    return endsInSeparator ? left + right : left + separator + right;
}

std::optional<QString> dataDirectoryFor(Platform platform, const QString& basedir,
                                        const QString& appdata)
{
    switch (platform) {
    case Platform::MacOS:
    case Platform::Linux:
        return joinPath(basedir, QStringLiteral("Resources"), platform);
    case Platform::Windows:
        if (appdata.isEmpty())
            return std::nullopt;
        return joinPath(appdata, APPNAME, platform);
    case Platform::Other:
        break;
    }
    return std::nullopt;
}

QString projDataDirectory(const QString& respath, Platform platform)
{
    return joinPath(respath, QStringLiteral("share/proj"), platform);
}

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

namespace {

#if defined(QM_HAVE_XCB)
std::optional<QString> xDisplayProblem(const QString& display)
{
    if (display.isEmpty())
        return QStringLiteral("no X display is set (DISPLAY is empty)");
    const QByteArray name = display.toLocal8Bit();
    xcb_connection_t* connection = xcb_connect(name.constData(), nullptr);
    const bool failed = xcb_connection_has_error(connection) != 0;
    xcb_disconnect(connection);
    if (failed)
        return QStringLiteral("the X display \"%1\" cannot be reached").arg(display);
    return std::nullopt;
}

std::optional<QString> waylandDisplayProblem()
{
    QString name = qEnvironmentVariable("WAYLAND_DISPLAY");
    if (name.isEmpty())
        name = QStringLiteral("wayland-0");
    QString path = name;
    if (!name.startsWith(QLatin1Char('/'))) {
        const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
        if (runtime.isEmpty())
            return QStringLiteral("no Wayland display can be found (XDG_RUNTIME_DIR is empty)");
        path = runtime + QLatin1Char('/') + name;
    }
    const QByteArray bytes = QFile::encodeName(path);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    bool reached = false;
    if (static_cast<size_t>(bytes.size()) < sizeof(address.sun_path)) {
        std::memcpy(address.sun_path, bytes.constData(), static_cast<size_t>(bytes.size()));
        const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (fd >= 0) {
            reached = ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0;
            ::close(fd);
        }
    }
    if (!reached)
        return QStringLiteral("the Wayland display \"%1\" cannot be reached").arg(path);
    return std::nullopt;
}
#endif

// The value of a Qt option ("-name value" or "--name value") among the
// program's arguments; the last one wins, as in Qt.
QString optionValue(const QStringList& arguments, const QString& option)
{
    QString value;
    for (qsizetype i = 1; i + 1 < arguments.size(); ++i) {
        QString a = arguments[i];
        if (a.startsWith(QLatin1String("--")))
            a.remove(0, 1);
        if (a == option)
            value = arguments[++i];
    }
    return value;
}

} // namespace

std::optional<QString> displayProblem(const QStringList& arguments)
{
#if defined(QM_HAVE_XCB)
    QStringList candidates;
    QString requested = optionValue(arguments, QStringLiteral("-platform"));
    if (requested.isEmpty())
        requested = qEnvironmentVariable("QT_QPA_PLATFORM");
    if (!requested.isEmpty()) {
        candidates = requested.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    } else if (qEnvironmentVariable("XDG_SESSION_TYPE") == QLatin1String("wayland")) {
        candidates = {QStringLiteral("wayland"), QStringLiteral("xcb")};
    } else {
        candidates = {QStringLiteral("xcb")};
    }

    QString display = optionValue(arguments, QStringLiteral("-display"));
    if (display.isEmpty())
        display = qEnvironmentVariable("DISPLAY");

    std::optional<QString> first;
    for (const QString& candidate : candidates) {
        const QString plugin = candidate.section(QLatin1Char(':'), 0, 0).trimmed();
        std::optional<QString> problem;
        if (plugin == QLatin1String("xcb"))
            problem = xDisplayProblem(display);
        else if (plugin.startsWith(QLatin1String("wayland")))
            problem = waylandDisplayProblem();
        // Other plug-ins (offscreen, eglfs, vnc, ...) are Qt's to judge.
        if (!problem)
            return std::nullopt;
        if (!first)
            first = problem;
    }
    return first;
#else
    Q_UNUSED(arguments);
    return std::nullopt;
#endif
}

void reportDataDirectoryError(const DataDirectoryError& error)
{
    std::fprintf(stderr, "Quillmere could not start: %s\n", error.what());
    std::fflush(stderr);
    MessageBoxRequest request;
    request.icon = MessageIcon::Critical;
    request.title = QStringLiteral("Quillmere");
    request.text = error.boxText();
    interaction().messageBox(request);
}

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

    if (closeOk && closeAfter >= 0)
        QTimer::singleShot(closeAfter, &window, &QWidget::close);

    return QApplication::exec();
}

} // namespace qm
