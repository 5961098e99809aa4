#include "widgets/longstep.h"

namespace qm {

LongStep::LongStep(QWidget* window, const QString& title, const QString& label)
    : m_work(window), m_hasWindow(window != nullptr)
{
    if (m_work.accepted())
        m_window = interaction().openProgress(ProgressRequest{window, title, label});
}

LongStep::~LongStep() = default;

ProgressCallback LongStep::callback()
{
    return [this](qint64 done, qint64 total) { return report(done, total); };
}

bool LongStep::report(qint64 done, qint64 total)
{
    if (!m_window)
        return false;
    // The first report at once, the others at most every
    // LONG_STEP_ANSWER_MS.
    if (!m_sinceEvents.isValid() || m_sinceEvents.elapsed() >= LONG_STEP_ANSWER_MS) {
        m_window->setProgress(done, total);
        // Until the progress window is on screen, window-modal, the user's
        // clicks and keys would reach the window whose step is running.
        m_work.answer(m_window->shown() ? QEventLoop::AllEvents : QEventLoop::ExcludeUserInputEvents);
        m_sinceEvents.start();
    }
    // A window deleted meanwhile ends the step: there is nothing left to
    // show its result in.
    return !m_window->cancelled() && (!m_hasWindow || m_work.window());
}

} // namespace qm
