/*
 * Builds the main window and acts on double-clicks on its tiles. The constructor creates the
 * options dialog, lets InitGUI() check or create the two configuration files, and then fills the
 * list; an unusable data directory ends construction with a DataDirectoryError. Files set aside on
 * the way are queued until reportSetAsideFiles() is called. A double-click turns the name stored
 * in the list item back into a SubProgram, which leads to the options dialog, the About box, the
 * example folder or a maker from the tool table.
 */
#include "app/myapp.h"

#include "app/about.h"
#include "app/theme.h"
#include "app/tilewidget.h"
#include "config/settings.h"
#include "core/base/constants.h"
#include "core/base/diagnostics.h"
#include "core/base/inputfile.h"
#include "widgets/interaction.h"

#include <QCloseEvent>
#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QIcon>
#include <QListWidget>
#include <QScreen>
#include <cstdio>
#include <exception>

namespace qm {

namespace {

QString withSuffix(const char* icon, int set)
{
    // The set is used as an index without a check, so it must be 0, 1 or 2. For example, "Gear"
    // with set 1 gives ":Gear-64.png", where the colon marks a path in the Qt resources.
    static const char* const suffixes[3] = {"-48.png", "-64.png", "-96.png"};
    return QLatin1Char(':') + QString::fromLatin1(icon) + QString::fromLatin1(suffixes[set]);
}

// The text of the start's box on the files it set aside.
QString setAsideText(const QList<SetAsideFile>& files)
{
    QStringList paragraphs;
    for (const SetAsideFile& f : files) {
        // A file other than crs.xml is described as the options file, which fits the two files
        // InitGUI() can queue.
        const bool crs = QFileInfo(f.file).fileName() == QStringLiteral("crs.xml");
        paragraphs << QStringLiteral("%1 could not be read (%2) and was set aside as %3. The defaults are used "
                                     "for %4.")
                          .arg(QDir::toNativeSeparators(f.file), f.reason, QDir::toNativeSeparators(f.keptAs),
                               crs ? QStringLiteral("the system choices of the tools") : QStringLiteral("the options"));
    }
    return paragraphs.join(QStringLiteral("\n\n"));
}

} // namespace

QList<TileRow> tileTable(int set)
{
    // Apart from the icon names, the third set differs in two descriptions: the geodesic one ends
    // with a period and the great circle one writes "WGS 84" with a blank.
    const bool third = set == 2;
    return {
        {SubProgram::UTM2Geo, QStringLiteral("UTM - Geo Converter"),
         QStringLiteral("Converting UTM and Geographic coordinates on the WGS84 datum."),
         withSuffix("utm3d", set)},
        {SubProgram::UTM2UTM, QStringLiteral("Transform Coordinates"),
         QStringLiteral("Converting coordinates between different coordinate reference system."),
         withSuffix("Globe3D", set)},
        {SubProgram::FUTM2UTM, QStringLiteral("File Transform Coordinates"),
         QStringLiteral("Converting coordinates between different coordinates reference system "
                        "from CSV file."),
         withSuffix("FileTransform3D", set)},
        {SubProgram::EGM, QStringLiteral("Geoid Height"),
         QStringLiteral("Calculate Geoid height with EGM96/EGM2008 model from WGS84 geographic "
                        "coordinates."),
         withSuffix("geoids3d-model3", set)},
        {SubProgram::GSD, QStringLiteral("Geodesic distance"),
         third ? QStringLiteral("Calculate Geodesic distance from two WGS84 geographic coordinates.")
               : QStringLiteral("Calculate Geodesic distance from two WGS84 geographic coordinates"),
         withSuffix("Geodesic3D", set)},
        {SubProgram::GCD, QStringLiteral("Great circle distance"),
         third ? QStringLiteral("Calculate Great circle distance from two WGS 84 geographic "
                                "coordinates.")
               : QStringLiteral("Calculate Great circle distance from two WGS84 geographic "
                                "coordinates."),
         withSuffix("World3D", set)},
        {SubProgram::PSF, QStringLiteral("Point Scale Factor"),
         QStringLiteral("Calculate point scale factor at the specific grid coordinates."),
         withSuffix("PinPoint3D", set)},
        {SubProgram::LSF, QStringLiteral("Line Scale Factor"),
         QStringLiteral("Calculate average combined scale factor of line which end point based on "
                        "grid coordinates."),
         withSuffix("Line3D", set)},
        {SubProgram::AREA, QStringLiteral("Area"),
         QStringLiteral("Calculate surfaced area from polygon based on grid coordinates."),
         withSuffix("maps-area3D", set)},
        {SubProgram::LDPDESIGN, QStringLiteral("Init Design LDP"),
         QStringLiteral("Initial design of Low Distortion Projection (LDP)."),
         withSuffix("DesignLDP3D", set)},
        {SubProgram::LDPCHK, QStringLiteral("Create LDP"),
         QStringLiteral("Create the Low Distortion Projection (LDP) and check distortion at "
                        "specific coordinates."),
         withSuffix("CreateLDP3D", set)},
        {SubProgram::SETTINGS, QStringLiteral("Settings"), QStringLiteral("Settings"),
         withSuffix("Gear", set)},
        {SubProgram::GEODB, QStringLiteral("Geo Database"),
         QStringLiteral("Display projected/geographic coordinates from database."),
         withSuffix("GeoDatabase", set)},
        {SubProgram::LDPDB, QStringLiteral("LDP Database"),
         QStringLiteral("Display user's low distortion projection from database."),
         withSuffix("DatabaseLDP", set)},
        {SubProgram::ABOUT, QStringLiteral("About"), QStringLiteral("About Quillmere."),
         withSuffix("Information", set)},
        {SubProgram::EXAMPLEFOLDER, QStringLiteral("Example folder"),
         QStringLiteral("Open example folder with Windows explorer."), withSuffix("Folder3D", set)},
    };
}

MainWindowSizes mainWindowSizes(double ratio)
{
    const int set = sizeSet(ratio);
    // Set 0 starts from larger base sizes than the other two sets, which share theirs. The ratio
    // is applied on top in either case.
    const QSize window = set == 0 ? QSize(1480, 540) : QSize(1060, 260);
    const QSize cell = set == 0 ? QSize(360, 126) : QSize(260, 66);
    // Sizes are whole pixels with the fraction dropped.
    auto scaled = [ratio](QSize s) {
        // The cast truncates: a cell of 260 by 66 scaled by 1.25 is 325 by 82.5 and becomes 325 by
        // 82.
        return QSize(static_cast<int>(s.width() * ratio), static_cast<int>(s.height() * ratio));
    };
    // The icon edge is not passed through scaled(), because tileIconEdge() takes the ratio itself.
    return {scaled(window), scaled(cell), tileIconEdge(ratio)};
}

// The table given in the options is kept by reference, so it must outlive the window; the built-in
// table does. If InitGUI() throws, the destructor does not run, but the QMainWindow base still
// deletes the children made so far, the options dialog among them.
MyApp::MyApp(double ratio, const QString& respath, const MyAppOptions& options)
    : GuardedSlots<QMainWindow>(nullptr),
      ratio(ratio),
      respath(respath),
      platform(options.platform),
      apikey(options.apikey),
      tools(options.tools ? *options.tools : builtinToolTable())
{
    // The one options dialog is created first, so that it exists for every
    // tool; it reads settings.xml itself and owns the live settings.
    settingsdialog = new OptionSettingsDialog(this, ratio, respath);
    connect(settingsdialog, &OptionSettingsDialog::settingsChanged, this,
            &MyApp::updateStyleListWidgets);

    InitGUI(ratio);
    // This points at the settings object inside the dialog, not at a copy. It has to be set before
    // the loop below, because the tiles are handed the pointer when they are created.
    settings = &settingsdialog->getSettings();

    programListWidget = new QListWidget(this);
    connect(programListWidget, &QListWidget::itemDoubleClicked, this, &MyApp::listDoubleClicked);

    const MainWindowSizes sizes = mainWindowSizes(ratio);
    for (const TileRow& row : tileTable(sizeSet(ratio))) {
        auto* tile = new QCustomQWidget(nullptr, ratio, settings, platform);
        tile->setTextUp(row.title);
        tile->setTextDown(row.description);
        tile->setIcon(row.icon);
        // The item carries the member's name, not the visible title. listDoubleClicked() reads
        // this name back, so titles can change without affecting what a tile opens.
        auto* item = new MyListWidgetItem(subProgramName(row.member));
        // The hint is taken after the texts and the icon are set, so that it can take account of
        // them.
        item->setSizeHint(tile->sizeHint());
        // The item must be in the list before it can be given a widget. The list then owns both,
        // which is why the tile was created without a parent.
        programListWidget->addItem(item);
        programListWidget->setItemWidget(item, tile);
    }

    programListWidget->setViewMode(QListView::IconMode);
    programListWidget->setFlow(QListView::LeftToRight);
    // The tiles are laid out again when the window is resized, so the number of columns follows
    // its width.
    programListWidget->setResizeMode(QListView::Adjust);
    programListWidget->setGridSize(sizes.gridCell);
    // Icon mode on its own lets the user drag items about; Static keeps the tiles in table order.
    programListWidget->setMovement(QListView::Static);
    programListWidget->setLayoutMode(QListView::SinglePass);
    programListWidget->setSpacing(2);

    setCentralWidget(programListWidget);
}

MyApp::~MyApp() = default;

// Runs inside the constructor, before the settings pointer and the list exist, so nothing called
// from here may use getSettings() or programListWidget. It gathers what went wrong with both files
// before it throws, so the user learns of both at once.
void MyApp::InitGUI(double ratio)
{
    // The size must be set before centerOnScreen(), which works from the current frame.
    setGeometry(QRect(QPoint(0, 0), mainWindowSizes(ratio).window));
    setWindowTitle(APPNAME + QStringLiteral(" V") + VERSION + QStringLiteral(" build ") + BUILD);
    setWindowIcon(QIcon(QStringLiteral(":128x128.png")));
    centerOnScreen();

    const QString crsPath = joinPath(respath, QStringLiteral("crs.xml"), platform);
    const QString settingsPath = joinPath(respath, QStringLiteral("settings.xml"), platform);
    if (platform == Platform::MacOS || platform == Platform::Linux)
        printDiagnosticLine(QStringLiteral("xml file =  ") + crsPath);

    // A folder, a named pipe or a device where a configuration file belongs
    // is neither read nor set aside, and the folder is writable all the
    // same: the user is told which file it is and what to do.
    QStringList notRegular;
    // Both paths are tested before either file is repaired or created here, so one error can name
    // both and neither is written by the code below when one of them is not a regular file.
    for (const QString& path : {crsPath, settingsPath}) {
        if (notRegularFile(path))
            notRegular << path;
    }
    if (!notRegular.isEmpty())
        throw DataDirectoryError::notRegularFiles(QDir::toNativeSeparators(respath), notRegular);

    // A file that cannot be parsed is set aside under a name of its own
    // ("<name>.bad", "<name>.bad.1", ...) and written anew from the defaults
    // by the repair, so the user's old text is kept and start-up goes on;
    // reportSetAsideFiles() tells the user.
    const readWriteCRSXMLFile crsxml;
    std::optional<SetAsideFile> crsSetAside;
    QString crsWhy;
    // An existing file is checked and repaired, while a missing one is written from the defaults.
    // The reason in crsWhy is used only when the result is false.
    const bool crsOk = QFileInfo::exists(crsPath) ? crsxml.checkAndRepair(crsPath, COORREFSYS, &crsSetAside, &crsWhy)
                                                  : crsxml.createNewXMLFile(crsPath, COORREFSYS, &crsWhy);
    // The notice is queued, not shown, because the window is still under construction.
    if (crsSetAside)
        setAsideFiles.append(*crsSetAside);

    std::optional<SetAsideFile> settingsSetAside;
    if (QFileInfo::exists(settingsPath))
        settingsxml.checkAndRepair(settingsPath, &settingsSetAside);
    else
        settingsxml.createNewXMLFile(settingsPath);
    if (settingsSetAside)
        setAsideFiles.append(*settingsSetAside);
    // The outcome for settings.xml is taken from the object, not from a return value. It is read
    // here, straight after the repair or creation and before loadFile(), so that it describes that
    // step.
    const bool settingsOk = settingsxml.written();
    const QString settingsWhy = settingsxml.writeError();
    // The file is looked for again because a failed creation may have left nothing to load; such a
    // failure is reported below.
    if (QFileInfo::exists(settingsPath))
        settingsxml.loadFile(settingsPath);

    // Carrying on would lose every option the user changes.
    QStringList failed;
    // Runs parallel to the list of failed files: a reason is appended with its file even when it
    // is empty, because writeReasons() pairs the two lists by index.
    QStringList reasons;
    if (!crsOk) {
        failed << QStringLiteral("crs.xml");
        reasons << crsWhy;
    }
    if (!settingsOk) {
        failed << QStringLiteral("settings.xml");
        reasons << settingsWhy;
    }
    if (!failed.isEmpty())
        throw DataDirectoryError(QDir::toNativeSeparators(respath), failed, reasons);
}

void MyApp::reportSetAsideFiles()
{
    if (setAsideFiles.isEmpty())
        return;
    MessageBoxRequest request;
    request.parent = this;
    request.icon = MessageIcon::Warning;
    request.title = QStringLiteral("Quillmere");
    request.text = setAsideText(setAsideFiles);
    // Cleared before the box opens, as the text is already in the request. A second call while the
    // box is still open, or after it failed, then finds nothing to tell.
    setAsideFiles.clear();
    interaction().messageBox(request);
}

void reportDataDirectoryError(const DataDirectoryError& error)
{
    // Standard error comes first and is flushed, so the message is out even if the box cannot be
    // shown. The request gets no parent, since the error arises while the main window is being
    // constructed and there is no finished window to attach to.
    std::fprintf(stderr, "Quillmere could not start: %s\n", error.what());
    std::fflush(stderr);
    MessageBoxRequest request;
    request.icon = MessageIcon::Critical;
    request.title = QStringLiteral("Quillmere");
    request.text = error.boxText();
    interaction().messageBox(request);
}

// The public constructor and notRegularFiles() both end here with two finished texts: the message
// for the Error base, which goes to standard error, and the longer text for the box.
DataDirectoryError::DataDirectoryError(const QString& message, const QString& folder, const QString& boxText)
    : Error(message), m_folder(folder), m_boxText(boxText)
{
}

namespace {

// "crs.xml: <reason>" for each file whose reason is known, joined by
// `separator` (a reason's closing period dropped where they run on).
QString writeReasons(const QStringList& files, const QStringList& reasons, const QString& separator)
{
    QStringList lines;
    for (qsizetype i = 0; i < files.size(); ++i) {
        // value() gives an empty string when there are fewer reasons than files, as with the
        // default empty list. The file is then left out of the result instead of being shown with
        // nothing after the colon.
        QString reason = reasons.value(i).trimmed();
        // With "; " as separator, "disk full." for crs.xml becomes "crs.xml: disk full", so no
        // period stands before the semicolon or the closing bracket. With a line break each reason
        // is a line of its own and keeps its period.
        if (separator != QLatin1String("\n") && reason.endsWith(QLatin1Char('.')))
            reason.chop(1);
        if (!reason.isEmpty())
            lines << QStringLiteral("%1: %2").arg(files[i], reason);
    }
    return lines.join(separator);
}

QString unwritableMessage(const QString& folder, const QStringList& files, const QStringList& reasons)
{
    const QString why = writeReasons(files, reasons, QStringLiteral("; "));
    // With both files, the folder /data and only the reason "disk full." for the first, the text
    // reads "crs.xml and settings.xml could not be written in /data; the data directory must be
    // writable (crs.xml: disk full)". Passing the three values in one arg() call keeps a "%1"
    // inside a folder name from being taken for a placeholder.
    return QStringLiteral("%1 could not be written in %2; the data directory must be writable%3")
        .arg(files.join(QStringLiteral(" and ")), folder, why.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(why));
}

QString unwritableBoxText(const QString& folder, const QStringList& files, const QStringList& reasons)
{
    const QString why = writeReasons(files, reasons, QStringLiteral("\n"));
    // The third part brings its own blank line, so without known reasons the advice follows the
    // folder with no extra gap.
    return QStringLiteral("Quillmere cannot keep its settings in the folder\n\n%1\n\n%2Please make this folder "
                          "writable for your user account, then start Quillmere again.")
        .arg(folder, why.isEmpty() ? QString() : why + QStringLiteral("\n\n"));
}

} // namespace

// Both texts are made from the same lists, so standard error and the box name the same files and
// reasons.
DataDirectoryError::DataDirectoryError(const QString& folder, const QStringList& files, const QStringList& reasons)
    : DataDirectoryError(unwritableMessage(folder, files, reasons), folder, unwritableBoxText(folder, files, reasons))
{
}

DataDirectoryError DataDirectoryError::notRegularFiles(const QString& folder, const QStringList& paths)
{
    QStringList shown;
    for (const QString& path : paths)
        shown << QDir::toNativeSeparators(path);
    // Chooses singular or plural wording for both texts. One path gives "/data/crs.xml is not a
    // regular file; remove or rename it", while two are joined by "and" and use "are" and "them".
    const bool one = shown.size() == 1;
    // Three plain strings select the private constructor, which takes the texts as they are; the
    // public one would word them as a failure to write.
    return DataDirectoryError(
        QStringLiteral("%1 %2 not a regular file; remove or rename %3")
            .arg(shown.join(QStringLiteral(" and ")), one ? QStringLiteral("is") : QStringLiteral("are"),
                 one ? QStringLiteral("it") : QStringLiteral("them")),
        folder,
        QStringLiteral("%1\n\n%2 not a regular file: something else (a folder, a named pipe or a device) stands "
                       "where Quillmere keeps its settings.\n\nRemove or rename %3, then start Quillmere again: "
                       "%4 made anew from the defaults.")
            .arg(shown.join(QLatin1Char('\n')), one ? QStringLiteral("This is") : QStringLiteral("These are"),
                 one ? QStringLiteral("it") : QStringLiteral("them"),
                 one ? QStringLiteral("the file is") : QStringLiteral("the files are")));
}

void MyApp::centerOnScreen()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    // Without a screen the window stays at the origin, where InitGUI() put it.
    if (!screen)
        return;
    // move() places the corner of the frame, not of the client area, so the frame rectangle is the
    // one that is centred.
    QRect frame = frameGeometry();
    frame.moveCenter(screen->geometry().center());
    move(frame.topLeft());
}

