// Refresh time of the points browser's model (the joined browse query with
// every row read into the model) for 10,000 and 100,000 stored points, as a
// ratio to a plain SELECT of the same joined rows through the SQLite C API
// (each cell read once as text). Also the time of one edit in place (update,
// full refresh) at each size, as a ratio to the same plain SELECT.
//
// Then the cost of the file check that every store runs (PRAGMA
// quick_check, on a connection of its own as the store opens one) next to
// the time of a whole store of one point (storePoint: open, check, insert,
// read back, commit), and their ratio; the check has to stay under 10 ms on
// 10,000 points.
//
// Every figure is the median of several runs in this process, on one
// database in a temporary folder built from the installed schema; the
// spreads are given as [min-max].

#include "databases/geoprojcoorsdb.h"
#include "core/base/numbers.h"
#include "core/stores/pointsstore.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlRecord>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <sqlite3.h>
#include <vector>

namespace {

QString readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

bool exec(sqlite3* db, const QString& sql)
{
    char* error = nullptr;
    if (sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, &error) != SQLITE_OK) {
        std::fprintf(stderr, "SQL error: %s\n", error);
        sqlite3_free(error);
        return false;
    }
    return true;
}

// The installed schema, the whole catalogue's names (when the catalogue is
// built), and `rows` points: a mix of geographic, UTM and LDP points.
bool buildDatabase(const QString& file, int rows)
{
    QFile::remove(file);
    sqlite3* db = nullptr;
    if (sqlite3_open(QFile::encodeName(file).constData(), &db) != SQLITE_OK)
        return false;
    bool ok = exec(db, readFile(QStringLiteral(QM_SOURCE_DIR "/resources/pointsdb/schema.sql")));
    const QString catalogue = QStringLiteral(QM_RESOURCES_DIR "/database/coorrefsys.db");
    if (ok && QFile::exists(catalogue)) {
        QString literal = catalogue;
        literal.replace(QLatin1Char('\''), QStringLiteral("''"));
        ok = exec(db, QStringLiteral("ATTACH DATABASE '%1' AS cat;").arg(literal))
            && exec(db, readFile(QStringLiteral(QM_SOURCE_DIR "/resources/pointsdb/fill_from_catalogue.sql")))
            && exec(db, QStringLiteral("DETACH DATABASE cat;"));
    } else if (ok) {
        ok = exec(db, QStringLiteral("INSERT INTO gcs VALUES (4326, 'WGS 84'); INSERT INTO datum VALUES (6326, 'WGS 84');"
                                     "INSERT INTO pcs VALUES (32647, 'WGS 84 / UTM zone 47N');"));
    }
    ok = ok && exec(db, QStringLiteral("INSERT INTO pointgroup VALUES (2, 'Low Distortion Projection'); BEGIN;"));
    sqlite3_stmt* stmt = nullptr;
    ok = ok && sqlite3_prepare_v2(db,
        "INSERT INTO geoprojcoors (PointName, Y, X, Height, VertRef, PointGroup, CRS, DatumCode, AngleFormat, DateTime) "
        "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, '2024-05-01 14:03:07.123456')", -1, &stmt, nullptr) == SQLITE_OK;
    for (int i = 0; ok && i < rows; ++i) {
        const int group = i % 3;
        const QByteArray name = QByteArray("P") + QByteArray::number(i);
        const QByteArray y = group == 0 ? QByteArray("13.7563") : QByteArray("1521000.000");
        const QByteArray x = group == 0 ? QByteArray("100.5018") : QByteArray("665000.000");
        sqlite3_bind_text(stmt, 1, name.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(stmt, 2, y.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(stmt, 3, x.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(stmt, 4, group == 2 ? "12.5" : "", -1, SQLITE_STATIC);
        sqlite3_bind_int(stmt, 5, group == 2 ? 0 : -1);
        sqlite3_bind_int(stmt, 6, group);
        sqlite3_bind_int(stmt, 7, group == 0 ? 4326 : group == 1 ? 32647 : 3);
        sqlite3_bind_int(stmt, 8, 6326);
        sqlite3_bind_int(stmt, 9, group == 0 ? 0 : -1);
        ok = sqlite3_step(stmt) == SQLITE_DONE;
        sqlite3_reset(stmt);
    }
    sqlite3_finalize(stmt);
    ok = ok && exec(db, QStringLiteral("COMMIT;"));
    sqlite3_close(db);
    return ok;
}

// The reference: the model's own browse query straight through SQLite, every
// cell read as text.
long plainSelect(const QString& file)
{
    sqlite3* db = nullptr;
    long cells = 0;
    if (sqlite3_open_v2(QFile::encodeName(file).constData(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* stmt = nullptr;
        const QByteArray sql = qm::MySqlModel::browseQuery().toUtf8();
        if (sqlite3_prepare_v2(db, sql.constData(), -1, &stmt, nullptr) == SQLITE_OK) {
            const int columns = sqlite3_column_count(stmt);
            while (sqlite3_step(stmt) == SQLITE_ROW) {
                for (int c = 0; c < columns; ++c) {
                    if (sqlite3_column_text(stmt, c))
                        ++cells;
                }
            }
        }
        sqlite3_finalize(stmt);
    }
    sqlite3_close(db);
    return cells;
}

// Milliseconds of each run, sorted.
std::vector<double> timesMs(int runs, const std::function<void()>& work)
{
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer t;
        t.start();
        work();
        times.push_back(static_cast<double>(t.nsecsElapsed()) / 1e6);
    }
    std::sort(times.begin(), times.end());
    return times;
}

double medianMs(int runs, const std::function<void()>& work)
{
    const std::vector<double> times = timesMs(runs, work);
    return times[times.size() / 2];
}

// "median [min-max]" of sorted times.
QString spread(const std::vector<double>& t)
{
    return QStringLiteral("%1 [%2-%3]")
        .arg(qm::formatFixed(t[t.size() / 2], 3), qm::formatFixed(t.front(), 3), qm::formatFixed(t.back(), 3));
}

// PRAGMA quick_check on a connection of its own, as a store runs it; false
// when the file does not pass.
bool quickCheck(const QString& file)
{
    sqlite3* db = nullptr;
    bool ok = false;
    if (sqlite3_open_v2(QFile::encodeName(file).constData(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(db, "PRAGMA quick_check(1)", -1, &stmt, nullptr) == SQLITE_OK
            && sqlite3_step(stmt) == SQLITE_ROW)
            ok = qstrcmp(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)), "ok") == 0;
        sqlite3_finalize(stmt);
    }
    sqlite3_close(db);
    return ok;
}

// The check against a whole store of one point, alternating, at each size.
int storeCheckCost(const QString& file)
{
    std::printf("\nFile check of a store (PRAGMA quick_check) against the whole store of one point, "
                "median [min-max] of 21 alternating pairs\n");
    std::printf("%8s  %10s  %26s  %26s  %22s\n", "rows", "file KiB", "check ms", "store ms", "check / store");
    for (const int rows : {10000, 100000}) {
        if (!buildDatabase(file, rows)) {
            std::fprintf(stderr, "could not build the database\n");
            return 1;
        }
        qm::GeoProjRecord point;
        point.PointName = QStringLiteral("Bench");
        point.Y = QStringLiteral("13.7563");
        point.X = QStringLiteral("100.5018");
        point.VertRef = -1;
        point.CRS = 4326;
        point.DatumCode = 6326;
        std::vector<double> check, store, ratio;
        bool ok = true;
        for (int pair = 0; pair < 21; ++pair) {
            const double c = timesMs(1, [&] { ok = quickCheck(file) && ok; }).front();
            const double s = timesMs(1, [&] { ok = qm::storePoint(file, point).stored && ok; }).front();
            check.push_back(c);
            store.push_back(s);
            ratio.push_back(c / s);
        }
        if (!ok) {
            std::fprintf(stderr, "a check or a store failed\n");
            return 1;
        }
        std::sort(check.begin(), check.end());
        std::sort(store.begin(), store.end());
        std::sort(ratio.begin(), ratio.end());
        std::printf("%8d  %10lld  %26s  %26s  %22s\n", rows, QFileInfo(file).size() / 1024,
                    qPrintable(spread(check)), qPrintable(spread(store)), qPrintable(spread(ratio)));
    }
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    if (!dir.isValid())
        return 1;
    const QString file = dir.filePath(QStringLiteral("mycoordinatesdb.s3db"));

    std::printf("Points browser refresh (joined browse query, all rows read) against a plain SELECT of the same rows\n");
    std::printf("%8s  %12s  %12s  %8s  %12s  %8s\n", "rows", "plain ms", "refresh ms", "ratio", "edit ms", "ratio");
    for (const int rows : {10000, 100000}) {
        if (!buildDatabase(file, rows)) {
            std::fprintf(stderr, "could not build the database\n");
            return 1;
        }
        const int runs = rows > 50000 ? 5 : 15;
        long cells = 0;
        const double plain = medianMs(runs, [&] { cells = plainSelect(file); });

        const QString connection = QStringLiteral("bench_pointsdb");
        int listed = 0;
        double refresh = 0;
        double edit = 0;
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
            db.setDatabaseName(file);
            if (!db.open())
                return 1;
            qm::MySqlModel model(nullptr, connection);
            refresh = medianMs(runs, [&] {
                model.refresh();
                listed = model.rowCount();
            });
            int n = 0;
            edit = medianMs(runs, [&] {
                model.setData(model.index(0, 2), QStringLiteral("13.75%1").arg(n++));
            });
            db.close();
        }
        QSqlDatabase::removeDatabase(connection);

        if (listed != rows || cells == 0) {
            std::fprintf(stderr, "unexpected result: %d rows listed of %d\n", listed, rows);
            return 1;
        }
        std::printf("%8d  %12s  %12s  %8s  %12s  %8s\n", rows, qPrintable(qm::formatFixed(plain, 2)),
                    qPrintable(qm::formatFixed(refresh, 2)), qPrintable(qm::formatFixed(refresh / plain, 2)),
                    qPrintable(qm::formatFixed(edit, 2)), qPrintable(qm::formatFixed(edit / plain, 2)));
    }
    return storeCheckCost(file);
}
