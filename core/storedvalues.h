#pragma once
// Values as a database stores them (a QVariant holding qlonglong, double or
// QString, or a null QVariant for SQL NULL), and their texts.

#include <QString>
#include <QVariant>

namespace qm {

// Shortest decimal text that reads back as the same double, always in fixed
// notation and with ".0" for a whole number (100.3015 -> "100.3015",
// 45.0 -> "45.0").
QString formatShortest(double value);

// True for a stored integer or real.
bool isStoredNumber(const QVariant& value);
// True for a stored real (an integer is not).
bool isStoredReal(const QVariant& value);
// The plain text form of a stored value: an integer in digits, a real as
// formatShortest, a text unchanged; empty for NULL.
QString storedText(const QVariant& value);
// A stored number as a double; a text or NULL throws LookupError.
double storedToDouble(const QVariant& value);

} // namespace qm
