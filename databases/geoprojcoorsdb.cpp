/*
 * Shows the stored points joined with their lookup tables, writes single-cell edits back, and
 * turns a row into a drag record. The joined query supplies both the names on screen and, in
 * hidden columns, the codes behind them; edits and drags work from those codes. An edit passes
 * through checkEdit, which turns names into codes, and its result goes to writeCell, which updates
 * one column of one point. The dialog builds its widgets, opens the connection and attaches the
 * model in that order, and adds a missing point group before the table is read on showing.
 */
#include "databases/geoprojcoorsdb.h"

#include "core/base/constants.h"
#include "core/base/diagnostics.h"
#include "core/stores/pointsstore.h"

#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QPixmap>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <limits>

namespace qm {

namespace {

// Columns 0 to 14 of the browse result. The names of columns 5, 6 and 9 are
// all "Name" (the lookup tables' name columns); the drag record reads the
// codes from columns 10 to 14 by their result names.
const char* const BROWSE_SQL =
    "SELECT gpc.PointID, gpc.PointName, gpc.Y, gpc.X, gpc.Height, vr.Name, pg.Name, "
    "CASE gpc.PointGroup WHEN 0 THEN gcs.COORD_REF_SYS_NAME WHEN 1 THEN pcs.COORD_REF_SYS_NAME ELSE NULL END AS CRSName, "
    "datum.datum_name, ang.Name, "
    "vr.ID AS vr_id, pg.ID AS pg_id, gpc.CRS AS crs_id, datum.datum_code AS datum_code, ang.ID AS ang_id "
    "FROM geoprojcoors AS gpc "
    "INNER JOIN verticalref AS vr ON vr.ID = gpc.VertRef "
    "INNER JOIN pointgroup AS pg ON pg.ID = gpc.PointGroup "
    "LEFT OUTER JOIN pcs ON pcs.COORD_REF_SYS_CODE = gpc.CRS "
    "LEFT OUTER JOIN gcs ON gcs.COORD_REF_SYS_CODE = gpc.CRS "
    "INNER JOIN datum ON datum.datum_code = gpc.DatumCode "
    "INNER JOIN angleformat AS ang ON ang.ID = gpc.AngleFormat";

// Entry i captions result column i + 1, because column 0 is the hidden key. The loop in
// setCaptions relies on there being nine entries.
const char* const CAPTIONS[9] = {"Point Name", "Y",     "X",     "Height",      "Vert Ref",
                                 "Point Group", "CRS", "Datum", "Angle Format"};

constexpr int FIRST_EDITABLE = 1;
constexpr int LAST_EDITABLE = 9;
constexpr int FIRST_LOOKUP = 5;
// Lookup column k shows the name of the code in result column k + 5.
constexpr int CODE_COLUMN_OFFSET = 5;
// These are positions in the select list of BROWSE_SQL. Inserting or moving a column there means
// changing them, the offset above and the hidden range below together.
constexpr int POINT_GROUP_CODE_COLUMN = 11;
constexpr int ANGLE_FORMAT_CODE_COLUMN = 14;
// Hidden: the key and every column from 10 on (15 included, as the browser
// always hid it; a column the model lacks is simply not there).
constexpr int FIRST_HIDDEN_TAIL = 10;
constexpr int LAST_HIDDEN_TAIL = 15;

// Names the table and columns that translate between a code and its name. The strings are spliced
// into SQL text, so they must stay fixed literals and never hold user input.
struct Lookup {
    const char* table;
    const char* codeColumn;
    const char* nameColumn;
};

// Converts without rounding or wrapping: 4326 and 4326.0 give 4326, while 4326.5, NULL and an
// integer beyond int give no value. Other types go through their text form, which must parse as a
// record integer.
std::optional<int> integerOf(const QVariant& value)
{
    if (!value.isValid() || value.isNull())
        return std::nullopt;
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong: {
        bool ok = false;
        const qlonglong n = value.toLongLong(&ok);
        if (!ok || n < std::numeric_limits<int>::min() || n > std::numeric_limits<int>::max())
            return std::nullopt;
        return static_cast<int>(n);
    }
    case QMetaType::Double: {
        const double d = value.toDouble();
        // Written as a negated range test so that NaN is rejected too. The range must be settled
        // before the cast, since converting an unrepresentable double to int is undefined.
        if (!(d >= std::numeric_limits<int>::min() && d <= std::numeric_limits<int>::max()))
            return std::nullopt;
        const int n = static_cast<int>(d);
        if (static_cast<double>(n) != d)
            return std::nullopt;
        return n;
    }
    default:
        return parseRecordInteger(value.toString());
    }
}

const BrowserForm POINTS_FORM{
    "Geo Database",
    "tableViewCoors",
    "DatabasePos",
    {"-48.png", "-64.png", "-96.png"},
    {16, 20, 30},
    {11, 14, 20},
    {15, 20, 30},
    "Do you want to delete current record from Geo Database?",
    true,
    "GeoProjCoordinatesDB",
};

} // namespace

