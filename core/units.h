#pragma once
// Normalisation of stored projection parameters: every angle to signed
// decimal degrees, everything else as stored (no length conversion).

#include "core/catalogue.h"

#include <QList>
#include <QVariant>

namespace qm {

// The numeric parameters of a projected system or LDP in the order of its
// method:
//   9807, 9801  phi0, cm, k0, fe, fn
//   9802, 9803  phiB, lam0, phiN, phiS, E0, Nb
//   9812        Ec, Nc, latc, lonc, azic, aziskew, kc
//   9815        latc, lonc, azic, aziskew, kc, Ec, Nc
// Angles are in decimal degrees, scale factors unitless, lengths in the unit
// in which they are stored. An element is a null QVariant where a DMS or DM
// text held no digit.
class ProjectionParameters {
public:
    ProjectionParameters() = default;
    explicit ProjectionParameters(QList<QVariant> values) : m_values(std::move(values)) {}

    qsizetype size() const { return m_values.size(); }
    const QVariant& at(qsizetype i) const { return m_values.at(i); }
    const QList<QVariant>& values() const { return m_values; }
    void append(const QVariant& v) { m_values.append(v); }

    // Element i as a number. Throws LookupError for a missing position, a
    // text or an empty value.
    double number(qsizetype i) const;
    // All elements as numbers (same failures as number()).
    QList<double> numbers() const;

private:
    QList<QVariant> m_values;
};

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