const UserSettings& MyApp::getSettings() const
{
    // The pointer is null until the constructor sets it after InitGUI(), so this may be called
    // only from then on.
    return *settings;
}

void MyApp::updateStyleListWidgets(const UserSettings& newSettings)
{
    // Stores the address of the argument, not a copy. The signal must therefore carry a reference
    // to an object that lives on, such as the dialog's own settings, and must reach this slot
    // directly; a queued connection would deliver a temporary copy.
    settings = &newSettings;
}

void MyApp::closeEvent(QCloseEvent* event)
{
    event->accept();
}

void MyApp::listener(const QString& theme)
{
    // Connected from outside the window (the theme listener), so guarded here.
    guarded([&] {
        // The theme is asked for afresh, and the argument serves only as the fallback when the
        // query gives no value.
        const std::optional<QString> now = themeProvider().query();
        printDiagnosticLine(now.value_or(theme));
        // Other platforms stop after the diagnostic line and leave their tiles as they are.
        if (platform != Platform::Windows)
            return;
        for (int row = 0; row < programListWidget->count(); ++row) {
            // The cast passes over a row that has no widget or a widget of another type.
            if (auto* tile = qobject_cast<QCustomQWidget*>(
                    programListWidget->itemWidget(programListWidget->item(row))))
                tile->updateTheme();
        }
    });
}

