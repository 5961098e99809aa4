#pragma once
// The wait cursor over the whole application while a tool reads a geoid grid
// or works through many rows; the normal cursor comes back at release() or
// on every way out of the scope, an exception included.
//
//   {
//       const qm::WaitCursor wait;
//       n = geoid.at(lat, lon); // may throw
//   }

#include <QApplication>

namespace qm {

class WaitCursor {
public:
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { release(); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;

    // The normal cursor before the scope ends (before a message box).
    void release()
    {
        if (m_on)
            QApplication::restoreOverrideCursor();
        m_on = false;
    }

private:
    bool m_on = true;
};

} // namespace qm
