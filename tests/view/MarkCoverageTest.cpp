// Which stretches of the sheet's thin marks a run of drawing went over.
#include "view/MarkCoverage.h"

#include <gtest/gtest.h>

#include <vector>

using platform::Rect;

namespace {

// The area the marks are cut to. Its right and bottom edges lie outside it: a mark at y 90
// reaching x 500 ends at x 199, so its stretch is {0, 90, 200, 91}.
const platform::Rect Area{0, 0, 200, 100};

// A frame from (20, 10) to (180, 90) and a cross at (100, 50).
const std::vector<MarkCoverage::Mark> Marks{
    {true, 90, 20, 180}, {true, 10, 180, 20}, {false, 20, 90, 10}, {false, 180, 10, 90},
    {true, 50, 90, 110}, {false, 100, 40, 60},
};

// Each case gives its boxes to Cover in order. It expects from Take, in the order of Marks,
// one-pixel-wide stretches whose far edges are one past the last covered pixel.
struct Case {
    const char* what;
    std::vector<Rect> boxes;
    std::vector<Rect> stretches;
};

// A box's right and bottom edges are left out. So {40, 80, 45, 90} misses the side at y 90, while
// {40, 85, 45, 95} gives {40, 90, 45, 91}. A box whose top lies below its bottom covers nothing.
const Case Cases[] = {
    {"nothing drawn", {}, {}},
    {"inside the frame, away from the cross", {{30, 20, 60, 40}}, {}},
    {"across the lower side", {{40, 85, 45, 95}}, {{40, 90, 45, 91}}},
    {"the box's far edges are left out", {{40, 80, 45, 90}}, {}},
    {"two apart on one side stay apart", {{40, 85, 45, 95}, {60, 85, 70, 95}}, {{40, 90, 45, 91}, {60, 90, 70, 91}}},
    {"overlapping and touching boxes join",
     {{40, 85, 50, 95}, {45, 88, 60, 92}, {60, 89, 65, 91}},
     {{40, 90, 65, 91}}},
    {"one inside another", {{40, 85, 80, 95}, {50, 89, 60, 91}}, {{40, 90, 80, 91}}},
    {"past the side's end", {{170, 85, 250, 95}}, {{170, 90, 181, 91}, {180, 85, 181, 91}}},
    {"over a corner", {{175, 80, 185, 95}}, {{175, 90, 181, 91}, {180, 80, 181, 91}}},
    {"over the cross", {{95, 45, 105, 55}}, {{95, 50, 105, 51}, {100, 45, 101, 55}}},
    {"over everything", {{-10, -10, 300, 300}},
     {{20, 90, 181, 91}, {20, 10, 181, 11}, {20, 10, 21, 91}, {180, 10, 181, 91}, {90, 50, 111, 51},
      {100, 40, 101, 61}}},
    {"empty box", {{40, 95, 45, 85}}, {}},
};

} // namespace

TEST(MarkCoverageTest, GivesBackTheCoveredStretchesOfEachMark)
{
    for (const Case& c : Cases) {
        SCOPED_TRACE(c.what);
        MarkCoverage coverage;
        coverage.Start(Marks, Area);
        for (const Rect& box : c.boxes)
            coverage.Cover(box);
        EXPECT_EQ(coverage.Take(), c.stretches);
        // Take hands the stretches over and clears them, so a second Take finds none.
        EXPECT_TRUE(coverage.Take().empty());
    }
}

TEST(MarkCoverageTest, MarksAreCutToTheArea)
{
    MarkCoverage coverage;
    // The first mark runs past both sides and is cut to x 0..199. The second lies below the area's
    // height of 100 and the third lies left of x 0, so neither yields a stretch.
    const std::vector<MarkCoverage::Mark> marks{{true, 90, -500, 500}, {true, 150, 0, 100}, {false, -1, 0, 100}};
    coverage.Start(marks, Area);
    coverage.Cover({-1000, -1000, 1000, 1000});
    EXPECT_EQ(coverage.Take(), (std::vector<Rect>{{0, 90, 200, 91}}));
}

TEST(MarkCoverageTest, StartingAgainForgetsWhatWasCovered)
{
    MarkCoverage coverage;
    coverage.Start(Marks, Area);
    coverage.Cover({40, 85, 45, 95});
    // Start clears what was covered before it, even when the marks are the same.
    coverage.Start(Marks, Area);
    EXPECT_TRUE(coverage.Take().empty());
}
