// Every typed number and angle field of every tool, typed key by key: what
// the readers take stays as typed, for Compute to read or refuse. Before,
// most fields dropped, one key at a time, digits of other scripts, the minus
// sign and the dashes documents write for a minus (the other hemisphere, the
// other side of a false origin), and in decimal degrees the key of a second
// separator: 1.000,5 became 1.0005 and 1,000.5 became 1,0005. DMS and DM
// fields dropped the point of a decimal written where their notation has
// none (13 45.5 in DMS stayed 13 45, 13.75 degrees, 0.9 km from what was
// meant; 1.5 became 15) and the "e" of an exponent (1e1 became 11); every
// field dropped a horizontal bar for a minus, and a minus typed after a
// plus (+-13.75 stayed +13.75).

#include "config/readwriteXMLFile.h"
#include "core/base/inputerrors.h"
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
#include "core/compute/filetransform.h"
#include "core/geodesy/angles.h"
#include "fakeoptions.h"
#include "madeangles.h"
#include "testsupport.h"
#include "windowevents.h"
#include "widgets/inout.h"
#include "widgets/toolcontext.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QtTest>
#include <cmath>
#include <functional>
#include <memory>
#include <optional>
#include <random>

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

// The angle fields whose validator has a DMS (format 1) or DM (format 2)
// pattern.
QList<QLineEdit*> angleFields(QDialog* dialog, int format)
{
    const QList<QStringView> patterns = format == AngleDMS
        ? QList<QStringView>{RXLATLIMIT90NS_DDMMSS, RXLONLIMIT180EW_DDMMSS, RXANGLE360_DDMMSS}
        : QList<QStringView>{RXLATLIMIT90NS_DDMMMM, RXLONLIMIT180EW_DDMMMM, RXANGLE360_DDMMMM};
    QList<QLineEdit*> fields;
    for (QLineEdit* edit : typedFields(dialog)) {
        const auto* validator = qobject_cast<const QRegularExpressionValidator*>(edit->validator());
        if (validator && patterns.contains(QStringView(validator->regularExpression().pattern())))
            fields.append(edit);
    }
    return fields;
}

// A tool window on a data directory of its own, shown.
struct OpenTool {
    explicit OpenTool(const Maker& make)
    {
        if (!makeDataDirectory(dir.path()))
            qFatal("cannot make the data directory");
        dialog.reset(make(toolContext(nullptr, &options, 1.0, QStringLiteral("TESTKEY"), QStringLiteral("Tool"),
                                      dir.path()),
                          &xml));
        dialog->show();
        if (!QTest::qWaitForWindowExposed(dialog.get()))
            qFatal("the window is not shown");
    }
    // Every angle field in the AngleFormat `format`.
    void chooseFormat(int format) const
    {
        for (QComboBox* combo : dialog->findChildren<QComboBox*>())
            if (isAngleFormatChooser(combo))
                combo->setCurrentIndex(format);
    }

    QTemporaryDir dir;
    qmtest::FakeOptions options;
    readWriteSETTINGSXMLFile xml;
    std::unique_ptr<QDialog> dialog;
};

} // namespace

Q_DECLARE_METATYPE(Maker)

