#pragma once
// The geoid grids of a test: a PROJ data folder holding the build's
// proj.db and EGM96 grid and, optionally, the tiny synthetic grids of the
// other geoid models (tests/data/geoid/grids: TGM2017's covers 21 to 26 N,
// 119 to 123 E only), PROJ_DATA pointing at it while the object lives; and
// the check that a Store refuses what Compute refuses of the geoid.

#include "testsupport.h"
#include "widgets/interaction.h"

#include <QAbstractButton>
#include <QByteArray>
#include <QFile>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QtGlobal>
#include <QtTest>
#include <functional>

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

// Clicks `compute`, then `store` with Yes as the answer to any question.
// With `error` empty the store asks "Store point to Geo Database." and one
// row is stored; otherwise Compute shows one box holding `error`, and the
// store refuses the point in the very same words, before any question, and
// stores nothing. `storedRows` counts the rows of the points database.
inline void checkStoreAsCompute(qm::RecordingInteraction& rec, QAbstractButton* compute, QAbstractButton* store,
                                const QString& error, const std::function<int()>& storedRows)
{
    using Call = qm::RecordingInteraction::Call;
    compute->click();
    const auto computed = rec.calls(Call::MessageBox);
    if (!error.isEmpty()) {
        QCOMPARE(computed.size(), 1);
        QVERIFY2(computed[0].message.text.contains(error), qPrintable(computed[0].message.text));
    }
    rec.clear();
    rec.messageAnswers.enqueue(QMessageBox::Yes);
    store->click();
    const auto shown = rec.calls(Call::MessageBox);
    QCOMPARE(shown.size(), 1);
    if (error.isEmpty()) {
        QCOMPARE(shown[0].message.text,
                 QStringLiteral("Do you want to store geographic point coordinates to Geo Database ?"));
        QCOMPARE(storedRows(), 1);
    } else {
        QCOMPARE(shown[0].message.title, QStringLiteral("Error"));
        QCOMPARE(shown[0].message.text, computed[0].message.text);
        QCOMPARE(storedRows(), 0);
    }
}

} // namespace qmtest
