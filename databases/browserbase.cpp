/*
 * Runs the browse, edit and delete cycle of a database table shown in a dialog. The dialog checks
 * and opens the file under a connection name of its own, and the model looks the connection up by
 * that name for each statement. An edit goes from the view to setData, which checks it, empties
 * the model, writes the cell and re-reads the table, then signals the dialog to restore the
 * layout. Refused edits and failed writes come back as signals that end in a message box. On
 * destruction the model must go before the connection.
 */
#include "databases/browserbase.h"

#include "core/base/constants.h"
#include "core/stores/rowinsert.h"
#include "widgets/interaction.h"
#include "widgets/platform.h"

#include <QCoreApplication>
#include <QDir>
#include <QDrag>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QMimeData>
#include <QPixmap>
#include <QPushButton>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QUrl>
#include <QVBoxLayout>

namespace qm {

namespace {

// Texts are looked up in the context "Dialog"; one that has no translation there comes back
// unchanged.
QString translated(const char* text)
{
    return QCoreApplication::translate("Dialog", text);
}

} // namespace

QString dragImageName(double ratio)
{
    static const char* const names[3] = {":Marker3-16.png", ":Marker3-24.png", ":Marker3-32.png"};
    return QString::fromLatin1(names[browserStep(ratio)]);
}

int browserStep(double ratio)
{
    return ratioVariant(ratio).value_or(2);
}

// ---------------------------------------------------------------------------
// BrowserSqlModel

BrowserSqlModel::BrowserSqlModel(QObject* parent, const QString& connectionName)
    : QSqlQueryModel(parent), m_connectionName(connectionName)
{
}

void BrowserSqlModel::refresh()
{
    // The false keeps the lookup from opening the connection: opening is left to openConnection.
    setQuery(browseStatement(), QSqlDatabase::database(m_connectionName, false));
    // A query model reads 255 rows at a time and keeps the statement open in
    // between, which holds the file's read lock. Reading everything ends the
    // statement (and lets "Last" reach the real last row).
    while (canFetchMore())
        fetchMore();
    // Captions come last because header data can be set just for columns the model has, and after
    // clear() it has none until the query has run.
    setCaptions();
}

QVariant BrowserSqlModel::data(const QModelIndex& index, int role) const
{
    if (role == Qt::BackgroundRole)
        return QVariant();
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(Qt::Alignment(Qt::AlignCenter));
    return QSqlQueryModel::data(index, role);
}

Qt::ItemFlags BrowserSqlModel::flags(const QModelIndex& index) const
{
    // Without the editable flag the view opens no editor. setData tests the column again, as it
    // can be called without going through the view.
    Qt::ItemFlags f = QSqlQueryModel::flags(index);
    if (index.isValid() && isEditableColumn(index.column()))
        f |= Qt::ItemIsEditable;
    return f;
}

bool BrowserSqlModel::setData(const QModelIndex& index, const QVariant& value, int /*role*/)
{
    if (!index.isValid() || !isEditableColumn(index.column()))
        return false;
    // The check gets the index while the rows are still loaded, so it can look at the old contents
    // of the row.
    const CellEdit edit = checkEdit(index, value);
    if (!edit.accepted()) {
        if (!edit.message.isEmpty())
            emit editRefused(edit.message);
        return false;
    }
    // The key has to be read now: clear() below takes the rows away, and the write finds its row
    // by this key.
    const QVariant id = QSqlQueryModel::data(index.sibling(index.row(), 0));

    // Drop the rows (and any open read) before the table is written.
    clear();
    // Keeps the text of an earlier failure out of the message should writeCell fail without
    // setting one.
    m_storeError.clear();
    const bool ok = writeCell(id, index.column(), *edit.value);
    // Done after a failed write too: the model is empty at this point, and the re-read shows what
    // the table really holds.
    refresh();
    // The index predates the re-read, so receivers may use its row and column numbers but must not
    // read data through it. It is emitted after a failed write as well, because the layout was
    // lost either way.
    emit data_changed(index, index);
    if (!ok)
        emit storeFailed(QStringLiteral("The edit was not stored: %1").arg(m_storeError));
    return ok;
}

// SQL cannot bind identifiers, so the three names go into the statement text and just the value
// and the key are bound. The result says that the statement ran, not that a row matched: a key
// that is no longer in the table also gives true.
bool BrowserSqlModel::runUpdate(const QString& table, const QString& column, const QString& key, const QVariant& id,
                                const QVariant& value)
{
    QSqlQuery q(QSqlDatabase::database(m_connectionName, false));
    if (q.prepare(QStringLiteral("update %1 set %2 = ? where %3 = ?").arg(table, column, key))) {
        // Placeholders are filled by position: the value for "set" first, then the key for
        // "where".
        q.addBindValue(value);
        q.addBindValue(id);
        if (q.exec())
            return true;
    }
    m_storeError = failureText(q.lastError());
    return false;
}

void BrowserSqlModel::deleteRecord(const QModelIndex& index)
{
    if (!index.isValid())
        return;
    // The key is taken from column 0 whichever cell of the row the index points to.
    const QVariant id = data(index.sibling(index.row(), 0), Qt::DisplayRole);
    QSqlQuery q(QSqlDatabase::database(m_connectionName, false));
    if (q.prepare(deleteStatement())) {
        q.addBindValue(id);
        // A failed prepare and a failed exec both fall through to the one storeFailed below.
        if (q.exec())
            return;
    }
    // A locked file, say: the row stays, and the user is told why.
    emit storeFailed(QStringLiteral("The record was not deleted: %1").arg(failureText(q.lastError())));
}

QString BrowserSqlModel::failureText(const QSqlError& error) const
{
    // A browser opens its file by a URI; a plain path is a path.
    const QString name = QSqlDatabase::database(m_connectionName, false).databaseName();
    const QUrl uri(name);
    // The database's own words; the driver's ("Unable to fetch row") say
    // nothing more to the user.
    const QString words = error.databaseText().isEmpty() ? error.text() : error.databaseText();
    // An error code that is no number is passed on as 0.
    return databaseFailureText(uri.isLocalFile() ? uri.toLocalFile() : name, words, error.nativeErrorCode().toInt());
}

// ---------------------------------------------------------------------------
// RecordTableView

RecordTableView::RecordTableView(QWidget* parent, double ratio) : RowDragView(parent), m_ratio(ratio)
{
    horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
}

void RecordTableView::dragRow(int row)
{
    // The view has no model when the database could not be opened.
    if (!model())
        return;
    // Fetched before any drag object is made, so a row without a record leaves nothing to clean
    // up.
    const std::optional<QString> text = recordText(row);
    if (!text)
        return;

    auto* mime = new QMimeData;
    mime->setText(*text);
    auto* drag = new QDrag(this);
    // The drag takes over the mime data and is itself a child of the view, so neither is deleted
    // here.
    drag->setMimeData(mime);
    const QPixmap image(dragImageName(m_ratio));
    drag->setPixmap(image);
    drag->setHotSpot(dragHotSpot(image));
    // The row stays where it is whatever the target does.
    execDrag(drag);
}

QPoint RecordTableView::dragHotSpot(const QPixmap& image) const
{
    return QPoint(image.width() / 2, image.height() / 2);
}

// ---------------------------------------------------------------------------
// DatabaseBrowserDialog

DatabaseBrowserDialog::DatabaseBrowserDialog(QWidget* parent, double ratio_, const QString& respath,
                                             const QString& relativeFile, const BrowserForm& form)
    : GuardedSlots<QDialog>(parent), ratio(ratio_), m_form(form)
{
    // One counter serves all kinds of browser and is not lowered when one closes, so a name does
    // not come back within a run. Qt would replace an existing connection if a second one were
    // added under its name.
    static quint64 instances = 0;
    m_connectionName = QStringLiteral("%1-%2").arg(QLatin1String(form.connectionPrefix)).arg(++instances);
    // Joins the path without touching the file; openConnection does the opening.
    dbFile = QDir(respath).filePath(relativeFile);
}

DatabaseBrowserDialog::~DatabaseBrowserDialog()
{
    // An editor still open commits when the view lets go of it; the dialog
    // no longer takes part in that (its own part is gone already).
    if (m_model)
        disconnect(m_model, nullptr, this, nullptr);
    // The model's query goes first; only then can the connection close.
    if (m_view)
        m_view->setModel(nullptr);
    // Deleted by hand because the model could otherwise outlive this body as a child object and
    // still hold a query on the connection removed below.
    delete m_model;
    m_model = nullptr;
    {
        // The inner block ends the life of this handle before removeDatabase, which warns that the
        // connection is still in use while a copy exists. The handle is invalid when the file was
        // refused before a connection was added.
        QSqlDatabase db = QSqlDatabase::database(m_connectionName, false);
        if (db.isValid())
            db.close();
    }
    QSqlDatabase::removeDatabase(m_connectionName);
}

bool DatabaseBrowserDialog::openConnection(const UserDatabase& database)
{
    MessageBoxRequest box;
    box.parent = nullptr;
    box.icon = MessageIcon::Critical;
    box.title = translated("Cannot open database");
    box.buttons = QMessageBox::Cancel;
    // Shows the box and returns false, so that a caller can return its result directly. The reason
    // is a sentence without capital and full stop, both added here; it must not be empty, as its
    // first character is rewritten.
    const auto refuse = [&](QString why) {
        why[0] = why[0].toUpper();
        box.text = translated("Unable to establish a database connection.\n") + why + QLatin1Char('.');
        interaction().messageBox(box);
        return false;
    };
    // SQLite would wait on a pipe for a writer, or read a device. A damaged
    // file would show as an empty or a cut list (the browse query stops at
    // the first page it cannot read), as if points were gone; an empty one,
    // or one of another program, as a table without rows.
    if (const std::optional<QString> why = unusableDatabase(database))
        return refuse(*why);
    // Registered after the check, so a refused file never gets a connection. If open() fails
    // below, the entry stays until the destructor removes it.
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connectionName);
    // The URI option makes SQLite read the "?mode=rw" of the name. The busy timeout lets a
    // statement wait that many milliseconds for another connection's lock before it fails.
    db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_URI;QSQLITE_BUSY_TIMEOUT=%1").arg(DATABASE_BUSY_TIMEOUT_MS));
    // mode=rw allows writing but, unlike SQLite's default, does not create a missing file. Full
    // encoding keeps special characters in the path: "a#1.db" becomes "a%231.db", so the # does
    // not cut the name short.
    db.setDatabaseName(QUrl::fromLocalFile(database.file).toString(QUrl::FullyEncoded) + QStringLiteral("?mode=rw"));
    if (db.open())
        return true;
    return refuse(QStringLiteral("the database %1 cannot be opened (%2)")
                      .arg(QDir::toNativeSeparators(database.file), db.lastError().text()));
}

