#pragma once
// Writing an Excel workbook (.xlsx) with libxlsxwriter, for the tools that
// export tables: string, number and formula cells, cell styles (font, solid
// fill, thin/medium/thick sides, alignment, number format, wrapping), merged
// ranges, column widths and row heights.
//
// Safe replacement of the target, through the shared safe write
// (core/base/safefile.h): the workbook is written into a staging folder beside
// the target and renamed over it only when the package was closed without
// error, synced to the disk and found complete (its zip end record in
// place). A read-only target is refused before anything is written. A
// failed export leaves an existing workbook of that name exactly as it was
// and no temporary file behind.
//
// Texts come back as typed in every reader: characters XML cannot carry
// (NUL, U+FFFE, U+FFFF, a lone surrogate) become U+FFFD, control characters
// are stored as _xHHHH_ (libxlsxwriter's escape), and a literal text of that
// form is stored with its underscore escaped (_x005F_xHHHH_).
//
// Every write is checked: libxlsxwriter refuses a row past 1,048,576 or a
// column past 16,384, a text longer than 32,767 characters, a sheet name it
// cannot take, and merging a single cell (mergeRange writes a single cell
// plainly instead). Any refusal throws WorkbookError naming the cell and the
// library's reason; the workbook is then abandoned (destroying the writer
// without close() writes nothing).
//
// Cells from the user's data go in with writeString (or writeNumber): a text
// beginning with "=" stays text. Only a tool's own formula texts go through
// writeFormula, each with its computed value.
//
// Rows and columns are counted from 0 (A1 is row 0, column 0). Widths are in
// the workbook's character units as Excel shows them (10 is stored as
// 10.7109375), heights in points. Colours are 0xRRGGBB.
//
// Usage:
//   WorkbookWriter book(path);
//   WorkbookSheet& sheet = book.addSheet(QStringLiteral("results"));
//   CellStyle header; header.bold = true; header.fill = 0x167F92;
//   sheet.mergeRange(0, 0, 0, 2, QStringLiteral("Title"), header);
//   sheet.writeString(1, 0, QStringLiteral("=1+1"), {}); // the text "=1+1"
//   book.close(); // throws WorkbookError; the target is replaced now
//
// Not thread-safe; one writer per thread.

#include "core/base/errors.h"

#include <QString>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <vector>

struct lxw_workbook;
namespace qm {

// How many rows a workbook writer writes between two progress calls.
inline constexpr int WORKBOOK_PROGRESS_ROWS = 500;
// The rows a sheet holds (Excel's limit and libxlsxwriter's).
inline constexpr qint64 WORKBOOK_MAX_ROWS = 1048576;
class StagedFiles;
}
struct lxw_worksheet;
struct lxw_format;

namespace qm {

// A workbook that cannot be written; the message says which cell or step
// failed and why.
class WorkbookError : public Error {
public:
    using Error::Error;
};

// A workbook whose sheet would need more rows than WORKBOOK_MAX_ROWS, found
// before anything is written: `rows` is what it would need.
class WorkbookRowsError : public WorkbookError {
public:
    explicit WorkbookRowsError(qint64 rows);
    qint64 rows() const { return m_rows; }

private:
    qint64 m_rows;
};

// Throws WorkbookRowsError when a sheet of `rows` rows does not fit.
void requireWorkbookRows(qint64 rows);

enum class CellLine { None, Thin, Medium, Thick };
enum class HAlign { General, Left, Center, Right };
enum class VAlign { Bottom, Top, Center };

// The look of a cell. Equal styles share one format of the workbook.
struct CellStyle {
    QString fontName = QStringLiteral("Calibri");
    double fontSize = 11.0;
    bool bold = false;
    std::optional<std::uint32_t> fontColour; // 0xRRGGBB; none: automatic
    std::optional<std::uint32_t> fill;       // solid fill 0xRRGGBB; none: no fill
    CellLine top = CellLine::None;
    CellLine left = CellLine::None;
    CellLine right = CellLine::None;
    CellLine bottom = CellLine::None;
    HAlign halign = HAlign::General;
    VAlign valign = VAlign::Bottom;
    // Excel's number format ("0.000"); empty: General.
    QString numberFormat;
    // Long texts wrap inside the cell.
    bool wrap = false;

