/*
 * Checks the one interface through which the program shows boxes, dialogs, maps and progress
 * windows and starts processes. The recording form opens nothing: it logs each call and answers
 * from queues that a test fills beforehand, while QtInteraction puts up real dialogs. A real
 * dialog blocks its caller, so those tests first arrange an inspection with whenShown, which then
 * runs inside the dialog's own event loop and closes it. The last tests cover LongStep, whose body
 * reports through a callback. That callback lets the event loop run and returns false on cancel,
 * whereupon the body throws CancelledError and run() gives no value.
 */
#include "testsupport.h"
#include "widgets/interaction.h"
#include "widgets/longstep.h"

#include <QApplication>
#include <QColorDialog>
#include <QDialog>
#include <QFileDialog>
#include <QPointer>
#include <QProgressDialog>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QThread>
#include <QtTest>
#include <functional>

using qm::RecordingInteraction;
using Call = qm::RecordingInteraction::Call;

class TestInteraction : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void productionFormIsTheDefault();
    void scopedFormsNestAndRestore();
    void messageBoxesAreRecorded();
    void messageAnswers_data();
    void messageAnswers();
    void fileDialogsAnswerFromQueue();
    void parentIsNotKeptAlive();
    void openLocalFileMakesAFileUrl_data();
    void openLocalFileMakesAFileUrl();
    void processesAndMapsAreRecorded();
    void colourDialogAnswersFromQueue();
    void productionMessageBox();
    void productionColourDialog();
    void productionSaveDialogAppendsSuffix();
    void productionProcessTakesArgumentsAsTheyAre();
    void longStepIsRecordedAndCancelled();
    void productionProgressWindowShowsAndCancels();
    void secondStepOnAWindowIsRefused();
    void windowGoesDuringAStep_data();
    void windowGoesDuringAStep();

private:
    // Runs `inspect` on the first top-level widget of type T once a modal
    // loop is running.
    template <typename T>
    static void whenShown(const std::function<void(T*)>& inspect);
};

// Call this before the blocking call. It only starts a timer and returns; the timer fires once the
// dialog runs its event loop. The inspection has to close the dialog, or the test stays inside
// that loop.
template <typename T>
void TestInteraction::whenShown(const std::function<void(T*)>& inspect)
{
    // Without a parent the timer outlives this function, which it must, and it deletes itself once
    // it has found its widget. Until then it looks again every 10 milliseconds.
    auto* timer = new QTimer;
    timer->setInterval(10);
    // Captured by value because the function has returned long before the timer fires.
    QObject::connect(timer, &QTimer::timeout, timer, [timer, inspect] {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            // A dialog is in the list of top-level widgets as soon as it is created; waiting until
            // it is visible ensures that it has been set up and shown.
            if (auto* found = qobject_cast<T*>(widget); found && found->isVisible()) {
                // Stopped before the inspection, which may itself run events: another tick would
                // inspect the same dialog twice.
                timer->stop();
                // Deleted later and not at once, because the running lambda and its copy of
                // inspect belong to this timer's connection.
                timer->deleteLater();
                inspect(found);
                // The inspection may have closed or destroyed widgets that are still in the list,
                // so the loop must not go on.
                return;
            }
        }
    });
    timer->start();
}

void TestInteraction::productionFormIsTheDefault()
{
    // Holds only while no test has left its own form installed, which is why the other tests use
    // ScopedInteraction or put the production form back.
    QVERIFY(dynamic_cast<qm::QtInteraction*>(&qm::interaction()));
}

void TestInteraction::scopedFormsNestAndRestore()
{
    // Kept to check at the end that the very same object is back, not merely one of the same type.
    qm::Interaction* production = &qm::interaction();
    RecordingInteraction outer;
    RecordingInteraction inner;
    {
        qm::ScopedInteraction useOuter(outer);
        QCOMPARE(&qm::interaction(), &outer);
        {
            qm::ScopedInteraction useInner(inner);
            QCOMPARE(&qm::interaction(), &inner);
            // Goes to the innermost form alone; the counts below show that the outer one does not
            // record it as well.
            qm::interaction().information(nullptr, QStringLiteral("Error"), QStringLiteral("inner"));
        }
        QCOMPARE(&qm::interaction(), &outer);
        qm::interaction().information(nullptr, QStringLiteral("Error"), QStringLiteral("outer"));
    }
    QCOMPARE(&qm::interaction(), production);
    QCOMPARE(inner.calls().size(), 1);
    QCOMPARE(inner.calls()[0].message.text, QStringLiteral("inner"));
    QCOMPARE(outer.calls().size(), 1);
    QCOMPARE(outer.calls()[0].message.text, QStringLiteral("outer"));

    // setInteraction hands back what was there; nullptr is the production form.
    QCOMPARE(qm::setInteraction(&outer), production);
    // Also puts the production form back before the local objects go out of scope, so no pointer
    // to them remains installed for the tests that follow.
    QCOMPARE(qm::setInteraction(nullptr), &outer);
    QCOMPARE(&qm::interaction(), production);
}

