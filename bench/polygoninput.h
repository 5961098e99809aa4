#pragma once
// The area tool's input as the polygon benchmarks give it: a CSV file of
// name, latitude and longitude in WGS 84 decimal degrees, read whole.

#include "core/compute/polygonarea.h"
#include "core/formats/csvreader.h"

#include <QString>
#include <QVariant>

namespace bench {

inline qm::PolygonAreaInput wgs84PolygonInput(const QString& csvPath)
{
    qm::PolygonAreaInput in;
    in.choice = qm::SystemChoice{qm::CrsGroup::Geographic, QVariant(qlonglong(6326)), QVariant()};
    in.nameColumn = 0;
    in.northColumn = 1;
    in.eastColumn = 2;
    in.rows = qm::parseCSV(csvPath).data;
    return in;
}

} // namespace bench
