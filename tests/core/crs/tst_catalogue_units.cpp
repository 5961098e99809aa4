/*
 * Checks how stored projection parameters become numbers according to the unit attached to each
 * one. correctUOM2Target takes a whole list of value and unit pairs, while correctUOM takes one
 * value and a bare unit code; both leave grads and lengths as stored. angleInDegrees also converts
 * grads, through the factor in the unit record, and toGreenwichDegrees returns a list with its
 * angles in degrees and the prime meridian added to the longitude slot. The inputs are built by
 * unit() and factorUnit(), which differ in the factor they store.
 */
#include "core/geodesy/angles.h"
#include "core/crs/units.h"
#include "testsupport.h"

#include <QtTest>

using namespace qm;

namespace {

// Builds a record whose factors are 1.0 and 1 whatever the code. For 9102 or 9110 that is not the
// real size of the unit, so a test that passes with such a record also shows that the code was
// converted without the factor. Codes that do need their factor take factorUnit() instead.
UnitOfMeasureRecord unit(int code, const QString& type)
{
    return UnitOfMeasureRecord{QVariant(qlonglong(code)), QStringLiteral("unit %1").arg(code), type,
                               QVariant(qlonglong(9101)), QVariant(1.0), QVariant(qlonglong(1))};
}

// Must stay above GRAD, whose initialiser reads it: globals of one source file are initialised in
// the order they are written.
const QString ANGLE = QStringLiteral("angle");
const QString LENGTH = QStringLiteral("length");

} // namespace

// Lets a QVariant, and so a test data column, hold the record. The macro specialises a Qt template
// and has to stand outside any namespace, which is why the type name is qualified.
Q_DECLARE_METATYPE(qm::UnitOfMeasureRecord)

class TestCatalogueUnits : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Qt Test calls the slot with the _data suffix first and then runs its partner once per row,
    // so the two names must keep matching. Slots without such a partner run once.
    void correctUOM2Target_data();
    void correctUOM2Target();
    void correctUOM2TargetFailures();
    void correctUOM_data();
    void correctUOM();
    void correctUOMFailures();
    void orderIsKept();
    void parametersAsNumbers();
    void angleInDegrees_data();
    void angleInDegrees();
    void toGreenwichDegrees_data();
    void toGreenwichDegrees();
};

