#pragma once
// One INSERT into an existing SQLite file of the user (the points or the LDP
// database), the way every store of the program does it: a connection of its
// own, opened read-write without creating the file, a transaction, the file
// checked (PRAGMA quick_check), every value bound, the new row read back by
// its rowid, commit. On failure the transaction is rolled back (the file
// stays as it was), the line "Error <database message>:" is written to
// standard output, and the database's message is returned for the caller's
// "Error" box; a file that may be written in a folder that may not gets the
// folder named (databaseFailureText).
//
// A damaged file (SQLite finds pages it cannot read, or the file is not a
// database at all) is refused even where the insert itself would succeed:
// a row stored into such a file can be lost to every later query, so the
// store must not be reported as done. An empty file (SQLite reads 0 bytes
// as a database without tables) is damaged too: "the file holds no
// tables", never a missing table. A path that is not a regular file (a
// pipe, a device, a folder) is refused before SQLite opens it, a missing
// file is never created, and a database of another program (tables, but
// not the program's own) is named as such (see unusableDatabase).
//
// Bound values: a null QVariant binds NULL, an integer an integer, a double a
// real, anything else its text.

#include <QString>
#include <QStringList>
#include <QVariantList>
#include <optional>

namespace qm {

// A database file of the user and what the program needs of it.
struct UserDatabase {
    QString file;
    QString kind;       // what messages call it: "a points database", "an LDP database"
    QStringList tables; // the tables the program reads and writes; a store inserts into the first
};

struct RowInsertError {
    QString message;       // the database's own message, or why the file cannot be used
    bool unusable = false; // the file cannot be used: `message` is unusableDatabase's clause
};

// No value when the row is stored into the first table of `database` and
// was read back from it by its rowid; the failure otherwise. A file that
// cannot be used (unusableDatabase) stores nothing, checked inside the
// transaction that inserts.
std::optional<RowInsertError> insertRow(const UserDatabase& database, const char* sql, const QVariantList& values);

// `message`, the database's text of a failure on `file` with SQLite's
// extended result code `code`. Where the code says that the file may be
// written but its folder may not (SQLite writes its journal beside the
// file, and calls the database read-only; or it cannot delete the journal
// a store that was cut short left there, and calls that a disk I/O error),
// the folder is named:
//   "attempt to write a readonly database: the folder <folder> cannot be
//   written, and a store writes its journal file there; make the folder
//   writable."
QString databaseFailureText(const QString& file, const QString& message, int code);

// Why the file cannot be used as `database`, as a clause that names the file
// (no final period); no value when it can be. Nothing is created or changed:
//   "the database <path> does not exist" (nothing there, or a link to nothing)
//   "<path> is not a regular file" (a pipe, a device, a folder: not opened)
//   "the database <path> is damaged (<why>)" (PRAGMA quick_check fails:
//     "database disk image is malformed", "file is not a database"; or, for
//     a file of 0 bytes, "the file holds no tables")
//   "<path> is not a points database (it holds no table geoprojcoors)"
//     (a SQLite file of another program; the first table missing is named)
// A file that exists but cannot be opened for another reason (no
// permission, a lock held) is left to the opener's own message.
std::optional<QString> unusableDatabase(const UserDatabase& database);

} // namespace qm
