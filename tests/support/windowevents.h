#pragma once
// A tool window shown anew as the window system shows it, for the tests of
// what a show changes:
//
//   QCOMPARE(qmtest::showAgain(dialog, qmtest::ShowAgain::MinimiseAndRestore), 1);
//   QCOMPARE(dialog->comboBoxAngFormat->currentIndex(), whatTheUserChose);

#include <QMetaType>

class QWidget;

namespace qmtest {

enum class ShowAgain {
    // Minimised and restored: a hide and then a show event, both
    // spontaneous, as the window system sends them.
    MinimiseAndRestore,
    // hide() and show() again.
    HideAndShow,
};

// Shows the visible `window` anew; returns the number of show events that
// reached it (1 when the window really was shown again).
int showAgain(QWidget* window, ShowAgain how);

// Types `text` into `widget` key by key, as a keyboard or input method of
// any script sends it: one key press and release per character (a pair of
// surrogates is one character). QTest::keyClicks takes Latin-1 only.
void typeText(QWidget* widget, const QString& text);

} // namespace qmtest

Q_DECLARE_METATYPE(qmtest::ShowAgain)
