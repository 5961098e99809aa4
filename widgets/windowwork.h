#pragma once
// One piece of work at a time on a window: a long step (widgets/longstep.h),
// an export, a batch of dropped files. While a window works:
// - a request to close it, or to delete it later (deleteLater, a window with
//   WA_DeleteOnClose that is closed), waits for the end of the work: the
//   window is then asked again from the event loop, once;
// - a piece of work started from the event loop while the window lets it
//   run (a timer, a queued signal, a drop, anything reached from the work's
//   own turns of the event loop or from a modal box the work shows) is
//   refused: accepted() is false and the caller does nothing with it. A
//   piece started by the work itself, below it on the same call (an export
//   that runs a long step), is part of the same work and runs;
// - whenFree() holds what the window was asked to do meanwhile (a dropped
//   file) and does it, from the event loop, once the window is free.
//
//   WindowWork work(this);
//   if (!work.accepted())
//       return; // the window is busy with another step
//   ... work, calling work.answer(...) now and then ...
//
// The window may go during the work only by being deleted outright (its
// parent deleted): window() is then null, and the work ends as it can.

#include <QEventLoop>
#include <QPointer>
#include <QWidget>
#include <functional>

namespace qm {

class WindowWork {
public:
    // Takes `window` (none: a piece of work without a window, always
    // accepted) for the work.
    explicit WindowWork(QWidget* window);
    // Gives the window back; when this was the outermost piece of its work,
    // what was held meanwhile (a close, a deletion, whenFree's actions) is
    // asked again from the event loop.
    ~WindowWork();
    WindowWork(const WindowWork&) = delete;
    WindowWork& operator=(const WindowWork&) = delete;

    // False when the window was working already and this piece was started
    // from the event loop meanwhile: it must not run.
    bool accepted() const { return m_accepted; }
    // The window, null once it was deleted.
    QWidget* window() const { return m_window.data(); }

    // Lets the event loop run for the work (repaints, the desktop's
    // requests, timers; `flags` as QCoreApplication::processEvents takes
    // them). Whatever it starts on this window is refused.
    void answer(QEventLoop::ProcessEventsFlags flags) const;

    // Whether `window` is working.
    static bool busy(const QWidget* window);
    // Runs `action` now when `window` is free; else holds it and runs it
    // from the event loop once the window's work has ended (held again if
    // the window is working by then). Actions run in the order given;
    // those of a window deleted meanwhile are dropped.
    static void whenFree(QWidget* window, const std::function<void()>& action);

private:
    QPointer<QWidget> m_window;
    bool m_accepted = true;
    bool m_counted = false; // this piece counts in the window's work
};

} // namespace qm
