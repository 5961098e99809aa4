/*
 * Reads one worksheet of an .xlsx file into plain values by having the unzip program print single
 * parts of the archive and walking their XML with a stream reader. readXlsxSheet first loads the
 * tables that cells point into, the shared strings and the styles, and then goes through the
 * sheet, replacing indexes with the text or format they stand for. A missing workbook or sheet
 * part, or malformed XML in the shared strings or the sheet, gives no value rather than a partial
 * result.
 */
#include "xlsxread.h"

#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QXmlStreamReader>
#include <cmath>

namespace qmtest {

namespace {

// One cell format as the style part stores it: positions in the font, fill and border lists of
// Styles, with the alignment held directly.
struct Xf {
    int font = 0, fill = 0, border = 0;
    QString horizontal, vertical;
};

// The lists keep document order, because the ids in an xf are positions in them. Leaving out an
// entry, even an empty fill, would shift all later ones.
struct Styles {
    QList<XlsxStyle> fonts;  // only the font fields set
    QList<QString> fills;    // solid fill rgb or empty
    QList<XlsxStyle> borders; // only the border fields set
    QList<Xf> xfs;
};

// What Excel reads for a stored text: each _xHHHH_ is the character of that
// code (so "_x005F_" is a literal underscore).
QString decodeEscapes(const QString& text)
{
    // Matches do not overlap, which keeps escaped underscores literal: in "_x005F_x000A_" the
    // first match takes the underscore before "x000A_", so the result is the text "_x000A_" and
    // not a line feed.
    static const QRegularExpression escape(QStringLiteral("_x([0-9A-Fa-f]{4})_"));
    QString out;
    qsizetype from = 0;
    for (auto it = escape.globalMatch(text); it.hasNext();) {
        const auto m = it.next();
        out += text.mid(from, m.capturedStart() - from);
        out += QChar(char16_t(m.captured(1).toUInt(nullptr, 16)));
        from = m.capturedEnd();
    }
    return out + text.mid(from);
}

// The shared strings; no value when the part is not well-formed XML (a
// strict reader then drops the texts).
std::optional<QStringList> sharedStrings(const QByteArray& xml)
{
    QStringList out;
    // A workbook without texts may have no such part, so empty input is an empty list and not an
    // error.
    if (xml.isEmpty())
        return out;
    QXmlStreamReader r(xml);
    QString current;
    bool inSi = false;
    while (!r.atEnd()) {
        r.readNext();
        if (r.isStartElement() && r.name() == QLatin1String("si")) {
            inSi = true;
            current.clear();
        } else if (r.isStartElement() && r.name() == QLatin1String("t") && inSi) {
            // A text with formatted runs has several t elements in one si. They are joined, so
            // "ab" and "cd" become the single entry "abcd".
            current += decodeEscapes(r.readElementText());
        } else if (r.isEndElement() && r.name() == QLatin1String("si")) {
            inSi = false;
            // An si without text is appended too, since cells refer to these entries by position.
            out.append(current);
        }
    }
    if (r.hasError())
        return std::nullopt;
    return out;
}

// Collects the style tables in one pass. Element names recur in other parts of the stylesheet
// (differential formats also hold fonts, cellStyleXfs also holds xf), so `section` and `inCellXfs`
// limit what is collected to the lists that cells refer to.
Styles readStyles(const QByteArray& xml)
{
    Styles s;
    QXmlStreamReader r(xml);
    QString section;
    XlsxStyle font, border;
    QString fill;
    QString borderSide;
    bool inCellXfs = false;
    while (!r.atEnd()) {
        r.readNext();
        const auto name = r.name();
        if (r.isStartElement()) {
            const auto a = r.attributes();
            if (name == QLatin1String("fonts") || name == QLatin1String("fills") || name == QLatin1String("borders"))
                section = name.toString();
            else if (name == QLatin1String("cellXfs"))
                inCellXfs = true;
            else if (name == QLatin1String("font") && section == QLatin1String("fonts"))
                font = XlsxStyle();
            else if (name == QLatin1String("b") && section == QLatin1String("fonts"))
                font.bold = true;
            else if (name == QLatin1String("sz") && section == QLatin1String("fonts"))
                font.fontSize = a.value(QLatin1String("val")).toDouble();
            else if (name == QLatin1String("name") && section == QLatin1String("fonts"))
                font.fontName = a.value(QLatin1String("val")).toString();
            else if (name == QLatin1String("color") && section == QLatin1String("fonts"))
                font.fontRgb = a.value(QLatin1String("rgb")).toString();
            else if (name == QLatin1String("fill"))
                fill.clear();
            else if (name == QLatin1String("fgColor") && section == QLatin1String("fills"))
                fill = a.value(QLatin1String("rgb")).toString();
            else if (name == QLatin1String("border") && section == QLatin1String("borders"))
                border = XlsxStyle();
            else if (section == QLatin1String("borders")
                     && (name == QLatin1String("left") || name == QLatin1String("right") || name == QLatin1String("top")
                         || name == QLatin1String("bottom"))) {
                const QString style = a.value(QLatin1String("style")).toString();
                if (name == QLatin1String("left"))
                    border.left = style;
                else if (name == QLatin1String("right"))
                    border.right = style;
                else if (name == QLatin1String("top"))
                    border.top = style;
                else
                    border.bottom = style;
            } else if (name == QLatin1String("xf") && inCellXfs) {
                Xf xf;
                xf.font = a.value(QLatin1String("fontId")).toInt();
                xf.fill = a.value(QLatin1String("fillId")).toInt();
                xf.border = a.value(QLatin1String("borderId")).toInt();
                // Appended at its start tag, unlike the fonts, fills and borders, so that the
                // alignment child that follows can fill in the last entry.
                s.xfs.append(xf);
            } else if (name == QLatin1String("alignment") && inCellXfs && !s.xfs.isEmpty()) {
                s.xfs.last().horizontal = a.value(QLatin1String("horizontal")).toString();
                s.xfs.last().vertical = a.value(QLatin1String("vertical")).toString();
            }
        } else if (r.isEndElement()) {
            // Children have been read by the end tag, so the entry is complete here. A self-closed
            // element reports an end as well and keeps its place in the list.
            if (name == QLatin1String("font") && section == QLatin1String("fonts"))
                s.fonts.append(font);
            else if (name == QLatin1String("fill") && section == QLatin1String("fills"))
                s.fills.append(fill);
            else if (name == QLatin1String("border") && section == QLatin1String("borders"))
                s.borders.append(border);
            else if (name == QLatin1String("fonts") || name == QLatin1String("fills") || name == QLatin1String("borders"))
                section.clear();
            else if (name == QLatin1String("cellXfs"))
                inCellXfs = false;
        }
    }
    return s;
}

// Resolves a cell's style index through its xf into one flat style. An index outside the list
// gives a default style.
XlsxStyle styleOf(const Styles& styles, int index)
{
    XlsxStyle out;
    if (index < 0 || index >= styles.xfs.size())
        return out;
    const Xf& xf = styles.xfs[index];
    // value() gives a default entry for an id outside the list, where operator[] would need a
    // valid index.
    const XlsxStyle font = styles.fonts.value(xf.font);
    out.fontName = font.fontName;
    out.fontSize = font.fontSize;
    out.bold = font.bold;
    out.fontRgb = font.fontRgb;
    out.fillRgb = styles.fills.value(xf.fill);
    const XlsxStyle border = styles.borders.value(xf.border);
    out.top = border.top;
    out.left = border.left;
    out.right = border.right;
    out.bottom = border.bottom;
    out.horizontal = xf.horizontal;
    out.vertical = xf.vertical;
    return out;
}

QStringList sheetNames(const QByteArray& xml)
{
    QStringList names;
    QXmlStreamReader r(xml);
    while (!r.atEnd()) {
        r.readNext();
        if (r.isStartElement() && r.name() == QLatin1String("sheet"))
            names.append(r.attributes().value(QLatin1String("name")).toString());
    }
    return names;
}

// The row number of a cell reference: for "AB12" the letters end at 2 and "12" gives 12. A
// reference without digits gives 0.
int rowOfRef(const QString& ref)
{
    int i = 0;
    while (i < ref.size() && ref[i].isLetter())
        ++i;
    return ref.mid(i).toInt();
}

} // namespace

// Gives the bytes of one archive member, which unzip -p writes to standard output without
// messages. Empty stands for every failure: no unzip program, no such member, a non-zero exit
// code, or more than 30 seconds. Callers cannot tell these from a member that is empty.
QByteArray xlsxPart(const QString& path, const QString& member)
{
    const QString unzip = QStandardPaths::findExecutable(QStringLiteral("unzip"));
    if (unzip.isEmpty())
        return {};
    QProcess p;
    p.start(unzip, {QStringLiteral("-p"), path, member});
    if (!p.waitForFinished(30000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return {};
    return p.readAllStandardOutput();
}

std::optional<XlsxSheet> readXlsxSheet(const QString& path, int index)
{
    const QByteArray workbook = xlsxPart(path, QStringLiteral("xl/workbook.xml"));
    // `index` counts from 0 and the part names from 1, so index 0 reads sheet1.xml. The name is
    // later taken at the same position in the workbook's list, so both must follow the same order.
    const QByteArray sheetXml = xlsxPart(path, QStringLiteral("xl/worksheets/sheet%1.xml").arg(index + 1));
    if (workbook.isEmpty() || sheetXml.isEmpty())
        return std::nullopt;
    const std::optional<QStringList> shared = sharedStrings(xlsxPart(path, QStringLiteral("xl/sharedStrings.xml")));
    if (!shared)
        return std::nullopt;
    const QStringList& strings = *shared;
    const Styles styles = readStyles(xlsxPart(path, QStringLiteral("xl/styles.xml")));

    XlsxSheet sheet;
    sheet.name = sheetNames(workbook).value(index);
    QXmlStreamReader r(sheetXml);
    QString ref;
    XlsxCell cell;
    while (!r.atEnd()) {
        r.readNext();
        if (r.isStartElement()) {
            const auto a = r.attributes();
            const auto name = r.name();
            if (name == QLatin1String("col")) {
                // One col element covers a range of columns counted from 1: min 2 and max 4 store
                // the same width under 2, 3 and 4.
                const int min = a.value(QLatin1String("min")).toInt();
                const int max = a.value(QLatin1String("max")).toInt();
                for (int c = min; c <= max; ++c)
                    sheet.columnWidths[c] = a.value(QLatin1String("width")).toDouble();
            } else if (name == QLatin1String("row")) {
                // Rows without a height of their own get no entry, so a test can tell a set height
                // from the default.
                if (a.hasAttribute(QLatin1String("ht")))
                    sheet.rowHeights[a.value(QLatin1String("r")).toInt()] = a.value(QLatin1String("ht")).toDouble();
            } else if (name == QLatin1String("c")) {
                ref = a.value(QLatin1String("r")).toString();
                // Starts afresh for each cell, so no formula or text carries over from the one
                // before. A missing "s" attribute converts to 0, the first cell format.
                cell = XlsxCell();
                cell.type = a.value(QLatin1String("t")).toString();
                cell.style = styleOf(styles, a.value(QLatin1String("s")).toInt());
            } else if (name == QLatin1String("f")) {
                // Set by the element itself, since a formula shared with another cell can have an
                // empty text here.
                cell.formula = true;
                cell.formulaText = r.readElementText();
            } else if (name == QLatin1String("v")) {
                const QString v = r.readElementText();
                // With type "s" the value is a position in the shared strings, so "3" gives the
                // fourth text; a position past the end gives an empty one. Other types keep the
                // stored characters, so numbers are not reformatted.
                cell.text = cell.type == QLatin1String("s") ? strings.value(v.toInt()) : v;
            } else if (name == QLatin1String("t")) {
                cell.text += decodeEscapes(r.readElementText()); // inline string
            } else if (name == QLatin1String("mergeCell")) {
                sheet.merges.append(a.value(QLatin1String("ref")).toString());
            }
        } else if (r.isEndElement() && r.name() == QLatin1String("c")) {
            // Stored at the end tag, once formula, value and inline text have been read. Cells
            // with a style but no content are stored too, and count for maxRow.
            sheet.cells.insert(ref, cell);
            sheet.maxRow = std::max(sheet.maxRow, rowOfRef(ref));
        }
    }
    // A parse error also ends the loop, so without this check a sheet cut short would pass as a
    // smaller one.
    if (r.hasError())
        return std::nullopt;
    return sheet;
}

double displayedColumnWidth(double stored)
{
    // Excel stores a width of w characters of 7 pixels (Calibri 11) as the
    // w * 7 + 5 pixels of the column (5 of padding) over 7, cut to 1/256.
    const double pixels = std::round(stored * 7.0);
    // Ten characters are 75 pixels, stored as 75 / 7 cut to 10.7109375. Times 7 that is 74.98,
    // which rounds back to 75, and (75 - 5) / 7 gives 10. The cut loses less than 7/256 of a
    // pixel, so rounding recovers the whole number.
    return (pixels - 5.0) / 7.0;
}

} // namespace qmtest
