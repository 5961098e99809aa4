#include "databases/geoprojcoorsdb.h"

#include "core/constants.h"
#include "core/diagnostics.h"
#include "widgets/interaction.h"
#include "widgets/platform.h"

#include <QApplication>
#include <QDir>
#include <QDrag>
#include <QDragEnterEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QMimeData>
#include <QMouseEvent>
#include <QPixmap>
#include <QPushButton>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QUrl>
#include <QVBoxLayout>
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

const char* const CAPTIONS[9] = {"Point Name", "Y",     "X",     "Height",      "Vert Ref",
                                 "Point Group", "CRS", "Datum", "Angle Format"};

constexpr int FIRST_EDITABLE = 1;
constexpr int LAST_EDITABLE = 9;
constexpr int FIRST_LOOKUP = 5;
// Lookup column k shows the name of the code in result column k + 5.
constexpr int CODE_COLUMN_OFFSET = 5;
constexpr int POINT_GROUP_CODE_COLUMN = 11;
// Hidden: the key and every column from 10 on (15 included, as the browser
// always hid it; a column the model lacks is simply not there).
constexpr int FIRST_HIDDEN_TAIL = 10;
constexpr int LAST_HIDDEN_TAIL = 15;

struct Lookup {
    const char* table;
    const char* codeColumn;
    const char* nameColumn;
};

QString translated(const char* text)
{
    return QCoreApplication::translate("Dialog", text);
}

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

// Every shown column holds text; an empty editor is an empty text, never
// NULL.
QVariant editedText(const QVariant& value)
{
    QString text = value.toString();
    if (text.isNull())
        text = QStringLiteral("");
    return text;
}

} // namespace

// ---------------------------------------------------------------------------
// MySqlModel

MySqlModel::MySqlModel(QObject* parent, const QString& connectionName)
    : QSqlQueryModel(parent), m_connectionName(connectionName)
{
}

QString MySqlModel::browseQuery()
{
    return QString::fromLatin1(BROWSE_SQL);
}

void MySqlModel::refresh()
{
    setQuery(browseQuery(), QSqlDatabase::database(m_connectionName, false));
    // A query model reads 255 rows at a time and keeps the statement open in
    // between, which holds the file's read lock: a tool's insert would then
    // fail as long as the browser exists. Reading everything ends the
    // statement (and lets "Last" reach the real last row).
    while (canFetchMore())
        fetchMore();
    for (int i = 0; i < 9; ++i)
        setHeaderData(i + 1, Qt::Horizontal, QString::fromLatin1(CAPTIONS[i]));
}

QVariant MySqlModel::data(const QModelIndex& index, int role) const
{
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(Qt::Alignment(Qt::AlignHCenter | Qt::AlignVCenter));
    if (role == Qt::BackgroundRole)
        return QVariant();
    return QSqlQueryModel::data(index, role);
}

Qt::ItemFlags MySqlModel::flags(const QModelIndex& index) const
{
    Qt::ItemFlags f = QSqlQueryModel::flags(index);
    if (index.isValid() && index.column() >= FIRST_EDITABLE && index.column() <= LAST_EDITABLE)
        f |= Qt::ItemIsEditable;
    return f;
}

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

    const QSqlDatabase db = QSqlDatabase::database(m_connectionName, false);
    if (const std::optional<int> code = parseRecordInteger(entered)) {
        QSqlQuery q(db);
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
    q.prepare(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ? LIMIT 2")
                  .arg(QLatin1String(lookup.codeColumn), QLatin1String(lookup.table), QLatin1String(lookup.nameColumn)));
    q.addBindValue(entered);
    if (!q.exec() || !q.next())
        return std::nullopt;
    const std::optional<int> code = integerOf(q.value(0));
    if (q.next())
        return std::nullopt; // a name of several codes says nothing
    return code;
}

