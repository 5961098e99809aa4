// The tile dispatch: each tile opens what it stands for, with the context in
// the order its dialog takes it; repeated double-clicks give independent
// dialogs; the options dialog exists once; the About box and the example
// folder go through the interaction interface.

#include "app/about.h"
#include "app/dispatch.h"
#include "app/myapp.h"
#include "app/theme.h"
#include "app/tilewidget.h"
#include "config/settings.h"
#include "diskfull.h"
#include "testsupport.h"
#include "widgets/extended.h"
#include "widgets/gridscaletooldialog.h"
#include "widgets/interaction.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>
#include <optional>
#include <sys/stat.h>

using qm::Platform;
using qm::SubProgram;

namespace {

// What a stub dialog received, in the order of its constructor.
struct Received {
    // Tag of the stub class that made the record: "map", "file", "geoid" or "browser". The data
    // rows of contextInArgumentOrder name the expected one.
    QString kind;
    QWidget* parent = nullptr;
    qm::OptionSettingsDialog* settingsdialog = nullptr;
    // Non-null just for the geoid stub; the other three constructors take no settings file and
    // record nullptr here.
    qm::readWriteSETTINGSXMLFile* settingsxml = nullptr;
    double ratio = 0;
    QString apikey;
    // Stays empty for the file and browser stubs, whose constructors take no title.
    QString title;
    QString respath;
};

// Global because the window builds the stubs through the table's makers, so a test has no other
// way to reach their constructor arguments.
QList<Received> received;

// A tool that keeps each new settings map, as the real tools do.
class StubMapTool : public QDialog {
public:
    // The parameter order is part of what is tested: the maker template passes the context by
    // position. The settings dialog must not be null, since the initialiser list already reads its
    // settings.
    StubMapTool(QWidget* parent, qm::OptionSettingsDialog* settingsdialog, double ratio,
                const QString& apikey, const QString& title, const QString& respath)
        : QDialog(parent), settings(&settingsdialog->getSettings())
    {
        // Aggregate initialisation in the field order of Received, so adding or moving a field
        // there means changing the four append calls. The nullptr stands for the settings file
        // that this kind does not get.
        received.append({QStringLiteral("map"), parent, settingsdialog, nullptr, ratio, apikey,
                         title, respath});
        // Naming this stub as the context object ties the connection to its lifetime: once the
        // stub is destroyed, the lambda can no longer run on it.
        QObject::connect(settingsdialog, &qm::OptionSettingsDialog::settingsChanged, this,
                         [this](qm::UserSettings& s) {
                             // Keeps the address of the map that was sent, not a copy, so a test
                             // can check that tool and window look at the same object.
                             settings = &s;
                             ++changes;
                         });
    }
    // Not owned. Points at the settings dialog's map from construction on, and is moved with each
    // settingsChanged.
    const qm::UserSettings* settings;
    // Number of settingsChanged signals received; one accepted options dialog must raise it by
    // exactly one.
    int changes = 0;
};

// Stands in for the file conversion tool, which takes the settings dialog but neither a map key
// nor a title.
class StubFileTool : public QDialog {
public:
    StubFileTool(QWidget* parent, qm::OptionSettingsDialog* settingsdialog, double ratio,
                 const QString& respath)
        : QDialog(parent)
    {
        received.append({QStringLiteral("file"), parent, settingsdialog, nullptr, ratio, {}, {},
                         respath});
    }
};

// Stands in for the geoid tool. It takes the longest context: the settings file sits between the
// settings dialog and the ratio, and both key and title follow.
class StubGeoidTool : public QDialog {
public:
    StubGeoidTool(QWidget* parent, qm::OptionSettingsDialog* settingsdialog,
                  qm::readWriteSETTINGSXMLFile* settingsxml, double ratio, const QString& apikey,
                  const QString& title, const QString& respath)
        : QDialog(parent)
    {
        received.append({QStringLiteral("geoid"), parent, settingsdialog, settingsxml, ratio,
                         apikey, title, respath});
    }
};

// Stands in for the two database browsers, which get no settings at all, just parent, ratio and
// resource path.
class StubBrowser : public QDialog {
public:
    StubBrowser(QWidget* parent, double ratio, const QString& respath) : QDialog(parent)
    {
        received.append({QStringLiteral("browser"), parent, nullptr, nullptr, ratio, {}, {},
                         respath});
    }
};

// The stub dialogs that a main window owns.
int stubDialogs(const QObject& app)
{
    int n = 0;
    // The search is recursive and includes hidden dialogs, so a closed stub still counts. The
    // stubs have no Q_OBJECT, so Qt's lookup by type cannot tell them from other dialogs;
    // dynamic_cast does.
    for (QDialog* d : app.findChildren<QDialog*>()) {
        if (dynamic_cast<StubMapTool*>(d) || dynamic_cast<StubFileTool*>(d)
            || dynamic_cast<StubGeoidTool*>(d) || dynamic_cast<StubBrowser*>(d))
            ++n;
    }
    return n;
}

// The built-in rows with stub makers in place of the tools.
qm::ToolTable stubTable()
{
    // Works on a copy, so the built-in table keeps its real makers. Members and titles come over
    // unchanged, which lets the context test check the titles of the real rows.
    qm::ToolTable table = qm::builtinToolTable();
    for (qm::ToolEntry& entry : table) {
        switch (entry.member) {
        case SubProgram::FUTM2UTM:
            entry.create = qm::makeFileTool<StubFileTool>;
            break;
        case SubProgram::EGM:
            entry.create = qm::makeGeoidTool<StubGeoidTool>;
            break;
        case SubProgram::GEODB:
        case SubProgram::LDPDB:
            entry.create = qm::makeBrowser<StubBrowser>;
            break;
        // The nine remaining tools take the map context. A row added to the built-in table would
        // land here too, and needs its own case if its constructor differs.
        default:
            entry.create = qm::makeMapTool<StubMapTool>;
            break;
        }
    }
    return table;
}

} // namespace

