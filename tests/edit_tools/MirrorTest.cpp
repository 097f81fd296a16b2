// Mirroring with the move tool: mirror move and copy in a vertical or
// horizontal axis, arcs, elliptic arcs, texts, images and dimensions, the
// flip of a selection from the selection panel, protection and groups.

#include "common/ToolHarness.h"
#include "edit_tools/MoveToolFixture.h"

#include "edit_tools/MoveTool.h"
#include "model/Document.h"
#include "model/EntityList.h"
#include "model/SelectionBox.h"
#include "model/Settings.h"
#include "model/SnapPointList.h"
#include "resources/Resource.h"
#include "view/ToolList.h"
#include "view/ToolState.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <numbers>
#include <string>
#include <vector>

namespace {

class MirrorTest : public ::testing::Test {
protected:
    // Appends one entity, takes the header's value count from values.size() and expects AddEntity
    // to report 0. It then gives the same entity's points to the snap list. When the appended
    // entity sits under a dimension, the loop climbs the owners and returns the outermost
    // dimension, so a dimension test gets the dimension itself rather than its last member.
    CEntity* Add(int16_t type, int16_t subtype, std::vector<double> values, std::vector<int16_t> codes,
                 const char* text = "")
    {
        EntityHeader hd{type, subtype, 102, 0, static_cast<int16_t>(values.size())};
        EXPECT_EQ(h.Doc().list.AddEntity(hd, codes.data(), 0x00112233, values.data(), text), 0);
        h.Doc().snaps.AddEntityPoints(h.Doc().list.last);
        CEntity* e = h.Doc().list.last;
        while (e && e->owner && e->owner->type == EntityType::Dimension)
            e = e->owner;
        return e;
    }
    CEntity* AddLine(double x1, double y1, double x2, double y2)
    {
        return Add(EntityType::Line, 0, {x1, y1, x2, y2}, {10, 20, 11, 22});
    }
    // Marks everything and mirrors it about the axis through base.
    void Mirror(int subMode, GeoPoint base)
    {
        h.Select(12, subMode);
        h.Key(ID_SELECT_ALL);
        CMoveTool& tool = MoveTool();
        // The base goes into slot 2 of X and Y because MirrorSelection runs here without the click
        // that fills that slot in the mouse-driven test.
        tool.X[2] = base.x;
        tool.Y[2] = base.y;
        // Done right before the mirror so that the following ID_EDIT_UNDO and the undoState checks
        // concern this mirror.
        h.Doc().list.DiscardUndo(&h.Doc().snaps);
        // The second argument picks the axis: sub-modes 2 and 3 pass 0, an axis along y through
        // base.x, and 4 and 5 pass 1, an axis along x through base.y. The third argument is 1 for
        // the even sub-modes, which move, and 0 for the odd ones, which copy. With base (50, 0)
        // and sub-mode 2, x becomes 100 − x.
        tool.MirrorSelection(&h.View(), subMode >= 4 ? 1 : 0, subMode % 2 == 0 ? 1 : 0);
    }
    std::vector<const CEntity*> Live(int type) const { return LiveEntities(h, type); }
    // Selects every entity, sets CommandArgument and sends the selection panel's command;
    // arguments 3 and 4 are the two flips, and after the command the tests expect CommandArgument
    // back at 0.
    void Flip(int argument)
    {
        for (const CEntity* e : h.Entities())
            h.Doc().list.SetState(const_cast<CEntity*>(e), EntityState::Selected);
        CommandArgument = static_cast<int16_t>(argument);
        h.Key(ID_SELECTION_OPERATION);
    }