    // The same style with one line on all four sides.
    CellStyle boxed(CellLine line = CellLine::Thin) const;
    QString key() const;
};

class WorkbookWriter;

// A style made into a format of one workbook once (WorkbookWriter::resolve),
// for the cells of many rows: writing with it looks nothing up.
class CellFormat {
private:
    friend class WorkbookWriter;
    friend class WorkbookSheet;
    explicit CellFormat(lxw_format* format) : m_format(format) {}
    lxw_format* m_format;
};

// One sheet of a workbook; owned by its WorkbookWriter.
class WorkbookSheet {
public:
    void writeString(int row, int col, const QString& text, const CellStyle& style);
    void writeString(int row, int col, const QString& text, CellFormat format);
    // A finite number; a value that is not finite throws WorkbookError.
    void writeNumber(int row, int col, double value, const CellStyle& style);
    void writeNumber(int row, int col, double value, CellFormat format);
    // The tool's own formula text ("=SUM(B2:B9)") with its value, which the
    // file carries as the formula's result: a reader that does not
    // recalculate on opening shows that value rather than 0. The caller
    // evaluates the formula in double as a spreadsheet does; a value that is
    // not finite throws WorkbookError.
    void writeFormula(int row, int col, const QString& formula, double value, const CellStyle& style);
    void writeFormula(int row, int col, const QString& formula, double value, CellFormat format);
    // An empty cell that carries a style.
    void writeBlank(int row, int col, const CellStyle& style);

    // Merges the range (both corners included) and writes `text` into its
    // first cell. The style's font, fill and alignment go to every cell of
    // the range; its four sides frame the range's outer edges only (no inner
    // lines). A range of one cell is written as a plain cell.
    void mergeRange(int firstRow, int firstCol, int lastRow, int lastCol, const QString& text,
                    const CellStyle& style);

    void setColumnWidth(int col, double width);
    void setRowHeight(int row, double height);

private:
    friend class WorkbookWriter;
    WorkbookSheet(WorkbookWriter& book, lxw_worksheet* sheet) : m_book(book), m_sheet(sheet) {}
    void check(int error, int row, int col) const;

    WorkbookWriter& m_book;
    lxw_worksheet* m_sheet;
};

class WorkbookWriter {
public:
    // Starts a workbook for `path` (written into a temporary file of its
    // folder). Throws WorkbookError when the folder cannot take a file.
    //
    // Rows in order (`rowsInOrder`): each row goes to the file when a later
    // one is started, so memory stays flat however many rows are written,
    // and texts are stored in their cells (inline strings) rather than in a
    // table of shared strings. Everything of a row (its height, its cells,
    // merges that start in it) must then be written before any later row;
    // an earlier row is refused (WorkbookError).
    explicit WorkbookWriter(const QString& path, bool rowsInOrder = false);
    // Without a successful close(): the temporary file is removed and the
    // target left untouched.
    ~WorkbookWriter();
    WorkbookWriter(const WorkbookWriter&) = delete;
    WorkbookWriter& operator=(const WorkbookWriter&) = delete;

    // A new sheet; a name libxlsxwriter refuses (empty, over 31 characters,
    // one of []:*?/\, or a name already used) throws WorkbookError.
    WorkbookSheet& addSheet(const QString& name);

    // Writes the package and renames it over the target. Throws
    // WorkbookError; the target is then unchanged.
    void close();

    const QString& path() const { return m_path; }

    // The workbook's format of `style` (equal styles share one).
    CellFormat resolve(const CellStyle& style) { return CellFormat(format(style)); }

private:
    friend class WorkbookSheet;
    lxw_format* format(const CellStyle& style);
    void abandon();

    QString m_path;
    std::unique_ptr<StagedFiles> m_staged;
    QString m_tempPath;
    lxw_workbook* m_workbook = nullptr;
    std::vector<std::unique_ptr<WorkbookSheet>> m_sheets;
    std::map<QString, lxw_format*> m_formats;
};

// The letters of a column counted from 1 (1 A, 26 Z, 27 AA).
QString columnLetters(int column);

} // namespace qm
