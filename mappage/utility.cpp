/*
 * Turns named options, numbers, strings and image bytes into the text a map page holds. Floating
 * values go through requireFinite or toInteger before digits are made, so a bad value ends in an
 * exception and not in the script. jsString and htmlEscape walk their text once, one UTF-16 unit
 * at a time, and both ask isLineBreak which characters must not appear as they are. The functions
 * keep no state between calls.
 */
#include "mappage/utility.h"

#include "core/base/numbers.h"
#include "mappage/errors.h"

#include <QFile>
#include <QMetaType>
#include <charconv>
#include <cmath>

namespace pinora::detail {

void warn(const QString& text)
{
    qWarning().noquote() << text;
}

std::pair<QString, QVariant> getValueWithKey(const QVariantMap& options, const QStringList& keys,
                                             const QVariant& defaultValue)
{
    // The order of keys decides, not that of the map. With keys {"size", "s"}, an invalid QVariant
    // under "size" and 0 under "s", the loop passes over "size" and returns {"s", 0}.
    for (const QString& key : keys) {
        const auto it = options.constFind(key);
        if (it != options.constEnd() && it->isValid())
            return {key, *it};
    }
    return {QString(), defaultValue};
}

QVariant getValue(const QVariantMap& options, const QStringList& keys, const QVariant& defaultValue)
{
    return getValueWithKey(options, keys, defaultValue).second;
}

QString embeddableImage(const QByteArray& png)
{
    return QStringLiteral("data:image/png;base64,") + QString::fromLatin1(png.toBase64());
}

QString getEmbeddableImage(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw qm::Error(QStringLiteral("Cannot read the image %1: %2").arg(path, file.errorString()));
    const QByteArray bytes = file.readAll();
    // readAll reports no failure itself: it returns the bytes it got, perhaps none. Only error()
    // tells a broken read from an empty file, which gives the bare prefix.
    if (file.error() != QFileDevice::NoError)
        throw qm::Error(QStringLiteral("Cannot read the image %1: %2").arg(path, file.errorString()));
    return embeddableImage(bytes);
}

static void requireFinite(double value)
{
    if (!std::isfinite(value))
        throw InvalidArgumentError(QStringLiteral("A number of the map page is not finite."));
}

QString fixedText(double value, int decimals)
{
    requireFinite(value);
    return qm::formatFixed(value, decimals);
}

qint64 toInteger(double value, const char* what)
{
    // The range is checked before the cast, because casting a double outside the range of qint64
    // is undefined. -2^63 itself fits, so the lower bound is let through. 2.9 gives 2 and -2.9
    // gives -2.
    const double t = std::trunc(value);
    // 2^63 is the first value a 64-bit integer cannot hold.
    if (!std::isfinite(value) || t >= 9223372036854775808.0 || t < -9223372036854775808.0)
        throw InvalidArgumentError(
            QStringLiteral("The value of %1 is not a whole number the map page can hold.")
                .arg(QLatin1String(what)));
    return static_cast<qint64>(t);
}

QString intText(double value)
{
    return QString::number(toInteger(value, "a number"));
}

QString reprText(double value)
{
    requireFinite(value);
    return qm::shortestFloatText(value);
}

bool isNumberVariant(const QVariant& value)
{
    // Bool is not in the list although QVariant could convert it, so numberText refuses true
    // instead of writing 1.
    switch (value.typeId()) {
    case QMetaType::Int: case QMetaType::UInt: case QMetaType::LongLong: case QMetaType::ULongLong:
    case QMetaType::Long: case QMetaType::ULong: case QMetaType::Short: case QMetaType::UShort:
    case QMetaType::Double: case QMetaType::Float:
        return true;
    default:
        return false;
    }
}

QString numberText(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
        return reprText(value.toDouble());
    // Unsigned values need their own conversion: through toLongLong, 18446744073709551615 would
    // come out as -1.
    case QMetaType::ULongLong:
    case QMetaType::ULong:
        return QString::number(value.toULongLong());
    default:
        if (isNumberVariant(value))
            return QString::number(value.toLongLong());
        throw InvalidArgumentError(QStringLiteral("A number was expected for the map page, not \"%1\".")
                                       .arg(value.isValid() ? value.toString() : QStringLiteral("None")));
    }
}

bool isLineBreak(QChar c)
{
    const char16_t u = c.unicode();
    return u == '\n' || u == '\r' || u == 0x0B || u == 0x0C || (u >= 0x1C && u <= 0x1E)
        || u == 0x85 || u == 0x2028 || u == 0x2029;
}

bool opensHtmlComment(QStringView text, qsizetype i)
{
    // Near the end of the text mid gives a view shorter than four characters, so the test is false
    // without a length check.
    return text.mid(i).startsWith(u"<!--");
}

QString jsString(QStringView text, QChar quote)
{
    QString out;
    out.reserve(text.size() + 8);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        // The order of the branches matters: LF and CR must meet their short escapes before
        // isLineBreak, which also accepts them. Only the quote passed in is escaped; the other
        // kind goes through unchanged.
        if (c == u'\\' || c == quote) {
            out.append(u'\\');
            out.append(c);
        } else if (c == u'\n') {
            out.append(u"\\n");
        } else if (c == u'\r') {
            out.append(u"\\r");
        } else if (c == u'\t') {
            // Written as is, the page writer would expand it to spaces.
            out.append(u"\\t");
        } else if (isLineBreak(c) || c.unicode() < 0x20) {
            // NUL and the other controls as escapes: the page stays text.
            out.append(QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0')));
        } else if (c == u'<' && i + 1 < text.size() && text[i + 1] == u'/') {
            // The slash is left for the next round, so "</b>" becomes "<\/b>", which JavaScript
            // reads as the same text.
            out.append(u"<\\");
        } else if (opensHtmlComment(text, i)) {
            out.append(u"\\u003c");
        } else {
            out.append(c);
        }
    }
    return out;
}

QString htmlEscape(QStringView text)
{
    QString out;
    out.reserve(text.size());
    for (QChar c : text) {
        const char16_t u = c.unicode();
        // Each character is replaced once and the output is not scanned again, so the "&" of an
        // added reference stays: "<&" gives "&lt;&amp;".
        switch (u) {
        case '&': out.append(u"&amp;"); break;
        case '<': out.append(u"&lt;"); break;
        case '>': out.append(u"&gt;"); break;
        case '"': out.append(u"&quot;"); break;
        case '\'': out.append(u"&#x27;"); break;
        case 0:
            // HTML cannot carry a NUL; a browser shows this in its place.
            out.append(u"&#xfffd;");
            break;
        default:
            // Tabs and line breaks as references, so that the page writer
            // neither expands nor splits them; the other controls likewise.
            if (u < 0x20 || isLineBreak(c))
                out.append(QStringLiteral("&#x%1;").arg(u, 0, 16));
            else
                out.append(c);
        }
    }
    return out;
}

QVariantList safeIter(const QVariant& value)
{
    // A plain string is one value and is not split into characters. An invalid QVariant gives a
    // list of one invalid element, not an empty list.
    if (value.typeId() == QMetaType::QVariantList || value.typeId() == QMetaType::QStringList)
        return value.toList();
    return {value};
}

QString formatLatLng(double lat, double lng, int precision)
{
    // Only the longitude is folded; the latitude is written as given. A longitude of 190 is
    // written as -170.
    return QStringLiteral("new google.maps.LatLng(") + fixedText(lat, precision) + QStringLiteral(", ")
        + fixedText(qm::longitudeWithin180(lng), precision) + QStringLiteral(")");
}

} // namespace pinora::detail
