#pragma once
// The file transformation: every row of a CSV file from one coordinate
// reference system to another, with the grid scale factor and the grid
// convergence of a grid target, and the texts that the output table and the
// workbook show for the results. GUI-free; the dialog and the tests call it.
//
// A run, in this order:
//   1. readInputRows checks and converts every row before any is transformed
//      (the first bad row ends the run with the tool's message);
//   2. checkOutputColumns, outputColumns: where each output value goes;
//   3. FileTransformer is prepared once: both ProjectionSets, the PROJ
//      operations (through core/crs/systempath.h, so LDP rows go through their
//      datum's geographic system and the scaled datum 100001 passes latitude
//      and longitude unchanged; a grid source goes to the target from its
//      grid coordinates, so each row gets the datum operation the point
//      transformation and cs2cs give it) and the scale-factor dispatch of
//      the target (core/crs/scaledispatch.h, method and parameters looked up
//      once);
//   4. transformRows runs the rows in one pass. A row that cannot be
//      transformed (PROJ failure, a non-finite result, a grid point that does
//      not convert back within 1 mm, a scale-factor or convergence formula
//      error such as at a pole) is a failed row: it is kept, marked, and its
//      number reported; the other rows go on.
// The window runs 1 and 4 as one step with its progress (transformTable).
//
// Input cells (trimmed first):
//   grid (northing, easting): an optional leading "-", then digits with at
//     most one "." or "," ("^\d*[.,]?\d*$"), read with "." as the only
//     decimal point: "1,5", a "+", an exponent, blanks or grouping separators
//     inside, a lone "." or "-" and the empty cell are refused. Negative
//     values are taken (local grids with a false origin of 0).
//   decimal degrees (format 0): the same syntax, "-" for south and west.
//   DMS (format 1): the whole cell is 13°45'30.5"N (or d for the degree
//     sign, blanks allowed after the degree sign and the minutes, the capital
//     hemisphere letter directly after the seconds mark).
//   DM (format 2): the whole cell is 13°45.5'N (any one character between the
//     minute digits).
//   The hemisphere letter alone gives the sign. Minutes or seconds of 60 or
//   more are refused (59.999 is taken), and so is a latitude beyond ±90° or
//   a longitude beyond ±180° in every format.
// Angles in decimal degrees, convergence in radians, grid values in the
// target system's units.

#include "core/geodesy/angles.h"
#include "core/base/errors.h"
#include "core/base/inputerrors.h"
#include "core/base/progress.h"
#include "core/crs/scaledispatch.h"
#include "core/crs/systempath.h"
#include "core/crs/systemset.h"
#include "core/formats/csvreader.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <functional>
#include <optional>
#include <vector>

