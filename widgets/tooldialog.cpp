/*
 * Carries a tool window from construction to closing and through a long export. The constructor
 * binds it to the live settings or to defaults, and connects the options dialog's signal to
 * onSettingsChanged, which runs the tool's hook inside the guard. A close event that was taken and
 * done() both end in letGo. An export publishes its WindowWork in m_export, through which the
 * progress callback answers waiting events. The free functions turn settings into decimals and
 * marker pins, and pass map pages and KML files to the interaction layer.
 */
#include "widgets/tooldialog.h"

#include "core/base/constants.h"
#include "core/base/inputfile.h"
#include "core/formats/kmlwriter.h"
#include "core/geodesy/mapbounds.h"
#include "core/base/numbers.h"
#include "core/compute/usersettings.h"
#include "widgets/filesave.h"
#include "widgets/inout.h"
#include "widgets/interaction.h"
#include "widgets/platform.h"
#include "widgets/waitcursor.h"
#include "widgets/windowwork.h"

#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QLineEdit>
#include <QMetaMethod>
#include <QPushButton>
#include <QScopeGuard>
#include <QShowEvent>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <cmath>
#include <utility>

namespace qm {

ToolDialog::ToolDialog(const ToolContext& context)
    : GuardedSlots<QDialog>(context.parent), m_ratio(context.ratio), m_apikey(context.apikey), m_title(context.title),
      m_respath(context.respath)
{
    if (context.settings) {
        m_settings = context.settings;
    } else {
        // The window owns these defaults; live settings stay owned elsewhere. Either way
        // m_settings is set from here on, which settings() relies on when it dereferences it.
        m_ownSettings = std::make_unique<UserSettings>();
        m_settings = m_ownSettings.get();
    }

    // Connect by name: whatever the options dialog's signal carries, the
    // tool reads the live settings object.
    if (QObject* source = context.settingsdialog) {
        const QMetaObject* meta = source->metaObject();
        // Looked up by its text signature, so renaming the slot, or moving it out of the slots
        // section, still compiles but gives -1 here and no connection.
        const int slot = metaObject()->indexOfSlot("onSettingsChanged()");
        for (int i = 0; i < meta->methodCount(); ++i) {
            const QMetaMethod method = meta->method(i);
            // Qt lists a signal that has default arguments once for each form it can take.
            // Stopping at the first match keeps one accepted change from calling the slot twice.
            if (method.methodType() == QMetaMethod::Signal && method.name() == "settingsChanged") {
                QObject::connect(source, method, this, metaObject()->method(slot)); // the slot guards itself
                break;
            }
        }
    }

    m_statusbar = new QStatusBar(nullptr);
    // Rounds to the nearest pixel, halves upwards: a ratio of 1.5 gives 22.5 and so a height of
    // 23.
    m_statusbar->setFixedHeight(int(std::lround(15 * m_ratio)));
}

// Once a layout has given the bar a parent, Qt deletes it with that parent; only a bar still
// without one belongs to this destructor.
ToolDialog::~ToolDialog()
{
    // A status bar that no layout took would otherwise be left behind.
    if (m_statusbar && !m_statusbar->parent())
        delete m_statusbar;
}

int ToolDialog::ratioStep(double ratio)
{
    // A ratio for which ratioVariant has no step takes the largest one, index 2. The size tables
    // indexed with this result need three entries for that reason.
    return ratioVariant(ratio).value_or(2);
}

QString ToolDialog::ratioImage(QStringView base, double ratio)
{
    static const char* const sizes[] = {"32", "48", "64"};
    // At step 1 the base "arrow" gives ":arrow-48.png".
    return QStringLiteral(":%1-%2.png").arg(base.toString(), QLatin1String(sizes[ratioStep(ratio)]));
}

QSize ToolDialog::arrowIconSize(double ratio)
{
    // Kept in step with the sizes in ratioImage: the height of 48 goes with the "-48" image, and
    // the width is twice the height.
    static const QSize sizes[] = {QSize(64, 32), QSize(96, 48), QSize(128, 64)};
    return sizes[ratioStep(ratio)];
}

QFont ToolDialog::toolFont()
{
    return dialogFontForPlatform(platformName());
}

void ToolDialog::prepareToolWindow(QDialog* dialog, QStringView objectName, bool sizeGrip)
{
    if (!objectName.isEmpty())
        dialog->setObjectName(objectName.toString());
    dialog->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    // Replaces the whole set of window flags. Qt hides a visible window when its flags change, so
    // this belongs in the form's set-up, before the first show.
    dialog->setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint);
    if (sizeGrip)
        dialog->setSizeGripEnabled(true);
    dialog->setFont(toolFont());
}

