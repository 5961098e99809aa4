#pragma once
// How far a long step of work has come (reading a large file, computing a
// polygon of millions of vertices), told to whoever started it, who may
// stop it there.
//
//   ProgressTicker ticker(progress, 3 * n); // three passes over n vertices
//   for (...) {
//       ticker.tick();   // throws CancelledError once the caller said stop
//       ...
//   }
//
// The caller's callback is asked every PROGRESS_TICKS units of work at the
// most (a few milliseconds of work), so that a window can answer events
// meanwhile and let the user cancel; without a callback nothing is asked.

#include "core/base/errors.h"

#include <QtGlobal>
#include <algorithm>
#include <functional>
#include <utility>

namespace qm {

// Called with the units of work done and the units of the whole step (0
// when not known yet); false stops the step.
using ProgressCallback = std::function<bool(qint64 done, qint64 total)>;

// A step stopped because its caller said so: nothing of it is kept.
class CancelledError : public Error {
public:
    CancelledError() : Error(QStringLiteral("Cancelled.")) {}
};

// Units of work between two calls of the callback.
inline constexpr qint64 PROGRESS_TICKS = qint64(1) << 14;

class ProgressTicker {
public:
    ProgressTicker(ProgressCallback callback, qint64 total) : m_callback(std::move(callback)), m_total(total) {}

    // Counts `units` done; every PROGRESS_TICKS units tells the callback,
    // and throws CancelledError when it says stop.
    void tick(qint64 units = 1)
    {
        m_done += units;
        if (m_done >= m_next)
            report();
    }
    // Tells the callback now (the start of a step, or one that took long
    // without ticks).
    void report()
    {
        m_next = m_done + PROGRESS_TICKS;
        if (m_callback && !m_callback(std::min(m_done, m_total), m_total))
            throw CancelledError();
    }
    // Work that the total does not count (a sort that compares more often
    // than the total allowed for): the callback is still told every
    // PROGRESS_TICKS units, with the units done unchanged, so that the step
    // stays cancellable while the bar waits.
    void idle(qint64 units = 1)
    {
        m_idle += units;
        if (m_idle >= PROGRESS_TICKS) {
            m_idle = 0;
            report();
        }
    }
    // The whole step, once it is known.
    void setTotal(qint64 total) { m_total = total; }
    qint64 total() const { return m_total; }
    qint64 done() const { return m_done; }

private:
    ProgressCallback m_callback;
    qint64 m_total = 0;
    qint64 m_done = 0;
    qint64 m_next = 0;
    qint64 m_idle = 0;
};

} // namespace qm
