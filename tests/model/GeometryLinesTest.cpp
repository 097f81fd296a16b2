/*
 * Checks the plane-line helpers. Lines are stored as a·x + b·y + c = 0, and each result carries a
 * status, where 0 means done and a negative value or 1 means refused. LineFromPoints feeds the
 * intersection, foot, mirror, parallel and along-the-line functions. DirectionCode chooses which
 * side PointOnLineAtDistance moves towards, and a randomised sweep holds that code to the bounds
 * of the angle. The remaining tests pin distances, offsets, unwrapped angles and the tolerances of
 * the on-segment check.
 */
#include "model/GeometryLines.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <utility>
#include <string>

namespace {

constexpr double Pi = 3.14159265358979323846;

TEST(GeometryLines, LineFromPointsSnapsNearlyAxisLinesAndKeepsOrientation)
{
    struct Case {
        double x1, y1, x2, y2;
        int status;
        double a, b, c;
    };
    // In general a = y2 − y1, b = x1 − x2 and c = y1·x2 − x1·y2, so (1,2)→(3,7) gives 5, −2, −1.
    // An offset under 0.5 across the axis snaps to a unit normal, so (0,5)→(10,5.49) gives −y + 5
    // = 0. Identical points give status -1 and zeros.
    const Case cases[] = {
        {0, 0, 10, 0.4, 0, 0, -1, 0},   // nearly horizontal, running right
        {10, 0, 0, 0.3, 0, 0, 1, 0},    // nearly horizontal, running left
        {0, 5, 10, 5.49, 0, 0, -1, 5},  // c carries y1
        {0, 0, 0.4, 10, 0, 1, 0, 0},    // nearly vertical, running up
        {3, 10, 3.3, 0, 0, -1, 0, 3},   // nearly vertical, running down
        {0, 0, 10, 5, 0, 5, -10, 0},    // general
        {1, 2, 3, 7, 0, 5, -2, -1},     // general, c = y1·x2 − x1·y2
        {0, 0, 10, 0.5, 0, 0.5, -10, 0}, // 0.5 is no longer horizontal
        {4, 4, 4, 4, -1, 0, 0, 0},      // identical points
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(std::to_string(k.x1) + "," + std::to_string(k.y1) + " -> " + std::to_string(k.x2) + "," +
                     std::to_string(k.y2));
        const LineResult r = LineFromPoints(k.x1, k.y1, k.x2, k.y2);
        EXPECT_EQ(r.status, k.status);
        EXPECT_DOUBLE_EQ(r.a, k.a);
        EXPECT_DOUBLE_EQ(r.b, k.b);
        EXPECT_DOUBLE_EQ(r.c, k.c);
    }
}

TEST(GeometryLines, SnappedLineKeepsTheSideOfTheGeneralFormula)
{
    // Just past the snapping limit the general formula decides the signs;
    // just inside it the snapped line must point the same way.
    for (double dx : {10.0, -10.0}) {
        // The general b is x1 − x2, so the snapped line must share its sign; the same holds for a
        // on near-vertical lines.
        const LineResult general = LineFromPoints(0, 0, dx, 0.6);
        const LineResult snapped = LineFromPoints(0, 0, dx, 0.4);
        EXPECT_GT(general.b * snapped.b, 0.0) << dx;
    }
    for (double dy : {10.0, -10.0}) {
        const LineResult general = LineFromPoints(0, 0, 0.6, dy);
        const LineResult snapped = LineFromPoints(0, 0, 0.4, dy);
        EXPECT_GT(general.a * snapped.a, 0.0) << dy;
    }
}

TEST(GeometryLines, IntersectLinesParallelAndNearlyParallel)
{
    struct Case {
        const char* name;
        double a1, b1, c1, a2, b2, c2;
        int status;
        double x, y;
    };
    // Exactly parallel lines give -1. Nearly parallel ones, with a small determinant and normals
    // 1e-4 apart, give -2 at the origin. A small determinant with perpendicular normals still
    // crosses: 0.1x = 0 and 0.1y − 0.1 = 0 meet at (0,1).
    const Case cases[] = {
        {"y=0 and y=1", 0, 1, 0, 0, 1, -1, -1, 0, 0},
        {"x-y=0 and x+y-2=0", 1, -1, 0, 1, 1, -2, 0, 1, 1},
        {"det 0.01, normals 1e-4 apart", 1, 0, 0, 100, 0.01, 5, -2, 0, 0},
        {"det -0.01, normals pi+1e-4 apart", 100, -0.01, 0, -1, 0, 5, -2, 0, 0},
        {"small det, perpendicular normals", 0.1, 0, 0, 0, 0.1, -0.1, 0, 0, 1},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        const PointResult r = IntersectLines(k.a1, k.b1, k.c1, k.a2, k.b2, k.c2);
        EXPECT_EQ(r.status, k.status);
        EXPECT_NEAR(r.x, k.x, 1e-9);
        EXPECT_NEAR(r.y, k.y, 1e-9);
    }
}

TEST(GeometryLines, IntersectLinesComparesOnlyPlusPiForOppositeNormals)
{
    // Normals differing by -pi + 1e-4 are not taken as parallel: the lines are
    // crossed, far away.
    const PointResult r = IntersectLines(1, 0, 0, -100, -0.01, 5);
    // The first line is x = 0, so the second reduces to −0.01y + 5 = 0, giving y = 500.
    EXPECT_EQ(r.status, 0);
    EXPECT_NEAR(r.x, 0.0, 1e-9);
    EXPECT_NEAR(r.y, 500.0, 1e-6);
}

TEST(GeometryLines, PerpendicularFootAndMirror)
{
    // The foot from (5,5) on y = 0 is (5,0), and from (2,0) on x − y = 0 it is (1,1). A normal as
    // short as (0.005,0.005) is refused with status -1 at (0,0).
    PointResult f = PerpendicularFoot(5, 5, 0, 1, 0);
    EXPECT_EQ(f.status, 0);
    EXPECT_DOUBLE_EQ(f.x, 5);
    EXPECT_DOUBLE_EQ(f.y, 0);
    f = PerpendicularFoot(2, 0, 1, -1, 0);
    EXPECT_DOUBLE_EQ(f.x, 1);
    EXPECT_DOUBLE_EQ(f.y, 1);
    f = PerpendicularFoot(5, 5, 0.005, 0.005, 1);
    EXPECT_EQ(f.status, -1);
    EXPECT_EQ(f.x, 0);
    EXPECT_EQ(f.y, 0);

    // Mirroring (1,2) in x − y = 0 gives (2,1), and (3,4) in y = 10 gives (3,16); a zero normal is
    // refused with status 1.
    PointResult m = MirrorPoint(1, 2, 1, -1, 0);
    EXPECT_EQ(m.status, 0);
    EXPECT_DOUBLE_EQ(m.x, 2);
    EXPECT_DOUBLE_EQ(m.y, 1);
    m = MirrorPoint(3, 4, 0, 1, -10); // y = 10
    EXPECT_DOUBLE_EQ(m.x, 3);
    EXPECT_DOUBLE_EQ(m.y, 16);
    m = MirrorPoint(3, 4, 0, 0, 1);
    EXPECT_EQ(m.status, 1);
}

TEST(GeometryLines, ParallelLineTowardsLiesOnThePointsSide)
{
    struct Case {
        double a, b, c, distance, px, py, expectC;
    };
    // a and b are kept, and c moves by the distance times the length of the normal, towards P.
    // With the normal (−2,0), a distance of 1 turns −2x + 10 = 0 into −2x + 12 = 0, which is x =
    // 6.
    const Case cases[] = {
        {0, 1, 0, 3, 4, 10, -3},  // y = 0, P above: y = 3
        {0, 1, 0, 3, 4, -10, 3},  // P below: y = -3
        {1, 0, -5, 2, 0, 1, -3},  // x = 5, P left: x = 3
        {-2, 0, 10, 1, 9, 0, 12}, // x = 5 (normal -2), P right: x = 6
    };
    for (const Case& k : cases) {
        const LineResult r = ParallelLineTowards(k.a, k.b, k.c, k.distance, k.px, k.py);
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.a, k.a);
        EXPECT_EQ(r.b, k.b);
        EXPECT_NEAR(r.c, k.expectC, 1e-12);
    }
}

