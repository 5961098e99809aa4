#pragma once
// Shared pieces of the fuzz drivers: a scratch folder for the readers that
// take a file name, the ways raw input becomes text, and the check that turns
// a broken promise of a reader into a finding.
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QTemporaryDir>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace qm::fuzz {

// A folder that lives as long as the driver; in memory where the system has
// /dev/shm, so that the safe writes' fsync costs nothing.
inline const QString& scratchFolder()
{
    static QTemporaryDir dir = [] {
        const QString shm = QStringLiteral("/dev/shm");
        if (QFileInfo(shm).isDir() && QFileInfo(shm).isWritable())
            return QTemporaryDir(shm + QStringLiteral("/qm-fuzz-XXXXXX"));
        return QTemporaryDir();
    }();
    if (!dir.isValid()) {
        std::fprintf(stderr, "no scratch folder\n");
        std::abort();
    }
    static const QString path = dir.path();
    return path;
}

// Writes the input to a file of that name in the scratch folder and returns
// its path.
inline QString writeScratchFile(const QString& name, const uint8_t* data, size_t size)
{
    const QString path = scratchFolder() + QLatin1Char('/') + name;
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)
        || file.write(reinterpret_cast<const char*>(data), qint64(size)) != qint64(size)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        std::abort();
    }
    return path;
}

// The input as UTF-16 code units, as a text field or a drop can hand any of
// them on (unpaired surrogates, U+FFFE and NUL included).
inline QString utf16Text(const uint8_t* data, size_t size)
{
    QString text(qsizetype(size / 2), Qt::Uninitialized);
    if (size >= 2)
        std::memcpy(text.data(), data, (size / 2) * 2);
    return text;
}

// A promise of the reader that the input broke: reported like a crash.
inline void require(bool condition, const char* what, const QString& input = QString())
{
    if (condition)
        return;
    std::fprintf(stderr, "finding: %s\ninput: %s\n", what, input.toUtf8().constData());
    std::abort();
}

} // namespace qm::fuzz