// Qt Test runs the private slots as test functions: initTestCase once, init before each function
// and data row, and a function with a _data partner once per row. The tests build a main window,
// double-click tiles by name, and look at what the stub dialogs or the recording interaction noted
// down. Tests with stubs share one temporary directory; those that open the real tools fill a
// directory of their own.
class TestDispatch : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();

    void tableTitles();
    void contextInArgumentOrder_data();
    void contextInArgumentOrder();
    void repeatedDoubleClicksGiveIndependentDialogs();
    void closedDialogStaysHidden();
    void settingsTileShowsTheOneDialog();
    void unknownNamesOpenNothing();
    void unbuiltToolOpensNothing();
    void builtToolsOpenTheirDialogs();
    void unsavedToolChoiceIsSaid_data();
    void unsavedToolChoiceIsSaid();
    void scaleFactorToolsOpenOnAProjectedSystem();
    void failingConstructionKeepsField();

    void aboutBox();
    void aboutColours();
    void exampleFolder();
    void exampleFolderCommands_data();
    void exampleFolderCommands();

private:
    static void doubleClick(qm::MyApp& app, const QString& name);
    // Resource path for the windows that do not open real tools. It is removed with the test
    // object.
    QTemporaryDir dir;
};

void TestDispatch::initTestCase()
{
    qm::initWidgetResources();
    // A failure here makes Qt Test skip the test functions, so none of them runs with an invalid
    // path.
    QVERIFY(dir.isValid());
}

void TestDispatch::init()
{
    // Records of an earlier test or data row would otherwise add up, and the check for exactly one
    // record would fail from the second row on.
    received.clear();
}

// Emits the list's signal directly instead of simulating the mouse, so the list need not be shown
// or laid out. The window handles it before the emit returns, and callers can look at the dialogs
// at once. The name must match exactly, including case.
void TestDispatch::doubleClick(qm::MyApp& app, const QString& name)
{
    for (int row = 0; row < app.programListWidget->count(); ++row) {
        // An item of another class gives null and is passed over.
        auto* item = dynamic_cast<qm::MyListWidgetItem*>(app.programListWidget->item(row));
        if (item && item->name == name) {
            Q_EMIT app.programListWidget->itemDoubleClicked(item);
            return;
        }
    }
    // A tile of another name: an item that is not one of the sixteen.
    auto* item = new qm::MyListWidgetItem(name);
    // The list takes ownership of the new item. It also stays in the list, so a second call with
    // the same name finds it in the loop above and adds no duplicate.
    app.programListWidget->addItem(item);
    Q_EMIT app.programListWidget->itemDoubleClicked(item);
}