// Needs the view from setupUi and an open connection, because it reads the table at once.
void DatabaseBrowserDialog::attachModel(BrowserSqlModel* model)
{
    m_model = model;
    // Runs directly inside setData, so the layout is back before the edit returns.
    connect(m_model, &BrowserSqlModel::data_changed, this, &DatabaseBrowserDialog::dataChanged);
    // Shown after the edit has ended, so that the box does not take the
    // focus from an editor that is still committing.
    connect(m_model, &BrowserSqlModel::editRefused, this, &DatabaseBrowserDialog::showEditRefused,
            Qt::QueuedConnection);
    connect(m_model, &BrowserSqlModel::storeFailed, this, &DatabaseBrowserDialog::showEditRefused,
            Qt::QueuedConnection);
    m_model->refresh();

    styleTableView(browserStep(ratio));
    m_view->verticalHeader()->setDefaultAlignment(Qt::AlignHCenter);
    m_view->horizontalHeader()->setDefaultAlignment(Qt::AlignHCenter);
    // The model already holds its columns here. Hiding and sizing must follow, since the header
    // has no sections to act on before this.
    m_view->setModel(m_model);
    hideIdentifierColumns();
    m_view->horizontalHeader()->setStretchLastSection(true);
    setColumnWidths(false);
}

