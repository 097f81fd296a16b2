// What an undo draws back and what a tool draws as it adds look on the
// screen as a full paint of the view draws them: the grid shows through
// hatched fills and the gaps of patterned lines, and the sheet's dotted
// frame and origin mark lie over what was drawn.

#include "common/ToolHarness.h"

#include "model/EntityList.h"
#include "resources/Resource.h"
#include "toolkit/ToolEdit.h"

#include <vector>

namespace {

// A record in the drawing's millimetres: the sheet is A4 at 1:1, its frame
// from (0, 0) to (297, 210), the origin mark at (148.5, 105).
struct Shape {
    const char* name;
    int16_t gridStyle;  // line type x 100 + kind (0 lines, 1 dots, 2 crosses)
    int16_t type, subtype, style;
    std::vector<int16_t> codes;
    std::vector<double> values;
};

const std::vector<int16_t> FourVertices{0, 0, 10, 20, 10, 20, 10, 20, 10, 20};
const std::vector<int16_t> LineCodes{10, 20, 11, 22};

const Shape Shapes[] = {
    {"cross-hatched fill over grid lines", 0, EntityType::Fill, 4, 300, FourVertices,
     {0, 0, 20, 20, 95, 20, 95, 80, 20, 80}},
    {"diagonally hatched fill over grid dots", 1, EntityType::Fill, 4, 600, FourVertices,
     {0, 0, 120, 30, 190, 30, 190, 90, 120, 90}},
    {"dashed polygon across grid lines", 0, EntityType::Polygon, 0, 200, {10, 20, 10, 20, 10, 20},
     {25, 25, 135, 45, 70, 110}},
    {"dash-dot-dot polygon across grid crosses", 2, EntityType::Polygon, 0, 400, {10, 20, 10, 20, 10, 20},
     {25, 105, 165, 15, 230, 60}},
    {"line along the frame's lower side", 0, EntityType::Line, 0, 0, LineCodes, {40, 0, 180, 0}},
    {"dotted line on the frame's left side", 1, EntityType::Line, 0, 100, LineCodes, {0, 30, 0, 200}},
    {"hatched fill over the frame's corner", 1, EntityType::Fill, 4, 100, FourVertices,
     {275, 190, 300, 190, 300, 216, 275, 216}},
    {"line through the origin mark", 0, EntityType::Line, 0, 0, LineCodes, {130, 105, 170, 105}},
};

EntityHeader HeaderOf(const Shape& s)
{
    EntityHeader hd;
    hd.type = s.type;
    hd.subtype = s.subtype;
    hd.style = s.style;
    hd.count = static_cast<int16_t>(s.values.size());
    return hd;
}

// The grid shown every 10 mm in the shape's look, frame and mark on, the
// screen painted afresh.
void Stage(ToolHarness& h, const Shape& s)
{
    CEntity* grid = h.Doc().list.first;
    ASSERT_TRUE(grid && grid->type == EntityType::Grid);
    grid->subtype = 1;
    grid->style = s.gridStyle;
    grid->values[2] = 10;
    ShowDrawingRange = 1;
    ShowOriginMark = 1;
    h.View().RedrawNow();
    // The whole sheet is in the client.
    for (const platform::Point p : {h.Client(0, 0), h.Client(297, 210)}) {
        ASSERT_GE(p.x, 0);
        ASSERT_GE(p.y, 0);
        ASSERT_LT(p.x, h.View().Buffer().Width());
        ASSERT_LT(p.y, h.View().Buffer().Height());
    }
}

} // namespace

TEST(DrawnBackTest, UndoOfADeleteDrawsTheEntityBackAsAPaintDoes)
{
    for (const Shape& s : Shapes) {
        SCOPED_TRACE(s.name);
        ToolHarness h;
        Stage(h, s);
        CEntity* e = h.AddRecord(HeaderOf(s), s.codes.data(), 0, s.values.data());
        h.View().RedrawNow();
        const QImage shown = h.Screen();

        e->state = EntityState::Deleted;
        h.Doc().list.MoveDeletedToUndo();
        h.View().InvalidateDrawIndex();
        h.View().RedrawNow();
        ASSERT_TRUE(h.Entities().empty());
        ASSERT_NE(h.Screen(), shown);

        h.Key(ID_EDIT_UNDO);
        ASSERT_EQ(h.Entities().size(), 1u);
        const QImage back = h.Screen();
        EXPECT_EQ(ToolHarness::DifferingPixels(back, h.FreshRedraw()), 0);
        EXPECT_EQ(ToolHarness::DifferingPixels(back, shown), 0);
    }
}

TEST(DrawnBackTest, WhatAToolAddsIsDrawnAsAPaintDrawsIt)
{
    for (const Shape& s : Shapes) {
        SCOPED_TRACE(s.name);
        ToolHarness h;
        Stage(h, s);
        {
            ToolEdit edit(&h.View());
            ASSERT_TRUE(edit.Add(HeaderOf(s), s.codes.data(), 0, s.values.data(), {}, {}));
        }
        ASSERT_EQ(h.Entities().size(), 1u);
        EXPECT_EQ(ToolHarness::DifferingPixels(h.Screen(), h.FreshRedraw()), 0);
    }
}