void TestDispatch::tableTitles()
{
    const qm::ToolTable& table = qm::builtinToolTable();
    // Thirteen rows, and the thirteen different members looked up below are found, so the table
    // can hold neither a duplicate nor an extra member.
    QCOMPARE(table.size(), 13);
    const QList<QPair<SubProgram, QString>> titles{
        {SubProgram::UTM2Geo, "UTM - Geo Converter"},
        {SubProgram::UTM2UTM, "Transformation Coordinates"},
        {SubProgram::FUTM2UTM, ""},
        {SubProgram::EGM, "Geoid Height"},
        {SubProgram::GSD, "Geodesic Distance"},
        {SubProgram::GCD, "Great Circle Distance"},
        {SubProgram::PSF, "Point Scale Factor"},
        {SubProgram::LSF, "Line Scale Factor"},
        {SubProgram::AREA, "Compute Area"},
        {SubProgram::LDPDESIGN, "Low Distortion Projection (LDP) Init Design"},
        {SubProgram::LDPCHK, "Create Low Distortion Projection (LDP)"},
        {SubProgram::GEODB, ""},
        {SubProgram::LDPDB, ""},
    };
    for (const auto& [member, title] : titles) {
        const qm::ToolEntry* entry = qm::findTool(table, member);
        // QVERIFY leaves the function on failure, so the title is not read through a null pointer.
        QVERIFY(entry);
        QCOMPARE(entry->title, title);
    }
    // These three tiles open no tool window and are handled outside the table; with the thirteen
    // tools they make up the sixteen tiles.
    for (SubProgram other : {SubProgram::ABOUT, SubProgram::EXAMPLEFOLDER, SubProgram::SETTINGS})
        QVERIFY(!qm::findTool(table, other));
}

void TestDispatch::contextInArgumentOrder_data()
{
    // Column names and types must agree with the QFETCH calls in the test function; a mismatch
    // shows up at run time, not when compiling.
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("title");
    QTest::newRow("UTM2Geo") << "UTM2Geo" << "map" << "UTM - Geo Converter";
    QTest::newRow("UTM2UTM") << "UTM2UTM" << "map" << "Transformation Coordinates";
    QTest::newRow("FUTM2UTM") << "FUTM2UTM" << "file" << "";
    QTest::newRow("EGM") << "EGM" << "geoid" << "Geoid Height";
    QTest::newRow("GSD") << "GSD" << "map" << "Geodesic Distance";
    QTest::newRow("GCD") << "GCD" << "map" << "Great Circle Distance";
    QTest::newRow("PSF") << "PSF" << "map" << "Point Scale Factor";
    QTest::newRow("LSF") << "LSF" << "map" << "Line Scale Factor";
    QTest::newRow("AREA") << "AREA" << "map" << "Compute Area";
    QTest::newRow("LDPDESIGN") << "LDPDESIGN" << "map" << "Low Distortion Projection (LDP) Init Design";
    QTest::newRow("LDPCHK") << "LDPCHK" << "map" << "Create Low Distortion Projection (LDP)";
    QTest::newRow("GEODB") << "GEODB" << "browser" << "";
    QTest::newRow("LDPDB") << "LDPDB" << "browser" << "";
}

void TestDispatch::contextInArgumentOrder()
{
    QFETCH(QString, name);
    QFETCH(QString, kind);
    QFETCH(QString, title);
    // The options hold the table's address, so it is declared before the window: locals are
    // destroyed in reverse order and the table outlives its user. The other tests with a table
    // keep the same order.
    const qm::ToolTable table = stubTable();
    qm::MyAppOptions options{Platform::Linux, QStringLiteral("key-for-tests"), &table};
    // The values are chosen to be told apart. The ratio 1.25 is neither the record's default 0 nor
    // the usual 1.0, and key, title and path differ, so two swapped strings fail: for EGM, a swap
    // would put "Geoid Height" in apikey.
    qm::MyApp app(1.25, dir.path(), options);
    doubleClick(app, name);
    QCOMPARE(received.size(), 1);
    const Received& r = received.first();
    QCOMPARE(r.kind, kind);
    QCOMPARE(r.parent, &app);
    QCOMPARE(r.ratio, 1.25);
    QCOMPARE(r.respath, dir.path());
    QCOMPARE(r.title, title);
    // Map and geoid tools are the kinds that receive the key; for file and browser the record must
    // have stayed empty.
    const bool hasMap = kind == QLatin1String("map") || kind == QLatin1String("geoid");
    QCOMPARE(r.apikey, hasMap ? QStringLiteral("key-for-tests") : QString());
    QCOMPARE(r.settingsdialog, kind == QLatin1String("browser") ? nullptr : app.settingsDialog());
    QCOMPARE(r.settingsxml, kind == QLatin1String("geoid") ? &app.settingsFile() : nullptr);

    const auto member = qm::subProgramFromName(name);
    QVERIFY(member);
    QDialog* dialog = app.lastDialog(*member);
    QVERIFY(dialog);
    QVERIFY(dialog->isVisible());
    // Tools must leave the main window usable, as several of them may be open at a time.
    QVERIFY(!dialog->isModal());
    QCOMPARE(dialog->parentWidget(), &app);
}

