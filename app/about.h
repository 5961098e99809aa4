#pragma once
// The About box text and the command that shows the example folder.

#include "app/startup.h"

#include <QString>
#include <QStringList>
#include <optional>

namespace qm {

// The folder of example input files inside the data directory.
inline const QString EXAMPLE_FOLDER = QStringLiteral("example data");

struct AboutColours {
    QString description; // dcolor
    QString poweredBy;   // pcolor
    QString author;      // acolor
};

AboutColours aboutColours(bool dark);

// The rich text of the About box in the colours of the theme.
QString aboutText(bool dark);
// "Quillmere V.1.42 build 800 release (64 Bit)".
QString aboutWindowTitle();

struct LaunchCommand {
    QString program;
    QStringList arguments;
};

// The file manager command that shows the example folder: Explorer with the
// folder selected on Windows, `open` on macOS, `xdg-open` on Linux, each with
// the path as one argument and never through a shell. `appdata` is the value
// of APPDATA and `windowsDir` the Windows folder (Explorer is started from
// there, not looked up by its bare name). No value on other systems.
std::optional<LaunchCommand> exampleFolderCommand(Platform platform, const QString& respath,
                                                  const QString& appdata,
                                                  const QString& windowsDir);

} // namespace qm
