#pragma once
// A stored or dragged point with every field given in one call, for the
// tests of the point record, the points store and the points browser.

#include "core/stores/geoprojrecord.h"

#include <QString>

namespace qmtest {

// Height empty and VertRef -1, as the tools store their points.
inline qm::GeoProjRecord pointRecord(const QString& name, const QString& y, const QString& x, int pointGroup,
                                     int crs, int datumCode, int angleFormat)
{
    qm::GeoProjRecord r;
    r.PointName = name;
    r.Y = y;
    r.X = x;
    r.Height = QString();
    r.VertRef = -1;
    r.PointGroup = pointGroup;
    r.CRS = crs;
    r.DatumCode = datumCode;
    r.AngleFormat = angleFormat;
    return r;
}

} // namespace qmtest
