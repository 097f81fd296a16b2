// The selection drag's outlines come from the copies its release puts in
// place: for every kind, the outline shown just before the release is the
// outline of the committed entity where it now stands; a curve's handle
// outline is the curve the release makes. Every kind the view draws and a
// drag may move has its row in the drag table.

#include "SelectToolFixture.h"

#include "model/EntityKinds.h"
#include "platform/RecordingDc.h"

#include <string>
#include <vector>

namespace {

struct OutlineCase {
    const char* name;
    int16_t type;
    std::vector<double> values;
    std::vector<int16_t> codes;
    int16_t subtype = 0;
    const char* text = "";
};

// One entity of each kind, clear of lines A and B.
const OutlineCase OutlineCases[] = {
    {"point", EntityType::Point, {250, 150}, {10, 20}},
    {"line", EntityType::Line, {240, 140, 290, 170}, {10, 20, 11, 22}},
    {"horizontal_infinite_line", EntityType::HorizontalInfiniteLine, {240, 150, 290, 150}, {10, 20, 11, 22}},
    {"vertical_infinite_line", EntityType::VerticalInfiniteLine, {250, 140, 250, 190}, {10, 20, 11, 22}},
    {"infinite_line", EntityType::InfiniteLine, {240, 140, 290, 170}, {10, 20, 11, 22}},
    {"curve", EntityType::Curve, {240, 140, 260, 170, 290, 150}, {10, 20, 10, 20, 10, 20}},
    {"freehand_curve", EntityType::FreehandCurve, {240, 140, 250, 150, 262, 145, 270, 160}, {}},
    {"circle", EntityType::Circle, {260, 150, 20}, {10, 20, 40}},
    {"arc", EntityType::Arc, {260, 150, 20, 30, 200}, {10, 20, 40, 50, 51}, 1},
    {"clockwise_arc", EntityType::Arc, {260, 150, 20, 30, 200}, {10, 20, 40, 50, 51}, -1},
    {"ellipse", EntityType::Ellipse, {260, 150, 25, 12, 30}, {10, 20, 60, 61, 62}},
    {"elliptic_arc", EntityType::EllipticArc, {260, 150, 25, 12, 30, 10, 250}, {10, 20, 60, 61, 62, 50, 51}},
    {"text", EntityType::Text, {250, 150, 5, 4, 20}, {10, 20, 30, 40, 50}, 0, "ABC"},
    {"leader_text",
     EntityType::LeaderText,
     {250, 150, 5, 4, 0, 230, 130, 240, 145, 255, 145},
     {10, 20, 30, 40, 50, 60, 61, 70, 71, 80, 81},
     10,
     "AB"},
    {"fill", EntityType::Fill, {0, 0, 240, 140, 280, 140, 280, 180, 240, 180}, {0, 0, 10, 20, 10, 20, 10, 20, 10, 20}, 4},
    {"hatch",
     EntityType::Hatch,
     {5, 5, 0, 240, 140, 280, 180, 240, 140, 280, 140, 280, 180},
     {3, 0, 0, 60, 61, 62, 63, 10, 20, 10, 20, 10, 20}},
    {"image", EntityType::Image, {240, 140, 280, 170}, {10, 20, 11, 22}, 0, "picture.bmp"},
    {"polygon", EntityType::Polygon, {240, 140, 280, 140, 270, 175}, {}},
    {"group_header", EntityType::GroupHeader, {250, 150, 1, 0}, {10, 20, 10, 20}, 1},
};

class SelectToolDragOutlineTest : public SelectToolTest, public ::testing::WithParamInterface<OutlineCase> {
protected:
    SelectToolDragOutlineTest() { HideGrid(); }
    // The figure the tool has on screen, as drawing calls.
    std::vector<std::string> Figure()
    {
        platform::RecordingDc dc(800, 600);
        Tool().RedrawToolFigures(&h.View(), dc);
        return dc.Lines();
    }
};

TEST_P(SelectToolDragOutlineTest, MoveOutlineIsTheOutlineOfWhatTheReleasePutsInPlace)
{
    const OutlineCase& c = GetParam();
    EntityHeader header;
    header.type = c.type;
    header.subtype = c.subtype;
    header.count = static_cast<int16_t>(c.values.size());
    CEntityList& list = h.Doc().list;
    ASSERT_EQ(list.AddEntity(header, c.codes.data(), 0, c.values.data(), c.text), 0);
    h.Doc().snaps.AddEntityPoints(list.last);
    h.View().RedrawNow();

    Tool().SelectAll(&h.View());
    const platform::Point p = h.Client(25, 0), q{p.x + 60, p.y + 25};
    h.MoveAt(p);
    h.LeftDownAt(p);
    h.MoveAt(p);
    h.MoveAt(q);
    const std::vector<std::string> shown = Figure();
    ASSERT_FALSE(shown.empty());
    h.LeftUpAt(q);

    // Nothing drew the release elsewhere: line A's copy moved by the mouse.
    const GeoPoint v = CSelectTool::DragVector(&h.View(), p, q);
    const auto lines = h.Entities(EntityType::Line);
    ASSERT_FALSE(lines.empty());
    bool found = false;
    for (const CEntity* line : lines)
        found = found || line->values == std::vector<double>{v.x, v.y, 100 + v.x, v.y};
    ASSERT_TRUE(found);

    // The copies where they stand, grabbed without moving: the outline of
    // the committed entities.
    Tool().SelectAll(&h.View());
    const platform::Point moved = h.Client(25 + v.x, v.y);
    h.MoveAt(moved);
    h.LeftDownAt(moved);
    h.MoveAt(moved);
    ASSERT_EQ(Tool().m_dragKind, 0);
    EXPECT_EQ(Figure(), shown);
    h.LeftUpAt(moved);
}

INSTANTIATE_TEST_SUITE_P(EveryKind, SelectToolDragOutlineTest, ::testing::ValuesIn(OutlineCases),
                         [](const ::testing::TestParamInfo<OutlineCase>& info) { return std::string(info.param.name); });

// A curve whose ends meet is reshaped at both by a handle on them; the
// outline follows both as the release does.
TEST_F(SelectToolTest, ClosedCurveHandleOutlineIsTheCurveTheReleaseMakes)
{
    CEntity* curve = Add(EntityType::Curve, {200, 100, 260, 160, 320, 100, 200, 100}, {10, 20, 10, 20, 10, 20, 10, 20});
    h.View().RedrawNow();
    h.Click(200, 100);
    ASSERT_EQ(curve->state, EntityState::Selected);
    const platform::Point grab = h.Client(200, 100), to{grab.x - 30, grab.y + 20};
    h.MoveAt(grab);
    h.LeftDownAt(grab);
    ASSERT_EQ(Tool().m_dragKind, 1);
    h.MoveAt(grab);
    h.MoveAt(to);
    platform::RecordingDc dc(800, 600);
    Tool().RedrawToolFigures(&h.View(), dc);
    std::vector<long long> outline;
    for (const platform::DcRecord& r : dc.Records())
        if (r.op == "Polyline")
            outline = r.args;
    ASSERT_GE(outline.size(), 4u);
    // The curve's first and last points both stand at the handle.
    EXPECT_NEAR(outline[0], to.x, 1);
    EXPECT_NEAR(outline[1], to.y, 1);
    EXPECT_NEAR(outline[outline.size() - 2], to.x, 1);
    EXPECT_NEAR(outline[outline.size() - 1], to.y, 1);
    h.LeftUpAt(to);
}

TEST(SelectToolDragRows, EveryKindTheViewDrawsAndADragMovesHasARow)
{
    for (const EntityKind& kind : EntityKinds()) {
        if (!kind.Allows(KindAllows::Draw | KindAllows::Transform))
            continue;
        SCOPED_TRACE(kind.name);
        const CSelectTool::DragKindRow* row = CSelectTool::DragKindOf(kind.type);
        ASSERT_NE(row, nullptr);
        // A dimension's outline is drawn by its members.
        if (kind.type != EntityType::Dimension) {
            EXPECT_NE(row->moveOutline, nullptr);
        }
    }
}

} // namespace
