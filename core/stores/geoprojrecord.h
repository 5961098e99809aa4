#pragma once
// The text record of a stored point that travels by drag and drop from a
// points browser to the tools:
//
//   Header:GeoProj@#$PointName:P1@#$Y:13.7563@#$X:100.5018@#$Height:@#$
//   VertRef:-1@#$PointGroup:0@#$CRS:4326@#$DatumCode:6326@#$AngleFormat:0
//
// (one line). Ten fields joined by the record separator, each "key:value";
// the value is everything after the field's first colon and may be empty or
// hold further colons. Values are not escaped, so no text value may contain
// the separator: such a point name is refused when it is stored or edited.
//
// Every receiving tool reads a dropped record with parseGeoProjRecord and
// ignores it when no record results. A drop is outside input (any program
// can drop text), so the parser is strict.

#include "core/base/constants.h"
#include <QString>
#include <QStringList>
#include <optional>

namespace qm {

// The header value of a point record (an LDP record carries "LDP").
inline const QString GEOPROJ_HEADER = QStringLiteral("GeoProj");

// One stored point as the record carries it; the meanings are those of the
// columns of the same names in table geoprojcoors.
struct GeoProjRecord {
    QString PointName;
    QString Y;
    QString X;
    QString Height;
    int VertRef = -1;
    int PointGroup = 0;
    int CRS = 0;
    int DatumCode = 0;
    int AngleFormat = -1;

    friend bool operator==(const GeoProjRecord&, const GeoProjRecord&) = default;
};

// True when the text holds the record separator and so could not travel in
// a record (the check for point names when they are stored or edited).
bool containsRecordSeparator(const QString& text);

// The message shown when a point name holding the separator is refused.
QString recordSeparatorInNameMessage();

// The record text. No value when one of the text values holds the separator
// (the record would split there and be read back wrong).
std::optional<QString> writeGeoProjRecord(const GeoProjRecord& record);

// Reads a record already split at the separator (as the drop-target widgets
// hand it on). No value when the record is malformed: not exactly ten
// fields, a field without a colon, a key missing, a header other than
// "GeoProj", or one of VertRef, PointGroup, CRS, DatumCode, AngleFormat not a
// decimal integer. Where a key repeats, the later field wins.
std::optional<GeoProjRecord> parseGeoProjRecord(const QStringList& fields);

// The same for the whole dropped text.
std::optional<GeoProjRecord> parseGeoProjRecord(const QString& text);

// Reads a decimal integer as the record writes it: an optional minus sign
// and digits only, within the range of int.
std::optional<int> parseRecordInteger(const QString& text);

} // namespace qm
