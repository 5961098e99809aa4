#include "core/base/datadir.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

namespace qm {

QString dataDirectory()
{
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("Resources"));
}

QString loadMapKey(const QString& dataDir)
{
    const QByteArray fromEnv = qgetenv("QUILLMERE_MAPS_KEY").trimmed();
    if (!fromEnv.isEmpty())
        return QString::fromUtf8(fromEnv);
    QFile file(QDir(dataDir).filePath(QStringLiteral("mapkey")));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return QString();
    return QString::fromUtf8(file.readLine()).trimmed();
}

} // namespace qm