class TestTypedFields : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void fieldsKeepWhatTheReadersTake_data();
    void fieldsKeepWhatTheReadersTake();
    void dmsAndDmFieldsKeepEveryKey_data() { fieldsKeepWhatTheReadersTake_data(); }
    void dmsAndDmFieldsKeepEveryKey();
    void madeAnglesTypedKeyByKey_data();
    void madeAnglesTypedKeyByKey();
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
    const OpenTool tool(make);
    // Every angle field in decimal degrees, where a second separator can be
    // typed at all.
    tool.chooseFormat(AngleDegree);

    const QList<QLineEdit*> fields = typedFields(tool.dialog.get());
    QVERIFY(!fields.isEmpty());
    // Arabic-Indic and full-width digits, the minus sign, an en dash and a
    // horizontal bar.
    QStringList texts{QStringLiteral(u"\u0661\u0662.\u0665"), QStringLiteral(u"\u2212\u0661\u0662.\u0665"),
                      QStringLiteral(u"\u2013\uFF11\uFF12"), QStringLiteral(u"\u201512.5"),
                      QStringLiteral("1.000,5"), QStringLiteral("1,000.5")};
    for (QLineEdit* edit : fields) {
        // A field the current choices disable is typed into once enabled.
        edit->setEnabled(true);
        for (const QString& text : texts) {
            edit->clear();
            qmtest::typeText(edit, text);
            QVERIFY2(edit->text() == text,
                     qPrintable(QStringLiteral("%1 kept \"%2\" of \"%3\"").arg(fieldName(edit), edit->text(), text)));
        }
        // A minus after a plus stays where a plus may stand; where none may,
        // the plus goes and the minus stays: never a positive number.
        for (const QString& text : {QStringLiteral("+-13.75"), QStringLiteral(u"+\u221213.75")}) {
            edit->clear();
            qmtest::typeText(edit, text);
            QVERIFY2(edit->text() == text || edit->text() == text.sliced(1),
                     qPrintable(QStringLiteral("%1 kept \"%2\" of \"%3\"").arg(fieldName(edit), edit->text(), text)));
        }
    }
    qInfo("%d fields", int(fields.size()));
}

// Every DMS and DM field typed key by key: the field keeps the text, and
// the reader Compute calls reads it as meant or refuses it in words that
// name the number that may carry decimals.
void TestTypedFields::dmsAndDmFieldsKeepEveryKey()
{
    QFETCH(Maker, make);
    const OpenTool tool(make);
    struct Typed {
        int format;
        QString text;
        std::optional<double> degrees; // none: refused
        QString words;                 // a part of the refusal
    };
    const QString seconds = QStringLiteral("only the seconds of a DMS angle take decimals");
    const QString minutes = QStringLiteral("only the minutes of a DM angle take decimals");
    const QString notDms = QStringLiteral("is not a DMS angle.");
    const QString notDm = QStringLiteral("is not a DM angle.");
    // echo "13d45'30\"N 0" | GeoConvert -g -p 10 -> 13.7583333333 0.0000000000;
    // 13 45 30.5: 13.7584722222; 33 26 00: 33.4333333333; 33 26.5: 33.4416666667
    const QList<Typed> typed{
        {AngleDMS, QStringLiteral("13 45.5"), std::nullopt, seconds},
        {AngleDMS, QStringLiteral("1.5"), std::nullopt, seconds},
        {AngleDMS, QStringLiteral("13.5"), std::nullopt, seconds},
        {AngleDMS, QStringLiteral("45.25"), std::nullopt, seconds},
        {AngleDMS, QStringLiteral("-33.45"), std::nullopt, seconds},
        {AngleDMS, QStringLiteral("1e1"), std::nullopt, notDms},
        {AngleDMS, QStringLiteral("13 45 30"), 13.7583333333, QString()},
        {AngleDMS, QStringLiteral("13 45 30.5"), 13.7584722222, QString()},
        {AngleDMS, QStringLiteral(u"\u201533 26 00"), -33.4333333333, QString()},
        {AngleDM, QStringLiteral("1.5"), std::nullopt, minutes},
        {AngleDM, QStringLiteral("13.5"), std::nullopt, minutes},
        {AngleDM, QStringLiteral("45.25"), std::nullopt, minutes},
        {AngleDM, QStringLiteral("-33.45"), std::nullopt, minutes},
        {AngleDM, QStringLiteral("13 45.5.5"), std::nullopt, minutes},
        {AngleDM, QStringLiteral("1e1"), std::nullopt, notDm},
        {AngleDM, QStringLiteral("13 45.5"), 13.7583333333, QString()},
        {AngleDM, QStringLiteral(u"\u201533 26.5"), -33.4416666667, QString()},
    };
    int count = 0;
    for (const int format : {AngleDMS, AngleDM}) {
        tool.chooseFormat(format);
        const QList<QLineEdit*> fields = angleFields(tool.dialog.get(), format);
        count += int(fields.size());
        for (QLineEdit* edit : fields) {
            edit->setEnabled(true);
            for (const Typed& t : typed) {
                if (t.format != format)
                    continue;
                edit->clear();
                qmtest::typeText(edit, t.text);
                const QString kept = edit->text();
                QVERIFY2(kept == t.text,
                         qPrintable(QStringLiteral("%1 kept \"%2\" of \"%3\"").arg(fieldName(edit), kept, t.text)));
                try {
                    const double degrees = readInputAngleText(format, kept, QStringLiteral("Angle"));
                    QVERIFY2(t.degrees && std::abs(degrees - *t.degrees) < 1e-10,
                             qPrintable(QStringLiteral("\"%1\" read %2").arg(t.text).arg(degrees, 0, 'g', 17)));
                } catch (const LatitudeLongitudeError& e) {
                    QVERIFY2(!t.degrees && e.message().contains(t.words), qPrintable(e.message()));
                }
            }
            // Nothing left for the next format switch to rewrite.
            edit->clear();
        }
    }
    qInfo("%d DMS and DM fields", count);
}