bool MySqlModel::setData(const QModelIndex& index, const QVariant& value, int /*role*/)
{
    const int column = index.column();
    if (!index.isValid() || column < FIRST_EDITABLE || column > LAST_EDITABLE)
        return false;
    const QVariant id = QSqlQueryModel::data(index.sibling(index.row(), 0));

    QVariant newValue;
    if (column >= FIRST_LOOKUP) {
        const std::optional<int> code = lookupCode(index.row(), column, value.toString());
        if (!code)
            return false;
        newValue = *code;
    } else {
        newValue = editedText(value);
        if (column == 1 && containsRecordSeparator(newValue.toString())) {
            emit editRefused(recordSeparatorInNameMessage());
            return false;
        }
    }

    // Drop the rows (and any open read) before the table is written.
    clear();
    bool ok = false;
    switch (column) {
    case 1: ok = setPointName(id, newValue); break;
    case 2: ok = setY(id, newValue); break;
    case 3: ok = setX(id, newValue); break;
    case 4: ok = setHeight(id, newValue); break;
    case 5: ok = setVerticalRef(id, newValue); break;
    case 6: ok = setPointGroup(id, newValue); break;
    case 7: ok = setCRS(id, newValue); break;
    case 8: ok = setDatumCode(id, newValue); break;
    case 9: ok = setAngleFormat(id, newValue); break;
    default: break;
    }
    refresh();
    emit data_changed(index, index);
    return ok;
}

bool MySqlModel::runUpdate(const char* column, const QVariant& id, const QVariant& value)
{
    QSqlQuery q(QSqlDatabase::database(m_connectionName, false));
    if (!q.prepare(QStringLiteral("update geoprojcoors set %1 = ? where PointID = ?").arg(QLatin1String(column))))
        return false;
    q.addBindValue(value);
    q.addBindValue(id);
    return q.exec();
}

bool MySqlModel::setPointName(const QVariant& id, const QVariant& pointName) { return runUpdate("PointName", id, pointName); }
bool MySqlModel::setY(const QVariant& id, const QVariant& y) { return runUpdate("Y", id, y); }
bool MySqlModel::setX(const QVariant& id, const QVariant& x) { return runUpdate("X", id, x); }
bool MySqlModel::setHeight(const QVariant& id, const QVariant& height) { return runUpdate("Height", id, height); }
bool MySqlModel::setVerticalRef(const QVariant& id, const QVariant& vertRef) { return runUpdate("VertRef", id, vertRef); }
bool MySqlModel::setPointGroup(const QVariant& id, const QVariant& pointGroup) { return runUpdate("PointGroup", id, pointGroup); }
bool MySqlModel::setCRS(const QVariant& id, const QVariant& crsID) { return runUpdate("CRS", id, crsID); }
bool MySqlModel::setDatumCode(const QVariant& id, const QVariant& datumCode) { return runUpdate("DatumCode", id, datumCode); }
bool MySqlModel::setAngleFormat(const QVariant& id, const QVariant& angFormat) { return runUpdate("AngleFormat", id, angFormat); }

bool MySqlModel::updateStructures()
{
    QSqlQuery q(QSqlDatabase::database(m_connectionName, false));
    if (!q.prepare(QStringLiteral("Insert INTO pointgroup(ID,Name) VALUES(:id,:name)")))
        return false;
    q.bindValue(QStringLiteral(":id"), 2);
    q.bindValue(QStringLiteral(":name"), QStringLiteral("Low Distortion Projection"));
    return q.exec();
}

void MySqlModel::deleteRecord(const QModelIndex& index)
{
    if (!index.isValid())
        return;
    const QVariant id = QSqlQueryModel::data(index.sibling(index.row(), 0));
    QSqlQuery q(QSqlDatabase::database(m_connectionName, false));
    if (!q.prepare(QStringLiteral("DELETE FROM geoprojcoors WHERE PointID = ?")))
        return;
    q.addBindValue(id);
    q.exec();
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
    if (!writeGeoProjRecord(record))
        return std::nullopt;
    return record;
}

QString dragImageName(double ratio)
{
    static const char* const names[3] = {":Marker3-16.png", ":Marker3-24.png", ":Marker3-32.png"};
    // Above the last step the largest image is the closest.
    return QString::fromLatin1(names[ratioVariant(ratio).value_or(2)]);
}

GeoProjCoorsTableView::GeoProjCoorsTableView(QWidget* parent, double ratio)
    : QTableView(parent), m_ratio(ratio)
{
    setDragEnabled(true);
    setDragDropMode(QAbstractItemView::DragOnly);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    setDropIndicatorShown(true);
}