// ---------------------------------------------------------------------------
// MySqlModel

MySqlModel::MySqlModel(QObject* parent, const QString& connectionName) : BrowserSqlModel(parent, connectionName) {}

// The inner joins drop a point whose vertical reference, point group, datum or angle format has no
// lookup row, which is why edits of those columns store only codes known to exist. The CRS tables
// are left joined, so a point with an unmatched CRS stays visible with an empty CRSName; a point
// of group 2 gets no CRSName at all.
QString MySqlModel::browseQuery()
{
    return QString::fromLatin1(BROWSE_SQL);
}

void MySqlModel::setCaptions()
{
    for (int i = 0; i < 9; ++i)
        setHeaderData(i + 1, Qt::Horizontal, QString::fromLatin1(CAPTIONS[i]));
}

bool MySqlModel::isEditableColumn(int column) const
{
    return column >= FIRST_EDITABLE && column <= LAST_EDITABLE;
}

// Tries the text as a code first, then as the name already shown, then as a name found in the
// lookup table. With "4326" in the CRS column of a geographic point, the gcs table is asked for
// that code and 4326 is returned if it exists. Digits that match no code are not refused at once
// but go on to the name steps.
std::optional<int> MySqlModel::lookupCode(int row, int column, const QString& text) const
{
    if (column < FIRST_LOOKUP || column > LAST_EDITABLE)
        return std::nullopt;
    const QString entered = text.trimmed();
    if (entered.isEmpty())
        return std::nullopt;

    Lookup lookup{};
    switch (column) {
    case 5: lookup = {"verticalref", "ID", "Name"}; break;
    case 6: lookup = {"pointgroup", "ID", "Name"}; break;
    case 8: lookup = {"datum", "datum_code", "datum_name"}; break;
    case 9: lookup = {"angleformat", "ID", "Name"}; break;
    case 7: {
        // The CRS names come from gcs for a geographic point and from pcs
        // for a projected one; an LDP point's CRS is the LDP's ID in the LDP
        // database, which this file has no table of.
        const std::optional<int> group = integerOf(QSqlQueryModel::data(index(row, POINT_GROUP_CODE_COLUMN)));
        if (group == static_cast<int>(PointType::Geographic))
            lookup = {"gcs", "COORD_REF_SYS_CODE", "COORD_REF_SYS_NAME"};
        else if (group == static_cast<int>(PointType::Projected))
            lookup = {"pcs", "COORD_REF_SYS_CODE", "COORD_REF_SYS_NAME"};
        else
            return parseRecordInteger(entered);
        break;
    }
    default: return std::nullopt;
    }

    // Passing false keeps this call from opening the connection; it has to be open already.
    const QSqlDatabase db = QSqlDatabase::database(connectionName(), false);
    if (const std::optional<int> code = parseRecordInteger(entered)) {
        QSqlQuery q(db);
        // Placeholders can stand for values but not for table or column names, so the names come
        // from the switch above and the entered code is bound.
        q.prepare(QStringLiteral("SELECT 1 FROM %1 WHERE %2 = ?").arg(QLatin1String(lookup.table), QLatin1String(lookup.codeColumn)));
        q.addBindValue(*code);
        if (q.exec() && q.next())
            return code;
    }
    // The name the cell already shows keeps its code (names need not be
    // unique in the catalogue copies).
    if (entered == QSqlQueryModel::data(index(row, column)).toString())
        return integerOf(QSqlQueryModel::data(index(row, column + CODE_COLUMN_OFFSET)));
    QSqlQuery q(db);
    // Two rows are enough to tell a unique name from an ambiguous one, so the query asks for no
    // more.
    q.prepare(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ? LIMIT 2")
                  .arg(QLatin1String(lookup.codeColumn), QLatin1String(lookup.table), QLatin1String(lookup.nameColumn)));
    q.addBindValue(entered);
    if (!q.exec() || !q.next())
        return std::nullopt;
    // The code has to be taken before the next call to q.next(), which moves the query off this
    // row.
    const std::optional<int> code = integerOf(q.value(0));
    if (q.next())
        return std::nullopt; // a name of several codes says nothing
    return code;
}