bool ToolDialog::event(QEvent* e)
{
    // Qt offers a status tip to the widget under the pointer and then to its parents, so the tips
    // of the form's buttons and fields arrive here, at their window.
    if (e->type() == QEvent::StatusTip) {
        if (m_statusbar)
            m_statusbar->showMessage(static_cast<QStatusTipEvent*>(e)->tip());
        return true;
    }
    // The base goes first because the close handler it calls decides whether the event stays
    // accepted. For a visible dialog that handler normally rejects it, which passes through
    // done(), so one close can reach letGo twice.
    const bool handled = QDialog::event(e);
    // A close request that was taken (not held back during an export).
    if (e->type() == QEvent::Close && e->isAccepted())
        letGo();
    return handled;
}

void ToolDialog::done(int result)
{
    // The base hides the window and sends finished, accepted or rejected before anything is let
    // go, so directly connected receivers still find the window's contents.
    QDialog::done(result);
    letGo();
}

void ToolDialog::letGo()
{
    windowClosed();
    returnFreedMemory();
}

void ToolDialog::showEvent(QShowEvent* event)
{
    if (m_shown)
        return;
    // Set before the hook runs, so a show event raised from within firstShow does not start it
    // again.
    m_shown = true;
    firstShow(event);
}

void ToolDialog::firstShow(QShowEvent* event)
{
    QDialog::showEvent(event);
}

void ToolDialog::setVisible(bool visible)
{
    // Showing makes the button box's OK button default, or else the first
    // auto-default button: undo both once the window is shown.
    QDialog::setVisible(visible);
    if (!visible)
        return;
    // Searches the whole tree of children, so buttons in nested panels and in a button box are
    // reached too. A button added while the window is visible is not covered until the next show.
    for (QPushButton* button : findChildren<QPushButton*>()) {
        button->setAutoDefault(false);
        button->setDefault(false);
    }
}

QPushButton* ToolDialog::makeArrowButton(QWidget* parent, QStringView objectName, QStringView base, double ratio,
                                         const QString& statusTip)
{
    auto* button = new QPushButton(parent);
    button->setObjectName(objectName.toString());
    button->setIcon(QIcon(ratioImage(base, ratio)));
    button->setIconSize(arrowIconSize(ratio));
    button->setStatusTip(statusTip);
    return button;
}

void ToolDialog::showError(const QString& text, const QString& title, std::optional<MessageIcon> icon)
{
    MessageBoxRequest request;
    request.parent = this;
    request.icon = icon.value_or(m_errorIcon);
    request.title = title;
    request.text = text;
    interaction().messageBox(request);
}

void ToolDialog::showFailure(const QString& text, const Error* error)
{
    // Without an error object only the text is known: memory ran out, or the exception came from
    // outside the program's hierarchy.
    if (!error) {
        showError(text);
        return;
    }
    const Error& e = *error;
    // The readers' types stand on their own below Error, so each is named.
    const bool readerError = dynamic_cast<const LatitudeLongitudeError*>(&e)
        || dynamic_cast<const InputDecimalError*>(&e) || dynamic_cast<const CoordinatesColumnError*>(&e)
        || dynamic_cast<const FileError*>(&e) || dynamic_cast<const PolygonError*>(&e)
        || dynamic_cast<const HeightValueError*>(&e);
    // A mistake in the input is shown as information whatever icon the tool has set; other errors
    // take m_errorIcon. A new reader error type counts among the others until it joins the list
    // above.
    if (readerError)
        showError(e.message(), QStringLiteral("Error"), MessageIcon::Information);
    else
        showError(e.message());
}

