#include "core/compute/filetransform.h"

#include "core/crs/catalogue.h"
#include "core/base/numbers.h"
#include "core/compute/pointtransform.h"
#include "core/compute/usersettings.h"
#include "core/geodesy/angles.h"
#include "core/base/constants.h"

#include <QRegularExpression>
#include <cmath>
#include <numbers>

namespace qm {

namespace {

// Row numbers named in the message after a run.
constexpr int LISTED_FAILED_ROWS = 5;

// The patterns below match in time linear in the cell's length: every run
// of digits or blanks is taken whole (possessive), so that a long cell that
// fails is not tried again at every split of its runs.
const QRegularExpression& gridPattern()
{
    static const QRegularExpression re(QStringLiteral("^\\d*+(?:[.,]\\d*+)?$"));
    return re;
}

// The notation of a DMS cell: degrees, minutes, seconds with their
// fraction (".5" is half a second), hemisphere.
const QRegularExpression& dmsPattern(bool latitude)
{
    static const QRegularExpression lat(
        QStringLiteral("^\\d++[°d]\\s*+\\d++'\\s*+(?:\\d++(?:\\.\\d*+)?|\\.\\d++)\"[NS]$"));
    static const QRegularExpression lon(
        QStringLiteral("^\\d++[°d]\\s*+\\d++'\\s*+(?:\\d++(?:\\.\\d*+)?|\\.\\d++)\"[EW]$"));
    return latitude ? lat : lon;
}

// The notation of a DM cell: degrees, minute digits, perhaps one character
// that is no digit and further digits (or a point and the minutes' digits,
// ".5" being half a minute), hemisphere. The reader decides what the
// character means.
const QRegularExpression& dmPattern(bool latitude)
{
    static const QRegularExpression lat(
        QStringLiteral("^\\d++[°d]\\s*+(?:\\d++(?:[^\\d\\n]\\d*+)?|\\.\\d++)'[NS]$"));
    static const QRegularExpression lon(
        QStringLiteral("^\\d++[°d]\\s*+(?:\\d++(?:[^\\d\\n]\\d*+)?|\\.\\d++)'[EW]$"));
    return latitude ? lat : lon;
}

// Whether an ASCII text matches gridPattern (digits, at most one point or
// comma); no value for other texts, which take the pattern itself.
std::optional<bool> asciiGridMatch(QStringView text)
{
    bool separator = false;
    for (const QChar c : text) {
        if (c.unicode() >= 0x80)
            return std::nullopt;
        if (c == u'.' || c == u',') {
            if (separator)
                return false;
            separator = true;
        } else if (c < u'0' || c > u'9') {
            return false;
        }
    }
    return true;
}

std::optional<double> finiteNumber(QStringView text)
{
    const auto v = parseNumber(text);
    if (!v || !std::isfinite(*v))
        return std::nullopt;
    return v;
}

// The angle of a cell in its format, whatever its size; no value when the
// cell does not read in that format. A DMS or DM cell is read by dms2deg or
// dm2deg, as every typed or stored angle text is, so that one text is one
// angle throughout the program; the column's notation only decides which
// cells are taken.
struct CellAngle {
    std::optional<double> value;
    bool inNotation = false; // the cell has the notation of its format
    // Why the angle readers refuse the cell's text, when they name it:
    // minutes or seconds of 60 or more, decimals in the wrong place, more
    // numbers than the format has.
    AngleTextFault fault = AngleTextFault::None;
};

CellAngle readAngleValue(QStringView cell, int angleFormat, bool latitude)
{
    switch (angleFormat) {
    case AngleDegree:
        return {readGridCell(cell), true};
    case AngleDMS:
    case AngleDM: {
        const QString text = cell.trimmed().toString();
        const bool dms = angleFormat == AngleDMS;
        CellAngle angle;
        angle.inNotation = (dms ? dmsPattern(latitude) : dmPattern(latitude)).match(text).hasMatch();
        const Hemispheres hemispheres = latitude ? Hemispheres::NorthSouth : Hemispheres::EastWest;
        if (angle.inNotation)
            angle.value = dms ? dms2deg(text, hemispheres) : dm2deg(text, hemispheres);
        if (!angle.value)
            angle.fault = angleTextFault(text, angleFormat, hemispheres);
        return angle;
    }
    default:
        return {};
    }
}

int angleLimit(bool latitude)
{
    return latitude ? 90 : 180;
}

std::optional<double> readLimitedAngle(QStringView cell, int angleFormat, bool latitude)
{
    const auto value = readAngleValue(cell, angleFormat, latitude).value;
    if (value && !(std::abs(*value) <= angleLimit(latitude)))
        return std::nullopt;
    return value;
}

// Why a cell that does not read in its format is refused when the fault is
// its sign, or the empty text: a decimal-degree cell is signed by a leading
// minus alone ("+33.5" is refused), and a DMS or DM cell by its hemisphere
// letter alone (a sign before it makes "-33d52'07.68\"S" ambiguous).
QString signFault(QStringView cell, int angleFormat, bool latitude)
{
    const QStringView text = cell.trimmed();
    if (text.isEmpty())
        return QString();
    const QChar sign = text.front();
    const bool minus = isMinusSign(sign.unicode());
    if (!minus && sign != u'+')
        return QString();
    const QStringView rest = text.sliced(1);
    if (angleFormat == AngleDegree) {
        if (minus || !readGridCell(rest))
            return QString();
        return QStringLiteral("only a leading \"-\" signs a decimal-degree angle.");
    }
    const CellAngle withoutSign = readAngleValue(rest, angleFormat, latitude);
    if (!withoutSign.inNotation)
        return QString();
    return QStringLiteral("a %1 and a hemisphere letter together are ambiguous; the hemisphere letter alone "
                          "gives the sign.")
        .arg(minus ? QStringLiteral("minus") : QStringLiteral("plus"));
}

// The name of an input angle format in the messages.
QString angleFormatArticle(int angleFormat)
{
    const QString name = angleFormatName(angleFormat);
    return name.isEmpty() ? QStringLiteral("a known") : QStringLiteral("a ") + name;
}

// The latitude or longitude of a geographic cell of data row `rowNumber`
// (from 1); throws LatitudeLongitudeError naming the row and the cell when
// the cell does not read in the chosen format (its sign, its minutes or
// seconds of 60 or more, or its notation) or lies beyond its limit.
double readRowAngle(QStringView cell, int angleFormat, bool latitude, int rowNumber)
{
    const CellAngle angle = readAngleValue(cell, angleFormat, latitude);
    // Every message names the row and the column, and quotes the cell as
    // the file holds it (blanks around it dropped), so that an empty cell or
    // a sign shows.
    const QString subject = QStringLiteral("Row %1: ").arg(rowNumber)
        + (latitude ? QStringLiteral("latitude") : QStringLiteral("longitude"));
    const QString quoted = QLatin1Char('"') + cell.trimmed().toString() + QLatin1Char('"');
    if (angle.inNotation && angle.fault == AngleTextFault::Reaches60)
        throw LatitudeLongitudeError(minutesSecondsMessage(subject, quoted));
    if (!angle.value) {
        const QString sign = signFault(cell, angleFormat, latitude);
        if (!sign.isEmpty())
            throw LatitudeLongitudeError(QStringLiteral("%1 %2: %3").arg(subject, quoted, sign));
        // A number after the minutes of a DM cell (perhaps DMS in the wrong
        // format), a point that touches no digit, both hemispheres and a
        // letter of the other axis are refused in the words of every angle
        // reader; a cell with decimals on its degrees is most likely in
        // another format, which the words below say.
        if (angle.fault == AngleTextFault::ExtraNumbers || angle.fault == AngleTextFault::StrayMark
            || angle.fault == AngleTextFault::BothHemispheres || angle.fault == AngleTextFault::OtherAxis)
            throw LatitudeLongitudeError(*angleFaultMessage(angle.fault, subject, quoted, angleFormat));
        throw LatitudeLongitudeError(QStringLiteral("%1 %2 is not %3 angle; choose the Angle Format that the file "
                                                    "uses.")
                                         .arg(subject, quoted, angleFormatArticle(angleFormat)));
    }
    if (!(std::abs(*angle.value) <= angleLimit(latitude)))
        throw LatitudeLongitudeError(angleRangeMessage(subject, quoted, angleLimit(latitude)));
    return *angle.value;
}

// A row error with the row (numbered from 1 among the data rows) and the
// cell at fault, so the user knows what to correct.
LatitudeLongitudeError rowError(const QString& message, int rowNumber, const QString& cell)
{
    return LatitudeLongitudeError(QStringLiteral("%1 Row %2: \"%3\".").arg(message).arg(rowNumber).arg(cell.trimmed()));
}

void requireCell(const CsvTable& rows, qsizetype row, int column)
{
    if (column < 0 || column >= rows.cellCount(row))
        throw Error(QStringLiteral("Input coordinates - Row %1 has no column %2.").arg(row + 1).arg(column + 1));
}

} // namespace

std::optional<double> readGridCell(QStringView cell)
{
    const QStringView text = cell.trimmed();
    // A leading minus (as isMinusSign takes it): grid coordinates south or
    // west of a false origin, southern latitudes and western longitudes.
    const QStringView digits = !text.isEmpty() && isMinusSign(text.front().unicode()) ? text.sliced(1) : text;
    if (const auto ascii = asciiGridMatch(digits)) {
        if (!*ascii)
            return std::nullopt;
    } else if (!gridPattern().match(digits.toString()).hasMatch()) {
        return std::nullopt;
    }
    // "." is the only decimal point: "1,5" matches the pattern but is no
    // number.
    return finiteNumber(text);
}

std::optional<double> readLatitudeCell(QStringView cell, int angleFormat)
{
    return readLimitedAngle(cell, angleFormat, true);
}

std::optional<double> readLongitudeCell(QStringView cell, int angleFormat)
{
    return readLimitedAngle(cell, angleFormat, false);
}

std::vector<PlanePoint2D> readInputCoordinates(const CsvTable& rows, const InputColumns& columns, CrsGroup source,
                                               int angleFormat, ProgressTicker* ticker, qint64 unitsPerRow)
{
    if (columns.northing == columns.easting)
        throw CoordinatesColumnError(filetransform::MSG_SAME_INPUT_COLUMN);
    std::vector<PlanePoint2D> points;
    points.reserve(std::size_t(rows.rowCount()));
    for (qsizetype r = 0; r < rows.rowCount(); ++r) {
        const int number = int(r + 1);
        requireCell(rows, r, columns.name);
        requireCell(rows, r, columns.northing);
        requireCell(rows, r, columns.easting);
        const CsvCellText north(rows.cellView(r, columns.northing));
        const CsvCellText east(rows.cellView(r, columns.easting));
        PlanePoint2D p;
        if (source == CrsGroup::Geographic) {
            const double lat = readRowAngle(north.view(), angleFormat, true, number);
            p = {readRowAngle(east.view(), angleFormat, false, number), lat};
        } else {
            const auto n = readGridCell(north.view());
            if (!n)
                throw rowError(filetransform::MSG_NORTHING, number, north.view().toString());
            const auto e = readGridCell(east.view());
            if (!e)
                throw rowError(filetransform::MSG_EASTING, number, east.view().toString());
            p = {*e, *n};
        }
        points.push_back(p);
        if (ticker)
            ticker->tick(unitsPerRow);
    }
    return points;
}

std::vector<RowPoint> readInputRows(const CsvTable& rows, const InputColumns& columns, CrsGroup source,
                                    int angleFormat)
{
    const std::vector<PlanePoint2D> coordinates = readInputCoordinates(rows, columns, source, angleFormat);
    std::vector<RowPoint> points;
    points.reserve(coordinates.size());
    for (std::size_t r = 0; r < coordinates.size(); ++r)
        points.push_back({rows.cell(qsizetype(r), columns.name), coordinates[r].y, coordinates[r].x});
    return points;
}

// ---- Output columns

QString outputKeyText(OutputKey key)
{
    switch (key) {
    case OutputKey::Latitude:
        return QStringLiteral("Latitude");
    case OutputKey::Longitude:
        return QStringLiteral("Longitude");
    case OutputKey::Northing:
        return QStringLiteral("Northing");
    case OutputKey::Easting:
        return QStringLiteral("Easting");
    case OutputKey::ScaleFactor:
        return QStringLiteral("ScaleFactor");
    case OutputKey::Convergence:
        return QStringLiteral("Convergence");
    }
    return QString();
}

void checkOutputColumns(const OutputChoosers& c)
{
    const int indexes[4] = {c.y, c.x, c.scaleFactor, c.convergence};
    static const char* const names[4] = {"Northing/Latitude", "Easting/Longitude", "Scale factor", "Convergence"};
    for (int i = 0; i < 4; ++i) {
        const int count = int(std::count(std::begin(indexes), std::end(indexes), indexes[i]));
        if (count > 1)
            throw CoordinatesColumnError(
                QStringLiteral("Output coordinates - The column of \"%1\" cannot be the same as another columns.")
                    .arg(QLatin1String(names[i])));
    }
}

QList<OutputColumn> outputColumns(CrsGroup target, const OutputChoosers& c)
{
    QList<std::pair<OutputKey, int>> chosen;
    if (target == CrsGroup::Geographic)
        chosen = {{OutputKey::Latitude, c.y}, {OutputKey::Longitude, c.x}};
    else
        chosen = {{OutputKey::Northing, c.y},
                  {OutputKey::Easting, c.x},
                  {OutputKey::ScaleFactor, c.scaleFactor},
                  {OutputKey::Convergence, c.convergence}};
    QList<OutputColumn> out;
    for (const auto& [key, index] : chosen) {
        if (index >= 1)
            out.append({key, index - 1});
    }
    std::stable_sort(out.begin(), out.end(),
                     [](const OutputColumn& a, const OutputColumn& b) { return a.column < b.column; });
    return out;
}

// ---- The transformation

FileTransformer::FileTransformer(const QString& dbCoorSysFile, const QString& dbLDPUserFile,
                                 const SystemChoice& source, const SystemChoice& target)
{
    const ProjectionSet s = buildProjectionSet(dbCoorSysFile, dbLDPUserFile, source);
    const ProjectionSet t = buildProjectionSet(dbCoorSysFile, dbLDPUserFile, target);
    m_sourceGrid = source.group != CrsGroup::Geographic;
    m_targetGrid = target.group != CrsGroup::Geographic;
    // A grid source goes to the target from its grid coordinates, as the
    // point transformation and cs2cs take it: PROJ chooses the datum
    // operation for a point by the operation's area of use as it lies in the
    // source's grid coordinates, and a point just outside the area in
    // latitude and longitude may lie inside it there (NTF Lambert zone I to
    // Lambert-93 at Antwerp: 43 m apart).
    const SetCoordinates from = m_sourceGrid ? SetCoordinates::Grid : SetCoordinates::Geographic;
    m_toTarget.emplace(s, from, t, m_targetGrid ? SetCoordinates::Grid : SetCoordinates::Geographic, DatumReview::On);
    if (!m_targetGrid)
        return;
    // The source's latitude and longitude, for the factors of a grid target.
    if (m_sourceGrid) {
        m_sourceToGeographic.emplace(s, SetCoordinates::Grid, s, SetCoordinates::Geographic);
    }
    // The factors are those of the point the written grid coordinates are.
    // When the source's latitude and longitude are of the target's system,
    // the grid point is their projection alone: the row's own point. Across
    // datums PROJ may take another datum operation to the grid than to the
    // target's latitude and longitude, and the point is found from both
    // (factorPoint): the row's point on the target's latitude and longitude
    // and the grid point brought back through the target's own projection.
    m_sameGeographic = s.geographic.definition() == t.geographic.definition();
    if (target.group == CrsGroup::LDP) {
        m_factors = PreparedScaleDispatch::forLDP(dbCoorSysFile, dbLDPUserFile, target.systemCode, target.datumCode);
    } else {
        if (!t.ellipsoid)
            throw LookupError(QStringLiteral("No ellipsoid for datum %1").arg(storedText(target.datumCode)));
        m_factors = PreparedScaleDispatch::forSystem(dbCoorSysFile, target.systemCode, *t.ellipsoid);
    }
    if (!m_sameGeographic) {
        m_toTargetGeographic.emplace(s, SetCoordinates::Geographic, t, SetCoordinates::Geographic);
        m_targetToOwn.emplace(t, SetCoordinates::Grid, t, SetCoordinates::Geographic);
        m_targetRadius = t.ellipsoid ? t.ellipsoid->a : ELLIPSOID_WGS84.a;
        if (m_factors->limitedToZone())
            m_targetFromOwn.emplace(t, SetCoordinates::Geographic, t, SetCoordinates::Grid);
    }
}

TransformedRow FileTransformer::transformChecked(PlanePoint2D point, QString* note) const
{
    TransformedRow row;
    PlanePoint2D lonlat = point;
    if (m_sourceToGeographic) {
        lonlat = m_sourceToGeographic->forward(point.x, point.y);
    }
    const PlanePoint2D out = m_toTarget->forward(point, note);
    row.x = out.x;
    row.y = out.y;
    if (m_targetGrid) {
        PlanePoint2D at = lonlat;
        if (!m_sameGeographic) {
            std::function<PlanePoint2D(PlanePoint2D)> ownRoundTrip;
            if (m_targetFromOwn)
                ownRoundTrip = [this](PlanePoint2D p) { return m_targetToOwn->forward(m_targetFromOwn->forward(p)); };
            at = factorPoint(m_toTargetGeographic->forward(lonlat), m_targetToOwn->forward(out), m_targetRadius,
                             ownRoundTrip);
        }
        row.scaleFactor = m_factors->scaleFactor(at.y, at.x);
        row.convergence = m_factors->convergence(at.y, at.x);
        // A Transverse Mercator target gives no factor for a point beyond its
        // usable range: its coordinates there are not to be trusted either.
        if (m_factors->limitedToZone() && (!row.scaleFactor || !row.convergence))
            throw ComputationError(outsideTMRangeMessage(at.y, at.x));
        if ((row.scaleFactor && !std::isfinite(*row.scaleFactor))
            || (row.convergence && !std::isfinite(*row.convergence)))
            throw ComputationError(QStringLiteral("The scale factor or convergence has no finite value"));
    }
    row.transformed = true;
    return row;
}

TransformedRow FileTransformer::transform(PlanePoint2D point, QString* reason, QString* note) const
{
    try {
        return transformChecked(point, note);
    } catch (const Error& e) {
        if (reason)
            *reason = e.message();
    }
    if (note)
        note->clear();
    return TransformedRow();
}

TransformedRow FileTransformer::transform(const RowPoint& point, QString* reason, QString* note) const
{
    TransformedRow row = transform(PlanePoint2D{point.x, point.y}, reason, note);
    row.name = point.name;
    return row;
}

namespace {

template <typename Point>
std::optional<FileTransformResult> transformEach(const FileTransformer& transformer, const std::vector<Point>& points,
                                                 const std::function<bool(qsizetype)>& progress, qsizetype chunk)
{
    FileTransformResult result;
    result.rows.reserve(points.size());
    QString reason;
    QString note;
    const qsizetype step = std::max<qsizetype>(1, chunk);
    for (std::size_t i = 0; i < points.size(); ++i) {
        result.rows.push_back(transformer.transform(points[i], &reason, &note));
        result.datumNotes.add(note, qsizetype(i) + 1);
        if (!result.rows.back().transformed) {
            if (result.failedRows.isEmpty())
                result.firstFailure = reason;
            result.failedRows.append(int(i) + 1);
        }
        if (progress && qsizetype(i + 1) % step == 0 && !progress(qsizetype(i + 1)))
            return std::nullopt;
    }
    if (progress && !progress(qsizetype(points.size())))
        return std::nullopt;
    return result;
}

} // namespace

std::optional<FileTransformResult> transformRows(const FileTransformer& transformer,
                                                 const std::vector<RowPoint>& points,
                                                 const std::function<bool(qsizetype)>& progress, qsizetype chunk)
{
    return transformEach(transformer, points, progress, chunk);
}

std::optional<FileTransformResult> transformRows(const FileTransformer& transformer,
                                                 const std::vector<PlanePoint2D>& points,
                                                 const std::function<bool(qsizetype)>& progress, qsizetype chunk)
{
    return transformEach(transformer, points, progress, chunk);
}

namespace {

// What one row takes in each pass of the window's run, in units of
// progress: reading and checking its cells, and transforming it with its
// scale factor and convergence. bench_longstep measures the two passes:
// WGS 84 degrees to UTM zone 47N, the transformation takes about three
// times the reading.
constexpr qint64 READ_ROW_UNITS = 1;
constexpr qint64 TRANSFORM_ROW_UNITS = 3;

} // namespace

FileTransformResult transformTable(const FileTransformer& transformer, const CsvTable& rows,
                                   const InputColumns& columns, CrsGroup source, int angleFormat,
                                   const ProgressCallback& progress, const std::function<void()>& beforeTransform)
{
    const qint64 count = rows.rowCount();
    const qint64 total = count * (READ_ROW_UNITS + TRANSFORM_ROW_UNITS);
    qint64 told = -1; // the work done at the last report
    ProgressTicker ticker(
        [&](qint64 done, qint64 all) {
            told = done;
            return !progress || progress(done, all);
        },
        total);
    ticker.report();
    const std::vector<PlanePoint2D> points =
        readInputCoordinates(rows, columns, source, angleFormat, &ticker, READ_ROW_UNITS);
    if (beforeTransform)
        beforeTransform();
    qsizetype counted = 0;
    auto result = transformRows(transformer, points, [&](qsizetype done) {
        ticker.tick(qint64(done - counted) * TRANSFORM_ROW_UNITS);
        counted = done;
        return true;
    }, 256);
    // The end of the run, told once: the bar is full.
    if (told != total)
        ticker.report();
    return std::move(*result);
}

QString failedRowsMessage(const FileTransformResult& result)
{
    if (result.failedRows.isEmpty())
        return QString();
    QStringList numbers;
    for (int i = 0; i < std::min<int>(LISTED_FAILED_ROWS, int(result.failedRows.size())); ++i)
        numbers.append(QString::number(result.failedRows[i]));
    const int count = int(result.failedRows.size());
    QString text = count == 1 ? QStringLiteral("Row %1 could not be transformed").arg(numbers.first())
                              : QStringLiteral("%1 rows could not be transformed (rows %2%3)")
                                    .arg(count)
                                    .arg(numbers.join(QStringLiteral(", ")),
                                         count > LISTED_FAILED_ROWS ? QStringLiteral(", ...") : QString());
    // The reason is a sentence of its own; its closing period would double
    // the one before "Their cells".
    QString reason = result.firstFailure;
    if (reason.endsWith(u'.'))
        reason.chop(1);
    if (!reason.isEmpty())
        text += QStringLiteral(": ") + reason;
    return text + QStringLiteral(". Their cells read \"%1\".").arg(filetransform::NOT_TRANSFORMED);
}

// ---- Output texts

OutputDecimals outputDecimals(const UserSettings& settings)
{
    OutputDecimals d;
    d.grid = settings.intValue(QStringLiteral("GridCoordinatesDecimal"));
    d.scaleFactor = settings.intValue(QStringLiteral("ScaleFactorDecimal"));
    d.convergence = settings.intValue(QStringLiteral("ConvergenceAngleDegreeDecimal"));
    d.geographic = {settings.intValue(QStringLiteral("GeoAngleDegreeDecimal")),
                    settings.intValue(QStringLiteral("GeoAngleDMSDecimal")),
                    settings.intValue(QStringLiteral("GeoAngleDMDecimal"))};
    return d;
}

QString outputText(const TransformedRow& row, OutputKey key, bool gridTarget, int outputAngleFormat,
                   const OutputDecimals& decimals)
{
    const bool gridKey = key == OutputKey::Northing || key == OutputKey::Easting || key == OutputKey::ScaleFactor
                         || key == OutputKey::Convergence;
    if (gridKey != gridTarget)
        return QString();
    if (!row.transformed)
        return filetransform::NOT_TRANSFORMED;
    switch (key) {
    case OutputKey::Northing:
        return formatFixed(row.y, decimals.grid);
    case OutputKey::Easting:
        return formatFixed(row.x, decimals.grid);
    case OutputKey::ScaleFactor:
        return scaleFactorText(row.scaleFactor, decimals.scaleFactor);
    case OutputKey::Convergence:
        return row.convergence ? formatDegreesText(*row.convergence * 180.0 / std::numbers::pi, decimals.convergence)
                               : UNSUPPORTED_TEXT;
    case OutputKey::Latitude:
        return formatLatAngleText(row.y, outputAngleFormat, decimals.geographic).value_or(QString());
    case OutputKey::Longitude:
        return formatLongAngleText(row.x, outputAngleFormat, decimals.geographic).value_or(QString());
    }
    return QString();
}

} // namespace qm
