#pragma once
// Angle texts: reading typed or stored angle texts into decimal degrees, and
// writing decimal degrees as degree, DMS and DM texts.
//
// Decimal degrees are north and east positive. The readers never report
// anything themselves: a text they cannot read gives no value and the caller
// decides what to tell the user.

#include "core/base/constants.h"

#include <QString>
#include <QStringView>
#include <array>
#include <optional>

namespace qm {

// ---------------------------------------------------------------- reading

// True when the whole text is a number in the program's one number syntax
// (see parseNumber in core/base/numbers.h): "12.5", " -1e3 ", ".5", "1_000",
// "nan", "inf". False for "", "1,5", "1.2.3".
bool isNumber(QStringView s);

// The hemisphere letters a free-form angle text may carry: a latitude's N
// and S, a longitude's E and W, any of them (a value whose axis the caller
// does not know), or none (an azimuth or a skew angle, which turn from a
// direction rather than lie in a hemisphere: "S 45 E" is no azimuth that a
// sign could give).
enum class Hemispheres { Any, NorthSouth, EastWest, None };

// Free-form degrees, minutes and seconds: every character that is not a
// decimal digit or a decimal mark separates numbers, so "13°45'30.5\"N",
// "13 45 30.5", "13:45:30,5", "13  45  30.5", "13º45′30.5″", "13°45'30.5''"
// and "13d45m30.5s" read alike.
// A leading minus (the first character after any blanks: "-", the minus
// sign U+2212 or a dash, see isMinusSign in core/base/numbers.h; elsewhere
// it only separates numbers), or a hemisphere letter of the south or west,
// makes the angle negative. A minus after a leading "+" ("+-13 45 30")
// gives no value: the text is neither side for sure.
// Hemisphere letters stand before or after the numbers, with or without a
// blank, in either case: "S13 45 30", "13 45 30 s", "w100 30 30", and the
// words "north", "south", "east" and "west" in any letter case. A capital
// letter counts wherever it stands; a lower-case "n" or "e" only alone (not
// inside a word such as "deg" or "min", where a mark "d" or "m" straight
// after the digits does not count: "13 45.5mn" is north; an "e" between
// digits is an exponent), a lower-case "s" or "w" wherever it stands. A lower-case "s"
// directly after the digits of the seconds (the third number or a later
// one, "13d45m30s", "13d45m30.5sE") marks the seconds and is not a
// hemisphere letter; any other "s" means south ("13 45 30 s", "13d45m30ss",
// "13 45 30\"s", "13 45s").
// No value, with the fault BothHemispheres, for a text that names two
// hemispheres ("S 13 45 30 N", "13 45 30 N S", "W100 30 30 E") or a minus
// and the letter N or E ("-13 45 30 N"); with the fault OtherAxis for a
// letter of the other axis where `hemispheres` names one ("13 45 30 W" as a
// latitude), and with the fault HemisphereLetter for any letter where
// `hemispheres` is None. A minus with S or W stays negative.
// A decimal mark (a point or comma) is never a separator: it belongs to the
// digits it touches, and only the seconds carry decimals. Seconds that open
// with it are a fraction ("13 45 .5" and "13d45m.5s" are 0.5 seconds); a
// fourth number is the fraction of whole seconds ("13 45 30 5" and
// "13 45 30 .5" are 30.5 seconds). No value, with a fault angleTextFault
// names, for decimals on another number ("13.5", "13 45.5", "13 45
// 30.5.5": never 13°45'05"), a mark that touches no digit ("13 45 . 5"),
// more numbers than that ("13 45 30.5 7", "13 45 30 5 9") and minutes or
// seconds of 60 or more ("13 65 00" and "13 45 75" are typing slips, never
// 14°05' or 13°46'15"; 59.999... is taken). No value either for a number
// with an exponent ("1e1"), a text without any digit (the empty text
// included), or one whose numbers are too large for a finite angle. The
// degrees have no limit here; the callers check the range of their axis.
// Reading takes time in proportion to the text's length.
std::optional<double> dms2deg(QStringView dms_str, Hemispheres hemispheres = Hemispheres::Any);

// Free-form degrees and decimal minutes, read like dms2deg: the minutes are
// the one number that carries decimals ("13 45.5", "13 45,5", and "13 .5"
// is 0.5 minutes), and minutes of 60 or more ("13 60.5") give no value. A
// third number gives no value whatever stands before it ("13 45 30",
// "13:45:30", "13 45.5 7"): a DM angle has degrees and decimal minutes, and
// the text may be a DMS angle typed in the wrong format. A DM text has no
// seconds, so every "s" means south: "13 45.5s" and "13 45.5 south" are
// south latitudes.
std::optional<double> dm2deg(QStringView dm_str, Hemispheres hemispheres = Hemispheres::Any);

// Why a text of AngleFormat `format` gives no angle, read as dms2deg
// (format 1) or dm2deg (format 2) read it with `hemispheres`, when the
// reason is one to name in a message: minutes or seconds of 60 or more,
// decimals on a number that takes none, a decimal mark that touches no
// digit, more numbers than the format has, two hemispheres (two letters, or
// a minus and N or E), a letter of the other axis. None for a text that
// reads, for another reason (an exponent, no digit) and for any other
// format.
enum class AngleTextFault { None, Reaches60, MisplacedDecimals, StrayMark, ExtraNumbers, BothHemispheres, OtherAxis,
                            HemisphereLetter };
AngleTextFault angleTextFault(QStringView text, int format, Hemispheres hemispheres = Hemispheres::Any);

// angleTextFault(text, format) == AngleTextFault::Reaches60.
bool minutesOrSecondsReach60(QStringView text, int format);

// The words for angleTextFault, with `subject` first ("Input Latitude",
// "the latitude of origin"): minutesSecondsMessage,
// misplacedDecimalsMessage, strayDecimalMarkMessage, extraNumbersMessage,
// bothHemispheresMessage or otherAxisMessage (core/base/inputerrors.h);
// none when the text has no such fault.
std::optional<QString> angleTextFaultMessage(const QString& subject, QStringView text, int format,
                                             Hemispheres hemispheres = Hemispheres::Any);

// The words for `fault` of a text of AngleFormat `format`, which the message
// repeats as `shown` (a file reader quotes its cell); none for
// AngleTextFault::None.
std::optional<QString> angleFaultMessage(AngleTextFault fault, const QString& subject, QStringView shown, int format);

// Packed sexagesimal numbers as the coordinate system catalogue stores them,
// named after their unit-of-measure codes.
// Unit 9110, DDD.MMSSsss: "13.453012" is 13°45'30.12".
std::optional<double> sexagesimalDMS2deg(QStringView dms_str);
// Unit 9111, DDD.MMmm: "13.4553" is 13°45.53'.
std::optional<double> sexagesimalDM2deg(QStringView dm_str);
// Unit 9121, DDDMMSS.ss: "1234512.34" is 123°45'12.34".
std::optional<double> sexagesimalDMSs2deg(QStringView dms_str);

// ---------------------------------------------------------------- writing

// An angle split into sign (-1 for a negative angle, 1 otherwise, negative
// zero included), whole degrees, whole minutes (0 to 59) and seconds
// (0 up to but excluding 60).
struct DmsParts {
    int sign = 1;
    double degree = 0.0;
    double minute = 0.0;
    double second = 0.0;
};

// An angle split into sign, whole degrees and decimal minutes (0 up to but
// excluding 60).
struct DmParts {
    int sign = 1;
    double degree = 0.0;
    double minute = 0.0;
};

// Decimals per AngleFormat: [decimal degrees, seconds of DMS, minutes of DM].
using AngleDecimals = std::array<int, 3>;

DmsParts deg2dms(double dd);
DmParts deg2dm(double dd);

// Unsigned texts 13°45'30.49992" and 13°45.50833200' (no blanks, no leading
// zeros). Seconds (DMS) or minutes (DM) whose text reaches 60 at `numdec`
// decimals carry into the next unit: 12°59'59.9999999" at 5 decimals is
// 13°0'0.00000", 12°59.9999999' at 6 decimals 13°0.000000'. Throw qm::Error
// for a negative `numdec` or a part that is not finite.
QString DMS2str(double degree, double minute, double second, int numdec);
QString DM2str(double degree, double minute, int numdec);

// The same with the hemisphere: `suffix` is "NS", "EW" (first letter for a
// non-negative, second for a negative sign) or empty (a leading "-" for a
// negative sign). Only `sign` decides the side; the magnitudes of the other
// parts are used. An angle whose text shows only zeros is written as a
// non-negative one (0°0'0.00000", 0°0'0.00000"N, never -0°0'0.00000" or
// 0°0'0.00000"S). Throw qm::Error for a negative `numdec` or for a negative
// sign with a one-letter suffix on an angle that does not show as zero.
QString DMS2strEx(int sign, double degree, double minute, double second, QStringView suffix, int numdec);
QString DM2strEx(int sign, double degree, double minute, QStringView suffix, int numdec);

// Decimal degrees with `numdec` decimals, as every angle output writes them:
// "-" before a negative angle, but none before one that rounds to zero
// (-0.0000000000001 at 10 decimals is "0.0000000000"). Throws qm::Error for
// a negative `numdec`.
QString formatDegreesText(double degrees, int numdec);

// A latitude (suffix "NS") or longitude (suffix "EW") in the AngleFormat
// `formatindex`: 0 the signed decimal degrees with numdec[0] decimals, 1 DMS
// with numdec[1] decimals of the seconds, 2 DM with numdec[2] decimals of the
// minutes. No value for any other format index (such as -1 of a grid point)
// or for an angle whose seconds are not finite (an infinite or NaN value,
// 1e308 degrees): no "nan" text is ever made.
std::optional<QString> formatLatAngleText(double dang, int formatindex, const AngleDecimals& numdec);
std::optional<QString> formatLongAngleText(double dang, int formatindex, const AngleDecimals& numdec);

} // namespace qm
