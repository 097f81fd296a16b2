// The line tool's clicks where snap points of one kind lie within the snap
// radius everywhere (a block of crossing lines): the magnet marker keeps up
// with the mouse, and every click takes a point within the snap radius of
// where it was made, whatever the mouse did before.

#include "LineToolFixture.h"

#include <cmath>

namespace {

struct Pixel {
    double x, y;
};

// The sub-mode of the line tool: 0 直線, 1 連続線.
class LineToolDenseSnapTest : public LineToolTestBase, public ::testing::WithParamInterface<int> {
protected:
    // Model length of n pixels.
    double Px(double n) { return n / h.View().MappingZoom() * h.View().MappingScale(); }
    // The model point of a client pixel.
    GeoPoint At(Pixel p) const
    {
        const platform::Point c{static_cast<int>(p.x), static_cast<int>(p.y)};
        return {h.ModelX(c), h.ModelY(c)};
    }
    void AddLine(GeoPoint a, GeoPoint b)
    {
        const int16_t codes[4] = {10, 20, 11, 22};
        const double v[4] = {a.x, a.y, b.x, b.y};
        ASSERT_EQ(h.Doc().list.AddEntity({EntityType::Line, 0, 0, 0, 4}, codes, 0, v), 0);
    }
    void Shown()
    {
        h.View().InvalidateDrawIndex();
        h.View().RedrawNow();
    }
    // Two lines crossing at c, each reaching 30 pixels out on one side and
    // 60 on the other: their midpoints and ends lie well away from the
    // crossing, which is the only snap point near c.
    void Cross(GeoPoint c)
    {
        const double a = Px(30), b = Px(60);
        AddLine({c.x - a, c.y - a}, {c.x + b, c.y + b});
        AddLine({c.x - a, c.y + a}, {c.x + b, c.y - b});
    }
    // n horizontal and n vertical lines `pitch` pixels apart from the
    // client pixel `from` right and down: every pixel of the block has a
    // crossing within pitch/sqrt(2) pixels. The lines start 20 pixels
    // before the block and reach far past it, so no start, end or midpoint
    // lies within the snap radius of the block.
    void Mesh(Pixel from, int n, double pitch)
    {
        const double size = pitch * (n - 1);
        for (int i = 0; i < n; ++i) {
            const double y = from.y + pitch * i, x = from.x + pitch * i;
            AddLine(At({from.x - 20, y}), At({from.x + size + 400, y}));
            AddLine(At({x, from.y - 20}), At({x, from.y + size + 400}));
        }
        Shown();
    }

    // The mouse from `from` to `to` in steps of a few pixels, as a hand
    // moves it.
    void Walk(Pixel from, Pixel to)
    {
        const double d = std::hypot(to.x - from.x, to.y - from.y);
        const int steps = std::max(1, static_cast<int>(d / 3));
        for (int i = 1; i <= steps; ++i) {
            const double t = double(i) / steps;
            h.MoveAt({static_cast<int>(std::lround(from.x + (to.x - from.x) * t)),
                      static_cast<int>(std::lround(from.y + (to.y - from.y) * t))});
        }
    }
    void ClickAt(Pixel p) { h.ClickAt({static_cast<int>(p.x), static_cast<int>(p.y)}); }

