#include "windowevents.h"

#include <QEvent>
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

} // namespace qmtest