    ToolHarness h;
};

// A move in x = 50 maps 10 to 90 and 30 to 70 with y unchanged, and the list records a Replaced
// undo; undo brings back the very same entity object. A copy in y = 5 then maps y to 10 − y, so 0
// becomes 10 and 20 becomes −10. The copy leaves the source Normal and becomes the list's mark,
// and undo removes only the copy.
TEST_F(MirrorTest, LineMirrorMoveAndCopyWithTheirUndo)
{
    CEntity* line = AddLine(10, 0, 30, 20);
    Mirror(2, {50, 0});
    auto lines = Live(EntityType::Line);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0]->values, (std::vector<double>{90, 0, 70, 20}));
    EXPECT_EQ(h.Doc().list.undoState, UndoState::Replaced);
    h.Key(ID_EDIT_UNDO);
    lines = Live(EntityType::Line);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], line);
    EXPECT_EQ(line->values, (std::vector<double>{10, 0, 30, 20}));

    Mirror(5, {0, 5});
    lines = Live(EntityType::Line);
    ASSERT_EQ(lines.size(), 2u);
    // The source is still the first live line, so the copy is placed behind it.
    EXPECT_EQ(lines[0], line);
    EXPECT_EQ(line->state, EntityState::Normal);
    EXPECT_EQ(lines[1]->values, (std::vector<double>{10, 10, 30, -10}));
    EXPECT_EQ(h.Doc().list.mark, lines[1]);
    h.Key(ID_EDIT_UNDO);
    EXPECT_EQ(Live(EntityType::Line), (std::vector<const CEntity*>{line}));
}

// Hovering after the marking shows the axis preview. The click takes the axis at the clicked x for
// sub-mode 2, runs the mirror at once and clears InputPointCount. Sub-mode 4 is then ended by a
// right click instead.
TEST_F(MirrorTest, ClickedAxisWithPreviewAndPrompts)
{
    AddLine(10, 10, 30, 30);
    h.View().RedrawNow();
    const QImage before = h.Screen();
    h.Select(12, 2);
    h.Key(ID_SELECT_ALL);
    EXPECT_EQ(h.Prompt(), QStringLiteral("反転移動する基準位置を選んで下さい。"));
    MagnetEnabled = 0;
    h.Move(100, 150);
    EXPECT_TRUE(MoveTool().AxisShown());
    h.Move(120, 150);
    h.Click(120, 150);
    EXPECT_FALSE(MoveTool().AxisShown());
    EXPECT_EQ(InputPointCount, 0);
    EXPECT_EQ(h.Prompt(), QStringLiteral("水平反転 移動する図形要素を選んでください。"));
    // The axis is read back from X[2] rather than assumed, since the click goes through screen
    // coordinates; the mirrored start point must then be 2·x − 10, with y kept at 10.
    const double x = MoveTool().X[2];
    const auto lines = Live(EntityType::Line);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NEAR(lines[0]->values[0], 2 * x - 10, 1e-9);
    EXPECT_NEAR(lines[0]->values[1], 10, 1e-9);
    // No axis line is left on screen.
    EXPECT_EQ(h.Screen(), h.FreshRedraw());

    // The right button at step 2 erases the axis and cancels.
    h.Select(12, 4);
    h.Key(ID_SELECT_ALL);
    h.Move(100, 100);
    h.RightClick(100, 100);
    EXPECT_FALSE(MoveTool().AxisShown());
    EXPECT_EQ(InputPointCount, 0);
    EXPECT_EQ(h.Screen(), h.FreshRedraw());
    (void)before;
}

TEST_F(MirrorTest, ArcsEllipticArcsTextsAndImages)
{
    Add(EntityType::Arc, 1, {0, 0, 10, 0, 90}, {10, 20, 40, 50, 51});
    Add(EntityType::EllipticArc, 0, {0, 0, 20, 10, 30, 40, 100}, {10, 20, 60, 61, 62, 50, 51});
    Add(EntityType::Text, 0, {5, 5, 3, 2, 30}, {10, 20, 30, 40, 50}, "AB");
    Add(EntityType::Image, 0, {10, 10, 40, 30}, {10, 20, 11, 22}, "a.bmp");
    // All four entities are mirrored by a move in x = 0.
    Mirror(2, {0, 0});

    const auto arcs = Live(EntityType::Arc);
    ASSERT_EQ(arcs.size(), 1u);
    // Reflection in x = 0 maps an angle a to 180 − a, so the arc's start 0 becomes 180 and its end
    // 90 stays 90; the subtype's sign flips from 1 to −1 along with it.
    EXPECT_EQ(arcs[0]->subtype, -1);
    EXPECT_NEAR(arcs[0]->values[3], 180, 1e-9);
    EXPECT_NEAR(arcs[0]->values[4], 90, 1e-9);

    const auto ellipses = Live(EntityType::EllipticArc);
    ASSERT_EQ(ellipses.size(), 1u);
    const auto& ev = ellipses[0]->values;
    // The ellipse's rotation of 30 reflects to 150, and the check asks only that the rotation
    // lands within 0 to 180.
    EXPECT_GE(ev[4], 0.0);
    EXPECT_LE(ev[4], 180.0);
    // Start and end exchanged: the arc still runs counter-clockwise over
    // the reflected span.
    double span = ev[6] - ev[5];
    // The span is taken modulo 360 so that a start above the end still counts forward; 100 − 40 =
    // 60 before the mirror, and the same 60 is expected after it.
    if (span < 0)
        span += 360;
    EXPECT_NEAR(span, 60, 1e-3);

    const auto texts = Live(EntityType::Text);
    ASSERT_EQ(texts.size(), 1u);
    // The text's anchor x is negated, 5 becoming −5, while height, width and the angle of 30 come
    // through unchanged; the result carries the default text font.
    EXPECT_EQ(texts[0]->values, (std::vector<double>{-5, 5, 3, 2, 30}));
    EXPECT_EQ(texts[0]->font, DefaultTextFont);
    EXPECT_EQ(texts[0]->text, "AB");

    const auto images = Live(EntityType::Image);
    ASSERT_EQ(images.size(), 1u);
    // The rectangle (10, 10)–(40, 30) becomes (−40, 10)–(−10, 30): both x values are negated and
    // swapped, so the first corner keeps the smaller x.
    EXPECT_EQ(images[0]->values, (std::vector<double>{-40, 10, -10, 30}));
    EXPECT_EQ(images[0]->text, "a.bmp");
}

