#pragma once
// The slot guard: no exception ever leaves a slot of the program's windows.
// Qt cannot carry an exception out of a slot (the program would end, with
// every open window), so each window runs its slots inside one guard, which
// shows the failure in a box on the window instead:
// - an error of the program's own hierarchy (core/base/errors.h): its
//   message, as the window shows its errors (showFailure);
// - memory that ran out (std::bad_alloc): a sentence that says so and what to
//   do; a slot that takes in a file runs that part through takeInFile, so
//   that the sentence names the file;
// - any other exception (a library's own): its text in the "Error" box.
// Should even the box fail (no memory left for it), the failure goes to
// standard error and the program goes on.
//
// A window does not wrap its slots one by one: it derives from
// GuardedSlots<QDialog> (or another widget class), whose connect() runs every
// slot and functor it connects inside the guard. Inside the window's own
// members `connect(...)` is that one, with the same arguments as
// QObject::connect's function-pointer forms; a slot called directly (not
// through a signal) may run its body through guarded().
//
//   class MyBrowser : public qm::GuardedSlots<QDialog> {
//       ...
//       connect(button, &QPushButton::clicked, this, &MyBrowser::refresh); // guarded
//   };

#include "core/base/errors.h"

#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <concepts>
#include <exception>
#include <functional>
#include <new>
#include <type_traits>
#include <utility>

namespace qm {

// "There is not enough memory ...": what the guard shows when memory ran out
// and no file is known.
QString outOfMemoryMessage();

// Runs `body`, the part of a slot that takes in the file `path` (reads it,
// fills the window from it). When memory runs out in it, `undo` empties
// what it had filled already, so nothing half taken in remains, and the
// failure goes on as a FileTooLargeError naming the file. Any other
// failure runs `undo` too and goes on as it is.
void takeInFile(const QString& path, const std::function<void()>& body, const std::function<void()>& undo);

namespace detail {

// Shows the exception being handled (call from a catch block) through
// `show`: its text, and the error when it is of the program's own
// hierarchy. Without `show`, and when `show` itself fails, the text goes to
// standard error.
void showCaughtFailure(const std::function<void(const QString&, const Error*)>& show) noexcept;

// An "Error" box (a warning) with `text` on `window`.
void showErrorBox(QWidget* window, const QString& text);

// Calls a member function slot on its object.
template <class Object, class Slot>
struct BoundSlot {
    Object* object;
    Slot slot;
    template <class... Args>
        requires std::invocable<Slot, Object*, Args...>
    void operator()(Args&&... args) const
    {
        std::invoke(slot, object, std::forward<Args>(args)...);
    }
};

// Runs a slot inside the guard of `window`; once the window is gone, a
// failure goes to standard error.
template <class Window, class Target>
struct GuardedCall {
    QPointer<Window> window;
    Target target;
    template <class... Args>
        requires std::invocable<Target&, Args...>
    void operator()(Args&&... args)
    {
        const auto body = [&] { std::invoke(target, std::forward<Args>(args)...); };
        if (Window* w = window.data()) {
            w->guarded(body);
            return;
        }
        try {
            body();
        } catch (...) {
            showCaughtFailure({});
        }
    }
};

} // namespace detail

template <class Base>
class GuardedSlots : public Base {
public:
    using Base::Base;

    // The guard: runs `body`; a failure that leaves it is shown on this
    // window (see the top of this file).
    template <class F>
    void guarded(F&& body)
    {
        try {
            std::forward<F>(body)();
        } catch (...) {
            detail::showCaughtFailure(
                [this](const QString& text, const Error* error) { showFailure(text, error); });
        }
    }

protected:
    // How the window shows a failure its guard caught: `error` is the
    // error when it is of the program's own hierarchy, else null. By
    // default an "Error" box (a warning) with the text.
    virtual void showFailure(const QString& text, const Error* error)
    {
        Q_UNUSED(error);
        detail::showErrorBox(this, text);
    }

    // QObject::connect's function-pointer forms, with the slot run inside
    // this window's guard. The connection belongs to `receiver` (or
    // `context`) as with QObject::connect.
    template <class Sender, class Signal, class Receiver, class Slot>
        requires std::is_member_function_pointer_v<Slot> && std::derived_from<Receiver, QObject>
    QMetaObject::Connection connect(const Sender* sender, Signal signal, const Receiver* receiver, Slot slot,
                                    Qt::ConnectionType type = Qt::AutoConnection)
    {
        auto* object = const_cast<Receiver*>(receiver);
        return QObject::connect(sender, signal, receiver,
                                guardedCall(detail::BoundSlot<Receiver, Slot>{object, slot}), type);
    }
    template <class Sender, class Signal, class Functor>
        requires(!std::is_member_function_pointer_v<Functor>)
    QMetaObject::Connection connect(const Sender* sender, Signal signal, const QObject* context, Functor functor,
                                    Qt::ConnectionType type = Qt::AutoConnection)
    {
        return QObject::connect(sender, signal, context, guardedCall(std::move(functor)), type);
    }

private:
    template <class Target>
    auto guardedCall(Target target)
    {
        return detail::GuardedCall<GuardedSlots, Target>{QPointer<GuardedSlots>(this), std::move(target)};
    }
};

} // namespace qm