TEST(GeometryLines, ParallelLineTowardsAPointOnTheLineIsRefusedNotDividedByZero)
{
    // A point lying on the line gives no side to move to, so the line comes back unchanged with
    // status -1.
    const LineResult r = ParallelLineTowards(1, -1, 0, 5, 3, 3);
    EXPECT_EQ(r.status, -1);
    EXPECT_EQ(r.a, 1);
    EXPECT_EQ(r.b, -1);
    EXPECT_EQ(r.c, 0);
}

TEST(GeometryLines, PointOnLineAtDistanceMovesTowardsTheSegmentsSecondPoint)
{
    struct Segment {
        double x1, y1, x2, y2;
    };
    // Segments run in every quadrant and along each axis, so each direction code is used at least
    // once.
    const Segment segments[] = {
        {0, 0, 10, 0},   {10, 0, 0, 0},   {0, 0, 0, 10},  {0, 10, 0, 0},   {0, 0, 10, 10},
        {0, 0, -10, 10}, {0, 0, -10, -10}, {0, 0, 10, -10}, {2, 1, 30, 7}, {2, 1, -30, -7},
        {2, 1, 5, 40},   {2, 1, -5, -40},
    };
    for (const Segment& s : segments) {
        SCOPED_TRACE(std::to_string(s.x2) + "," + std::to_string(s.y2));
        const LineResult line = LineFromPoints(s.x1, s.y1, s.x2, s.y2);
        const int code = DirectionCode(s.x1, s.y1, s.x2, s.y2);
        // The start point moves 5 along the line towards the segment's second point, whatever the
        // signs of a and b.
        const PointResult p = PointOnLineAtDistance(code, s.x1, s.y1, line.a, line.b, line.c, 5.0);
        ASSERT_EQ(p.status, 0);
        const double len = std::hypot(s.x2 - s.x1, s.y2 - s.y1);
        EXPECT_NEAR(p.x, s.x1 + 5.0 * (s.x2 - s.x1) / len, 1e-9);
        EXPECT_NEAR(p.y, s.y1 + 5.0 * (s.y2 - s.y1) / len, 1e-9);
    }
}

