// The colour button: when colorChanged is emitted, what the button shows,
// and how the left and right presses reach the colour dialog (answered by the
// recording form of the interaction interface).

#include "widgets/colorbutton.h"
#include "widgets/interaction.h"

#include <QSignalSpy>
#include <QtTest>
#include <optional>

using OptText = std::optional<QString>;
// Lets the optional text travel as a table column through addColumn and QFETCH.
Q_DECLARE_METATYPE(OptText)

namespace {

// One step acted on the button.
struct Step {
    // RightPress reads no text, so its rows pass none.
    enum Kind { Set, RightPress, LeftPress } kind;
    OptText text;      // for Set: the colour; for LeftPress: the picker's answer (none = cancel)
};

} // namespace
// Stands at global scope, after the unnamed namespace is closed, because the macro specialises a
// Qt template.
Q_DECLARE_METATYPE(QList<Step>)

class TestColorButton : public QObject {
    Q_OBJECT
private slots:
    void startsWithoutColour();
    void changesAndLook_data();
    void changesAndLook();
    void pickerStartsFromStoredColour();
    void keyboardPressOpensPicker();
};

// No colour is a state of its own, apart from an empty text, although both leave the style sheet
// empty.
void TestColorButton::startsWithoutColour()
{
    qm::ColorButton button;
    QVERIFY(!button.color().has_value());
    QCOMPARE(button.maximumWidth(), 32);
    QCOMPARE(button.styleSheet(), QString());
}

// Each row names a start colour, the steps, and what they must leave behind. For example, a
// cancelled left press on red expects no signal, one dialog, and red still stored and shown.
void TestColorButton::changesAndLook_data()
{
    QTest::addColumn<OptText>("start");
    QTest::addColumn<QList<Step>>("steps");
    QTest::addColumn<int>("changes");
    QTest::addColumn<int>("pickerCalls");
    QTest::addColumn<OptText>("color");
    QTest::addColumn<QString>("styleSheet");

    const OptText none;
    const QString red = QStringLiteral("#ff0000");
    const QString redSheet = QStringLiteral("background-color: #ff0000;");

    QTest::newRow("set a colour") << none << QList<Step>{{Step::Set, red}} << 1 << 0 << OptText(red) << redSheet;
    QTest::newRow("same text again") << OptText(red) << QList<Step>{{Step::Set, red}} << 0 << 0 << OptText(red)
                                     << redSheet;
    // The stored texts are compared, not the colours they name: #ff0000 and #FF0000 are the same
    // red, yet the signal is expected.
    QTest::newRow("case differs is a change")
        << OptText(red) << QList<Step>{{Step::Set, QStringLiteral("#FF0000")}} << 1 << 0
        << OptText(QStringLiteral("#FF0000")) << QStringLiteral("background-color: #FF0000;");
    QTest::newRow("empty text is not no colour")
        << none << QList<Step>{{Step::Set, QString()}} << 1 << 0 << OptText(QString()) << QString();
    QTest::newRow("empty text to no colour") << OptText(QString()) << QList<Step>{{Step::Set, none}} << 1 << 0
                                             << none << QString();
    QTest::newRow("right press clears") << OptText(red) << QList<Step>{{Step::RightPress, none}} << 1 << 0 << none
                                        << QString();
    QTest::newRow("right press without colour")
        << none << QList<Step>{{Step::RightPress, none}} << 0 << 0 << none << QString();
    QTest::newRow("left press, colour picked")
        << none << QList<Step>{{Step::LeftPress, QStringLiteral("#00ff7f")}} << 1 << 1
        << OptText(QStringLiteral("#00ff7f")) << QStringLiteral("background-color: #00ff7f;");
    QTest::newRow("left press, cancelled") << OptText(red) << QList<Step>{{Step::LeftPress, none}} << 0 << 1
                                           << OptText(red) << redSheet;
    // The picker's answer comes back as the text already stored, so the dialog was opened but
    // nothing changed.
    QTest::newRow("left press, same colour accepted")
        << OptText(red) << QList<Step>{{Step::LeftPress, red}} << 0 << 1 << OptText(red) << redSheet;
    // The answer is stored under QColor's name, which is lowercase: picking the same colour turns
    // #AA55FF into #aa55ff, and the changed text counts as one change.
    QTest::newRow("picker turns capitals into the lowercase name")
        << OptText(QStringLiteral("#AA55FF")) << QList<Step>{{Step::LeftPress, QStringLiteral("#AA55FF")}} << 1 << 1
        << OptText(QStringLiteral("#aa55ff")) << QStringLiteral("background-color: #aa55ff;");
    // A damaged settings text must not reach the style sheet, but is kept.
    const QString bad = QStringLiteral("red; background-image: url(/etc/passwd)");
    QTest::newRow("invalid text kept, not styled") << none << QList<Step>{{Step::Set, bad}} << 1 << 0
                                                   << OptText(bad) << QString();
    // The text goes into the style sheet as written, not turned into its hex form.
    QTest::newRow("named colour styled") << none << QList<Step>{{Step::Set, QStringLiteral("red")}} << 1 << 0
                                         << OptText(QStringLiteral("red")) << QStringLiteral("background-color: red;");
}