TEST_F(MirrorTest, DimensionsKeepTheirValueAndTakeTheirMirroredPlace)
{
    // Angle dimension about the origin from 0 to 90 degrees.
    CEntity* angle = Add(EntityType::Dimension, 6,
                         {0, 0, 0, 90, 3, 0, 10, 0, 0, 0, 0, 0, 0, 0, 20, 0, 90, 10, 10},
                         {30, 31, 32, 10, 11, 12, 13, 14, 15, 16, 18, 19, 23, 24, 25, 26, 27, 42, 43});
    // Add returns the dimension that owns the appended members, which is why the type check holds.
    ASSERT_NE(angle, nullptr);
    ASSERT_EQ(angle->type, EntityType::Dimension);
    // A horizontal chain of 22 points, values 10 apart.
    std::vector<double> chain = {0, 0, 0, 210, 3, 0, 10, 0, 0, 0, 0, 0, 0, 0, 0, 40};
    std::vector<int16_t> codes = {30, 31, 32};
    // Codes 30 to 32 and 10 to 22 head the chain. Each point then gets the pair 40 + 10i, 41 +
    // 10i, so the 22nd point carries 250 and 251.
    for (int16_t c = 10; c <= 22; ++c)
        codes.push_back(c);
    for (int i = 0; i < 22; ++i) {
        // The points run from x = 10 to x = 220 at y = 20, and 220 − 10 gives the 210 stored at
        // index 3.
        chain.insert(chain.end(), {10.0 + 10 * i, 20});
        codes.insert(codes.end(), {static_cast<int16_t>(40 + 10 * i), static_cast<int16_t>(41 + 10 * i)});
    }
    CEntity* chained = Add(EntityType::Dimension, 1, chain, codes);
    ASSERT_EQ(chained->type, EntityType::Dimension);
    std::vector<std::string> texts;
    // No plain text is added, so these are the member texts of the two dimensions before the
    // mirror.
    for (const CEntity* e : h.Entities(EntityType::Text))
        texts.push_back(e->text);

    Mirror(2, {0, 0});
    const auto dims = Live(EntityType::Dimension);
    ASSERT_EQ(dims.size(), 2u);
    // The angle dimension is rebuilt as a new object rather than edited in place. Its angles 0 and
    // 90 reflect to 180 and 90 and are stored as 90 to 180, while the value 90 at index 3 stays.
    EXPECT_NE(dims[0], angle);
    EXPECT_NEAR(dims[0]->values[15], 90, 1e-9);
    EXPECT_NEAR(dims[0]->values[16], 180, 1e-9);
    EXPECT_EQ(dims[0]->values[3], 90);

    const auto& v = dims[1]->values;
    ASSERT_EQ(v.size(), chain.size());
    // The reflected x values are −10 − 10i, stored in reverse so that x still rises along the
    // slots. Slot i holds the image of point 21 − i: −(10 + 10(21 − i)) = −220 + 10i. The codes
    // stay in slot order, 40 + 10i.
    for (int i = 0; i < 22; ++i) {
        EXPECT_NEAR(v[16 + 2 * i], -220.0 + 10 * i, 1e-9) << i;
        EXPECT_EQ(dims[1]->codes[16 + 2 * i], 40 + 10 * i);
    }
    // The members are built anew with the same texts.
    std::vector<std::string> after;
    for (const CEntity* e : Live(EntityType::Text))
        after.push_back(e->text);
    // Comparing whole vectors also checks that the rebuilt texts come in the same order as before.
    EXPECT_EQ(after, texts);
    for (const CEntity* e : Live(EntityType::Text))
        EXPECT_TRUE(e->owner == dims[0] || e->owner == dims[1]);
}

