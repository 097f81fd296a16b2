// The curve tool: control-point curves, chains of three-point arcs and
// freehand curves; their records, limits, cancels and what stays on screen.

#include "ToolFixture.h"

#include "tools/CurveTool.h"

#include <cmath>

namespace {

// Fixture for the curve tool's three modes, chosen with Select(3, 0) for control-point curves,
// Select(3, 1) for arc chains and Select(3, 2) for freehand curves. InputPointCount counts the
// points the current figure holds, and ExpectClean checks that nothing is left behind after a
// figure ends.
class CurveToolTest : public ToolTestBase<CCurveTool, ToolId::Curve> {
protected:
    CurveToolTest()
    {
        // Magnet on lets ClickExact land on the points AddPoint registers. Tests that click raw
        // pixels turn it off. The drawing range and origin mark are hidden and the view repainted,
        // so screen checks start from a plain fresh paint.
        MagnetEnabled = 1;
        ShowDrawingRange = 0;
        ShowOriginMark = 0;
        h.View().RedrawNow();
    }

    // A freehand drag through the pixels from `from`, one pixel right per
    // move (back and forth within 200 pixels), n points in all.
    void Drag(platform::Point from, int n, bool rightClickBeforeRelease = false)
    {
        h.LeftDownAt(from);
        platform::Point p = from;
        for (int i = 1; i < n; ++i) {
            // For i in 0..199 x runs from.x+i; for 200..399 it runs back, e.g. i = 250 gives i/200
            // = 1 (odd), so x = from.x + 200 - 50 = from.x + 150. y rises one pixel per 200
            // points, so consecutive points never coincide.
            p.x = from.x + (i / 200 % 2 == 0 ? i % 200 : 200 - i % 200);
            p.y = from.y + i / 200;
            h.MoveAt(p, ToolFlags::LButton);
        }
        // The right click lands on the last moved point, before the release.
        if (rightClickBeforeRelease)
            h.RightClickAt(p);
        h.LeftUpAt(p);
    }
};

TEST_F(CurveToolTest, TwoControlPointsAndTheRightButtonMakeACurve)
{
    AddPoint(0, 0);
    AddPoint(40, 20);
    // Mode 0 is the control-point curve.
    h.Select(3, 0);
    ClickExact(0, 0);
    EXPECT_EQ(h.Prompt(), QString("次のポイントを指示して下さい。[マウス右クリック/中止]"));
    ClickExact(40, 20);
    EXPECT_EQ(h.Prompt(), QString("次のポイントを指示して下さい。[マウス右クリック/終了]"));
    h.Move(60, 10);
    h.RightClick(60, 10);
    // The right click stores the curve, clears the input and restarts the operation at its first
    // prompt. The hover at (60, 10) adds no point.
    EXPECT_EQ(InputPointCount, 0);
    EXPECT_EQ(OperationRestarted, 1);
    EXPECT_EQ(h.Prompt(), QString("ベジェ曲線を作図します。開始点を指示して下さい。"));
    const auto curves = h.Entities(EntityType::Curve);
    ASSERT_EQ(curves.size(), 1u);
    EXPECT_EQ(curves[0]->subtype, 0);
    // Each control point is stored as an x/y pair under codes 10 and 20, in click order.
    EXPECT_EQ(curves[0]->codes, (std::vector<int16_t>{10, 20, 10, 20}));
    EXPECT_EQ(curves[0]->values, (std::vector<double>{0, 0, 40, 20}));
    EXPECT_TRUE(h.Doc().modified);
    ExpectClean();
    // The add is one undo step, so a single undo takes the curve away.
    h.Key(ID_EDIT_UNDO);
    EXPECT_TRUE(h.Entities(EntityType::Curve).empty());
}

TEST_F(CurveToolTest, TooFewOrCoincidentControlPointsBeepAndAddNothing)
{
    AddPoint(0, 0);
    h.Select(3, 0);
    ClickExact(0, 0);
    // One point is too few; the right click only beeps and keeps nothing.
    h.RightClick(0, 0);
    EXPECT_EQ(h.Beeps(), 1);
    // Three clicks on one spot make no curve either.
    ClickExact(0, 0);
    ClickExact(0, 0);
    ClickExact(0, 0);
    h.RightClick(0, 0);
    // Beeps accumulate over the test, so 2 means one more beep for the coincident points.
    EXPECT_EQ(h.Beeps(), 2);
    EXPECT_TRUE(h.Entities(EntityType::Curve).empty());
    EXPECT_EQ(InputPointCount, 0);
    ExpectClean();
}

TEST_F(CurveToolTest, EscapeOrAnotherToolFinishesTheCurve)
{
    AddPoint(0, 0);
    AddPoint(20, 10);
    AddPoint(40, 0);
    h.Select(3, 0);
    for (int how = 0; how < 2; ++how) {
        ClickExact(0, 0);
        ClickExact(20, 10);
        ClickExact(40, 0);
        // The hovers add no points; both ways of finishing store only the three clicked points.
        h.Move(50, 30);
        h.Move(55, 30);
        if (how == 0)
            h.Key(ID_ESCAPE_KEY);
        else
            h.Key(32811);  // 直線, from the menu
        // Each pass must end with the input reset, so the next pass starts a fresh curve.
        EXPECT_EQ(InputPointCount, 0);
        ExpectClean();
    }
    const auto curves = h.Entities(EntityType::Curve);
    ASSERT_EQ(curves.size(), 2u);
    for (const CEntity* c : curves)
        EXPECT_EQ(c->values, (std::vector<double>{0, 0, 20, 10, 40, 0}));
}

TEST_F(CurveToolTest, TheFortiethClickEndsTheCurveWithThirtyNinePoints)
{
    MagnetEnabled = 0;
    h.Select(3, 0);
    const platform::Point base = h.Client(0, 0);
    for (int i = 0; i < 39; ++i)
        h.ClickAt({base.x + 10 * i, base.y - (i % 2) * 20});
    EXPECT_EQ(InputPointCount, 39);
    EXPECT_EQ(h.Prompt(), QString("次のポイントを指示して下さい。[マウス右クリック/終了]"));
    EXPECT_TRUE(h.Messages().isEmpty());
    // This 40th click is not kept: the curve ends with the 39 earlier points and the limit message
    // is shown.
    h.ClickAt({base.x + 500, base.y - 100});
    EXPECT_EQ(InputPointCount, 0);
    EXPECT_EQ(h.Messages(), QStringList{"曲線の構成点は、40点以内で作図してください！"});
    const auto curves = h.Entities(EntityType::Curve);
    ASSERT_EQ(curves.size(), 1u);
    // 39 points give 78 values; index 76 is the x of point 38, from the click at base.x + 380.
    EXPECT_EQ(curves[0]->values.size(), 78u);
    EXPECT_EQ(curves[0]->values[76], h.ModelX({base.x + 380, 0}));
    ExpectClean();
    // After the limit, a click starts a new curve with one point.
    h.ClickAt({base.x, base.y});
    EXPECT_EQ(InputPointCount, 1);
}

TEST_F(CurveToolTest, ControlPointBandRunsFromTheFirstPointToTheMouse)
{
    const double xs[3] = {0, 10, 20}, ys[3] = {0, 10, 0};
    for (int c = 1; c <= 3; ++c) {
        const std::vector<GeoPoint> band = CCurveTool::SplineBandPoints(xs, ys, c, 30, -5);
        // The band holds c*(c+3)+1 points, so 5, 11 and 19 for c = 1, 2 and 3. It starts at the
        // first control point and ends exactly at the mouse (30, -5).
        ASSERT_EQ(band.size(), static_cast<std::size_t>(c * (c + 3) + 1));
        EXPECT_EQ(band.front().x, 0.0);
        EXPECT_EQ(band.front().y, 0.0);
        EXPECT_EQ(band.back().x, 30.0);
        EXPECT_EQ(band.back().y, -5.0);
    }
    // All points on one spot: the band stays there.
    const double px[2] = {5, 5}, py[2] = {7, 7};
    for (const GeoPoint& p : CCurveTool::SplineBandPoints(px, py, 2, 5, 7)) {
        EXPECT_NEAR(p.x, 5, 1e-12);
        EXPECT_NEAR(p.y, 7, 1e-12);
    }
    // A count of 0 or 40 gives no band.
    EXPECT_TRUE(CCurveTool::SplineBandPoints(xs, ys, 0, 1, 1).empty());
    EXPECT_TRUE(CCurveTool::SplineBandPoints(xs, ys, 40, 1, 1).empty());
}

TEST_F(CurveToolTest, ArcChainContinuesFromEachArcsEnd)
{
    for (auto [x, y] : {std::pair{0, 0}, {10, 10}, {20, 0}, {30, -10}, {40, 0}})
        AddPoint(x, y);
    // Mode 1 chains three-point arcs.
    h.Select(3, 1);
    ClickExact(0, 0);
    EXPECT_EQ(h.Prompt(), QString("第２端を指示して下さい。[マウス右クリック/中止]"));
    ClickExact(10, 10);
    EXPECT_EQ(h.Prompt(), QString("終端を指示して下さい。[マウス右クリック/中止]"));
    ClickExact(20, 0);
    // The third click stores the arc and keeps its end as the next arc's start, so one point stays
    // input.
    EXPECT_EQ(InputPointCount, 1);
    EXPECT_EQ(h.Prompt(), QString("第２端を指示して下さい。[マウス右クリック/中止]"));
    ClickExact(30, -10);
    ClickExact(40, 0);
    const auto arcs = h.Entities(EntityType::Arc);
    ASSERT_EQ(arcs.size(), 2u);
    struct Want {
        double cx, cy, r, a0, a1;
        int16_t direction;
    };
    // Over the top from (0, 0) to (20, 0) is clockwise; under (30, -10)
    // to (40, 0) counter-clockwise.
    const Want want[2] = {{10, 0, 10, 180, 0, -1}, {30, 0, 10, 180, 0, 1}};
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        // Arcs are stored as centre, radius, start and end angle in degrees. The subtype holds the
        // direction: -1 clockwise, 1 counter-clockwise.
        EXPECT_EQ(arcs[i]->codes, (std::vector<int16_t>{10, 20, 40, 50, 51}));
        EXPECT_EQ(arcs[i]->subtype, want[i].direction);
        EXPECT_NEAR(arcs[i]->values[0], want[i].cx, 1e-9);
        EXPECT_NEAR(arcs[i]->values[1], want[i].cy, 1e-9);
        EXPECT_NEAR(arcs[i]->values[2], want[i].r, 1e-9);
        EXPECT_NEAR(arcs[i]->values[3], want[i].a0, 1e-9);
        EXPECT_NEAR(arcs[i]->values[4], want[i].a1, 1e-9);
        // The end angle is kept within [0, 360), so 0 rather than 360.
        EXPECT_GE(arcs[i]->values[4], 0.0);
        EXPECT_LT(arcs[i]->values[4], 360.0);
    }
    // A right click ends the chain, keeps the arcs already made and returns to the chain's first
    // prompt.
    h.RightClick(40, 0);
    EXPECT_EQ(InputPointCount, 0);
    EXPECT_EQ(h.Prompt(), QString("連続円弧を作図します。始端を指示して下さい。"));
    EXPECT_EQ(h.Entities(EntityType::Arc).size(), 2u);
    ExpectClean();
}

