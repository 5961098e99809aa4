#pragma once
// The checks of an edited cell in the database browsers. A browser stores
// only what the tools can read back: each edited text is read with the
// readers the tools use for that cell, and a text that does not read is
// refused with a message for the user (nothing is stored).

#include <QString>
#include <QVariant>
#include <optional>

namespace qm {

// The value to store for an edited cell, or the message that refuses it.
struct CellEdit {
    std::optional<QVariant> value; // no value: refused
    QString message;

    static CellEdit store(const QVariant& v) { return {v, QString()}; }
    static CellEdit refuse(const QString& m) { return {std::nullopt, m}; }
    bool accepted() const { return value.has_value(); }
};

// ---- LDP database (columns of LDPParams, 1 to 26) ----

// `column` is the model column; `rowUnit` and `rowCode` the row's stored
// unit and parameter codes of the slot (used for the PARAMETER_VALUE_n
// columns only).
//   Name, Description: the text without surrounding blanks.
//   Projection, DATUM_CODE, COORD_OP_METHOD_CODE, PARAMETER_CODE_n,
//   PARAMETER_UOM_n: a decimal integer, stored as an integer.
//   PARAMETER_VALUE_n by its unit: 9001, 9201 and 10000 a finite number,
//   stored as a real; 10001 (10002) an angle text that the degrees, minutes
//   and seconds (degrees and decimal minutes) reader reads, stored as that
//   text; a plain number is refused there, since the table would keep it as
//   a real in decimal degrees. Any other unit: refused. An angle text with
//   a hemisphere letter its parameter does not take (ldpParameterHemispheres:
//   E or W on a latitude of origin, any letter on an azimuth) or naming
//   both hemispheres is refused in the typed fields' words.
CellEdit checkLdpCellEdit(int column, const QString& text, const QVariant& rowUnit,
                          const QVariant& rowCode = QVariant());

// ---- Points database ----

enum class PointCell { Y, X, Height };

// An edited coordinate or height of a stored point, read as the tools read
// the point: for point group 0 (geographic) the latitude (Y, within ±90) and
// longitude (X, within ±180) in the row's angle format; for groups 1 and 2
// (grid) northing and easting as finite numbers. A height is empty or a
// finite number. The accepted text is stored without surrounding blanks.
CellEdit checkPointCellEdit(PointCell cell, const QString& text, const QVariant& pointGroup,
                            const QVariant& angleFormat);

} // namespace qm
