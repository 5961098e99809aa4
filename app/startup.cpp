/*
 * Works out where the program finds its data, how large it draws and whether Qt can open a window,
 * and turns tile names into enum members and back. runApplication chains the results:
 * dataDirectoryFor gives the folder that projDataDirectory extends, platformArguments gives the
 * list that displayProblem inspects before QApplication is constructed, and screenRatio gives the
 * number that selects the splash image. Apart from the build-time choice in currentPlatform and
 * the environment and sockets that displayProblem consults, results depend on the arguments alone.
 * Problems are returned as values, and runApplication turns them into exceptions.
 */
#include "app/startup.h"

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

// The text is the enumerator's own spelling, so renaming an enumerator changes it too. A number
// that belongs to no member has no key and gives a null string.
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
    // A 144 dpi screen gives 1.5. The check is made on the quotient, so it catches infinity and
    // NaN as well as 0 and negative values.
    const double ratio = physicalDpi / 96.0;
    if (!std::isfinite(ratio) || ratio <= 0.0)
        return 1.0;
    return ratio;
}

int sizeSet(double ratio)
{
    // The result indexes the three-element arrays in splashImageName and tileIconEdge, so it has
    // to stay within 0 to 2. A further step in STEPPPIRATIO needs a further entry in both arrays.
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
    // An empty left part must not gain a separator, or "share/proj" would become "/share/proj", a
    // path from the root.
    if (left.isEmpty())
        return right;
    const QChar separator = platform == Platform::Windows ? QLatin1Char('\\') : QLatin1Char('/');
    const QChar last = left.back();
    // Windows accepts both slashes, while elsewhere a backslash is an ordinary character in a file
    // name. So "C:\Data\" takes no further separator on Windows, but "a\" and "b" become "a\/b" on
    // Linux.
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
        // Without this test joinPath would return APPNAME alone, a relative path that depends on
        // the current directory.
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

#if defined(QM_HAVE_XCB)
std::optional<QString> xDisplayProblem(const QString& display)
{
    if (display.isEmpty())
        return QStringLiteral("no X display is set (DISPLAY is empty)");
    const QByteArray name = display.toLocal8Bit();
    // xcb_connect returns an object even when it fails, so the outcome is read from
    // xcb_connection_has_error, and xcb_disconnect is due in both cases.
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
    // An absolute name is the socket path itself. Any other is looked up in the runtime folder:
    // "wayland-0" with "/run/user/1000" gives "/run/user/1000/wayland-0".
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
    // The structure starts zeroed and the comparison is strict, so a zero byte remains after the
    // copied path. A path that is too long is not cut: it skips the connection attempt and counts
    // as unreachable.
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
    // Starts after the program name and stops before the last argument, which has no value behind
    // it. The ++i below steps over a value, so that it is not taken for an option name.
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
        // Parameters after a colon do not matter here: "xcb:a=b" is checked as "xcb".
        const QString plugin = candidate.section(QLatin1Char(':'), 0, 0).trimmed();
        std::optional<QString> problem;
        if (plugin == QLatin1String("xcb"))
            problem = xDisplayProblem(display);
        else if (plugin.startsWith(QLatin1String("wayland")))
            problem = waylandDisplayProblem();
        // Other plug-ins (offscreen, eglfs, vnc, ...) are Qt's to judge.
        if (!problem)
            return std::nullopt;
        // The earliest problem concerns the preferred plug-in, so that one is reported when all
        // candidates fail.
        if (!first)
            first = problem;
    }
    return first;
#else
    Q_UNUSED(arguments);
    return std::nullopt;
#endif
}

} // namespace qm
