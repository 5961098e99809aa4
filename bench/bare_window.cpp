// The peer of bench_startup: a bare Qt Widgets main window built with the
// same Qt, shown and closed as soon as the event loop runs, as the program
// does when QUILLMERE_TEST_CLOSE_AFTER_MS is 0.

#include <QApplication>
#include <QMainWindow>
#include <QTimer>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QMainWindow window;
    window.resize(800, 600);
    window.show();
    QTimer::singleShot(0, &window, &QWidget::close);
    return QApplication::exec();
}
