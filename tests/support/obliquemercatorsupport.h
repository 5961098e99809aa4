#pragma once
// Oblique Mercator helpers of the tests: the PROJ definition an oblique
// Mercator LDP stands for, and the meridian where PROJ's forward changes
// formula. The program projects these LDPs from their closed form and needs
// neither; the tests compare it with PROJ through them.

#include "core/crs/projdefs.h"

#include <QString>

namespace qmtest {

// The PROJ definition of an oblique Mercator LDP (9812 variant A, 9815
// variant B) on `ellipsoid`, both written as PROJ's variant A (+no_uoff):
// angles with 15 decimals, the scale factor in the shortest text that reads
// back as the same double, the ellipsoid's axes with 6 decimals. Variant A
// keeps its false origin (5 decimals); variant B gets the one that puts its
// centre at Ec, Nc from the program's position of the centre
// (qm::hotineCentre), in the shortest text that reads back as the same
// double: the false origin the program's grid uses. Throws as
// qm::createLDPGrid.
QString obliqueMercatorProjDefinition(int method, const qm::EllipsoidParameters& ellipsoid,
                                      const qm::ProjectionParameters& params);

// The meridian nearest `lon` (degrees) at which B (lon - lambda0) is a
// quarter turn, lambda0 the longitude of natural origin of the LDP with its
// centre at (latc, lonc) and the azimuth of its initial line: where the
// centre line comes closest to a pole of the aposphere; within about 1e-5
// degrees of it PROJ's forward changes formula. From the Guidance Note's
// formulas for B, D, F, G, gamma0 and lambda0 (IOGP 373-7-2, Hotine oblique
// Mercator), not from the program; not for an initial line near due east
// or west.
double quarterTurnMeridian(const qm::EllipsoidParameters& ellipsoid, double latc, double lonc, double azimuth,
                           double lon);

} // namespace qmtest
