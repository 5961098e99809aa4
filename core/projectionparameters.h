#pragma once
// The normalised parameters of a projection, as the scale-factor formulas
// take them.

#include "core/errors.h"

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

} // namespace qm
