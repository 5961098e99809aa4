#pragma once
// Reading a CSV file of points into column names and rows of cell texts.
// The delimiter, the quoting and whether the first row holds column names
// are detected from the beginning of the file, so the user is never asked.

#include "core/base/errors.h"
#include "core/base/progress.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <QUtf8StringView>

#include <iterator>
#include <memory>
#include <optional>

namespace qm {

// A CSV file that cannot be read: the message is shown to the user as is.
class CsvError : public Error {
public:
    using Error::Error;
};

// How the cells of a file are separated and quoted.
struct CsvDialect {
    QChar delimiter = QLatin1Char(',');
    // '"' or '\'' (another character quotes nothing).
    QChar quoteChar = QLatin1Char('"');
    // Whether the sample showed a doubled quote character inside a quoted
    // cell. The reader takes a doubled quote inside a quoted cell for one
    // either way: a quoted cell never ends at the first quote of a pair.
    bool doubleQuote = false;
    // Spaces directly after a delimiter are not part of the cell.
    bool skipInitialSpace = false;
};

struct CsvContent;

namespace detail {
class CsvTableReader;
} // namespace detail

// The cells of a CSV file. The file's text is kept once, as UTF-8 after the
// decoding rules of decodeCsvText, with each cell's content resolved in place
// (enclosing quotes taken off, a doubled quote made one); a cell is a view
// into that text and becomes a QString only when it is asked for. Rows and
// columns are counted from 0; a row holds any number of cells, and a column
// index must be below the row's cellCount. A table does not change once
// read: copies share one text and one list of cells.
class CsvTable {
public:
    CsvTable() = default;
    // A table holding these rows (for rows made elsewhere than in a file).
    static CsvTable fromRows(const QList<QStringList>& rows);

    qsizetype rowCount() const { return !d || d->rowStarts.empty() ? 0 : d->rowStarts.size() - 1; }
    qsizetype size() const { return rowCount(); }
    bool isEmpty() const { return rowCount() == 0; }
    qsizetype cellCount(qsizetype row) const
    {
        const Data& data = *d;
        return qsizetype(data.rowStarts[row + 1] - data.rowStarts[row]);
    }

    // The cell's bytes: valid UTF-8, no terminating zero.
    QUtf8StringView cellView(qsizetype row, qsizetype column) const
    {
        const Data& data = *d;
        const qsizetype c = qsizetype(data.rowStarts[row]) + column;
        return QUtf8StringView(data.text.constData() + data.cellBounds[c],
                               qsizetype(data.cellBounds[c + 1] - data.cellBounds[c]));
    }
    QString cell(qsizetype row, qsizetype column) const;
    // The cells of one row, of all rows.
    QStringList row(qsizetype row) const;
    QList<QStringList> toLists() const;

private:
    friend class detail::CsvTableReader;
    friend CsvContent parseCSV(const QString& filename, qint64 rowBytes, const ProgressCallback& progress);

    // Keeps the rows for which `keep(row)` holds, in their order; a row left
    // out between two kept ones must have no cells.
    template <typename Keep>
    void keepRows(Keep keep);

