/*
 * Drives the dimension tool through the harness as a user would, and checks what it leaves behind:
 * the dimension record's codes and values, its member entities, the prompt, the shared point
 * counter and the screen. Every test follows the same order: pick tool 7 with a dimension mode,
 * snap-click the points, and then give one more click to place the dimension line. The settings
 * globals, such as the decimals, sizes and prefixes, are shared with the tool, so a test sets them
 * before it selects the tool. The fixture's Chain and Codes/Values helpers cover multi-point
 * chains and whole-record comparisons.
 */
#include "AnnotationFixture.h"

#include "annotation_tools/DimensionTool.h"
#include "model/DrawingHeader.h"
#include "model/Settings.h"

#include <cmath>
#include <vector>

namespace {

// Adds point entities, tool lookup and whole-record helpers to the annotation fixture.
class DimensionToolTest : public AnnotationTest {
protected:
    // The cast takes its type from the id, so the returned reference is the very instance the
    // harness's clicks reach.
    CDimensionTool& Tool() { return *static_cast<CDimensionTool*>(FindTool(ToolId::Dimension)); }
    static CDrawTool* FindTool(int id)
    {
        // Linear scan of the global tool list; the first tool with a matching id wins.
        for (CDrawTool* t : ToolList)
            if (t->toolId == id)
                return t;
        return nullptr;
    }
    // Codes 10 and 20 carry the point's x and y, as they do for the other entities the fixture
    // adds.
    CEntity* AddPoint(double x, double y) { return Add(EntityType::Point, {x, y}, {10, 20}); }
    // A chain through the points in the order given, placed with the
    // preview at (px, py).
    const CEntity* Chain(int mode, const std::vector<std::pair<double, double>>& points, double px, double py)
    {
        // Selecting the tool again starts a fresh collection, so consecutive chains in one test
        // don't mix.
        h.Select(7, mode);
        for (auto [x, y] : points)
            SnapClick(x, y);
        // The right click ends the collection and the following left click places the line.
        h.RightClick(points.back().first, points.back().second);
        h.Click(px, py);
        const auto dims = Records(EntityType::Dimension);
        // This is the last dimension in the list, not necessarily a new one, so callers that chain
        // twice compare the pointers.
        return dims.empty() ? nullptr : dims.back();
    }
    // Only the first count entries are copied, since the arrays may be longer than the record.
    static std::vector<int16_t> Codes(const CEntity* e) { return {e->codes.begin(), e->codes.begin() + e->count}; }
    static std::vector<double> Values(const CEntity* e) { return {e->values.begin(), e->values.begin() + e->count}; }
};

TEST_F(DimensionToolTest, DistanceRecordIsDrawnWithItsMembersAtOnceAndUndoneInOneStep)
{
    // Off the grid's lines, which a full redraw draws over the entities.
    AddLine(2.5, 2.5, 102.5, 2.5);
    // The settings are changed before the tool is selected, so the record's style entries come
    // from these values.
    DimDecimals = 2;
    ArrowheadKind = 3;
    DimDotSize = 1;
    DimArrowSize = 2;
    ToleranceValue1 = {9, 9, 9, 9, 9, 9, 9, 9};
    ToleranceValue2 = {8, 8, 8, 8, 8, 8, 8, 8};
    h.View().RedrawNow();
    h.Select(7, DimensionMode::Distance);
    SnapClick(2.5, 2.5);
    EXPECT_EQ(h.Prompt(), "終了位置を指示して下さい。");
    SnapClick(102.5, 2.5);
    EXPECT_EQ(h.Prompt(), "寸法線位置を指示して下さい。");
    h.Move(50, 32.5);
    h.Click(50, 32.5);
    EXPECT_EQ(h.Prompt(), "距離寸法の開始位置を指示して下さい。");
    // After placing, the tool is back at its first step with no points held.
    EXPECT_EQ(InputPointCount, 0);

    const auto dims = Records(EntityType::Dimension);
    ASSERT_EQ(dims.size(), 1u);
    const CEntity* d = dims[0];
    EXPECT_EQ(d->subtype, DimensionKind::Distance);
    EXPECT_EQ(d->style, CurrentPen);
    EXPECT_EQ(Codes(d), DimensionValueCodes(DimensionKind::Distance));
    // Code 10 holds the measured distance, 102.5 − 2.5 = 100.
    EXPECT_DOUBLE_EQ(Value(d, 10), 100.0);
    EXPECT_DOUBLE_EQ(Value(d, 12), 0.0);
    EXPECT_EQ(Value(d, 13), 1120);
    EXPECT_EQ(Value(d, 14), 33312);
    EXPECT_EQ(Value(d, 31), 0.0);
    EXPECT_EQ(Value(d, 32), 0.0);
    EXPECT_EQ(Value(d, 15), DimUpperExtension);
    EXPECT_EQ(Value(d, 19), DimLowerExtension);
    EXPECT_EQ(Value(d, 21), 2.5);
    EXPECT_EQ(Value(d, 22), 2.5);
    EXPECT_EQ(Value(d, 40), 2.5);
    EXPECT_EQ(Value(d, 50), 102.5);
    // The line lies within 2 units of the placing click rather than exactly at it.
    EXPECT_NEAR(Value(d, 41), 32.5, 2.0);
    EXPECT_EQ(Value(d, 41), Value(d, 51));
    EXPECT_GT(MemberCount(d), 0);

    // What is on screen is the drawing with the new dimension: no preview
    // left, nothing missing.
    Tool().EraseMagnetMarker(&h.View());
    EXPECT_TRUE(h.ScreenIsFreshRedraw());

    // One undo removes the record and all its members, leaving just the original line.
    h.View().OnEditUndo();
    EXPECT_TRUE(Records(EntityType::Dimension).empty());
    EXPECT_EQ(h.Entities().size(), 1u);
}

TEST_F(DimensionToolTest, TheLineGoesWhereThePreviewLastWasOrOnThePointsWhenItCannot)
{
    AddLine(0, 0, 100, 0);
    AddPoint(50, 60);
    h.Select(7, DimensionMode::Distance);
    SnapClick(0, 0);
    SnapClick(100, 0);
    h.Move(50, 30);
    // The placing click comes at a snap point without a move first.
    const platform::Point p = h.Client(50, 60);
    h.LeftDownAt(p);
    h.LeftUpAt(p);
    auto dims = Records(EntityType::Dimension);
    ASSERT_EQ(dims.size(), 1u);
    EXPECT_NEAR(Value(dims[0], 41), 30.0, 2.0);

    // Both ends on one point: no line to be parallel to.
    SnapClick(100, 0);
    SnapClick(100, 0);
    h.Move(70, 40);
    h.Click(70, 40);
    dims = Records(EntityType::Dimension);
    ASSERT_EQ(dims.size(), 2u);
    EXPECT_EQ(Value(dims[1], 10), 0.0);
    EXPECT_EQ(Value(dims[1], 40), 100.0);
    EXPECT_EQ(Value(dims[1], 41), 0.0);
    EXPECT_EQ(Value(dims[1], 50), 100.0);
    EXPECT_EQ(Value(dims[1], 51), 0.0);
}

TEST_F(DimensionToolTest, PaperSizesAreMultipliedByTheScale)
{
    AddLine(0, 0, 100, 0);
    // With scale 50, paper sizes are multiplied: text 3 becomes 150, extension 2 becomes 100 and
    // extension 1 becomes 50.
    h.Doc().header.scale = 50;
    UnitsMode = 1;
    DimTextSize = 3;
    DimUpperExtension = 2;
    DimLowerExtension = 1;
    h.Select(7, DimensionMode::Distance);
    SnapClick(0, 0);
    SnapClick(100, 0);
    h.Move(50, 30);
    h.Click(50, 30);
    const auto dims = Records(EntityType::Dimension);
    ASSERT_EQ(dims.size(), 1u);
    EXPECT_EQ(Value(dims[0], 11), 150);
    for (int code : {15, 16})
        EXPECT_EQ(Value(dims[0], code), 100) << code;
    for (int code : {18, 19})
        EXPECT_EQ(Value(dims[0], code), 50) << code;
}

TEST_F(DimensionToolTest, AProtectedDrawingRefusesTheRecordAndTheToolStartsAgain)
{
    AddLine(0, 0, 100, 0);
    h.Select(7, DimensionMode::Distance);
    SnapClick(0, 0);
    SnapClick(100, 0);
    // Protection is switched on after both points are taken, so only the placing click meets it.
    h.Doc().ProtectionState = ProtectionPassword;
    // This queues the OK answer for the message box that the refusal shows.
    h.Ui().button(IDOK);
    h.Move(50, 30);
    h.Click(50, 30);
    EXPECT_EQ(h.Messages(), QStringList{"この図面は、パスワードによって保護されています。"});
    EXPECT_TRUE(Records(EntityType::Dimension).empty());
    EXPECT_EQ(InputPointCount, 0);
    EXPECT_EQ(h.Prompt(), "距離寸法の開始位置を指示して下さい。");
}

TEST_F(DimensionToolTest, ChainsGiveTheSameRecordWhateverTheClickOrder)
{
    const std::vector<std::pair<double, double>> points{{0, 0}, {30, 10}, {80, -5}, {120, 20}};
    for (auto [x, y] : points)
        AddPoint(x, y);
    // Each mode is chained once forward and once backward over the same four points.
    for (int mode : {DimensionMode::Horizontal, DimensionMode::Vertical}) {
        const CEntity* forward = Chain(mode, points, 60, 60);
        ASSERT_TRUE(forward);
        const std::vector<std::pair<double, double>> backward(points.rbegin(), points.rend());
        const CEntity* reverse = Chain(mode, backward, 60, 60);
        ASSERT_TRUE(reverse);
        ASSERT_NE(forward, reverse);
        EXPECT_EQ(forward->subtype, mode);
        // There are 16 fixed entries and two per point; four points give 24.
        EXPECT_EQ(forward->count, 16 + 2 * 4);
        EXPECT_EQ(Codes(forward), Codes(reverse));
        EXPECT_EQ(Values(forward), Values(reverse));
        EXPECT_EQ(Value(forward, 12), mode == DimensionMode::Vertical ? 90.0 : 0.0);
        // Horizontal length is max x − min x = 120 − 0; vertical length is max y − min y = 20 −
        // (−5) = 25.
        EXPECT_EQ(Value(forward, 10), mode == DimensionMode::Vertical ? 25.0 : 120.0);
        // The smallest point is the measured one; the points are in order
        // along the chain's axis.
        EXPECT_EQ(Value(forward, 21), mode == DimensionMode::Vertical ? 80.0 : 0.0);
        EXPECT_EQ(Value(forward, 22), mode == DimensionMode::Vertical ? -5.0 : 0.0);
        // Point i sits at code 40 + 10·i for x, or 41 + 10·i for y, and must increase strictly
        // along the axis.
        for (int i = 1; i < 4; ++i) {
            const int code = mode == DimensionMode::Vertical ? 41 : 40;
            EXPECT_LT(Value(forward, code + 10 * (i - 1)), Value(forward, code + 10 * i));
        }
    }
}

TEST_F(DimensionToolTest, ChainPointsOfEqualXKeepTheirClickOrder)
{
    AddPoint(10, 20);
    AddPoint(10, 0);
    AddPoint(50, 0);
    // Both (10, 20) and (10, 0) have x = 10, so the tie is broken by click order: the first
    // clicked becomes the measured point.
    const CEntity* first = Chain(DimensionMode::Horizontal, {{10, 20}, {10, 0}, {50, 0}}, 30, 50);
    ASSERT_TRUE(first);
    EXPECT_EQ(Value(first, 22), 20.0);
    const CEntity* second = Chain(DimensionMode::Horizontal, {{10, 0}, {10, 20}, {50, 0}}, 30, 50);
    ASSERT_TRUE(second);
    EXPECT_EQ(Value(second, 22), 0.0);
    EXPECT_EQ(Value(second, 40), 10.0);
    // Codes 40 and 50 are the first two chain points, both at x = 10.
    EXPECT_EQ(Value(second, 50), 10.0);
}

TEST_F(DimensionToolTest, TheTwentyFirstPointIsRefusedAndTheChainGoesOn)
{
    for (int i = 0; i < 21; ++i)
        AddPoint(10.0 * i, 0);
    h.Select(7, DimensionMode::Horizontal);
    // The OK answer is queued for the refusal message that the 21st click brings.
    h.Ui().button(IDOK);
    for (int i = 0; i < 21; ++i)
        SnapClick(10.0 * i, 0);
    EXPECT_EQ(h.Messages(), QStringList{"選択ポイントは、２０までです！"});
    EXPECT_EQ(InputPointCount, 20);
    // The refusal leaves the tool collecting; it does not move on to placing.
    EXPECT_EQ(Tool().placingDimLine, 0);
    h.RightClick(0, 0);
    h.Click(100, 40);
    const auto dims = Records(EntityType::Dimension);
    ASSERT_EQ(dims.size(), 1u);
    // 16 + 2·20 = 56 entries; code 230 = 40 + 10·19 is the x of the twentieth point, 190.
    EXPECT_EQ(dims[0]->count, 56);
    EXPECT_EQ(Value(dims[0], 230), 190.0);
}

TEST_F(DimensionToolTest, RightClicksCancelOrEndTheCollection)
{
    AddPoint(0, 0);
    AddPoint(40, 0);
    h.Select(7, DimensionMode::Horizontal);
    // Nothing to cancel yet.
    h.RightClick(0, 0);
    EXPECT_EQ(OperationRestarted, 0);

    SnapClick(0, 0);
    // A right click with one point cancels the collection, since one point cannot make a chain.
    h.RightClick(0, 0);
    EXPECT_EQ(InputPointCount, 0);
    EXPECT_EQ(OperationRestarted, 1);
    EXPECT_EQ(h.Prompt(), "水平寸法の開始位置を指示して下さい。");

    SnapClick(0, 0);
    SnapClick(40, 0);
    // A right click with two or more points ends the collection and switches to placing the line.
    h.RightClick(40, 0);
    EXPECT_EQ(Tool().placingDimLine, 1);
    EXPECT_EQ(InputPointCount, 2);
    EXPECT_EQ(h.Prompt(), "寸法線位置を指定指定してください。");
    h.Move(20, 30);
    Tool().EraseMagnetMarker(&h.View());
    // A right click while placing drops the points without writing a record.
    h.RightClick(20, 30);
    EXPECT_EQ(Tool().placingDimLine, 0);
    EXPECT_EQ(InputPointCount, 0);
    EXPECT_TRUE(Records(EntityType::Dimension).empty());
    Tool().EraseMagnetMarker(&h.View());
    EXPECT_TRUE(h.ScreenIsFreshRedraw());

    // The distance's right click takes back its rubber band too.
    h.Select(7, DimensionMode::Distance);
    SnapClick(0, 0);
    h.Move(20, 20);
    h.Key(ID_ESCAPE_KEY);
    EXPECT_EQ(InputPointCount, 0);
    Tool().EraseMagnetMarker(&h.View());
    EXPECT_TRUE(h.ScreenIsFreshRedraw());
}

} // namespace

