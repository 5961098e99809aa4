#pragma once
// A point transformation window on a data directory of its own: a copy of
// the built catalogue, an empty points database, the shared LDP test
// database with the LDPs of tests/data/transform/ldps.sql added,
// and optionally a crs.xml; the live settings belong to a stand-in options
// dialog, modal interaction is recorded.

#include "tools/transcoors/transformcoorsdialog.h"
#include "widgets/extended.h"
#include "utm2geo_fixture.h"
#include "catalogue_fixtures.h"
#include "ldpdb_fixture.h"

#include <QComboBox>
#include <QLineEdit>

namespace transtest {

using utmtest::FakeOptions;

inline QString transformData(const QString& name)
{
    return QString::fromUtf8(qmtest::readFile(qmtest::testDataDir() + QStringLiteral("/transform/") + name));
}

struct Tool {
    // `crsXml`: the content of crs.xml, none for no file.
    explicit Tool(const std::optional<QByteArray>& crsXml = std::nullopt)
    {
        QDir(dir.path()).mkpath(QStringLiteral("database"));
        QFile::copy(qmtest::builtCatalogue(), dbDir() + QStringLiteral("/coorrefsys.db"));
        if (qmtest::makePointsDatabase(dir.path(), false).isEmpty())
            qFatal("cannot build the points database");
        const QString ldps = qmtest::makeLdpDatabase(dir.path());
        if (ldps.isEmpty() || !qmtest::execSql(ldps, transformData(QStringLiteral("ldps.sql"))).isEmpty())
            qFatal("cannot build the LDP database");
        if (crsXml)
            qmtest::writeFile(xmlFile(), *crsXml);
        options.getSettings().setValue(QStringLiteral("PinMarkerFiles"),
                                       QStringList{dir.filePath(QStringLiteral("markers/0000FF.png")),
                                                   dir.filePath(QStringLiteral("markers/FF0000.png"))});
        const qm::ToolContext context = qm::toolContext(
            nullptr, &options, 1.0, QStringLiteral("TESTKEY"), QStringLiteral("Transformation Coordinates"), dir.path());
        dialog = std::make_unique<qm::TransformCoorsDialog>(context);
    }

    QString dbDir() const { return dir.filePath(QStringLiteral("database")); }
    QString pointsFile() const { return dbDir() + QStringLiteral("/mycoordinatesdb.s3db"); }
    QString xmlFile() const { return dir.filePath(QStringLiteral("crs.xml")); }
    qm::UserSettings& settings() { return options.getSettings(); }
    const qm::TransformPanel& panel(int i) const { return dialog->panel(i); }

    void show()
    {
        dialog->show();
        QVERIFY(QTest::qWaitForWindowExposed(dialog.get()));
    }

    // Chooses group, datum and system by their codes (system "-" or empty:
    // leave the first).
    void choose(int i, const QString& group, qint64 datum, const QString& system = QString())
    {
        const qm::TransformPanel& p = panel(i);
        p.comboBoxGroup->setCurrentIndex(p.comboBoxGroup->findData(group));
        p.comboBoxDatum->setCurrentIndex(p.comboBoxDatum->findData(datum));
        if (!system.isEmpty() && system != QStringLiteral("-"))
            p.comboBoxSystem->setCurrentIndex(p.comboBoxSystem->findData(system.toLongLong()));
    }

    // The six value fields and the name of a panel.
    QStringList texts(int i) const
    {
        const qm::TransformPanel& p = panel(i);
        return {p.lineEditName->text(), p.lineEditN->text(), p.lineEditE->text(), p.lineEditLat->text(),
                p.lineEditLong->text(), p.lineEditSF->text(), p.lineEditConv->text()};
    }

    QTemporaryDir dir;
    FakeOptions options;
    qm::RecordingInteraction rec;
    qm::ScopedInteraction use{rec};
    std::unique_ptr<qm::TransformCoorsDialog> dialog;
};

inline QList<qm::RecordingInteraction::Call> boxes(const qm::RecordingInteraction& rec)
{
    return rec.calls(qm::RecordingInteraction::Call::MessageBox);
}

} // namespace transtest
