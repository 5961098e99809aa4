#include "core/compute/geoidcsv.h"

#include "core/formats/csvreader.h"
#include "core/base/inputerrors.h"
#include "core/base/inputfile.h"
#include "core/base/numbers.h"
#include "core/base/safefile.h"

#include <QDir>
#include <QFileInfo>

#include <cmath>
#include <optional>

namespace qm {

namespace {

// Rows between two progress calls.
constexpr qsizetype PROGRESS_STEP = 4096;

QString shownPath(const QString& path)
{
    return QDir::toNativeSeparators(path);
}

// Bytes read from the input at a time, and output bytes gathered before
// they are written.
constexpr qint64 READ_CHUNK = qint64(1) << 18;
constexpr qsizetype WRITE_CHUNK = qsizetype(1) << 20;
// The longest row the batch holds while it looks for the row's end: a row
// is a longitude, a latitude and what follows them, never megabytes, and a
// file of one endless line is refused without being held whole.
constexpr qsizetype MAX_ROW_BYTES = qsizetype(1) << 24;

// Where the rows of the file end, found on its bytes as readCsvTable
// reads the decoded text (comma, double quote, a doubled quote inside quotes
// standing for one, line ends inside quotes belonging to the cell). A line
// end is LF, CR LF or CR. Bytes of 0x80 and up never take part: neither as
// UTF-8 nor as Latin-1 do they stand for a comma, a quote or a line end.
class RowEnds {
public:
    // Scans bytes[from, size) and returns the offset just past the last row
    // end in it, or -1 when none ends there. A CR as the last byte is left
    // for the next call (an LF may follow it) unless `atEnd`; `from` must
    // then be where the previous call stopped.
    qsizetype scan(const char* bytes, qsizetype from, qsizetype size, bool atEnd, qsizetype* rows)
    {
        qsizetype last = -1;
        qsizetype i = from;
        for (; i < size; ++i) {
            const char c = bytes[i];
            switch (m_state) {
            case State::Field:
                if (c == '"') {
                    m_state = State::Quoted;
                    break;
                }
                m_state = State::Unquoted;
                [[fallthrough]];
            case State::Unquoted:
            case State::QuoteInQuoted:
                if (c == ',') {
                    m_state = State::Field;
                } else if (c == '\n' || c == '\r') {
                    if (c == '\r') {
                        if (i + 1 == size && !atEnd) {
                            m_stopped = i;
                            return last;
                        }
                        if (i + 1 < size && bytes[i + 1] == '\n')
                            ++i;
                    }
                    m_state = State::Field;
                    m_inRow = false;
                    last = i + 1;
                    if (rows)
                        ++*rows;
                    continue;
                } else if (m_state == State::QuoteInQuoted) {
                    m_state = c == '"' ? State::Quoted : State::Unquoted;
                }
                break;
            case State::Quoted:
                if (c == '"')
                    m_state = State::QuoteInQuoted;
                break;
            }
            m_inRow = true;
        }
        m_stopped = i;
        return last;
    }