void ToolDialog::clearFields(const QList<QLineEdit*>& fields)
{
    for (QLineEdit* edit : fields) {
        edit->clear();
        // Paints now instead of at the next turn of the event loop, which a computation following
        // in the same slot would hold up while the old result stayed visible.
        edit->repaint();
    }
}

QString ToolDialog::catalogueFile() const
{
    return QDir(m_respath).filePath(QStringLiteral("database/coorrefsys.db"));
}

QString ToolDialog::pointsDatabaseFile() const
{
    return QDir(m_respath).filePath(QStringLiteral("database/mycoordinatesdb.s3db"));
}

QString ToolDialog::ldpDatabaseFile() const
{
    return QDir(m_respath).filePath(QStringLiteral("database/myldpdb.s3db"));
}

QString ToolDialog::crsChoiceFile() const
{
    return QDir(m_respath).filePath(QStringLiteral("crs.xml"));
}

void ToolDialog::reportChoiceSaved(bool saved, const QString& why) const
{
    if (saved)
        return;
    QString reason = why.trimmed();
    // The sentence below brings its own full stop, so "the file is read-only." loses its last
    // character here. A reason made of nothing but stops ends up empty and gets the shorter
    // wording.
    while (reason.endsWith(QLatin1Char('.')))
        reason.chop(1);
    const QString file = QDir::toNativeSeparators(crsChoiceFile());
    // The window is closing: the box goes on the window that opened it.
    interaction().critical(parentWidget(), QStringLiteral("Error"),
                           reason.isEmpty() ? QStringLiteral("The system choice could not be saved to %1.").arg(file)
                                            : QStringLiteral("The system choice could not be saved to %1: %2.")
                                                  .arg(file, reason));
}

void ToolDialog::onSettingsChanged()
{
    // The constructor connects this slot through QMetaMethod, past the guarding connect(), so an
    // exception from the tool's hook has to be caught here.
    guarded([this] { settingsChanged(); });
}

// ---------------------------------------------------------------------------

void ToolDialog::runExport(const std::function<void()>& body)
{
    WindowWork work(this);
    if (!work.accepted())
        return;
    // Keeps the previous pointer instead of assuming null, so an accepted export inside another
    // one hands m_export back to the outer work.
    WindowWork* const outer = std::exchange(m_export, &work);
    // Runs on an exception too. Being declared after `work`, it is destroyed first, so m_export
    // never points to a work that is already gone.
    const auto restore = qScopeGuard([&] { m_export = outer; });
    const WaitCursor wait;
    body();
}

std::function<void(qsizetype, qsizetype)> ToolDialog::exportProgress()
{
    // Looks at m_export on each call, not when the callback is made, so it may be created before
    // the export starts. It captures the window and must not outlive it; both row counts are
    // ignored.
    return [this](qsizetype, qsizetype) {
        // Repaints and window requests (a close among them), never clicks
        // or keys: the export's own input stays as it was chosen.
        if (m_export)
            m_export->answer(QEventLoop::ExcludeUserInputEvents);
        else
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    };
}

QString settingsGeoidRemedy()
{
    return QStringLiteral("Settings \u2192 Geoid Model");
}

AngleDecimals geoAngleDecimals(const UserSettings& settings)
{
    // Filled by position, in the order degrees, DMS, DM: two swapped lines would compile and
    // silently exchange the decimals of two formats.
    return {settings.intValue(QStringLiteral("GeoAngleDegreeDecimal")),
            settings.intValue(QStringLiteral("GeoAngleDMSDecimal")),
            settings.intValue(QStringLiteral("GeoAngleDMDecimal"))};
}

