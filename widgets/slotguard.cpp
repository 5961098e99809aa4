/*
 * Turns whatever a slot threw into one sentence and gets it in front of the user.
 * showCaughtFailure takes the sentence from caughtText, hands it to the window's own display
 * function, and falls back to standard error when there is none or it throws. takeInFile works
 * deeper, inside a slot's body, and changes exhausted memory into an error that names the file
 * before the guard sees it.
 */
#include "widgets/slotguard.h"

#include "widgets/interaction.h"

#include <cstdio>

namespace qm {

QString outOfMemoryMessage()
{
    return QStringLiteral("There is not enough memory to finish this. Close other windows or programs, or use a "
                          "smaller file, and try again.");
}

void takeInFile(const QString& path, const std::function<void()>& body, const std::function<void()>& undo)
{
    try {
        body();
    } catch (const std::bad_alloc&) {
        undo();
        throw FileTooLargeError(path);
    } catch (...) {
        undo();
        throw;
    }
}

namespace detail {

namespace {

// The text of the exception being handled, and the error when it is one of
// ours.
QString caughtText(const Error** error)
{
    *error = nullptr;
    // Rethrows the exception in flight to sort it by type, so a catch block must be active;
    // without one, the bare throw ends the program.
    try {
        throw;
    } catch (const Error& e) {
        *error = &e;
        return e.message();
    } catch (const std::bad_alloc&) {
        return outOfMemoryMessage();
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return QStringLiteral("An unexpected error occurred.");
    }
}

} // namespace

void showCaughtFailure(const std::function<void(const QString&, const Error*)>& show) noexcept
{
    // A literal, so the last resort needs no allocation when building the text has itself failed.
    const char* fallback = "An error occurred and could not be shown (not enough memory).";
    try {
        // The error pointed to lives as long as the exception being handled.
        const Error* error = nullptr;
        const QString text = caughtText(&error);
        if (!show) {
            std::fprintf(stderr, "%s\n", text.toUtf8().constData());
            return;
        }
        // Caught separately, so a failing box still prints the real cause, not the fallback.
        try {
            show(text, error);
        } catch (...) {
            std::fprintf(stderr, "%s\n", text.toUtf8().constData());
        }
    } catch (...) {
        std::fprintf(stderr, "%s\n", fallback);
    }
}

void showErrorBox(QWidget* window, const QString& text)
{
    MessageBoxRequest request;
    request.parent = window;
    request.icon = MessageIcon::Warning;
    request.title = QStringLiteral("Error");
    request.text = text;
    interaction().messageBox(request);
}

} // namespace detail

} // namespace qm