TEST(GeometryLines, PointOnLineAtDistanceRefusals)
{
    // Off the line by more than 0.5.
    PointResult p = PointOnLineAtDistance(DirectionRight, 0, 0.6, 0, -1, 0, 5);
    EXPECT_EQ(p.status, -1);
    EXPECT_EQ(p.x, 0);
    EXPECT_EQ(p.y, 0.6);
    // Within 0.5 it moves.
    p = PointOnLineAtDistance(DirectionRight, 0, 0.4, 0, -1, 0, 5);
    EXPECT_EQ(p.status, 0);
    EXPECT_DOUBLE_EQ(p.x, 5);
    // A line without direction: refused, nothing divided by zero.
    p = PointOnLineAtDistance(DirectionUp, 1, 2, 0, 0, 0, 5);
    EXPECT_EQ(p.status, -1);
    EXPECT_EQ(p.x, 1);
    EXPECT_EQ(p.y, 2);
    // A code that names no direction leaves the point where it is.
    p = PointOnLineAtDistance(7, 0, 0, 0, -1, 0, 5);
    EXPECT_EQ(p.status, 0);
    EXPECT_EQ(p.x, 0);
    EXPECT_EQ(p.y, 0);
    // Up and down along a horizontal line: sign(a) = 0 keeps the point.
    p = PointOnLineAtDistance(DirectionUp, 3, 0, 0, -1, 0, 5);
    EXPECT_EQ(p.x, 3);
    EXPECT_EQ(p.y, 0);
}

