/*
 * Turns a tree of JsonValue objects into text that can stand inside a page's script. dump() and
 * dumpIndented() both start the recursive write(), which switches on the kind and appends to a
 * single output string. Keys and text values share writeString(), so both get the same escaping,
 * and members come out in the order they were stored.
 */
#include "mappage/json.h"

#include "mappage/utility.h"

namespace pinora {

JsonValue::JsonValue(JsonArray a) : m_kind(Kind::Array), m_array(std::move(a)) {}
JsonValue::JsonValue(JsonObject o) : m_kind(Kind::Object), m_object(std::move(o)) {}

// Null, an empty text and zero are not containers, so they give false here.
bool JsonValue::isEmptyContainer() const
{
    return (m_kind == Kind::Array && m_array.empty()) || (m_kind == Kind::Object && m_object.empty());
}

const JsonArray& JsonValue::array() const { return m_array; }
const JsonObject& JsonValue::object() const { return m_object; }

// Every character outside printable ASCII as a \u escape, "</" as "<\/" and
// the "<" of "<!--" as \u003c, so that no string can close the page's script
// element or keep it from closing.
static void writeString(QString& out, const QString& s)
{
    out.append(u'"');
    for (qsizetype i = 0; i < s.size(); ++i) {
        const QChar c = s[i];
        const char16_t u = c.unicode();
        switch (u) {
        case '"': out.append(u"\\\""); break;
        case '\\': out.append(u"\\\\"); break;
        case '\n': out.append(u"\\n"); break;
        case '\r': out.append(u"\\r"); break;
        case '\t': out.append(u"\\t"); break;
        case '\b': out.append(u"\\b"); break;
        case '\f': out.append(u"\\f"); break;
        case '/':
            // The backslash goes in only after a "<", so "</b>" becomes "<\/b>" while "a/b" is
            // unchanged. A slash at index 0 has no character before it to look at.
            if (i > 0 && s[i - 1] == u'<')
                out.append(u'\\');
            out.append(c);
            break;
        case '<':
            if (detail::opensHtmlComment(s, i))
                out.append(u"\\u003c");
            else
                out.append(c);
            break;
        default:
            if (u < 0x20 || u > 0x7E)
                out.append(QStringLiteral("\\u%1").arg(u, 4, 16, QLatin1Char('0')));
            else
                out.append(c);
        }
    }
    out.append(u'"');
}

void JsonValue::write(QString& out, int indent, int depth) const
{
    // Every caller tests `indent >= 0` first, because a negative indent means one line.
    const auto newline = [&](int level) {
        out.append(u'\n');
        out.append(QString(indent * level, u' '));
    };
    switch (m_kind) {
    case Kind::Null: out.append(u"null"); break;
    case Kind::Bool: out.append(m_bool ? u"true" : u"false"); break;
    case Kind::Integer: out.append(QString::number(m_int)); break;
    case Kind::Double: out.append(detail::reprText(m_double)); break;
    case Kind::String: writeString(out, m_string); break;
    case Kind::Array:
        out.append(u'[');
        // An empty array stays "[]" even when indented. With indent 4, an array of 1 and 2 puts
        // each number on its own line after four spaces, and the closing bracket returns to the
        // level of the opening one.
        if (!m_array.empty()) {
            for (size_t i = 0; i < m_array.size(); ++i) {
                if (i > 0)
                    out.append(indent >= 0 ? u"," : u", ");
                if (indent >= 0)
                    newline(depth + 1);
                m_array[i].write(out, indent, depth + 1);
            }
            if (indent >= 0)
                newline(depth);
        }
        out.append(u']');
        break;
    case Kind::Object:
        out.append(u'{');
        if (!m_object.empty()) {
            for (size_t i = 0; i < m_object.size(); ++i) {
                if (i > 0)
                    out.append(indent >= 0 ? u"," : u", ");
                if (indent >= 0)
                    newline(depth + 1);
                writeString(out, m_object[i].first);
                out.append(u": ");
                m_object[i].second.write(out, indent, depth + 1);
            }
            if (indent >= 0)
                newline(depth);
        }
        out.append(u'}');
        break;
    }
}

QString JsonValue::dump() const
{
    QString out;
    write(out, -1, 0);
    return out;
}

QString JsonValue::dumpIndented(int indent) const
{
    QString out;
    write(out, indent, 0);
    return out;
}

} // namespace pinora
