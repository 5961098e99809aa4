/*
 * Builds a working tool window inside a temporary directory so that a test can type into it and
 * read back what it shows. The constructor prepares files and settings first and creates the
 * dialog last, since the dialog receives the directory path and the options pointer through its
 * context. Tests then fill the boxes, act on the dialog and compare the returned texts, the points
 * file and the recorded interaction calls. Each instance has its own directory, options and
 * recorder.
 */
#pragma once
// A UTM tool window on a data directory of its own (a copy of the catalogue
// and a points database), with a stand-in options dialog that owns the live
// settings, and the recording form of the interaction interface.

#include "core/compute/usersettings.h"
#include "tools/utm2geo/utm2geodialog.h"
#include "widgets/extended.h"
#include "widgets/interaction.h"
#include "fakeoptions.h"
#include "sqlfixture.h"
#include "testsupport.h"
#include "../databases/pointsdb_fixture.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QUuid>
#include <QtTest>
#include <memory>

namespace utmtest {

using FakeOptions = qmtest::FakeOptions;

// Runs one statement on a database file; one row per SELECT row.
inline QList<QVariantList> query(const QString& dbFile, const QString& sql)
{
    return qmtest::queryRows(dbFile, sql);
}

struct Tool {
    explicit Tool(const QString& catalogue, double ratio = 1.0)
    {
        QDir(dir.path()).mkpath(QStringLiteral("database"));
        // QFile::copy creates no folders, so the mkpath above has to come first.
        QFile::copy(catalogue, dbDir() + QStringLiteral("/coorrefsys.db"));
        // An empty result means failure, and qFatal ends the whole test program instead of letting
        // tests run without a database.
        if (qmtest::makePointsDatabase(dir.path(), false).isEmpty())
            qFatal("cannot build the points database");
        options.getSettings().setValue(QStringLiteral("PinMarkerFiles"),
                                       QStringList{dir.filePath(QStringLiteral("markers/0000FF.png")),
                                                   dir.filePath(QStringLiteral("markers/FF0000.png"))});
        qm::ToolContext context = qm::toolContext(nullptr, &options, ratio, QStringLiteral("TESTKEY"),
                                                  QStringLiteral("UTM - Geo Converter"), dir.path());
        dialog = std::make_unique<qm::UTM2GeoDialog>(context);
    }

    QString dbDir() const { return dir.filePath(QStringLiteral("database")); }
    QString pointsFile() const { return dbDir() + QStringLiteral("/mycoordinatesdb.s3db"); }
    qm::UserSettings& settings() { return options.getSettings(); }

    void show()
    {
        dialog->show();
        // A failed QVERIFY returns from this method only, so the caller carries on after the
        // failure is recorded.
        QVERIFY(QTest::qWaitForWindowExposed(dialog.get()));
    }

    // Grid box.
    void setGrid(const QString& name, const QString& n, const QString& e, int zoneIndex)
    {
        dialog->lineEditName1->setText(name);
        dialog->lineEditN->setText(n);
        dialog->lineEditE->setText(e);
        // Takes a position in the combo box, not a zone number; -1 clears the selection.
        dialog->comboBoxZoneNo->setCurrentIndex(zoneIndex);
    }
    // Geographic box, in its current format.
    void setGeo(const QString& name, const QString& lat, const QString& lng)
    {
        // setText emits textChanged but not textEdited, so this differs from a user typing.
        dialog->lineEditName2->setText(name);
        dialog->lineEditLat->setText(lat);
        dialog->lineEditLong->setText(lng);
    }
    // Order is name, N, E, zone; the zone comes back as its displayed text, whereas setGrid takes
    // an index.
    QStringList gridTexts() const
    {
        return {dialog->lineEditName1->text(), dialog->lineEditN->text(), dialog->lineEditE->text(),
                dialog->comboBoxZoneNo->currentText()};
    }
    QStringList geoTexts() const
    {
        return {dialog->lineEditName2->text(), dialog->lineEditLat->text(), dialog->lineEditLong->text()};
    }

    // Declaration order matters: members are destroyed in reverse, so the dialog goes before the
    // options it points to, and the recorder outlives the scope object built on it.
    QTemporaryDir dir;
    FakeOptions options;
    qm::RecordingInteraction rec;
    qm::ScopedInteraction use{rec};
    std::unique_ptr<qm::UTM2GeoDialog> dialog;
};

inline QList<qm::RecordingInteraction::Call> boxes(const qm::RecordingInteraction& rec)
{
    return rec.calls(qm::RecordingInteraction::Call::MessageBox);
}

} // namespace utmtest
