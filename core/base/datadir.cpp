#include "core/base/datadir.h"

#include "core/base/inputfile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstdio>

namespace qm {

namespace {
// Far more than any key; the first line is all that is read of the file.
constexpr qint64 MAP_KEY_FILE_READ_LIMIT = 4096;
} // namespace

QString dataDirectory()
{
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("Resources"));
}

QString loadMapKey(const QString& dataDir)
{
    const QByteArray fromEnv = qgetenv("QUILLMERE_MAPS_KEY").trimmed();
    if (!fromEnv.isEmpty())
        return QString::fromUtf8(fromEnv);
    const QString path = QDir(dataDir).filePath(QStringLiteral("mapkey"));
    if (!QFile::exists(path) && !QFileInfo(path).isSymLink())
        return QString();
    QByteArray head;
    try {
        // A key is one short line: a pipe or a device put in the file's
        // place must neither hold the start nor feed it without end.
        head = InputFile(path).read(MAP_KEY_FILE_READ_LIMIT);
    } catch (const FileReadError& e) {
        std::fprintf(stderr, "No map key: %s\n", qUtf8Printable(e.message()));
        return QString();
    }
    const qsizetype end = head.indexOf('\n');
    return QString::fromUtf8(end < 0 ? head : head.left(end)).trimmed();
}

} // namespace qm