    // Where the last scan stopped.
    qsizetype stopped() const { return m_stopped; }
    // Whether bytes after the last row end make a row of their own (the last
    // line without a line end).
    bool inRow() const { return m_inRow; }

private:
    enum class State { Field, Unquoted, Quoted, QuoteInQuoted };
    State m_state = State::Field;
    bool m_inRow = false;
    qsizetype m_stopped = 0;
};

[[noreturn]] void rowError(const QString& input, qsizetype row, const QString& cause)
{
    throw GeoidCsvError(QStringLiteral("%1, row %2: %3").arg(shownPath(input)).arg(row).arg(cause), row);
}

} // namespace

QString geoidCsvOutputPath(const QString& inputPath)
{
    const qsizetype slash = std::max(inputPath.lastIndexOf(QLatin1Char('/')), inputPath.lastIndexOf(QLatin1Char('\\')));
    const qsizetype nameStart = slash + 1;
    qsizetype dot = inputPath.lastIndexOf(QLatin1Char('.'));
    // A dot that begins the file name starts no extension (".points").
    if (dot <= nameStart)
        dot = inputPath.size();
    return inputPath.left(dot) + QStringLiteral("_out.csv");
}

GeoidCsvResult computeGeoidCsvFile(const QString& inputPath, const GeoidUndulation& geoid,
                                   const GeoidCsvProgress& progress)
{
    GeoidCsvResult result;
    result.outputPath = geoidCsvOutputPath(inputPath);

    // The file is read twice, a piece at a time: once to count its rows (the
    // progress reports them), once to compute them. Memory stays the same
    // whatever the size of the file.
    // Only a regular file, and no further than its size at the opening:
    // a pipe or a device is refused at once, never read without end.
    std::optional<InputFile> opened;
    try {
        opened.emplace(inputPath);
    } catch (const FileReadError& e) {
        throw GeoidCsvError(e.message());
    }
    InputFile& input = *opened;
    const auto read = [&] {
        try {
            return input.read(READ_CHUNK);
        } catch (const FileReadError& e) {
            throw GeoidCsvError(e.message());
        }
    };
    QByteArray buffer;
    qsizetype total = 0;
    {
        RowEnds counter;
        for (bool first = true;; first = false) {
            const qsizetype kept = buffer.size() - counter.stopped();
            if (kept > 0)
                buffer.remove(0, counter.stopped()); // a CR at the end of the last piece
            else
                buffer.clear();
            const QByteArray piece = read();
            // Judged from its first piece: a file without text (an empty
            // file made large) is refused before the rest is read.
            if (first)
                if (const auto notText = detail::notCsvText(piece, inputPath))
                    throw GeoidCsvError(*notText);
            buffer += piece;
            const bool atEnd = piece.isEmpty();
            counter.scan(buffer.constData(), 0, buffer.size(), atEnd, &total);
            // The rows are not known yet: nothing done of no total.
            if (progress && !progress(0, 0)) {
                result.cancelled = true;
                return result;
            }
            if (atEnd) {
                if (counter.inRow())
                    ++total;
                break;
            }
        }
    }
    input.rewind();

    CsvDialect dialect;
    dialect.doubleQuote = true;
    std::optional<StreamedFile> output; // opened with the first piece to write
    QByteArray out;
    out.reserve(WRITE_CHUNK + 256);
    const auto flush = [&] {
        try {
            if (!output)
                output.emplace(result.outputPath);
            output->write(out);
        } catch (const FileWriteError& e) {
            throw GeoidCsvError(e.message());
        }
        out.clear();
    };

    RowEnds ends;
    buffer.clear();
    qsizetype scanned = 0; // bytes of `buffer` scanned already
    qsizetype i = 0;       // rows done
    bool first = true;
    for (bool atEnd = false; !atEnd;) {
        const QByteArray piece = read();
        atEnd = piece.isEmpty();
        buffer += piece;
        qsizetype cut = ends.scan(buffer.constData(), scanned, buffer.size(), atEnd, nullptr);
        scanned = ends.stopped();
        if (atEnd)
            cut = buffer.size();
        if (cut <= 0) {
            if (buffer.size() > MAX_ROW_BYTES)
                rowError(inputPath, i + 1,
                         QStringLiteral("the row is longer than %1 MiB; a row holds the longitude and the latitude.")
                             .arg(MAX_ROW_BYTES >> 20));
            continue;
        }
        // Whole rows only. A piece after the first is decoded behind the line
        // end before it, so that bytes at its start read as they would in
        // the whole text (a byte-order mark is skipped at the start of the
        // file only); that line end is then dropped.
        QByteArray text;
        if (first) {
            text = detail::decodeCsvBytes(QByteArray(buffer.constData(), cut));
        } else {
            QByteArray rows;
            rows.reserve(cut + 1);
            rows += '\n';
            rows.append(buffer.constData(), cut);
            text = detail::decodeCsvBytes(std::move(rows));
            text.remove(0, 1);
        }
        first = false;
        buffer.remove(0, cut);
        scanned -= cut;
        const CsvTable table = readCsvTable(std::move(text), dialect);
        for (qsizetype r = 0; r < table.rowCount(); ++r) {
            const qsizetype cells = table.cellCount(r);
            if (progress && i % PROGRESS_STEP == 0 && !progress(i, total)) {
                result.cancelled = true;
                return result; // the temporary output goes with `output`
            }
            const qsizetype row = i + 1;
            if (cells < 2)
                rowError(inputPath, row,
                         cells == 0
                             ? QStringLiteral("the row is empty; a row holds the longitude and the latitude.")
                             : QStringLiteral("the row has no second cell; a row holds the longitude and "
                                              "the latitude."));
            const std::optional<double> lon = parseNumber(table.cell(r, 0));
            const std::optional<double> lat = lon ? parseNumber(table.cell(r, 1)) : std::nullopt;
            if (!lon || !lat)
                rowError(inputPath, row, QStringLiteral("Cannot convert latitude or longitude to float."));
            // Said as the windows say it; "nan" and "inf" are left to the
            // geoid, which names them.
            if (std::isfinite(*lat) && std::fabs(*lat) > 90.0)
                rowError(inputPath, row, angleRangeMessage(QStringLiteral("latitude"), table.cell(r, 1), 90));
            if (std::isfinite(*lon) && std::fabs(*lon) > 180.0)
                rowError(inputPath, row, angleRangeMessage(QStringLiteral("longitude"), table.cell(r, 0), 180));
            double n = 0.0;
            try {
                n = geoid.at(*lat, *lon);
            } catch (const GeoidError& e) {
                rowError(inputPath, row, e.message());
            }
            out += shortestFloatText(*lon).toLatin1();
            out += ',';
            out += shortestFloatText(*lat).toLatin1();
            out += ',';
            out += formatFixed(n, 4).toLatin1();
            out += "\r\n";
            if (out.size() >= WRITE_CHUNK)
                flush();
            ++i;
        }
    }
    opened.reset();
    if (progress && !progress(i, i)) {
        result.cancelled = true;
        return result;
    }
    flush();
    try {
        output->commit();
    } catch (const FileWriteError& e) {
        throw GeoidCsvError(e.message());
    }
    result.rows = i;
    return result;
}

} // namespace qm
