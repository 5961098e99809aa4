#pragma once
// PROJ objects of catalogue systems and of Low Distortion Projections, and
// the projection sets that the tools transform between.

#include "core/catalogue.h"
#include "core/units.h"

#include <QString>
#include <QVariant>
#include <memory>
#include <optional>

struct PJconsts;
typedef struct PJconsts PJ;

namespace qm {

// PROJ refused a definition or an EPSG code.
class ProjError : public Error {
public:
    using Error::Error;
};

// A coordinate reference system held by PROJ. Copies share the same PJ
// object, which is destroyed with the last copy.
class ProjObject {
public:
    ProjObject() = default;

    // From a definition text in PROJ string syntax (" +type=crs" is added
    // when the text lacks "type=crs") or an identifier such as "epsg:4326".
    // Throws ProjError when PROJ refuses it.
    static ProjObject fromDefinition(const QString& definition);
    static ProjObject fromEpsg(qint64 code);

    PJ* get() const { return m_pj.get(); }
    bool isNull() const { return !m_pj; }
    // The text handed to PROJ.
    const QString& definition() const { return m_definition; }

private:
    std::shared_ptr<PJ> m_pj;
    QString m_definition;
};

// [projected code or none, geographic code of the datum].
struct CrsCodePair {
    std::optional<qint64> projected;
    qint64 geographic = 0;
};

// The projected object (none for a geographic choice), the geographic
// object and the ellipsoid (none unless filled by the caller or the scaled
// datum).
struct ProjectionSet {
    std::optional<ProjObject> projected;
    ProjObject geographic;
    std::optional<EllipsoidParameters> ellipsoid;
    // True when `projected` is a projection on an ellipsoid alone, without a
    // datum of its own (an LDP, a project of the scaled datum): its inverse
    // gives the latitude and longitude of `geographic` unchanged, and every
    // datum operation starts from `geographic` (see core/systempath.h).
    bool bareProjection = false;
};

// The set of an LDP: [LDP object, geographic object].
struct LDPProjectionSet {
    ProjObject ldp;
    ProjObject geographic;
};

// The built-in definition text of one of the nineteen fixed codes.
std::optional<QString> fixedProjDefinition(qint64 code);

// The PROJ object of a code: the fixed text for the nineteen fixed codes,
// "epsg:<code>" for every other. None for an absent code (null, 0 or
// empty). A code that is not an integer throws LookupError.
std::optional<ProjObject> createProj4(const QVariant& code);

// The set of a code pair. For the height-scaled WGS 84 datum (100001) the
// geographic object and the ellipsoid are those of WGS 84 raised to the
// project's plane height.
std::optional<ProjectionSet> createProj4s(const std::optional<CrsCodePair>& code);
ProjectionSet createProj4s(const CrsCodePair& code);

// The pair of the datum and system chosen in a tool's combos (sys_code null,
// 0 or empty for the geographic group). Throws LookupError when the datum
// has no geographic system or after a database error.
CrsCodePair createPCSAndGCSFromCodes(const QString& dbCoorSysFile, const QVariant& datum_code,
                                     const QVariant& sys_code);

// Pair, set and the datum's ellipsoid (a scaled ellipsoid stays).
ProjectionSet createCoordRefSysCode(const QString& dbCoorSysFile, const QVariant& datumcode,
                                    const QVariant& syscode);

// The definition text of an LDP (tmerc 9807, omerc 9812, lcc 9801):
// latitudes, longitudes and angles with 15 decimals, false origins with 5,
// the scale factor (k_0, k) in the shortest text that reads back as the same
// double. Throws LookupError for another method, a wrong number of parameters
// or a value that is not a number.
QString ldpProjDefinition(int optmethod, const EllipsoidParameters& eparams, const ProjectionParameters& pparams);

// The PROJ object of an LDP.
ProjObject createProj4sLDP(int optmethod, const EllipsoidParameters& eparams, const ProjectionParameters& pparams);

// The set of a stored LDP on the datum chosen in the dialog.
LDPProjectionSet createProj4sLDPs(const QString& dbCoorSysFile, const QString& dbLDPUserFile,
                                  const QVariant& datumcode, const QVariant& projid);

} // namespace qm