void GeoProjCoorsTableView::dragEnterEvent(QDragEnterEvent* event)
{
    if (event->mimeData()->hasFormat(QStringLiteral("text/plain"))) {
        event->setDropAction(Qt::MoveAction);
        event->accept();
    } else {
        event->ignore();
    }
}

void GeoProjCoorsTableView::mouseMoveEvent(QMouseEvent* event)
{
    // No start distance and no base handling: the first move with a button
    // held drags the row.
    startDrag(event);
}

void GeoProjCoorsTableView::startDrag(QMouseEvent* event)
{
    const QModelIndex index = indexAt(event->position().toPoint());
    if (!index.isValid())
        return;
    const auto* sqlModel = qobject_cast<const QSqlQueryModel*>(model());
    if (!sqlModel)
        return;
    const std::optional<GeoProjRecord> record = geoProjRecordFromRow(sqlModel->record(index.row()));
    if (!record)
        return;
    const std::optional<QString> text = writeGeoProjRecord(*record);
    if (!text)
        return;

    auto* mime = new QMimeData;
    mime->setText(*text);
    auto* drag = new QDrag(this);
    drag->setMimeData(mime);
    const QPixmap image(dragImageName(m_ratio));
    drag->setPixmap(image);
    drag->setHotSpot(QPoint(image.width() / 2, image.height()));
    // The row stays where it is whatever the target does.
    execDrag(drag);
}

Qt::DropAction GeoProjCoorsTableView::execDrag(QDrag* drag)
{
    return drag->exec(Qt::MoveAction);
}

// ---------------------------------------------------------------------------
// GeoProjCoordinatesDBDialog

GeoProjCoordinatesDBDialog::GeoProjCoordinatesDBDialog(QWidget* parent, double ratio_, const QString& respath)
    : QDialog(parent), ratio(ratio_)
{
    static quint64 instances = 0;
    m_connectionName = QStringLiteral("GeoProjCoordinatesDB-%1").arg(++instances);

    dbFile = QDir(respath).filePath(QStringLiteral("database/mycoordinatesdb.s3db"));
    printDiagnosticLine(QStringLiteral("mycoordinatesdb.s2qb dir= ") + QDir::toNativeSeparators(dbFile));

    setupUi(this, ratio);

    // The file is opened read-write but never created: a missing points
    // database is an error, not a reason to leave an empty file behind.
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connectionName);
    db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_URI"));
    db.setDatabaseName(QUrl::fromLocalFile(dbFile).toString(QUrl::FullyEncoded) + QStringLiteral("?mode=rw"));
    if (!db.open()) {
        MessageBoxRequest box;
        box.parent = nullptr;
        box.icon = MessageIcon::Critical;
        box.title = translated("Cannot open database");
        box.text = translated("Unable to establish a database connection.\n");
        box.buttons = QMessageBox::Cancel;
        interaction().messageBox(box);
        return;
    }

    projectModel = new MySqlModel(this, m_connectionName);
    connect(projectModel, &MySqlModel::data_changed, this, &GeoProjCoordinatesDBDialog::dataChanged);
    // Shown after the edit has ended, so that the box does not take the
    // focus from an editor that is still committing.
    connect(projectModel, &MySqlModel::editRefused, this, &GeoProjCoordinatesDBDialog::showEditRefused,
            Qt::QueuedConnection);
    projectModel->refresh();

    static const int windowsPx[3] = {16, 20, 30};
    static const int macPx[3] = {11, 14, 20};
    static const int linuxPx[3] = {15, 20, 30};
#if defined(Q_OS_WIN)
    const int* px = windowsPx;
#elif defined(Q_OS_MACOS)
    const int* px = macPx;
#else
    const int* px = linuxPx;
#endif
    Q_UNUSED(windowsPx);
    Q_UNUSED(macPx);
    Q_UNUSED(linuxPx);
    projectView->setStyleSheet(
        QStringLiteral("QHeaderView::section{font: %1px; color:white;Background-color:#006699;border-radius:1px;}")
            .arg(px[stepOf()]));

#if defined(Q_OS_WIN)
    projectView->setFont(QFont(QStringLiteral("Tahoma"), 8));
