#pragma once
// The records of the CRS catalogue that its readers and the unit conversions
// share.

#include <QList>
#include <QVariant>
#include <optional>

namespace qm {

// One row of table unit_of_measure, each field as stored.
struct UnitOfMeasureRecord {
    QVariant uomCode;
    QVariant name;
    QVariant type;
    QVariant targetUomCode;
    QVariant factorB;
    QVariant factorC;
};

// One parameter slot: the stored value and the record of its unit. The unit
// is empty when the slot names no unit code or its lookup met a database
// error.
struct RawProjectionParameter {
    QVariant value;
    std::optional<UnitOfMeasureRecord> unit;
};

// 5, 6 or 7 slots in the slot order of the method.
using RawProjectionParameters = QList<RawProjectionParameter>;

} // namespace qm
