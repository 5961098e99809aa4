#pragma once
// Helpers shared by the main window tests: a theme provider whose changes a
// test fires, and a capture of the program's standard output.

#include "app/theme.h"

#include <QByteArray>
#include <QList>
#include <QSet>
#include <QString>
#include <QTemporaryFile>
#include <QThread>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <unistd.h>

namespace apptest {

// Answers the query with the theme last set, and delivers each change that
// the test asks for from the listener's own thread, as the system's listener
// would.
class FakeThemeProvider : public qm::ThemeProvider {
public:
    explicit FakeThemeProvider(std::optional<QString> theme = std::nullopt) : m_theme(theme) {}

    std::optional<QString> query() const override
    {
        std::lock_guard lock(m_mutex);
        m_queryThreads.insert(QThread::currentThread());
        return m_theme;
    }

    bool listen(const std::function<void(const QString&)>& onChange, std::stop_token stop,
                QString&) override
    {
        std::unique_lock lock(m_mutex);
        m_listenThread = QThread::currentThread();
        while (!stop.stop_requested()) {
            m_cv.wait(lock, stop, [this] { return !m_pending.isEmpty(); });
            while (!m_pending.isEmpty()) {
                const QString theme = m_pending.takeFirst();
                m_theme = theme;
                lock.unlock();
                onChange(theme);
                lock.lock();
            }
        }
        return true;
    }

    // Sets the theme without a notification (the value in force).
    void set(const std::optional<QString>& theme)
    {
        std::lock_guard lock(m_mutex);
        m_theme = theme;
    }
    // The system switches to `theme`: the listener thread will deliver it.
    void change(const QString& theme)
    {
        std::lock_guard lock(m_mutex);
        m_pending.append(theme);
        m_cv.notify_all();
    }
    QSet<QThread*> queryThreads() const
    {
        std::lock_guard lock(m_mutex);
        return m_queryThreads;
    }
    void clearQueryThreads()
    {
        std::lock_guard lock(m_mutex);
        m_queryThreads.clear();
    }
    QThread* listenThread() const
    {
        std::lock_guard lock(m_mutex);
        return m_listenThread;
    }

private:
    mutable std::mutex m_mutex;
    std::condition_variable_any m_cv;
    std::optional<QString> m_theme;
    QList<QString> m_pending;
    mutable QSet<QThread*> m_queryThreads;
    QThread* m_listenThread = nullptr;
};

// Installs a provider for the lifetime of the object.
class ScopedThemeProvider {
public:
    explicit ScopedThemeProvider(qm::ThemeProvider& p) : m_previous(qm::setThemeProvider(&p)) {}
    ~ScopedThemeProvider() { qm::setThemeProvider(m_previous); }

private:
    qm::ThemeProvider* m_previous;
};

// Collects what is written to standard output while it lives.
class StdoutCapture {
public:
    StdoutCapture()
    {
        m_file.open();
        std::fflush(stdout);
        m_saved = ::dup(1);
        ::dup2(m_file.handle(), 1);
    }
    ~StdoutCapture() { restore(); }
    QString text()
    {
        restore();
        m_file.seek(0);
        return QString::fromUtf8(m_file.readAll());
    }

private:
    void restore()
    {
        if (m_saved < 0)
            return;
        std::fflush(stdout);
        ::dup2(m_saved, 1);
        ::close(m_saved);
        m_saved = -1;
    }
    QTemporaryFile m_file;
    int m_saved = -1;
};

} // namespace apptest
