#pragma once
// A small JSON value that keeps the order of object members, for the map
// styles, the fit-bounds statement and the overlay bounds of a page.

#include <QString>
#include <initializer_list>
#include <utility>
#include <vector>

namespace pinora {

class JsonValue;
using JsonArray = std::vector<JsonValue>;
using JsonObject = std::vector<std::pair<QString, JsonValue>>;

class JsonValue {
public:
    enum class Kind { Null, Bool, Integer, Double, String, Array, Object };

    JsonValue() = default; // null
    JsonValue(std::nullptr_t) {}
    JsonValue(bool b) : m_kind(Kind::Bool), m_bool(b) {}
    JsonValue(int i) : m_kind(Kind::Integer), m_int(i) {}
    JsonValue(qint64 i) : m_kind(Kind::Integer), m_int(i) {}
    JsonValue(double d) : m_kind(Kind::Double), m_double(d) {}
    JsonValue(const char* s) : m_kind(Kind::String), m_string(QString::fromUtf8(s)) {}
    JsonValue(QString s) : m_kind(Kind::String), m_string(std::move(s)) {}
    JsonValue(JsonArray a);
    JsonValue(JsonObject o);

    Kind kind() const { return m_kind; }
    bool isEmptyContainer() const;
    const JsonArray& array() const;
    const JsonObject& object() const;

    // Members separated by ", " and keys by ": ", on one line.
    QString dump() const;
    // One element or member per line, `indent` spaces per nesting level.
    QString dumpIndented(int indent) const;

private:
    void write(QString& out, int indent, int depth) const;

    Kind m_kind = Kind::Null;
    bool m_bool = false;
    qint64 m_int = 0;
    double m_double = 0;
    QString m_string;
    std::vector<JsonValue> m_array;
    std::vector<std::pair<QString, JsonValue>> m_object;
};

} // namespace pinora
