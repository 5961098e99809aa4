#pragma once
// One INSERT into an existing SQLite file of the user (the points or the LDP
// database), the way every store of the program does it: a connection of its
// own, opened read-write without creating the file, a transaction, the file
// checked (PRAGMA quick_check), every value bound, the new row read back by
// its rowid, commit. On failure the transaction is rolled back (the file
// stays as it was), the line "Error <database message>:" is written to
// standard output, and the database's message is returned for the caller's
// "Error" box.
//
// A damaged file (SQLite finds pages it cannot read, or the file is not a
// database at all) is refused even where the insert itself would succeed:
// a row stored into such a file can be lost to every later query, so the
// store must not be reported as done. An empty file (SQLite reads 0 bytes
// as a database without tables) is damaged too: "the file holds no
// tables", never a missing table. A path that is not a regular file (a
// pipe, a device, a folder) is refused before SQLite opens it, with
// "<path> is not a regular file."
//
// Bound values: a null QVariant binds NULL, an integer an integer, a double a
// real, anything else its text.

#include <QString>
#include <QVariantList>
#include <optional>

namespace qm {

struct RowInsertError {
    QString message;      // the database's own message
    bool damaged = false; // the file is damaged (message says how)
};

// No value when the row is stored and was read back from `table` by its
// rowid; the failure otherwise.
std::optional<RowInsertError> insertRow(const QString& dbFile, const char* table, const char* sql,
                                        const QVariantList& values);

// Why an existing database file is damaged, by PRAGMA quick_check on a
// read-only connection of its own ("database disk image is malformed",
// "file is not a database", "the file holds no tables"); no value when the
// check passes. A file that cannot be opened at all (missing, no
// permission) is no damage: no value; nor is a path that is not a regular
// file, which is not opened (see notRegularFile in core/base/inputfile.h).
std::optional<QString> databaseDamage(const QString& dbFile);

// "the database <path> is damaged (<why>)", the part that the stores'
// and the browsers' messages share.
QString damagedDatabaseText(const QString& dbFile, const QString& why);

} // namespace qm
