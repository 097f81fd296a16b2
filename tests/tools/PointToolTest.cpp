// The point tool through the view: free and offset points, intersections,
// the moving point with its typed distance, construction points, cancels
// and what stays on screen.

#include "PointToolFixture.h"

#include "model/GeometryEllipses.h"

#include <numbers>

namespace {

class PointToolTest : public PointToolTestBase {
protected:
    void Mode(int sub) { h.Select(1, sub); }
};

// The style packs line type and pen as CurrentLineType * 100 + CurrentPen, so line type 3 and pen
// 2 would give 302; the subtype comes from PointShape, the layer from the view's current layer and
// the colour from CurrentColor.
TEST_F(PointToolTest, FreePointRecord)
{
    PointShape = 2;
    CurrentColor = 0x00112233;
    h.View().currentLayer = 3;
    Mode(PointToolMode::Free);
    h.Click(120, 80);
    const std::vector<const CEntity*> pts = h.Entities(EntityType::Point);
    ASSERT_EQ(pts.size(), 1u);
    const CEntity* e = pts[0];
    EXPECT_EQ(e->subtype, 2);
    EXPECT_EQ(e->layer, 3);
    EXPECT_EQ(e->colour, 0x00112233u);
    EXPECT_EQ(e->style, CurrentLineType * 100 + CurrentPen);
    // The record holds two codes and the click's coordinates in values[0] and values[1]; the 0.5
    // tolerance absorbs rounding between the click and the stored coordinates.
    EXPECT_EQ(e->codes, (std::vector<int16_t>{10, 20}));
    EXPECT_NEAR(e->values[0], 120, 0.5);
    EXPECT_NEAR(e->values[1], 80, 0.5);
    EXPECT_TRUE(h.Doc().modified);
    // The new point must also be known to the snaps, so later picks can land on it.
    EXPECT_TRUE(h.Doc().snaps.HasEntityPoints(e));
}

TEST_F(PointToolTest, FreePointTakesTheNearestPointWhileTheMagnetIsOn)
{
    AddPoint(100, 100);
    MagnetEnabled = 1;
    Mode(PointToolMode::Free);
    // The mouse goes far off and comes back, so the click follows a move over the existing point;
    // with the magnet on, the stored point is (100, 100), not the raw click.
    h.Move(300, 300);
    h.Move(101, 101);
    h.Click(101, 101);
    ASSERT_EQ(Points(1).size(), 1u);
    EXPECT_TRUE(Near(Points(1)[0], 100, 100)) << Points(1)[0];
}

TEST_F(PointToolTest, OffsetPointFromAPickedPoint)
{
    AddPoint(100, 100);
    // The typed offset is added to the picked point: (100, 100) + (30, -20) gives (130, 80).
    PointCoordX = 30;
    PointCoordY = -20;
    Mode(PointToolMode::Offset);
    h.Click(101, 100);
    ASSERT_EQ(Points(1).size(), 1u);
    EXPECT_TRUE(Near(Points(1)[0], 130, 80)) << Points(1)[0];
    EXPECT_TRUE(h.ScreenIsFreshRedraw());
    // Nothing to pick: a beep and nothing else.
    h.Click(300, 300);
    EXPECT_EQ(h.Beeps(), 1);
    EXPECT_EQ(Points(1).size(), 1u);
}

TEST_F(PointToolTest, IntersectionOfSegmentsThatDoNotTouch)
{
    // Neither segment reaches the other; the first runs along y = x and the second along x = 100,
    // so their extensions meet at (100, 100).
    Add(MakeLine(20, 20, 70, 70));
    Add(MakeLine(100, 150, 100, 200));
    Mode(PointToolMode::Intersection);
    h.Click(45, 45);
    // InputPointCount counts the picks so far: 1 after the first figure, back to 0 once the pair
    // is used and the first prompt shows again.
    EXPECT_EQ(InputPointCount, 1);
    EXPECT_EQ(h.Prompt(), QString("交差する対象図形２を指示して下さい。"));
    h.Click(100, 170);
    EXPECT_EQ(InputPointCount, 0);
    EXPECT_EQ(h.Prompt(), QString("対象図形１を指示(クリック)して下さい。"));
    ASSERT_EQ(Points().size(), 1u);
    EXPECT_TRUE(Near(Points()[0], 100, 100)) << Points()[0];
    EXPECT_EQ(h.Beeps(), 0);
    EXPECT_TRUE(h.ScreenIsFreshRedraw());
}

// The points one pair gives are one undo step: one undo takes both
// crossings of a line and a circle, the next brings both back.
TEST_F(PointToolTest, IntersectionPointsOfOnePairAreOneUndoStep)
{
    Add(MakeLine(20, 30, 160, 30));
    Add(MakeCircle(90, 30, 40));
    Mode(PointToolMode::Intersection);
    h.Click(30, 30);
    // (90, 70) is the top of the circle, 40 above its centre, so it picks the circle and not the
    // line at y = 30, which crosses it at x = 50 and x = 130.
    h.Click(90, 70);
    ASSERT_EQ(Points().size(), 2u);  // (50, 30) and (130, 30)
    h.Key(ID_EDIT_UNDO);
    EXPECT_TRUE(Points().empty());
    // The undo must leave a full redraw, so the removed points vanish from the screen too.
    EXPECT_TRUE(h.ScreenIsFreshRedraw());
    h.Key(ID_EDIT_UNDO);
    ASSERT_EQ(Points().size(), 2u);
    EXPECT_TRUE(h.ScreenIsFreshRedraw());
}

TEST_F(PointToolTest, IntersectionWithoutAPointBeepsAndWithoutAMethodIsSilent)
{
    Add(MakeLine(20, 40, 120, 40));
    Add(MakeLine(20, 90, 120, 90));
    Add(MakeCircle(250, 40, 30));
    Add(MakePolyCurve(EntityType::Curve, {20, 150, 120, 250, 220, 150}));
    Add(MakePolyCurve(EntityType::FreehandCurve, {20, 220, 220, 280}));
    Mode(PointToolMode::Intersection);

    // Parallel lines.
    h.Click(70, 40);
    h.Click(70, 90);
    EXPECT_EQ(h.Beeps(), 1);
    // A segment whose crossings with the circle lie on its extension.
    h.Click(70, 40);
    // The segment ends at x = 120, while the circle around (250, 40) with radius 30 meets y = 40
    // only at x = 220 and x = 280.
    h.Click(250, 70);
    EXPECT_EQ(h.Beeps(), 2);
    EXPECT_TRUE(h.ScreenIsFreshRedraw());
    // A control-point curve and a freehand curve: no method, no beep.
    h.Click(120, (150 + 4 * 250 + 150) / 6.0);
    // The freehand curve runs from (20, 220) to (220, 280), so x = 120 is its midpoint at y = 250.
    h.Click(120, 250);
    // The beep count stays at 2: for this pair of types the tool drops both picks without a sound.
    EXPECT_EQ(h.Beeps(), 2);
    EXPECT_EQ(InputPointCount, 0);
    EXPECT_TRUE(Points().empty());
}

TEST_F(PointToolTest, RightButtonAfterTheFirstPickCancelsIt)
{
    Add(MakeLine(20, 30, 120, 30));
    Add(MakeLine(50, 10, 50, 80));
    Mode(PointToolMode::Intersection);
    h.Click(40, 30);
    EXPECT_FALSE(h.ScreenIsFreshRedraw());  // highlighted
    h.RightClick(40, 30);
    EXPECT_EQ(InputPointCount, 0);
    // The right button resets the picks but keeps the sub-mode, and OperationRestarted records
    // that the operation started over.
    EXPECT_EQ(OperationRestarted, 1);
    EXPECT_TRUE(h.ScreenIsFreshRedraw());
    // The next click is a first pick again.
    h.Click(50, 60);
    EXPECT_EQ(InputPointCount, 1);
    EXPECT_TRUE(Points().empty());
    // The picks in reverse order still give the crossing at (50, 30).
    h.Click(40, 30);
    ASSERT_EQ(Points().size(), 1u);
    EXPECT_TRUE(Near(Points()[0], 50, 30));
}

TEST_F(PointToolTest, FirstPickUndoneBeforeTheSecondPick)
{
    Add(MakeLine(20, 30, 120, 30));
    Add(MakeLine(50, 10, 50, 80));
    Mode(PointToolMode::Intersection);
    h.Click(50, 60);
    ASSERT_EQ(InputPointCount, 1);
    // The first line leaves the list behind the tool's back.
    h.Doc().list.last->state = EntityState::Deleted;
    h.Doc().list.MoveDeletedToUndo();
    // The draw index and the screen are rebuilt so the next click sees the list without the line,
    // while the tool's stored first pick is left as it was; the second pick must then beep and
    // reset.
    h.View().InvalidateDrawIndex();
    h.View().RedrawNow();
    h.Click(40, 30);
    EXPECT_EQ(InputPointCount, 0);
    EXPECT_TRUE(Points().empty());
    EXPECT_EQ(h.Beeps(), 1);
}

TEST_F(PointToolTest, MovingPointAlongACircleBothWays)
{
    Add(MakeCircle(200, 150, 50));
    AddPoint(250, 150);
    Mode(PointToolMode::Moving);
    std::vector<Pt> got;
    for (const double d : {20.0, -20.0}) {
        h.Click(200, 100);  // the circle where no point lies
        EXPECT_EQ(h.Prompt(), QString("直線・円・円弧上の点を指示して下さい。"));
        QString shown;
        // shown receives the distance the dialog offers before d is typed.
        AnswerDistance(d, &shown);
        h.Click(250, 150);
        // The dialog offers the value already in PointOptionDistance: 50 before the first run, the
        // same starting value the cancel test sees, then 20 from the first run.
        EXPECT_EQ(shown.toDouble(), d > 0 ? 50.0 : 20.0);
        EXPECT_TRUE(h.Ui().problems().isEmpty()) << h.Ui().problems().join("\n").toStdString();
        EXPECT_EQ(h.Prompt(), QString("移動距離を入力して下さい。"));
        // The typed distance is kept as a float, sign included.
        EXPECT_EQ(PointOptionDistance, static_cast<float>(d));
        ASSERT_FALSE(Points(1).empty());
        got.push_back(Points(1).back());
        // Nothing of the picks stays highlighted (the second run's new
        // point lies where the first one's circle is drawn again).
        if (got.size() == 1) {
            EXPECT_TRUE(h.ScreenIsFreshRedraw());
        }
    }
    ASSERT_EQ(got.size(), 2u);
    for (const Pt& p : got) {
        EXPECT_NEAR(std::hypot(p.x - 200, p.y - 150), 50, 1e-6) << p;
        // 20 along the circle of radius 50 is 0.4 rad.
        EXPECT_NEAR(p.x, 200 + 50 * std::cos(0.4), 1e-6) << p;
    }
    // The two directions mirror each other about the horizontal through the centre: equal y
    // offsets of opposite sign.
    EXPECT_NEAR(got[0].y - 150, -(got[1].y - 150), 1e-6);
    EXPECT_NE(got[0].y > 150, got[1].y > 150);
}

TEST_F(PointToolTest, MovingPointTypedOnALineAfterTheCarrier)
{
    Add(MakeLine(100, 100, 300, 100));
    AddPoint(150, 100);
    Mode(PointToolMode::Moving);
    h.Click(280, 100);
    AnswerDistance(30);
    h.Click(150, 100);
    ASSERT_EQ(Points(1).size(), 1u);
    // A positive 30 heads towards the carrier's click at x = 280, so 150 + 30 gives 180.
    EXPECT_TRUE(Near(Points(1)[0], 180, 100)) << Points(1)[0];
    // A negative distance goes away from the carrier's click.
    AnswerDistance(-30);
    // Here the answer is queued before both clicks; the dialog only opens after the second pick,
    // so queueing it before or between the clicks works the same.
    h.Click(280, 100);
    h.Click(150, 100);
    ASSERT_EQ(Points(1).size(), 2u);
    EXPECT_TRUE(Near(Points(1)[1], 120, 100)) << Points(1)[1];
}

// Each case pairs a carrier with a click that hits only it, a point that is not on it, and the one
// message the tool must show.
struct RefusalCase {
    CEntity carrier;
    Pt pick;   // where the carrier alone is clicked
    Pt point;  // a point off it
    const char* message;
};

class PointToolRefusalTest : public PointToolTestBase, public ::testing::WithParamInterface<int> {};

TEST_P(PointToolRefusalTest, MovingPointOffItsCarrier)
{
    // The arc's pick is radius 50 at 45°: 50 · cos 45° ≈ 35.355 from (200, 120). The point (150,
    // 120) lies on the arc's full circle at 180°, so only the 0–90 span rules it out. The
    // ellipse's point (200, 150) is inside it.
    const std::vector<RefusalCase> cases{
        {MakeLine(100, 100, 300, 100), {200, 100}, {400, 100}, "選択線上に、選択点がありません。"},
        {MakeCircle(200, 120, 50), {200, 70}, {200, 120}, "選択円に、選択点がありません。"},
        {MakeArc(200, 120, 50, 0, 90), {235.355, 155.355}, {150, 120}, "選択円弧に、選択点がありません。"},
        {MakeEllipse(200, 120, 80, 40, 0), {280, 120}, {200, 150}, "選択楕円に、選択点がありません。"},
        {MakeEllipticArc(200, 120, 80, 40, 0, 0, 90), {280, 120}, {200, 150}, "選択楕円弧に、選択点がありません。"},
    };
    const RefusalCase& c = cases[static_cast<std::size_t>(GetParam())];
    Add(c.carrier);
    AddPoint(c.point.x, c.point.y);
    h.Select(1, PointToolMode::Moving);
    h.Click(c.pick.x, c.pick.y);
    h.Click(c.point.x, c.point.y);
    // A refusal shows exactly one message, beeps once, adds no point and resets the picks.
    EXPECT_EQ(h.Messages(), QStringList{QString::fromUtf8(c.message)});
    EXPECT_EQ(h.Beeps(), 1);
    EXPECT_EQ(Points(1).size(), 0u);
    EXPECT_EQ(InputPointCount, 0);
    EXPECT_TRUE(h.ScreenIsFreshRedraw());
}

// Range(0, 5) gives indices 0 to 4, one per row of the cases table.
INSTANTIATE_TEST_SUITE_P(Carriers, PointToolRefusalTest, ::testing::Range(0, 5));

TEST_F(PointToolTest, MovingPointCancelledAndTwoPointsPicked)
{
    Add(MakeCircle(200, 150, 50));
    AddPoint(250, 150);
    AddPoint(330, 250);
    AddPoint(60, 250);
    Mode(PointToolMode::Moving);
    // The next dialog is answered with Cancel: no point is made and the stored distance stays at
    // 50.
    h.Ui().dialog(IDCANCEL);
    h.Click(200, 100);
    h.Click(250, 150);
    EXPECT_EQ(Points(3).size(), 0u);
    EXPECT_EQ(PointOptionDistance, 50.0f);
    // After a point only carriers are picked: another point is not found
    // and the step stays.
    h.Click(330, 250);
    EXPECT_EQ(InputPointCount, 1);
    h.Click(60, 250);
    EXPECT_EQ(h.Beeps(), 1);
    EXPECT_EQ(InputPointCount, 1);
    EXPECT_TRUE(h.Ui().problems().isEmpty()) << h.Ui().problems().join("\n").toStdString();
}

TEST_F(PointToolTest, MovingPointAlongAnEllipse)
{
    Add(MakeEllipse(200, 120, 80, 40, 0));
    AddPoint(280, 120);
    Mode(PointToolMode::Moving);
    h.Click(200, 80);  // the ellipse's lower end
    AnswerDistance(30);
    h.Click(280, 120);
    ASSERT_EQ(Points(1).size(), 1u);
    const Pt p = Points(1)[0];
    // On the ellipse the normalised offsets u and v satisfy u² + v² = 1; the tolerance is looser
    // than in the circle tests.
    const double u = (p.x - 200) / 80, v = (p.y - 120) / 40;
    EXPECT_NEAR(u * u + v * v, 1.0, 1e-3) << p;
    EXPECT_GT(p.y, 120);  // counter-clockwise from the right end
}

TEST_F(PointToolTest, MovingPointWhoseFirstPickWentAway)
{
    Add(MakeCircle(200, 150, 50));
    AddPoint(250, 150);
    Mode(PointToolMode::Moving);
    h.Click(200, 100);
    ASSERT_EQ(InputPointCount, 1);
    // The circle leaves the list behind the tool's back.
    h.Doc().list.first->next->state = EntityState::Deleted;
    h.Doc().list.MoveDeletedToUndo();
    h.View().InvalidateDrawIndex();
    h.View().RedrawNow();
    // The second pick must beep, reset the step and add no point.
    h.Click(250, 150);
    EXPECT_EQ(h.Beeps(), 1);
    EXPECT_EQ(InputPointCount, 0);
    EXPECT_TRUE(Points(1).empty());
    EXPECT_TRUE(h.Ui().problems().isEmpty());
    EXPECT_TRUE(h.ScreenIsFreshRedraw());
}

TEST_F(PointToolTest, ConstructionPointsOfAClockwiseArcAreOneUndoStep)
{
    Add(MakeArc(100, 100, 50, 0, 90, -1));
    Mode(PointToolMode::Construction);
    // c is about 35.36, so the click is at -45° on the circle, below the centre, which the
    // clockwise run from 0° to 90° covers.
    const double c = 50 * std::cos(std::numbers::pi / 4);
    h.Click(100 + c, 100 - c);  // on the clockwise run from 0 to 90
    const std::vector<Pt> p = Points();
    // The centre comes first, then the 90° end (100, 150) before the 0° end (150, 100), the
    // reverse of the counter-clockwise arc in ConstructionPointsByType.
    ASSERT_EQ(p.size(), 3u);
    EXPECT_TRUE(Near(p[0], 100, 100)) << p[0];
    EXPECT_TRUE(Near(p[1], 100, 150)) << p[1];
    EXPECT_TRUE(Near(p[2], 150, 100)) << p[2];
    // One undo removes all three points.
    h.View().OnEditUndo();
    EXPECT_TRUE(Points().empty());
    EXPECT_TRUE(h.ScreenIsFreshRedraw());
}

TEST_F(PointToolTest, ConstructionPointsByType)
{
    const CEntity ea = MakeEllipticArc(0, 0, 80, 40, 30, 10, 100);
    // The elliptic arc's expected ends come from EllipticArcEndPoints with the same centre, axes,
    // rotation and angles, so the test does not repeat that computation.
    const PointSet<2> ends = EllipticArcEndPoints({0, 0, 80, 40, 30}, 10, 100);
    struct Case {
        CEntity e;
        std::vector<Pt> points;
    };
    // For text the only construction point is the first two values, (7, 8).
    CEntity text = MakeEntity(EntityType::Text, 0, {10, 20, 30, 40, 50}, {7, 8, 5, 5, 0});
    // Infinite lines and freehand curves give no points, a control-point curve gives its control
    // points in order, and circles and ellipses give only their centres.
    const std::vector<Case> cases{
        {MakeLine(1, 2, 3, 4), {{1, 2}, {3, 4}}},
        {MakeLine(1, 2, 3, 4, EntityType::InfiniteLine), {}},
        {MakePolyCurve(EntityType::Curve, {0, 0, 10, 10, 20, 0}), {{0, 0}, {10, 10}, {20, 0}}},
        {MakeCircle(5, 6, 7), {{5, 6}}},
        {MakeArc(0, 0, 10, 0, 90, 1), {{0, 0}, {10, 0}, {0, 10}}},
        {MakeEllipse(5, 6, 7, 3, 0), {{5, 6}}},
        {ea, {{0, 0}, {ends.x[0], ends.y[0]}, {ends.x[1], ends.y[1]}}},
        {text, {{7, 8}}},
        {MakePolyCurve(EntityType::FreehandCurve, {0, 0, 10, 10}), {}},
    };
    for (const Case& c : cases) {
        // ConstructionPoints is called without a view or document, straight on each entity.
        const std::vector<GeoPoint> got = CPointTool::ConstructionPoints(c.e);
        ASSERT_EQ(got.size(), c.points.size()) << c.e.type;
        for (std::size_t i = 0; i < got.size(); ++i)
            EXPECT_TRUE(Near({got[i].x, got[i].y}, c.points[i].x, c.points[i].y, 1e-6))
                << c.e.type << " #" << i << " " << Pt{got[i].x, got[i].y};
    }
}

TEST_F(PointToolTest, ConstructionPointsOnAProtectedDrawingAddNothing)
{
    Add(MakeLine(20, 30, 120, 30));
    // With the drawing protected, each of the line's two construction points is refused with its
    // own message.
    h.Doc().ProtectionState = 1;
    Mode(PointToolMode::Construction);
    h.Click(50, 30);
    EXPECT_TRUE(Points().empty());
    EXPECT_EQ(h.Messages().size(), 2);  // once per point
    h.Doc().ProtectionState = 0;
}

} // namespace