// Returns what the database should hold, not what the cell shows: a lookup column yields an
// integer code, the other columns yield text. Only editable columns are expected here, as the last
// branch treats whatever is left over as Height.
CellEdit MySqlModel::checkEdit(const QModelIndex& index, const QVariant& value) const
{
    const int column = index.column();
    const QString text = value.toString();
    if (column >= FIRST_LOOKUP) {
        if (const std::optional<int> code = lookupCode(index.row(), column, text))
            return CellEdit::store(*code);
        return CellEdit::refuse(QString()); // nothing stored, nothing to say
    }
    if (column == 1) {
        if (containsRecordSeparator(text))
            return CellEdit::refuse(recordSeparatorInNameMessage());
        return CellEdit::store(text.isNull() ? QStringLiteral("") : text);
    }
    const PointCell cell = column == 2 ? PointCell::Y : column == 3 ? PointCell::X : PointCell::Height;
    // The qualified call reads the base model directly, without virtual dispatch. Group and format
    // are the row's stored codes, so changing either of them changes how later Y and X edits are
    // read.
    return checkPointCellEdit(cell, text, QSqlQueryModel::data(index.sibling(index.row(), POINT_GROUP_CODE_COLUMN)),
                              QSqlQueryModel::data(index.sibling(index.row(), ANGLE_FORMAT_CODE_COLUMN)));
}

// Takes the value in its stored form. For columns 5 to 9 that is the code, because the setters do
// no lookup and would write a name as it stands.
bool MySqlModel::writeCell(const QVariant& id, int column, const QVariant& value)
{
    switch (column) {
    case 1: return setPointName(id, value);
    case 2: return setY(id, value);
    case 3: return setX(id, value);
    case 4: return setHeight(id, value);
    case 5: return setVerticalRef(id, value);
    case 6: return setPointGroup(id, value);
    case 7: return setCRS(id, value);
    case 8: return setDatumCode(id, value);
    case 9: return setAngleFormat(id, value);
    default: return false;
    }
}

bool MySqlModel::update(const char* column, const QVariant& id, const QVariant& value)
{
    return runUpdate(QStringLiteral("geoprojcoors"), QLatin1String(column), QStringLiteral("PointID"), id, value);
}

bool MySqlModel::setPointName(const QVariant& id, const QVariant& pointName) { return update("PointName", id, pointName); }
bool MySqlModel::setY(const QVariant& id, const QVariant& y) { return update("Y", id, y); }
bool MySqlModel::setX(const QVariant& id, const QVariant& x) { return update("X", id, x); }
bool MySqlModel::setHeight(const QVariant& id, const QVariant& height) { return update("Height", id, height); }
bool MySqlModel::setVerticalRef(const QVariant& id, const QVariant& vertRef) { return update("VertRef", id, vertRef); }
bool MySqlModel::setPointGroup(const QVariant& id, const QVariant& pointGroup) { return update("PointGroup", id, pointGroup); }
bool MySqlModel::setCRS(const QVariant& id, const QVariant& crsID) { return update("CRS", id, crsID); }
bool MySqlModel::setDatumCode(const QVariant& id, const QVariant& datumCode) { return update("DatumCode", id, datumCode); }
bool MySqlModel::setAngleFormat(const QVariant& id, const QVariant& angFormat) { return update("AngleFormat", id, angFormat); }

bool MySqlModel::updateStructures()
{
    QSqlQuery q(QSqlDatabase::database(connectionName(), false));
    if (!q.prepare(QStringLiteral("Insert INTO pointgroup(ID,Name) VALUES(:id,:name)")))
        return false;
    q.bindValue(QStringLiteral(":id"), 2);
    q.bindValue(QStringLiteral(":name"), QStringLiteral("Low Distortion Projection"));
    return q.exec();
}

QString MySqlModel::deleteStatement() const
{
    return QStringLiteral("DELETE FROM geoprojcoors WHERE PointID = ?");
}

// ---------------------------------------------------------------------------
// Drag record and table view

std::optional<GeoProjRecord> geoProjRecordFromRow(const QSqlRecord& row)
{
    const auto text = [&](const char* name) { return row.value(QLatin1String(name)).toString(); };
    const std::optional<int> vertRef = integerOf(row.value(QStringLiteral("vr_id")));
    const std::optional<int> group = integerOf(row.value(QStringLiteral("pg_id")));
    const std::optional<int> crs = integerOf(row.value(QStringLiteral("crs_id")));
    const std::optional<int> datum = integerOf(row.value(QStringLiteral("datum_code")));
    const std::optional<int> angle = integerOf(row.value(QStringLiteral("ang_id")));
    // Each of the five codes is required, so a row with a NULL CRS can be browsed but yields no
    // record to drag.
    if (!vertRef || !group || !crs || !datum || !angle)
        return std::nullopt;

    GeoProjRecord record;
    record.PointName = text("PointName");
    record.Y = text("Y");
    record.X = text("X");
    record.Height = text("Height");
    record.VertRef = *vertRef;
    record.PointGroup = *group;
    record.CRS = *crs;
    record.DatumCode = *datum;
    record.AngleFormat = *angle;
    // The written text is discarded here; the call serves as a test that the record can be
    // written, so a caller never receives one that cannot.
    if (!writeGeoProjRecord(record))
        return std::nullopt;
    return record;
}

