#pragma once
// The text record of a stored LDP that travels by drag and drop from the LDP
// database browser to the LDP creation dialog:
//
//   Name:Bangkok TM@#$Description:@#$Projection:0@#$DATUM_CODE:6326@#$
//   COORD_OP_METHOD_CODE:9807@#$PARAMETER_CODE_1:8801@#$PARAMETER_VALUE_1:13.5@#$
//   ... @#$PARAMETER_UOM_7:@#$Header:LDP
//
// (one line). 27 fields joined by the record separator: the 26 columns of
// LDPParams in column order, each "key:value", and last "Header:LDP". Values
// are not escaped (a name may hold a colon or the separator and is written
// unchanged). A stored text is written as it is, an integer in decimal
// digits, a real in its shortest round-trip form (shortestFloatText: 5.0,
// 1e-05), NULL as the empty text, which never reads as a number.

#include <QString>
#include <QVariant>
#include <QVariantList>

namespace qm {

// The header value of an LDP record.
inline const QString LDP_HEADER = QStringLiteral("LDP");

// The value text of one stored value as the record carries it.
QString ldpRecordValueText(const QVariant& value);

// The record text of one row: `values` holds the 26 stored values of the
// LDPParams columns 1 to 26 in column order (missing ones count as NULL).
QString writeLDPRecord(const QVariantList& values);

} // namespace qm
