/*
 * Reads the system's light or dark setting and carries changes of it from a background thread to
 * the GUI thread. A ThemeProvider does the reading and the blocking wait; ThemeListener runs that
 * wait on its own thread and posts each new theme name to its event queue, from which themeChanged
 * is emitted. themeProvider chooses between an installed provider and the platform's own.
 * isDarkMode takes a separate path and looks at the application palette alone.
 */
#include "app/theme.h"

#include <QApplication>
#include <QColor>
#include <QMetaObject>
#include <cstdio>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

namespace qm {

ThemeProvider::~ThemeProvider() = default;

std::optional<QString> NoThemeProvider::query() const
{
    return std::nullopt;
}

// The false return makes ThemeListener print the text and emit listenerFailed, so on such a system
// its thread ends soon after start.
bool NoThemeProvider::listen(const std::function<void(const QString&)>&, std::stop_token, QString& error)
{
    error = QStringLiteral("This system has no app theme setting to listen to.");
    return false;
}

#ifdef Q_OS_WIN
namespace {

const wchar_t* const PERSONALIZE_KEY = L"Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize";

// The registry value AppsUseLightTheme of the current user: 0 means dark.
class WindowsThemeProvider : public ThemeProvider {
public:
    std::optional<QString> query() const override
    {
        DWORD value = 0;
        DWORD size = sizeof(value);
        // The type flag refuses anything but a DWORD, so a missing value or one of another type
        // gives no answer instead of a guessed theme.
        if (RegGetValueW(HKEY_CURRENT_USER, PERSONALIZE_KEY, L"AppsUseLightTheme", RRF_RT_REG_DWORD,
                         nullptr, &value, &size) != ERROR_SUCCESS)
            return std::nullopt;
        return value == 0 ? THEME_DARK : THEME_LIGHT;
    }

    bool listen(const std::function<void(const QString&)>& onChange, std::stop_token stop,
                QString& error) override
    {
        HKEY key = nullptr;
        if (RegOpenKeyExW(HKEY_CURRENT_USER, PERSONALIZE_KEY, 0, KEY_READ, &key) != ERROR_SUCCESS) {
            error = QStringLiteral("The app theme setting cannot be read.");
            return false;
        }
        HANDLE changed = CreateEventW(nullptr, FALSE, FALSE, nullptr);
        HANDLE stopped = CreateEventW(nullptr, TRUE, FALSE, nullptr);
        if (!changed || !stopped) {
            if (changed)
                CloseHandle(changed);
            if (stopped)
                CloseHandle(stopped);
            RegCloseKey(key);
            error = QStringLiteral("The app theme listener cannot be set up.");
            return false;
        }
        // Turns a stop request into an event that the endless wait below can see; without it
        // ThemeListener::stop would hang in join until the key changed. If stop was requested
        // already, the callback runs right here.
        std::stop_callback wake(stop, [stopped] { SetEvent(stopped); });
        std::optional<QString> last = query();
        bool ok = true;
        while (!stop.stop_requested()) {
            // One registration reports one change, so it is renewed on each pass. It fires for any
            // value set in the key, which is why the theme is read again and compared before
            // onChange is called.
            if (RegNotifyChangeKeyValue(key, FALSE, REG_NOTIFY_CHANGE_LAST_SET, changed, TRUE)
                != ERROR_SUCCESS) {
                error = QStringLiteral("The app theme setting cannot be watched.");
                ok = false;
                break;
            }
            const HANDLE handles[2] = {changed, stopped};
            const DWORD woke = WaitForMultipleObjects(2, handles, FALSE, INFINITE);
            if (woke != WAIT_OBJECT_0)
                break; // stop requested, or the wait failed
            const std::optional<QString> now = query();
            if (now && now != last)
                onChange(*now);
            last = now;
        }
        CloseHandle(changed);
        CloseHandle(stopped);
        RegCloseKey(key);
        return ok;
    }
};

} // namespace
#endif

namespace {

// Not owned. A ThemeListener keeps the reference it was constructed with, so installing another
// provider does not redirect it, and its provider must outlive it.
ThemeProvider* installedProvider = nullptr;

ThemeProvider& platformProvider()
{
#ifdef Q_OS_WIN
    static WindowsThemeProvider provider;
#else
    static NoThemeProvider provider;
#endif
    return provider;
}

} // namespace

ThemeProvider& themeProvider()
{
    return installedProvider ? *installedProvider : platformProvider();
}

ThemeProvider* setThemeProvider(ThemeProvider* provider)
{
    ThemeProvider* previous = installedProvider;
    installedProvider = provider;
    return previous;
}

bool isDarkPalette(const QPalette& palette)
{
    // The HSV value is the largest of red, green and blue: a window of (30, 30, 30) with text of
    // (0, 0, 255) compares 30 with 255 and is dark.
    return palette.color(QPalette::Window).value() < palette.color(QPalette::WindowText).value();
}

bool isDarkMode()
{
    return isDarkPalette(QApplication::palette());
}

ThemeListener::ThemeListener(ThemeProvider& provider, QObject* parent)
    : QObject(parent), m_provider(provider)
{
}

ThemeListener::~ThemeListener()
{
    // Needed although std::jthread joins by itself: members are destroyed in reverse order, so
    // m_running would be gone while the thread could still write to it.
    stop();
}

void ThemeListener::start()
{
    // A finished thread stays joinable until it is joined, so after the listener gave up, start
    // has no effect until stop was called.
    if (m_thread.joinable())
        return;
    m_running = true;
    m_thread = std::jthread([this](std::stop_token stop) {
        // Runs on the listener thread: only posts to this object's queue.
        auto deliver = [this](const QString& theme) {
            QMetaObject::invokeMethod(this, [this, theme] { Q_EMIT themeChanged(theme); },
                                      Qt::QueuedConnection);
        };
        QString error;
        bool ok = false;
        // An exception leaving the thread function would end the whole process, so it becomes the
        // error text instead.
        try {
            ok = m_provider.listen(deliver, stop, error);
        } catch (const std::exception& e) {
            error = QString::fromUtf8(e.what());
        } catch (...) {
            error = QStringLiteral("unknown failure");
        }
        // Cleared before the failure is posted, so that a receiver of listenerFailed finds
        // isListening already false.
        m_running = false;
        if (!ok) {
            std::fprintf(stderr, "Theme listener ended: %s\n", qUtf8Printable(error));
            std::fflush(stderr);
            QMetaObject::invokeMethod(this, [this, error] { Q_EMIT listenerFailed(error); },
                                      Qt::QueuedConnection);
        }
    });
}

void ThemeListener::stop()
{
    if (m_thread.joinable()) {
        m_thread.request_stop();
        m_thread.join();
    }
}

} // namespace qm