TEST_F(CurveToolTest, ArcThroughPointsOnOneLineIsRefused)
{
    for (auto [x, y] : {std::pair{0, 0}, {10, 10}, {20, 20}})
        AddPoint(x, y);
    h.Select(3, 1);
    ClickExact(0, 0);
    ClickExact(10, 10);
    ClickExact(20, 20);
    // Collinear points give no circle; the message is shown and the input cleared.
    EXPECT_EQ(h.Messages(), QStringList{"三点指定に誤りがあります。"});
    EXPECT_TRUE(h.Entities(EntityType::Arc).empty());
    EXPECT_EQ(InputPointCount, 0);
    EXPECT_EQ(h.Prompt(), QString("連続円弧を作図します。始端を指示して下さい。"));
    // A point clicked twice makes no arc either.
    ClickExact(0, 0);
    ClickExact(10, 10);
    ClickExact(10, 10);
    // A repeated point is refused the same way, which makes a second message.
    EXPECT_EQ(h.Messages().size(), 2);
    EXPECT_TRUE(h.Entities(EntityType::Arc).empty());
    ExpectClean();
}

TEST_F(CurveToolTest, RubberArcPassesThroughTheSecondPoint)
{
    MagnetEnabled = 0;
    h.Select(3, 1);
    // Points (0, 60) and (20, 80) with the mouse at (40, 60) lie on the circle centred (20, 60)
    // with radius 20.
    h.Click(0, 60);
    h.Click(20, 80);
    // Moving first to (40, 61) makes the tool erase that rubber arc before drawing the one for
    // (40, 60).
    h.Move(40, 61);
    h.Move(40, 60);
    // A changed pixel within the 3x3 neighbourhood tolerates rounding of where the arc is drawn.
    const QImage screen = h.Screen(), fresh = h.FreshRedraw();
    auto changedNear = [&](platform::Point p) {
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                if (screen.pixel(p.x + dx, p.y + dy) != fresh.pixel(p.x + dx, p.y + dy))
                    return true;
        return false;
    };
    // At 1 radian this point lies on the arc from (0, 60) through (20, 80); (20, 40) lies on the
    // bottom of the circle.
    EXPECT_TRUE(changedNear(h.Client(20 - 20 * std::cos(1.0), 60 + 20 * std::sin(1.0))));
    // The other half of the circle is not drawn.
    EXPECT_FALSE(changedNear(h.Client(20, 40)));
    // A repaint puts the arc and markers back; the cancel then takes them.
    h.View().RedrawNow();
    h.Move(35, 5);
    // After the repaint the tool draws the arc again, and Escape must erase that copy so the
    // screen matches a fresh paint.
    h.Key(ID_ESCAPE_KEY);
    EXPECT_EQ(InputPointCount, 0);
    EXPECT_TRUE(h.ScreenIsFreshRedraw());
}

