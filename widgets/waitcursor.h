#pragma once
// The wait cursor over the whole application while a computation blocks the
// event loop (a geoid grid read, a file run): set when constructed, removed
// when the object goes out of scope, also on an exception. release() removes
// it early, before a message box that should show the normal cursor.
//
//   WaitCursor cursor;
//   ... // PROJ, the grid, the catalogue
//   cursor.release();
//   showError(...);

#include <QApplication>

namespace qm {

class WaitCursor {
public:
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { release(); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;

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