TEST_F(MirrorTest, FlipTwiceIsTheIdentityAndLeavesToolListAlone)
{
    AddLine(0, 0, 100, 40);
    Add(EntityType::Point, 0, {30, 70}, {10, 20});
    Add(EntityType::HorizontalInfiniteLine, 0, {0, 5, 10, 5}, {10, 20, 11, 22});
    const std::size_t tools = ToolList.GetCount();
    // For each argument the test flips once, checks that the selection box keeps its centre, flips
    // again and compares the full dump with the one taken before.
    for (int argument : {3, 4}) {
        SCOPED_TRACE(argument);
        const std::string before = Dump(h.Doc().list);
        // The entities are selected here only to measure the box; Flip selects them again itself.
        for (const CEntity* e : h.Entities())
            h.Doc().list.SetState(const_cast<CEntity*>(e), EntityState::Selected);
        const SelectionBoxResult box = SelectionBox(h.Doc().list, EntityState::Selected);
        Flip(argument);
        EXPECT_EQ(CommandArgument, 0);
        // The horizontal infinite line stays a single entity of its kind under either flip.
        EXPECT_EQ(h.Entities(EntityType::HorizontalInfiniteLine).size(), 1u);
        // The flip leaves every entity Normal, so all of them are selected again to measure the
        // flipped box.
        for (const CEntity* e : h.Entities())
            h.Doc().list.SetState(const_cast<CEntity*>(e), EntityState::Selected);
        const SelectionBoxResult flipped = SelectionBox(h.Doc().list, EntityState::Selected);
        EXPECT_NEAR(flipped.Centre().x, box.Centre().x, 1e-9);
        EXPECT_NEAR(flipped.Centre().y, box.Centre().y, 1e-9);
        Flip(argument);
        for (const CEntity* e : h.Entities())
            EXPECT_EQ(e->state, EntityState::Normal);
        EXPECT_EQ(Dump(h.Doc().list), before);
    }
    // Neither flip adds a tool to ToolList, so its count is the same after both arguments.
    EXPECT_EQ(ToolList.GetCount(), tools);
}

TEST_F(MirrorTest, ProtectionRefusesOnceAndKeepsTheList)
{
    AddLine(0, 0, 10, 0);
    AddLine(0, 10, 10, 10);
    // With ProtectionState at 1, every attempt below must show exactly one message and leave the
    // dump identical.
    h.Doc().ProtectionState = 1;
    // The tool's mirror move and copy.
    for (int subMode : {2, 3}) {
        h.Ui().clear();
        h.Select(12, subMode);
        h.Key(ID_SELECT_ALL);
        const std::string before = Dump(h.Doc().list);
        MoveTool().X[2] = 50;
        // The axis runs along y at x = 50. Sub-mode 2 passes 1 to move and sub-mode 3 passes 0 to
        // copy, as Mirror computes it.
        MoveTool().MirrorSelection(&h.View(), 0, subMode == 2 ? 1 : 0);
        EXPECT_EQ(h.Messages().size(), 1);
        EXPECT_EQ(Dump(h.Doc().list), before);
        // Escape ends the attempt so that the next sub-mode starts from a new selection.
        h.Key(ID_ESCAPE_KEY);
    }
    // The flip.
    h.Ui().clear();
    for (const CEntity* e : h.Entities())
        h.Doc().list.SetState(const_cast<CEntity*>(e), EntityState::Selected);
    const std::string before = Dump(h.Doc().list);
    CommandArgument = 3;
    h.Key(ID_SELECTION_OPERATION);
    EXPECT_EQ(h.Messages(), QStringList{QStringLiteral("この図面は、書きこみ禁止状態になっています。")});
    EXPECT_EQ(Dump(h.Doc().list), before);
}

