#pragma once
// A value prepared ahead of its use whose preparation may fail: the failure
// is kept and thrown where the value is first needed, so that a computation
// prepared in advance fails at the same step, with the same message, as one
// that prepared each piece as it went.

#include <exception>
#include <optional>
#include <utility>

namespace qm {

template <class T>
class Deferred {
public:
    Deferred() = default;

    // Runs `make` now; what it throws is kept.
    template <class Make>
    explicit Deferred(Make&& make)
    {
        try {
            m_value.emplace(std::forward<Make>(make)());
        } catch (...) {
            m_error = std::current_exception();
        }
    }

    // The value, or the kept failure thrown again.
    const T& get() const
    {
        if (m_error)
            std::rethrow_exception(m_error);
        return *m_value;
    }

    bool failed() const { return m_error != nullptr; }

private:
    std::optional<T> m_value;
    std::exception_ptr m_error;
};

} // namespace qm