#elif !defined(Q_OS_MACOS)
    projectView->setFont(QFont(QStringLiteral("Arial"), 10));
#endif

    projectView->verticalHeader()->setDefaultAlignment(Qt::AlignHCenter);
    projectView->horizontalHeader()->setDefaultAlignment(Qt::AlignHCenter);

    projectView->setModel(projectModel);
    hideIdentifierColumns();
    projectView->horizontalHeader()->setStretchLastSection(true);
    setColumnWidths();
}

GeoProjCoordinatesDBDialog::~GeoProjCoordinatesDBDialog()
{
    // The model's query goes first; only then can the connection close.
    if (tableViewCoors)
        tableViewCoors->setModel(nullptr);
    delete projectModel;
    projectModel = nullptr;
    {
        QSqlDatabase db = QSqlDatabase::database(m_connectionName, false);
        if (db.isValid())
            db.close();
    }
    QSqlDatabase::removeDatabase(m_connectionName);
}

int GeoProjCoordinatesDBDialog::stepOf() const
{
    // Above the last step the largest sizes are the closest.
    return ratioVariant(ratio).value_or(2);
}

void GeoProjCoordinatesDBDialog::setupUi(QDialog* Dialog, double ratio_)
{
    Dialog->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    Dialog->setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint);
    Dialog->setFont(dialogFontForPlatform(platformName()));
    Dialog->setObjectName(QStringLiteral("Dialog"));
    Dialog->resize(qRound(600 * ratio_), qRound(200 * ratio_));

    horizontalLayout_3 = new QHBoxLayout(Dialog);
    horizontalLayout_3->setObjectName(QStringLiteral("horizontalLayout_3"));
    horizontalLayoutBig = new QHBoxLayout();
    horizontalLayoutBig->setObjectName(QStringLiteral("horizontalLayoutBig"));
    horizontalLayout = new QHBoxLayout();
    horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));
    verticalLayout = new QVBoxLayout();
    verticalLayout->setObjectName(QStringLiteral("verticalLayout"));

    tableViewCoors = new GeoProjCoorsTableView(Dialog, ratio_);
    tableViewCoors->setObjectName(QStringLiteral("tableViewCoors"));
    projectView = tableViewCoors;
    horizontalLayout->addWidget(tableViewCoors);

    const int step = ratioVariant(ratio_).value_or(2);
    static const QSize iconSizes[3] = {QSize(64, 32), QSize(96, 48), QSize(128, 64)};
    static const char* const iconSuffix[3] = {"-32.png", "-48.png", "-64.png"};
    const auto makeButton = [&](const char* objectName, const char* image, void (GeoProjCoordinatesDBDialog::*slot)()) {
        auto* button = new QPushButton(Dialog);
        button->setObjectName(QLatin1String(objectName));
        button->setIcon(QIcon(QStringLiteral(":%1%2").arg(QLatin1String(image), QLatin1String(iconSuffix[step]))));
        button->setIconSize(iconSizes[step]);
        button->setText(QString());
        connect(button, &QPushButton::clicked, this, slot);
        verticalLayout->addWidget(button);
        return button;
    };
    pushButtonMoveFirst = makeButton("pushButtonMoveFirst", "First", &GeoProjCoordinatesDBDialog::goFirstRecord);
    pushButtonMoveUp = makeButton("pushButtonMoveUp", "Previous", &GeoProjCoordinatesDBDialog::goPreviousRecord);
    pushButtonMoveDown = makeButton("pushButtonMoveDown", "Next", &GeoProjCoordinatesDBDialog::goNextRecord);
    pushButtonMoveLast = makeButton("pushButtonMoveLast", "Last", &GeoProjCoordinatesDBDialog::goLastRecord);
    pushButtonDeleteItem = makeButton("pushButtonDeleteItem", "Delete", &GeoProjCoordinatesDBDialog::deleteCurrentRecord);
    pushButtonRefresh = makeButton("pushButtonRefresh", "Refresh", &GeoProjCoordinatesDBDialog::refreshTable);

    horizontalLayoutBig->addLayout(horizontalLayout);
    horizontalLayoutBig->addLayout(verticalLayout);
    horizontalLayout_3->addLayout(horizontalLayoutBig);

    static const char* const windowIcons[3] = {":DatabasePos-48.png", ":DatabasePos-64.png", ":DatabasePos-96.png"};
    Dialog->setWindowIcon(QIcon(QString::fromLatin1(windowIcons[step])));

    retranslateUi(Dialog);
}

