/*
 * The preprocessor fixes the system name at build time, while the font is looked up at run time
 * from whatever name is passed in, so both functions must spell the names alike.
 */
#include "widgets/platform.h"

#include <QSysInfo>

namespace qm {

QString platformName()
{
#if defined(Q_OS_MACOS)
    return QStringLiteral("Darwin");
#elif defined(Q_OS_WIN)
    return QStringLiteral("Windows");
#elif defined(Q_OS_LINUX)
    return QStringLiteral("Linux");
#else
    return QSysInfo::kernelType();
#endif
}

QFont dialogFontForPlatform(const QString& platformName)
{
    // Stays as constructed when no branch matches; the comparisons are case-sensitive, so
    // "windows" gets no Tahoma.
    QFont font;
    if (platformName == QLatin1String("Darwin")) {
        font.setFamily(QStringLiteral("Arial"));
        font.setPointSize(12);
    } else if (platformName == QLatin1String("Windows")) {
        font.setFamily(QStringLiteral("Tahoma"));
        font.setPointSize(8);
    } else if (platformName == QLatin1String("Linux")) {
        font.setFamily(QStringLiteral("Arial"));
        font.setPointSize(11);
    }
    return font;
}

} // namespace qm
