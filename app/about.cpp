/*
 * Builds the texts of the About box and the command that opens the example folder, but shows and
 * starts nothing itself. The box text is assembled as rich text from the program constants, a
 * colour set chosen by the theme flag and the credits table. The main window passes in the theme,
 * the platform and the environment values, then shows the text or starts the command it gets back.
 */
#include "app/about.h"

#include "core/base/constants.h"

namespace qm {

namespace {

const QString AUTHOR = QStringLiteral("The Quillmere developers");

// Plain character pointers let the table be constexpr. aboutText() reads both strings as Latin-1
// and puts them into HTML as they stand, so a new entry must stay within Latin-1 and write
// characters such as & or < as entities.
struct Credit {
    const char* url;
    const char* label;
};

// The libraries and tools the program is built on, in the order of the box.
constexpr Credit CREDITS[] = {
    {"https://proj.org", "PROJ, coordinate transformation software"},
    {"https://geographiclib.sourceforge.io", "GeographicLib, geodesics on the ellipsoid"},
    {"http://shapelib.maptools.org", "Shapelib, ESRI shapefile writer"},
    {"https://libxlsxwriter.github.io", "libxlsxwriter, Excel workbook writer"},
    {"https://developers.google.com/maps/documentation/javascript",
     "pinora, map pages for the Google Maps JavaScript API"},
    {"https://developers.google.com/kml/documentation", "KML writer (Keyhole Markup Language)"},
    {"https://www.qt.io", "Qt, the cross-platform application framework"},
    {"https://gitlab.gnome.org/GNOME/libxml2", "libxml2, XML parser and writer"},
};

} // namespace

// The strings are CSS colours, because aboutText() places them directly after "color:" in a style
// attribute. The dark theme gets bright tones and the light theme gets deep ones, so the text
// stands out from either background.
AboutColours aboutColours(bool dark)
{
    if (dark)
        return {QStringLiteral("#ffff00"), QStringLiteral("#00ff00"), QStringLiteral("#00ffff")};
    return {QStringLiteral("#954B00"), QStringLiteral("#008000"), QStringLiteral("#000080")};
}

QString aboutText(bool dark)
{
    const AboutColours colours = aboutColours(dark);
    QString text;
    text += QStringLiteral("<b>") + APPNAME + QStringLiteral("</b> V.\n ") + VERSION
          + QStringLiteral("  build ") + BUILD + QStringLiteral(" ") + STATUS
          + QStringLiteral("  (64 Bit)");
    text += QStringLiteral("<p style = 'color:") + colours.description
          + QStringLiteral(";'>A completely set of handy, compact and powerful tools for surveyor "
                           "professional.</p>");
    text += QStringLiteral("<p style = 'color:") + colours.poweredBy
          + QStringLiteral(";'><I>Powered by C++, PROJ and Qt 6 (Qt framework)</I></p>");
    text += QStringLiteral("<p style = 'color:") + colours.author + QStringLiteral(";'><b>Author: ")
          + AUTHOR + QStringLiteral("</b></p>");
    text += QStringLiteral("<p>") + APPNAME
          + QStringLiteral(" uses the following libraries and tools:</p>");
    // Numbers come from the position in CREDITS: the first row is shown as "1) PROJ, ..." and a
    // row inserted in the middle renumbers those after it.
    int number = 1;
    for (const Credit& credit : CREDITS) {
        text += QString::number(number++) + QStringLiteral(") <a href='")
              + QString::fromLatin1(credit.url) + QStringLiteral("'>")
              + QString::fromLatin1(credit.label) + QStringLiteral("</a><br />");
    }
    return text;
}

QString aboutWindowTitle()
{
    return APPNAME + QStringLiteral(" V.") + VERSION + QStringLiteral(" build ") + BUILD
         + QStringLiteral(" ") + STATUS + QStringLiteral(" (64 Bit)");
}

std::optional<LaunchCommand> exampleFolderCommand(Platform platform, const QString& respath,
                                                  const QString& appdata,
                                                  const QString& windowsDir)
{
    switch (platform) {
    // Windows is the one case that starts from appdata; macOS and Linux look for the folder under
    // respath.
    case Platform::Windows: {
        QString path = appdata + QLatin1Char('\\') + APPNAME + QLatin1Char('\\') + EXAMPLE_FOLDER;
        path.replace(QStringLiteral("\\\\"), QStringLiteral("\\"));
        // Explorer is taken from the Windows folder, never found by its bare
        // name in the working or program folder. "/select,<path>" is one
        // argument, which the process starter quotes, so blanks and commas in
        // the path stay part of it.
        return LaunchCommand{joinPath(windowsDir, QStringLiteral("explorer.exe"), platform),
                             {QStringLiteral("/select,") + path}};
    }
    case Platform::MacOS:
        return LaunchCommand{QStringLiteral("open"), {joinPath(respath, EXAMPLE_FOLDER, platform)}};
    case Platform::Linux:
        return LaunchCommand{QStringLiteral("xdg-open"),
                             {joinPath(respath, EXAMPLE_FOLDER, platform)}};
    // Listing this value instead of using a default label lets a compiler warn when a new Platform
    // value has no case.
    case Platform::Other:
        break;
    }
    return std::nullopt;
}

} // namespace qm
