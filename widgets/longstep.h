#pragma once
// A long step of a window (an Import of a large file, a Compute of a
// polygon of millions of vertices, a run over a file's rows) with its
// progress shown and a Cancel button, the window answering events
// meanwhile.
//
//   LongStep step(this, title(), QStringLiteral("Reading %1 ...").arg(path));
//   const std::optional<CsvContent> csv = step.run([&](const ProgressCallback& progress) {
//       return parseCSV(path, ROW_BYTES, progress);
//   });
//   if (!csv)
//       return; // cancelled: the window stays as it was
//
// The core step calls the callback now and then (core/base/progress.h).
// At its first call and then at most every LONG_STEP_ANSWER_MS the callback
// lets the event loop run:
// the window repaints and answers the desktop, timers run; user input is
// held back until the progress window (Interaction::openProgress) is on
// screen, after PROGRESS_DELAY_MS, window-modal over the window, so that
// nothing but its Cancel button takes clicks and keys. Cancel ends the step
// with CancelledError, which run() takes for "no value".
//
// A window runs one step at a time (widgets/windowwork.h): a request to
// close or delete the window meanwhile waits for the step's end (the window
// is then asked again from the event loop), and a step that the event loop
// starts on the same window meanwhile (a timer, a queued signal, a drop) is
// refused: it opens no progress window, does not run its body, and gives
// "no value" as a cancelled step does (refused() tells the two apart). A
// step started by the work of the window itself (an export that reads its
// rows in a step) is part of that work and runs. Should the window be
// deleted outright during the step (its parent deleted), the step ends as
// a cancelled one.

#include "core/base/progress.h"
#include "widgets/interaction.h"
#include "widgets/windowwork.h"

#include <QElapsedTimer>
#include <QString>
#include <memory>
#include <optional>
#include <type_traits>

class QWidget;

namespace qm {

// Milliseconds between two turns of the event loop during a long step.
inline constexpr int LONG_STEP_ANSWER_MS = 50;

class LongStep {
public:
    LongStep(QWidget* window, const QString& title, const QString& label);
    ~LongStep();
    LongStep(const LongStep&) = delete;
    LongStep& operator=(const LongStep&) = delete;

    // What the core step is given: report().
    ProgressCallback callback();
    // Shows `done` of `total` (0: not known) and lets the event loop run,
    // the first time and when LONG_STEP_ANSWER_MS have passed since it last
    // ran. False once the user pressed Cancel, when the step was refused and
    // once its window is gone.
    bool report(qint64 done, qint64 total);
    // Whether the step was refused: its window was running another.
    bool refused() const { return !m_work.accepted(); }

    // Runs `body` with callback(); no value when it was cancelled (or
    // refused: then `body` does not run).
    template <class Body>
    auto run(Body&& body) -> std::optional<std::invoke_result_t<Body, const ProgressCallback&>>
    {
        if (refused())
            return std::nullopt;
        const ProgressCallback progress = callback();
        try {
            return body(progress);
        } catch (const CancelledError&) {
            return std::nullopt;
        }
    }
    // The same for a body that gives nothing: false when it was cancelled
    // or refused.
    template <class Body>
        requires std::is_void_v<std::invoke_result_t<Body, const ProgressCallback&>>
    bool run(Body&& body)
    {
        if (refused())
            return false;
        const ProgressCallback progress = callback();
        try {
            body(progress);
            return true;
        } catch (const CancelledError&) {
            return false;
        }
    }

private:
    // Declared first: the progress window goes before the window is given
    // back.
    WindowWork m_work;
    std::unique_ptr<ProgressWindow> m_window; // none when refused
    bool m_hasWindow = false;
    QElapsedTimer m_sinceEvents;
};

} // namespace qm
