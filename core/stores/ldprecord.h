#pragma once
// The text record of a stored LDP that travels by drag and drop from the LDP
// database browser to the LDP creation dialog:
//
//   Name:Bangkok TM@#$Description:@#$Projection:0@#$DATUM_CODE:6326@#$
//   COORD_OP_METHOD_CODE:9807@#$PARAMETER_CODE_1:8801@#$PARAMETER_VALUE_1:13.5@#$
//   ... @#$PARAMETER_UOM_7:@#$Header:LDP
//
// (one line). 27 fields joined by the record separator: the 26 columns of
// LDPParams in column order, each "key:value", and last "Header:LDP". Values
// are not escaped (a name may hold a colon or the separator and is written
// unchanged). A stored text is written as it is, an integer in decimal
// digits, a real in its shortest round-trip form (shortestFloatText: 5.0,
// 1e-05), NULL as the empty text, which never reads as a number.

#include "core/geodesy/angles.h"
#include "core/stores/ldpprojection.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <optional>

namespace qm {

// The header value of an LDP record.
inline const QString LDP_HEADER = QStringLiteral("LDP");

// The value text of one stored value as the record carries it.
QString ldpRecordValueText(const QVariant& value);

// The record text of one row: `values` holds the 26 stored values of the
// LDPParams columns 1 to 26 in column order (missing ones count as NULL).
QString writeLDPRecord(const QVariantList& values);

// Reading a dropped record for the LDP creation dialog. The whole record is
// read before anything is filled: a record that fails anywhere gives no
// definition and a message, so a dialog never shows half of one.
//
// Each field is split at its first colon (a value may hold colons); the key
// "Header" must read "LDP" and the 26 keys of LDPParams must all be there.
// The codes (Projection, DATUM_CODE, COORD_OP_METHOD_CODE, PARAMETER_CODE_n,
// PARAMETER_UOM_n) are whole numbers or no number at all (NULL, the empty
// text); a real among them refuses the record. Projection must be 0, 1 or 2.
// The slots are those the LDP database stores (TM and LCC: 8801, 8802, 8805,
// 8806, 8807; OM of method 9815, Hotine variant B: 8811, 8812, 8813, 8814,
// 8815, 8816, 8817; OM of any other method, the variant A 9812 of LDPs
// stored earlier: 8806, 8807, 8811, 8812, 8813, 8814, 8815); a slot whose
// code is not the one its position expects fills nothing (a row whose
// projection was edited to another type). An angle slot must carry the unit
// 10000, 10001 or 10002 and a value that reads in it. The message names the
// LDP and the cause, an angle in the words of the readers of typed fields:
//   The dropped LDP "Site" cannot be used: the latitude of origin 13d60'0"N:
//   minutes and seconds must be less than 60.

// The hemisphere letters the angle text of a stored parameter may carry,
// by its EPSG parameter code: N or S on a latitude of origin (8801, 8811),
// E or W on a longitude of origin (8802, 8812), none on the azimuth and
// the skew angle (8813, 8814), any on other codes.
Hemispheres ldpParameterHemispheres(int code);

// The definition fields an LDP record fills.
enum class LDPField { LatOrigin, LongOrigin, Azimuth, SkewAngle, ScaleFactor, FalseEasting, FalseNorthing };

struct LDPFieldValue {
    LDPField field = LDPField::ScaleFactor;
    // The field's new text: a plain value unchanged, an angle rewritten in
    // its AngleFormat with the record decimals (8 decimals of degrees, 4 of
    // DMS seconds, 6 of DM minutes, or as many more as the text takes to
    // read back as the record's own value; hemisphere letters for the
    // latitude and longitude, a leading "-" for the azimuth and skew).
    QString text;
    int angleFormat = -1; // 0, 1, 2 for an angle; -1 for a plain value
};

struct DroppedLDP {
    QString name;
    QString description;
    LDPProjectionType type = LDPProjectionType::TransverseMercator;
    // The method the values belong to: 9807, 9801, 9815, or 9812 for an
    // oblique Mercator record in the variant A slots.
    int method = 9807;
    std::optional<qint64> datumCode; // none when the record holds no number
    QList<LDPFieldValue> values;     // in slot order
};

struct LDPRecordReading {
    bool isLDPRecord = false;      // the header says "LDP"
    std::optional<DroppedLDP> ldp; // none when the record cannot be used
    QString message;               // why, for a record that says it is an LDP
};

// The decimals of the angle texts written from a record, at least.
inline constexpr AngleDecimals LDP_RECORD_DECIMALS{8, 4, 6};

LDPRecordReading readLDPRecord(const QStringList& fields);

// An LDP is made and stored as Hotine variant B, so a dropped variant A
// record (method 9812) is shown as the variant B that gives exactly its
// coordinates (hotineVariantBFromA in core/crs/projtransform.h) on the
// ellipsoid of `datumCode`, the datum the dialog will show it on: the centre,
// azimuth, skew and scale factor texts stay, and the easting and northing
// become the centre's variant A coordinates (5 decimals), so a check and a
// new store give the record's own coordinates. Any other reading is
// returned as it is. A variant A record without all seven values, with a
// value that does not read, or whose centre PROJ cannot project is refused
// like an unreadable record.
LDPRecordReading withHotineVariantB(const LDPRecordReading& reading, const QString& dbCoorSysFile,
                                    const QVariant& datumCode);

} // namespace qm
