#include "core/crs/catalogue.h"
#include "core/base/errors.h"
#include "core/formats/kmlwriter.h"
#include "core/crs/projdefs.h"
#include "core/compute/usersettings.h"
#include "widgets/inout.h"
#include "widgets/interaction.h"
#include "widgets/longstep.h"
#include "widgets/tooldialog.h"
#include "fakeoptions.h"
#include "testsupport.h"

#include <QCloseEvent>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>
#include <functional>
#include <stdexcept>
#include <type_traits>

using namespace qm;

namespace {

// A tool with one slot that runs a given body through the base's guard, and
// a reaction to new options that does the same.
class GuardedTool : public ToolDialog {
public:
    explicit GuardedTool(const ToolContext& context) : ToolDialog(context) {}
    void runSlot(const std::function<void()>& body)
    {
        guarded(body);
    }
    using ToolDialog::exportProgress;
    using ToolDialog::runExport;
    using ToolDialog::setErrorIcon;
    std::function<void()> onNewOptions;
    int closedCount = 0; // close requests that reached the window

    // A button whose click runs `body`, connected as the tools connect
    // their slots: to a member function, to a functor, or to a member
    // function of another object (a child widget).
    enum class Slot { Member, Functor, ChildMember };
    QPushButton* button(Slot kind, const std::function<void()>& body)
    {
        m_body = body;
        auto* b = new QPushButton(this);
        auto* child = new QPushButton(this);
        switch (kind) {
        case Slot::Member:
            connect(b, &QPushButton::clicked, this, &GuardedTool::memberSlot);
            break;
        case Slot::Functor:
            connect(b, &QPushButton::clicked, this, [this](bool) { m_body(); });
            break;
        case Slot::ChildMember:
            connect(b, &QPushButton::clicked, child, &QPushButton::toggle);
            connect(child, &QPushButton::toggled, this, &GuardedTool::memberSlot);
            child->setCheckable(true);
            break;
        }
        return b;
    }

protected:
    void settingsChanged() override
    {
        if (onNewOptions)
            onNewOptions();
    }

    void closeEvent(QCloseEvent* event) override
    {
        ++closedCount;
        ToolDialog::closeEvent(event);
    }

private:
    void memberSlot() { m_body(); }
    std::function<void()> m_body;
};

// A window of another kind (a browser, the options dialog) under the same
// guard, with the default box.
class GuardedWindow : public GuardedSlots<QDialog> {
public:
    QPushButton* button(const std::function<void()>& body)
    {
        auto* b = new QPushButton(this);
        connect(b, &QPushButton::clicked, this, [body] { body(); });
        return b;
    }
};

using FakeOptions = qmtest::FakeOptions;

using Thrower = std::function<void()>;

template <class E>
Thrower throwing(const char* text)
{
    return [text] { throw E(QString::fromUtf8(text)); };
}

} // namespace

Q_DECLARE_METATYPE(Thrower)

class TestToolDialog : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void guardShowsFailure_data();
    void guardShowsFailure();
    void guardQuietWithoutFailure();
    void connectedSlotsRunGuarded_data();
    void connectedSlotsRunGuarded();
    void takingInAFileUndoesWhatFailed();
    void newOptionsRunGuarded();
    void contextCarriesLiveSettings();
    void closeWaitsForTheWholeWork();
    void kmlSaveAsksOnceAboutTheFileWritten_data();
    void kmlSaveAsksOnceAboutTheFileWritten();
    void kmlSaveRefusesAReadOnlyFile();
};

