#include "core/formats/xmltext.h"

namespace qm {

namespace {

constexpr char16_t REPLACEMENT = 0xFFFD;

bool keptControl(char16_t c, ControlCharacters controls)
{
    return controls == ControlCharacters::Keep && c != 0 && c < 0x20;
}

// Walks the UTF-16 text and hands each unit or pair to `out`, or U+FFFD in
// place of what XML cannot carry. Returns false at the first replacement
// when `out` is null.
template <typename Out>
bool walk(QStringView text, ControlCharacters controls, Out* out)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (QChar::isHighSurrogate(c) && i + 1 < text.size() && QChar::isLowSurrogate(text[i + 1].unicode())) {
            if (out)
                out->append(text.mid(i, 2));
            ++i;
            continue;
        }
        const bool good = (!QChar::isSurrogate(c) && isXmlChar(c)) || keptControl(c, controls);
        if (!good && !out)
            return false;
        if (out)
            out->append(good ? QChar(c) : QChar(REPLACEMENT));
    }
    return true;
}

} // namespace

bool isXmlChar(char32_t c)
{
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD)
        || (c >= 0x10000 && c <= 0x10FFFF);
}

QString xmlSafeText(QStringView text, ControlCharacters controls)
{
    if (isXmlSafeText(text, controls))
        return text.toString();
    QString out;
    out.reserve(text.size());
    walk(text, controls, &out);
    return out;
}

bool isXmlSafeText(QStringView text, ControlCharacters controls)
{
    return walk<QString>(text, controls, nullptr);
}

} // namespace qm