void TestInteraction::messageBoxesAreRecorded()
{
    // Declared before the ScopedInteraction, here and in the other tests, so that it is destroyed
    // after it: the former form is back before the recorder goes.
    RecordingInteraction rec;
    qm::ScopedInteraction use(rec);
    QWidget tool;
    qm::interaction().information(&tool, QStringLiteral("Error"), QStringLiteral("Input Latitude cannot be empty or not a number."));
    qm::interaction().warning(&tool, QStringLiteral("Input Error"), QStringLiteral("Latitude or Longitude cannot be empty."));
    qm::interaction().critical(nullptr, QStringLiteral("Error"), QStringLiteral("<b>not bold</b>"));
    // No answer is queued, which is allowed: the recorder then returns the default button.
    qm::interaction().question(nullptr, QStringLiteral("Store point to Geo Database."),
        QStringLiteral("Do you want to store geographic point coordinates to Geo Database ?"),
        QMessageBox::Yes | QMessageBox::No, QMessageBox::No, qm::MessageIcon::NoIcon);

    const auto boxes = rec.calls(Call::MessageBox);
    QCOMPARE(boxes.size(), 4);
    // The log notes the parent as passed, or null as for the third box.
    QCOMPARE(boxes[0].parent.data(), &tool);
    QCOMPARE(boxes[0].message.icon, qm::MessageIcon::Information);
    QCOMPARE(boxes[0].message.title, QStringLiteral("Error"));
    QCOMPARE(boxes[0].message.text, QStringLiteral("Input Latitude cannot be empty or not a number."));
    // A box given only a title and a text has a single OK button.
    QCOMPARE(boxes[0].message.buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
    QCOMPARE(boxes[1].message.icon, qm::MessageIcon::Warning);
    QCOMPARE(boxes[1].message.title, QStringLiteral("Input Error"));
    QCOMPARE(boxes[2].message.icon, qm::MessageIcon::Critical);
    QVERIFY(boxes[2].parent.isNull());
    // Message texts are plain text unless a caller asks otherwise.
    QCOMPARE(boxes[2].message.textFormat, Qt::PlainText);
    // The icon passed by the caller counts, even for a question.
    QCOMPARE(boxes[3].message.icon, qm::MessageIcon::NoIcon);
    QCOMPARE(boxes[3].message.buttons, QMessageBox::Yes | QMessageBox::No);
    QCOMPARE(boxes[3].message.defaultButton, QMessageBox::No);
    // The unfiltered list has the same length, so the boxes left no entries of another kind.
    QCOMPARE(rec.calls().size(), 4);
    rec.clear();
    QVERIFY(rec.calls().isEmpty());
}

// The rows follow the order in which the recorder looks for an answer: the queue, the default
// button, the only button, and NoButton if none of these decides. Values are plain integers so
// that they fit into test columns.
void TestInteraction::messageAnswers_data()
{
    QTest::addColumn<int>("buttons");
    QTest::addColumn<int>("defaultButton");
    QTest::addColumn<QList<int>>("queued");
    QTest::addColumn<QList<int>>("answers");
    const int yesNo = QMessageBox::Yes | QMessageBox::No;
    // One queued answer for two questions: the first takes Yes from the queue, the second finds it
    // empty and falls back on the default, No.
    QTest::newRow("queue first") << yesNo << int(QMessageBox::No)
                                 << QList<int>{QMessageBox::Yes} << QList<int>{QMessageBox::Yes, QMessageBox::No};
    QTest::newRow("default button") << yesNo << int(QMessageBox::Yes) << QList<int>{}
                                    << QList<int>{QMessageBox::Yes};
    QTest::newRow("the only button") << int(QMessageBox::Ok) << int(QMessageBox::NoButton)
                                     << QList<int>{} << QList<int>{QMessageBox::Ok};
    // With two buttons and no default there is nothing to choose by, so the answer is NoButton; a
    // test that cares has to queue one.
    QTest::newRow("no default of two") << yesNo << int(QMessageBox::NoButton) << QList<int>{}
                                       << QList<int>{QMessageBox::NoButton};
}

void TestInteraction::messageAnswers()
{
    QFETCH(int, buttons);
    QFETCH(int, defaultButton);
    QFETCH(QList<int>, queued);
    QFETCH(QList<int>, answers);
    RecordingInteraction rec;
    for (int answer : queued)
        rec.messageAnswers.enqueue(static_cast<QMessageBox::StandardButton>(answer));
    qm::MessageBoxRequest request;
    request.buttons = QMessageBox::StandardButtons(buttons);
    request.defaultButton = static_cast<QMessageBox::StandardButton>(defaultButton);
    // Asks as many times as there are expected answers, on one recorder, so the queue empties on
    // the way. The request goes straight to the recorder; nothing is installed.
    for (int expected : answers)
        QCOMPARE(int(rec.messageBox(request)), expected);
}

void TestInteraction::fileDialogsAnswerFromQueue()
{
    RecordingInteraction rec;
    qm::ScopedInteraction use(rec);
    // Open and save dialogs share this queue and take from it in the order of the calls, so the
    // answers must be queued in that order. Directories have a queue of their own.
    rec.fileAnswers.enqueue({QStringLiteral("/data/in.csv"), QStringLiteral("CSV(*.csv)")});
    rec.fileAnswers.enqueue({QStringLiteral("/data/out.xlsx"), QStringLiteral("Excel (*.xlsx)")});
    rec.directoryAnswers.enqueue(QStringLiteral("/data"));

    qm::FileDialogRequest open;
    open.caption = QStringLiteral("Open File");
    open.filter = QStringLiteral("CSV(*.csv)");
    const auto opened = qm::interaction().getOpenFileName(open);
    QCOMPARE(opened.path, QStringLiteral("/data/in.csv"));
    QVERIFY(!opened.cancelled());

    qm::FileDialogRequest save;
    save.caption = QStringLiteral("Save as...");
    save.filter = QStringLiteral("Excel (*.xlsx);;CSV (*.csv);;ESRI Shape file (*.shp)");
    save.options = QFileDialog::DontUseNativeDialog;
    const auto saved = qm::interaction().getSaveFileName(save);
    QCOMPARE(saved.path, QStringLiteral("/data/out.xlsx"));
    // The chosen filter is returned with the path; the caller needs it when several file types are
    // on offer.
    QCOMPARE(saved.selectedFilter, QStringLiteral("Excel (*.xlsx)"));

    QCOMPARE(qm::interaction().getExistingDirectory({}), QStringLiteral("/data"));

    // Empty queues: the user cancelled.
    const auto cancelled = qm::interaction().getSaveFileName(save);
    QVERIFY(cancelled.cancelled());
    QVERIFY(cancelled.selectedFilter.isEmpty());
    QVERIFY(qm::interaction().getOpenFileName(open).cancelled());
    QVERIFY(qm::interaction().getExistingDirectory({}).isEmpty());

    const auto calls = rec.calls();
    // Three answered calls and three cancelled ones: a cancelled dialog is recorded too.
    QCOMPARE(calls.size(), 6);
    QCOMPARE(calls[0].kind, Call::OpenFile);
    QCOMPARE(calls[0].file.caption, QStringLiteral("Open File"));
    QCOMPARE(calls[1].kind, Call::SaveFile);
    QCOMPARE(calls[1].file.filter, save.filter);
    // The single option is wrapped because QCOMPARE needs the same type on both sides.
    QCOMPARE(calls[1].file.options, QFileDialog::Options(QFileDialog::DontUseNativeDialog));
    QCOMPARE(calls[2].kind, Call::Directory);
}

// The recorder may outlive the widgets that its log names, so an entry must turn null when its
// widget is deleted and not keep a dangling address.
void TestInteraction::parentIsNotKeptAlive()
{
    RecordingInteraction rec;
    auto* tool = new QWidget;
    rec.information(tool, QStringLiteral("Error"), QStringLiteral("x"));
    QCOMPARE(rec.calls()[0].parent.data(), tool);
    // Deleted by hand so that the same log entry can be read before and after.
    delete tool;
    QVERIFY(rec.calls()[0].parent.isNull());
}

void TestInteraction::openLocalFileMakesAFileUrl_data()
{
    QTest::addColumn<QString>("path");
    QTest::newRow("plain") << "/home/user/points.kml";
    QTest::newRow("blanks") << "/home/user/my points/area 1.kml";
    // Every special character here would change a path that was read as URL text: "#" would start
    // a fragment, "?" a query, and "%20" would become a blank.
    QTest::newRow("URL characters") << "/home/user/a#1?x=%20&y.kml";
    QTest::newRow("non-ASCII") << "/home/user/Zürich Łódź.kml";
}

void TestInteraction::openLocalFileMakesAFileUrl()
{
    QFETCH(QString, path);
    RecordingInteraction rec;
    // A single failure is queued, so the first call returns false and the second shows the answer
    // of an empty queue.
    rec.openUrlAnswers.enqueue(false);
    QVERIFY(!rec.openLocalFile(path));
    QVERIFY(rec.openLocalFile(path)); // empty queue: success
    const auto opened = rec.calls(Call::OpenUrl);
    QCOMPARE(opened.size(), 2);
    QVERIFY(opened[0].url.isLocalFile());
    QCOMPARE(opened[0].url.scheme(), QStringLiteral("file"));
    // The whole path comes back: no part is taken as query or fragment.
    QCOMPARE(opened[0].url.toLocalFile(), path);
    // The complement of the path check: nothing may have moved into a query or a fragment.
    QVERIFY(!opened[0].url.hasQuery());
    QVERIFY(!opened[0].url.hasFragment());
}

void TestInteraction::processesAndMapsAreRecorded()
{
    RecordingInteraction rec;
    qm::ScopedInteraction use(rec);
    rec.processAnswers.enqueue(false);
    // Blanks, a semicolon and a command after it: the folder has to stay one element of the
    // argument list.
    const QString folder = QStringLiteral("/opt/Quillmere/Resources/example data; rm -rf ~");
    QVERIFY(!qm::interaction().startDetached(QStringLiteral("xdg-open"), {folder}));
    // The queue is empty by now, and a start without a queued answer counts as successful.
    QVERIFY(qm::interaction().startDetached(QStringLiteral("open"), {folder}));

    QWidget tool;
    qm::MapRequest map;
    map.parent = &tool;
    map.ratio = 1.5;
    map.title = QStringLiteral("Geodesic Distance");
    map.respath = QStringLiteral("/opt/Quillmere/Resources");
    map.html = QStringLiteral("<html><head><title>map</title></head></html>");
    // The recorder has no window to return, so code under test must cope with a null result from
    // showMap.
    QCOMPARE(qm::interaction().showMap(map), nullptr);

    const auto started = rec.calls(Call::StartProcess);
    QCOMPARE(started.size(), 2);
    QCOMPARE(started[0].program, QStringLiteral("xdg-open"));
    // One argument, unchanged and without added quotes.
    QCOMPARE(started[0].arguments, QStringList{folder});
    QCOMPARE(started[1].program, QStringLiteral("open"));
    const auto maps = rec.calls(Call::ShowMap);
    QCOMPARE(maps.size(), 1);
    QCOMPARE(maps[0].parent.data(), &tool);
    QCOMPARE(maps[0].map.ratio, 1.5);
    QCOMPARE(maps[0].map.title, map.title);
    QCOMPARE(maps[0].map.respath, map.respath);
    QCOMPARE(maps[0].map.html, map.html);
}

void TestInteraction::colourDialogAnswersFromQueue()
{
    RecordingInteraction rec;
    qm::ScopedInteraction use(rec);
    rec.colorAnswers.enqueue(QColor(QStringLiteral("#aa55ff")));
    // A queued empty value is an answer in itself, the cancelled dialog. It gives the same result
    // as an empty queue, but keeps its place between other answers.
    rec.colorAnswers.enqueue(std::nullopt);

    const QColor start(QStringLiteral("#123456"));
    QCOMPARE(qm::interaction().getColor(start), std::optional<QColor>(QColor(QStringLiteral("#aa55ff"))));
    QVERIFY(!qm::interaction().getColor(std::nullopt).has_value()); // answered: cancelled
    QVERIFY(!qm::interaction().getColor(start).has_value());        // empty queue: cancelled

    const auto calls = rec.calls(Call::ColorDialog);
    QCOMPARE(calls.size(), 3);
    QCOMPARE(calls[0].initialColor, std::optional<QColor>(start));
    // A missing start colour is recorded as missing and not replaced by a default colour.
    QVERIFY(!calls[1].initialColor.has_value());
    QVERIFY(calls[0].parent.isNull());
}

void TestInteraction::productionColourDialog()
{
    // Used directly and not installed, since the test calls its methods itself.
    qm::QtInteraction form;
    struct Seen {
        bool shown = false;
        QColor current;
        QWidget* parent = nullptr;
    } seen;
    // Notes what the dialog looks like; the comparisons follow after it has closed.
    auto look = [&seen](QColorDialog* dialog) {
        seen.shown = true;
        seen.current = dialog->currentColor();
        seen.parent = dialog->parentWidget();
    };

    // Starts from the given colour, has no parent; OK gives the current colour.
    whenShown<QColorDialog>([&](QColorDialog* dialog) {
        // Must come before the colour is changed, or the note would hold the new colour and not
        // the start colour.
        look(dialog);
        dialog->setCurrentColor(QColor(0x01, 0x02, 0x03));
        dialog->accept();
    });
    // Blocks until the inspection above accepts the dialog.
    const auto chosen = form.getColor(QColor(QStringLiteral("#ffff7f")));
    QVERIFY(seen.shown);
    QCOMPARE(seen.current.name(), QStringLiteral("#ffff7f"));
    QCOMPARE(seen.parent, nullptr);
    QVERIFY(chosen.has_value());
    // The start colour was #ffff7f, so this value can only come from the change made in the
    // dialog.
    QCOMPARE(chosen->name(), QStringLiteral("#010203"));

    // Cancel gives no value.
    seen = {};
    whenShown<QColorDialog>([&](QColorDialog* dialog) {
        look(dialog);
        dialog->reject();
    });
    QVERIFY(!form.getColor(std::nullopt).has_value());
    // Without this the empty result could also come from a dialog that never appeared.
    QVERIFY(seen.shown);
}

// A real message box is shown twice: as a question with all its settings given, then as a plain
// information box with the defaults.
void TestInteraction::productionMessageBox()
{
    // What the shown boxes looked like; read while they are up, compared after
    // they are closed, so that a mismatch never leaves a box waiting.
    struct Seen {
        bool shown = false;
        QString title, text;
        Qt::TextFormat format = Qt::AutoText;
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        QWidget* parent = nullptr;
        QMessageBox::StandardButtons buttons;
        bool defaultIsNo = false;
    } seen;
    auto look = [&seen](QMessageBox* box) {
        seen.shown = true;
        seen.title = box->windowTitle();
        seen.text = box->text();
        seen.format = box->textFormat();
        seen.icon = box->icon();
        seen.parent = box->parentWidget();
        seen.buttons = box->standardButtons();
        // The first test matters: a box without a default button gives null, and so does button()
        // for a button that is not there. Comparing the two nulls would wrongly report No as the
        // default.
        seen.defaultIsNo = box->defaultButton() && box->defaultButton() == box->button(QMessageBox::No);
    };

    QWidget tool;
    qm::QtInteraction form;
    whenShown<QMessageBox>([&](QMessageBox* box) {
        look(box);
        // Presses the button that is not the default, so the answer must come from the click.
        box->button(QMessageBox::Yes)->click();
    });
    const auto answer = form.question(&tool, QStringLiteral("Store point to Geo Database."),
        QStringLiteral("<b>P1</b> ?"), QMessageBox::Yes | QMessageBox::No, QMessageBox::No,
        qm::MessageIcon::NoIcon);
    QVERIFY(seen.shown);
    QCOMPARE(answer, QMessageBox::Yes);
    QCOMPARE(seen.title, QStringLiteral("Store point to Geo Database."));
    // The tags come back as typed and, with the plain format checked next, are shown as characters
    // and not as bold text.
    QCOMPARE(seen.text, QStringLiteral("<b>P1</b> ?"));
    QCOMPARE(seen.format, Qt::PlainText);
    QCOMPARE(seen.icon, QMessageBox::NoIcon);
    QCOMPARE(seen.parent, &tool);
    QCOMPARE(seen.buttons, QMessageBox::Yes | QMessageBox::No);
    QVERIFY(seen.defaultIsNo);

    // Cleared so that the second box is judged by its own values and not by those left from the
    // first.
    seen = Seen();
    whenShown<QMessageBox>([&](QMessageBox* box) {
        look(box);
        box->button(QMessageBox::Ok)->click();
    });
    form.information(&tool, QStringLiteral("Error"), QStringLiteral("Input Height cannot be empty or not a number."));
    QVERIFY(seen.shown);
    QCOMPARE(seen.icon, QMessageBox::Information);
    QCOMPARE(seen.title, QStringLiteral("Error"));
    QCOMPARE(seen.buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
}

void TestInteraction::productionSaveDialogAppendsSuffix()
{
    // Removed with its contents when the test ends.
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    qm::QtInteraction form;
    qm::FileDialogRequest request;
    request.caption = QStringLiteral("Save to KML");
    request.directory = dir.path();
    request.filter = QStringLiteral("KML file (*.kml);;All files (*.*)");
    request.defaultSuffix = QStringLiteral("kml");
    // Qt's own dialog is required: whenShown looks for a visible QFileDialog among the widgets,
    // and a native dialog would not be one.
    request.options = QFileDialog::DontUseNativeDialog;
    bool shown = false;
    QString title;
    QFileDialog::AcceptMode mode = QFileDialog::AcceptOpen;
    QStringList filters;
    whenShown<QFileDialog>([&](QFileDialog* dialog) {
        shown = true;
        title = dialog->windowTitle();
        mode = dialog->acceptMode();
        filters = dialog->nameFilters();
        // A name without a suffix, so that the dialog has to add ".kml".
        dialog->selectFile(QStringLiteral("points"));
        // Called by name through the meta-object because accept() is protected in QFileDialog.
        QMetaObject::invokeMethod(dialog, "accept");
    });
    const auto result = form.getSaveFileName(request);
    QVERIFY(shown);
    QCOMPARE(title, QStringLiteral("Save to KML"));
    QCOMPARE(mode, QFileDialog::AcceptSave);
    // The filter string is split at each ";;".
    QCOMPARE(filters, (QStringList{QStringLiteral("KML file (*.kml)"), QStringLiteral("All files (*.*)")}));
    QCOMPARE(result.path, QDir(dir.path()).filePath(QStringLiteral("points.kml")));
    QCOMPARE(result.selectedFilter, QStringLiteral("KML file (*.kml)"));

    // Reset so that the second dialog has to prove by itself that it was shown.
    shown = false;
    whenShown<QFileDialog>([&](QFileDialog* dialog) {
        shown = true;
        dialog->reject();
    });
    const auto cancelled = form.getSaveFileName(request);
    QVERIFY(shown);
    QVERIFY(cancelled.cancelled());
}

void TestInteraction::productionProcessTakesArgumentsAsTheyAre()
{
    // A name full of shell syntax reaches the program as one argument.
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString odd = dir.filePath(QStringLiteral("a b; touch injected $(echo x)"));
    qm::QtInteraction form;
    // Program and arguments are passed separately, so there is no command line for a shell to take
    // apart.
    QVERIFY(form.startDetached(QStringLiteral("touch"), {odd}));
    // The process runs on its own after the call has returned, so the file may appear a little
    // later; the macro checks repeatedly until it does.
    QTRY_VERIFY(QFileInfo::exists(odd));
    // If a shell had read the name, the part after the semicolon would have created this file in
    // the working directory. The next line looks in the temporary folder too.
    QVERIFY(!QFileInfo::exists(QStringLiteral("injected")));
    QVERIFY(!QFileInfo::exists(dir.filePath(QStringLiteral("injected"))));
    // Exactly one file: the name was not split at its blanks either.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files).size(), 1);

    // A program that cannot be started is reported by the return value.
    QVERIFY(!form.startDetached(dir.filePath(QStringLiteral("no-such-program")), {}));
}

void TestInteraction::longStepIsRecordedAndCancelled()
{
    // The recording form records the progress window with its parent and
    // texts, is told every update the step makes (the first at once), and
    // presses Cancel after the number of updates the test gave: the step
    // ends with no value.
    RecordingInteraction rec;
    qm::ScopedInteraction use(rec);
    QWidget window;
    // Reports 21 times with 10 milliseconds between reports, about 200 in all, and returns 20.
    // Both steps below use it, so only the cancelling makes their results differ.
    const auto body = [](const qm::ProgressCallback& progress) {
        for (qint64 i = 0;; ++i) {
            // The contract of each body: false means cancelled, and the body leaves by throwing.
            // run() catches this and returns no value.
            if (!progress(i, 1000))
                throw qm::CancelledError();
            if (i == 20)
                return i;
            QThread::msleep(10);
        }
    };
    std::optional<qint64> ended;
    {
        // The block ends this step before the next one is created on the same window.
        qm::LongStep step(&window, QStringLiteral("Tool"), QStringLiteral("Reading ..."));
        ended = step.run(body);
    }
    QCOMPARE(ended, std::optional<qint64>(20));
    const QList<Call> calls = rec.calls(Call::Progress);
    QCOMPARE(calls.size(), 1);
    QCOMPARE(calls[0].parent.data(), &window);
    QCOMPARE(calls[0].progress.title, QStringLiteral("Tool"));
    QCOMPARE(calls[0].progress.label, QStringLiteral("Reading ..."));
    // Only a lower bound, since the number of updates may depend on timing.
    QVERIFY(rec.progressUpdates >= 1);

    // Cancels after the first update, so the body is stopped long before it could return 20.
    rec.progressCancelAfter.enqueue(1);
    qm::LongStep cancelled(&window, QStringLiteral("Tool"), QStringLiteral("Reading ..."));
    QCOMPARE(cancelled.run(body), std::nullopt);
}

void TestInteraction::productionProgressWindowShowsAndCancels()
{
    // The production form: a step that runs past PROGRESS_DELAY_MS shows a
    // progress window, window-modal over the step's window, whose Cancel
    // ends the step; the window goes with the step. Nothing waits on it:
    // the step's own reports run the event loop.
    QWidget window;
    window.show();
    // The progress window is placed over this one, so it has to be on screen first.
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // Turns null when the progress window is destroyed, which the last check of this test relies
    // on.
    QPointer<QProgressDialog> shown;
    bool clicked = false;
    Qt::WindowModality modality = Qt::NonModal;
    QString label;
    std::optional<int> ended;
    {
        // Until it is cancelled: a window that never shows fails here.
        qmtest::HangGuard guard(QStringLiteral("a progress window that never shows"));
        qm::LongStep step(&window, QStringLiteral("Tool"), QStringLiteral("Computing ..."));
        // The return type is spelled out because the body has no return statement: it would be
        // deduced as void, and run() could not give an optional int.
        ended = step.run([&](const qm::ProgressCallback& progress) -> int {
            // Has no end of its own; only the cancelled report leaves it.
            for (int i = 0;; ++i) {
                if (!progress(i, 100000))
                    throw qm::CancelledError();
                // Searched for again in each round, because the window need not exist before the
                // delay has passed. The step makes it a child of its own window.
                if (!shown)
                    shown = window.findChild<QProgressDialog*>();
                if (shown && shown->isVisible() && !clicked) {
                    modality = shown->windowModality();
                    label = shown->labelText();
                    const auto buttons = shown->findChildren<QPushButton*>();
                    // The Cancel button is expected to be the only one; with any other number
                    // nothing is pressed. The click takes effect at the next report, which then
                    // returns false.
                    if (buttons.size() == 1)
                        buttons.first()->click();
                    // The appearance is read and the button pressed in one round only.
                    clicked = true;
                }
                QThread::msleep(2);
            }
        });
    }
    QVERIFY(clicked);
    QCOMPARE(modality, Qt::WindowModal);
    QCOMPARE(label, QStringLiteral("Computing ..."));
    QCOMPARE(ended, std::nullopt);
    // The dialog is gone together with the step and does not wait for its parent window.
    QVERIFY(!shown);
}

void TestInteraction::secondStepOnAWindowIsRefused()
{
    // A step let the event loop run, and whatever it ran could start a
    // second step on the same window inside the first: two progress windows
    // over one window, the first one's Cancel dead until the second ended.
    // Now a step that the event loop starts on a working window is refused
    // (no progress window, its body does not run); one on another window,
    // and one the step starts itself, run.
    RecordingInteraction rec;
    qm::ScopedInteraction use(rec);
    QWidget window;
    QWidget other;
    // What became of a second step: whether it was refused, whether its body ran, and what it
    // returned. Each starts out as not refused, not run and without a value.
    struct Second {
        bool refused = false;
        bool bodyRan = false;
        std::optional<int> value;
    };
    // Creates and runs a complete step in one call. A refused step may still be run; run() then
    // returns no value and leaves the body alone.
    const auto startOn = [](QWidget* on, Second& second) {
        qm::LongStep step(on, QStringLiteral("Tool"), QStringLiteral("Second ..."));
        second.refused = step.refused();
        second.value = step.run([&](const qm::ProgressCallback& progress) {
            second.bodyRan = true;
            progress(0, 1);
            return 2;
        });
    };
    // Declared before the first step, because the timers and the queued signal write to these by
    // reference while it runs.
    Second fromTimer;
    Second fromSignal;
    Second onOther;
    Second nested;
    QObject sender;
    // Queued, so changing the object's name only posts the call; it is delivered when the event
    // loop runs, like the timers below.
    QObject::connect(&sender, &QObject::objectNameChanged, &window, [&] { startOn(&window, fromSignal); },
                     Qt::QueuedConnection);
    qm::LongStep first(&window, QStringLiteral("Tool"), QStringLiteral("First ..."));
    const std::optional<int> value = first.run([&](const qm::ProgressCallback& progress) {
        // None of these three starts anything yet. They wait for the event loop, which runs inside
        // the next report.
        QTimer::singleShot(0, &window, [&] { startOn(&window, fromTimer); });
        sender.setObjectName(QStringLiteral("queued"));
        QTimer::singleShot(0, &other, [&] { startOn(&other, onOther); });
        // The three waiting calls are carried out within this report, while the first step is at
        // work on its window.
        if (!progress(0, 2))
            throw qm::CancelledError();
        // Called by the step's own body and not by the event loop, so it runs although the window
        // is the same.
        startOn(&window, nested);
        if (!progress(2, 2))
            throw qm::CancelledError();
        return 1;
    });
    QCOMPARE(value, std::optional<int>(1));
    // Being the first on its window, it is not affected by the refusals that happen during its
    // run.
    QVERIFY(!first.refused());
    for (const Second* refused : {&fromTimer, &fromSignal}) {
        QVERIFY(refused->refused);
        QVERIFY(!refused->bodyRan);
        QCOMPARE(refused->value, std::nullopt);
    }
    // Both returned 2, which only their bodies can do.
    for (const Second* ran : {&onOther, &nested}) {
        QVERIFY(!ran->refused);
        QCOMPARE(ran->value, std::optional<int>(2));
    }
    // The first step, the step on the other window and the nested one; no
    // progress window for the refused ones.
    const QList<Call> calls = rec.calls(Call::Progress);
    QCOMPARE(calls.size(), 3);
    // The log follows the order of the events: the first step, the one from the timer during its
    // first report, then the nested one.
    QCOMPARE(calls[0].progress.label, QStringLiteral("First ..."));
    QCOMPARE(calls[1].parent.data(), &other);
    QCOMPARE(calls[2].parent.data(), &window);

    // Once the step has ended, the window takes a step again.
    Second after;
    // The object "first" still exists at this point: a window is given free by the end of run(),
    // not by the destruction of the step.
    startOn(&window, after);
    QVERIFY(!after.refused);
    QCOMPARE(after.value, std::optional<int>(2));
}

void TestInteraction::windowGoesDuringAStep_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<bool>("progressShown");
    // Each way of losing the window is tried before and after the progress window is on screen,
    // since that window is a child of the one that goes.
    for (const bool shown : {false, true}) {
        const char* const when = shown ? ", progress window shown" : "";
        QTest::addRow("deleted%s", when) << QStringLiteral("delete") << shown;
        QTest::addRow("closed with WA_DeleteOnClose%s", when) << QStringLiteral("close") << shown;
        QTest::addRow("deleteLater%s", when) << QStringLiteral("deleteLater") << shown;
    }
}

void TestInteraction::windowGoesDuringAStep()
{
    // The progress window was a member of the step, parented to the step's
    // window: a window deleted during the step took the progress window
    // with it, and the step then freed it again (free(): invalid pointer).
    // Now a window deleted outright ends its step as a cancelled one; a
    // close (with WA_DeleteOnClose) or a deleteLater waits for the step's
    // end, and the window goes once the event loop runs after it.
    QFETCH(QString, how);
    QFETCH(bool, progressShown);
    // Tells at any time whether the window still exists; the test never deletes it except in the
    // "delete" rows.
    QPointer<QWidget> window = new QWidget;
    // Makes an accepted close() delete the window as well, so the "close" rows test a deletion
    // too.
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window));
    bool asked = false;
    bool delivered = false;
    bool closed = false;
    bool aliveAtEnd = false;
    std::optional<int> ended;
    {
        qmtest::HangGuard guard(QStringLiteral("a step whose window went"));
        qm::LongStep step(window, QStringLiteral("Tool"), QStringLiteral("Computing ..."));
        ended = step.run([&](const qm::ProgressCallback& progress) -> int {
            for (int i = 0;; ++i) {
                // This comes first in each round: after an outright deletion it returns false and
                // the body leaves, so the lines below never touch a window that is gone.
                if (!progress(i, 100000))
                    throw qm::CancelledError();
                // The request was carried out and the report still said to go on, so the step
                // finishes normally with 1.
                if (delivered)
                    break;
                QThread::msleep(2);
                // The request is made once; further rounds only keep the event loop running until
                // it is delivered.
                if (asked)
                    continue;
                const auto* dialog = window->findChild<QProgressDialog*>();
                // For the rows that want it, waits until the progress window is visible. The other
                // rows go on at once.
                if (progressShown && !(dialog && dialog->isVisible()))
                    continue;
                asked = true;
                // From the event loop, as a timer or a queued signal would.
                QTimer::singleShot(0, qApp, [&] {
                    // The timer belongs to the application object and not to the window, which
                    // this call may destroy.
                    delivered = true;
                    if (how == QStringLiteral("delete"))
                        delete window.data();
                    else if (how == QStringLiteral("close"))
                        closed = window->close();
                    else
                        window->deleteLater();
                    // Sends the pending deletions right away. If the window's deletion were not
                    // held back, it would happen here, in the middle of the step, and aliveAtEnd
                    // would be false.
                    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
                });
            }
            // Reached only by the rows in which the window has to survive the step.
            aliveAtEnd = !window.isNull();
            return 1;
        });
    }
    QVERIFY(asked);
    // Only an outright deletion cannot be put off, so the step counts as cancelled.
    if (how == QStringLiteral("delete")) {
        QCOMPARE(ended, std::nullopt);
        QVERIFY(window.isNull());
        return;
    }
    QCOMPARE(ended, std::optional<int>(1));
    // Says something for the "close" rows only; in the "deleteLater" rows the variable keeps its
    // first value.
    QVERIFY(!closed);
    QVERIFY(aliveAtEnd);
    QVERIFY(!window.isNull());
    // The window is still there but its progress window is not, so the step cleaned up after
    // itself.
    QVERIFY(window->findChildren<QProgressDialog*>().isEmpty());
    // Asked again from the event loop, once.
    QCoreApplication::processEvents();
    // processEvents() leaves deferred deletions alone, so they are sent separately. The postponed
    // close or deletion then takes effect without being asked for again.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(window.isNull());
}

// Dialogs, windows and timers need the QApplication that this macro creates.
QTEST_MAIN(TestInteraction)
#include "tst_interaction.moc"
