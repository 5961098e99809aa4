#pragma once
// A point transformation window on a data directory of its own: a copy of
// the built catalogue, an empty points database, the shared LDP test
// database with the LDPs of tests/data/transform/ldps.sql added,
// and optionally a crs.xml; the live settings belong to a stand-in options
// dialog, modal interaction is recorded.

#include "databases/ldpdb.h"
#include "tools/transcoors/transformcoorsdialog.h"
#include "widgets/extended.h"
#include "utm2geo_fixture.h"
#include "catalogue_fixtures.h"
#include "ldpdb_fixture.h"

#include <QComboBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTableView>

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

// Changes the stored LDP `id` while a tool is open, in one of the ways a
// user can: "browser edit" sets its scale factor at origin (slot 3) to
// `scale` in the LDP browser's table, "browser delete" deletes it there
// (answering the question Yes), "another program" sets the scale factor
// through a connection of its own. False when the change did not happen.
inline bool changeLdp(const QString& dataDir, qm::RecordingInteraction& rec, const QString& how, qlonglong id,
                      double scale)
{
    const QString file = dataDir + QStringLiteral("/database/myldpdb.s3db");
    const auto count = [&] {
        return qmtest::queryValue(file, QStringLiteral("SELECT count(*) FROM lowdistortionprojection WHERE ID = %1").arg(id))
            .toInt();
    };
    if (how == QStringLiteral("another program")) {
        return qmtest::execSql(file, QStringLiteral("UPDATE lowdistortionprojection SET PARAMETER_VALUE_3 = %1 WHERE ID = %2")
                                         .arg(scale, 0, 'g', 17)
                                         .arg(id))
            .isEmpty();
    }
    qm::LDPDBDialog browser(nullptr, 1.0, dataDir);
    browser.show();
    int row = -1;
    for (int r = 0; r < browser.projectModel->rowCount(); ++r) {
        if (browser.projectModel->data(browser.projectModel->index(r, 0)).toLongLong() == id)
            row = r;
    }
    if (row < 0)
        return false;
    if (how == QStringLiteral("browser edit"))
        return browser.projectModel->setData(browser.projectModel->index(row, 13), scale, Qt::EditRole);
    if (how == QStringLiteral("browser delete")) {
        browser.projectView->selectRow(row);
        rec.messageAnswers.enqueue(QMessageBox::Yes);
        browser.pushButtonDeleteItem->click();
        return count() == 0;
    }
    return false;
}

inline QList<qm::RecordingInteraction::Call> boxes(const qm::RecordingInteraction& rec)
{
    return rec.calls(qm::RecordingInteraction::Call::MessageBox);
}

} // namespace transtest