namespace qm {

class UserSettings;

namespace filetransform {
inline const QString MSG_SAME_INPUT_COLUMN = QStringLiteral(
    "Input coordinates - The column of \"Northing/Latitude\" cannot be the same as \"Easting/Longitude\"");
inline const QString MSG_NORTHING = QStringLiteral("Input coordinates - Cannot convert column of \"Northing\" to value.");
inline const QString MSG_EASTING = QStringLiteral("Input coordinates - Cannot convert column of \"Easting\" to value.");
// readInputRows adds the row and the cell at fault to these two texts:
// "<text> Row 3: "abc"." A geographic cell is refused with its own message,
// naming the row and the column and quoting the cell as every row message
// does:
//   Row 1: latitude "-33.8688" is not a DMS angle; choose the Angle Format
//     that the file uses.
//   Row 1: latitude "+33.5": only a leading "-" signs a decimal-degree angle.
//   Row 1: latitude "-33d52'07.68"S": a minus and a hemisphere letter
//     together are ambiguous; the hemisphere letter alone gives the sign.
//   Row 3: longitude "0d60'00"E": minutes and seconds must be less than 60.
//   Row 4: latitude "95" is not between -90° and 90°.
// (the format named "Degree", "DMS" or "DM"; "+33.5" and "−33.5" with
// the Unicode minus get the sign message, and so does a DMS or DM cell with
// a leading "-", "+" or Unicode minus that reads without it, "a plus" for
// "+").
// Where a row could not be transformed, in the table and the workbook.
inline const QString NOT_TRANSFORMED = QStringLiteral("Not transformed");
} // namespace filetransform

// The input columns: name, northing or latitude, easting or longitude (-1 for
// a chooser without item).
struct InputColumns {
    int name = -1;
    int northing = -1;
    int easting = -1;
};

// One checked input row: y the northing or latitude, x the easting or
// longitude.
struct RowPoint {
    QString name;
    double y = 0.0;
    double x = 0.0;
};

// One cell read as the input syntax above; no value when it is refused.
std::optional<double> readGridCell(QStringView cell);
std::optional<double> readLatitudeCell(QStringView cell, int angleFormat);
std::optional<double> readLongitudeCell(QStringView cell, int angleFormat);

// All rows, checked and converted. Throws CoordinatesColumnError when the
// northing and easting columns are the same (also both -1),
// LatitudeLongitudeError with the messages above at the first bad row (the
// northing or latitude is tested before the easting or longitude), and Error
// naming the row when a row has no cell in a chosen column.
std::vector<RowPoint> readInputRows(const CsvTable& rows, const InputColumns& columns, CrsGroup source,
                                    int angleFormat);
// The same check, keeping only the coordinates of each row (x the easting or
// longitude, y the northing or latitude): the names stay in the table.
// `ticker`, when given, is ticked `unitsPerRow` for each row read (it throws
// CancelledError when its caller says stop).
std::vector<PlanePoint2D> readInputCoordinates(const CsvTable& rows, const InputColumns& columns, CrsGroup source,
                                               int angleFormat, ProgressTicker* ticker = nullptr,
                                               qint64 unitsPerRow = 1);

// ---- Output columns

enum class OutputKey { Latitude, Longitude, Northing, Easting, ScaleFactor, Convergence };
// "Latitude", "Longitude", "Northing", "Easting", "ScaleFactor", "Convergence".
QString outputKeyText(OutputKey key);

// The current indexes of the four output choosers: 0 "None", 1 to 4 the
// appended columns of the output table.
struct OutputChoosers {
    int y = -1; // northing or latitude
    int x = -1; // easting or longitude
    int scaleFactor = -1;
    int convergence = -1;
};

// Throws CoordinatesColumnError with the message of the first quantity (in the
// order northing, easting, scale factor, convergence) whose index another
// chooser has too; "None" counts like any index, and all four are tested
// whatever the target.
void checkOutputColumns(const OutputChoosers& choosers);

// One written output value: its key and its appended column (0 to 3).
struct OutputColumn {
    OutputKey key = OutputKey::Northing;
    int column = 0;
};

// The values a run writes, in column order: each under the column its chooser
// names; a chooser on "None" writes nothing. A geographic target writes
// latitude and longitude, a grid target also scale factor and convergence.
QList<OutputColumn> outputColumns(CrsGroup target, const OutputChoosers& choosers);

// ---- The transformation

// The result of one row.
struct TransformedRow {
    QString name;
    bool transformed = false;
    double y = 0.0; // northing, or latitude for a geographic target
    double x = 0.0; // easting, or longitude
    std::optional<double> scaleFactor; // none: the method has no formula
    std::optional<double> convergence; // radians; likewise
};

class FileTransformer {
public:
    // Builds both sets and everything a row needs. Throws SystemSetError,
    // ProjError or another Error naming what failed (no system chosen, an
    // LDP that is missing, PROJ finding no operation, ...).
    FileTransformer(const QString& dbCoorSysFile, const QString& dbLDPUserFile, const SystemChoice& source,
                    const SystemChoice& target);

    bool targetIsGrid() const { return m_targetGrid; }

    // One row. Never throws for a row that cannot be transformed: the row
    // comes back with `transformed` false and `reason` (if given) says why.
    // `note` (if given) gets the words on the datum operation PROJ took for
    // a transformed row (core/crs/operationreview.h), empty when it needs
    // none.
    TransformedRow transform(const RowPoint& point, QString* reason = nullptr, QString* note = nullptr) const;
    // The same for a point without name (x the easting or longitude).
    TransformedRow transform(PlanePoint2D point, QString* reason = nullptr, QString* note = nullptr) const;

private:
    TransformedRow transformChecked(PlanePoint2D point, QString* note) const;

