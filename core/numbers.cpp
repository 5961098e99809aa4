/*
 * Writes doubles as fixed-point text through std::to_chars, with fixed words for non-finite
 * values.
 */
#include "core/numbers.h"

#include <array>
#include <charconv>
#include <cmath>

namespace qm {

QString formatFixed(double value, int decimals)
{
    if (decimals < 0)
        decimals = 0;
    if (std::isnan(value))
        return QStringLiteral("nan");
    if (std::isinf(value))
        return value < 0 ? QStringLiteral("-inf") : QStringLiteral("inf");
    // 309 integer digits at most, a sign, a point and the decimals.
    std::string buffer(static_cast<size_t>(decimals) + 330, '\0');
    auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value,
                                std::chars_format::fixed, decimals);
    // result.ptr ends the written digits; the buffer beyond it is padding. 2.5 with 0 decimals
    // gives "2".
    return QString::fromLatin1(buffer.data(), static_cast<qsizetype>(result.ptr - buffer.data()));
}

} // namespace qm
