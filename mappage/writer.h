#pragma once
// The indenting text writer through which every line of a map page goes.
// Callers hand it templates written the way they read in source; it drops
// the blank lines at both ends and the margin all lines share, then puts the
// page's current indentation in front of every line it starts.

#include <QString>
#include <QStringList>
#include <QStringView>

namespace pinora::detail {

inline constexpr int INDENT_LEVEL = 4;
inline constexpr QStringView INDENT = u"    ";

// White space as the template rules see it (the Unicode spaces, the ASCII
// controls TAB..CR and the separators U+001C..U+001F).
bool isTemplateSpace(QChar c);

// Tabs to 8-column stops, margin of lines 2..n removed, first line's leading
// white space removed, empty lines trimmed at both ends.
QString cleanTemplate(QStringView content);
// Lines of a text; a break at the very end starts no further line.
QStringList splitLines(QStringView text);

// Where the writer's text goes: append, and cut back to nothing when the
// page fails half-way.
class TextTarget {
public:
    virtual ~TextTarget() = default;
    virtual void append(QStringView text) = 0;
    virtual void truncate() = 0;
};

class StringTarget : public TextTarget {
public:
    void append(QStringView text) override { m_text.append(text); }
    void truncate() override { m_text.clear(); }
    const QString& text() const { return m_text; }
    QString take() { return std::exchange(m_text, QString()); }

private:
    QString m_text;
};

class Writer {
public:
    explicit Writer(TextTarget& target) : m_target(target) {}

    Writer& indent();
    // At level 0 this warns "Can't dedent further!" and stays at 0.
    Writer& dedent();
    Writer& write(QStringView content = {}, bool endInNewline = true);

    int level() const { return m_level; }
    bool startOfLine() const { return m_startOfLine; }

    // Runs f(*this); when f throws, the target is cut to nothing and the
    // error goes on to the caller, so no half page is ever left behind.
    template <class F>
    void scope(F&& f)
    {
        try {
            f(*this);
        } catch (...) {
            m_target.truncate();
            throw;
        }
    }

private:
    void writeLine(QStringView line, bool last, bool endInNewline);

    TextTarget& m_target;
    int m_level = 0;
    bool m_startOfLine = true;
};

} // namespace pinora::detail
