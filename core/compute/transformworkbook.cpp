/*
 * Writes a table of input coordinates and, when there are output headers, the transformed
 * coordinates to its right on one sheet. Both blocks share their rows: three merged title rows, a
 * header row, then the data. Because the writer takes rows strictly in order, every row is
 * finished across both blocks before the next begins, and the blocks are not written one after the
 * other. The row limit is checked before the writer is created.
 */
#include "core/compute/transformworkbook.h"

namespace qm {

namespace {

constexpr int TITLE_ROWS = 3;
// Follows directly on the title rows, so it has to equal TITLE_ROWS; the data starts one row
// below.
constexpr int HEADER_ROW = 3; // from 0
constexpr double TITLE_HEIGHT = 24.0;
constexpr double HEADER_HEIGHT = 28.0;
constexpr double FIRST_WIDTHS[] = {10.0, 16.0, 16.0};
constexpr double LATER_WIDTH = 22.0;

struct BlockStyles {
    CellStyle header;
    CellStyle data;
    CellStyle stripe;
};

CellStyle centred(double size, bool bold, std::uint32_t colour)
{
    CellStyle s;
    s.fontSize = size;
    s.bold = bold;
    s.fontColour = colour;
    s.halign = HAlign::Center;
    s.valign = VAlign::Center;
    return s;
}

BlockStyles blockStyles(std::uint32_t headerFill, std::uint32_t stripeFill)
{
    BlockStyles b;
    b.header = centred(11, true, 0xFFFFFF).boxed();
    b.header.fill = headerFill;
    b.data = centred(10, false, 0x000000).boxed();
    // Copied before the fill is set, so striped and plain rows differ in nothing but the
    // background.
    b.stripe = b.data;
    b.stripe.fill = stripeFill;
    return b;
}

// Title row `row` (0 to 2) of one block.
void writeTitle(WorkbookSheet& sheet, int row, int firstCol, int count, const QString& group, const QString& system,
                const QString& datum, const CellStyle& style)
{
    const QString text = row == 0   ? group
                          : row == 1 ? QStringLiteral("Coordinates Reference System : ") + system
                                     : QStringLiteral("Datum : ") + datum;
    sheet.mergeRange(row, firstCol, row, firstCol + count - 1, text, style);
}

void writeHeaders(WorkbookSheet& sheet, int firstCol, const QStringList& headers, const CellStyle& style)
{
    for (int i = 0; i < headers.size(); ++i) {
        const int col = firstCol + i;
        sheet.writeString(HEADER_ROW, col, headers[i], style);
        // The first widths go by sheet column, not by block: with two input columns the third
        // width falls to the first output column.
        sheet.setColumnWidth(col, col < 3 ? FIRST_WIDTHS[col] : LATER_WIDTH);
    }
}

} // namespace

qint64 transformWorkbookRows(qint64 rows)
{
    // Three title rows and one header row come on top of the data, so 100 data rows need 104.
    return HEADER_ROW + 1 + rows;
}

void writeTransformWorkbook(const QString& path, const TransformWorkbookContent& c)
{
    const int n = int(c.inputHeaders.size());
    const int m = int(c.outputHeaders.size());
    if (n == 0)
        throw WorkbookError(QStringLiteral("No file is loaded: there is nothing to export."));
    // The blocks may differ in length, and the longer one decides. Output rows count only when
    // there are output columns to show them.
    requireWorkbookRows(transformWorkbookRows(std::max<qint64>(c.inputRows.size(), m > 0 ? c.outputRowCount : 0)));
    // Rows strictly in order (the writer keeps one row in memory): each row's
    // height first, then its cells in both blocks.
    WorkbookWriter book(path, true);
    WorkbookSheet& sheet = book.addSheet(QStringLiteral("transform coordinates"));
    const BlockStyles input = blockStyles(0x167F92, 0xEAF3F3);
    const BlockStyles output = blockStyles(0x548235, 0xE2EFDA);

    const CellStyle title = centred(13, true, 0x000000).boxed();
    for (int row = 0; row < TITLE_ROWS; ++row) {
        sheet.setRowHeight(row, TITLE_HEIGHT);
        writeTitle(sheet, row, 0, n, c.groups[0], c.systems[0], c.datums[0], title);
        // The output block starts at column n, right beside the input: with n = 4 and m = 3 its
        // titles span columns 4 to 6, counted from 0. With no output columns there is no range to
        // merge.
        if (m > 0)
            writeTitle(sheet, row, n, m, c.groups[1], c.systems[1], c.datums[1], title);
    }
    sheet.setRowHeight(HEADER_ROW, HEADER_HEIGHT);
    writeHeaders(sheet, 0, c.inputHeaders, input.header);
    writeHeaders(sheet, n, c.outputHeaders, output.header);

    // The data rows' formats, found once for the whole run.
    const CellFormat inputFormats[2] = {book.resolve(input.data), book.resolve(input.stripe)};
    const CellFormat outputFormats[2] = {book.resolve(output.data), book.resolve(output.stripe)};
    const int rows = std::max(int(c.inputRows.size()), m > 0 ? c.outputRowCount : 0);
    for (int r = 0; r < rows; ++r) {
        // Called before the row is written, so r is exactly the number of data rows done.
        if (c.progress && r % WORKBOOK_PROGRESS_ROWS == 0)
            c.progress(r, rows);
        const int sheetRow = HEADER_ROW + 1 + r;
        // Used as the index into the format pairs, 1 being the stripe; the first data row is
        // striped.
        const bool striped = r % 2 == 0;
        if (r < c.inputRows.size()) {
            // An input row may be shorter or longer than the headers. Missing cells are left
            // unwritten, and cells beyond the last header are dropped, as they would run into the
            // output block.
            for (int col = 0; col < std::min(n, int(c.inputRows.cellCount(r))); ++col)
                sheet.writeString(sheetRow, col, c.inputRows.cell(r, col), inputFormats[striped]);
        }
        if (r < c.outputRowCount) {
            for (int j = 0; j < m; ++j)
                sheet.writeString(sheetRow, n + j, c.outputText(r, j), outputFormats[striped]);
        }
    }
    book.close();
}

} // namespace qm
