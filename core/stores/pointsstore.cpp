/*
 * Stores one point as a row of the points database and makes the timestamp text that goes with it.
 * storePoint refuses an unstorable name first, then hands the statement, the values and the
 * required tables to insertRow, and turns a returned error into a message. The timestamp function
 * depends on no point, and the LDP store uses it too.
 */
#include "core/stores/pointsstore.h"

#include "core/stores/rowinsert.h"

#include <QDateTime>
#include <QDir>

namespace qm {

namespace {

// The ten marks are filled by position from the list in storePoint; both must change together.
const char* const INSERT_SQL =
    "INSERT INTO geoprojcoors (PointName, Y, X, Height, VertRef, PointGroup, CRS, DatumCode, AngleFormat, DateTime) "
    "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)";

} // namespace

// geoprojcoors must stay first: insertRow reads the new row back from the first table listed.
UserDatabase pointsDatabase(const QString& file)
{
    // The browser joins the points with every lookup table: a row stored
    // where one is missing would never be listed.
    return {file,
            QStringLiteral("a points database"),
            {QStringLiteral("geoprojcoors"), QStringLiteral("verticalref"), QStringLiteral("pointgroup"),
             QStringLiteral("pcs"), QStringLiteral("gcs"), QStringLiteral("datum"), QStringLiteral("angleformat")}};
}

QString pointTimestampText(std::chrono::system_clock::time_point when)
{
    using namespace std::chrono;
    const auto sinceEpoch = when.time_since_epoch();
    // floor, unlike a truncating cast, keeps the fraction from going negative before 1970: -0.25 s
    // gives second -1 and 750000 microseconds.
    const auto wholeSeconds = floor<seconds>(sinceEpoch);
    const long long micros = duration_cast<microseconds>(sinceEpoch - wholeSeconds).count();
    const QDateTime local = QDateTime::fromSecsSinceEpoch(wholeSeconds.count(), Qt::LocalTime);
    QString text = local.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    // Padding to six digits keeps the place value: 1234 microseconds become ".001234", not
    // ".1234".
    if (micros != 0)
        text += QStringLiteral(".%1").arg(micros, 6, 10, QLatin1Char('0'));
    return text;
}

std::optional<QString> unstorablePoint(const GeoProjRecord& point)
{
    if (containsRecordSeparator(point.PointName))
        return recordSeparatorInNameMessage();
    return std::nullopt;
}

PointStoreResult storePoint(const QString& dbFile, const GeoProjRecord& point,
                            std::chrono::system_clock::time_point when)
{
    if (const std::optional<QString> why = unstorablePoint(point))
        return {false, *why};

    const auto error = insertRow(pointsDatabase(dbFile), INSERT_SQL,
                                 {point.PointName, point.Y, point.X, point.Height, point.VertRef, point.PointGroup,
                                  point.CRS, point.DatumCode, point.AngleFormat, pointTimestampText(when)});
    // An unusable file comes as a clause without a final period, so it is set into a sentence;
    // other errors are shown below with the path.
    if (error && error->unusable)
        return {false, QStringLiteral("The point was not stored: %1.").arg(error->message)};
    if (error)
        return {false, QStringLiteral("The point could not be stored in the Geo Database.\n%1: %2")
                           .arg(QDir::toNativeSeparators(dbFile), error->message)};
    return {true, QString()};
}

} // namespace qm