void TestDispatch::repeatedDoubleClicksGiveIndependentDialogs()
{
    const qm::ToolTable table = stubTable();
    qm::MyApp app(1.0, dir.path(), {Platform::Linux, QString(), &table});
    doubleClick(app, QStringLiteral("GSD"));
    // QPointer turns null when its dialog is destroyed, so the later check of both pointers also
    // proves that opening the second did not delete the first.
    QPointer<QDialog> first = app.lastDialog(SubProgram::GSD);
    doubleClick(app, QStringLiteral("GSD"));
    QPointer<QDialog> second = app.lastDialog(SubProgram::GSD);
    QVERIFY(first && second);
    QVERIFY(first != second);
    QVERIFY(first->isVisible());
    QVERIFY(second->isVisible());

    // Accepting the options reaches both, and the main window.
    app.settingsDialog()->show();
    // Clicking the real button runs the whole path from acceptance to settingsChanged, instead of
    // emitting the signal by hand.
    app.settingsDialog()->buttonBox->button(QDialogButtonBox::Ok)->click();
    // The static casts hold because stubTable gives GSD the map stub; giving that row another
    // maker would make them undefined behaviour.
    auto* a = static_cast<StubMapTool*>(first.data());
    auto* b = static_cast<StubMapTool*>(second.data());
    QCOMPARE(a->changes, 1);
    QCOMPARE(b->changes, 1);
    // Addresses are compared, not contents: after OK, both tools, the window and the options
    // dialog must share one settings object.
    QCOMPARE(a->settings, &app.getSettings());
    QCOMPARE(b->settings, &app.getSettings());
    QCOMPARE(&app.getSettings(), &app.settingsDialog()->getSettings());
}

void TestDispatch::closedDialogStaysHidden()
{
    const qm::ToolTable table = stubTable();
    qm::MyApp app(1.0, dir.path(), {Platform::Linux, QString(), &table});
    doubleClick(app, QStringLiteral("LDPDB"));
    QPointer<QDialog> dialog = app.lastDialog(SubProgram::LDPDB);
    QVERIFY(dialog);
    dialog->close();
    // A closed tool is hidden, not destroyed: it stays a child of the main
    // window (with whatever windows it owns) and is never shown again.
    QCoreApplication::processEvents();
    QVERIFY(dialog);
    QVERIFY(dialog->isHidden());
    QCOMPARE(dialog->parent(), &app);
    // The next double-click makes a new one.
    doubleClick(app, QStringLiteral("LDPDB"));
    // The old dialog is still alive, so its address cannot have been reused; different pointers
    // therefore mean a really new dialog.
    QVERIFY(app.lastDialog(SubProgram::LDPDB) != dialog);
    QVERIFY(dialog->isHidden());
    // One record per construction: two double-clicks, two dialogs, and none from the close in
    // between.
    QCOMPARE(received.size(), 2);
}

void TestDispatch::settingsTileShowsTheOneDialog()
{
    qm::MyApp app(1.0, dir.path(), {Platform::Linux});
    // The options dialog already exists before the tile is used. The same list of pointers is
    // expected after two double-clicks, which rules out both a second dialog and a replaced one.
    const auto before = app.findChildren<qm::OptionSettingsDialog*>();
    QCOMPARE(before.size(), 1);
    doubleClick(app, QStringLiteral("SETTINGS"));
    QVERIFY(app.settingsDialog()->isVisible());
    doubleClick(app, QStringLiteral("SETTINGS"));
    QCOMPARE(app.findChildren<qm::OptionSettingsDialog*>(), before);
    QVERIFY(app.settingsDialog()->isVisible());
}

void TestDispatch::unknownNamesOpenNothing()
{
    const qm::ToolTable table = stubTable();
    qm::MyApp app(1.0, dir.path(), {Platform::Linux, QString(), &table});
    // Declared before the scope object that installs it, so it still exists when that object ends.
    // A box opened by mistake would be recorded here rather than wait for a user.
    qm::RecordingInteraction rec;
    qm::ScopedInteraction use(rec);
    // Near misses of real names: other case, a trailing blank, a scope prefix. They guard against
    // a lookup that folds case, trims or strips qualifiers.
    for (const char* name : {"gsd", "Gsd", "about", "Settings", "exampleFolder", "GSD ", "",
                             "qm::GSD", "SubProgram::ABOUT"})
        doubleClick(app, QString::fromLatin1(name));
    QVERIFY(received.isEmpty());
    QVERIFY(rec.calls().isEmpty());
    QVERIFY(!app.settingsDialog()->isVisible());
    // Looks at the window's children as well as the records, so a dialog made by either route
    // would be seen.
    QCOMPARE(stubDialogs(app), 0);
}