GeoProjCoorsTableView::GeoProjCoorsTableView(QWidget* parent, double ratio) : RecordTableView(parent, ratio) {}

std::optional<QString> GeoProjCoorsTableView::recordText(int row) const
{
    const auto* sqlModel = qobject_cast<const QSqlQueryModel*>(model());
    if (!sqlModel)
        return std::nullopt;
    const std::optional<GeoProjRecord> record = geoProjRecordFromRow(sqlModel->record(row));
    if (!record)
        return std::nullopt;
    return writeGeoProjRecord(*record);
}

QPoint GeoProjCoorsTableView::dragHotSpot(const QPixmap& image) const
{
    return QPoint(image.width() / 2, image.height());
}

// ---------------------------------------------------------------------------
// GeoProjCoordinatesDBDialog

GeoProjCoordinatesDBDialog::GeoProjCoordinatesDBDialog(QWidget* parent, double ratio_, const QString& respath)
    : DatabaseBrowserDialog(parent, ratio_, respath, QStringLiteral("database/mycoordinatesdb.s3db"), POINTS_FORM)
{
    printDiagnosticLine(QStringLiteral("mycoordinatesdb.s2qb dir= ") + QDir::toNativeSeparators(dbFile));

    // Virtual calls made in the base constructor would not reach this class's overrides, and the
    // view pointers are initialised to null after it. Building the widgets in this body lets
    // makeTableView of this class run and its pointers survive.
    setupUi(this, ratio);
    // On failure the constructor ends with projectModel still null, so users of that member must
    // test it.
    if (!openConnection(pointsDatabase(dbFile)))
        return;
    projectModel = new MySqlModel(this, connectionName());
    attachModel(projectModel);
}

RecordTableView* GeoProjCoordinatesDBDialog::makeTableView(QWidget* parent, double ratio_)
{
    tableViewCoors = new GeoProjCoorsTableView(parent, ratio_);
    projectView = tableViewCoors;
    return tableViewCoors;
}

QSize GeoProjCoordinatesDBDialog::buttonIconSize(int step) const
{
    // The step is used as an index without a check and must be 0, 1 or 2.
    static const QSize iconSizes[3] = {QSize(64, 32), QSize(96, 48), QSize(128, 64)};
    return iconSizes[step];
}

void GeoProjCoordinatesDBDialog::styleTableView(int step)
{
    // The base styling runs first so that the font chosen below has the last word. On macOS the
    // base styling stands alone.
    DatabaseBrowserDialog::styleTableView(step);
#if defined(Q_OS_WIN)
    projectView->setFont(QFont(QStringLiteral("Tahoma"), 8));
#elif !defined(Q_OS_MACOS)
    projectView->setFont(QFont(QStringLiteral("Arial"), 10));
#endif
}

void GeoProjCoordinatesDBDialog::hideIdentifierColumns()
{
    // Hiding affects the view only. The model still holds the key and the codes, which lookups,
    // edit checks and drag records read.
    projectView->hideColumn(0);
    for (int c = FIRST_HIDDEN_TAIL; c <= LAST_HIDDEN_TAIL; ++c)
        projectView->hideColumn(c);
}

void GeoProjCoordinatesDBDialog::setColumnWidths(bool /*afterEdit*/)
{
    // Entry i belongs to column i + 1. At a ratio of 1.5 the point name gets 150 pixels and the
    // height column, entry 3, gets 90.
    for (int i = 0; i < static_cast<int>(COLWIDS.size()); ++i)
        projectView->setColumnWidth(i + 1, qRound(COLWIDS[static_cast<size_t>(i)] * ratio));
}

void GeoProjCoordinatesDBDialog::refreshTableView()
{
    refreshTable();
}

void GeoProjCoordinatesDBDialog::onShown()
{
    // The group must exist before the read, since the inner join on pointgroup would leave out
    // points of group 2. The result is ignored because the insert is expected to fail once the row
    // is there.
    projectModel->updateStructures();
    refreshTable();
}

} // namespace qm