TEST_F(MirrorTest, GroupImagesKeepTheNumberAndTheFlipReattachesThem)
{
    CEntity* a = AddLine(0, 0, 10, 0);
    // The header is added with two points. The line is then tied to it by hand, with both owner
    // and group number, which needs a nonzero group number from the header.
    CEntity* header = Add(EntityType::GroupHeader, 0, {0, 0, 1, 0}, {10, 20, 10, 20});
    a->owner = header;
    a->group = header->group;
    ASSERT_NE(header->group, 0);

    // A copy in x = 20. The copy keeps the group number but has no owner, and no second header
    // appears. Selecting the copy and flipping it with argument 4 sets the header as its owner
    // again.
    Mirror(3, {20, 0});
    auto lines = Live(EntityType::Line);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[1]->group, header->group);
    EXPECT_EQ(lines[1]->owner, nullptr);
    EXPECT_EQ(Live(EntityType::GroupHeader).size(), 1u);

    h.Doc().list.SetState(const_cast<CEntity*>(lines[1]), EntityState::Selected);
    CommandArgument = 4;
    h.Key(ID_SELECTION_OPERATION);
    lines = Live(EntityType::Line);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[1]->owner, header);
}

TEST_F(MirrorTest, LeaderTextsStandBesideTheirReflectedLeader)
{
    struct Case {
        int16_t subtype;
        std::vector<double> values;
        std::vector<double> anchor;
    };
    // "ABC" at height 2: w = 6, u = 1. Mirrored in x = 0.
    const std::vector<Case> cases = {
        // Shape 0: beside P2' on the side away from P1'.
        {0, {0, 0, 2, 1.5, 0, 10, 0, 20, 10}, {-27, 9}},
        {0, {0, 0, 2, 1.5, 0, -10, 0, -20, 10}, {21, 9}},
        // Shape 1: beside P3'.
        {10, {0, 0, 2, 1.5, 0, 10, 0, 20, 10, 30, 15}, {-37, 14}},
        // Shape 2: above P2'.
        {20, {0, 0, 2, 1.5, 0, 10, 0, 20, 10, 30, 15}, {-27, 11}},
    };
    // Each case copies a leader text mirrored in x = 0. In the first case P1 (10, 0) and P2 (20,
    // 10) become (−10, 0) and (−20, 10); the text stands away from P1', at x = −20 − w − u = −27
    // and y = 10 − u = 9. In the second case it stands right, at 20 + u = 21. Shape 1 stands
    // beside P3' (−30, 15), at −37 and 14. Shape 2 stands above P2', at y = 10 + 1 = 11.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.subtype);
        // Only the shapes with a third point carry 11 values, so only they get the extra code pair
        // 60, 61.
        std::vector<int16_t> codes = {10, 20, 30, 40, 50, 40, 41, 50, 51};
        if (c.values.size() == 11)
            codes.insert(codes.end(), {60, 61});
        CEntity* source = Add(EntityType::LeaderText, c.subtype, c.values, codes, "ABC");
        Mirror(3, {0, 0});
        // The copy is appended, so the list's last entity is the mirrored leader.
        const CEntity* image = h.Doc().list.last;
        ASSERT_NE(image, source);
        ASSERT_EQ(image->type, EntityType::LeaderText);
        ASSERT_EQ(image->values.size(), c.values.size());
        EXPECT_NEAR(image->values[0], c.anchor[0], 1e-9);
        EXPECT_NEAR(image->values[1], c.anchor[1], 1e-9);
        // Only the points' x values change: indices 5 and 7 are negated, index 4 keeps its value,
        // and the codes come over unchanged.
        EXPECT_NEAR(image->values[5], -c.values[5], 1e-9);
        EXPECT_NEAR(image->values[7], -c.values[7], 1e-9);
        EXPECT_EQ(image->values[4], c.values[4]);
        EXPECT_EQ(image->codes, source->codes);
        EXPECT_EQ(image->text, "ABC");
    }
}

