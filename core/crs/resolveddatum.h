#pragma once
// The catalogue facts of one datum that a computation needs, resolved into
// one value that the computation passes down to its helpers, so that no
// helper looks them up again:
//
//   first geographic system    the datum's first row of table gcs, the
//                              system of the tools' sets
//                              (createPCSAndGCSFromCodes)
//   current geographic system  its first row that is not deprecated, the
//                              system of a stored LDP's set
//                              (queryGCSfromDatumCode)
//   ellipsoid                  its ellipsoid code and that ellipsoid's
//                              constants (queryEllipsoidFromDatumCode,
//                              queryEllipsoidParameters)
//
// Both geographic systems keep their meaning: each caller asks for the one
// it has always used. Each fact is looked up at its first use, by the same
// query as before, and kept for every later use; a database failure prints
// its "Error" line at that use and is not kept, so a later use asks again
// (as each helper asked before) and prints its line again.
//
// Not for several threads at once (the facts are filled in on use).

#include "core/crs/catalogue.h"

#include <QString>
#include <QVariant>
#include <optional>

namespace qm {

class ResolvedDatum {
public:
    ResolvedDatum(const QString& dbCoorSysFile, const QVariant& datumCode);

    const QString& catalogue() const { return m_catalogue; }
    const QVariant& code() const { return m_code; }

    // The first geographic system. Throws LookupError naming the datum when
    // there is none (also after a database error, whose line is printed).
    qint64 firstGeographic() const;
    // The current geographic system; none after a database error or when
    // there is none.
    std::optional<qint64> currentGeographic() const;
    // The ellipsoid code; 0 after a database error.
    int ellipsoidCode() const;
    // The ellipsoid of that code; none after a database error. Throws
    // LookupError as queryEllipsoidParameters does.
    std::optional<EllipsoidParameters> ellipsoid() const;
    // The ellipsoid for a computation that cannot go on without it, as
    // requireDatumEllipsoid gives it.
    EllipsoidParameters requireEllipsoid() const;

private:
    QString m_catalogue;
    QVariant m_code;
    mutable std::optional<qint64> m_firstGeographic;
    mutable std::optional<qint64> m_currentGeographic;
    mutable std::optional<int> m_ellipsoidCode;
    mutable std::optional<EllipsoidParameters> m_ellipsoid;
};

} // namespace qm
