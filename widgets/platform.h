#pragma once
// What the dialogs choose by operating system: its name and the dialog font.

#include <QFont>
#include <QString>

namespace qm {

// "Windows", "Darwin" or "Linux"; elsewhere the kernel's own name.
QString platformName();

// The dialog font of the given platform: Tahoma 8 pt on Windows, Arial 12 pt
// on macOS, Arial 11 pt on Linux; the application font elsewhere.
QFont dialogFontForPlatform(const QString& platformName);

} // namespace qm
