#pragma once
// Helpers shared by the map page tests: the fixture icon folder, line
// splitting and a JavaScript syntax check of a page's inline script.

#include "testsupport.h"

#include <QJSEngine>
#include <QJSValue>
#include <QString>
#include <QStringList>

namespace pagecheck {

// Tiny stand-in images: FF0000.png "abc", 000000.png "blk", 0000FF.png
// "blue", clear.png "clr".
inline QString iconFolder() { return qmtest::testDataDir() + QStringLiteral("/mappage/markers"); }
inline const QString RED_URL = QStringLiteral("data:image/png;base64,YWJj");
inline const QString BLACK_URL = QStringLiteral("data:image/png;base64,Ymxr");
inline const QString BLUE_URL = QStringLiteral("data:image/png;base64,Ymx1ZQ==");
inline const QString CLEAR_URL = QStringLiteral("data:image/png;base64,Y2xy");

// "a\nb\n" -> {"a", "b"}; the text must end with a line feed.
inline QStringList lines(const QString& text)
{
    QStringList l = text.split(u'\n');
    if (!l.isEmpty() && l.last().isEmpty())
        l.removeLast();
    return l;
}

inline QString joinLines(const QStringList& l) { return l.join(u'\n') + u'\n'; }

// The inline script of a page (between the second <script> and the first
// "</script>" after it); empty when the page does not have that shape.
inline QString inlineScript(const QString& page)
{
    const QString open = QStringLiteral("<script type=\"text/javascript\">\n");
    const qsizetype start = page.indexOf(open);
    if (start < 0)
        return {};
    const qsizetype from = start + open.size();
    const qsizetype end = page.indexOf(QStringLiteral("</script>"), from);
    return end < 0 ? QString() : page.mid(from, end - from);
}

// Empty when the script parses; otherwise the engine's message.
inline QString syntaxError(const QString& script)
{
    QJSEngine engine;
    // The script only defines initialize(); evaluating it runs nothing else.
    const QJSValue result = engine.evaluate(script);
    if (result.isError())
        return result.toString();
    if (!engine.globalObject().property(QStringLiteral("initialize")).isCallable())
        return QStringLiteral("initialize() is not defined");
    return {};
}

} // namespace pagecheck
