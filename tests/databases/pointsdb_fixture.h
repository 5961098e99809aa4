#pragma once
// Builds small points databases for the tests from the installed schema
// (resources/pointsdb/schema.sql) plus tests/data/pointsdb/fixture.sql.

#include "sqlfixture.h"
#include "testsupport.h"

#include <QDir>
#include <QFile>
#include <QString>

namespace qmtest {

inline QString readText(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(f.readAll());
}

inline QString schemaSql()
{
    return readText(sourceDir() + QStringLiteral("/resources/pointsdb/schema.sql"));
}

inline QString fixtureSql()
{
    return readText(testDataDir() + QStringLiteral("/pointsdb/fixture.sql"));
}

// Creates <dataDir>/database/mycoordinatesdb.s3db; returns its path, or an
// empty text on failure. `withPoints` false gives the schema and the names
// without any stored point.
inline QString makePointsDatabase(const QString& dataDir, bool withPoints = true)
{
    QDir().mkpath(dataDir + QStringLiteral("/database"));
    const QString file = dataDir + QStringLiteral("/database/mycoordinatesdb.s3db");
    QString sql = schemaSql() + fixtureSql();
    if (!withPoints)
        sql += QStringLiteral("DELETE FROM geoprojcoors;");
    if (!execSql(file, sql).isEmpty())
        return QString();
    return file;
}

} // namespace qmtest