void TestDispatch::unbuiltToolOpensNothing()
{
    qm::ToolTable table = stubTable();
    // An empty maker marks a tool as not wired. The row itself stays, so the name is known and the
    // lookup succeeds, yet nothing may open.
    for (qm::ToolEntry& entry : table) {
        if (entry.member == SubProgram::PSF)
            entry.create = {};
    }
    qm::MyApp app(1.0, dir.path(), {Platform::Linux, QString(), &table});
    doubleClick(app, QStringLiteral("PSF"));
    QVERIFY(received.isEmpty());
    QVERIFY(!app.lastDialog(SubProgram::PSF));
}

// A data directory with the installed databases.
static bool installDatabases(const QTemporaryDir& data)
{
    // The databases are copied, so tests can open, block or delete them without touching the
    // installed ones.
    const QDir installed(qmtest::resourcesDir() + QStringLiteral("/database"));
    // The flag is carried through the loop: after one failure the short-circuit skips the
    // remaining copies. QFile::copy refuses to overwrite, so the directory must be fresh.
    bool ok = data.isValid() && QDir(data.path()).mkpath(QStringLiteral("database"));
    for (const QString& file : installed.entryList(QDir::Files))
        ok = ok && QFile::copy(installed.filePath(file), data.path() + QStringLiteral("/database/") + file);
    return ok;
}

void TestDispatch::builtToolsOpenTheirDialogs()
{
    // The program's own table: every tool that is wired opens a dialog of
    // its own; the others do nothing yet. The tools run on a data directory
    // with the installed databases, and nothing waits on a box.
    QTemporaryDir data;
    QVERIFY(installDatabases(data));
    qm::RecordingInteraction recorder;
    qm::ScopedInteraction scoped(recorder);
    qm::MyApp app(1.0, data.path(), {Platform::Linux});
    for (const qm::ToolEntry& entry : qm::builtinToolTable()) {
        const QString name = qm::subProgramName(entry.member);
        doubleClick(app, name);
        // A row without a maker must leave lastDialog null; there is then nothing to open twice or
        // close.
        if (!entry.create) {
            QVERIFY2(!app.lastDialog(entry.member), qPrintable(name));
            continue;
        }
        QPointer<QDialog> first = app.lastDialog(entry.member);
        QVERIFY2(first && first->isVisible(), qPrintable(name));
        doubleClick(app, name);
        // Reads as (new != first) && first: the second double-click gave another dialog and the
        // first one is still alive.
        QVERIFY2(app.lastDialog(entry.member) != first && first, qPrintable(name));
        first->close();
        app.lastDialog(entry.member)->close();
    }
}

void TestDispatch::unsavedToolChoiceIsSaid_data()
{
    // The cause selects how saving is made to fail; the reason is the text expected at the end of
    // the message for it.
    QTest::addColumn<QString>("cause");
    QTest::addColumn<QString>("reason");
    // The full disk is imitated by a limit on file size, hence the system's text for EFBIG and not
    // the one for a disk without space.
    QTest::newRow("full disk") << QStringLiteral("full") << QStringLiteral("File too large");
    QTest::newRow("read-only file") << QStringLiteral("read-only") << QStringLiteral("the file is read-only");
    QTest::newRow("deleted data directory") << QStringLiteral("deleted") << QStringLiteral("No such file or directory");
}