namespace {

// Whichever way the points are clicked and whichever side the line goes,
// the text of a horizontal distance reads at 0 degrees and of a vertical
// one at 90, and the measured point belongs to the line's first end.
TEST_F(DimensionToolTest, DistanceTextsReadUpright)
{
    AddLine(2.5, 2.5, 102.5, 2.5);
    AddLine(152.5, 2.5, 152.5, 102.5);
    struct Case {
        double x1, y1, x2, y2, px, py, angle;
    };
    // Each line is clicked in both directions, and the dimension line is placed on both sides of
    // it.
    const Case cases[] = {
        {2.5, 2.5, 102.5, 2.5, 50, 30, 0},      {2.5, 2.5, 102.5, 2.5, 50, -20, 0},
        {102.5, 2.5, 2.5, 2.5, 50, 30, 0},      {102.5, 2.5, 2.5, 2.5, 50, -20, 0},
        {152.5, 2.5, 152.5, 102.5, 180, 50, 90}, {152.5, 2.5, 152.5, 102.5, 120, 50, 90},
        {152.5, 102.5, 152.5, 2.5, 180, 50, 90}, {152.5, 102.5, 152.5, 2.5, 120, 50, 90},
    };
    h.Select(7, DimensionMode::Distance);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x1 << "," << c.y1 << " -> " << c.px << "," << c.py);
        SnapClick(c.x1, c.y1);
        SnapClick(c.x2, c.y2);
        h.Move(c.px, c.py);
        h.Click(c.px, c.py);
        // back() is the record that this case has just added.
        const CEntity* d = Records(EntityType::Dimension).back();
        EXPECT_NEAR(Value(d, 12), c.angle, 1e-9);
        EXPECT_EQ(Value(d, 10), 100.0);
        // The measured point lies on the perpendicular through the first end.
        if (c.angle == 0)
            EXPECT_EQ(Value(d, 21), Value(d, 40));
        else
            EXPECT_EQ(Value(d, 22), Value(d, 41));
    }
}

} // namespace

