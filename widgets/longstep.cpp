#include "widgets/longstep.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QPointer>
#include <QWidget>

namespace qm {

// Holds a request to close the window while the step runs; once the step
// has ended, the window is asked again from the event loop (where a tool's
// own hold, during an export, may take it).
class LongStep::CloseHold : public QObject {
public:
    explicit CloseHold(QWidget* window) : m_window(window)
    {
        if (window)
            window->installEventFilter(this);
    }
    ~CloseHold() override
    {
        if (!m_window)
            return;
        m_window->removeEventFilter(this);
        if (m_held)
            QMetaObject::invokeMethod(m_window.data(), &QWidget::close, Qt::QueuedConnection);
    }
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched != m_window || event->type() != QEvent::Close)
            return false;
        m_held = true;
        event->ignore();
        return true;
    }

private:
    QPointer<QWidget> m_window;
    bool m_held = false;
};

LongStep::LongStep(QWidget* window, const QString& title, const QString& label)
    : m_window(interaction().openProgress(ProgressRequest{window, title, label})),
      m_closeHold(std::make_unique<CloseHold>(window))
{
}

LongStep::~LongStep() = default;

ProgressCallback LongStep::callback()
{
    return [this](qint64 done, qint64 total) { return report(done, total); };
}

bool LongStep::report(qint64 done, qint64 total)
{
    // The first report at once, the others at most every
    // LONG_STEP_ANSWER_MS.
    if (!m_sinceEvents.isValid() || m_sinceEvents.elapsed() >= LONG_STEP_ANSWER_MS) {
        m_window->setProgress(done, total);
        // Until the progress window is on screen, window-modal, the user's
        // clicks and keys would reach the window whose step is running.
        QCoreApplication::processEvents(m_window->shown() ? QEventLoop::AllEvents
                                                          : QEventLoop::ExcludeUserInputEvents);
        m_sinceEvents.start();
    }
    return !m_window->cancelled();
}

} // namespace qm
