#pragma once
// A small LDP database for the tests: the installed schema
// (resources/ldpdb/schema.sql) with four stored LDPs, written the way the
// LDP creation dialog stores them (every parameter value bound as the text
// the user typed, so the column types decide what is stored):
//
//   ID 1  "Bangkok TM"     Transverse Mercator (9807), WGS 84, decimal degrees
//   ID 2  "Korat LCC"      Lambert Conic Conformal 1SP (9801), WGS 84, DMS texts
//   ID 3  "Chiang Mai OM"  Hotine Oblique Mercator (9812), WGS 84, DM texts
//   ID 4  "Phuket TM"      Transverse Mercator (9807), Indian 1975 (6240)

#include "sqlfixture.h"
#include "testsupport.h"

#include <QDir>
#include <QString>

namespace qmtest {

inline constexpr qlonglong LDP_TM_ID = 1;
inline constexpr qlonglong LDP_LCC_ID = 2;
inline constexpr qlonglong LDP_OM_ID = 3;
inline constexpr qlonglong LDP_OTHER_DATUM_ID = 4;

inline QString ldpSchemaSql()
{
    return QString::fromUtf8(readFile(sourceDir() + QStringLiteral("/resources/ldpdb/schema.sql")));
}

inline QString ldpFixtureRowsSql()
{
    return QStringLiteral(
        "INSERT INTO lowdistortionprojection (Name, Description, PROJECTION, DATUM_CODE, COORD_OP_METHOD_CODE,"
        " PARAMETER_CODE_1, PARAMETER_VALUE_1, PARAMETER_UOM_1, PARAMETER_CODE_2, PARAMETER_VALUE_2, PARAMETER_UOM_2,"
        " PARAMETER_CODE_3, PARAMETER_VALUE_3, PARAMETER_UOM_3, PARAMETER_CODE_4, PARAMETER_VALUE_4, PARAMETER_UOM_4,"
        " PARAMETER_CODE_5, PARAMETER_VALUE_5, PARAMETER_UOM_5, DateTime) VALUES"
        " ('Bangkok TM', 'Central plain', '0', '6326', '9807',"
        "  '8801', '13.5', '10000', '8802', '101.5', '10000', '8805', '1.00002', '9201',"
        "  '8806', '50000', '9001', '8807', '0', '9001', '2026-01-05 10:15:30.250000'),"
        " ('Korat LCC', '', '2', '6326', '9801',"
        "  '8801', '15°00''00.00000\"N', '10001', '8802', '102°15''00.00000\"E', '10001',"
        "  '8805', '1.00001', '9201', '8806', '200000', '9001', '8807', '100000', '9001', '2026-01-05 10:16:00');"
        "INSERT INTO lowdistortionprojection (Name, Description, PROJECTION, DATUM_CODE, COORD_OP_METHOD_CODE,"
        " PARAMETER_CODE_1, PARAMETER_VALUE_1, PARAMETER_UOM_1, PARAMETER_CODE_2, PARAMETER_VALUE_2, PARAMETER_UOM_2,"
        " PARAMETER_CODE_3, PARAMETER_VALUE_3, PARAMETER_UOM_3, PARAMETER_CODE_4, PARAMETER_VALUE_4, PARAMETER_UOM_4,"
        " PARAMETER_CODE_5, PARAMETER_VALUE_5, PARAMETER_UOM_5, PARAMETER_CODE_6, PARAMETER_VALUE_6, PARAMETER_UOM_6,"
        " PARAMETER_CODE_7, PARAMETER_VALUE_7, PARAMETER_UOM_7, DateTime) VALUES"
        " ('Chiang Mai OM', 'North', '1', '6326', '9812',"
        "  '8806', '500000', '9001', '8807', '0', '9001', '8811', '18°47.50000''N', '10002',"
        "  '8812', '98°59.00000''E', '10002', '8813', '45°00.00000''', '10002', '8814', '45°00.00000''', '10002',"
        "  '8815', '1.00001', '9201', '2026-01-05 10:17:00.000001');"
        "INSERT INTO lowdistortionprojection (Name, Description, PROJECTION, DATUM_CODE, COORD_OP_METHOD_CODE,"
        " PARAMETER_CODE_1, PARAMETER_VALUE_1, PARAMETER_UOM_1, PARAMETER_CODE_2, PARAMETER_VALUE_2, PARAMETER_UOM_2,"
        " PARAMETER_CODE_3, PARAMETER_VALUE_3, PARAMETER_UOM_3, PARAMETER_CODE_4, PARAMETER_VALUE_4, PARAMETER_UOM_4,"
        " PARAMETER_CODE_5, PARAMETER_VALUE_5, PARAMETER_UOM_5, DateTime) VALUES"
        " ('Phuket TM', '', '0', '6240', '9807',"
        "  '8801', '8', '10000', '8802', '98.25', '10000', '8805', '1.000015', '9201',"
        "  '8806', '100000', '9001', '8807', '0', '9001', '2026-01-05 10:18:00');");
}

// Creates <dataDir>/database/myldpdb.s3db; returns its path, or an empty text
// on failure. `withRows` false gives the empty table.
inline QString makeLdpDatabase(const QString& dataDir, bool withRows = true)
{
    QDir().mkpath(dataDir + QStringLiteral("/database"));
    const QString file = dataDir + QStringLiteral("/database/myldpdb.s3db");
    const QString schema = ldpSchemaSql();
    if (schema.isEmpty())
        return QString();
    if (!execSql(file, schema + (withRows ? ldpFixtureRowsSql() : QString())).isEmpty())
        return QString();
    return file;
}

} // namespace qmtest
