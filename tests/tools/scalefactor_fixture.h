#pragma once
// A point or line scale factor window on a data directory of its own: a copy
// of the built catalogue, an empty points database, the shared LDP test
// database with the LDPs of tests/data/transform/ldps.sql added, optionally a
// crs.xml; the live settings (EGM96 as the geoid model) belong to a stand-in
// options dialog, modal interaction is recorded.

#include "transcoors_fixture.h"
#include "widgets/gridscaletooldialog.h"

#include <QMimeData>
#include <QXmlStreamReader>

namespace sftest {

template <class Dialog>
struct Tool {
    explicit Tool(const std::optional<QByteArray>& crsXml = std::nullopt)
    {
        QDir(dir.path()).mkpath(QStringLiteral("database"));
        QFile::copy(qmtest::builtCatalogue(), dir.filePath(QStringLiteral("database/coorrefsys.db")));
        if (qmtest::makePointsDatabase(dir.path(), false).isEmpty())
            qFatal("cannot build the points database");
        const QString ldps = qmtest::makeLdpDatabase(dir.path());
        if (ldps.isEmpty() || !qmtest::execSql(ldps, transtest::transformData(QStringLiteral("ldps.sql"))).isEmpty())
            qFatal("cannot build the LDP database");
        if (crsXml)
            qmtest::writeFile(xmlFile(), *crsXml);
        settings().setValue(QStringLiteral("DefaultGeoidModel"), 0);
        settings().setValue(QStringLiteral("PinMarkerFiles"),
                            QStringList{dir.filePath(QStringLiteral("markers/0000FF.png")),
                                        dir.filePath(QStringLiteral("markers/FF0000.png"))});
        settings().setValue(QStringLiteral("GMPin1Style"), 1);
        settings().setValue(QStringLiteral("GEPin1Style"), 1);
        const qm::ToolContext context =
            qm::toolContext(nullptr, &options, 1.0, QStringLiteral("TESTKEY"), QStringLiteral("Scale Factor"), dir.path());
        dialog = std::make_unique<Dialog>(context);
    }

    QString pointsFile() const { return dir.filePath(QStringLiteral("database/mycoordinatesdb.s3db")); }
    QString xmlFile() const { return dir.filePath(QStringLiteral("crs.xml")); }
    qm::UserSettings& settings() { return options.getSettings(); }

    void show()
    {
        dialog->show();
        QVERIFY(QTest::qWaitForWindowExposed(dialog.get()));
    }

    // Chooses group ("pcs", "ldp"), datum and system by their codes.
    void choose(const QString& group, qint64 datum, qint64 system)
    {
        dialog->comboBoxGroup->setCurrentIndex(dialog->comboBoxGroup->findData(group));
        dialog->comboBoxDatum->setCurrentIndex(dialog->comboBoxDatum->findData(datum));
        dialog->comboBoxSystem->setCurrentIndex(dialog->comboBoxSystem->findData(system));
    }

    // Types a point into form `index`: vertical reference 0 or 1.
    void type(int index, const QString& name, const QString& n, const QString& e, int vertRef, const QString& height)
    {
        const qm::GridPointForm& f = dialog->pointForm(index);
        f.comboBoxVertRef->setCurrentIndex(vertRef);
        f.lineEditName->setText(name);
        f.lineEditY->setText(n);
        f.lineEditX->setText(e);
        f.lineEditHeight->setText(height);
    }

    QList<qm::RecordingInteraction::Call> boxes() const { return rec.calls(qm::RecordingInteraction::Call::MessageBox); }

    // Saves the KML file to `path` through the KML button; the file as
    // written (empty when there is none).
    // Saves through the KML button; a file already at `path` is replaced
    // (the one question answered Yes).
    QByteArray saveKml(const QString& path)
    {
        rec.fileAnswers.enqueue({path, QString()});
        if (QFileInfo::exists(path))
            rec.messageAnswers.enqueue(QMessageBox::Yes);
        dialog->pushButtonSaveKML->click();
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    QTemporaryDir dir;
    utmtest::FakeOptions options;
    qm::RecordingInteraction rec;
    qm::ScopedInteraction use{rec};
    std::unique_ptr<Dialog> dialog;
};

inline QString record(int group, const QString& name, const QString& y, const QString& x, const QString& height,
                      int vertRef, int crs, int datum)
{
    return QStringList{QStringLiteral("Header:GeoProj"), QStringLiteral("PointName:") + name,
                       QStringLiteral("Y:") + y, QStringLiteral("X:") + x, QStringLiteral("Height:") + height,
                       QStringLiteral("VertRef:%1").arg(vertRef), QStringLiteral("PointGroup:%1").arg(group),
                       QStringLiteral("CRS:%1").arg(crs), QStringLiteral("DatumCode:%1").arg(datum),
                       QStringLiteral("AngleFormat:-1")}
        .join(qm::RECORD_SEPARATOR);
}

// Drops `text` on a widget as a real drag would.
inline void drop(QWidget* target, const QString& text)
{
    QMimeData mime;
    mime.setText(text);
    const QPointF pos(3, 3);
    QDragEnterEvent enter(pos.toPoint(), Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &enter);
    QDropEvent dropEvent(pos, Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &dropEvent);
}

inline QList<QVariantList> storedRows(const QString& pointsFile)
{
    return qmtest::storedPointRows(pointsFile);
}

// The texts of every element named `element` of an XML document, in order.
inline QStringList xmlTexts(const QByteArray& xml, const QString& element)
{
    QXmlStreamReader r(xml);
    QStringList out;
    while (!r.atEnd()) {
        if (r.readNext() == QXmlStreamReader::StartElement && r.name() == element)
            out << r.readElementText();
    }
    return out;
}

} // namespace sftest
