// What an undo draws back and what a tool draws as it adds look on the
// screen as a full paint of the view draws them: the grid shows through
// hatched fills and the gaps of patterned lines, and the sheet's dotted
// frame and origin mark lie over what was drawn.

#include "common/ToolHarness.h"

#include "model/EditDoor.h"
#include "model/EntityList.h"
#include "model/Settings.h"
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

namespace {

CEntity* AddLine(ToolHarness& h, double x1, double y1, double x2, double y2, int16_t style = 0)
{
    CEntity* e = h.AddValues(EntityType::Line, {x1, y1, x2, y2}, {10, 20, 11, 22});
    e->style = style;
    return e;
}

// Lines across every side of the frame and through the origin mark, in all
// five line types.
void AddLinesAcrossTheMarks(ToolHarness& h)
{
    for (int i = 0; i < 40; ++i) {
        const double x = 5 + 7 * i;
        const auto style = static_cast<int16_t>(i % 5 * 100);
        AddLine(h, x, -4, x + 3, 4, style);
        AddLine(h, x, 206, x, 214, style);
    }
    for (int i = 0; i < 25; ++i) {
        const double y = 5 + 8 * i;
        AddLine(h, -4, y, 4, y + 2, static_cast<int16_t>(i % 5 * 100));
        AddLine(h, 293, y, 301, y);
    }
    AddLine(h, 140, 100, 157, 110);
    AddLine(h, 148.5, 95, 148.5, 115, 100);
}

// Takes every line out of the drawing as a delete does, the screen painted
// afresh without them.
void DeleteAll(ToolHarness& h)
{
    for (CEntity* e = h.Doc().list.first; e; e = e->next)
        if (e->type == EntityType::Line)
            e->state = EntityState::Deleted;
    h.Doc().list.MoveDeletedToUndo();
    h.View().InvalidateDrawIndex();
    h.View().RedrawNow();
}

// A not-XOR stroke along the frame's lower side between two model x; drawn
// twice it leaves nothing.
void InvertAlongLowerSide(ToolHarness& h, platform::Dc& dc, double x0, double x1)
{
    const platform::Rop2 kept = dc.SetRop2(platform::Rop2::NotXorPen);
    const platform::Pen old = dc.SelectPen(platform::Pen::Make(platform::PenStyle::Solid, 1, platform::Rgb(200, 0, 0)));
    const int y = h.View().YToDevice(0);
    dc.MoveTo(h.View().XToDevice(x0), y);
    dc.LineTo(h.View().XToDevice(x1), y);
    dc.SelectPen(old);
    dc.SetRop2(kept);
}

void InvertAlongLowerSide(ToolHarness& h, double x0, double x1)
{
    auto dc = h.View().GetClientDc();
    InvertAlongLowerSide(h, *dc, x0, x1);
}

} // namespace

