#pragma once
// Number texts. All of the program's fixed-point output goes through
// formatFixed, all parsing of typed or stored numbers through parseNumber:
// neither depends on the locale.

#include <QString>
#include <optional>

namespace qm {

// The decimal nearest to the exact value of the double with `decimals`
// digits after the point; an exact tie goes to the even last digit; "-" before
// a negative value, negative zero included; no "+", no grouping.
// Non-finite values come out as "inf", "-inf" or "nan": callers check before
// they show or store anything.
QString formatFixed(double value, int decimals);

} // namespace qm
