/*
 * Turns a stored point into one line of "key:value" fields and reads such a line back. Writing
 * refuses texts that would break the line apart; reading collects the fields by key, so their
 * order does not matter, and gives a record only when every key is present and every integer
 * reads. The overload for a whole text only splits it and hands the fields to the other one.
 */
#include "core/stores/geoprojrecord.h"

#include <QHash>

namespace qm {

namespace {

const QString KEY_HEADER = QStringLiteral("Header");
const QString KEY_POINTNAME = QStringLiteral("PointName");
const QString KEY_Y = QStringLiteral("Y");
const QString KEY_X = QStringLiteral("X");
const QString KEY_HEIGHT = QStringLiteral("Height");
const QString KEY_VERTREF = QStringLiteral("VertRef");
const QString KEY_POINTGROUP = QStringLiteral("PointGroup");
const QString KEY_CRS = QStringLiteral("CRS");
const QString KEY_DATUMCODE = QStringLiteral("DatumCode");
const QString KEY_ANGLEFORMAT = QStringLiteral("AngleFormat");

// This equals the number of keys above. As each key is required, a record of this size with a
// repeated or unknown key lacks another one and is refused.
constexpr int FIELD_COUNT = 10;

} // namespace

bool containsRecordSeparator(const QString& text)
{
    return text.contains(RECORD_SEPARATOR);
}

QString recordSeparatorInNameMessage()
{
    return QStringLiteral("A point name cannot contain \"%1\".").arg(RECORD_SEPARATOR);
}

std::optional<QString> writeGeoProjRecord(const GeoProjRecord& r)
{
    // Only these four are free text; the other values are the fixed header and integers, written
    // as digits with at most a minus sign.
    for (const QString* text : {&r.PointName, &r.Y, &r.X, &r.Height}) {
        if (containsRecordSeparator(*text))
            return std::nullopt;
    }
    const QStringList fields{
        KEY_HEADER + u':' + GEOPROJ_HEADER,
        KEY_POINTNAME + u':' + r.PointName,
        KEY_Y + u':' + r.Y,
        KEY_X + u':' + r.X,
        KEY_HEIGHT + u':' + r.Height,
        KEY_VERTREF + u':' + QString::number(r.VertRef),
        KEY_POINTGROUP + u':' + QString::number(r.PointGroup),
        KEY_CRS + u':' + QString::number(r.CRS),
        KEY_DATUMCODE + u':' + QString::number(r.DatumCode),
        KEY_ANGLEFORMAT + u':' + QString::number(r.AngleFormat),
    };
    return fields.join(RECORD_SEPARATOR);
}

std::optional<int> parseRecordInteger(const QString& text)
{
    const int start = text.startsWith(u'-') ? 1 : 0;
    // Refuses the empty text and a lone "-".
    if (text.size() <= start)
        return std::nullopt;
    // toInt alone would also take surrounding spaces and a plus sign, which the record form does
    // not allow.
    for (qsizetype i = start; i < text.size(); ++i) {
        if (text[i] < u'0' || text[i] > u'9')
            return std::nullopt;
    }
    bool ok = false;
    const int value = text.toInt(&ok, 10);
    // Digits alone can still exceed int: "2147483647" reads, "2147483648" gives no value.
    if (!ok)
        return std::nullopt;
    return value;
}

std::optional<GeoProjRecord> parseGeoProjRecord(const QStringList& fields)
{
    if (fields.size() != FIELD_COUNT)
        return std::nullopt;

    QHash<QString, QString> values;
    for (const QString& field : fields) {
        const qsizetype colon = field.indexOf(u':');
        if (colon < 0)
            return std::nullopt;
        // "Height:" stores an empty value under its key, which the lookups below keep apart from a
        // missing key.
        values.insert(field.left(colon), field.mid(colon + 1));
    }

    const auto text = [&](const QString& key) -> std::optional<QString> {
        const auto it = values.constFind(key);
        if (it == values.constEnd())
            return std::nullopt;
        return *it;
    };
    // A missing key and a value that is no integer both end as no value, so one test below covers
    // them.
    const auto integer = [&](const QString& key) -> std::optional<int> {
        const std::optional<QString> value = text(key);
        return value ? parseRecordInteger(*value) : std::nullopt;
    };

    const std::optional<QString> header = text(KEY_HEADER);
    if (!header || *header != GEOPROJ_HEADER)
        return std::nullopt;

    const std::optional<QString> name = text(KEY_POINTNAME);
    const std::optional<QString> y = text(KEY_Y);
    const std::optional<QString> x = text(KEY_X);
    const std::optional<QString> height = text(KEY_HEIGHT);
    const std::optional<int> vertRef = integer(KEY_VERTREF);
    const std::optional<int> group = integer(KEY_POINTGROUP);
    const std::optional<int> crs = integer(KEY_CRS);
    const std::optional<int> datum = integer(KEY_DATUMCODE);
    const std::optional<int> angle = integer(KEY_ANGLEFORMAT);
    // An empty name, coordinate or height passes here, but an empty integer field does not.
    if (!name || !y || !x || !height || !vertRef || !group || !crs || !datum || !angle)
        return std::nullopt;

    GeoProjRecord record;
    record.PointName = *name;
    record.Y = *y;
    record.X = *x;
    record.Height = *height;
    record.VertRef = *vertRef;
    record.PointGroup = *group;
    record.CRS = *crs;
    record.DatumCode = *datum;
    record.AngleFormat = *angle;
    return record;
}

std::optional<GeoProjRecord> parseGeoProjRecord(const QString& text)
{
    // Empty parts are kept so that a stray separator at the end adds an eleventh field and the
    // record is refused.
    return parseGeoProjRecord(text.split(RECORD_SEPARATOR, Qt::KeepEmptyParts));
}

} // namespace qm