// The platform picks the size table at compile time and the step, 0 to 2, picks the entry.
// setStyleSheet replaces the view's whole sheet, so an override that sets one of its own has to
// include the header rule or call this one differently.
void DatabaseBrowserDialog::styleTableView(int step)
{
#if defined(Q_OS_WIN)
    const std::array<int, 3>& px = m_form.headerPxWindows;
#elif defined(Q_OS_MACOS)
    const std::array<int, 3>& px = m_form.headerPxMac;
#else
    const std::array<int, 3>& px = m_form.headerPxLinux;
#endif
    m_view->setStyleSheet(
        QStringLiteral("QHeaderView::section{font: %1px; color:white;Background-color:#006699;border-radius:1px;}")
            .arg(px[static_cast<size_t>(step)]));
}

void DatabaseBrowserDialog::setupUi(QDialog* Dialog, double ratio_)
{
    Dialog->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    Dialog->setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint);
    Dialog->setFont(dialogFontForPlatform(platformName()));
    Dialog->setObjectName(QStringLiteral("Dialog"));
    // The base size grows with the ratio: 1.5 gives 900 by 300.
    Dialog->resize(qRound(600 * ratio_), qRound(200 * ratio_));

    horizontalLayout_3 = new QHBoxLayout(Dialog);
    horizontalLayout_3->setObjectName(QStringLiteral("horizontalLayout_3"));
    horizontalLayoutBig = new QHBoxLayout();
    horizontalLayoutBig->setObjectName(QStringLiteral("horizontalLayoutBig"));
    horizontalLayout = new QHBoxLayout();
    horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));
    verticalLayout = new QVBoxLayout();
    verticalLayout->setObjectName(QStringLiteral("verticalLayout"));

    // A virtual call that the derived browser answers, which is why setupUi runs from the
    // browser's constructor: during the base constructor the override is not yet reachable.
    m_view = makeTableView(Dialog, ratio_);
    m_view->setObjectName(QLatin1String(m_form.tableObjectName));
    horizontalLayout->addWidget(m_view);

    const int step = browserStep(ratio_);
    static const char* const iconSuffix[3] = {"-32.png", "-48.png", "-64.png"};
    // Makes one icon button and adds it below those before it, so the order of the calls is the
    // order on screen. At step 1 the image "First" becomes ":First-48.png".
    const auto makeButton = [&](const char* objectName, const char* image, void (DatabaseBrowserDialog::*slot)()) {
        auto* button = new QPushButton(Dialog);
        button->setObjectName(QLatin1String(objectName));
        button->setIcon(QIcon(QStringLiteral(":%1%2").arg(QLatin1String(image), QLatin1String(iconSuffix[step]))));
        button->setIconSize(buttonIconSize(step));
        button->setText(QString());
        connect(button, &QPushButton::clicked, this, slot);
        verticalLayout->addWidget(button);
        return button;
    };
    pushButtonMoveFirst = makeButton("pushButtonMoveFirst", "First", &DatabaseBrowserDialog::goFirstRecord);
    pushButtonMoveUp = makeButton("pushButtonMoveUp", "Previous", &DatabaseBrowserDialog::goPreviousRecord);
    pushButtonMoveDown = makeButton("pushButtonMoveDown", "Next", &DatabaseBrowserDialog::goNextRecord);
    pushButtonMoveLast = makeButton("pushButtonMoveLast", "Last", &DatabaseBrowserDialog::goLastRecord);
    pushButtonDeleteItem = makeButton("pushButtonDeleteItem", "Delete", &DatabaseBrowserDialog::deleteCurrentRecord);
    pushButtonRefresh = makeButton("pushButtonRefresh", "Refresh", &DatabaseBrowserDialog::refreshTable);

    horizontalLayoutBig->addLayout(horizontalLayout);
    horizontalLayoutBig->addLayout(verticalLayout);
    horizontalLayout_3->addLayout(horizontalLayoutBig);

    Dialog->setWindowIcon(QIcon(QStringLiteral(":%1%2").arg(
        QLatin1String(m_form.windowIcon), QLatin1String(m_form.windowIconSizes[static_cast<size_t>(step)]))));

    // Last, because it labels the buttons made above.
    retranslateUi(Dialog);
}

