// Every typed number and angle field of every tool, typed key by key: what
// the readers take stays as typed, for Compute to read or refuse. Before,
// most fields dropped, one key at a time, digits of other scripts, the minus
// sign and the dashes documents write for a minus (the other hemisphere, the
// other side of a false origin), and in decimal degrees the key of a second
// separator: 1.000,5 became 1.0005 and 1,000.5 became 1,0005.

#include "config/readwriteXMLFile.h"
#include "core/base/validators.h"
#include "tools/area/computeareadialog.h"
#include "tools/egm/egmdialog.h"
#include "tools/geodesic/geodesicdistdialog.h"
#include "tools/greatcircle/greatcircledistdialog.h"
#include "tools/ldpcheck/ldpcheckeddialog.h"
#include "tools/ldpdesign/ldpdesigndialog.h"
#include "tools/linescalefactor/linescalefactordialog.h"
#include "tools/pointscalefactor/pointscalefactordialog.h"
#include "tools/transcoors/transformcoorsdialog.h"
#include "tools/utm2geo/utm2geodialog.h"
#include "fakeoptions.h"
#include "testsupport.h"
#include "windowevents.h"
#include "widgets/toolcontext.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QtTest>
#include <functional>
#include <memory>

using namespace qm;

namespace {

using Maker = std::function<QDialog*(const ToolContext&, readWriteSETTINGSXMLFile*)>;

template <class Dialog>
Maker maker()
{
    return [](const ToolContext& c, readWriteSETTINGSXMLFile*) { return new Dialog(c); };
}

// The data directory of a tool: the build's catalogue and empty user
// databases, copied so that nothing of the build changes.
bool makeDataDirectory(const QString& path)
{
    const QString from = qmtest::resourcesDir() + QStringLiteral("/database/");
    const QString to = path + QStringLiteral("/database/");
    if (!QDir().mkpath(to))
        return false;
    for (const char* file : {"coorrefsys.db", "mycoordinatesdb.s3db", "myldpdb.s3db"})
        if (!QFile::copy(from + QLatin1String(file), to + QLatin1String(file)))
            return false;
    return true;
}

bool isAngleFormatChooser(const QComboBox* combo)
{
    return (combo->objectName().contains(QLatin1String("AngFormat"))
            || combo->objectName().contains(QLatin1String("AngleFormat")))
        && combo->count() == 3;
}

// The line edits a user types numbers or angles into: those with a
// validator (an editable combo box's own edit is none of them).
QList<QLineEdit*> typedFields(QDialog* dialog)
{
    QList<QLineEdit*> fields;
    for (QLineEdit* edit : dialog->findChildren<QLineEdit*>())
        if (edit->validator() && !edit->isReadOnly() && !qobject_cast<QComboBox*>(edit->parentWidget()))
            fields.append(edit);
    return fields;
}

QString fieldName(const QLineEdit* edit)
{
    return edit->window()->metaObject()->className() + QStringLiteral("::") + edit->objectName();
}

} // namespace

Q_DECLARE_METATYPE(Maker)

class TestTypedFields : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void fieldsKeepWhatTheReadersTake_data();
    void fieldsKeepWhatTheReadersTake();
};

void TestTypedFields::fieldsKeepWhatTheReadersTake_data()
{
    QTest::addColumn<Maker>("make");
    QTest::newRow("UTM") << maker<UTM2GeoDialog>();
    QTest::newRow("point transformation") << maker<TransformCoorsDialog>();
    QTest::newRow("geoid") << Maker([](const ToolContext& c, readWriteSETTINGSXMLFile* xml) {
        return new EGMDialog(c, xml);
    });
    QTest::newRow("geodesic") << maker<GeodesicDistDialog>();
    QTest::newRow("great circle") << maker<GreatCircleDistDialog>();
    QTest::newRow("point scale factor") << maker<PointScaleFactorDialog>();
    QTest::newRow("line scale factor") << maker<LineScaleFactorDialog>();
    QTest::newRow("area") << maker<ComputeAreaDialog>();
    QTest::newRow("LDP design") << maker<LDPDesignDialog>();
    QTest::newRow("LDP creation") << maker<LDPCheckedDialog>();
}

void TestTypedFields::fieldsKeepWhatTheReadersTake()
{
    QFETCH(Maker, make);
    QTemporaryDir dir;
    QVERIFY(makeDataDirectory(dir.path()));
    qmtest::FakeOptions options;
    readWriteSETTINGSXMLFile xml;
    std::unique_ptr<QDialog> dialog(
        make(toolContext(nullptr, &options, 1.0, QStringLiteral("TESTKEY"), QStringLiteral("Tool"), dir.path()),
             &xml));
    dialog->show();
    QVERIFY(QTest::qWaitForWindowExposed(dialog.get()));
    // Every angle field in decimal degrees, where a second separator can be
    // typed at all.
    for (QComboBox* combo : dialog->findChildren<QComboBox*>())
        if (isAngleFormatChooser(combo))
            combo->setCurrentIndex(AngleDegree);

    const QList<QLineEdit*> fields = typedFields(dialog.get());
    QVERIFY(!fields.isEmpty());
    // Arabic-Indic and full-width digits, the minus sign and an en dash.
    QStringList texts{QStringLiteral(u"\u0661\u0662.\u0665"), QStringLiteral(u"\u2212\u0661\u0662.\u0665"),
                      QStringLiteral(u"\u2013\uFF11\uFF12"), QStringLiteral("1.000,5"),
                      QStringLiteral("1,000.5")};
    for (QLineEdit* edit : fields) {
        // A field the current choices disable is typed into once enabled.
        edit->setEnabled(true);
        for (const QString& text : texts) {
            edit->clear();
            qmtest::typeText(edit, text);
            QVERIFY2(edit->text() == text,
                     qPrintable(QStringLiteral("%1 kept \"%2\" of \"%3\"").arg(fieldName(edit), edit->text(), text)));
        }
    }
    qInfo("%d fields", int(fields.size()));
}

QTEST_MAIN(TestTypedFields)
#include "tst_typedfields.moc"
