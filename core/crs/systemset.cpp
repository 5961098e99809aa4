/*
 * Turns a choice of group, datum and system into a ProjectionSet, and converts the group to and
 * from its text and index. The buildProjectionSet overload that takes a file name for the
 * catalogue resolves the datum and hands over to the other one, which checks the choice and then
 * branches to ldpSet or catalogueSet. An Error raised while either of them builds the set leaves
 * as a SystemSetError that names the chosen codes.
 */
#include "core/crs/systemset.h"

#include "core/base/constants.h"

namespace qm {

namespace {

// Blank text counts as absent, like a null value; the number 0 is a present code, since its text
// is "0".
bool isAbsent(const QVariant& code)
{
    return !code.isValid() || code.isNull() || code.toString().trimmed().isEmpty();
}

bool isScaledProject(const CrsCodePair& pair)
{
    if (pair.geographic != LDP_SCALED_WGS84.Datum_Name || !pair.projected)
        return false;
    for (int code : LDP_SCALED_WGS84.Project_Code) {
        if (code == *pair.projected)
            return true;
    }
    return false;
}

ProjectionSet catalogueSet(const ResolvedDatum& datum, const SystemChoice& choice)
{
    // A system code left over in a geographic choice is dropped here, so it has no influence on
    // the pair.
    const QVariant system = choice.group == CrsGroup::Geographic ? QVariant() : choice.systemCode;
    const CrsCodePair pair = createPCSAndGCSFromCodes(datum, system);
    // createCoordRefSysCode keeps the enlarged ellipsoid of a scaled project
    // and gives every other choice its datum's ellipsoid.
    ProjectionSet set = createCoordRefSysCode(datum, pair);
    if (isScaledProject(pair)) {
        // Only the geographic part is replaced: the set keeps the enlarged ellipsoid, which serves
        // the plane, while latitude and longitude stay those of WGS 84.
        set.geographic = GeographicObject(*createProj4(QVariant(qlonglong(LDP_SCALED_WGS84.Datum_Name))));
        set.bareProjection = true;
    }
    return set;
}

ProjectionSet ldpSet(const ResolvedDatum& datum, const QString& dbLDPUserFile, const SystemChoice& choice)
{
    const LDPProjectionSet ldp = createProj4sLDPs(datum, dbLDPUserFile, choice.systemCode);
    ProjectionSet set;
    // With a closed form, projected keeps its default, so a caller has to look at closedForm
    // before it uses projected.
    if (!ldp.closedForm)
        set.projected = ldp.ldp;
    set.closedForm = ldp.closedForm;
    set.geographic = ldp.geographic;
    set.ellipsoid = ldp.ellipsoid;
    set.bareProjection = true;
    set.ldpRecord = ldp.record;
    return set;
}

} // namespace

// The match is exact: "GCS" or "gcs " gives no value.
std::optional<CrsGroup> crsGroupFromText(const QString& text)
{
    if (text == QStringLiteral("gcs"))
        return CrsGroup::Geographic;
    if (text == QStringLiteral("pcs"))
        return CrsGroup::Projected;
    if (text == QStringLiteral("ldp"))
        return CrsGroup::LDP;
    return std::nullopt;
}

std::optional<CrsGroup> crsGroupFromIndex(int index)
{
    // The cast below checks nothing, so the range is tested first; -1, the index of a combo
    // without a current item, gives no value.
    if (index < 0 || index > 2)
        return std::nullopt;
    return static_cast<CrsGroup>(index);
}

QString crsGroupText(CrsGroup group)
{
    switch (group) {
    case CrsGroup::Geographic:
        return QStringLiteral("gcs");
    case CrsGroup::Projected:
        return QStringLiteral("pcs");
    case CrsGroup::LDP:
        return QStringLiteral("ldp");
    }
    // Reached only by a value outside the three enumerators.
    return QString();
}

ProjectionSet buildProjectionSet(const QString& dbCoorSysFile, const QString& dbLDPUserFile, const SystemChoice& choice)
{
    return buildProjectionSet(ResolvedDatum(dbCoorSysFile, choice.datumCode), dbLDPUserFile, choice);
}

// The datum in `resolved` must be that of choice.datumCode: the set is built from the first, while
// the messages quote the second.
ProjectionSet buildProjectionSet(const ResolvedDatum& resolved, const QString& dbLDPUserFile, const SystemChoice& choice)
{
    const QString& dbCoorSysFile = resolved.catalogue();
    // Checked first, since the later messages quote the datum.
    if (isAbsent(choice.datumCode))
        throw SystemSetError(QStringLiteral("No datum is chosen."));
    const QString datum = storedText(choice.datumCode);
    if (choice.group != CrsGroup::Geographic && isAbsent(choice.systemCode)) {
        // The user knows the datum by the name the datum box shows.
        const std::optional<QString> name = queryDatumName(dbCoorSysFile, choice.datumCode);
        // Name "A" with code 7 gives "A (7)"; without a name, "7" alone.
        const QString named = name && !name->isEmpty() ? QStringLiteral("%1 (%2)").arg(*name, datum) : datum;
        throw SystemSetError(choice.group == CrsGroup::LDP
                                 ? QStringLiteral("No LDP is chosen: the list of datum %1 is empty or has no current "
                                                  "item. Store an LDP on this datum with Create LDP, or choose "
                                                  "another datum.")
                                       .arg(named)
                                 : QStringLiteral("No system is chosen: the list of datum %1 is empty or has no current "
                                                  "item; choose a system or another datum.")
                                       .arg(named));
    }
    try {
        if (choice.group == CrsGroup::LDP)
            return ldpSet(resolved, dbLDPUserFile, choice);
        return catalogueSet(resolved, choice);
    } catch (const ObliqueMercatorConstantsError& e) {
        // The stored LDP and its values in one sentence.
        throw SystemSetError(QStringLiteral("LDP %1 on datum %2, %3, cannot be built: %4.")
                                 .arg(storedText(choice.systemCode), datum, e.values(), e.reason()));
    } catch (const Error& e) {
        QString what;
        switch (choice.group) {
        case CrsGroup::Geographic:
            what = QStringLiteral("The geographic system of datum %1").arg(datum);
            break;
        case CrsGroup::Projected:
            what = QStringLiteral("System %1 of datum %2").arg(storedText(choice.systemCode), datum);
            break;
        case CrsGroup::LDP:
            what = QStringLiteral("LDP %1 on datum %2").arg(storedText(choice.systemCode), datum);
            break;
        }
        throw SystemSetError(QStringLiteral("%1 cannot be built: %2").arg(what, e.message()));
    }
}

} // namespace qm
