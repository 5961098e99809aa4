#pragma once
// The workbook of the file transformation tool: one sheet "transform
// coordinates" with the input block (the loaded CSV file) on the left and the
// transformed block right beside it, written with core/formats/workbookwriter.h.
//
//   rows 1-3  merged titles over each block: the group text, "Coordinates
//             Reference System : " + system, "Datum : " + datum (Calibri 13
//             bold, centred, framed on the outer edges); height 24
//   row 4     column names: input on 167F92, transformed on 548235 (Calibri
//             11 bold white, thin frame, centred); height 28
//   rows 5-   the values, every one a string (a value starting with "=" stays
//             text); the first data row and every second one after it filled
//             EAF3F3 (input) or E2EFDA (transformed); Calibri 10, thin frame,
//             centred. Only the first n values of an input row are written,
//             n being the number of input columns.
//   widths    column c (from 1) of every header: 10, 16, 16 for c = 1..3,
//             22 after that.
// A block of one column gets its titles without a merge. The file replaces
// the target only when it was written whole (see WorkbookWriter).

#include "core/formats/csvreader.h"
#include "core/formats/workbookwriter.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <array>
#include <functional>

namespace qm {

struct TransformWorkbookContent {
    // [input, output]
    std::array<QString, 2> groups;
    std::array<QString, 2> systems;
    std::array<QString, 2> datums;
    QStringList inputHeaders;
    CsvTable inputRows;
    QStringList outputHeaders;
    int outputRowCount = 0;
    // The text of transformed row `row` (from 0) under outputHeaders[column].
    std::function<QString(int row, int column)> outputText;
    // Called every few hundred rows with the rows written and all rows (a
    // long export keeps its window alive).
    std::function<void(qsizetype done, qsizetype total)> progress;
};

// The sheet rows of a workbook of `rows` input or output rows: the three
// title rows, the header row and the rows.
qint64 transformWorkbookRows(qint64 rows);

// Throws WorkbookError (no input column, a refused write, a file that cannot
// be written; WorkbookRowsError, before anything is written, for more rows
// than a sheet holds); the target is then unchanged.
void writeTransformWorkbook(const QString& path, const TransformWorkbookContent& content);

} // namespace qm
