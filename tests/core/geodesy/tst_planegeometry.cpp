/*
 * Checks the plane geometry helpers in qm with small cases that can be worked by hand: distance,
 * azimuth, segment crossing, sign, and the mappings between sheet, picture and real-world
 * coordinates. The larger groups are table driven: a data function fills the rows, and the test of
 * the same name runs once per row and fetches the columns by name and type. The sheet mapping is
 * run forwards and then back, so the two directions check each other. The tests share no changing
 * state and can run alone or in any order.
 */
#include "core/base/errors.h"
#include "core/geodesy/planegeometry.h"

#include <QtTest>
#include <cmath>
#include <numbers>

using qm::PlanePoint;
using OptPoint = std::optional<PlanePoint>;
// Lets addColumn and QFETCH carry these types through Qt Test's data tables.
Q_DECLARE_METATYPE(PlanePoint)
Q_DECLARE_METATYPE(OptPoint)

constexpr double PI = std::numbers::pi;

class TestPlaneGeometry : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void distance();
    void azimuth_data();
    void azimuth();
    void intersection_data();
    void intersection();
    void paperToPicture_data();
    void paperToPicture();
    void sheetWithoutSize();
    void paperToRealWorld();
    void sign();
};

void TestPlaneGeometry::distance()
{
    QCOMPARE(qm::findDistance({0, 0}, {3, 4}), 5.0);
    QCOMPARE(qm::findDistance({3, 4}, {0, 0}), 5.0);
    // QCOMPARE on doubles is relative to the smaller magnitude, so an expected 0.0 accepts nothing
    // but an exact zero.
    QCOMPARE(qm::findDistance({-1, -1}, {-1, -1}), 0.0);
}

// Azimuths run clockwise from +y (north) in radians and stay within one turn from 0: west is 3 *
// PI / 2, not -PI / 2.
void TestPlaneGeometry::azimuth_data()
{
    QTest::addColumn<PlanePoint>("to");
    QTest::addColumn<double>("azimuth");
    QTest::newRow("north") << PlanePoint{0, 1} << 0.0;
    QTest::newRow("east") << PlanePoint{1, 0} << PI / 2;
    QTest::newRow("south") << PlanePoint{0, -1} << PI;
    QTest::newRow("west") << PlanePoint{-1, 0} << 3 * PI / 2;
    QTest::newRow("north-east") << PlanePoint{1, 1} << PI / 4;
    QTest::newRow("north-west") << PlanePoint{-1, 1} << 7 * PI / 4;
    // Coincident points have no direction; the agreed answer is 0, not NaN.
    QTest::newRow("same point") << PlanePoint{0, 0} << 0.0;
}

void TestPlaneGeometry::azimuth()
{
    QFETCH(PlanePoint, to);
    QTEST(qm::findAzimuth({0, 0}, to), "azimuth");
}