// Every tool that keeps its system choice in crs.xml says, once as it
// closes, that the choice could not be saved, naming the file and the
// reason. Before, it was dropped without a word and the next window opened
// on another choice; later the box named the file only.
void TestDispatch::unsavedToolChoiceIsSaid()
{
    QFETCH(QString, cause);
    QFETCH(QString, reason);
    QTemporaryDir data;
    QVERIFY(installDatabases(data));
    qm::RecordingInteraction recorder;
    qm::ScopedInteraction scoped(recorder);
    qm::MyApp app(1.0, data.path(), {Platform::Linux});
    const QString crs = data.filePath(QStringLiteral("crs.xml"));
    // The databases were copied below database/, so crs.xml was not among them; building the
    // window has written it by now. The bytes are kept for the comparison at the end.
    const QByteArray before = qmtest::readFile(crs);
    QVERIFY(!before.isEmpty());
    // The tools are opened before the failure is set up, because they need the databases to open
    // and just the save on closing is meant to fail.
    QList<std::pair<QString, QPointer<QDialog>>> open;
    for (const qm::ToolEntry& entry : qm::builtinToolTable()) {
        if (!entry.create)
            continue;
        doubleClick(app, qm::subProgramName(entry.member));
        open.append({qm::subProgramName(entry.member), app.lastDialog(entry.member)});
        QVERIFY(open.last().second);
    }
    // chmod takes the path as bytes in the file system's encoding, which encodeName supplies.
    if (cause == QStringLiteral("read-only"))
        QCOMPARE(chmod(QFile::encodeName(crs).constData(), 0444), 0);
    if (cause == QStringLiteral("deleted"))
        QVERIFY(QDir(data.path()).removeRecursively());

    // Passing both values to one arg call fills the markers in a single pass, so a percent sign in
    // the path is not taken for a marker.
    const QString text = QStringLiteral("The system choice could not be saved to %1: %2.").arg(crs, reason);
    QStringList said;
    {
        // Lives just for this block and is filled for the "full" row alone, so the limit is lifted
        // before the file is read back.
        std::optional<qmtest::FileSizeLimit> full;
        if (cause == QStringLiteral("full"))
            full.emplace(16);
        for (const auto& [name, dialog] : open) {
            // Number of boxes before this close. If two were recorded earlier, the loop below
            // starts at index 2, and a box is credited to the tool whose closing raised it.
            const qsizetype earlier = recorder.calls(qm::RecordingInteraction::Call::MessageBox).size();
            dialog->close();
            const auto boxes = recorder.calls(qm::RecordingInteraction::Call::MessageBox);
            for (qsizetype i = earlier; i < boxes.size(); ++i) {
                // Title and full text must both match; other boxes are passed over. A tool that
                // says it twice is listed twice and fails the comparison below.
                if (boxes[i].message.title == QStringLiteral("Error") && boxes[i].message.text == text)
                    said << name;
            }
        }
    }
    // The tools were closed in table order; sorting makes the comparison independent of the order
    // of the rows.
    said.sort();
    QCOMPARE(said, (QStringList{"AREA", "FUTM2UTM", "LDPCHK", "LSF", "PSF", "UTM2UTM"}));
    // A failed save must leave the old file byte for byte, neither cut short nor replaced. In the
    // "deleted" row there is no file left to compare.
    if (cause != QStringLiteral("deleted"))
        QCOMPARE(qmtest::readFile(crs), before);
}

// On a fresh data directory (no LDP of the user's) the point and line scale
// factor tools open on the projected group, on WGS 84, with its systems to
// choose from. Before, they opened on the LDP group with an empty list.
void TestDispatch::scaleFactorToolsOpenOnAProjectedSystem()
{
    QTemporaryDir data;
    QVERIFY(installDatabases(data));
    qm::RecordingInteraction recorder;
    qm::ScopedInteraction scoped(recorder);
    qm::MyApp app(1.0, data.path(), {Platform::Linux});
    for (const SubProgram member : {SubProgram::PSF, SubProgram::LSF}) {
        doubleClick(app, qm::subProgramName(member));
        // The cast to the shared dialog class gives access to its boxes and button, and fails the
        // test if either tool is built from another class.
        auto* tool = dynamic_cast<qm::GridScaleToolDialog*>(app.lastDialog(member));
        QVERIFY(tool);
        QCOMPARE(tool->comboBoxGroup->currentData().toString(), QStringLiteral("pcs"));
        // Compares the stored datum code, not the label. Data that is no number converts to 0 and
        // fails as well.
        QCOMPARE(tool->comboBoxDatum->currentData().toLongLong(), 6326); // WGS 84
        // A lower bound instead of an exact count, so the catalogue may gain systems without
        // breaking this test.
        QVERIFY(tool->comboBoxSystem->count() > 100);
        // The first projected system of WGS 84 in the catalogue's order;
        // projinfo EPSG:2309 names it and gives +proj=tmerc +datum=WGS84, a
        // method with a grid factor formula, so Compute is offered.
        QCOMPARE(tool->comboBoxSystem->currentIndex(), 0);
        QCOMPARE(tool->comboBoxSystem->currentText(), QStringLiteral("WGS 84 / TM 116 SE"));
        QCOMPARE(tool->comboBoxSystem->currentData().toLongLong(), 2309);
        QVERIFY(tool->pushButtonCompute->isEnabled());
        tool->close();
    }
    // Covers opening and closing of both tools: neither a load nor the save on closing may have
    // raised a message.
    QVERIFY(recorder.calls(qm::RecordingInteraction::Call::MessageBox).isEmpty());
}