void TestToolDialog::guardShowsFailure_data()
{
    QTest::addColumn<Thrower>("body");
    QTest::addColumn<bool>("readerError"); // information box whatever the tool's own icon
    QTest::addColumn<QString>("text");
    const char* input = "Input Northing cannot be empty or not a number.";
    QTest::newRow("angle reader") << throwing<LatitudeLongitudeError>("Input Latitude cannot be empty or not a number.")
                                  << true << "Input Latitude cannot be empty or not a number.";
    QTest::newRow("number reader") << throwing<InputDecimalError>(input) << true << input;
    QTest::newRow("CSV columns") << throwing<CoordinatesColumnError>("same column") << true << "same column";
    QTest::newRow("no file") << throwing<FileError>("Please choose a CSV file.") << true
                             << "Please choose a CSV file.";
    QTest::newRow("polygon") << throwing<PolygonError>("too few points") << true << "too few points";
    QTest::newRow("height") << throwing<HeightValueError>("no height") << true << "no height";
    QTest::newRow("PROJ") << throwing<ProjError>("Cannot transform E 1e+10, N 1000: outside") << false
                          << "Cannot transform E 1e+10, N 1000: outside";
    QTest::newRow("database") << throwing<detail::DatabaseError>("no such table: pcs") << false << "no such table: pcs";
    QTest::newRow("computation") << throwing<ComputationError>("pole") << false << "pole";
    QTest::newRow("other library") << Thrower([] { throw std::runtime_error("bad_alloc ün"); }) << false
                                   << "bad_alloc ün";
    QTest::newRow("memory ran out") << Thrower([] { throw std::bad_alloc(); }) << false << outOfMemoryMessage();
    QTest::newRow("file too large") << Thrower([] { throw FileTooLargeError(QStringLiteral("/data/big points.csv")); })
                                    << false
                                    << "The file is too large to be read into memory: /data/big points.csv.";
    QTest::newRow("memory ran out taking in a file")
        << Thrower([] {
               takeInFile(
                   QStringLiteral("/data/wide.csv"), [] { throw std::bad_alloc(); }, [] {});
           })
        << false << "The file is too large to be read into memory: /data/wide.csv.";
    QTest::newRow("no exception class") << Thrower([] { throw 42; }) << false << "An unexpected error occurred.";
}

