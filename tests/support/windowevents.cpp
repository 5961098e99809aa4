/*
 * Counts the show events that reach a window while it is hidden or minimised and brought back, and
 * turns a string into key events sent straight to a widget.
 */
#include "windowevents.h"

#include <QEvent>
#include <QTest>
#include <QObject>
#include <QWidget>

namespace qmtest {

namespace {

class ShowCounter : public QObject {
public:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Show)
            ++shows;
        // False passes the event on, so the window still handles its own show.
        return false;
    }
    int shows = 0;
};

} // namespace

int showAgain(QWidget* window, ShowAgain how)
{
    ShowCounter counter;
    window->installEventFilter(&counter);
    if (how == ShowAgain::MinimiseAndRestore) {
        window->setWindowState(Qt::WindowMinimized);
        window->setWindowState(Qt::WindowNoState);
    } else {
        window->hide();
        window->show();
    }
    window->removeEventFilter(&counter);
    return counter.shows;
}

void typeText(QWidget* widget, const QString& text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        // For "a" and then a surrogate pair, i = 1 takes length 2 and moves to 2, so the loop's
        // own step ends at 3.
        const qsizetype length = text[i].isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        const QString key = text.mid(i, length);
        QTest::sendKeyEvent(QTest::Press, widget, Qt::Key_unknown, key, Qt::NoModifier);
        QTest::sendKeyEvent(QTest::Release, widget, Qt::Key_unknown, key, Qt::NoModifier);
        i += length - 1;
    }
}

} // namespace qmtest
