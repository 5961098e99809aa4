// The dragged point record: exact text, reading it back, and refusing what
// is not a point record (any program can drop text on the tools).

#include "pointrecord.h"
#include "core/stores/geoprojrecord.h"
#include "widgets/extended.h"

#include <QtTest>

using qm::GeoProjRecord;

namespace {

// Baseline shared by the tests below: ten key:value fields joined by @#$. Height is present though
// its value is empty, because a record needs all ten keys. The malformed rows are cut from this
// text by plain replacement, so changing a value here can turn a replacement into a no-op and
// leave the record valid.
const QString EXAMPLE = QStringLiteral(
    "Header:GeoProj@#$PointName:P1@#$Y:13.7563@#$X:100.5018@#$Height:@#$VertRef:-1@#$PointGroup:0@#$CRS:4326@#$"
    "DatumCode:6326@#$AngleFormat:0");

// The same point as EXAMPLE in struct form, so both must change together. Height and VertRef are
// not passed; EXAMPLE expects them as empty and -1.
GeoProjRecord examplePoint()
{
    return qmtest::pointRecord(QStringLiteral("P1"), QStringLiteral("13.7563"), QStringLiteral("100.5018"), 0, 4326,
                               6326, 0);
}

} // namespace

// Each _data method fills the rows for the test of the same name, which QtTest then runs once per
// row.
class TestGeoProjRecord : public QObject {
    Q_OBJECT
private slots:
    void writesTheExactText()
    {
        QCOMPARE(qm::writeGeoProjRecord(examplePoint()).value(), EXAMPLE);
    }

    void readsBack_data()
    {
        QTest::addColumn<GeoProjRecord>("point");
        // Northing comes before easting here, as Y comes before X in the record. AngleFormat is
        // -1, so a negative number has to survive the round trip.
        const GeoProjRecord utm = qmtest::pointRecord(QStringLiteral("U1"), QStringLiteral("1521000.000"),
                                                      QStringLiteral("665000.000"), 1, 32647, 6326, -1);
        QTest::newRow("geographic") << examplePoint();
        QTest::newRow("utm grid") << utm;

        GeoProjRecord dms = examplePoint();
        dms.PointName = QStringLiteral("Station: north gate");
        dms.Y = QStringLiteral("13:45:12.5 N");
        dms.X = QStringLiteral("100:30:06.48 E");
        dms.AngleFormat = 1;
        QTest::newRow("colons in values") << dms;

        // Sets Height and VertRef, which the rows above leave at their defaults.
        GeoProjRecord ldp = utm;
        ldp.PointGroup = 2;
        ldp.CRS = 7;
        ldp.Height = QStringLiteral("12.5");
        ldp.VertRef = 1;
        QTest::newRow("ldp with height") << ldp;

        // A default-constructed record: empty texts must come back as present but empty, not as
        // missing fields.
        GeoProjRecord empty;
        QTest::newRow("empty texts") << empty;
    }

    void readsBack()
    {
        QFETCH(GeoProjRecord, point);
        const QString text = qm::writeGeoProjRecord(point).value();
        QCOMPARE(qm::parseGeoProjRecord(text), std::optional<GeoProjRecord>(point));
        // As the drop-target widgets hand it on: already split.
        QCOMPARE(qm::parseGeoProjRecord(qm::splitRecord(text)), std::optional<GeoProjRecord>(point));
    }

    void valueIsEverythingAfterTheFirstColon()
    {
        QString text = EXAMPLE;
        // Cutting at the first colon of "Y::13:45:12.5 N:" leaves ":13:45:12.5 N:", so leading and
        // trailing colons belong to the value.
        text.replace(QStringLiteral("Y:13.7563"), QStringLiteral("Y::13:45:12.5 N:"));
        const auto r = qm::parseGeoProjRecord(text);
        QVERIFY(r);
        QCOMPARE(r->Y, QStringLiteral(":13:45:12.5 N:"));
    }