// Many entities drawn on the screen at once between paints (an undo, the
// selection of all, its clearing) end up under the frame and mark as a
// full paint draws them.
TEST(DrawnBackTest, ARunOfEntitiesLiesUnderTheMarksAsAPaintDrawsIt)
{
    const struct {
        const char* what;
        void (*act)(ToolHarness& h);
    } cases[] = {
        {"undo of their delete",
         [](ToolHarness& h) {
             DeleteAll(h);
             h.Key(ID_EDIT_UNDO);
         }},
        {"select all", [](ToolHarness& h) { h.Key(ID_SELECT_ALL); }},
        {"select all, then Esc",
         [](ToolHarness& h) {
             h.Key(ID_SELECT_ALL);
             h.View().RedrawNow();
             h.Key(ID_ESCAPE_KEY);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ToolHarness h;
        Stage(h, Shapes[0]);
        AddLinesAcrossTheMarks(h);
        h.View().RedrawNow();
        c.act(h);
        EXPECT_EQ(ToolHarness::DifferingPixels(h.Screen(), h.FreshRedraw()), 0);
    }
}

// The marks come back only where the entities were drawn: an inverted
// figure on the frame beside them, or between them, is not drawn over and
// goes when it is drawn again.
TEST(DrawnBackTest, AnInvertedFigureBesideTheDrawnEntitiesStaysWhole)
{
    ToolHarness h;
    Stage(h, Shapes[0]);
    AddLine(h, 100, -5, 100, 5);
    AddLine(h, 200, -5, 200, 5);
    h.View().RedrawNow();
    DeleteAll(h);
    const double px = 100.0 / (h.View().XToDevice(200) - h.View().XToDevice(100));  // one pixel in mm
    // A few pixels beside the first line, and between the two.
    InvertAlongLowerSide(h, 100 + 4 * px, 100 + 9 * px);
    InvertAlongLowerSide(h, 140, 160);

    h.Key(ID_EDIT_UNDO);
    ASSERT_EQ(h.Entities().size(), 2u);
    InvertAlongLowerSide(h, 100 + 4 * px, 100 + 9 * px);
    InvertAlongLowerSide(h, 140, 160);
    EXPECT_EQ(ToolHarness::DifferingPixels(h.Screen(), h.FreshRedraw()), 0);
}

// Marks owed over an entity are drawn before an inverted figure comes over
// them, on the entity's DC or on another DC of the view.
TEST(DrawnBackTest, MarksOwedComeBeforeAnInvertedFigure)
{
    for (const bool sameDc : {true, false}) {
        SCOPED_TRACE(sameDc ? "same DC" : "another DC");
        ToolHarness h;
        Stage(h, Shapes[0]);
        // In the drawing, not yet on the screen.
        CEntity* line = AddLine(h, 150, -5, 150, 5);
        {
            auto dc = h.View().GetClientDc();
            h.View().DrawEntity(*dc, line, EntityState::Normal);
            if (sameDc)
                InvertAlongLowerSide(h, *dc, 140, 160);
            else
                InvertAlongLowerSide(h, 140, 160);
        }
        InvertAlongLowerSide(h, 140, 160);
        EXPECT_EQ(ToolHarness::DifferingPixels(h.Screen(), h.FreshRedraw()), 0);
    }
}

namespace {

// The layer table as the layer list leaves it: the process-wide table, which
// a test puts back as it found it.
class LayerListUse {
public:
    LayerListUse() : count_(LayerCount), current_(CurrentLayer), states_(LayerStates), argument_(CommandArgument) {}
    ~LayerListUse()
    {
        LayerCount = count_;
        CurrentLayer = current_;
        LayerStates = states_;
        CommandArgument = argument_;
    }
    LayerListUse(const LayerListUse&) = delete;
    LayerListUse& operator=(const LayerListUse&) = delete;

    // What the layer list does when a layer is chosen or hidden (hidden < 0:
    // none): the view takes the table and paints.
    static void Apply(ToolHarness& h, int current, int hidden)
    {
        CurrentLayer = static_cast<int16_t>(current);
        if (hidden >= 0)
            LayerStates[static_cast<std::size_t>(hidden)] = 0;
        CommandArgument = 1;
        h.Key(ID_UPDATE_LAYERS);
    }

private:
    int16_t count_, current_;
    SettingsLayerStates states_;
    int16_t argument_;
};

// A record of what an entity holds, to add again or changed.
EntityRecord RecordOf(const CEntity& e)
{
    EntityRecord r;
    r.header = {e.type, e.subtype, e.style, e.layer, e.count};
    r.codes = e.codes.ToVector();
    r.values = e.values.ToVector();
    r.colour = e.colour;
    r.text = e.text.str();
    r.font = e.font.str();
    return r;
}

// The record of a line or a fill moved 150 mm to the right, clear of where
// it stood (so that no repaint of the one covers the other).
EntityRecord Shifted(const CEntity& e)
{
    EntityRecord r = RecordOf(e);
    const std::size_t from = e.type == EntityType::Fill ? 2 : 0;
    for (std::size_t i = from; i < r.values.size(); i += 2)
        r.values[i] += 150;
    return r;
}

// The edits whose undo or redo draws entities back, each through the
// drawing's door as the tools make them; true when the step is recorded.
bool DeleteAll(COrvikCadDoc& doc, const std::vector<CEntity*>& on)
{
    EditDoor door(doc);
    for (CEntity* e : on)
        door.Delete(e);
    door.FinishDeleted();
    return doc.list.undoState == UndoState::Removed;
}

// The entities go, and come back as one run of copies.
bool DeleteAndAddAgain(COrvikCadDoc& doc, const std::vector<CEntity*>& on)
{
    std::vector<EntityRecord> records;
    for (CEntity* e : on)
        records.push_back(RecordOf(*e));
    DeleteAll(doc, on);
    EditDoor door(doc);
    for (const EntityRecord& r : records)
        door.Add(r);
    return door.FinishAdded() && doc.list.undoState == UndoState::Normal;
}

bool ReplaceAll(COrvikCadDoc& doc, const std::vector<CEntity*>& on)
{
    EditDoor door(doc);
    for (CEntity* e : on)
        door.Replace(e, Shifted(*e));
    door.FinishReplacing();
    return doc.list.undoState == UndoState::Replaced;
}

// An edit, and how many undos follow it before the undo or redo whose
// drawing back a test looks at.
struct DrawBackStep {
    const char* what;
    bool (*edit)(COrvikCadDoc& doc, const std::vector<CEntity*>& on);
    int undos;
};
const DrawBackStep DrawBackSteps[] = {
    {"undo of a delete", DeleteAll, 0},
    {"redo of an add", DeleteAndAddAgain, 1},
    {"undo of a replace", ReplaceAll, 0},
    {"redo of a replace", ReplaceAll, 1},
};

} // namespace

// What an undo or a redo brings back on a layer that is hidden meanwhile
// stays off the screen, as a paint leaves it; what it brings back on a shown
// layer is drawn. Each step of the undo draws back one way: the delete's
// entities, the add's run, the replaced entities, the replacing run.
TEST(DrawnBackTest, NothingOfAHiddenLayerIsDrawnBack)
{
    const Shape& fill = Shapes[0];
    // Each step's undos come before the layer is hidden; then one more.
    for (const DrawBackStep& c : DrawBackSteps) {
        SCOPED_TRACE(c.what);
        LayerListUse table;
        ToolHarness h;
        Stage(h, fill);
        LayerListUse::Apply(h, 1, -1);
        // On layer 1, to be hidden: lines and a hatched fill; on layer 2,
        // shown: a line.
        std::vector<CEntity*> edited;
        for (int i = 0; i < 6; ++i)
            edited.push_back(h.AddValues(EntityType::Line, {20.0 + 20 * i, 20, 30.0 + 20 * i, 190}, {10, 20, 11, 22}, 1));
        EntityHeader hd = HeaderOf(fill);
        hd.layer = 1;
        edited.push_back(h.AddRecord(hd, fill.codes.data(), 0, fill.values.data()));
        edited.push_back(h.AddValues(EntityType::Line, {10, 100, 130, 120}, {10, 20, 11, 22}, 2));
        h.View().RedrawNow();
        ASSERT_TRUE(c.edit(h.Doc(), edited));
        for (int i = 0; i < c.undos; ++i)
            h.Key(ID_EDIT_UNDO);
        h.View().RedrawNow();

        LayerListUse::Apply(h, 0, 1);
        ASSERT_TRUE(h.ScreenIsFreshRedraw());
        h.Key(ID_EDIT_UNDO);
        std::size_t onLayer1 = 0;
        for (const CEntity* e : h.Entities())
            onLayer1 += e->layer == 1;
        ASSERT_EQ(onLayer1, 7u);
        EXPECT_EQ(ToolHarness::DifferingPixels(h.Screen(), h.FreshRedraw()), 0);
    }
}

// What an undo or a redo brings back on a shown layer that is not the
// current one lies under the current layer, as a paint draws the other
// layers first: lines of layer 1 come back across a solid fill of layer 0,
// which stays whole over them.
TEST(DrawnBackTest, WhatComesBackOnAnotherLayerLiesUnderTheCurrentOne)
{
    // Each step's undos come before layer 0 becomes current; then one more.
    for (const DrawBackStep& c : DrawBackSteps) {
        SCOPED_TRACE(c.what);
        LayerListUse table;
        ToolHarness h;
        Stage(h, Shapes[0]);
        LayerListUse::Apply(h, 1, -1);
        std::vector<CEntity*> edited;
        for (int i = 0; i < 6; ++i)
            edited.push_back(h.AddValues(EntityType::Line, {20.0 + 20 * i, 20, 30.0 + 20 * i, 190}, {10, 20, 11, 22}, 1));
        // Across where they stand and where a replace puts them.
        const double fill[10] = {0, 0, 10, 60, 290, 60, 290, 150, 10, 150};
        EntityHeader hd{EntityType::Fill, 4, 0, 0, 10};
        h.AddRecord(hd, FourVertices.data(), platform::Rgb(0, 160, 0), fill);
        h.View().RedrawNow();
        ASSERT_TRUE(c.edit(h.Doc(), edited));
        for (int i = 0; i < c.undos; ++i)
            h.Key(ID_EDIT_UNDO);
        h.View().RedrawNow();

        LayerListUse::Apply(h, 0, -1);
        ASSERT_TRUE(h.ScreenIsFreshRedraw());
        h.Key(ID_EDIT_UNDO);
        std::size_t onLayer1 = 0;
        for (const CEntity* e : h.Entities())
            onLayer1 += e->layer == 1;
        ASSERT_EQ(onLayer1, 6u);
        EXPECT_EQ(ToolHarness::DifferingPixels(h.Screen(), h.FreshRedraw()), 0);
    }
}
