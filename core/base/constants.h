#pragma once
// Constants that the whole program shares: identity texts, screen-ratio
// steps, own unit codes, the LDP table columns, the crs.xml defaults, the
// WGS 84 ellipsoid and the height-scaled WGS 84 datum.
// The default user settings are in core/compute/usersettings.h.

#include <QList>
#include <QMap>
#include <QString>
#include <array>
#include <optional>

namespace qm {

inline const QString APPNAME = QStringLiteral("Quillmere");
inline const QString VERSION = QStringLiteral("1.42");
inline const QString BUILD = QStringLiteral("800");
inline const QString STATUS = QStringLiteral("release");

// Thresholds on the screen ratio that choose among three size variants.
inline constexpr std::array<double, 3> STEPPPIRATIO{1.0, 2.0, 3.0};

// Index (0, 1, 2) of the first variant whose threshold the ratio does not
// exceed; no value above the last threshold (each caller says what it does).
std::optional<int> ratioVariant(double ratio);

// Base of the own angle unit codes: 10000 + AngleFormat.
inline constexpr int UOMBASEINDEX = 10000;

// Angle formats of the input fields and of stored points.
enum AngleFormat : int {
    AngleDegree = 0,
    AngleDMS = 1,
    AngleDM = 2,
};

// Separates the fields of a dragged point or LDP record.
inline const QString RECORD_SEPARATOR = QStringLiteral("@#$");

// Point group of a stored point. The points database knows a third group,
// 2, for a Low Distortion Projection point.
enum class PointType : int {
    Geographic = 0,
    Projected = 1,
};
inline constexpr int POINT_GROUP_LDP = 2;

// The largest height above or below an ellipsoid, typed or derived, that the
// tools compute with (metres): beyond ±100 km R / (R + h) stops meaning a
// scale factor, and R + h may reach 0.
inline constexpr double HEIGHT_LIMIT_M = 100000.0;

// How long every connection to a database file waits for a lock that another
// connection holds on it (a browser, a tool or another program writing at
// that moment), in milliseconds: one wait for all, readers and writers.
inline constexpr int DATABASE_BUSY_TIMEOUT_MS = 5000;

// View column -> column name of table lowdistortionprojection (column 0 is ID).
extern const QMap<int, QString> LDPParams;

// One choice kept in crs.xml: combo-box indexes, not catalogue codes.
struct CrsComboSelection {
    int Group = 0;
    int System = 0;
    int Datum = 0;
    friend bool operator==(const CrsComboSelection&, const CrsComboSelection&) = default;
};

struct CoorRefSysEntry {
    QString Name;                         // element name in crs.xml
    QString Tag;                          // "CRS" or empty
    QList<CrsComboSelection> CRSDefaults; // one triple per choice
};

// The seven tools that keep their system choice in crs.xml, in file order.
extern const QList<CoorRefSysEntry> COORREFSYS;

struct Ellipsoid {
    double a;
    double b;
    double f;
};

// The three values are independent constants: b is not a(1 - f).
inline constexpr Ellipsoid ELLIPSOID_WGS84{6378137.0, 6356752.314245, 0.0033528106647474805};
inline constexpr const Ellipsoid& E_WGS84 = ELLIPSOID_WGS84;

// The own height-scaled WGS 84 datum and its projected system codes.
struct ScaledDatum {
    int Datum_Name;
    std::array<int, 4> Project_Code;
    std::array<double, 4> Height_Plane;
    const char* Project_Type;
};
inline constexpr ScaledDatum LDP_SCALED_WGS84{
    100001,
    {100100, 100101, 100102, 100103},
    {0.0, 0.0, 195.0, 160.0},
    "LDP - Scaled Ellipsoid",
};

} // namespace qm