TEST_F(MirrorTest, DistanceChainAndRadiusDimensions)
{
    // Distance: from (0, 0) to (43.3, 25), at 30 degrees.
    Add(EntityType::Dimension, 0, {0, 0, 0, 50, 3, 30, 10, 0, 0, 0, 0, 0, 0, 10, 0, 0, 43.3, 25},
        {30, 31, 32, 10, 11, 12, 13, 14, 15, 16, 18, 19, 21, 22, 40, 41, 50, 51});
    // Vertical chain of three points.
    Add(EntityType::Dimension, 2, {0, 0, 0, 20, 3, 90, 10, 0, 0, 0, 0, 0, 0, 0, 10, 0, 5, 0, 8, 10, 2, 20},
        {30, 31, 32, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 40, 41, 50, 51, 60, 61});
    // Radius 10 about (0, 0) towards (10, 0), one decimal: "R10.0".
    Add(EntityType::Dimension, 4, {0, 0, 0, 10, 2, 0, 10, 0, 0, 0, 0, 0, 5, 1, 0, 0, 10, 0},
        {30, 31, 32, 10, 11, 12, 13, 14, 15, 16, 18, 19, 42, 43, 40, 41, 50, 51});
    // A move in x = 5, so x becomes 10 − x.
    Mirror(2, {5, 0});
    const auto dims = Live(EntityType::Dimension);
    ASSERT_EQ(dims.size(), 3u);

    const auto& d = dims[0]->values;
    // The distance dimension's angle of 30 must come out as −30, within −90 to 90, which is 180 −
    // 30 = 150 brought back by 180; the value 50 at index 3 stays.
    EXPECT_GE(d[5], -90.0);
    EXPECT_LE(d[5], 90.0);
    EXPECT_NEAR(d[5], -30, 0.01);
    EXPECT_EQ(d[3], 50);

    const auto& c = dims[1]->values;
    // The chain's points (5, 0), (8, 10) and (2, 20) map under 10 − x to (5, 0), (2, 10) and (8,
    // 20) and keep their order. Its angle is expected as atan2(−10, 3) in degrees, about −73.3.
    EXPECT_NEAR(c[5], std::atan2(-10.0, 3.0) * 180 / std::numbers::pi, 1e-9);
    EXPECT_EQ((std::vector<double>(c.begin() + 16, c.end())), (std::vector<double>{5, 0, 2, 10, 8, 20}));

    const auto& r = dims[2]->values;
    // The radius dimension's centre (0, 0) becomes (10, 0) and its point (10, 0) becomes (0, 0).
    // Its angle stays 0, and indices 12 and 13 go from 5 and 1 to 0 and 2/3.
    EXPECT_NEAR(r[5], 0, 1e-9);
    EXPECT_EQ((std::vector<double>(r.begin() + 14, r.end())), (std::vector<double>{10, 0, 0, 0}));
    EXPECT_NEAR(r[12], 0, 1e-9);
    EXPECT_NEAR(r[13], 2.0 / 3, 1e-9);
}

TEST_F(MirrorTest, FillArcsRunTheOtherWayAndHatchBoxesStayOrdered)
{
    // A half disc: arc from (10, 0) counter-clockwise, then the vertex (-10, 0).
    Add(EntityType::Fill, 2, {0, 0, 0, 0, 10, 10, 0, -10, 0}, {0, 0, 0, 2, 3, 4, 5, 10, 20});
    Add(EntityType::Hatch, 0, {1, 1, 45, 0, 0, 10, 10, 5, 5, 5}, {1, 0, 0, 0, 0, 0, 0, 50, 51, 52});
    // A copy in x = 0.
    Mirror(3, {0, 0});
    const auto fills = Live(EntityType::Fill);
    ASSERT_EQ(fills.size(), 2u);
    // The copied fill's code at index 2 changes from 0 to 1. Its x values at indices 5 and 7 are
    // negated: 10 becomes −10 and −10 becomes 10.
    EXPECT_EQ(fills[1]->codes[2], 1);
    EXPECT_EQ(fills[1]->values, (std::vector<double>{0, 0, 0, 0, 10, -10, 0, 10, 0}));
    const auto hatches = Live(EntityType::Hatch);
    ASSERT_EQ(hatches.size(), 2u);
    // The hatch box (0, 0)–(10, 10) at indices 3 to 6 becomes (−10, 0)–(0, 10), with the x values
    // swapped so the first corner stays lower. Index 7 goes from 5 to −5, the angle 45 stays, and
    // the codes match the source's.
    EXPECT_EQ(hatches[1]->values, (std::vector<double>{1, 1, 45, -10, 0, 0, 10, -5, 5, 5}));
    EXPECT_EQ(hatches[1]->codes, hatches[0]->codes);
}

} // namespace

