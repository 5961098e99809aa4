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
// with CancelledError, which run() takes for "no value". A request to close
// the window meanwhile waits for the step's end: the window is then asked
// again from the event loop.

#include "core/base/progress.h"
#include "widgets/interaction.h"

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
    // ran. False once the user pressed Cancel.
    bool report(qint64 done, qint64 total);

    // Runs `body` with callback(); no value when it was cancelled.
    template <class Body>
    auto run(Body&& body) -> std::optional<std::invoke_result_t<Body, const ProgressCallback&>>
    {
        const ProgressCallback progress = callback();
        try {
            return body(progress);
        } catch (const CancelledError&) {
            return std::nullopt;
        }
    }
    // The same for a body that gives nothing: false when it was cancelled.
    template <class Body>
        requires std::is_void_v<std::invoke_result_t<Body, const ProgressCallback&>>
    bool run(Body&& body)
    {
        const ProgressCallback progress = callback();
        try {
            body(progress);
            return true;
        } catch (const CancelledError&) {
            return false;
        }
    }

private:
    class CloseHold;

    std::unique_ptr<ProgressWindow> m_window;
    std::unique_ptr<CloseHold> m_closeHold;
    QElapsedTimer m_sinceEvents;
};

} // namespace qm
