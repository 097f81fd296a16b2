// A line or a chain across a scroll or a zoom between two clicks: the
// pointer stays where it was while the drawing moves under it. The next
// click takes the point now under the pointer and adds the line to it, and
// the start cross, the magnet marker and the rubber band stand where the
// present view puts them, as if they had been drawn afresh.

#include "LineToolFixture.h"

#include <algorithm>
#include <cstdlib>
#include <string>
#include <tuple>

namespace {

struct MappingChange {
    const char* name;
    unsigned id;
};

const MappingChange Changes[] = {
    {"ScrollRight", ID_SCROLL_RIGHT},
    {"ScrollUp", ID_SCROLL_UP},
    {"ZoomIn", ID_ZOOM_IN_KEY},
    {"ZoomOut", ID_ZOOM_OUT_KEY},
};

// The sub-mode of the line tool (0 直線, 1 連続線) and the change.
class LineToolScrollTest : public LineToolTestBase,
                           public ::testing::WithParamInterface<std::tuple<int, MappingChange>> {
protected:
    static constexpr double StartX = 20, StartY = 20;

    void SetUp() override
    {
        // The start on a point, far from the view's centre, so that a zoom
        // moves it too.
        AddPoint(StartX, StartY);
        h.Select(2, std::get<0>(GetParam()));
    }
    void Change() { h.Key(std::get<1>(GetParam()).id); }
    // One model pixel at the present zoom.
    double Pixel() { return h.View().MappingScale() / h.View().MappingZoom(); }

    // The pixels where the screen differs from a fresh redraw: how many, and
    // the farthest of them from a client pixel (in either direction).
    struct Difference {
        int count = 0;
        int reach = 0;
    };
    Difference FiguresAround(platform::Point at)
    {
        const QImage shown = h.Screen(), fresh = h.FreshRedraw();
        Difference d;
        for (int y = 0; y < shown.height(); ++y)
            for (int x = 0; x < shown.width(); ++x)
                if (shown.pixel(x, y) != fresh.pixel(x, y)) {
                    ++d.count;
                    d.reach = std::max({d.reach, std::abs(x - at.x), std::abs(y - at.y)});
                }
        return d;
    }
};

// Click the start, scroll or zoom without moving the pointer, click again.
TEST_P(LineToolScrollTest, TheSecondClickAddsTheLineToThePointUnderThePointer)
{
    ClickExact(StartX, StartY);
    ASSERT_EQ(InputPointCount, 1);
    const platform::Point pointer = h.Client(StartX, StartY);

    Change();
    const platform::Point start = h.Client(StartX, StartY);
    ASSERT_GT(std::abs(start.x - pointer.x) + std::abs(start.y - pointer.y), 20) << "the start did not move";
    // The start cross and the marker on the start point, nothing where
    // they stood before.
    const Difference figures = FiguresAround(start);
    EXPECT_GT(figures.count, 0);
    EXPECT_LE(figures.reach, 5);

    // The button, with no move before it.
    h.LeftDownAt(pointer);
    h.LeftUpAt(pointer);
    const std::vector<Seg> lines = Lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].x1, StartX);
    EXPECT_EQ(lines[0].y1, StartY);
    EXPECT_NEAR(lines[0].x2, h.ModelX(pointer), Pixel());
    EXPECT_NEAR(lines[0].y2, h.ModelY(pointer), Pixel());

    h.Key(ID_ESCAPE_KEY);
    ExpectClean();
}

// A band shown before the change runs from the start's new place to the
// pointer after it: the screen is the one a start clicked afresh in the
// present view and the same pointer give.
TEST_P(LineToolScrollTest, TheBandAndTheCrossStandWhereAFreshStartPutsThem)
{
    MagnetEnabled = 0;
    const platform::Point pointer{h.Client(StartX, StartY).x + 90, h.Client(StartX, StartY).y - 70};
    ClickExact(StartX, StartY);
    h.MoveAt(pointer);
    h.MoveAt(pointer);
    Change();
    const QImage across = h.Screen();

    h.Key(ID_ESCAPE_KEY);
    ASSERT_EQ(InputPointCount, 0);
    ASSERT_TRUE(h.ScreenIsFreshRedraw());
    ClickExact(StartX, StartY);
    h.MoveAt(pointer);
    h.MoveAt(pointer);
    EXPECT_EQ(ToolHarness::DifferingPixels(across, h.Screen()), 0);

    h.LeftDownAt(pointer);
    h.LeftUpAt(pointer);
    ASSERT_EQ(Lines().size(), 1u);
    h.Key(ID_ESCAPE_KEY);
    ExpectClean();
}

INSTANTIATE_TEST_SUITE_P(
    PlainAndContinuous, LineToolScrollTest,
    ::testing::Combine(::testing::Values(0, 1), ::testing::ValuesIn(Changes)),
    [](const ::testing::TestParamInfo<std::tuple<int, MappingChange>>& info) {
        return std::string(std::get<0>(info.param) == 0 ? "Plain" : "Continuous") + std::get<1>(info.param).name;
    });

} // namespace

namespace {

// The other tools that tell a second click on their start from a real one
// by its pixel: a circle by its centre and a point on it, a box by two
// corners.
class ScrollBetweenClicksTest : public LineToolTestBase {};

TEST_F(ScrollBetweenClicksTest, ACircleAndABoxReachThePointUnderThePointer)
{
    MagnetEnabled = 0;
    const struct {
        const char* what;
        int group, item;
    } cases[] = {
        {"circle", 4, 0},
        {"box", 5, 0},
    };
    const platform::Point pointer{120, 420};
    for (const auto& c : cases) {
        for (const MappingChange& change : Changes) {
            // A scroll moves the drawing along one axis only: the corners of
            // a box would lie on one line, which makes no box.
            const bool scroll = change.id == ID_SCROLL_RIGHT || change.id == ID_SCROLL_UP;
            if (c.group == 5 && scroll)
                continue;
            SCOPED_TRACE(std::string(c.what) + " " + change.name);
            h.Select(c.group, c.item);
            const std::size_t before = h.Entities().size();
            h.MoveAt(pointer);
            h.LeftDownAt(pointer);
            h.LeftUpAt(pointer);
            ASSERT_EQ(InputPointCount, 1);
            h.Key(change.id);
            h.LeftDownAt(pointer);
            h.LeftUpAt(pointer);
            EXPECT_GT(h.Entities().size(), before);
            h.Key(ID_ESCAPE_KEY);
        }
    }
}

} // namespace