// Sets texts and nothing else, so it can run again after a change of language; the buttons must
// exist.
void DatabaseBrowserDialog::retranslateUi(QDialog* Dialog)
{
    Dialog->setWindowTitle(translated(m_form.title));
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

// The re-read resets the model, so the identifier columns are hidden again. Column widths are not
// set here, unlike after an edit.
void DatabaseBrowserDialog::refreshTable()
{
    if (!m_model)
        return;
    m_model->refresh();
    hideIdentifierColumns();
}

void DatabaseBrowserDialog::dataChanged(const QModelIndex& index1, const QModelIndex& /*index2*/)
{
    if (!m_model)
        return;
    // setData emptied the model, columns included, and the header's hidden sections and widths
    // went with them.
    hideIdentifierColumns();
    setColumnWidths(true);
    // The index is from before the model was re-read: find the same place
    // in the new rows.
    const QModelIndex place = m_model->index(index1.row(), index1.column());
    // The place is invalid when the re-read table has fewer rows than before.
    if (place.isValid())
        m_view->scrollTo(place, QAbstractItemView::EnsureVisible);
}

void DatabaseBrowserDialog::showEvent(QShowEvent* /*event*/)
{
    // Replaces the base handling: the window system places the browser.
    if (m_model)
        onShown();
}

void DatabaseBrowserDialog::onShown()
{
    // Rows stored while the dialog was hidden appear at the next show.
    refreshTable();
}

void DatabaseBrowserDialog::goFirstRecord()
{
    // On an empty table Qt ignores the request, as row 0 does not exist.
    if (m_model)
        m_view->selectRow(0);
}

void DatabaseBrowserDialog::goPreviousRecord()
{
    if (!m_model)
        return;
    const int row = m_view->currentIndex().row();
    // Without a current cell the row is -1, so nothing happens, as on the first row.
    if (row > 0)
        m_view->selectRow(row - 1);
}

void DatabaseBrowserDialog::goNextRecord()
{
    if (!m_model)
        return;
    const int row = m_view->currentIndex().row();
    // Without a current cell the row is -1 and the first record is selected. In an empty table -1
    // < -1 fails and nothing happens.
    if (row < m_model->rowCount() - 1)
        m_view->selectRow(row + 1);
}

void DatabaseBrowserDialog::goLastRecord()
{
    if (m_model)
        m_view->selectRow(m_model->rowCount() - 1);
}

void DatabaseBrowserDialog::deleteCurrentRecord()
{
    if (!m_model)
        return;
    const QModelIndex index = m_view->currentIndex();
    if (m_model->rowCount() == 0)
        return;
    MessageBoxRequest box;
    box.parent = m_form.deleteBoxHasParent ? this : nullptr;
    box.icon = MessageIcon::NoIcon;
    box.title = translated("Delete record.");
    box.text = translated(m_form.deleteQuestion);
    box.buttons = QMessageBox::Yes | QMessageBox::No;
    // Pressing Enter by reflex answers No and keeps the record.
    box.defaultButton = QMessageBox::No;
    if (interaction().messageBox(box) != QMessageBox::Yes || !index.isValid())
        return;
    m_model->deleteRecord(index);
    // deleteRecord leaves the model's rows as they were. After a refused delete the re-read shows
    // the record still in place.
    m_model->refresh();
}

// Serves refused edits and failed writes or deletes alike. It is reached through the event loop,
// after the model's call has returned.
void DatabaseBrowserDialog::showEditRefused(const QString& message)
{
    interaction().information(this, translated("Error"), message);
}

} // namespace qm