    struct Data {
        QByteArray text;
        // Cell i is the text from cellBounds[i] to cellBounds[i + 1]; row r
        // the cells from rowStarts[r] to rowStarts[r + 1]. Lists that grow
        // in place (realloc), so that a file read in pieces never holds two
        // copies of them.
        QList<quint32> cellBounds;
        QList<quint32> rowStarts;
    };
    // Changed only while the table is made, before it is shared.
    std::shared_ptr<Data> d;
};

// The cells of UTF-8 text (line ends already LF, as decodeCsvBytes gives
// them) under `dialect`, resolved in the text's own buffer; a blank line is a
// row without cells. Inside a quoted cell a doubled quote is one quote.
// Throws CsvError for a text of 4 GiB or more.
CsvTable readCsvTable(QByteArray text, const CsvDialect& dialect);

// A cell's text for the number and angle readers, without a string of its
// own when it is short and ASCII, as numbers are (else decoded once).
// Keep the object while its view() is used.
class CsvCellText {
public:
    explicit CsvCellText(QUtf8StringView cell)
    {
        const qsizetype n = cell.size();
        if (n <= qsizetype(std::size(m_buffer))) {
            bool ascii = true;
            for (qsizetype i = 0; i < n; ++i) {
                const auto b = static_cast<unsigned char>(cell.data()[i]);
                ascii = ascii && b < 0x80;
                m_buffer[i] = char16_t(b);
            }
            if (ascii) {
                m_view = QStringView(m_buffer, n);
                return;
            }
        }
        m_string = QString::fromUtf8(cell.data(), n);
        m_view = m_string;
    }
    CsvCellText(const CsvCellText&) = delete;
    CsvCellText& operator=(const CsvCellText&) = delete;
    QStringView view() const { return m_view; }

private:
    char16_t m_buffer[48];
    QString m_string;
    QStringView m_view;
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
    CsvTable data;
};

// Reads the whole file. Throws CsvError with "Could not determine delimiter"
// when the beginning of the file shows no delimiter (an empty file among
// others), with "No records found" when there is no data row, with
// "<path> is not a CSV text file: it holds NUL bytes." (notCsvText), or with
// the message of InputFile (core/base/inputfile.h) when the file cannot be
// read: "<path> is not a regular file." for a pipe, a device or a folder,
// else "Cannot read <path>: <system's reason>". Throws FileTooLargeError
// (core/base/errors.h, "The file is too large to be read into memory:
// <path>.") when the file does not fit in memory: from its size alone,
// before any of it is read, when it is larger than the memory left
// (InputFile::requireRoom); from what its first piece foretells, before
// the rest is read; and again before each further piece, from what was
// read so far. Each time, what the reader will still hold and `rowBytes`
// for each row (what the caller will hold beside the table, once for
// every row) must fit in what memory has left (memoryLeft(), which sees a
// control group's limit), with room to spare for one more piece and the
// window: under a control group the program is ended, not told, when it
// takes more. Writes "The CSV file doesn't appear to contain headers" to
// standard output when it finds no header row.
//
// The first piece of the file (INPUT_PIECE_BYTES) is judged before the rest
// is read: NUL bytes, the delimiter and the header row. The rest is read a
// piece at a time, and a NUL byte in any piece refuses the file as one in
// the first does. Memory: the cells' contents (the file's text less its
// delimiters, quotes and line ends, unless bytes that are not UTF-8 make it
// grow), four bytes per cell and row beside them, and one piece; the column
// names are made only once the file is known to hold a data row.
//
// `progress`, when given, is told the bytes read of the file's size after
// each piece; when it says stop the reading ends with CancelledError
// (core/base/progress.h) and nothing is kept.
CsvContent parseCSV(const QString& filename, qint64 rowBytes = 0, const ProgressCallback& progress = {});

// The steps of parseCSV, for the benchmark and the tests.
namespace detail {

// "<path> is not a CSV text file: it holds NUL bytes." when a piece of a
// file (the first or any other) holds a NUL byte (a binary file, an empty
// file made large, or text in UTF-16, which the reader does not read); no
// value otherwise.
std::optional<QString> notCsvText(QByteArrayView piece, const QString& path);

// Decodes a file read in pieces as decodeCsvBytes decodes it whole: the
// pieces' texts, one after the other, are the text of the whole file.
class CsvPieceDecoder {
public:
    // The text of `bytes`, the next piece of the file (the last when
    // `last`). A CR at its end and the first bytes of a character cut by
    // the end of the piece are decoded with the next piece.
    QByteArray decode(QByteArray bytes, bool last);

private:
    QByteArray m_kept;
    bool m_first = true;
};

// Decodes file content: a UTF-8 byte-order mark is dropped, every byte that
// is not part of a valid UTF-8 sequence is read as Latin-1 (a Windows
// "13°45'30"" keeps its degree sign), and CR LF and CR become LF. The result
// is valid UTF-8, made in the given buffer when the content is UTF-8 already.
QByteArray decodeCsvBytes(QByteArray bytes);
// The same as text.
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

// The rows of `text` (line ends already LF) under `dialect`, as readCsvTable
// reads them.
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
