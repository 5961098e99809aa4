/*
 * Reads stored projection parameters as finite doubles, throwing LookupError for a position
 * outside the list or a value that is not finite.
 */
#include "core/projectionparameters.h"

#include "core/errors.h"
#include "core/storedvalues.h"

#include <cmath>

namespace qm {

double ProjectionParameters::number(qsizetype i) const
{
    if (i < 0 || i >= m_values.size())
        throw LookupError(QStringLiteral("No projection parameter at position %1").arg(i + 1));
    const double v = storedToDouble(m_values.at(i));
    if (!std::isfinite(v))
        throw LookupError(QStringLiteral("Projection parameter %1 is not a finite number").arg(i + 1));
    return v;
}

// Each value goes through number(), so one bad entry throws and no partial list is returned.
QList<double> ProjectionParameters::numbers() const
{
    QList<double> result;
    for (qsizetype i = 0; i < m_values.size(); ++i)
        result.append(number(i));
    return result;
}

} // namespace qm
