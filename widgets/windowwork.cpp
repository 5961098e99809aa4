#include "widgets/windowwork.h"

#include <QCoreApplication>
#include <QEvent>
#include <QList>
#include <QThread>
#include <utility>

namespace qm {

namespace {

// What a working window holds: a child of the window (it goes with it),
// and the filter that holds its close and deletion requests.
class WorkState : public QObject {
public:
    explicit WorkState(QWidget* window) : QObject(window), m_window(window)
    {
        setObjectName(QStringLiteral("qm_windowWork"));
        window->installEventFilter(this);
    }
    ~WorkState() override
    {
        if (m_window)
            m_window->removeEventFilter(this);
    }

    static WorkState* of(const QWidget* window)
    {
        // Found by its name: it is this file's own class, without a meta-object.
        return window ? static_cast<WorkState*>(
                            window->findChild<QObject*>(QStringLiteral("qm_windowWork"), Qt::FindDirectChildrenOnly))
                      : nullptr;
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched != m_window || claims == 0)
            return false;
        switch (event->type()) {
        case QEvent::Close:
            event->ignore();
            hold(m_closeHeld, &QWidget::close);
            return true;
        case QEvent::DeferredDelete:
            hold(m_deleteHeld, &QObject::deleteLater);
            return true;
        default:
            return false;
        }
    }

    int claims = 0;
    int answering = 0;
    int loopLevel = 0; // the event loop level the work started at
    QList<std::function<void()>> pending;

private:
    // Asks the window again, once, when the work has ended.
    template <class Request>
    void hold(bool& held, Request request)
    {
        if (std::exchange(held, true))
            return;
        pending.append([window = m_window, request] {
            if (window)
                (window.data()->*request)();
        });
    }

    QPointer<QWidget> m_window;
    bool m_closeHeld = false;
    bool m_deleteHeld = false;
};

int currentLoopLevel()
{
    return QThread::currentThread()->loopLevel();
}

} // namespace

WindowWork::WindowWork(QWidget* window) : m_window(window)
{
    if (!window)
        return;
    WorkState* state = WorkState::of(window);
    if (state && state->claims > 0) {
        // Reached from the event loop the work lets run (its own turns, or
        // a modal box it shows): a second step inside the first.
        if (state->answering > 0 || currentLoopLevel() > state->loopLevel) {
            m_accepted = false;
            return;
        }
    } else if (!state) {
        state = new WorkState(window);
    }
    if (state->claims == 0)
        state->loopLevel = currentLoopLevel();
    ++state->claims;
    m_counted = true;
}

WindowWork::~WindowWork()
{
    if (!m_counted || !m_window)
        return;
    WorkState* state = WorkState::of(m_window);
    if (!state || --state->claims > 0)
        return;
    const QList<std::function<void()>> held = std::exchange(state->pending, {});
    delete state;
    if (held.isEmpty())
        return;
    // From the event loop: the slot that ran the work ends first.
    QMetaObject::invokeMethod(
        m_window.data(),
        [window = m_window, held] {
            for (const auto& action : held) {
                if (!window)
                    return;
                whenFree(window, action);
            }
        },
        Qt::QueuedConnection);
}

void WindowWork::answer(QEventLoop::ProcessEventsFlags flags) const
{
    QPointer<WorkState> state = m_counted ? WorkState::of(m_window) : nullptr;
    if (state)
        ++state->answering;
    QCoreApplication::processEvents(flags);
    if (state)
        --state->answering;
}

bool WindowWork::busy(const QWidget* window)
{
    const WorkState* state = WorkState::of(window);
    return state && state->claims > 0;
}

void WindowWork::whenFree(QWidget* window, const std::function<void()>& action)
{
    if (!window)
        return;
    if (WorkState* state = WorkState::of(window); state && state->claims > 0) {
        state->pending.append(action);
        return;
    }
    action();
}

} // namespace qm