void TestCatalogueUnits::correctUOM2Target_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("type");
    QTest::addColumn<QVariant>("expected");
    QTest::newRow("degree") << QVariant(100.5) << 9102 << ANGLE << QVariant(100.5);
    // The angle is scaled by 180/pi: 1.5707963267948966 is pi/2 and gives 90.
    QTest::newRow("radian") << QVariant(1.5707963267948966) << 9101 << ANGLE << QVariant(90.0);
    // The test compares type ids too, so a conversion to double would fail here even though the
    // number stays equal.
    QTest::newRow("metre, integer stays integer") << QVariant(qlonglong(500000)) << 9001 << LENGTH
                                                  << QVariant(qlonglong(500000));
    QTest::newRow("US survey foot: no conversion") << QVariant(2000000.0) << 9003 << LENGTH << QVariant(2000000.0);
    // Grads pass through here, while angleInDegrees turns the same 100 into 90.
    QTest::newRow("grad: unchanged") << QVariant(100.0) << 9105 << ANGLE << QVariant(100.0);
    // A real is let through for this unit, but an integer makes the same function throw, as
    // correctUOM2TargetFailures shows.
    QTest::newRow("DMS unit with a real: no parsing") << QVariant(13.5) << 10001 << ANGLE << QVariant(13.5);
    // The expected value comes from the parser itself, so this row checks that the unit code picks
    // the right parser, not the parser's arithmetic. The other rows that call a parser work the
    // same way.
    QTest::newRow("DMS unit with a text") << QVariant(QStringLiteral("13°45'30.5\"N")) << 10001 << ANGLE
                                          << QVariant(*dms2deg(u"13°45'30.5\"N"));
    QTest::newRow("DM unit with a text") << QVariant(QStringLiteral("100 30.25 W")) << 10002 << ANGLE
                                         << QVariant(*dm2deg(u"100 30.25 W"));
    // An unreadable text gives a null value in its slot and does not throw, unlike a failed unit
    // lookup.
    QTest::newRow("DMS text without digits: no value") << QVariant(QStringLiteral("N")) << 10001 << ANGLE << QVariant();
    // correctUOM differs here: for the same code and text it returns the number 13.5.
    QTest::newRow("own degree keeps a text as stored") << QVariant(QStringLiteral("13.5")) << 10000 << ANGLE
                                                       << QVariant(QStringLiteral("13.5"));
    // The digits after the point are minutes and seconds, not a decimal fraction: 100.3015 is
    // 100°30'15", about 100.50417 degrees.
    QTest::newRow("9110 packed DMS") << QVariant(100.3015) << 9110 << ANGLE << QVariant(*sexagesimalDMS2deg(u"100.3015"));
    QTest::newRow("9110 whole number as 45.0") << QVariant(45.0) << 9110 << ANGLE << QVariant(*sexagesimalDMS2deg(u"45.0"));
    // The number has to become text before it is parsed, and the shortest general format would
    // write 5e-05, which has no minute and second digits at fixed places. 0.00005 stands for half
    // a second.
    QTest::newRow("9110 small value in fixed notation") << QVariant(0.00005) << 9110 << ANGLE
                                                        << QVariant(*sexagesimalDMS2deg(u"0.00005"));
    QTest::newRow("9111 packed DM") << QVariant(13.4553) << 9111 << ANGLE << QVariant(*sexagesimalDM2deg(u"13.4553"));
    QTest::newRow("9121 packed DMS.s") << QVariant(1234512.34) << 9121 << ANGLE
                                       << QVariant(*sexagesimalDMSs2deg(u"1234512.34"));
    // The code alone does not trigger a conversion; the record's type must be the angle type as
    // well.
    QTest::newRow("9110 code on a record that is not an angle") << QVariant(100.3015) << 9110 << LENGTH
                                                                << QVariant(100.3015);
    QTest::newRow("type compared with case") << QVariant(1.5707963267948966) << 9101 << QStringLiteral("Angle")
                                             << QVariant(1.5707963267948966);
}

void TestCatalogueUnits::correctUOM2Target()
{
    QFETCH(QVariant, value);
    QFETCH(int, code);
    QFETCH(QString, type);
    QFETCH(QVariant, expected);
    const RawProjectionParameters raw{{value, unit(code, type)}};
    const ProjectionParameters result = qm::correctUOM2Target(raw);
    // at(0) below relies on this size check, and QCOMPARE leaves the function when it fails.
    QCOMPARE(result.size(), 1);
    QCOMPARE(result.at(0).isNull(), expected.isNull());
    if (!expected.isNull()) {
        // QVariant treats an integer and a real of the same value as equal, so the stored type
        // needs a check of its own.
        QCOMPARE(result.at(0).typeId(), expected.typeId());
        QCOMPARE(result.at(0), expected);
    }
    // The input is not changed.
    QCOMPARE(raw.at(0).value, value);
}

void TestCatalogueUnits::correctUOM2TargetFailures()
{
    // No parameters at all (a method without layout, or a database error).
    QVERIFY_THROWS_EXCEPTION(LookupError, qm::correctUOM2Target(std::optional<RawProjectionParameters>()));
    // A slot whose unit lookup failed.
    QVERIFY_THROWS_EXCEPTION(LookupError, qm::correctUOM2Target(RawProjectionParameters{{QVariant(1.0), std::nullopt}}));
    // Radians that are text, and an integer where a DMS text is needed.
    QVERIFY_THROWS_EXCEPTION(LookupError, qm::correctUOM2Target(RawProjectionParameters{
                                              {QVariant(QStringLiteral("1.5")), unit(9101, ANGLE)}}));
    QVERIFY_THROWS_EXCEPTION(LookupError, qm::correctUOM2Target(RawProjectionParameters{
                                              {QVariant(qlonglong(13)), unit(10001, ANGLE)}}));
}