QDialog* MyApp::lastDialog(SubProgram member) const
{
    // The enum value is the index, so the members must be numbered from 0 to below
    // SUBPROGRAM_COUNT. The QPointer reads as null once the dialog object has been destroyed, so
    // no dangling pointer is returned.
    return dialogs[static_cast<size_t>(member)];
}

void MyApp::listDoubleClicked(QListWidgetItem* item)
{
    // List items are not QObjects, hence dynamic_cast. A null item or one of another class ends
    // the slot here, as does a name below that matches no member.
    const auto* tile = dynamic_cast<MyListWidgetItem*>(item);
    if (!tile)
        return;
    const std::optional<SubProgram> member = subProgramFromName(tile->name);
    if (!member)
        return;
    try {
        switch (*member) {
        case SubProgram::SETTINGS:
            settingsdialog->show();
            break;
        case SubProgram::ABOUT:
            about();
            break;
        case SubProgram::EXAMPLEFOLDER:
            openExamplesFolder();
            break;
        // The members without a case of their own are the tools and the database browsers, which
        // go through the tool table.
        default:
            openTool(*member);
            break;
        }
    } catch (const std::exception& e) {
        // Named on standard error, and shown by the slot guard.
        std::fprintf(stderr, "%s could not be opened: %s\n", qUtf8Printable(tile->name), e.what());
        std::fflush(stderr);
        throw;
    } catch (...) {
        std::fprintf(stderr, "%s could not be opened\n", qUtf8Printable(tile->name));
        std::fflush(stderr);
        throw;
    }
}