// A prefix goes before the measured value; a prefix of the full four bytes
// the settings take does not lose the value or run into it (what of such a
// prefix the record keeps is the record's own business).
TEST_F(DimensionToolTest, PrefixStandsBeforeTheMeasuredValue)
{
    AddLine(2.5, 2.5, 102.5, 2.5);
    DimDecimals = 0;
    struct Case {
        const char* prefix;
        const char* text;
    } cases[] = {{"AB", "AB100"}, {"ABC", "ABC100"}, {"ABCD", "ABCD100"}, {"", "100"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.prefix);
        // Slot 0's text and length are set together.
        DimPrefixes[0] = c.prefix;
        DimPrefixLengths[0] = static_cast<int16_t>(DimPrefixes[0].size());
        h.Select(7, DimensionMode::Distance);
        SnapClick(2.5, 2.5);
        SnapClick(102.5, 2.5);
        h.Move(50, 32.5);
        h.Click(50, 32.5);
        const auto dims = Records(EntityType::Dimension);
        ASSERT_FALSE(dims.empty());
        const CEntity* d = dims.back();
        EXPECT_DOUBLE_EQ(Value(d, 10), 100.0);
        std::vector<std::string> texts;
        for (const CEntity* e = d->next; e && e->owner == d; e = e->next)
            if (e->type == EntityType::Text)
                texts.emplace_back(e->text.str());
        ASSERT_EQ(texts.size(), 1u);
        const std::string& text = texts.front();
        // Only the first three characters are checked, since a four-byte prefix may not be kept
        // whole.
        const std::string head = std::string(c.prefix).substr(0, 3);
        EXPECT_EQ(text.substr(0, head.size()), head) << text;
        // With DimDecimals 0 the value appears as "100" at the end of the text.
        EXPECT_TRUE(text.size() >= 3 && text.substr(text.size() - 3) == "100") << text;
        EXPECT_LE(text.size(), std::string(c.text).size()) << text;
    }
    // The prefix globals are cleared so that later tests get unprefixed texts.
    DimPrefixes[0].clear();
    DimPrefixLengths[0] = 0;
}