void TestCatalogueUnits::correctUOM_data()
{
    QTest::addColumn<QVariant>("code");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QVariant>("expected");
    QTest::newRow("own degree text") << QVariant(10000) << QVariant(QStringLiteral("13.5")) << QVariant(13.5);
    QTest::newRow("degree text") << QVariant(9102) << QVariant(QStringLiteral("-100.25")) << QVariant(-100.25);
    // Degrees always come back as a real here, so the integer 100 becomes 100.0; the metre row
    // below keeps its integer.
    QTest::newRow("degree integer") << QVariant(9102) << QVariant(qlonglong(100)) << QVariant(100.0);
    QTest::newRow("metre: unchanged") << QVariant(9001) << QVariant(qlonglong(500000)) << QVariant(qlonglong(500000));
    QTest::newRow("grad: unchanged") << QVariant(9105) << QVariant(QStringLiteral("100")) << QVariant(QStringLiteral("100"));
    QTest::newRow("DMS text") << QVariant(10001) << QVariant(QStringLiteral("13°45'30.5\"S"))
                              << QVariant(*dms2deg(u"13°45'30.5\"S"));
    QTest::newRow("DM text") << QVariant(10002) << QVariant(QStringLiteral("13°45.5'N")) << QVariant(*dm2deg(u"13°45.5'N"));
    // The unit code may itself arrive as text and is still recognised as 10000.
    QTest::newRow("code as text") << QVariant(QStringLiteral("10000")) << QVariant(QStringLiteral("7.25")) << QVariant(7.25);
    QTest::newRow("radian") << QVariant(9101) << QVariant(3.141592653589793) << QVariant(180.0);
    QTest::newRow("DMS without digits") << QVariant(10001) << QVariant(QStringLiteral("N")) << QVariant();
}

void TestCatalogueUnits::correctUOM()
{
    QFETCH(QVariant, code);
    QFETCH(QVariant, value);
    QFETCH(QVariant, expected);
    const QVariant result = qm::correctUOM(code, value);
    QCOMPARE(result.isNull(), expected.isNull());
    if (!expected.isNull()) {
        QCOMPARE(result.typeId(), expected.typeId());
        QCOMPARE(result, expected);
    }
}

void TestCatalogueUnits::correctUOMFailures()
{
    // A decimal comma is not accepted, so the text is no number and the call throws.
    QVERIFY_THROWS_EXCEPTION(LookupError, qm::correctUOM(10000, QStringLiteral("13,5")));
    // Stricter than correctUOM2Target, which returns a real unchanged for this unit.
    QVERIFY_THROWS_EXCEPTION(LookupError, qm::correctUOM(10001, 13.5));
    QVERIFY_THROWS_EXCEPTION(LookupError, qm::correctUOM(10002, qlonglong(13)));
    QVERIFY_THROWS_EXCEPTION(LookupError, qm::correctUOM(9101, QStringLiteral("1.5")));
}

void TestCatalogueUnits::orderIsKept()
{
    // 9812 keeps the false easting and northing first, 9815 last.
    const RawProjectionParameters hotineA{
        {500000.0, unit(9001, LENGTH)},   {0.0, unit(9001, LENGTH)},        {45.1833, unit(9110, ANGLE)},
        {-86.0, unit(9110, ANGLE)},       {337.25556, unit(9102, ANGLE)},   {337.25556, unit(9102, ANGLE)},
        {0.9996, unit(9201, QStringLiteral("scale"))}};
    // No method code is passed, so the order of the result can only come from the input list.
    const ProjectionParameters a = qm::correctUOM2Target(hotineA);
    QCOMPARE(a.size(), 7);
    QCOMPARE(a.number(0), 500000.0);
    QCOMPARE(a.number(1), 0.0);
    // Position 2 is the only angle checked here whose value changes: 45.1833 is read as 45°18'33",
    // about 45.30917.
    QCOMPARE(a.number(2), *sexagesimalDMS2deg(u"45.1833"));
    QCOMPARE(a.number(6), 0.9996);

    const RawProjectionParameters hotineB{
        {4.0, unit(9110, ANGLE)},         {115.0, unit(9110, ANGLE)},       {53.18569537, unit(9110, ANGLE)},
        {53.07483685, unit(9110, ANGLE)}, {0.99984, unit(9201, QStringLiteral("scale"))},
        {590476.87, unit(9001, LENGTH)},  {442857.65, unit(9001, LENGTH)}};
    const ProjectionParameters b = qm::correctUOM2Target(hotineB);
    QCOMPARE(b.number(0), 4.0);
    QCOMPARE(b.number(5), 590476.87);
    QCOMPARE(b.number(6), 442857.65);
}

