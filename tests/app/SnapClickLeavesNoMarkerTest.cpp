// A click on a snap point, the magnet marker standing over it: whatever the
// click draws there (a pick in its colour, a mark, a new line) is drawn as a
// paint draws it, and the marker's pixels go with the marker. Before the
// pointer moves on and after, the screen is the drawing drawn afresh with
// what the step shows, and no pixel more.

#include "StepHarness.h"

#include <ostream>
#include <string>
#include <vector>

namespace {

// A palette row and the clicks it takes, the last on a snap point the
// marker stands over.
struct SnapClickCase {
    const char* name;
    int group, item;
    std::vector<At> clicks;
};

// Snap points: A's left end, B's top end, the box's bottom right corner.
constexpr At SnapA = ALeft, SnapB = BTop, SnapBoxCorner{BoxHigh.x, BoxLow.y};

const SnapClickCase Cases[] = {
    {"交点, A picked at its end", 1, 2, {SnapA}},
    {"交点, B picked at its end", 1, 2, {SnapB}},
    {"移動点, A picked at its end", 1, 3, {SnapA}},
    {"周長, the box picked at its corner", 7, 3, {SnapBoxCorner}},
    {"直線, ended on B's end", 2, 0, {SnapA, SnapB}},
};

void PrintTo(const SnapClickCase& c, std::ostream* os)
{
    *os << c.name;
}

class SnapClickLeavesNoMarkerTest : public StepHarness, public ::testing::WithParamInterface<SnapClickCase> {
protected:
    // The pointer comes over the point from beside it, so the marker
    // shows, and clicks there.
    void ClickOnMarker(At a)
    {
        Move(At{a.x + 0.3, a.y + 0.2});
        Move(a);
        ASSERT_NE(FindCurrentTool(), nullptr);
        ASSERT_NE(FindCurrentTool()->magnetKind, 0) << "the marker stands over the point";
        Click(a);
    }
};

TEST_P(SnapClickLeavesNoMarkerTest, TheScreenIsWhatAPaintDraws)
{
    const SnapClickCase& c = GetParam();
    FreshDrawing();
    ToolRow row{c.group, c.item, c.name, {}};
    Choose(row);
    for (At a : c.clicks)
        ClickOnMarker(a);
    EXPECT_EQ(ToolHarness::DifferingPixels(Screen(), Fresh(true)), 0)
        << "the screen after the click is the drawing drawn afresh with the step's figures";
    Move(At{Rest.x - 0.1, Rest.y});
    Move(Rest);
    EXPECT_EQ(ToolHarness::DifferingPixels(Screen(), Fresh(true)), 0)
        << "the marker taken away leaves nothing of itself";
}

INSTANTIATE_TEST_SUITE_P(Rows, SnapClickLeavesNoMarkerTest, ::testing::ValuesIn(Cases),
                         [](const ::testing::TestParamInfo<SnapClickCase>& info) {
                             return "g" + std::to_string(info.param.group) + "_" +
                                    std::to_string(info.param.item) + "_" + std::to_string(info.index);
                         });

} // namespace
