#pragma once
// Reading a CSV file of points into column names and rows of cell texts.
// The delimiter, the quoting and whether the first row holds column names
// are detected from the beginning of the file, so the user is never asked.

#include "core/base/errors.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

namespace qm {

// A CSV file that cannot be read: the message is shown to the user as is.
class CsvError : public Error {
public:
    using Error::Error;
};

// How the cells of a file are separated and quoted.
struct CsvDialect {
    QChar delimiter = QLatin1Char(',');
    QChar quoteChar = QLatin1Char('"');
    // Whether the sample showed a doubled quote character inside a quoted
    // cell. The reader takes a doubled quote inside a quoted cell for one
    // either way: a quoted cell never ends at the first quote of a pair.
    bool doubleQuote = false;
    // Spaces directly after a delimiter are not part of the cell.
    bool skipInitialSpace = false;
};

struct CsvContent {
    // Whether the first row was taken for column names.
    bool header = false;
    // Column names: the first row's cells (an empty cell named "Col" and its
    // column number, so that names and columns stay aligned), or Col1 to ColN
    // when the file has no header row.
    QStringList headers;
    // The rows that have at least one cell, in file order, cells as read
    // (not trimmed, empty cells kept, rows of any length).
    QList<QStringList> data;
};

// Reads the whole file. Throws CsvError with "Could not determine delimiter"
// when the beginning of the file shows no delimiter (an empty file among
// others), with "No records found" when there is no data row, or with the
// system's text when the file cannot be opened. Writes "The CSV file doesn't
// appear to contain headers" to standard output when it finds no header row.
CsvContent parseCSV(const QString& filename);

// The steps of parseCSV, for the benchmark and the tests.
namespace detail {

// Decodes file content: a UTF-8 byte-order mark is dropped, every byte that
// is not part of a valid UTF-8 sequence is read as Latin-1 (a Windows
// "13°45'30"" keeps its degree sign), and CR LF and CR become LF.
QString decodeCsvText(const QByteArray& bytes);

// The first `count` characters (code points) of `text`.
QStringView csvSample(QStringView text, qsizetype count = 1024);

// The dialect of a sample: a quotation mark that encloses cells, with the
// delimiter beside it, or else a character that occurs equally often on
// (nearly) all lines, the first of comma, tab, semicolon, space and colon
// when several do. Quoted cells are read whole from the start of the sample
// (doubled quotes, delimiters and line ends inside them included), so
// nothing inside one counts as a delimiter. Spaces after a delimiter are
// skipped when every delimiter outside quoted cells is followed by one.
// Throws CsvError("Could not determine delimiter").
CsvDialect sniffDialect(QStringView sample);

// Whether the first row of the sample holds column names: a vote over the
// columns whose cells in the following rows (at most 21) are all coordinates
// (numbers or DMS/DM angles, of any length) or all of one length, against
// the header cell of that column.
// Throws like sniffDialect.
bool sniffHasHeader(QStringView sample);

// The rows of `text` (line ends already LF) under `dialect`; a blank line
// is a row without cells. Inside a quoted cell a doubled quote is one quote.
QList<QStringList> readCsvRows(QStringView text, const CsvDialect& dialect);

// Whether a cell reads as a real or complex number (decimal, exponent,
// infinity and not-a-number forms, spaces around it allowed).
bool readsAsNumber(QStringView cell);
// Whether a cell reads as a degree-minute(-second) angle text ("13°45'22.68"N",
// "100 30 6.48E", "13:45.378"); the header vote counts it, like a number, as
// a coordinate.
bool readsAsAngle(QStringView cell);

} // namespace detail

} // namespace qm
