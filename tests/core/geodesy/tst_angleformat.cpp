#include "core/geodesy/angleformat.h"

#include <QtTest>

using qm::AngleAxis;

Q_DECLARE_METATYPE(qm::AngleAxis)

class TestAngleFormat : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void convert_data();
    void convert();
};

void TestAngleFormat::convert_data()
{
    const QString sec = QStringLiteral("\"");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QTest::addColumn<AngleAxis>("axis");
    QTest::addColumn<QString>("expected");
    const AngleAxis lat = AngleAxis::Latitude;
    const AngleAxis lng = AngleAxis::Longitude;
    // Decimals: 10 for degrees, 5 for DMS seconds, 8 for DM minutes.
    QTest::newRow("degrees to DMS") << "-18.543235" << 0 << 1 << lat << "18°32'35.64600" + sec + "S";
    QTest::newRow("DMS to degrees") << "18°32'35.64600" + sec + "S" << 1 << 0 << lat << "-18.5432350000";
    QTest::newRow("degrees to DM") << "-18.543235" << 0 << 2 << lat << "18°32.59410000'S";
    QTest::newRow("DM to DMS") << "18°30.00000000'S" << 2 << 1 << lat << "18°30'0.00000" + sec + "S";
    QTest::newRow("DM to degrees") << "18°30.00000000'S" << 2 << 0 << lat << "-18.5000000000";
    QTest::newRow("DMS south to DM keeps the letter") << "18 30 0 S" << 1 << 2 << lat << "18°30.00000000'S";
    QTest::newRow("DMS minus to DM") << "-18 30 0" << 1 << 2 << lat << "18°30.00000000'S";
    QTest::newRow("longitude east") << "100.5018" << 0 << 1 << lng << "100°30'6.48000" + sec + "E";
    QTest::newRow("longitude west") << "-73.7781" << 0 << 2 << lng << "73°46.68600000'W";
    // Seconds that round to 60 carry into the minutes and the degrees.
    QTest::newRow("carry") << "10.999999999" << 0 << 1 << lat << "11°0'0.00000" + sec + "N";
    // A value that shows as zero is written on the positive side; one that
    // shows at all keeps its side as the letter.
    QTest::newRow("tiny south") << "-0.0000000001" << 0 << 1 << lat << "0°0'0.00000" + sec + "N";
    QTest::newRow("small south") << "-0.000001" << 0 << 1 << lat << "0°0'0.00360" + sec + "S";
    QTest::newRow("tiny west to degrees") << "0°0'0.0000000001" + sec + "W" << 1 << 0 << lng << "0.0000000000";
    // Empty fields stay empty in every switch: a zero would read as a point
    // the user never typed.
    QTest::newRow("empty degrees to DMS") << "" << 0 << 1 << lat << "";
    QTest::newRow("empty degrees to DM") << "" << 0 << 2 << lat << "";
    QTest::newRow("empty DMS to DM") << "" << 1 << 2 << lng << "";
    QTest::newRow("empty DM to DMS") << "" << 2 << 1 << lat << "";
    QTest::newRow("empty DMS to degrees") << "" << 1 << 0 << lat << "";
    QTest::newRow("empty DM to degrees") << "" << 2 << 0 << lng << "";
    QTest::newRow("empty convergence") << "" << 0 << 1 << AngleAxis::Convergence << "";
    // Values beyond the axis's range convert like any other (before, they
    // stayed as typed and a DMS latitude 95 stood in a decimal-degree
    // field, where it did not read): the range check refuses them.
    QTest::newRow("DMS latitude 95 to degrees") << "95d00'00" + sec + "N" << 1 << 0 << lat << "95.0000000000";
    QTest::newRow("latitude 95") << "95" << 0 << 1 << lat << "95°0'0.00000" + sec + "N";
    QTest::newRow("latitude just beyond") << "-90.0000001" << 0 << 2 << lat << "90°0.00000600'S";
    QTest::newRow("longitude 10030 DMS") << "10030'6\"E" << 1 << 0 << lng << "10030.1000000000";
    QTest::newRow("convergence 400") << "400" << 0 << 1 << AngleAxis::Convergence << "400°0'0.00000" + sec;
    // A value whose seconds are not finite has no text (no "nan"): it stays.
    QTest::newRow("latitude 1e308") << "1e308" << 0 << 1 << lat << "1e308";
    QTest::newRow("306-digit DMS") << QString(306, QLatin1Char('9')) + " 0 0" << 1 << 2 << lat
                                   << QString(306, QLatin1Char('9')) + " 0 0";
    // Minutes of 60 or more give no angle: the text stays as typed, for the
    // computation to name.
    QTest::newRow("DMS minutes 65 stay") << "13d65'00" + sec + "N" << 1 << 0 << lat << "13d65'00" + sec + "N";
    QTest::newRow("DM minutes 60.5 stay") << "0°60.5'E" << 2 << 1 << lng << "0°60.5'E";
    // So do decimals where the notation has none (13 45.5 in DMS was
    // switched as 13°45'05", 12.5 as 12°05').
    QTest::newRow("DMS decimal minutes stay") << "13 45.5" << 1 << 2 << lat << "13 45.5";
    QTest::newRow("DMS decimal degrees stay") << "12.5" << 1 << 0 << lat << "12.5";
    QTest::newRow("DM decimal degrees stay") << "12.5" << 2 << 1 << lat << "12.5";
    // The limits themselves still switch.
    QTest::newRow("latitude 90") << "-90" << 0 << 1 << lat << "90°0'0.00000" + sec + "S";
    QTest::newRow("longitude 180") << "180" << 0 << 2 << lng << "180°0.00000000'E";
    // Texts that give no value are left as typed.
    QTest::newRow("lone minus to DMS") << "-" << 0 << 1 << lat << "-";
    QTest::newRow("lone minus to DM") << "-" << 0 << 2 << lat << "-";
    QTest::newRow("lone minus from DMS") << "-" << 1 << 0 << lat << "-";
    QTest::newRow("no digit from DM") << "S" << 2 << 1 << lat << "S";
    QTest::newRow("nan") << "nan" << 0 << 1 << lat << "nan";
    QTest::newRow("inf") << "inf" << 0 << 2 << lng << "inf";
    // No switch at all.
    QTest::newRow("same format") << "abc" << 1 << 1 << lat << "abc";
    QTest::newRow("unknown format") << "12.5" << 0 << 3 << lat << "12.5";
    QTest::newRow("grid point format") << "12.5" << -1 << 0 << lat << "12.5";
}

void TestAngleFormat::convert()
{
    QFETCH(QString, text);
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(AngleAxis, axis);
    QTEST(qm::convertAngleText(text, from, to, axis, {10, 5, 8}), "expected");
}

QTEST_GUILESS_MAIN(TestAngleFormat)
#include "tst_angleformat.moc"
