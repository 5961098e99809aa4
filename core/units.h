#pragma once
// Normalisation of stored projection parameters: every angle to signed
// decimal degrees, everything else as stored (no length conversion).

#include "core/catalogrecords.h"
#include "core/errors.h"
#include "core/projectionparameters.h"

#include <QList>
#include <QVariant>

namespace qm {

// Converts each slot by its unit record: only records of type "angle" are
// converted (9101, 9102, 9110, 9111, 9121, 10000, 10001, 10002). Throws
// LookupError for a slot without a unit record or a value the unit cannot
// take.
ProjectionParameters correctUOM2Target(const RawProjectionParameters& params);
// No parameters (the queries' "no value") throws LookupError.
ProjectionParameters correctUOM2Target(const std::optional<RawProjectionParameters>& params);

// One stored angle in decimal degrees by its unit record: the rules of
// correctUOM2Target for its angle units, and for any other angle unit (the
// grad, say) the unit's factors, factor_b / factor_c radians per unit.
// Throws LookupError for a unit that is not an angle, a value that is no
// angle, or an unknown unit without factors.
double angleInDegrees(const QVariant& value, const UnitOfMeasureRecord& unit);

// The parameters as the scale-factor formulas take them: correctUOM2Target,
// then every angle in a unit that it leaves as stored (the grad) converted
// to degrees by angleInDegrees, then the longitude of the method (position 2
// of 9807, 9801, 9802, 9803 and 9815, position 4 of 9812) counted from
// Greenwich: `primeMeridian`, the Greenwich longitude of the system's prime
// meridian in degrees, is added to it.
ProjectionParameters toGreenwichDegrees(const RawProjectionParameters& params, qint64 optmethod,
                                        double primeMeridian);

// Converts one value by its unit code alone (fields of a dropped LDP record
// are texts): 9102 and 10000 give a real, 10001 and 10002 always parse.
QVariant correctUOM(const QVariant& code, const QVariant& value);

} // namespace qm