void MyApp::openTool(SubProgram member)
{
    // A member without a row and a row without a maker, such as LDPDESIGN in the built-in table,
    // are treated alike: nothing opens and no error is raised.
    const ToolEntry* entry = findTool(tools, member);
    if (!entry || !entry->create)
        return; // the tool is not part of the program yet
    // The title comes from the tool table and is meant for the map window; it can differ from the
    // text on the tile. The tool also receives the address of this window's settingsxml, so it
    // must not outlive the window.
    QDialog* dialog = entry->create(toolContext(this, settingsdialog, ratio, apikey, entry->title, respath, &settingsxml));
    if (!dialog)
        return;
    // A closed tool is only hidden: it stays a child of the main window with
    // its own points browser (which may still be open) until the program
    // ends. It is never shown again; the next double-click makes a new one.
    dialogs[static_cast<size_t>(member)] = dialog;
    // show() returns at once and does not block the main window, so several tools can be open
    // together. lastDialog() then knows only the newest one for each member.
    dialog->show();
}

int MyApp::about()
{
    MessageBoxRequest request;
    request.parent = this;
    request.icon = MessageIcon::NoIcon;
    request.title = aboutWindowTitle();
    // The theme is read each time the box is opened, so the colours fit the current one.
    request.text = aboutText(isDarkMode());
    // The text holds HTML tags, so the format is set outright and not left to detection.
    request.textFormat = Qt::RichText;
    request.buttons = QMessageBox::Ok;
    request.iconPixmap = QStringLiteral(":64x64.png");
    return interaction().messageBox(request);
}

void MyApp::openExamplesFolder()
{
    // Both variables are read on whichever platform runs, but only the Windows command uses them.
    // An unset variable arrives as an empty string.
    const std::optional<LaunchCommand> command =
        exampleFolderCommand(platform, respath, qEnvironmentVariable(qUtf8Printable(APPDATAPATH)),
                             qEnvironmentVariable("SystemRoot"));
    // On Platform::Other there is no command, so the tile does nothing.
    if (!command)
        return;
    // Without a file manager the tile would seem to do nothing.
    if (!interaction().startDetached(command->program, command->arguments)) {
        const QString folder = command->arguments.isEmpty() ? respath : command->arguments.last();
        interaction().warning(this, QStringLiteral("Error"),
                              QStringLiteral("The example folder could not be opened: \"%1\" did not start. Open "
                                             "%2 with your file manager.")
                                  .arg(command->program, QDir::toNativeSeparators(folder)));
    }
}

} // namespace qm
