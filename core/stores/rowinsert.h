#pragma once
// One INSERT into an existing SQLite file of the user (the points or the LDP
// database), the way every store of the program does it: a connection of its
// own, opened read-write without creating the file, a transaction, every
// value bound, commit. On failure the transaction is rolled back, the line
// "Error <database message>:" is written to standard output, and the
// database's message is returned for the caller's "Error" box.
//
// Bound values: a null QVariant binds NULL, an integer an integer, a double a
// real, anything else its text.

#include <QString>
#include <QVariantList>
#include <optional>

namespace qm {

// No value when the row is stored; the database's message otherwise.
std::optional<QString> insertRow(const QString& dbFile, const char* sql, const QVariantList& values);

} // namespace qm
