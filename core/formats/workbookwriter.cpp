/*
 * Writes Excel workbooks through libxlsxwriter into a staged temporary file that reaches its
 * target only when close() succeeds. WorkbookWriter owns the library's workbook, the sheets and a
 * cache of cell formats; WorkbookSheet checks positions and values, writes the cells and turns the
 * library's error codes into exceptions. Sheets and formats point into the library's workbook, so
 * they are of use only until close() or abandon(). A writer destroyed without a successful close()
 * throws its work away.
 */
#include "core/formats/workbookwriter.h"

#include "core/base/safefile.h"
#include "core/formats/xmltext.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <cerrno>
#include <cmath>
#include <xlsxwriter.h>

namespace qm {

WorkbookRowsError::WorkbookRowsError(qint64 rows)
    : WorkbookError(QStringLiteral("A workbook sheet holds at most %1 rows; this one would need %2.")
                        .arg(WORKBOOK_MAX_ROWS)
                        .arg(rows)),
      m_rows(rows)
{
}

// Lets a caller find out before writing that the rows will not fit. Exactly the maximum passes.
void requireWorkbookRows(qint64 rows)
{
    if (rows > WORKBOOK_MAX_ROWS)
        throw WorkbookRowsError(rows);
}

namespace {

// The longest text a cell holds, in characters.
constexpr qsizetype MAX_CELL_TEXT = 32767;

// The return after the switch, here and in the two functions below, answers for values outside the
// enumeration with the plain default.
uint8_t lineStyle(CellLine line)
{
    switch (line) {
    case CellLine::None:
        return LXW_BORDER_NONE;
    case CellLine::Thin:
        return LXW_BORDER_THIN;
    case CellLine::Medium:
        return LXW_BORDER_MEDIUM;
    case CellLine::Thick:
        return LXW_BORDER_THICK;
    }
    return LXW_BORDER_NONE;
}

uint8_t horizontal(HAlign a)
{
    switch (a) {
    case HAlign::General:
        return LXW_ALIGN_NONE;
    case HAlign::Left:
        return LXW_ALIGN_LEFT;
    case HAlign::Center:
        return LXW_ALIGN_CENTER;
    case HAlign::Right:
        return LXW_ALIGN_RIGHT;
    }
    return LXW_ALIGN_NONE;
}

uint8_t vertical(VAlign a)
{
    switch (a) {
    case VAlign::Bottom:
        return LXW_ALIGN_VERTICAL_BOTTOM;
    case VAlign::Top:
        return LXW_ALIGN_VERTICAL_TOP;
    case VAlign::Center:
        return LXW_ALIGN_VERTICAL_CENTER;
    }
    return LXW_ALIGN_VERTICAL_BOTTOM;
}

// Takes a position counted from zero and names it as a spreadsheet does: row 4, column 27 is
// "AB5". A negative index has no such name and is spelled out, so row -1, column 0 reads "row 0,
// column 1".
QString cellName(int row, int col)
{
    if (row < 0 || col < 0)
        return QStringLiteral("row %1, column %2").arg(row + 1).arg(col + 1);
    return columnLetters(col + 1) + QString::number(row + 1);
}

// libxlsxwriter takes rows and columns as unsigned numbers: a negative one
// would wrap to a valid-looking cell far away.
void checkIndex(int row, int col)
{
    if (row < 0 || col < 0)
        throw WorkbookError(QStringLiteral("Cannot write the cell at %1: no such cell").arg(cellName(row, col)));
}

// The text a cell stores so that every reader shows `text` as typed:
// characters XML cannot carry become U+FFFD (a NUL would end the text, a
// U+FFFE makes the shared strings unreadable); control characters stay, for
// libxlsxwriter writes them as _xHHHH_; and a literal _xHHHH_ gets its
// underscore escaped (_x005F_), or readers would turn it into the character.
QString cellText(const QString& text)
{
    QString safe = xmlSafeText(text, ControlCharacters::Keep);
    // Each underscore that starts such a form, also one that ends another
    // ("_x0041_x0042_").
    static const QRegularExpression escape(QStringLiteral("_(?=x[0-9A-Fa-f]{4}_)"));
    // The plain search spares most texts the regular expression. The pattern only looks ahead and
    // consumes just the underscore, so the one shared by two forms is still found: "_x0041_x0042_"
    // becomes "_x005F_x0041_x005F_x0042_".
    if (safe.contains(QLatin1String("_x")))
        safe.replace(escape, QStringLiteral("_x005F_"));
    return safe;
}

// A workbook package is complete when the zip's end record closes it and
// points back at a central directory that ends right before it.
QString checkPackage(QFile& file, qint64 size)
{
    constexpr qint64 END_RECORD = 22; // libxlsxwriter writes no zip comment
    if (size < END_RECORD || !file.seek(size - END_RECORD))
        return QStringLiteral("the workbook is incomplete");
    const QByteArray end = file.read(END_RECORD);
    // Reads four bytes as a little-endian number, starting from the highest: 10 27 00 00 in
    // hexadecimal gives 10000. The cast to quint8 keeps bytes above 7F from being extended as
    // negative numbers.
    const auto number = [&](int at) {
        quint32 v = 0;
        for (int i = 3; i >= 0; --i)
            v = v << 8 | quint8(end[at + i]);
        return qint64(v);
    };
    // The length is tested first, so a short read never lets number() reach past the end. Byte 12
    // holds the size of the central directory and byte 16 its offset: 300 bytes at offset 5000 put
    // the end record at 5300, in a file of 5322 bytes.
    if (end.size() != END_RECORD || !end.startsWith(QByteArray("PK\x05\x06", 4))
        || number(16) + number(12) != size - END_RECORD)
        return QStringLiteral("the workbook is incomplete");
    // An empty text means that the package passed.
    return QString();
}

} // namespace

// Returns a changed copy; the style it is called on keeps its own lines.
CellStyle CellStyle::boxed(CellLine line) const
{
    CellStyle s = *this;
    s.top = s.left = s.right = s.bottom = line;
    return s;
}

// Styles with equal keys share one format in the workbook. A new field in CellStyle that affects
// the look must be added here as well, or two styles differing only in it would come out alike.
QString CellStyle::key() const
{
    // A missing colour gives "-", which keeps it apart from black, whose value is 0. The font size
    // below uses 17 digits so that two different doubles never share a text.
    const auto colour = [](const std::optional<std::uint32_t>& c) {
        return c ? QString::number(*c, 16) : QStringLiteral("-");
    };
    return QStringLiteral("%1|%2|%3|%4|%5|%6%7%8%9|%10%11")
        .arg(fontName)
        .arg(fontSize, 0, 'g', 17)
        .arg(bold)
        .arg(colour(fontColour), colour(fill))
        .arg(int(top))
        .arg(int(left))
        .arg(int(right))
        .arg(int(bottom))
        .arg(int(halign))
        .arg(int(valign))
        + QStringLiteral("|%1|%2").arg(numberFormat).arg(wrap);
}

// Counts from one, in a base of 26 that has no zero, hence the subtraction before each step. For
// 28 the remainder of 27 gives B and the quotient 1 gives A, so the result is "AB"; 26 gives "Z".
// Zero or less gives an empty text.
QString columnLetters(int column)
{
    QString letters;
    while (column > 0) {
        const int rest = (column - 1) % 26;
        letters.prepend(QChar(QLatin1Char('A').unicode() + rest));
        column = (column - 1) / 26;
    }
    return letters;
}

// ---- WorkbookSheet ----

void WorkbookSheet::check(int error, int row, int col) const
{
    // Every library call on a sheet goes through here, so a failure names its cell along with the
    // library's own explanation.
    if (error != LXW_NO_ERROR)
        throw WorkbookError(QStringLiteral("Cannot write the cell %1: %2")
                                .arg(cellName(row, col), QString::fromUtf8(lxw_strerror(lxw_error(error)))));
}

// This form, like its counterparts for numbers and formulas, gets the format from the book and
// leaves the checks and the writing to the overload that takes a CellFormat.
void WorkbookSheet::writeString(int row, int col, const QString& text, const CellStyle& style)
{
    writeString(row, col, text, m_book.resolve(style));
}

void WorkbookSheet::writeString(int row, int col, const QString& text, CellFormat format)
{
    checkIndex(row, col);
    // Kept in a variable because the library is handed a pointer into it. The length is then
    // measured on the text as typed, so an underscore that grew to the seven characters of
    // "_x005F_" still counts as one.
    const QByteArray utf8 = cellText(text).toUtf8();
    // libxlsxwriter counts the limit of 32,767 characters in bytes; Excel
    // counts characters. Refuse what Excel would refuse, pass what it takes.
    if (text.size() > MAX_CELL_TEXT)
        check(LXW_ERROR_MAX_STRING_LENGTH_EXCEEDED, row, col);
    check(worksheet_write_string(m_sheet, lxw_row_t(row), lxw_col_t(col), utf8.constData(), format.m_format), row,
          col);
}

void WorkbookSheet::writeNumber(int row, int col, double value, const CellStyle& style)
{
    writeNumber(row, col, value, m_book.resolve(style));
}

void WorkbookSheet::writeNumber(int row, int col, double value, CellFormat format)
{
    checkIndex(row, col);
    // A cell cannot hold NaN or infinity as a number.
    if (!std::isfinite(value))
        throw WorkbookError(QStringLiteral("Cannot write the cell %1: the value is not a finite number")
                                .arg(cellName(row, col)));
    check(worksheet_write_number(m_sheet, lxw_row_t(row), lxw_col_t(col), value, format.m_format), row, col);
}

void WorkbookSheet::writeFormula(int row, int col, const QString& formula, double value, const CellStyle& style)
{
    writeFormula(row, col, formula, value, m_book.resolve(style));
}

// The value is stored beside the formula as its result, which a reader that does not recalculate
// will show. That is why it has to be finite, like a plain number.
void WorkbookSheet::writeFormula(int row, int col, const QString& formula, double value, CellFormat format)
{
    checkIndex(row, col);
    if (!std::isfinite(value))
        throw WorkbookError(QStringLiteral("Cannot write the cell %1: the value of its formula is not a finite number")
                                .arg(cellName(row, col)));
    const QByteArray utf8 = formula.toUtf8();
    check(worksheet_write_formula_num(m_sheet, lxw_row_t(row), lxw_col_t(col), utf8.constData(), format.m_format,
                                      value),
          row, col);
}

// Writes a cell that has a format but no content, as frames and fills need.
void WorkbookSheet::writeBlank(int row, int col, const CellStyle& style)
{
    checkIndex(row, col);
    check(worksheet_write_blank(m_sheet, lxw_row_t(row), lxw_col_t(col), m_book.format(style)), row, col);
}

void WorkbookSheet::mergeRange(int firstRow, int firstCol, int lastRow, int lastCol, const QString& text,
                               const CellStyle& style)
{
    checkIndex(firstRow, firstCol);
    checkIndex(lastRow, lastCol);
    if (lastRow < firstRow || lastCol < firstCol)
        throw WorkbookError(QStringLiteral("Cannot merge %1:%2: the range is empty")
                                .arg(cellName(firstRow, firstCol), cellName(lastRow, lastCol)));
    // The library refuses to merge a single cell, so such a range becomes an ordinary text cell
    // with its full frame.
    if (firstRow == lastRow && firstCol == lastCol) {
        writeString(firstRow, firstCol, text, style);
        return;
    }
    if (text.size() > MAX_CELL_TEXT)
        check(LXW_ERROR_MAX_STRING_LENGTH_EXCEEDED, firstRow, firstCol);
    // Each cell keeps of the frame only the sides on the range's edges.
    const auto edged = [&](int row, int col) {
        CellStyle s = style;
        s.top = row == firstRow ? style.top : CellLine::None;
        s.bottom = row == lastRow ? style.bottom : CellLine::None;
        s.left = col == firstCol ? style.left : CellLine::None;
        s.right = col == lastCol ? style.right : CellLine::None;
        return s;
    };
    const QByteArray utf8 = cellText(text).toUtf8();
    check(worksheet_merge_range(m_sheet, lxw_row_t(firstRow), lxw_col_t(firstCol), lxw_row_t(lastRow),
                                lxw_col_t(lastCol), utf8.constData(), m_book.format(edged(firstRow, firstCol))),
          firstRow, firstCol);
    // This has to follow the merge: the library fills the rest of the range with blank cells in
    // the first cell's format, and the loop replaces them with blanks that carry their own edges.
    // The first cell is left out because it holds the text.
    for (int row = firstRow; row <= lastRow; ++row) {
        for (int col = firstCol; col <= lastCol; ++col) {
            if (row != firstRow || col != firstCol)
                writeBlank(row, col, edged(row, col));
        }
    }
}

void WorkbookSheet::setColumnWidth(int col, double width)
{
    // Zero stands in for the row, so only the column is tested and an error names the column's top
    // cell. The null format below leaves the column without a default format.
    checkIndex(0, col);
    check(worksheet_set_column(m_sheet, lxw_col_t(col), lxw_col_t(col), width, nullptr), 0, col);
}

void WorkbookSheet::setRowHeight(int row, double height)
{
    checkIndex(row, 0);
    check(worksheet_set_row(m_sheet, lxw_row_t(row), height, nullptr), row, 0);
}

// ---- WorkbookWriter ----

WorkbookWriter::WorkbookWriter(const QString& path, bool rowsInOrder) : m_path(path)
{
    // The library writes to a path inside the staging area and never to the target itself.
    // checkPackage is handed over with it as the test for a finished package.
    m_staged = std::make_unique<StagedFiles>();
    try {
        m_tempPath = m_staged->add(path, QStringLiteral("workbook.xlsx"), checkPackage);
    } catch (const FileWriteError& e) {
        throw WorkbookError(e.message());
    }
    // This and the folder's name need variables of their own, as the library receives pointers
    // into both during the call below.
    const QByteArray name = QFile::encodeName(m_tempPath);
    // The library's own temporary files (rows in order) go into the staging
    // folder too, beside the target rather than into /tmp.
    const QByteArray folder = QFile::encodeName(QFileInfo(m_tempPath).absolutePath());
    lxw_workbook_options options{};
    // In this mode the library keeps only the current row in memory and writes it out when a later
    // one begins. Cells must then come row by row, and an earlier row cannot be returned to.
    options.constant_memory = rowsInOrder ? LXW_TRUE : LXW_FALSE;
    options.tmpdir = const_cast<char*>(folder.constData());
    m_workbook = workbook_new_opt(name.constData(), &options);
    if (!m_workbook) {
        m_staged.reset();
        throw WorkbookError(QStringLiteral("Cannot start the workbook %1").arg(QDir::toNativeSeparators(path)));
    }
}

WorkbookWriter::~WorkbookWriter()
{
    // Does nothing of note after a successful close(), which has already let go of the workbook
    // and the staging area.
    abandon();
}

// May be called in any state and more than once. The workbook is closed before the staging area
// goes, because closing still writes files there.
void WorkbookWriter::abandon()
{
    if (m_workbook) {
        // Closing is the only way to free the workbook; its result is the
        // temporary file, which goes.
        workbook_close(m_workbook);
        // Without this a second call would free the same workbook again.
        m_workbook = nullptr;
    }
    // The staging folder goes with the temporary package.
    m_staged.reset();
    m_tempPath.clear();
    m_sheets.clear();
    m_formats.clear();
}

WorkbookSheet& WorkbookWriter::addSheet(const QString& name)
{
    if (!m_workbook)
        throw WorkbookError(QStringLiteral("The workbook is closed"));
    const QByteArray utf8 = name.toUtf8();
    // Asking first gives a message with the precise reason; adding the sheet would only return
    // null.
    const lxw_error valid = workbook_validate_sheet_name(m_workbook, utf8.constData());
    if (valid != LXW_NO_ERROR)
        throw WorkbookError(QStringLiteral("Cannot name a sheet \"%1\": %2")
                                .arg(name, QString::fromUtf8(lxw_strerror(valid))));
    lxw_worksheet* sheet = workbook_add_worksheet(m_workbook, utf8.constData());
    if (!sheet)
        throw WorkbookError(QStringLiteral("Cannot add the sheet \"%1\"").arg(name));
    // Each sheet is allocated on its own, so the returned reference stays valid when later sheets
    // make the vector grow.
    m_sheets.push_back(std::unique_ptr<WorkbookSheet>(new WorkbookSheet(*this, sheet)));
    return *m_sheets.back();
}

lxw_format* WorkbookWriter::format(const CellStyle& style)
{
    const QString key = style.key();
    // Asking for the same style again returns the format made the first time, so the workbook
    // holds one per distinct key. The formats belong to the library's workbook and are not freed
    // here.
    const auto found = m_formats.find(key);
    if (found != m_formats.end())
        return found->second;
    lxw_format* f = workbook_add_format(m_workbook);
    if (!f)
        throw WorkbookError(QStringLiteral("Cannot add a cell format to the workbook"));
    const QByteArray font = style.fontName.toUtf8();
    format_set_font_name(f, font.constData());
    format_set_font_size(f, style.fontSize);
    if (style.bold)
        format_set_bold(f);
    if (style.fontColour)
        format_set_font_color(f, lxw_color_t(*style.fontColour));
    if (style.fill) {
        format_set_pattern(f, LXW_PATTERN_SOLID);
        format_set_bg_color(f, lxw_color_t(*style.fill));
    }
    format_set_top(f, lineStyle(style.top));
    format_set_left(f, lineStyle(style.left));
    format_set_right(f, lineStyle(style.right));
    format_set_bottom(f, lineStyle(style.bottom));
    // General and Bottom are the defaults and need no call. One library function serves both
    // directions and tells them apart by the constant.
    if (style.halign != HAlign::General)
        format_set_align(f, horizontal(style.halign));
    if (style.valign != VAlign::Bottom)
        format_set_align(f, vertical(style.valign));
    if (!style.numberFormat.isEmpty())
        format_set_num_format(f, style.numberFormat.toUtf8().constData());
    if (style.wrap)
        format_set_text_wrap(f);
    m_formats.emplace(key, f);
    return f;
}

void WorkbookWriter::close()
{
    if (!m_workbook)
        throw WorkbookError(QStringLiteral("The workbook is closed"));
    // Cleared so that an error left over from earlier work is not taken for the cause of this one.
    errno = 0;
    const lxw_error error = workbook_close(m_workbook);
    // A failed file operation leaves the system's reason in errno ("No
    // space left on device"); the library's own text would only say
    // "Zip generic error ZIP_ERRNO".
    const int systemError = errno;
    // The library frees the workbook even when closing fails, so the pointer and all that refers
    // to it are dropped before the result is looked at.
    m_workbook = nullptr;
    m_sheets.clear();
    m_formats.clear();
    if (error != LXW_NO_ERROR) {
        // With the workbook pointer already null, this only removes the staged file and leaves the
        // target alone.
        abandon();
        // For other errors errno may hold something unrelated, so the system's reason is used only
        // for these three and only when one was set.
        const bool fileOperation = error == LXW_ERROR_ZIP_FILE_OPERATION || error == LXW_ERROR_CREATING_XLSX_FILE
                                   || error == LXW_ERROR_CREATING_TMPFILE;
        throw WorkbookError(QStringLiteral("Cannot write the workbook %1: %2")
                                .arg(QDir::toNativeSeparators(m_path),
                                     fileOperation && systemError != 0 ? systemErrorText(systemError)
                                                                       : QString::fromUtf8(lxw_strerror(error))));
    }
    try {
        // Only now does the finished package go to its target. A refusal here discards the staged
        // file and is reported as a WorkbookError.
        m_staged->commit();
    } catch (const FileWriteError& e) {
        abandon();
        throw WorkbookError(e.message());
    }
    m_staged.reset();
    m_tempPath.clear();
}

} // namespace qm