void TestTypedFields::madeAnglesTypedKeyByKey_data()
{
    QTest::addColumn<Maker>("make");
    QTest::newRow("UTM") << maker<UTM2GeoDialog>();
    QTest::newRow("point transformation") << maker<TransformCoorsDialog>();
    QTest::newRow("great circle") << maker<GreatCircleDistDialog>();
    QTest::newRow("LDP creation") << maker<LDPCheckedDialog>();
}

namespace {

qmtest::MadeAxis fieldAxis(const QLineEdit* edit)
{
    const auto* validator = qobject_cast<const QRegularExpressionValidator*>(edit->validator());
    const QString pattern = validator->regularExpression().pattern();
    if (pattern == RXANGLE360_DDMMSS || pattern == RXANGLE360_DDMMMM)
        return qmtest::MadeAxis::Azimuth;
    if (pattern == RXLATLIMIT90NS_DDMMSS || pattern == RXLATLIMIT90NS_DDMMMM)
        return qmtest::MadeAxis::Latitude;
    return qmtest::MadeAxis::Longitude;
}

} // namespace

// Angles made from their parts (tests/support/madeangles.h: blanks of any
// count, colons, marks of several keyboards, a point or comma inside or
// before the last number, a fourth DMS number, a "+", hemisphere letters
// and words before or after the number in either case, both hemispheres, a
// letter of the other axis), typed key by key into every DMS and DM field
// of the tool: each field keeps the text as typed, latitude and longitude
// fields alike; Compute's reader gives the angle the text was made from or
// refuses it in words that say why; dms2deg and dm2deg and the
// file transformation's cell reader give that one reading too. Before, the
// point of 13 45 .5 was a separator (13°45'05" for 13°45'00.5"), a second
// blank dropped the next number (13  45  30 kept 13), a fourth DMS number
// was dropped (13 45 30 5 read 30"), and 13 45 30 in DM read 13°45.30'.
// The fields then dropped a letter before the number (S26°54'10" read
// north), lower-case letters and the words, º, the primes and a "+".
void TestTypedFields::madeAnglesTypedKeyByKey()
{
    QFETCH(Maker, make);
    const OpenTool tool(make);
    std::mt19937 random(20261218);
    const auto pick = [&random](qsizetype n) { return qsizetype(random() % quint32(n)); };
    constexpr int TEXTS = 80;
    int typed = 0;
    int readInFiles = 0;
    for (const int format : {AngleDMS, AngleDM}) {
        tool.chooseFormat(format);
        const QList<QLineEdit*> fields = angleFields(tool.dialog.get(), format);
        QVERIFY(!fields.isEmpty());
        for (int i = 0; i < TEXTS; ++i) {
            const qmtest::AngleRecipe recipe = qmtest::makeAngleRecipe(pick, format);
            for (QLineEdit* edit : fields) {
                edit->setEnabled(true);
                const qmtest::MadeAxis axis = fieldAxis(edit);
                const qmtest::MadeAngle made = qmtest::renderAngle(recipe, axis);
                const QString what = QStringLiteral("%1 \"%2\"").arg(fieldName(edit), made.text);
                edit->clear();
                qmtest::typeText(edit, made.text);
                QVERIFY2(edit->text() == made.text, qPrintable(what + QStringLiteral(" kept \"%1\"").arg(edit->text())));
                ++typed;

                // Compute's reader, which knows the field's axis.
                std::optional<double> read;
                QString words;
                try {
                    read = axis == qmtest::MadeAxis::Latitude  ? readInputLatitudeText(format, edit->text())
                         : axis == qmtest::MadeAxis::Longitude ? readInputLongitudeText(format, edit->text())
                                                               : readInputAngleText(format, edit->text(),
                                                                                    QStringLiteral("Angle"));
                } catch (const LatitudeLongitudeError& e) {
                    words = e.message();
                }
                if (made.degrees) {
                    QVERIFY2(read && std::abs(*read - *made.degrees) <= 1e-12 * (1.0 + std::abs(*made.degrees)),
                             qPrintable(what + QStringLiteral(" read %1, made from %2: %3")
                                                   .arg(read.value_or(qQNaN()), 0, 'g', 17)
                                                   .arg(*made.degrees, 0, 'g', 17)
                                                   .arg(words)));
                } else {
                    QVERIFY2(!read && words.contains(qmtest::madeRefusalWords(made.kind)),
                             qPrintable(what + QStringLiteral(" gave \"%1\"").arg(words)));
                }

                // The shared readers and the file transformation's cells.
                const Hemispheres hemispheres = axis == qmtest::MadeAxis::Latitude  ? Hemispheres::NorthSouth
                                              : axis == qmtest::MadeAxis::Longitude ? Hemispheres::EastWest
                                                                                    : Hemispheres::Any;
                const std::optional<double> free =
                    format == AngleDMS ? dms2deg(made.text, hemispheres) : dm2deg(made.text, hemispheres);
                QVERIFY2(free == read, qPrintable(what));
                if (axis == qmtest::MadeAxis::Azimuth)
                    continue;
                const std::optional<double> cell = axis == qmtest::MadeAxis::Latitude
                    ? readLatitudeCell(made.text, format)
                    : readLongitudeCell(made.text, format);
                QVERIFY2(!cell || cell == free, qPrintable(what + QStringLiteral(" read in a file as %1").arg(*cell)));
                readInFiles += cell.has_value();
                // The made angle as a file's cell writes it reads as that
                // angle too.
                if (made.degrees) {
                    static constexpr AngleDecimals decimals{10, 8, 10};
                    const std::optional<QString> written = axis == qmtest::MadeAxis::Latitude
                        ? formatLatAngleText(*made.degrees, format, decimals)
                        : formatLongAngleText(*made.degrees, format, decimals);
                    const std::optional<double> back = axis == qmtest::MadeAxis::Latitude
                        ? readLatitudeCell(*written, format)
                        : readLongitudeCell(*written, format);
                    QVERIFY2(back && std::abs(*back - *made.degrees) < 1e-9,
                             qPrintable(what + QStringLiteral(" written as the cell %1").arg(*written)));
                    ++readInFiles;
                }
            }
        }
        for (QLineEdit* edit : fields)
            edit->clear();
    }
    // Each made angle that reads was also read from a file's cell.
    QVERIFY(readInFiles > 0);
    qInfo("%d texts typed, %d read in a file too", typed, readInFiles);
}

QTEST_MAIN(TestTypedFields)
#include "tst_typedfields.moc"