void TestCatalogueUnits::parametersAsNumbers()
{
    const ProjectionParameters p({QVariant(1.5), QVariant(qlonglong(2)), QVariant(QStringLiteral("3")), QVariant()});
    QCOMPARE(p.number(0), 1.5);
    QCOMPARE(p.number(1), 2.0);
    // Texts and empty values never pass as numbers.
    QVERIFY_THROWS_EXCEPTION(LookupError, p.number(2));
    QVERIFY_THROWS_EXCEPTION(LookupError, p.number(3));
    // Index 4 is one past the last of the four values; it throws the same exception as a slot that
    // holds no number.
    QVERIFY_THROWS_EXCEPTION(LookupError, p.number(4));
    // Reading all values at once fails as soon as one slot, here 2 or 3, is not a number.
    QVERIFY_THROWS_EXCEPTION(LookupError, p.numbers());
}

namespace {

// A unit record as the catalogue stores EPSG's: factor_b radians per unit,
// factor_c 1.
UnitOfMeasureRecord factorUnit(int code, double radians)
{
    // The type is fixed to angle, since the factor is in radians. For an arc-second, 3600 times
    // 4.84813681109535e-06 is 0.0174533 radians, which is 1 degree.
    return UnitOfMeasureRecord{QVariant(qlonglong(code)), QStringLiteral("unit %1").arg(code), ANGLE,
                               QVariant(qlonglong(9101)), QVariant(radians), QVariant(qlonglong(1))};
}

const UnitOfMeasureRecord GRAD = factorUnit(9105, 0.0157079632679489);

} // namespace

void TestCatalogueUnits::angleInDegrees_data()
{
    // Degrees from the EPSG definitions: 1 grad = 0.9 degree; the prime
    // meridians as PROJ gives them (projinfo -o WKT2_2019 EPSG:4805, 4806).
    QTest::addColumn<QVariant>("value");
    // This column type depends on the metatype declaration near the top.
    QTest::addColumn<UnitOfMeasureRecord>("record");
    QTest::addColumn<double>("degrees");
    QTest::newRow("grads, Lambert zone II origin") << QVariant(52.0) << GRAD << 46.8;
    QTest::newRow("grads, Paris meridian") << QVariant(2.5969213) << GRAD << 2.33722917;
    QTest::newRow("negative grads") << QVariant(-100.0) << GRAD << -90.0;
    // A missing trailing zero counts as a digit: -17.4 is read as -17°40', and 40/60 gives the
    // .6667. The sign covers the minutes too.
    QTest::newRow("packed DMS, Ferro") << QVariant(-17.4) << unit(9110, ANGLE) << -17.6666666666667;
    // 12.27084 is 12°27'08.4": 27/60 is 0.45 and 8.4/3600 is 0.0023333.
    QTest::newRow("packed DMS, Rome") << QVariant(12.27084) << unit(9110, ANGLE) << 12.4523333333333;
    QTest::newRow("degrees") << QVariant(qlonglong(31)) << unit(9102, ANGLE) << 31.0;
    QTest::newRow("arc-seconds") << QVariant(3600.0) << factorUnit(9104, 4.84813681109535e-06) << 1.0;
}

void TestCatalogueUnits::angleInDegrees()
{
    QFETCH(QVariant, value);
    QFETCH(UnitOfMeasureRecord, record);
    QFETCH(double, degrees);
    const double got = qm::angleInDegrees(value, record);
    // The stored grad factor has 15 digits, which alone shifts 46.8 by about 2e-13, so an exact
    // comparison would fail; 1e-12 leaves room for that.
    QVERIFY2(std::abs(got - degrees) < 1e-12, qPrintable(QString::number(got, 'g', 17)));
}