    bool m_sourceGrid = false;
    bool m_targetGrid = false;
    bool m_sameGeographic = false; // source and target latitude/longitude are one system
    // A grid source to its lon/lat, for the factors of a grid target.
    std::optional<SystemTransformer> m_sourceToGeographic;
    // The written result: the source's grid or lon/lat -> target grid or
    // lon/lat, one PROJ operation as the point transformation takes it.
    std::optional<SystemTransformer> m_toTarget;
    // Across datums, for the point of the factors: source lon/lat -> target
    // lon/lat, target grid -> its lon/lat (its projection alone) and back
    // (whether a Transverse Mercator target places a point).
    std::optional<SystemTransformer> m_toTargetGeographic;
    std::optional<SystemTransformer> m_targetToOwn;
    std::optional<SystemTransformer> m_targetFromOwn;
    double m_targetRadius = 0.0;
    std::optional<PreparedScaleDispatch> m_factors;
};

struct FileTransformResult {
    std::vector<TransformedRow> rows;
    QList<int> failedRows; // row numbers from 1, in data-row order
    QString firstFailure;  // why the first failed row failed
    // The words on the datum operations of the transformed rows, each
    // distinct text once with its rows: shown once after the run.
    OperationNotes datumNotes;
};

// All rows in one pass. `progress`, when given, is called with the number of
// rows done after every `chunk` rows and at the end; when it returns false
// the run stops and gives no value (the caller keeps its earlier results).
std::optional<FileTransformResult> transformRows(const FileTransformer& transformer,
                                                 const std::vector<RowPoint>& points,
                                                 const std::function<bool(qsizetype)>& progress = {},
                                                 qsizetype chunk = 2000);
// The same for points without names (as readInputCoordinates gives them):
// the rows come back without names.
std::optional<FileTransformResult> transformRows(const FileTransformer& transformer,
                                                 const std::vector<PlanePoint2D>& points,
                                                 const std::function<bool(qsizetype)>& progress = {},
                                                 qsizetype chunk = 2000);

// The window's run as one step: the rows of `rows` read and checked
// (readInputCoordinates, the first bad row throws as there), then
// transformed (transformRows). `progress` (core/base/progress.h) is told of
// both passes against one total, each row's reading and transformation
// counted by what it takes, so that the bar moves with the whole run and
// is full only at its end; when it says stop the run throws CancelledError
// and gives nothing. `beforeTransform`, when given, runs once every row is
// read and checked, before the first is transformed (the window checks its
// output columns there); what it throws ends the run.
FileTransformResult transformTable(const FileTransformer& transformer, const CsvTable& rows,
                                   const InputColumns& columns, CrsGroup source, int angleFormat,
                                   const ProgressCallback& progress,
                                   const std::function<void()>& beforeTransform = {});

// The message after a run with failed rows: the first few row numbers, the
// count and the first reason; empty when every row was transformed.
QString failedRowsMessage(const FileTransformResult& result);

// ---- Output texts

// The decimals of the output texts, from the settings at the moment of
// writing: GridCoordinatesDecimal, ScaleFactorDecimal,
// ConvergenceAngleDegreeDecimal and the geographic angle decimals.
struct OutputDecimals {
    int grid = 3;
    int scaleFactor = 9;
    int convergence = 10;
    AngleDecimals geographic{10, 5, 8};
};
OutputDecimals outputDecimals(const UserSettings& settings);

// The text of one value: fixed point for grid values and scale factors, the
// convergence in decimal degrees, latitude and longitude in the output angle
// format (0 decimal degrees with "-", 1 DMS and 2 DM with the hemisphere
// letter), "Unsupported" for a factor without formula, "Not transformed" for
// a failed row. Empty for a key the row does not hold (a grid key of a
// geographic run, or an angle format other than 0, 1, 2).
QString outputText(const TransformedRow& row, OutputKey key, bool gridTarget, int outputAngleFormat,
                   const OutputDecimals& decimals);

} // namespace qm