void TestPlaneGeometry::intersection_data()
{
    QTest::addColumn<PlanePoint>("pt1");
    QTest::addColumn<PlanePoint>("pt2");
    QTest::addColumn<PlanePoint>("pt3");
    QTest::addColumn<PlanePoint>("pt4");
    QTest::addColumn<OptPoint>("expected");
    QTest::newRow("diagonals cross") << PlanePoint{0, 0} << PlanePoint{2, 2} << PlanePoint{0, 2} << PlanePoint{2, 0}
                                     << OptPoint(PlanePoint{1, 1});
    // First segment along the x axis, then the second one.
    QTest::newRow("first along x") << PlanePoint{0, 0} << PlanePoint{4, 0} << PlanePoint{1, -1} << PlanePoint{1, 3}
                                   << OptPoint(PlanePoint{1, 0});
    // The same two segments in swapped order: the answer must not depend on which one is
    // horizontal.
    QTest::newRow("second along x") << PlanePoint{1, -1} << PlanePoint{1, 3} << PlanePoint{0, 0} << PlanePoint{4, 0}
                                    << OptPoint(PlanePoint{1, 0});
    // The lines meet at (5, 0), which is on the second segment but past the first one's end at x =
    // 1.
    QTest::newRow("crossing outside the first segment")
        << PlanePoint{0, 0} << PlanePoint{1, 0} << PlanePoint{5, -1} << PlanePoint{5, 1} << OptPoint();
    QTest::newRow("parallel, same direction")
        << PlanePoint{0, 0} << PlanePoint{1, 1} << PlanePoint{0, 1} << PlanePoint{1, 2} << OptPoint();
    QTest::newRow("one line, opposite directions, apart")
        << PlanePoint{0, 0} << PlanePoint{1, 1} << PlanePoint{3, 3} << PlanePoint{2, 2} << OptPoint();
    // The lines y = x and y = 3 - x meet at (1.5, 1.5), beyond the end of both segments.
    QTest::newRow("segments apart") << PlanePoint{0, 0} << PlanePoint{1, 1} << PlanePoint{3, 0} << PlanePoint{2, 1}
                                    << OptPoint();
    // End points belong to the segments, so a shared one counts as a crossing.
    QTest::newRow("crossing at an end point") << PlanePoint{0, 0} << PlanePoint{2, 2} << PlanePoint{2, 2}
                                              << PlanePoint{4, 0} << OptPoint(PlanePoint{2, 2});
}

void TestPlaneGeometry::intersection()
{
    QFETCH(PlanePoint, pt1);
    QFETCH(PlanePoint, pt2);
    QFETCH(PlanePoint, pt3);
    QFETCH(PlanePoint, pt4);
    QFETCH(OptPoint, expected);
    const OptPoint result = qm::findIntersectionFrom4Points(pt1, pt2, pt3, pt4);
    // Must come first: a failed QCOMPARE leaves the function, so result holds a point wherever it
    // is dereferenced below.
    QCOMPARE(result.has_value(), expected.has_value());
    if (expected) {
        // An absolute tolerance, because several expected coordinates are 0 and a relative one
        // would reject any rounding residue there.
        QVERIFY2(std::abs(result->x - expected->x) <= 1e-15, qPrintable(QString::number(result->x, 'g', 17)));
        QVERIFY2(std::abs(result->y - expected->y) <= 1e-15, qPrintable(QString::number(result->y, 'g', 17)));
    }
}

void TestPlaneGeometry::paperToPicture_data()
{
    QTest::addColumn<QSizeF>("picture");
    QTest::addColumn<PlanePoint>("sheet");
    QTest::addColumn<QPointF>("expected");
    // A3 landscape with 10 mm margins. In a 1000 x 800 picture the width
    // limits the scale (1000 / 440) and the drawing area is centred
    // vertically: 400 -/+ 297 / 2 * scale.
    const double sc = 1000.0 / 440.0;
    // The sheet origin is at the lower left while picture y grows downwards: (0, 0) lands near
    // (22.7, 737.5) and (420, 297) near (977.3, 62.5).
    QTest::newRow("wide picture, origin") << QSizeF(1000, 800) << PlanePoint{0, 0}
                                          << QPointF(10 * sc, 400 + 148.5 * sc);
    QTest::newRow("wide picture, far corner") << QSizeF(1000, 800) << PlanePoint{420, 297}
                                              << QPointF(430 * sc, 400 - 148.5 * sc);
    // In a 1000 x 400 picture the height limits (400 / 317): the margins stay
    // at top and bottom and the drawing area is centred horizontally.
    const double sc2 = 400.0 / 317.0;
    QTest::newRow("low picture, origin") << QSizeF(1000, 400) << PlanePoint{0, 0}
                                         << QPointF(500 - 210 * sc2, 307 * sc2);
    QTest::newRow("low picture, far corner") << QSizeF(1000, 400) << PlanePoint{420, 297}
                                             << QPointF(500 + 210 * sc2, 10 * sc2);
}

