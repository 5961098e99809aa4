/*
 * Ties each LDP projection to its index, its method code and its number of parameters.
 */
#include "core/stores/ldpprojection.h"

namespace qm {

std::optional<LDPProjectionType> ldpProjectionTypeFromIndex(int index)
{
    // The cast below checks nothing, so an index such as 3 has to be stopped here.
    if (index < 0 || index > 2)
        return std::nullopt;
    return static_cast<LDPProjectionType>(index);
}

int ldpMethodCode(LDPProjectionType type)
{
    switch (type) {
    case LDPProjectionType::TransverseMercator:
        return 9807;
    case LDPProjectionType::ObliqueMercator:
        return 9815;
    case LDPProjectionType::LambertConic1SP:
        return 9801;
    }
    return 0;
}

int ldpParameterCount(LDPProjectionType type)
{
    return type == LDPProjectionType::ObliqueMercator ? 7 : 5;
}

} // namespace qm
