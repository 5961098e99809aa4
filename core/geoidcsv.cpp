/*
 * Turns a CSV of longitude and latitude rows into a second CSV with the geoid value as third
 * column. The input is read, decoded and parsed as a whole, then each row is converted into one
 * buffer in memory, which is written only after the last row and the last progress call. A bad
 * row, which ends the run with GeoidCsvError, or a cancel, which returns a flagged result,
 * therefore leaves no output behind.
 */
#include "core/geoidcsv.h"

#include "core/csvreader.h"
#include "core/numbers.h"
#include "core/safefile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace qm {

namespace {

// Rows between two progress calls.
constexpr qsizetype PROGRESS_STEP = 4096;

QString shownPath(const QString& path)
{
    return QDir::toNativeSeparators(path);
}

[[noreturn]] void rowError(const QString& input, qsizetype row, const QString& cause)
{
    throw GeoidCsvError(QStringLiteral("%1, row %2: %3").arg(shownPath(input)).arg(row).arg(cause), row);
}

} // namespace

QString geoidCsvOutputPath(const QString& inputPath)
{
    // Both separators count, so that a dot in a folder name is not taken for an extension: in
    // "data.v2/points" the last dot (4) lies before the name (8), and the result is
    // "data.v2/points_out.csv".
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

    QFile input(inputPath);
    if (!input.open(QIODevice::ReadOnly))
        throw GeoidCsvError(QStringLiteral("Cannot read %1: %2").arg(shownPath(inputPath), input.errorString()));
    const QString text = detail::decodeCsvText(input.readAll());
    // readAll returns whatever it got and reports no failure itself, so the device is asked before
    // a cut-off text is parsed.
    if (input.error() != QFileDevice::NoError)
        throw GeoidCsvError(QStringLiteral("Cannot read %1: %2").arg(shownPath(inputPath), input.errorString()));
    input.close();

    CsvDialect dialect;
    dialect.doubleQuote = true;
    const QList<QStringList> rows = detail::readCsvRows(text, dialect);
    const qsizetype total = rows.size();

    // Roughly 40 bytes per output row.
    QByteArray out;
    out.reserve(total * 48);
    for (qsizetype i = 0; i < total; ++i) {
        // 10,000 rows give calls at 0, 4096 and 8192, then the closing one; an empty progress
        // function never cancels.
        if (progress && i % PROGRESS_STEP == 0 && !progress(i, total)) {
            result.cancelled = true;
            return result;
        }
        const QStringList& cells = rows.at(i);
        if (cells.size() < 2)
            rowError(inputPath, i + 1,
                     cells.isEmpty() ? QStringLiteral("the row is empty; a row holds the longitude and the latitude.")
                                     : QStringLiteral("the row has no second cell; a row holds the longitude and "
                                                      "the latitude."));
        const std::optional<double> lon = parseNumber(cells.at(0));
        const std::optional<double> lat = lon ? parseNumber(cells.at(1)) : std::nullopt;
        if (!lon || !lat)
            rowError(inputPath, i + 1, QStringLiteral("Cannot convert latitude or longitude to float."));
        double n = 0.0;
        try {
            // The file holds longitude first, the geoid takes latitude first.
            n = geoid.at(*lat, *lon);
        } catch (const GeoidError& e) {
            rowError(inputPath, i + 1, e.message());
        }
        out += shortestFloatText(*lon).toLatin1();
        out += ',';
        out += shortestFloatText(*lat).toLatin1();
        out += ',';
        out += formatFixed(n, 4).toLatin1();
        out += "\r\n";
    }
    // Last chance to cancel before the file is written; without rows it is the only call, with (0,
    // 0).
    if (progress && !progress(total, total)) {
        result.cancelled = true;
        return result;
    }

    try {
        writeFileSafely(result.outputPath, out);
    } catch (const FileWriteError& e) {
        throw GeoidCsvError(e.message());
    }
    result.rows = total;
    return result;
}

} // namespace qm
