#pragma once
// A PROJ data folder holding the build's proj.db and EGM96 grid and,
// optionally, the tiny synthetic grids of the other geoid models
// (tests/data/geoid/grids: TGM2017's covers 21 to 26 N, 119 to 123 E
// only); PROJ_DATA points at it while the object lives.

#include "testsupport.h"

#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>
#include <QtGlobal>

namespace qmtest {

class GridFolder {
public:
    explicit GridFolder(bool withSynthetic = true) : m_old(qgetenv("PROJ_DATA"))
    {
        const QString build = resourcesDir() + QStringLiteral("/share/proj/");
        QFile::link(build + "proj.db", m_dir.filePath("proj.db"));
        QFile::link(build + "egm96_15.gtx", m_dir.filePath("egm96_15.gtx"));
        if (withSynthetic)
            for (const QString& grid : {"egm08_25.gtx", "tgm2017.gtx", "g2012bu0.gtx", "g2012ba0.gtx", "g2012bh0.gtx"})
                QFile::link(testDataDir() + "/geoid/grids/" + grid, m_dir.filePath(grid));
        qputenv("PROJ_DATA", QFile::encodeName(m_dir.path()));
    }
    ~GridFolder() { qputenv("PROJ_DATA", m_old); }
    GridFolder(const GridFolder&) = delete;
    GridFolder& operator=(const GridFolder&) = delete;
    QString path() const { return m_dir.path(); }

private:
    QTemporaryDir m_dir;
    QByteArray m_old;
};

} // namespace qmtest
