#pragma once
// The one exception hierarchy of Quillmere. Every error carries the text that
// the catching dialog shows to the user (or that a caller prints).

#include <QByteArray>
#include <QString>
#include <exception>

namespace qm {

class Error : public std::exception {
public:
    explicit Error(QString message) : m_message(std::move(message)), m_what(m_message.toUtf8()) {}
    const QString& message() const noexcept { return m_message; }
    const char* what() const noexcept override { return m_what.constData(); }

private:
    QString m_message;
    QByteArray m_what;
};

// A computation of the geodetic utilities that has no finite result: a
// division by zero, a logarithm or arc sine outside its domain, a pole.
class ComputationError : public Error {
public:
    using Error::Error;
};

// A lookup that found nothing, or a value of the wrong kind where a number
// was needed.
class LookupError : public Error {
public:
    using Error::Error;
};

// A file that does not fit in memory: "The file is too large to be read into
// memory: <path>."
class FileTooLargeError : public Error {
public:
    explicit FileTooLargeError(const QString& path)
        : Error(QStringLiteral("The file is too large to be read into memory: %1.").arg(path))
    {
    }
};

} // namespace qm