void GeoProjCoordinatesDBDialog::retranslateUi(QDialog* Dialog)
{
    Dialog->setWindowTitle(translated("Geo Database"));
    const auto label = [](QPushButton* button, const char* tip) {
        button->setToolTip(translated(tip));
        button->setStatusTip(translated(tip));
        button->setText(QString());
    };
    label(pushButtonMoveFirst, "Go to first record.");
    label(pushButtonMoveUp, "Go to previous record.");
    label(pushButtonMoveDown, "Go to next record.");
    label(pushButtonMoveLast, "Go to last record.");
    label(pushButtonDeleteItem, "Delete record.");
    label(pushButtonRefresh, "Refresh table.");
}

void GeoProjCoordinatesDBDialog::hideIdentifierColumns()
{
    projectView->hideColumn(0);
    for (int c = FIRST_HIDDEN_TAIL; c <= LAST_HIDDEN_TAIL; ++c)
        projectView->hideColumn(c);
}

void GeoProjCoordinatesDBDialog::setColumnWidths()
{
    for (int i = 0; i < static_cast<int>(COLWIDS.size()); ++i)
        projectView->setColumnWidth(i + 1, qRound(COLWIDS[static_cast<size_t>(i)] * ratio));
}

void GeoProjCoordinatesDBDialog::refreshTableView()
{
    refreshTable();
}

void GeoProjCoordinatesDBDialog::refreshTable()
{
    if (!projectModel)
        return;
    projectModel->refresh();
    hideIdentifierColumns();
}

void GeoProjCoordinatesDBDialog::dataChanged(const QModelIndex& index1, const QModelIndex& /*index2*/)
{
    if (!projectModel)
        return;
    hideIdentifierColumns();
    setColumnWidths();
    // The index is from before the model was re-read: find the same place
    // in the new rows.
    const QModelIndex place = projectModel->index(index1.row(), index1.column());
    if (place.isValid())
        projectView->scrollTo(place, QAbstractItemView::EnsureVisible);
}

void GeoProjCoordinatesDBDialog::showEvent(QShowEvent* /*event*/)
{
    // Replaces the base handling: the window system places the browser.
    if (!projectModel)
        return;
    projectModel->updateStructures();
    refreshTable();
}

void GeoProjCoordinatesDBDialog::goFirstRecord()
{
    if (!projectModel)
        return;
    projectView->selectRow(0);
}

void GeoProjCoordinatesDBDialog::goPreviousRecord()
{
    if (!projectModel)
        return;
    const int row = projectView->currentIndex().row();
    if (row > 0)
        projectView->selectRow(row - 1);
}

void GeoProjCoordinatesDBDialog::goNextRecord()
{
    if (!projectModel)
        return;
    const int row = projectView->currentIndex().row();
    if (row < projectModel->rowCount() - 1)
        projectView->selectRow(row + 1);
}

void GeoProjCoordinatesDBDialog::goLastRecord()
{
    if (!projectModel)
        return;
    projectView->selectRow(projectModel->rowCount() - 1);
}

void GeoProjCoordinatesDBDialog::deleteCurrentRecord()
{
    if (!projectModel)
        return;
    const QModelIndex index = projectView->currentIndex();
    if (projectModel->rowCount() == 0)
        return;
    MessageBoxRequest box;
    box.parent = this;
    box.icon = MessageIcon::NoIcon;
    box.title = translated("Delete record.");
    box.text = translated("Do you want to delete current record from Geo Database?");
    box.buttons = QMessageBox::Yes | QMessageBox::No;
    box.defaultButton = QMessageBox::No;
    if (interaction().messageBox(box) != QMessageBox::Yes || !index.isValid())
        return;
    projectModel->deleteRecord(index);
    projectModel->refresh();
}

void GeoProjCoordinatesDBDialog::showEditRefused(const QString& message)
{
    interaction().information(this, translated("Error"), message);
}

} // namespace qm