void TestCatalogueUnits::toGreenwichDegrees_data()
{
    QTest::addColumn<int>("method");
    // In degrees, negative west of Greenwich. It is added after the longitude has been converted:
    // on Ferro, 31 - 17.6666667 gives 13.3333333.
    QTest::addColumn<double>("primeMeridian");
    QTest::addColumn<QList<double>>("expected");
    // NTF (Paris) / Lambert zone II as stored: 52 gr, 0 gr, k0, FE, FN.
    QTest::newRow("Lambert in grads on Paris") << 9801 << 2.33722917
                                               << QList<double>{46.8, 2.33722917, 0.99987742, 600000, 2200000};
    // With a zero meridian only the unit conversion is left, so the longitude stays 0.
    QTest::newRow("Lambert in grads on Greenwich") << 9801 << 0.0
                                                   << QList<double>{46.8, 0.0, 0.99987742, 600000, 2200000};
    // MGI (Ferro) / Austria GK Central Zone: 0, 31 degrees east of Ferro.
    QTest::newRow("TM on Ferro") << 9807 << -17.6666666666667 << QList<double>{0, 13.3333333333333, 1, 0, -5000000};
    // Hotine: the centre longitude is position 4 of variant A, 2 of B.
    QTest::newRow("Hotine A on Paris") << 9812 << 2.33722917
                                       << QList<double>{400000, 800000, -18.9, 46.43722917, 18.9, 18.9, 0.9995};
    // 49 grads are 44.1 degrees, and adding 2.33722917 gives 46.43722917. The other angles, such
    // as -21 grads or -18.9 degrees, get no shift.
    QTest::newRow("Hotine B on Paris") << 9815 << 2.33722917
                                       << QList<double>{-18.9, 46.43722917, 18.9, 18.9, 0.9995, 400000, 800000};
}

void TestCatalogueUnits::toGreenwichDegrees()
{
    QFETCH(int, method);
    QFETCH(double, primeMeridian);
    QFETCH(QList<double>, expected);
    const UnitOfMeasureRecord metre = unit(9001, LENGTH);
    const UnitOfMeasureRecord scale = unit(9201, QStringLiteral("scale"));
    RawProjectionParameters raw;
    // The input depends on the method alone, so rows that share a method differ only in prime
    // meridian and expected list.
    switch (method) {
    case 9801:
        raw = {{52.0, GRAD}, {0.0, GRAD}, {0.99987742, scale}, {600000.0, metre}, {2200000.0, metre}};
        break;
    case 9807:
        raw = {{0.0, unit(9102, ANGLE)}, {31.0, unit(9102, ANGLE)}, {1.0, scale}, {0.0, metre}, {-5000000.0, metre}};
        break;
    case 9812:
        raw = {{400000.0, metre}, {800000.0, metre}, {-21.0, GRAD}, {49.0, GRAD}, {21.0, GRAD}, {21.0, GRAD},
               {0.9995, scale}};
        break;
    // Serves 9815. A row with a new method needs its own case, or it would be run with this list.
    default:
        raw = {{-21.0, GRAD}, {49.0, GRAD}, {21.0, GRAD}, {21.0, GRAD}, {0.9995, scale}, {400000.0, metre},
               {800000.0, metre}};
        break;
    }
    const ProjectionParameters p = qm::toGreenwichDegrees(raw, method, primeMeridian);
    // Has to come before the loop, since number() throws for an index past the end.
    QCOMPARE(p.size(), expected.size());
    for (qsizetype i = 0; i < expected.size(); ++i)
        QVERIFY2(std::abs(p.number(i) - expected.at(i)) < 1e-11,
                 qPrintable(QStringLiteral("position %1: %2").arg(i + 1).arg(p.number(i), 0, 'g', 17)));
}

// Runs without a GUI application object. The moc file included below is needed because the
// Q_OBJECT class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TestCatalogueUnits)
#include "tst_catalogue_units.moc"
