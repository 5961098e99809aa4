#pragma once
// Helpers of the catalogue tests: SQLite fixture files built from the SQL in
// tests/data/catalogue (one mini catalogue and LDP database set up in one
// line), and a capture of the "Error ...:" lines that the readers write to
// standard output.

#include "testsupport.h"

#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <cstdio>
#include <sqlite3.h>
#include <stdexcept>
#include <unistd.h>

namespace qmtest {

// The catalogue that the build assembled.
inline QString builtCatalogue()
{
    return resourcesDir() + QStringLiteral("/database/coorrefsys.db");
}

// Creates `path` from the SQL of tests/data/catalogue/<name> plus `extraSql`.
inline void buildFixture(const QString& path, const QString& name, const QString& extraSql = QString())
{
    QFile file(testDataDir() + QStringLiteral("/catalogue/") + name);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error("missing fixture " + name.toStdString());
    const QByteArray sql = file.readAll() + "\n" + extraSql.toUtf8();
    sqlite3* db = nullptr;
    if (sqlite3_open(path.toUtf8().constData(), &db) != SQLITE_OK)
        throw std::runtime_error("cannot create fixture");
    char* err = nullptr;
    const int rc = sqlite3_exec(db, sql.constData(), nullptr, nullptr, &err);
    const std::string message = err ? err : "";
    sqlite3_free(err);
    sqlite3_close(db);
    if (rc != SQLITE_OK)
        throw std::runtime_error("fixture SQL failed: " + message);
}

// The mini catalogue and mini LDP database of tests/data/catalogue, built in
// a temporary folder of their own, where a test may put further files.
struct MiniCatalogue {
    MiniCatalogue()
    {
        if (!dir.isValid())
            throw std::runtime_error("no temporary folder for the mini catalogue");
        catalogue = dir.filePath(QStringLiteral("mini.db"));
        ldp = dir.filePath(QStringLiteral("ldp.db"));
        buildFixture(catalogue, QStringLiteral("mini_catalogue.sql"));
        buildFixture(ldp, QStringLiteral("mini_ldp.sql"));
    }
    QTemporaryDir dir;
    QString catalogue;
    QString ldp;
};

// Collects what is written to standard output while it lives.
class StdoutCapture {
public:
    StdoutCapture()
    {
        std::fflush(stdout);
        m_file = std::tmpfile();
        m_saved = dup(fileno(stdout));
        dup2(fileno(m_file), fileno(stdout));
    }
    ~StdoutCapture()
    {
        restore();
        if (m_file)
            std::fclose(m_file);
    }
    StdoutCapture(const StdoutCapture&) = delete;
    StdoutCapture& operator=(const StdoutCapture&) = delete;

    // The lines written so far (capturing stops).
    QStringList lines()
    {
        restore();
        std::rewind(m_file);
        QByteArray all;
        char buffer[4096];
        size_t n = 0;
        while ((n = std::fread(buffer, 1, sizeof buffer, m_file)) > 0)
            all.append(buffer, static_cast<qsizetype>(n));
        return QString::fromUtf8(all).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }

private:
    void restore()
    {
        if (m_saved < 0)
            return;
        std::fflush(stdout);
        dup2(m_saved, fileno(stdout));
        close(m_saved);
        m_saved = -1;
    }
    std::FILE* m_file = nullptr;
    int m_saved = -1;
};

// Number of lines of the form "Error <message>:".
inline int errorLines(const QStringList& lines)
{
    int n = 0;
    for (const QString& line : lines) {
        if (line.startsWith(QStringLiteral("Error ")) && line.endsWith(QLatin1Char(':')))
            ++n;
    }
    return n;
}

} // namespace qmtest
