#include "core/datadir.h"

#include <QCoreApplication>
#include <QDir>
#include <cstdio>

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const QString dataDir = qm::dataDirectory();
    std::printf("Data directory: %s\n", qPrintable(QDir::toNativeSeparators(dataDir)));
    return 0;
}