TEST_F(CurveToolTest, FreehandDragAddsItsPointsInOrder)
{
    // Mode 2 is freehand. The left press gives the first point and each move with the button down
    // adds one: 1 + 3 = 4.
    h.Select(3, 2);
    const platform::Point from = h.Client(10, 10);
    h.LeftDownAt(from);
    const platform::Point path[] = {{from.x + 3, from.y}, {from.x + 6, from.y - 2}, {from.x + 9, from.y - 5}};
    for (const platform::Point& p : path)
        h.MoveAt(p, ToolFlags::LButton);
    EXPECT_EQ(InputPointCount, 4);
    h.LeftUpAt(path[2]);
    // The release stores the points as one freehand curve and clears the input.
    EXPECT_EQ(InputPointCount, 0);
    const auto curves = h.Entities(EntityType::FreehandCurve);
    ASSERT_EQ(curves.size(), 1u);
    ASSERT_EQ(curves[0]->values.size(), 8u);
    EXPECT_EQ(curves[0]->values[0], h.ModelX(from));
    EXPECT_EQ(curves[0]->values[1], h.ModelY(from));
    EXPECT_EQ(curves[0]->values[6], h.ModelX(path[2]));
    EXPECT_EQ(curves[0]->values[7], h.ModelY(path[2]));
    EXPECT_EQ(h.Prompt(), QString("次のポイントを指示して下さい。[マウス右クリック/終了]"));
    EXPECT_TRUE(h.Doc().modified);
    h.Key(ID_EDIT_UNDO);
    EXPECT_TRUE(h.Entities(EntityType::FreehandCurve).empty());
    EXPECT_TRUE(h.ScreenIsFreshRedraw());
}

