#pragma once
// Start-up of the program: the environment for Qt and PROJ, the data
// directory, the screen ratio, the splash screen, the main window and the
// event loop. The pieces that depend on the operating system take a Platform
// argument, so that the Windows and macOS forms can be checked on any
// machine; runApplication() uses the platform it was built for.

#include "core/base/numbers.h"

#include <QMetaEnum>
#include <QObject>
#include <QString>
#include <QStringList>
#include <optional>

namespace qm {
Q_NAMESPACE

enum class Platform { Windows, MacOS, Linux, Other };
Q_ENUM_NS(Platform)

// The platform this program was built for.
Platform currentPlatform();

// The sixteen tiles of the main window. A tile carries the member's name as
// text ("UTM2Geo", ...), and the tile dispatch turns that name back into the
// member. The values are fixed; the tile order is another one.
enum class SubProgram {
    UTM2Geo = 0,
    UTM2UTM = 1,
    FUTM2UTM = 2,
    EGM = 3,
    GSD = 4,
    GCD = 5,
    PSF = 6,
    LSF = 7,
    AREA = 8,
    LDPDESIGN = 9,
    LDPCHK = 10,
    GEODB = 11,
    LDPDB = 12,
    ABOUT = 13,
    EXAMPLEFOLDER = 14,
    SETTINGS = 15,
};
Q_ENUM_NS(SubProgram)

inline constexpr int SUBPROGRAM_COUNT = 16;

QString subProgramName(SubProgram member);
// The member of exactly this name (case-sensitive); no value for any other
// text.
std::optional<SubProgram> subProgramFromName(const QString& name);

// The environment variable of the user's application-data folder on Windows.
inline const QString APPDATAPATH = QStringLiteral("APPDATA");

// The screen ratio for a screen of `physicalDpi` dots per inch: dpi / 96.
// A value that is not a positive finite number (some X11 servers report a
// physical size of 0) gives 1.0, so that the window still comes up.
double screenRatio(double physicalDpi);

// Which of the three size sets (0, 1, 2) a ratio takes: the first step of
// STEPPPIRATIO that the ratio does not exceed; above the last step the third
// set.
int sizeSet(double ratio);

// The built-in splash image for a ratio (":logo-verysmall.png", ...).
QString splashImageName(double ratio);

// The family of the splash font; empty where the default family stays.
QString splashFontFamily(Platform platform);

// The argument list handed to the application object: on Windows the
// program's own arguments followed by "-platform" "windows:darkmode=2",
// elsewhere the arguments unchanged.
QStringList platformArguments(const QStringList& arguments, Platform platform);

// Joins two path parts with the platform's separator; none is added when the
// left part already ends in a separator.
QString joinPath(const QString& left, const QString& right, Platform platform);

// The data directory: beside the program ("Resources") on Linux and macOS,
// the application's folder inside the application-data folder on Windows. No
// value on Windows without an application-data folder and on other systems.
std::optional<QString> dataDirectoryFor(Platform platform, const QString& basedir,
                                        const QString& appdata);

// The PROJ data directory inside the data directory ("share/proj", written
// with forward slashes on every platform).
QString projDataDirectory(const QString& respath, Platform platform);

// The test-only environment variable: when it holds a whole number of
// milliseconds, the main window (or the box that says why start-up failed)
// is closed that long after it came up, so that a test can run the real
// program to its end. No user-visible behaviour depends on it.
inline constexpr const char* TEST_CLOSE_ENV = "QUILLMERE_TEST_CLOSE_AFTER_MS";

// Why the platform plug-in that Qt is about to load could show no window
// (Qt would abort inside it), or no value when it can. The plug-in is the
// one Qt takes: "-platform" among `arguments`, else QT_QPA_PLATFORM, else
// xcb (or Wayland in a Wayland session); of a list "a;b" one must work. Only
// X (xcb) and Wayland are checked, by connecting to the display ("-display"
// among `arguments`, else DISPLAY; WAYLAND_DISPLAY in XDG_RUNTIME_DIR).
std::optional<QString> displayProblem(const QStringList& arguments);

} // namespace qm