TEST(GeometryLines, DirectionCodes)
{
    struct Case {
        double dx, dy;
        int code;
    };
    // When both offsets are under 1e-4, the code is -1. (0.00005, 0.0002) is Up because only one
    // offset needs to reach that size. A dy just past |dx| tips a diagonal to Up or Down.
    const Case cases[] = {
        {1, 1, DirectionRight},   {-1, 1, DirectionUp},       {-1, -1, DirectionDown},  {1, -1, DirectionRight},
        {0.00005, 0.00005, -1},   {1, 0, DirectionRight},     {0, 1, DirectionUp},      {-1, 0, DirectionLeft},
        {0, -1, DirectionDown},   {0.00005, 0.0002, DirectionUp}, {-5, 0.1, DirectionLeft}, {-5, -0.1, DirectionLeft},
        {1, 1.0001, DirectionUp}, {1, -1.0001, DirectionDown},
    };
    for (const Case& k : cases) {
        EXPECT_EQ(DirectionCode(10, 20, 10 + k.dx, 20 + k.dy), k.code) << k.dx << "," << k.dy;
    }
    // The side is the one the angle's bounds give, also a rounding step off
    // the diagonals and the axes, for steep, flat and infinite offsets.
    auto byAngle = [](double dx, double dy) {
        const double theta = std::atan2(dy, dx);
        if (theta >= 0.7853981633975 && theta <= 2.3561944901925003) return int(DirectionUp);
        if (theta >= -2.3561944901925003 && theta <= -0.7853981633975) return int(DirectionDown);
        if (theta > -0.7853981633975 && theta < 0.7853981633975) return int(DirectionRight);
        return int(DirectionLeft);
    };
    // The seeded generator makes the sweep repeatable. dx ranges over magnitudes from 1e-6 to 1e6
    // with either sign. The six patterns put dy near a diagonal, finely off either diagonal, one
    // step of the representation off the diagonal, on the axis as either signed zero, or anywhere.
    std::mt19937 rng(3);
    std::uniform_real_distribution<double> size(-6, 6), wobble(-4e-9, 4e-9), fine(-3e-13, 3e-13);
    for (int i = 0; i < 24000; ++i) {
        const double dx = std::pow(10.0, size(rng)) * (rng() % 2 ? 1 : -1);
        double dy = 0;
        switch (i % 6) {
        case 0: dy = dx * (1 + wobble(rng)); break;
        case 4: dy = dx * (1 + fine(rng)) * (rng() % 2 ? 1 : -1); break;
        case 1: dy = -dx * (1 + wobble(rng)); break;
        case 2: dy = std::nextafter(dx, rng() % 2 ? INFINITY : -INFINITY) * (rng() % 2 ? 1 : -1); break;
        case 3: dy = rng() % 2 ? 0.0 : -0.0; break;
        default: dy = std::pow(10.0, size(rng)) * (rng() % 2 ? 1 : -1); break;
        }
        // These pairs are skipped because DirectionCode returns -1 for them, which byAngle does
        // not model.
        if (std::abs(dx) < 1e-4 && std::abs(dy) < 1e-4)
            continue;
        ASSERT_EQ(DirectionCode(0, 0, dx, dy), byAngle(dx, dy)) << dx << "," << dy;
    }
    for (const auto& [dx, dy] : {std::pair{INFINITY, 1.0}, {-INFINITY, 1.0}, {1.0, -INFINITY}, {INFINITY, INFINITY}})
        EXPECT_EQ(DirectionCode(0, 0, dx, dy), byAngle(dx, dy)) << dx << "," << dy;
}