    void fieldOrderDoesNotMatter()
    {
        // Reversing puts AngleFormat first and Header last, so the header has to be found by its
        // key, not by its position.
        QStringList fields = qm::splitRecord(EXAMPLE);
        std::reverse(fields.begin(), fields.end());
        QCOMPARE(qm::parseGeoProjRecord(fields), std::optional<GeoProjRecord>(examplePoint()));
    }

    void refusesMalformed_data()
    {
        QTest::addColumn<QString>("text");
        // The new text goes through UTF-8 because one row below holds a non-ASCII digit.
        const auto replaced = [](const char* from, const char* to) {
            QString t = EXAMPLE;
            t.replace(QLatin1String(from), QString::fromUtf8(to));
            return t;
        };
        QTest::newRow("empty text") << QString();
        QTest::newRow("plain text") << QStringLiteral("hello world");
        QTest::newRow("nine fields") << replaced("@#$AngleFormat:0", "");
        QTest::newRow("eleven fields (separator in a name)") << replaced("PointName:P1", "PointName:P@#$1");
        // All ten keys are present and valid here, so only the surplus field can cause the
        // refusal.
        QTest::newRow("eleven fields (extra field)") << EXAMPLE + QStringLiteral("@#$Extra:1");
        QTest::newRow("field without colon") << replaced("Height:", "Height");
        QTest::newRow("ldp header") << replaced("Header:GeoProj", "Header:LDP");
        // All ten keys must be there, so a key given twice always leaves
        // another missing.
        QTest::newRow("Y twice, X missing") << replaced("X:100.5018", "Y:99");
        QTest::newRow("header in other case") << replaced("Header:GeoProj", "Header:geoproj");
        // The count stays at ten and both CRS fields agree, yet DatumCode is gone.
        QTest::newRow("missing key, duplicate instead") << replaced("DatumCode:6326", "CRS:4326");
        QTest::newRow("misspelt key") << replaced("VertRef:", "Vertref:");
        QTest::newRow("crs not an integer") << replaced("CRS:4326", "CRS:4326.0");
        QTest::newRow("crs empty") << replaced("CRS:4326", "CRS:");
        // Qt's own integer conversion skips leading blanks and takes a plus sign, so this row and
        // the next need a stricter check.
        QTest::newRow("crs with blank") << replaced("CRS:4326", "CRS: 4326");
        QTest::newRow("crs with plus") << replaced("CRS:4326", "CRS:+4326");
        // 99999999999 is beyond the 32-bit maximum of 2147483647.
        QTest::newRow("crs too large") << replaced("CRS:4326", "CRS:99999999999");
        QTest::newRow("lone minus") << replaced("VertRef:-1", "VertRef:-");
        QTest::newRow("datum text") << replaced("DatumCode:6326", "DatumCode:WGS84");
        QTest::newRow("angle format hex") << replaced("AngleFormat:0", "AngleFormat:0x1");
        QTest::newRow("point group arabic digit") << replaced("PointGroup:0", "PointGroup:٠");
    }

    void refusesMalformed()
    {
        QFETCH(QString, text);
        QVERIFY(!qm::parseGeoProjRecord(text));
    }

    void writerRefusesTheSeparator_data()
    {
        // An index into the texts array of the test, so the order of the rows and of that array
        // must match.
        QTest::addColumn<int>("field");
        QTest::newRow("name") << 0;
        QTest::newRow("y") << 1;
        QTest::newRow("x") << 2;
        QTest::newRow("height") << 3;
    }

    void writerRefusesTheSeparator()
    {
        QFETCH(int, field);
        GeoProjRecord r = examplePoint();
        QString* texts[] = {&r.PointName, &r.Y, &r.X, &r.Height};
        *texts[field] = QStringLiteral("a@#$b");
        // Written out, "a@#$b" would split into two fields and make eleven, which the reader
        // refuses.
        QVERIFY(!qm::writeGeoProjRecord(r));
        QVERIFY(qm::containsRecordSeparator(QStringLiteral("a@#$b")));
        // The same three characters, but not adjacent: only the whole sequence counts as a
        // separator.
        QVERIFY(!qm::containsRecordSeparator(QStringLiteral("a@#b$")));
    }
};

QTEST_GUILESS_MAIN(TestGeoProjRecord)
#include "tst_geoprojrecord.moc"
