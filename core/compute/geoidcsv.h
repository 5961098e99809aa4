#pragma once
// Geoid heights of a CSV file of WGS 84 points.
//
// Input: UTF-8 (a byte-order mark is skipped; bytes that are not UTF-8 are
// read as Latin-1, as every CSV reader of the program does), lines ending in
// LF, CR LF or CR, comma-separated, cells optionally in double quotes (a
// doubled quote inside stands for one), no header row. Cell 1 is the
// longitude and cell 2 the latitude in decimal degrees; further cells are
// ignored. A latitude beyond ±90° or a longitude beyond ±180° stops the file
// as a bad row ("latitude 95 is not between -90° and 90°.").
//
// Output: beside the input, named as the input with its extension replaced by
// "_out.csv"; one row per input row, "longitude,latitude,N" with CR LF:
// longitude and latitude as the shortest text that reads back as the number
// read (shortestFloatText: "100.0", "13.25", "1e-05"), N in metres with four
// decimals. The output is written through the shared safe write
// (core/base/safefile.h) only when every row was computed: a row that cannot be
// read or has no geoid height stops the file, and the error names the file
// and the row; then, after a cancel, and when the write fails (a full disk,
// a read-only output file) no output is left and an older output file stays
// as it was. Whether an existing output may be replaced is the caller's
// question.

#include "core/crs/geoid.h"

#include <QString>
#include <functional>

namespace qm {

// A file that cannot be read, computed or written; the message names the
// file (and the row when a row is at fault).
class GeoidCsvError : public Error {
public:
    explicit GeoidCsvError(QString message, qsizetype row = 0) : Error(std::move(message)), m_row(row) {}
    // The 1-based row at fault; 0 when the file as a whole failed.
    qsizetype row() const noexcept { return m_row; }

private:
    qsizetype m_row;
};

// The output path: the input's extension (from the last dot of the file
// name; a leading dot does not count) replaced by "_out.csv", in the
// input's folder. "points.csv" -> "points_out.csv", "my.data.csv" ->
// "my.data_out.csv", "points" -> "points_out.csv".
QString geoidCsvOutputPath(const QString& inputPath);

// Called now and then with the rows done and the rows of the file (0 and 0
// while the rows are counted, before the first row); a false result
// cancels the file.
using GeoidCsvProgress = std::function<bool(qsizetype done, qsizetype total)>;

struct GeoidCsvResult {
    QString outputPath;
    qsizetype rows = 0;     // rows written
    bool cancelled = false; // true: nothing was written
};

// Computes N with `geoid` for every row of `inputPath` and writes the
// output file. Throws GeoidCsvError as said above; an input that is not a
// regular file (a pipe, a device, a folder) is refused before anything is
// read or written: "<path> is not a regular file."; one whose first piece
// holds NUL bytes before the rest is read: "<path> is not a CSV text file: it
// holds NUL bytes." The input is read a piece at a time, no further than the
// size it had when it was opened.
GeoidCsvResult computeGeoidCsvFile(const QString& inputPath, const GeoidUndulation& geoid,
                                   const GeoidCsvProgress& progress = {});

} // namespace qm
