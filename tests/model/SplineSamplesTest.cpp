// The sampled polyline of a control-point curve.

#include "model/SplineSamples.h"

#include "model/Entity.h"
#include "model/PickGeometry.h"

#include <gtest/gtest.h>

#include <vector>

TEST(SplineSamplesTest, SpansSampledByTheNumberOfPointsFromFirstToLast)
{
    const double xy[] = {0, 0, 10, 10, 20, 0};
    const std::vector<GeoPoint> p = SplineSamplePoints(xy, 3);
    // First point, span 1 at t = 1/4 .. 1, span 2 at t = 0 .. 1, last point.
    ASSERT_EQ(p.size(), 1u + 4u + 5u + 1u);
    EXPECT_DOUBLE_EQ(p.front().x, 0);
    EXPECT_DOUBLE_EQ(p.back().x, 20);
    // The spans meet at (P0 + 4 P1 + P2) / 6.
    EXPECT_DOUBLE_EQ(p[4].x, 10);
    EXPECT_DOUBLE_EQ(p[4].y, 40.0 / 6);
    EXPECT_DOUBLE_EQ(p[5].x, p[4].x);
    EXPECT_DOUBLE_EQ(p[5].y, p[4].y);
}

TEST(SplineSamplesTest, LongListsKeepTheDensityOfFortyPoints)
{
    std::vector<double> xy;
    for (int i = 0; i < 1000; ++i)
        xy.insert(xy.end(), {static_cast<double>(i), 0.0});
    EXPECT_EQ(SplineSamplePoints(xy.data(), 1000).size(), 1u + 41u + 998u * 42u + 1u);
    // Drawn and written, the curve takes every point for its density.
    EXPECT_EQ(SplineSamplePoints(xy.data(), 1000, 0).size(), 1u + 1001u + 998u * 1002u + 1u);
    EXPECT_EQ(SplineSamplePoints(xy.data(), 1).size(), 1u);
    EXPECT_TRUE(SplineSamplePoints(xy.data(), 0).empty());
}

// The curve is drawn from its first control point to its last, and a pick
// finds it there too.
TEST(SplineSamplesTest, TheCurveIsPickedAtBothEndsOfWhatIsDrawn)
{
    CEntity e;
    e.type = EntityType::Curve;
    e.values = {0, 0, 10, 10, 20, 0, 30, 5};
    e.count = 8;
    const std::vector<GeoPoint> p = SplineSamplePoints(e.values.data(), 4, 0);
    for (const GeoPoint& end : {p.front(), p.back()}) {
        double dx = 1, dy = 1, px = 0, py = 0;
        ASSERT_EQ(PickNearestOnSpline(e, dx, dy, px, py, end.x, end.y, 0.01), 1) << end.x;
        EXPECT_NEAR(px, end.x, 1e-9);
        EXPECT_NEAR(py, end.y, 1e-9);
        EXPECT_NEAR(dx, 0.0, 1e-9);
        EXPECT_NEAR(dy, 0.0, 1e-9);
    }
}