TEST_F(CurveToolTest, FreehandCurveHoldsAtMostThreeThousandPoints)
{
    h.Select(3, 2);
    // 3000 points (6000 values) is the largest curve kept, without a beep.
    Drag(h.Client(10, 10), 3000);
    const auto curves = h.Entities(EntityType::FreehandCurve);
    ASSERT_EQ(curves.size(), 1u);
    EXPECT_EQ(curves[0]->values.size(), 6000u);
    EXPECT_EQ(h.Beeps(), 0);

    // One point over the limit: the beep and message come, nothing is added and the tool's point
    // store is emptied.
    Drag(h.Client(10, 60), 3001);
    EXPECT_EQ(h.Entities(EntityType::FreehandCurve).size(), 1u);
    EXPECT_EQ(h.Beeps(), 1);
    EXPECT_EQ(h.Messages(),
              QStringList{"自由曲線の作図要素が3000個を超えました。この曲線データは保存できません。"});
    EXPECT_EQ(Tool().FreePointCount(), 0);
    // The traced segments of the refused curve are gone from the screen.
    EXPECT_TRUE(h.ScreenIsFreshRedraw());
}

TEST_F(CurveToolTest, FreehandWithoutMovementOrCancelledAddsNothing)
{
    h.Select(3, 2);
    const platform::Point p = h.Client(10, 10);
    h.LeftDownAt(p);
    // A press and release on one spot with no move adds nothing.
    h.LeftUpAt(p);
    EXPECT_TRUE(h.Entities().empty());

    // A right click during the drag drops it; the release adds nothing and
    // leaves the drawing's state alone.
    const uint64_t before = h.Doc().list.undoState;
    // Fifty points with a right click before the release.
    Drag(h.Client(20, 20), 50, true);
    EXPECT_TRUE(h.Entities().empty());
    EXPECT_FALSE(h.Doc().modified);
    EXPECT_EQ(h.Doc().list.undoState, static_cast<int32_t>(before));
    EXPECT_EQ(InputPointCount, 0);
    EXPECT_TRUE(h.ScreenIsFreshRedraw());
}

TEST_F(CurveToolTest, ProtectedDrawingTakesNoCurve)
{
    // With ProtectionState 1 each mode refuses its figure once, which gives three identical
    // messages.
    h.Doc().ProtectionState = 1;
    AddPoint(0, 0);
    AddPoint(40, 20);
    AddPoint(20, 40);
    const std::size_t before = h.Entities().size();
    h.Select(3, 0);
    ClickExact(0, 0);
    ClickExact(40, 20);
    h.RightClick(40, 20);
    h.Select(3, 1);
    ClickExact(0, 0);
    ClickExact(20, 40);
    ClickExact(40, 20);
    h.RightClick(40, 20);
    h.Select(3, 2);
    Drag(h.Client(60, 60), 30);
    EXPECT_EQ(h.Entities().size(), before);
    const QString msg = "この図面は、書きこみ禁止状態になっています。";
    EXPECT_EQ(h.Messages(), (QStringList{msg, msg, msg}));
    EXPECT_FALSE(h.Doc().modified);
    ExpectClean();
}

} // namespace
