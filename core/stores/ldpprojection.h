#pragma once
// The three projections an LDP can use, as the LDP dialogs, the LDP database
// and the dropped LDP records number them.

#include <optional>

namespace qm {

// The index of the projection box of the LDP dialogs.
enum class LDPProjectionType { TransverseMercator = 0, ObliqueMercator = 1, LambertConic1SP = 2 };

// 0, 1, 2; no value otherwise (a restored or dropped index outside the box).
std::optional<LDPProjectionType> ldpProjectionTypeFromIndex(int index);
// The coordinate-operation method an LDP is made and stored with: 9807,
// 9815 (Hotine variant B: the easting and northing typed for the projection
// centre are its coordinates), 9801. LDPs stored earlier as Hotine variant A
// (9812, false easting and northing at the natural origin) keep that method.
int ldpMethodCode(LDPProjectionType type);
// The number of parameters of the method: 5, 7, 5.
int ldpParameterCount(LDPProjectionType type);

} // namespace qm
