/*
 * Cleans templates and passes them to a target line by line, with the current indentation in
 * front. write sends a plain line straight to writeLine; anything else goes through cleanTemplate
 * and then splitLines. Between calls the writer keeps its level and whether the target stands at
 * the start of a line, so text written without a final newline is continued by the next call
 * without new indentation.
 */
#include "mappage/writer.h"

#include "mappage/utility.h"

namespace pinora::detail {

bool isTemplateSpace(QChar c)
{
    const char16_t u = c.unicode();
    // U+001F counts as white space here but is not a line break for isLineBreak.
    if (u == ' ' || (u >= 0x09 && u <= 0x0D) || (u >= 0x1C && u <= 0x1F))
        return true;
    if (u < 0x80)
        return false;
    switch (u) {
    case 0x85: case 0xA0: case 0x1680: case 0x2028: case 0x2029:
    case 0x202F: case 0x205F: case 0x3000:
        return true;
    default:
        return u >= 0x2000 && u <= 0x200A;
    }
}

static qsizetype leadingSpace(QStringView s)
{
    qsizetype i = 0;
    while (i < s.size() && isTemplateSpace(s[i]))
        ++i;
    return i;
}

QString cleanTemplate(QStringView content)
{
    // 1. Tabs to spaces up to the next multiple of 8; the column starts
    //    again after LF and CR.
    QString expanded;
    if (content.contains(u'\t')) {
        expanded.reserve(content.size() + 16);
        int column = 0;
        for (QChar c : content) {
            if (c == u'\t') {
                // At column 3 this gives 5 spaces, at column 8 a full 8, so a tab is at least one
                // space wide.
                const int n = 8 - column % 8;
                expanded.append(QString(n, u' '));
                column += n;
            } else {
                expanded.append(c);
                column = (c == u'\n' || c == u'\r') ? 0 : column + 1;
            }
        }
    } else {
        expanded = content.toString();
    }

    // 2. Lines at LF only.
    QList<QStringView> lines = QStringView(expanded).split(u'\n');

    // 3. The margin, from the lines after the first that hold more than
    //    white space.
    qsizetype margin = -1;
    // The smallest lead wins: leads of 8, 4 and 12 give a margin of 4. Blank lines are passed
    // over, or one holding two spaces would pull the margin down to 2. The views point into
    // expanded, which must not change until result is built.
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const qsizetype lead = leadingSpace(lines[i]);
        if (lead == lines[i].size())
            continue;
        if (margin < 0 || lead < margin)
            margin = lead;
    }

    // 4. and 5.
    lines[0] = lines[0].mid(leadingSpace(lines[0]));
    if (margin > 0) {
        // A line no longer than the margin can only be white space here, since lines with text
        // have more than margin characters.
        for (qsizetype i = 1; i < lines.size(); ++i)
            lines[i] = lines[i].size() <= margin ? QStringView() : lines[i].mid(margin);
    }

    // 6. Empty lines off the end, then off the start.
    qsizetype end = lines.size();
    // The end is trimmed first; when every line is empty it reaches 0, begin stays there too, and
    // the result is empty.
    while (end > 0 && lines[end - 1].isEmpty())
        --end;
    qsizetype begin = 0;
    while (begin < end && lines[begin].isEmpty())
        ++begin;

    QString result;
    for (qsizetype i = begin; i < end; ++i) {
        if (i > begin)
            result.append(u'\n');
        result.append(lines[i]);
    }
    return result;
}

QStringList splitLines(QStringView text)
{
    QStringList lines;
    qsizetype start = 0;
    qsizetype i = 0;
    while (i < text.size()) {
        if (isLineBreak(text[i])) {
            lines.append(text.mid(start, i - start).toString());
            // Steps over the LF of a CR LF pair, so "a\r\nb" gives two lines and no empty one
            // between them.
            if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
                ++i;
            start = i + 1;
        }
        ++i;
    }
    // "a\n" gives one line, "a\n\n" gives "a" and an empty line, and an empty text gives none.
    if (start < text.size())
        lines.append(text.mid(start).toString());
    return lines;
}

Writer& Writer::indent()
{
    ++m_level;
    return *this;
}

Writer& Writer::dedent()
{
    if (m_level > 0)
        --m_level;
    else
        warn(QStringLiteral("Can't dedent further!"));
    return *this;
}

void Writer::writeLine(QStringView line, bool last, bool endInNewline)
{
    // Indentation depends on the position in the target, not on the line's content, so empty lines
    // inside a template get it too.
    if (m_startOfLine) {
        for (int i = 0; i < m_level; ++i)
            m_target.append(INDENT);
    }
    m_target.append(line);
    if (!last || endInNewline) {
        m_target.append(u"\n");
        m_startOfLine = true;
    } else {
        m_startOfLine = false;
    }
}

Writer& Writer::write(QStringView content, bool endInNewline)
{
    // Most page lines are one plain line that cleaning leaves as it is; they
    // skip the general rule so that a page of a million vertices stays cheap.
    bool plain = !content.isEmpty() && !isTemplateSpace(content.front());
    // The scan stops at the first tab or line break, since those need the expansion and splitting
    // below.
    for (qsizetype i = 0; plain && i < content.size(); ++i) {
        if (content[i] == u'\t' || isLineBreak(content[i]))
            plain = false;
    }
    if (plain) {
        writeLine(content, true, endInNewline);
        return *this;
    }

    const QStringList lines = splitLines(cleanTemplate(content));
    for (qsizetype i = 0; i < lines.size(); ++i)
        writeLine(lines[i], i + 1 == lines.size(), endInNewline);
    // Content that cleans to nothing gives a bare line break without indentation, whatever the
    // level.
    if (lines.isEmpty()) {
        if (endInNewline)
            m_target.append(u"\n");
        m_startOfLine = endInNewline;
    }
    return *this;
}

} // namespace pinora::detail