void TestColorButton::changesAndLook()
{
    QFETCH(OptText, start);
    QFETCH(QList<Step>, steps);
    QFETCH(int, changes);
    QFETCH(int, pickerCalls);
    QFETCH(OptText, color);
    QFETCH(QString, styleSheet);

    qm::RecordingInteraction rec;
    // Declared after rec, so it is destroyed first and does not outlast the recorder it was given.
    qm::ScopedInteraction use(rec);
    qm::ColorButton button;
    // Set before the spy exists, so the start colour does not add to the counted changes.
    button.setColor(start);
    auto calls = [&] { return rec.calls(qm::RecordingInteraction::Call::ColorDialog).size(); };
    QSignalSpy spy(&button, &qm::ColorButton::colorChanged);

    for (const Step& step : steps) {
        switch (step.kind) {
        case Step::Set:
            button.setColor(step.text);
            break;
        case Step::RightPress:
            QTest::mousePress(&button, Qt::RightButton);
            QTest::mouseRelease(&button, Qt::RightButton);
            break;
        case Step::LeftPress:
            // The answer has to be waiting before the press, since the dialog is asked for inside
            // the press event. A step without text queues nullopt, which stands for a cancelled
            // dialog.
            rec.colorAnswers.enqueue(step.text ? std::optional<QColor>(QColor(*step.text)) : std::nullopt);
            // The check below compares the total so far with 1, so a row can hold one LeftPress at
            // most.
            QTest::mousePress(&button, Qt::LeftButton);
            // The dialog opens on the press, before any release.
            QCOMPARE(calls(), 1);
            QTest::mouseRelease(&button, Qt::LeftButton);
            break;
        }
    }
    QCOMPARE(spy.count(), changes);
    QCOMPARE(calls(), pickerCalls);
    QCOMPARE(rec.calls().size(), pickerCalls); // nothing else was asked
    QCOMPARE(button.color(), color);
    QCOMPARE(button.styleSheet(), styleSheet);
}

void TestColorButton::pickerStartsFromStoredColour()
{
    qm::RecordingInteraction rec;
    qm::ScopedInteraction use(rec);
    qm::ColorButton button;
    // Reads the latest call of whatever kind, so a call must have been recorded before it is used.
    auto lastInitial = [&] { return rec.calls().constLast().initialColor; };

    button.setColor(QStringLiteral("#123456"));
    // No answer is queued: only the colour handed to the dialog matters here.
    button.onColorPicker();
    QCOMPARE(rec.calls().constLast().kind, qm::RecordingInteraction::Call::ColorDialog);
    QCOMPARE(lastInitial(), std::optional<QColor>(QColor(0x12, 0x34, 0x56)));

    // Empty, no colour and unreadable texts leave the dialog on its default.
    for (const OptText& t : {OptText(QString()), OptText(), OptText(QStringLiteral("nonsense"))}) {
        button.setColor(t);
        button.onColorPicker();
        QVERIFY(!lastInitial().has_value());
    }
    // One call for #123456 and three from the loop, so each round looked at a fresh call and not
    // at an earlier one.
    QCOMPARE(rec.calls().size(), 4);
}

void TestColorButton::keyboardPressOpensPicker()
{
    qm::RecordingInteraction rec;
    qm::ScopedInteraction use(rec);
    qm::ColorButton button;
    rec.colorAnswers.enqueue(QColor(QStringLiteral("#010203")));
    // A press by keyboard emits pressed as well.
    QTest::keyPress(&button, Qt::Key_Space);
    // Checked before the release: key down alone must open the dialog, as with the mouse.
    QCOMPARE(rec.calls(qm::RecordingInteraction::Call::ColorDialog).size(), 1);
    QTest::keyRelease(&button, Qt::Key_Space);
    QCOMPARE(button.color(), OptText(QStringLiteral("#010203")));
}

QTEST_MAIN(TestColorButton)
#include "tst_colorbutton.moc"
