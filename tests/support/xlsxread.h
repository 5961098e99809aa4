#pragma once
// Reading back a workbook written by the program, for tests: the package is
// unpacked with `unzip -p` (Debian package unzip) and its XML parts read with
// QXmlStreamReader. Gives one sheet's cells with their resolved texts and
// styles, its merged ranges, column widths and row heights. Texts are read as
// Excel reads them (_xHHHH_ is the character HHHH); a part that is not
// well-formed XML gives no sheet.

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace qmtest {

struct XlsxStyle {
    QString fontName;
    double fontSize = 0.0;
    bool bold = false;
    QString fontRgb;  // "FF000000" as stored; empty: none
    QString fillRgb;  // solid fill, as stored; empty: no fill
    QString top, left, right, bottom; // border styles ("thin"); empty: none
    QString horizontal, vertical;     // alignment; empty: default
};

struct XlsxCell {
    QString type;  // the cell's t attribute: "s" shared string, "str", "" number...
    QString text;  // the shared string, inline text or stored value, escapes read
    bool formula = false;
    QString formulaText; // the formula as stored, without "="
    XlsxStyle style;
};

struct XlsxSheet {
    QString name;
    QHash<QString, XlsxCell> cells; // by reference ("A1")
    QStringList merges;             // "A1:C1", in file order
    QHash<int, double> columnWidths; // by column number from 1, as stored
    QHash<int, double> rowHeights;   // by row number from 1
    int maxRow = 0;                  // the highest row holding a cell
    bool contains(const QString& ref) const { return cells.contains(ref); }
    const XlsxCell cell(const QString& ref) const { return cells.value(ref); }
};

// One member of the package; empty when it cannot be read.
QByteArray xlsxPart(const QString& path, const QString& member);

// The sheet with index `index` (0 first, as listed in the workbook); no value
// when the package or its parts cannot be read.
std::optional<XlsxSheet> readXlsxSheet(const QString& path, int index = 0);

// The width Excel shows for a stored width (libxlsxwriter stores 10 as
// 10.7109375).
double displayedColumnWidth(double stored);

} // namespace qmtest