void TestToolDialog::guardShowsFailure()
{
    QFETCH(Thrower, body);
    QFETCH(bool, readerError);
    QFETCH(QString, text);
    RecordingInteraction rec;
    ScopedInteraction use(rec);
    GuardedTool tool(ToolContext{});
    // The tools' default "Error" box is a warning; a tool may show its
    // failures as information boxes instead.
    for (const MessageIcon own : {MessageIcon::Warning, MessageIcon::Information}) {
        rec.clear();
        if (own != MessageIcon::Warning)
            tool.setErrorIcon(own);
        tool.runSlot(body);
        const auto boxes = rec.calls(RecordingInteraction::Call::MessageBox);
        QCOMPARE(boxes.size(), 1);
        QCOMPARE(boxes[0].parent.data(), &tool);
        QCOMPARE(boxes[0].message.title, QStringLiteral("Error"));
        QCOMPARE(boxes[0].message.text, text);
        QCOMPARE(boxes[0].message.icon, readerError ? MessageIcon::Information : own);
        QCOMPARE(boxes[0].message.buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
    }
}

void TestToolDialog::guardQuietWithoutFailure()
{
    RecordingInteraction rec;
    ScopedInteraction use(rec);
    GuardedTool tool(ToolContext{});
    bool ran = false;
    tool.runSlot([&] { ran = true; });
    QVERIFY(ran);
    QVERIFY(rec.calls().isEmpty());
}

void TestToolDialog::connectedSlotsRunGuarded_data()
{
    QTest::addColumn<int>("slot");
    QTest::addColumn<Thrower>("body");
    QTest::addColumn<QString>("text");
    using S = GuardedTool::Slot;
    for (const auto& [name, kind] : {std::pair{"member", S::Member}, std::pair{"functor", S::Functor},
                                     std::pair{"member of a child", S::ChildMember}}) {
        QTest::addRow("%s, memory", name) << int(kind) << Thrower([] { throw std::bad_alloc(); })
                                          << outOfMemoryMessage();
        QTest::addRow("%s, other library", name)
            << int(kind) << Thrower([] { throw std::length_error("vector::reserve"); }) << "vector::reserve";
        QTest::addRow("%s, ours", name) << int(kind) << throwing<ProjError>("outside") << "outside";
    }
}

void TestToolDialog::connectedSlotsRunGuarded()
{
    // A slot connected by the tool runs inside its guard, whatever it
    // throws: the failure is a box on the tool, and the program goes on.
    QFETCH(int, slot);
    QFETCH(Thrower, body);
    QFETCH(QString, text);
    RecordingInteraction rec;
    ScopedInteraction use(rec);
    // One "Error" box on the window per click.
    const auto shown = [&](QWidget* window, qsizetype clicks) {
        const auto boxes = rec.calls(RecordingInteraction::Call::MessageBox);
        QCOMPARE(boxes.size(), clicks);
        for (const auto& box : boxes) {
            QCOMPARE(box.parent.data(), window);
            QCOMPARE(box.message.title, QStringLiteral("Error"));
            QCOMPARE(box.message.text, text);
            QCOMPARE(box.message.icon, MessageIcon::Warning);
        }
    };
    GuardedTool tool(ToolContext{});
    QPushButton* button = tool.button(GuardedTool::Slot(slot), body);
    button->click();
    button->click();
    shown(&tool, 2);

    // Another window shows it in its own "Error" box.
    rec.clear();
    GuardedWindow window;
    window.button(body)->click();
    shown(&window, 1);
}

void TestToolDialog::takingInAFileUndoesWhatFailed()
{
    // Memory that runs out while a file is taken in: what was filled is
    // emptied again and the failure names the file; a failure of any other
    // kind is undone the same way and goes on as it was.
    QStringList steps;
    const auto fill = [&](const Thrower& failure) {
        return [&steps, failure] {
            steps << QStringLiteral("filled");
            failure();
        };
    };
    const auto undo = [&] { steps << QStringLiteral("emptied"); };
    QVERIFY_THROWS_EXCEPTION(FileTooLargeError,
                             takeInFile(QStringLiteral("p.csv"), fill([] { throw std::bad_alloc(); }), undo));
    QVERIFY_THROWS_EXCEPTION(std::runtime_error,
                             takeInFile(QStringLiteral("p.csv"), fill([] { throw std::runtime_error("x"); }), undo));
    takeInFile(QStringLiteral("p.csv"), fill([] {}), undo);
    QCOMPARE(steps, (QStringList{"filled", "emptied", "filled", "emptied", "filled"}));
}

void TestToolDialog::newOptionsRunGuarded()
{
    RecordingInteraction rec;
    ScopedInteraction use(rec);
    FakeOptions options;
    GuardedTool tool(toolContext(nullptr, &options, 1.0, QString(), QString(), QString()));
    tool.onNewOptions = [] { throw InputDecimalError(QStringLiteral("Input Height cannot be empty or not a number.")); };
    options.accept();
    const auto boxes = rec.calls(RecordingInteraction::Call::MessageBox);
    QCOMPARE(boxes.size(), 1);
    QCOMPARE(boxes[0].message.text, QStringLiteral("Input Height cannot be empty or not a number."));
    QCOMPARE(boxes[0].message.icon, MessageIcon::Information);
}

void TestToolDialog::contextCarriesLiveSettings()
{
    // An option accepted after the window opened shows in its next result:
    // the tool holds the options dialog's own settings, which cannot be
    // copied.
    static_assert(!std::is_copy_constructible_v<UserSettings>);
    FakeOptions options;
    GuardedTool tool(toolContext(nullptr, &options, 1.0, QString(), QString(), QString()));
    options.getSettings().setValue(QStringLiteral("GridCoordinatesDecimal"), 7);
    QCOMPARE(tool.settings().intValue(QStringLiteral("GridCoordinatesDecimal")), 7);
    // Without an options dialog the tool reads the built-in defaults.
    GuardedTool alone(ToolContext{});
    QCOMPARE(alone.settings().intValue(QStringLiteral("GridCoordinatesDecimal")),
             UserSettings().intValue(QStringLiteral("GridCoordinatesDecimal")));
}

void TestToolDialog::closeWaitsForTheWholeWork()
{
    // An export and a long step each held a close request in their own
    // way, layered where an export ran a step: the step's hold gave the
    // request back when the step ended, inside the export. Now one hold
    // serves both: a close requested anywhere in an export waits for the
    // whole export, and the window is then asked once, from the event loop.
    // An export that the event loop starts during a step does not run.
    RecordingInteraction rec;
    ScopedInteraction use(rec);
    GuardedTool tool(ToolContext{});
    tool.show();
    QVERIFY(QTest::qWaitForWindowExposed(&tool));
    const auto closeFromEventLoop = [&] { QTimer::singleShot(0, &tool, [&] { QVERIFY(!tool.close()); }); };
    bool visibleAfterStep = false;
    bool secondExportRan = false;
    tool.runExport([&] {
        QVERIFY(tool.exportRunning());
        closeFromEventLoop();
        tool.exportProgress()(1, 3);
        LongStep step(&tool, QStringLiteral("Tool"), QStringLiteral("Writing ..."));
        QVERIFY(!step.refused());
        QVERIFY(step.run([&](const ProgressCallback& progress) {
            closeFromEventLoop();
            QTimer::singleShot(0, &tool, [&] { tool.runExport([&] { secondExportRan = true; }); });
            progress(2, 3);
        }));
        visibleAfterStep = tool.isVisible();
    });
    QVERIFY(visibleAfterStep);
    QVERIFY(!secondExportRan);
    QVERIFY(!tool.exportRunning());
    QVERIFY(tool.isVisible());
    QCOMPARE(tool.closedCount, 0);
    QCoreApplication::processEvents();
    QVERIFY(!tool.isVisible());
    QCOMPARE(tool.closedCount, 1);
    QVERIFY(!QApplication::overrideCursor());
}

void TestToolDialog::kmlSaveAsksOnceAboutTheFileWritten_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("existing"); // empty: none
    QTest::addColumn<int>("answer");
    QTest::addColumn<QString>("written");  // empty: nothing written
    QTest::newRow("new file") << "a.kml" << "" << int(QMessageBox::No) << "a.kml";
    QTest::newRow("there, Yes") << "a.kml" << "a.kml" << int(QMessageBox::Yes) << "a.kml";
    QTest::newRow("there, No") << "a.kml" << "a.kml" << int(QMessageBox::No) << "";
    // The name settled with its suffix is the one asked about.
    QTest::newRow("suffix appended, there, No") << "a" << "a.kml" << int(QMessageBox::No) << "";
    QTest::newRow("suffix appended, unrelated file of the typed name") << "a" << "a" << int(QMessageBox::No) << "a.kml";
}

