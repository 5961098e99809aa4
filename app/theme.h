#pragma once
// The operating system's light/dark app theme: a query, and a listener that
// waits for changes on a background thread. Only Windows has such a setting
// (the registry value AppsUseLightTheme); elsewhere the query has no answer
// and the listener gives up at once. The application palette, which Qt keeps
// in step with the system, answers isDarkMode() on every platform.

#include <QObject>
#include <QPalette>
#include <QString>
#include <atomic>
#include <functional>
#include <optional>
#include <stop_token>
#include <thread>

namespace qm {

inline const QString THEME_DARK = QStringLiteral("Dark");
inline const QString THEME_LIGHT = QStringLiteral("Light");

class ThemeProvider {
public:
    virtual ~ThemeProvider();

    // The user's current app theme, "Dark" or "Light"; no value where the
    // system has no such setting.
    virtual std::optional<QString> query() const = 0;

    // Blocks the calling thread and calls onChange with the new theme name,
    // on that thread, each time the setting changes to another value (not
    // for the value in force at the start). Returns once `stop` is requested.
    // Returns false at once, with a description in `error`, where the system
    // offers no such setting.
    virtual bool listen(const std::function<void(const QString&)>& onChange, std::stop_token stop,
                        QString& error) = 0;

    bool isDark() const { return query() == THEME_DARK; }
    bool isLight() const { return query() == THEME_LIGHT; }
};

// Linux, macOS and any system without an app-theme setting.
class NoThemeProvider : public ThemeProvider {
public:
    std::optional<QString> query() const override;
    bool listen(const std::function<void(const QString&)>& onChange, std::stop_token stop,
                QString& error) override;
};

// The provider of this platform (the registry on Windows), unless a test
// installed another one.
ThemeProvider& themeProvider();
// Installs a provider (not owned); nullptr goes back to the platform's own.
// Returns the one installed before.
ThemeProvider* setThemeProvider(ThemeProvider* provider);

// True when the palette's window colour is darker (HSV value) than its text
// colour; equal values count as light.
bool isDarkPalette(const QPalette& palette);
// isDarkPalette of the running application's palette.
bool isDarkMode();

// Runs a provider's listener on a thread of its own and hands every change to
// the thread that owns this object (the GUI thread) as the signal
// themeChanged. The listener thread never touches anything but this object's
// event queue, and the destructor stops and joins the thread before this
// object goes, so no change can reach a receiver that no longer exists:
// whatever was still queued is dropped with the object.
class ThemeListener : public QObject {
    Q_OBJECT
public:
    explicit ThemeListener(ThemeProvider& provider, QObject* parent = nullptr);
    ~ThemeListener() override;

    // Starts the thread (once).
    void start();
    // Asks the listener to stop and waits for its thread.
    void stop();

    // Whether the thread is still running the listener (false once the
    // listener gave up or was stopped).
    bool isListening() const { return m_running.load(); }

Q_SIGNALS:
    void themeChanged(const QString& theme);
    // The listener gave up (no app-theme setting on this system); the text
    // has also gone to standard error.
    void listenerFailed(const QString& error);

private:
    ThemeProvider& m_provider;
    std::jthread m_thread;
    std::atomic<bool> m_running{false};
};

} // namespace qm
