#pragma once
// Texts that go into XML files (KML, crs.xml and settings.xml, the shared
// strings of a workbook). XML 1.0 cannot carry some characters at all, not
// even escaped: NUL and the other control characters except tab, LF and CR,
// U+FFFE, U+FFFF and a surrogate without its partner. One such character
// makes the whole file unreadable for a strict reader, so they are replaced
// by U+FFFD before the text is written.

#include <QString>
#include <QStringView>

namespace qm {

// Whether XML 1.0 can carry the code point (its Char production).
bool isXmlChar(char32_t c);

enum class ControlCharacters {
    Replace, // every character XML cannot carry becomes U+FFFD
    Keep,    // controls other than NUL stay, for a writer that escapes them
};

// `text` with the characters XML cannot carry replaced by U+FFFD.
QString xmlSafeText(QStringView text, ControlCharacters controls = ControlCharacters::Replace);

// Whether xmlSafeText(text) is `text` itself.
bool isXmlSafeText(QStringView text, ControlCharacters controls = ControlCharacters::Replace);

} // namespace qm