namespace {

// The drawing in order, each record by its address and what it holds.
std::vector<std::string> Records(const CEntityList& list)
{
    // Each record starts with the entity's address. A record therefore changes when an entity is
    // replaced by a new object, even if its type, state, values and text match, and the strings
    // come out in list order.
    std::vector<std::string> out;
    for (const CEntity* e = list.first; e; e = e->next) {
        std::string s = std::to_string(reinterpret_cast<std::uintptr_t>(e)) + " " + std::to_string(e->type) + "/" +
                        std::to_string(e->state) + ":";
        for (double v : e->values)
            s += std::to_string(v) + ",";
        out.push_back(s + e->text.str());
    }
    return out;
}

} // namespace

// One entity flipped alone among others, each kind in turn (an image's
// rectangle and a circle stay as they are about their own centre, a line
// turns), then Ctrl+Z and Ctrl+Z again: the undo gives back the records
// the flip found (the source again, at the end of the list as a replacing
// edit's undo puts it), the redo the flipped drawing.
TEST(MirrorFlipTest, AFlipOfOneEntityAloneIsUndoneAndRedone)
{
    const struct {
        const char* what;
        int16_t type;
        std::vector<double> values;
        std::vector<int16_t> codes;
        const char* text;
    } kinds[] = {
        {"image", EntityType::Image, {10, 10, 40, 30}, {10, 20, 11, 22}, "a.bmp"},
        {"circle", EntityType::Circle, {50, 50, 10}, {10, 20, 40}, ""},
        {"line", EntityType::Line, {10, 10, 40, 30}, {10, 20, 11, 22}, ""},
    };
    // Each kind runs with both flip arguments, each run in a harness of its own so that no state
    // carries over.
    for (const auto& k : kinds) {
        for (int argument : {3, 4}) {
            SCOPED_TRACE(std::string(k.what) + (argument == 3 ? " 左右反転" : " 上下反転"));
            ToolHarness t;
            CEntityList& list = t.Doc().list;
            const auto add = [&](int16_t type, std::vector<double> v, std::vector<int16_t> c, const char* text) {
                EntityHeader hd{type, 0, 102, 0, static_cast<int16_t>(v.size())};
                EXPECT_EQ(list.AddEntity(hd, c.data(), 0x00112233, v.data(), text), 0);
                t.Doc().snaps.AddEntityPoints(list.last);
                return list.last;
            };
            add(EntityType::Line, {0, 0, 100, 0}, {10, 20, 11, 22}, "");
            // The entity under test is the second of the three entities added, between two lines.
            CEntity* flipped = add(k.type, k.values, k.codes, k.text);
            add(EntityType::Line, {0, 100, 100, 100}, {10, 20, 11, 22}, "");
            t.Select(0, 0);
            t.View().RedrawNow();
            const std::vector<std::string> before = Records(list);

            // Only this entity is selected before the flip.
            list.SetState(flipped, EntityState::Selected);
            CommandArgument = static_cast<int16_t>(argument);
            t.Key(ID_SELECTION_OPERATION);
            const std::vector<std::string> after = Records(list);
            // The records carry addresses and list order as well as values, so they can differ
            // even where the flipped shape's numbers are unchanged.
            ASSERT_NE(after, before);
            EXPECT_TRUE(t.Doc().modified);

            t.Key(ID_EDIT_UNDO);
            // The undo may give a different order, so the records are compared sorted. The
            // addresses in them show that the source objects themselves come back, and the
            // source's record, before[2], is now last.
            std::vector<std::string> undone = Records(list), found = before;
            std::sort(undone.begin(), undone.end());
            std::sort(found.begin(), found.end());
            EXPECT_EQ(undone, found);
            EXPECT_EQ(Records(list).back(), before[2]);
            // A second ID_EDIT_UNDO acts as a redo here: the records, addresses and order
            // included, equal those taken right after the flip.
            t.Key(ID_EDIT_UNDO);
            EXPECT_EQ(Records(list), after);
            EXPECT_TRUE(t.ScreenIsFreshRedraw());
        }
    }
}