AngleDecimals convergenceAngleDecimals(const UserSettings& settings)
{
    return {settings.intValue(QStringLiteral("ConvergenceAngleDegreeDecimal")),
            settings.intValue(QStringLiteral("ConvergenceAngleDMSDecimal")),
            settings.intValue(QStringLiteral("ConvergenceAngleDMDecimal"))};
}

namespace {

std::optional<QString> chosenMarker(const UserSettings& settings, const QString& drawKey, const QString& styleKey)
{
    if (!settings.boolValue(drawKey))
        return std::nullopt;
    const QStringList markers = settings.textList(QStringLiteral("PinMarkerFiles"));
    const int index = settings.intValue(styleKey);
    // With five marker files the indexes 0 to 4 are valid; -1 and 5 count as no marker, as does an
    // empty list with any index.
    if (index < 0 || index >= markers.size())
        return std::nullopt;
    return markers.at(index);
}

} // namespace

QString mapPinColour(const UserSettings& settings, const QString& drawKey, const QString& styleKey)
{
    const auto marker = chosenMarker(settings, drawKey, styleKey);
    if (!marker)
        return QString();
    // The marker found above only proves that drawing is on and the index is in range; the colour
    // itself is looked up by index in the same list.
    const int index = settings.intValue(styleKey);
    return findNameInMarkerFiles(index, settings.textList(QStringLiteral("PinMarkerFiles")));
}

QString kmlIconPath(const UserSettings& settings, const QString& drawKey, const QString& styleKey)
{
    return chosenMarker(settings, drawKey, styleKey).value_or(QString());
}

void showMapPage(QWidget* parent, double ratio, const QString& title, const QString& respath, const QString& html,
                 const QString& firstPinName)
{
    MapRequest request;
    request.parent = parent;
    request.ratio = ratio;
    request.title = title;
    request.respath = respath;
    request.html = html;
    request.firstPinName = firstPinName;
    interaction().showMap(request);
}

std::optional<QString> saveKmlDocument(QWidget* parent, const KmlDocument& document, const QString& caption)
{
    return saveKmlFile(
        parent,
        [&](const QString& path) {
            // The document is already complete, so there is nothing to cancel and the writer
            // answers true. An Error leaving save() is caught and shown by saveKmlFile.
            document.save(path);
            return true;
        },
        caption);
}

std::optional<QString> saveKmlFile(QWidget* parent, const std::function<bool(const QString& path)>& write,
                                   const QString& caption)
{
    FileDialogRequest request =
        saveFileRequest(nullptr, caption, QStringLiteral("KML file (*.kml);;All files (*.*)"));
    request.defaultSuffix = QStringLiteral("kml");
    request.directory = documentsFolder();
    const FileDialogResult answer = interaction().getSaveFileName(request);
    if (answer.cancelled())
        return std::nullopt;
    // The name the dialog settles: a name without a suffix gets ".kml".
    QString path = answer.path;
    // Done before the question about replacing, so that question concerns the file really written.
    // "plot" becomes "plot.kml", while "plot.v2" already has the suffix "v2" and stays as it is.
    if (QFileInfo(path).suffix().isEmpty())
        path += QStringLiteral(".kml");
    // Covers the replace question as well as the writing. Only the program's own errors end here;
    // any other exception, such as exhausted memory, goes on to the caller.
    try {
        if (!confirmReplace(parent, caption, {path}))
            return std::nullopt;
        if (!write(path))
            return std::nullopt;
    } catch (const Error& e) {
        interaction().warning(parent, QStringLiteral("Error"), e.message());
        return std::nullopt;
    }
    // Only the file type we wrote is handed to the desktop: a name ending in
    // anything else (".desktop", ".sh") is saved but never launched.
    if (path.endsWith(QStringLiteral(".kml"), Qt::CaseInsensitive)) {
        const QString canonical = QFileInfo(path).canonicalFilePath();
        interaction().openLocalFile(canonical.isEmpty() ? path : canonical);
    }
    // Returned for a file that was not opened as well: a name with another suffix still counts as
    // written.
    return path;
}

} // namespace qm