    // Pixels between a model point and a client pixel.
    double PixelsFrom(double x, double y, Pixel p) const
    {
        const platform::Point c = h.Client(x, y);
        return std::hypot(c.x - p.x, c.y - p.y);
    }
};

// Crossings 300 pixels apart: the start taken at the first, the mouse
// jumped to the second in one move, the click there ends the line there.
TEST_P(LineToolDenseSnapTest, AJumpToAnotherCrossingTakesThatCrossing)
{
    const GeoPoint a = At({200, 300}), b = At({500, 300});
    Cross(a);
    Cross(b);
    Shown();
    h.Select(2, GetParam());
    h.MoveAt({100, 100});
    Walk({100, 100}, {202, 301});
    ASSERT_EQ(Tool().magnetKind, SnapKind::Intersection);
    ClickAt({202, 301});
    ASSERT_EQ(InputPointCount, 1);
    EXPECT_NEAR(Tool().X[0], a.x, 1e-9);
    EXPECT_NEAR(Tool().Y[0], a.y, 1e-9);

    h.MoveAt({499, 302});  // one move: the kind under the mouse stays 14
    EXPECT_EQ(Tool().magnetKind, SnapKind::Intersection);
    EXPECT_NEAR(Tool().markerPoint[0], b.x, 1e-9);
    EXPECT_NEAR(Tool().markerPoint[1], b.y, 1e-9);
    ClickAt({499, 302});

    const std::vector<Seg> lines = Lines();
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_TRUE(Near(lines[4], {a.x, a.y, b.x, b.y}, 1e-9)) << lines[4];
    h.Key(ID_ESCAPE_KEY);
    h.Move(-100, -100);
    EXPECT_TRUE(h.ScreenIsFreshRedraw());
}

// A press that comes with no move to it does not take a marker left
// 300 pixels away, but what lies under the press.
TEST_P(LineToolDenseSnapTest, APressFarFromTheMarkerTakesWhatLiesUnderIt)
{
    const GeoPoint a = At({200, 300}), b = At({500, 300});
    Cross(a);
    Cross(b);
    Shown();
    h.Select(2, GetParam());
    h.MoveAt({100, 100});
    Walk({100, 100}, {201, 300});
    ClickAt({201, 300});
    h.MoveAt({203, 302});
    ASSERT_EQ(Tool().magnetKind, SnapKind::Intersection);
    h.LeftDownAt({500, 300});
    h.LeftUpAt({500, 300});
    const std::vector<Seg> lines = Lines();
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_NEAR(lines[4].x1, a.x, 1e-9);
    EXPECT_NEAR(lines[4].y1, a.y, 1e-9);
    EXPECT_LE(PixelsFrom(lines[4].x2, lines[4].y2, {500, 300}), 10.0) << lines[4];
}

// A block of 82 lines 6 pixels apart (1,681 crossings), the mouse entering
// it from outside and going from click to click along a path: every end of
// every line lies within 10 pixels of its click, and every click but the
// first of a plain line ends a line.
TEST_P(LineToolDenseSnapTest, EveryClickAlongAPathTakesAPointNearIt)
{
    const Pixel clicks[] = {{400, 180}, {230, 370}, {410, 360}, {220, 190}, {330, 280}};
    const std::size_t existing = 82;
    Mesh({200, 150}, 41, 6);
    ASSERT_EQ(Lines().size(), existing);
    h.Select(2, GetParam());
    Pixel at{60, 60};
    h.MoveAt({60, 60});
    for (const Pixel p : clicks) {
        Walk(at, p);
        ClickAt(p);
        at = p;
    }
    const std::vector<Seg> lines = Lines();
    const std::size_t made = lines.size() - existing;
    if (GetParam() == 0) {
        // Two lines of two clicks each; the fifth click starts a third.
        ASSERT_EQ(made, 2u);
        for (std::size_t i = 0; i < made; ++i) {
            const Seg& s = lines[existing + i];
            EXPECT_LE(PixelsFrom(s.x1, s.y1, clicks[2 * i]), 10.0) << i << ": " << s;
            EXPECT_LE(PixelsFrom(s.x2, s.y2, clicks[2 * i + 1]), 10.0) << i << ": " << s;
        }
    } else {
        // One chain of four segments.
        ASSERT_EQ(made, 4u);
        for (std::size_t i = 0; i < made; ++i) {
            const Seg& s = lines[existing + i];
            EXPECT_LE(PixelsFrom(s.x1, s.y1, clicks[i]), 10.0) << i << ": " << s;
            EXPECT_LE(PixelsFrom(s.x2, s.y2, clicks[i + 1]), 10.0) << i << ": " << s;
            if (i > 0) {
                EXPECT_EQ(s.x1, lines[existing + i - 1].x2);
                EXPECT_EQ(s.y1, lines[existing + i - 1].y2);
            }
        }
    }
    h.Key(ID_ESCAPE_KEY);
    h.Move(-100, -100);
    EXPECT_TRUE(h.ScreenIsFreshRedraw());
}

INSTANTIATE_TEST_SUITE_P(PlainAndContinuous, LineToolDenseSnapTest, ::testing::Values(0, 1),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return std::string(info.param == 0 ? "Plain" : "Continuous");
                         });

} // namespace
