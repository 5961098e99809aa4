#pragma once
// Small services that every drawable of the page writer shares: named
// options with aliases, embedded images, warnings, and the number and string
// texts of the page.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>
#include <utility>

namespace pinora::detail {

// One line on standard error (through Qt's message handler). Warnings never
// stop a page.
void warn(const QString& text);

// The first alias whose value is present wins; an invalid QVariant counts as
// not given, while false, 0 and "" count as given.
QVariant getValue(const QVariantMap& options, const QStringList& keys,
                  const QVariant& defaultValue = QVariant());
// The same, with the alias that carried the value (empty when the default
// was taken).
std::pair<QString, QVariant> getValueWithKey(const QVariantMap& options, const QStringList& keys,
                                             const QVariant& defaultValue = QVariant());

// "data:image/png;base64," and the file's bytes; throws qm::Error naming the
// path when the file cannot be read.
QString getEmbeddableImage(const QString& path);
QString embeddableImage(const QByteArray& png);

// Number texts of the page. Each throws InvalidArgumentError for a value
// that is not finite (and intText for one beyond 64-bit integers), so that
// no "nan" or "inf" ever reaches a script.
QString fixedText(double value, int decimals = 6);   // "%.*f"
QString intText(double value);                       // "%d": truncated toward zero
qint64 toInteger(double value, const char* what);    // the same as a number
QString reprText(double value);                      // shortest round trip, 1.0 / 1e-05 / 1e+16
// An integer as its digits, a floating value by reprText. Anything else
// (a text, a boolean, nothing) is refused.
QString numberText(const QVariant& value);
bool isNumberVariant(const QVariant& value);

// The characters a text is split into lines at: LF, CR, VT, FF, U+001C..U+001E,
// U+0085, U+2028, U+2029 (CR LF counts as one break).
bool isLineBreak(QChar c);

// Whether an HTML comment opener "<!--" starts at text[i]. Inside the
// page's script element it would change how the browser looks for the
// element's end, so a "<!--" in a text would swallow the rest of the page.
bool opensHtmlComment(QStringView text, qsizetype i);

// The text of a JavaScript string literal without its quotes: backslash,
// the quote, tab, line breaks and the other controls (NUL among them), "</"
// and "<!--" escaped. Nothing in it is changed by the page writer.
QString jsString(QStringView text, QChar quote = u'"');
// Text for HTML element content and attribute values: markup characters,
// tabs, line breaks and controls as references; a NUL, which HTML cannot
// hold, as U+FFFD.
QString htmlEscape(QStringView text);

// The elements of a list, or a list of the one value otherwise.
QVariantList safeIter(const QVariant& value);

// "new google.maps.LatLng(%.*f, %.*f)", the longitude within [-180, 180]
// (qm::longitudeWithin180).
QString formatLatLng(double lat, double lng, int precision = 6);

} // namespace pinora::detail