void TestDispatch::failingConstructionKeepsField()
{
    qm::ToolTable table = stubTable();
    // Declared before the window because the maker below refers to it. It is false for the first
    // double-click and set to true before the second, so one row first succeeds and then throws.
    bool fail = false;
    for (qm::ToolEntry& entry : table) {
        if (entry.member == SubProgram::AREA) {
            entry.create = [&fail](const qm::ToolContext& c) -> QDialog* {
                if (fail)
                    throw std::runtime_error("no catalogue");
                return qm::makeMapTool<StubMapTool>(c);
            };
        }
    }
    qm::MyApp app(1.0, dir.path(), {Platform::Linux, QString(), &table});
    doubleClick(app, QStringLiteral("AREA"));
    QPointer<QDialog> first = app.lastDialog(SubProgram::AREA);
    QVERIFY(first);
    fail = true;
    qm::RecordingInteraction rec;
    qm::ScopedInteraction use(rec);
    // The exception is thrown while the signal is handled; the window has to catch it, or it would
    // leave this function and end the test.
    doubleClick(app, QStringLiteral("AREA"));
    // The field still names the first dialog, neither cleared nor overwritten, and the single stub
    // child shows that the failed attempt left no dialog behind.
    QCOMPARE(app.lastDialog(SubProgram::AREA), first.data());
    QCOMPARE(stubDialogs(app), 1);
    // The failure is shown on the main window, which goes on.
    const auto boxes = rec.calls(qm::RecordingInteraction::Call::MessageBox);
    QCOMPARE(boxes.size(), 1);
    QCOMPARE(boxes.first().parent.data(), &app);
    QCOMPARE(boxes.first().message.title, QStringLiteral("Error"));
    // The text of the exception reaches the user unchanged.
    QCOMPARE(boxes.first().message.text, QStringLiteral("no catalogue"));
}