void TestPlaneGeometry::paperToPicture()
{
    QFETCH(QSizeF, picture);
    QFETCH(PlanePoint, sheet);
    QFETCH(QPointF, expected);
    // The expected values rest on these sizes: 420 + 2 * 10 = 440 and 297 + 2 * 10 = 317. Change
    // them only together with the data rows.
    const QSizeF margin(10, 10), paper(420, 297);
    const PlanePoint pic = qm::transformCoorsPaperToPicture(picture, margin, paper, sheet);
    QVERIFY2(std::abs(pic.x - expected.x()) < 1e-9, qPrintable(QString::number(pic.x, 'g', 17)));
    QVERIFY2(std::abs(pic.y - expected.y()) < 1e-9, qPrintable(QString::number(pic.y, 'g', 17)));
    // And back to the sheet.
    const PlanePoint back = qm::transformCoorsPictureToPaper(picture, margin, paper, QPointF(pic.x, pic.y));
    QVERIFY(std::abs(back.x - sheet.x) < 1e-9);
    QVERIFY(std::abs(back.y - sheet.y) < 1e-9);
}

void TestPlaneGeometry::sheetWithoutSize()
{
    // Paper plus both margins has zero width here and zero height in the next check, so no scale
    // can be formed.
    QVERIFY_THROWS_EXCEPTION(qm::ComputationError,
                             qm::transformCoorsPaperToPicture({100, 100}, {0, 10}, {0, 10}, {1, 1}));
    QVERIFY_THROWS_EXCEPTION(qm::ComputationError,
                             qm::transformCoorsPictureToPaper({100, 100}, {10, 0}, {10, 0}, {1, 1}));
    // A picture without width: the forward mapping squeezes everything into
    // one column, the inverse has no answer.
    QVERIFY_THROWS_EXCEPTION(qm::ComputationError,
                             qm::transformCoorsPictureToPaper({0, 100}, {10, 10}, {420, 297}, {1, 1}));
}

void TestPlaneGeometry::paperToRealWorld()
{
    qm::DxfInfo info;
    info.HozScale = 1000;
    info.VertScale = 100;
    info.SwapLeftAndRight = false;
    info.SurveyType = 1;
    info.NumHozTopBottom = 10;
    info.VertGridSpace = 10;
    // One dummy serves all three size arguments; the expected points follow from info and the
    // sheet point alone.
    const QSizeF any(1, 1);
    // x at 1:1000, y at 1:100 above the origin at 0.5 * 10 * 10 = 50.
    QCOMPARE(qm::transformCoorsPaperToRealWorld(info, any, any, any, {50, 60}), (PlanePoint{50.0, 1.0}));
    info.SwapLeftAndRight = true;
    info.SurveyType = -1;
    // The parentheses around PlanePoint keep the preprocessor from splitting its braces at the
    // comma.
    QCOMPARE(qm::transformCoorsPaperToRealWorld(info, any, any, any, {50, 60}), (PlanePoint{-50.0, -1.0}));
    info.SwapLeftAndRight = false;
    info.SurveyType = 2; // only -1 flips
    QCOMPARE(qm::transformCoorsPaperToRealWorld(info, any, any, any, {50, 60}), (PlanePoint{50.0, 1.0}));
}

void TestPlaneGeometry::sign()
{
    QCOMPARE(qm::sign(0), 1.0);
    QCOMPARE(qm::sign(0.0), 1.0);
    // Negative zero counts as negative although -0.0 < 0 is false, so a plain comparison would not
    // pass.
    QCOMPARE(qm::sign(-0.0), -1.0);
    QCOMPARE(qm::sign(-3), -1.0);
    QCOMPARE(qm::sign(2.5), 1.0);
    QCOMPARE(qm::sign(-std::numeric_limits<double>::infinity()), -1.0);
}

// Needs no display, as it runs on QCoreApplication. The moc include has to follow because the
// Q_OBJECT class is defined in this .cpp.
QTEST_GUILESS_MAIN(TestPlaneGeometry)
#include "tst_planegeometry.moc"