TEST(GeometryLines, DistancesAndPointsTowards)
{
    // (1,1) to (4,5) is a 3-4-5 triangle; coincident points give status -1 and distance 0.
    DistanceResult d = PointDistance(1, 1, 4, 5);
    EXPECT_EQ(d.status, 0);
    EXPECT_DOUBLE_EQ(d.distance, 5);
    d = PointDistance(1, 1, 1, 1);
    EXPECT_EQ(d.status, -1);
    EXPECT_EQ(d.distance, 0);

    // The direction (3,4)/5 scaled by 10 gives (6,8); coincident points leave the start where it
    // is.
    GeoPoint p = PointTowards(0, 0, 3, 4, 10);
    EXPECT_DOUBLE_EQ(p.x, 6);
    EXPECT_DOUBLE_EQ(p.y, 8);
    p = PointTowards(2, 3, 2, 3, 10);
    EXPECT_EQ(p.x, 2);
    EXPECT_EQ(p.y, 3);
}

TEST(GeometryLines, OffsetPointFromSegmentModes)
{
    struct Case {
        int mode;
        double x, y;
    };
    // On the segment (0,0)–(10,0) at distance 2, the tested negative modes give (0,−2), mode 0
    // steps along to (2,0), and the positive modes give (0,2). A segment about 0.42 long is
    // refused with status 1.
    const Case cases[] = {{-1, 0, -2}, {-7, 0, -2}, {0, 2, 0}, {1, 0, 2}, {3, 0, 2}};
    for (const Case& k : cases) {
        const PointResult r = OffsetPointFromSegment(k.mode, 0, 0, 10, 0, 2);
        EXPECT_EQ(r.status, 0);
        EXPECT_DOUBLE_EQ(r.x, k.x) << k.mode;
        EXPECT_DOUBLE_EQ(r.y, k.y) << k.mode;
    }
    EXPECT_EQ(OffsetPointFromSegment(0, 0, 0, 0.3, 0.3, 2).status, 1);
}

TEST(GeometryLines, AngleBetweenIsNotNormalised)
{
    // The result is the plain difference of the two direction angles: from (0,−1) at −π/2 to
    // (−1,0) at π gives 1.5π, not −π/2.
    EXPECT_DOUBLE_EQ(AngleBetween(1, 0, 0, 1), Pi / 2);
    EXPECT_DOUBLE_EQ(AngleBetween(0, 1, 1, 0), -Pi / 2);
    EXPECT_DOUBLE_EQ(AngleBetween(0, -1, -1, 0), 1.5 * Pi);
}

TEST(GeometryLines, IsPointOnSegmentTolerances)
{
    struct Case {
        double px, py;
        int result;
    };
    // Points up to 0.5 off the segment pass and 0.6 fails. Along the segment, 0.0004 past either
    // end passes and 0.001 fails. (10,0.5) at the end fails although (5,0.5) passes.
    const Case cases[] = {
        {5, 0.4, 0}, {10.0004, 0, 0}, {5, 0.6, -1}, {10.001, 0, -1}, {-0.0004, 0, 0},
        {-0.001, 0, -1}, {0, 0, 0}, {5, 0.5, 0}, {10, 0.5, -1}, {15, 0, -1},
    };
    for (const Case& k : cases)
        EXPECT_EQ(IsPointOnSegment(k.px, k.py, 0, 0, 10, 0), k.result) << k.px << "," << k.py;
    // A segment about 7e-5 long and a NaN coordinate both give -1.
    EXPECT_EQ(IsPointOnSegment(1, 1, 1, 1, 1.00005, 1.00005), -1);
    EXPECT_EQ(IsPointOnSegment(std::numeric_limits<double>::quiet_NaN(), 0, 0, 0, 10, 0), -1);
}

} // namespace