void TestDispatch::aboutBox()
{
    qm::MyApp app(1.0, dir.path(), {Platform::Linux});
    qm::RecordingInteraction rec;
    qm::ScopedInteraction use(rec);
    doubleClick(app, QStringLiteral("ABOUT"));
    const auto boxes = rec.calls(qm::RecordingInteraction::Call::MessageBox);
    QCOMPARE(boxes.size(), 1);
    const qm::MessageBoxRequest& box = boxes.first().message;
    QCOMPARE(boxes.first().parent.data(), &app);
    QCOMPARE(box.title, QStringLiteral("Quillmere V.1.42 build 800 release (64 Bit)"));
    QCOMPARE(box.textFormat, Qt::RichText);
    QCOMPARE(box.iconPixmap, QStringLiteral(":64x64.png"));
    QCOMPARE(box.buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
    // Just the start is compared literally, up to the first colour value, because what follows
    // depends on the theme in force.
    QVERIFY(box.text.startsWith(
        QStringLiteral("<b>Quillmere</b> V.\n 1.42  build 800 release  (64 Bit)<p style = 'color:")));
    // Builds the expected text for the same theme that the window sees, so the test passes on a
    // dark and on a light desktop.
    QCOMPARE(box.text, qm::aboutText(qm::isDarkMode()));
    // Eight line breaks and, below, the eight numbered links 1) to 8): a link added to the box
    // changes both numbers.
    QCOMPARE(box.text.count(QStringLiteral("<br />")), 8);
    for (int n = 1; n <= 8; ++n)
        QVERIFY(box.text.contains(QString::number(n) + QStringLiteral(") <a href='")));
}

void TestDispatch::aboutColours()
{
    // The theme is passed as a flag, so both variants can be checked without a window and whatever
    // the desktop uses.
    const QString dark = qm::aboutText(true);
    QVERIFY(dark.contains(QStringLiteral("<p style = 'color:#ffff00;'>A completely set of handy, "
                                         "compact and powerful tools for surveyor professional.</p>")));
    QVERIFY(dark.contains(QStringLiteral("<p style = 'color:#00ff00;'><I>Powered by ")));
    QVERIFY(dark.contains(QStringLiteral(" (Qt framework)</I></p>")));
    QVERIFY(dark.contains(QStringLiteral("<p style = 'color:#00ffff;'><b>Author: ")));
    const QString light = qm::aboutText(false);
    QVERIFY(light.contains(QStringLiteral("<p style = 'color:#954B00;'>")));
    QVERIFY(light.contains(QStringLiteral("<p style = 'color:#008000;'><I>")));
    QVERIFY(light.contains(QStringLiteral("<p style = 'color:#000080;'><b>")));
    // The dark theme's yellow must not remain in the light text, where the same paragraph uses the
    // brown checked above.
    QVERIFY(!light.contains(QStringLiteral("#ffff00")));
}

void TestDispatch::exampleFolder()
{
    qm::MyApp app(1.0, dir.path(), {Platform::Linux});
    qm::RecordingInteraction rec;
    qm::ScopedInteraction use(rec);
    doubleClick(app, QStringLiteral("EXAMPLEFOLDER"));
    const auto starts = rec.calls(qm::RecordingInteraction::Call::StartProcess);
    QCOMPARE(starts.size(), 1);
    QCOMPARE(starts.first().program, QStringLiteral("xdg-open"));
    // The path is one list element despite the blank in "example data"; split at the blank, it
    // would name two places that do not exist.
    QCOMPARE(starts.first().arguments, QStringList{dir.path() + QStringLiteral("/example data")});
    // A file manager that cannot be started is said, with the folder to
    // open by hand.
    rec.clear();
    // Queued answer for the next process start: it reports failure, which leads the window to its
    // warning.
    rec.processAnswers.enqueue(false);
    doubleClick(app, QStringLiteral("EXAMPLEFOLDER"));
    // The attempt to start and the warning, and nothing else: no second try and no other program.
    QCOMPARE(rec.calls().size(), 2);
    const auto boxes = rec.calls(qm::RecordingInteraction::Call::MessageBox);
    QCOMPARE(boxes.size(), 1);
    QCOMPARE(boxes.first().message.title, QStringLiteral("Error"));
    QCOMPARE(boxes.first().message.icon, qm::MessageIcon::Warning);
    QCOMPARE(boxes.first().message.text,
             QStringLiteral("The example folder could not be opened: \"xdg-open\" did not start. Open %1 with your "
                            "file manager.")
                 .arg(dir.path() + QStringLiteral("/example data")));
}

void TestDispatch::exampleFolderCommands_data()
{
    // The platform travels as an int and is cast back in the test function.
    QTest::addColumn<int>("platform");
    QTest::addColumn<QString>("respath");
    QTest::addColumn<QString>("appdata");
    QTest::addColumn<QString>("program"); // empty: nothing
    QTest::addColumn<QStringList>("arguments");
    // Blank and comma must come through unquoted and unsplit, as one argument.
    QTest::newRow("linux, blanks and a comma")
        << int(Platform::Linux) << "/home/a b/q,1/Resources" << ""
        << "xdg-open" << QStringList{"/home/a b/q,1/Resources/example data"};
    // Characters with a meaning to a shell stay as they are: the path is handed over as an
    // argument, not as part of a command line to be parsed.
    QTest::newRow("linux, shell characters")
        << int(Platform::Linux) << "/tmp/$(rm x);`y`/Resources" << ""
        << "xdg-open" << QStringList{"/tmp/$(rm x);`y`/Resources/example data"};
    QTest::newRow("mac") << int(Platform::MacOS) << "/Applications/Q.app/Contents/MacOS/Resources"
                         << "" << "open"
                         << QStringList{"/Applications/Q.app/Contents/MacOS/Resources/example data"};
    // On Windows the folder lies below the application data directory, not the resource path, and
    // the /select, switch is joined to the path in one argument.
    QTest::newRow("windows")
        << int(Platform::Windows) << "" << "C:\\Users\\A B\\AppData\\Roaming"
        << "C:\\Windows\\explorer.exe"
        << QStringList{"/select,C:\\Users\\A B\\AppData\\Roaming\\Quillmere\\example data"};
    // The trailing backslash and the joining one form a pair, which becomes a single separator
    // before the folder name.
    QTest::newRow("windows appdata ends in backslash")
        << int(Platform::Windows) << "" << "C:\\Users\\me\\AppData\\Roaming\\"
        << "C:\\Windows\\explorer.exe"
        << QStringList{"/select,C:\\Users\\me\\AppData\\Roaming\\Quillmere\\example data"};
    // Once the C++ escapes are read, the input starts with three backslashes. One pass turns the
    // first pair into one and leaves the third, so two remain, as a network path needs. Repeating
    // the pass until no pair is left would give one and break the path.
    QTest::newRow("windows network path, one pass over pairs")
        << int(Platform::Windows) << "" << "\\\\\\server\\share"
        << "C:\\Windows\\explorer.exe"
        << QStringList{"/select,\\\\server\\share\\Quillmere\\example data"};
    QTest::newRow("other") << int(Platform::Other) << "/r" << "" << "" << QStringList{};
}

void TestDispatch::exampleFolderCommands()
{
    QFETCH(int, platform);
    QFETCH(QString, respath);
    QFETCH(QString, appdata);
    QFETCH(QString, program);
    QFETCH(QStringList, arguments);
    // The last argument is the Windows directory, from which the path of explorer.exe is formed.
    // It is passed for the other platforms too, whose expected commands do not contain it.
    const auto command = qm::exampleFolderCommand(static_cast<Platform>(platform), respath, appdata,
                                                  QStringLiteral("C:\\Windows"));
    // A row without a program expects no command at all. The early return keeps the lines below
    // from reading an empty result.
    if (program.isEmpty()) {
        QVERIFY(!command);
        return;
    }
    QVERIFY(command);
    QCOMPARE(command->program, program);
    QCOMPARE(command->arguments, arguments);
}

// Supplies main with an application object, which the widgets need before the first window is
// made. The moc output is included afterwards because the class with Q_OBJECT is defined in this
// source file, not in a header.
QTEST_MAIN(TestDispatch)
#include "tst_dispatch.moc"