// Before: the file dialog asked, on its own, about the name typed.
void TestToolDialog::kmlSaveAsksOnceAboutTheFileWritten()
{
    QFETCH(QString, typed);
    QFETCH(QString, existing);
    QFETCH(int, answer);
    QFETCH(QString, written);
    QTemporaryDir dir;
    if (!existing.isEmpty())
        QVERIFY(qmtest::writeFile(dir.filePath(existing), "keep"));
    RecordingInteraction rec;
    ScopedInteraction use(rec);
    rec.fileAnswers.enqueue({dir.filePath(typed), QString()});
    rec.messageAnswers.enqueue(QMessageBox::StandardButton(answer));
    KmlDocument kml;
    kml.addPoint({.name = QStringLiteral("P1"), .coordinate = {100.5, 13.75, 0.0}});
    QWidget parent;
    const std::optional<QString> saved = saveKmlDocument(&parent, kml);

    const auto saves = rec.calls(RecordingInteraction::Call::SaveFile);
    QCOMPARE(saves.size(), 1);
    QVERIFY(saves[0].file.options.testFlag(QFileDialog::DontConfirmOverwrite));
    const auto boxes = rec.calls(RecordingInteraction::Call::MessageBox);
    const bool asked = !existing.isEmpty() && existing.endsWith(QStringLiteral(".kml"));
    QCOMPARE(boxes.size(), asked ? 1 : 0);
    if (asked)
        QVERIFY(boxes[0].message.text.contains(dir.filePath(existing)));
    if (written.isEmpty()) {
        QVERIFY(!saved);
        QCOMPARE(qmtest::readFile(dir.filePath(existing)), QByteArray("keep"));
        QVERIFY(rec.calls(RecordingInteraction::Call::OpenUrl).isEmpty());
    } else {
        QCOMPARE(saved, std::optional<QString>(dir.filePath(written)));
        QCOMPARE(qmtest::readFile(dir.filePath(written)), kml.toXml());
        QCOMPARE(rec.calls(RecordingInteraction::Call::OpenUrl).size(), 1);
        if (existing != written && !existing.isEmpty())
            QCOMPARE(qmtest::readFile(dir.filePath(existing)), QByteArray("keep"));
    }
}

// Before: as root the read-only file was replaced.
void TestToolDialog::kmlSaveRefusesAReadOnlyFile()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("a.kml"));
    QVERIFY(qmtest::writeFile(path, "keep"));
    QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
    RecordingInteraction rec;
    ScopedInteraction use(rec);
    rec.fileAnswers.enqueue({path, QString()});
    KmlDocument kml;
    kml.addPoint({.name = QStringLiteral("P1"), .coordinate = {100.5, 13.75, 0.0}});
    QVERIFY(!saveKmlDocument(nullptr, kml));
    const auto boxes = rec.calls(RecordingInteraction::Call::MessageBox);
    QCOMPARE(boxes.size(), 1);
    QCOMPARE(boxes[0].message.title, QStringLiteral("Error"));
    QCOMPARE(boxes[0].message.text, QStringLiteral("Cannot write %1: the file is read-only.").arg(path));
    QCOMPARE(qmtest::readFile(path), QByteArray("keep"));
    QVERIFY(rec.calls(RecordingInteraction::Call::OpenUrl).isEmpty());
}

QTEST_MAIN(TestToolDialog)
#include "tst_tooldialog.moc"
