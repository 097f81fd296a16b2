// CPointTool: dispatch of the view's calls and the clicks of the five
// sub-modes.

#include "tools/PointTool.h"

#include "view/OrvikCadView.h"
#include "view/ViewDispatch.h"
#include "model/Document.h"
#include "model/GeometryCircles.h"
#include "model/GeometryEllipses.h"
#include "model/GeometryLines.h"
#include "model/Notify.h"
#include "model/Settings.h"
#include "tools/InputNumDlg.h"
#include "tools/PointToolShapes.h"
#include "toolkit/KindRows.h"
#include "toolkit/SubModeSteps.h"
#include "toolkit/ToolEdit.h"
#include "model/EntityKinds.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

constexpr double DegToRad = std::numbers::pi / 180.0;

// The shape of a carrier as read, one of the three by its kind.
struct CarrierShapes {
    const pointtool::LineShape& line;
    const pointtool::CircleShape& circle;
    const pointtool::EllipseShape& ellipse;
};

bool LineHolds(const CarrierShapes& s, double x, double y)
{
    return s.line.OnSegment(x, y);
}

bool CircleHolds(const CarrierShapes& s, double x, double y)
{
    // A point holds if its distance from the centre is within 0.05 of the radius. For centre (0,
    // 0) and r 10, the point (10.04, 0) holds and (10.1, 0) does not.
    return std::abs(std::hypot(x - s.circle.cx, y - s.circle.cy) - s.circle.r) <= 0.05;
}

bool ArcHolds(const CarrierShapes& s, double x, double y)
{
    // Arcs use the shape's own Holds test instead of the fixed radial band used for full circles.
    return s.circle.Holds(x, y);
}

bool EllipseHolds(const CarrierShapes& s, double x, double y)
{
    return s.ellipse.OnCurve(x, y);
}

// The kinds a point can be moved along: whether the point lies on one, and
// what is said when it does not.
struct CarrierRow {
    int16_t type;
    bool (*holds)(const CarrierShapes&, double x, double y);
    const char* offMessage;
};
// The rows pair each carrier kind with its test and message. IsCarrierType and
// AddPointAtDistanceAlong both look kinds up here, so the two stay in step.
constexpr CarrierRow CarrierRows[] = {
    {EntityType::Line, &LineHolds, "選択線上に、選択点がありません。"},
    {EntityType::HorizontalInfiniteLine, &LineHolds, "選択線上に、選択点がありません。"},
    {EntityType::VerticalInfiniteLine, &LineHolds, "選択線上に、選択点がありません。"},
    {EntityType::InfiniteLine, &LineHolds, "選択線上に、選択点がありません。"},
    {EntityType::Circle, &CircleHolds, "選択円に、選択点がありません。"},
    {EntityType::Arc, &ArcHolds, "選択円弧に、選択点がありません。"},
    {EntityType::Ellipse, &EllipseHolds, "選択楕円に、選択点がありません。"},
    {EntityType::EllipticArc, &EllipseHolds, "選択楕円弧に、選択点がありません。"},
};

bool IsCarrierType(int16_t t)
{
    return FindKindRow(CarrierRows, t) != nullptr;
}

// Both the declared count and the stored values must reach n. A count of 4 with only 2 values
// fails for n = 4, as does a negative count.
bool HasValues(const CEntity& e, std::size_t n)
{
    return e.count >= 0 && static_cast<std::size_t>(e.count) >= n && e.values.size() >= n;
}

} // namespace

CPointTool::CPointTool() : CDrawTool(ToolId::Point)
{
}

// ---- the sub-modes ----

// What each sub-mode does with the view's calls: every click adds points;
// the intersection's and the moved point's first pick can be cancelled.
struct CPointTool::SubModeRow {
    SubModeStep<CPointTool> step;
    // This is set for sub-modes 1 and 3, the ones that take an offset or a distance from the
    // option box.
    bool focusesOptionBox = false;
};

const CPointTool::SubModeRow* CPointTool::RowOf(int subMode)
{
    using T = CPointTool;
    // The rows are listed in sub-mode order 0 to 4. Only the intersection and the distance-along
    // rows have a cancel step, both CancelIntersection.
    static constexpr SubModeRow rows[] = {
        {{"", &T::AddFreePoint, nullptr, nullptr}, false},
        {{"", &T::AddOffsetPoint, nullptr, nullptr}, true},
        {{"", &T::AddIntersectionPoints, nullptr, &T::CancelIntersection}, false},
        {{"", &T::AddPointAtDistanceAlong, nullptr, &T::CancelIntersection}, true},
        {{"", &T::AddConstructionPoints, nullptr, nullptr}, false},
    };
    return FindSubModeRow(rows, subMode);
}

// ---- the view's calls ----

void CPointTool::FocusOptionBox(COrvikCadView*)
{
    const SubModeRow* row = RowOf(ToolSubMode);
    if (row && row->focusesOptionBox)
        FocusMainOptionBox();
}

void CPointTool::OnLButtonUp(COrvikCadView* view, unsigned flags, platform::Point* point)
{
    const SubModeRow* row = RowOf(ToolSubMode);
    // The step runs only with a view, a point and a known sub-mode, but the base handler always
    // runs afterwards.
    if (view && point && row)
        RunStep(*this, row->step.click, view, *point);
    CDrawTool::OnLButtonUp(view, flags, point);
}

void CPointTool::OnMouseMove(COrvikCadView* view, unsigned, platform::Point* point)
{
    if (view && point)
        UpdateMagnetMarker(view, *point);
}

void CPointTool::OnRButtonDown(COrvikCadView* view, unsigned, platform::Point*)
{
    // With nothing picked yet, the right button does nothing, so sub-modes whose clicks finish at
    // once never cancel.
    if (InputPointCount == 0)
        return;
    if (const SubModeRow* row = RowOf(ToolSubMode))
        RunStep(*this, row->step.cancel, view);
}

// The held first entity is redrawn normally only if it still exists in the view's drawing. The
// hold and the count are cleared either way.
void CPointTool::CancelIntersection(COrvikCadView* view)
{
    if (view) {
        if (CEntity* first = firstEntity.Get(view->GetDrawing())) {
            first->state = EntityState::Normal;
            DrawInState(view, first, EntityState::Normal);
        }
    }
    firstEntity.Clear();
    InputPointCount = 0;
    OperationRestarted = 1;
}

void CPointTool::Reset(COrvikCadView* view)
{
    // As the right button: a first element picked is given back.
    OnRButtonDown(view, 0, nullptr);
}

std::vector<const CEntity*> CPointTool::HeldForNextClick(const COrvikCadView* view) const
{
    // The first element of an intersection or of a distance along it.
    std::vector<const CEntity*> held;
    // Nothing is held once a pair is finished or cancelled, because InputPointCount is back at 0.
    if (InputPointCount > 0)
        ListHeld(view, {&firstEntity, 1}, held);
    return held;
}

// ---- helpers ----

void CPointTool::AddPoint(COrvikCadView* view, double x, double y)
{
    // Each call makes its own ToolEdit, so every single point is a separate edit.
    ToolEdit edit(view);
    const int16_t* codes = FixedCodes(EntityType::Point).data();
    const double values[2] = {x, y};
    edit.Add(edit.Header(EntityType::Point, PointShape, 2), codes, values);
}

void CPointTool::DrawInState(COrvikCadView* view, CEntity* e, int state)
{
    if (!view || !e)
        return;
    // The entity is drawn straight onto the client area in the given state; nothing is
    // invalidated.
    auto dc = view->GetClientDc();
    view->DrawEntity(*dc, e, state);
}

// ---- sub-mode 0 ----

void CPointTool::AddFreePoint(COrvikCadView* view, platform::Point point)
{
    double x = 0.0, y = 0.0;
    ClickPoint(view, point, 0, x, y);
    AddPoint(view, x, y);
}

// ---- sub-mode 1 ----

void CPointTool::AddOffsetPoint(COrvikCadView* view, platform::Point point)
{
    double px = 0.0, py = 0.0;
    CEntity* picked = view->PickEntity(EntityType::Point, point.x, point.y, px, py);
    if (!picked || !HasValues(*picked, 2)) {
        MessageBeep(0);
        return;
    }
    DrawInState(view, picked, EntityState::Highlighted);
    DrawInState(view, picked, EntityState::Normal);
    // The new point is the picked point shifted by PointCoordX and PointCoordY, so (5, 5) with
    // offsets (10, 0) gives (15, 5). The highlight-then-normal drawing flashes the pick as
    // feedback.
    AddPoint(view, picked->values[0] + PointCoordX, picked->values[1] + PointCoordY);
}

// ---- sub-mode 2 ----

void CPointTool::AddIntersectionPoints(COrvikCadView* view, platform::Point point)
{
    COrvikCadDoc* doc = view->GetDrawing();
    double px = 0.0, py = 0.0;
    CEntity* picked = view->PickEntity(-24, point.x, point.y, px, py);
    if (!picked || !doc) {
        MessageBeep(0);
        return;
    }
    DrawInState(view, picked, EntityState::Highlighted);
    // The first pick stays highlighted and held; the second pick finishes the pair.
    ++InputPointCount;
    if (InputPointCount == 1) {
        firstEntity.Hold(doc, picked);
        Prompt("交差する対象図形２を指示して下さい。");
        return;
    }

    Prompt("対象図形１を指示(クリック)して下さい。");
    // The tool is reset before the checks, so any failure below leaves it ready for a fresh first
    // pick.
    InputPointCount = 0;
    CEntity* first = firstEntity.Get(doc);
    firstEntity.Clear();
    DrawInState(view, picked, EntityState::Normal);
    if (!first) {
        // The first entity went (undo, another window) since it was picked.
        MessageBeep(0);
        OperationRestarted = 1;
        return;
    }
    DrawInState(view, first, EntityState::Normal);

    std::vector<GeoPoint> points;
    // The result tells whether the two kinds can be intersected at all. A supported pair with no
    // crossing beeps without an edit, and an unsupported pair makes the edit but adds nothing.
    const bool hasMethod = IntersectEntities(*first, *picked, points);
    if (hasMethod && points.empty()) {
        MessageBeep(0);
        return;
    }
    ToolEdit edit(view);  // discards the pending undo step
    if (!hasMethod)
        return;
    const int16_t* codes = FixedCodes(EntityType::Point).data();
    for (const GeoPoint& p : points) {
        const double values[2] = {p.x, p.y};
        edit.Add(edit.Header(EntityType::Point, PointShape, 2), codes, values);
    }
    // The points of one pair are one undo step.
    edit.CloseRun();
}

// ---- sub-mode 3 ----

void CPointTool::MovingFails(COrvikCadView*, const char* message)
{
    MessageBeep(0);
    ShowMessage(message);
}

void CPointTool::AddPointAtDistanceAlong(COrvikCadView* view, platform::Point point)
{
    COrvikCadDoc* doc = view->GetDrawing();
    // The pick filter changes with each click. A point picked first narrows the next pick to the
    // kinds given by -22, and a carrier picked first narrows it to points, so the two may come in
    // either order.
    if (InputPointCount == 0)
        toolAux = -51;
    double px = 0.0, py = 0.0;
    CEntity* picked = view->PickEntity(toolAux, point.x, point.y, px, py);
    if (!picked || !doc) {
        MessageBeep(0);
        return;
    }
    if (picked->type == EntityType::Point) {
        toolAux = -22;
        Prompt("移動する直線・円・円弧を指示して下さい。");
    } else {
        toolAux = EntityType::Point;
        // The side of the point the line's click was on, as a drawing
        // point: a scroll or a zoom before the value is typed keeps it.
        workX = view->XToModel(point.x);
        workY = view->YToModel(point.y);
        Prompt("直線・円・円弧上の点を指示して下さい。");
    }
    DrawInState(view, picked, EntityState::Highlighted);
    ++InputPointCount;
    if (InputPointCount == 1) {
        firstEntity.Hold(doc, picked);
        return;
    }

    InputPointCount = 0;
    toolAux = -51;
    CEntity* first = firstEntity.Get(doc);
    firstEntity.Clear();
    DrawInState(view, picked, EntityState::Normal);
    if (first)
        DrawInState(view, first, EntityState::Normal);
    if (!first) {
        MessageBeep(0);
        OperationRestarted = 1;
        return;
    }

    // Whichever pick is the point becomes pt and the other the carrier. Two points or two carriers
    // are then refused below.
    CEntity* pt = first->type == EntityType::Point ? first : picked;
    CEntity* carrier = pt == first ? picked : first;
    if (pt->type != EntityType::Point || !IsCarrierType(carrier->type) || !HasValues(*pt, 2)) {
        MessageBeep(0);
        OperationRestarted = 1;
        return;
    }
    const double x = pt->values[0], y = pt->values[1];
    const int type = carrier->type;
    pointtool::LineShape line;
    pointtool::CircleShape circle;
    pointtool::EllipseShape ellipse;
    // Only the shape matching the kind is read; ellipse kinds are whatever is neither a line nor a
    // circle kind.
    const bool shaped = pointtool::IsLineType(type)     ? line.Read(*carrier)
                        : pointtool::IsCircleType(type) ? circle.Read(*carrier)
                                                        : ellipse.Read(*carrier);
    if (!shaped || !std::isfinite(x) || !std::isfinite(y)) {
        MessageBeep(0);
        return;
    }

    // The point must lie on the carrier.
    const CarrierRow& row = *FindKindRow(CarrierRows, carrier->type);
    const bool on = row.holds({line, circle, ellipse}, x, y);
    const char* message = row.offMessage;
    if (!on) {
        MovingFails(view, message);
        return;
    }

    Prompt("移動距離を入力して下さい。");
    // Capture is given up for the modal dialog and taken back whether or not it was confirmed.
    ReleaseViewCapture();
    CInputNumDlg dlg(view);
    dlg.mode = 10;
    dlg.value = PointOptionDistance;
    const bool ok = dlg.DoModal() == IDOK;
    SetViewCapture(view);
    if (!ok)
        return;
    // The dialog let other calls run: the entities are looked up again.
    if (!EntityIsLinked(doc->list, pt) || !EntityIsLinked(doc->list, carrier) || view->GetDrawing() != doc) {
        MessageBeep(0);
        return;
    }
    const double value = dlg.value;
    // The typed value, sign included, becomes the next default before it is checked.
    PointOptionDistance = static_cast<float>(value);
    if (!std::isfinite(value)) {
        MovingFails(view, "移動処理エラー");
        return;
    }
    // The magnitude and the side are split, so -5 gives d 5 and side -1. Circles and ellipses take
    // them apart; lines take the signed value.
    const double d = std::abs(value);
    const int side = value < 0.0 ? -1 : 1;

    PointResult r;
    if (pointtool::IsLineType(type)) {
        const LineResult l = LineFromPoints(line.x1, line.y1, line.x2, line.y2);
        // For lines, the direction is taken from the point toward where the line was clicked, so a
        // positive distance moves toward that click.
        const double ax = workX, ay = workY;
        r = l.status != 0 ? PointResult{-1, x, y}
                          : PointOnLineAtDistance(DirectionCode(x, y, ax, ay), x, y, l.a, l.b, l.c, value);
    } else if (pointtool::IsCircleType(type)) {
        r = ArcMidPoint(side, x, y, circle.cx, circle.cy, circle.r, d);
    } else {
        r = PointAlongEllipse(side, ellipse.e, x, y, d);
    }
    if (r.status != 0 || !std::isfinite(r.x) || !std::isfinite(r.y)) {
        MovingFails(view, "移動処理エラー");
        return;
    }
    AddPoint(view, r.x, r.y);
}

// ---- sub-mode 4 ----

void CPointTool::AddConstructionPoints(COrvikCadView* view, platform::Point point)
{
    double px = 0.0, py = 0.0;
    // Construction points come only from the one entity under the pointer; an empty pick beeps.
    CEntity* picked = view->PickEntity(1, point.x, point.y, px, py);
    if (!picked) {
        MessageBeep(0);
        return;
    }
    const std::vector<GeoPoint> points = ConstructionPoints(*picked);
    // Kinds without construction points, or with too few values, return silently with no edit.
    if (points.empty())
        return;
    ToolEdit edit(view);
    const int16_t* codes = FixedCodes(EntityType::Point).data();
    for (const GeoPoint& p : points) {
        const double values[2] = {p.x, p.y};
        edit.Add(edit.Header(EntityType::Point, PointShape, 2), codes, values);
    }
    // All points of one pick close as one run, as in AddIntersectionPoints.
    edit.CloseRun();
}

namespace {

void LineConstructionPoints(const CEntity& e, std::vector<GeoPoint>& out)
{
    const auto& v = e.values;
    // A line gives its two ends, or nothing if fewer than four values are stored.
    if (HasValues(e, 4)) {
        out.push_back({v[0], v[1]});
        out.push_back({v[2], v[3]});
    }
}

void CurveConstructionPoints(const CEntity& e, std::vector<GeoPoint>& out)
{
    const auto& v = e.values;
    // Every whole x, y pair up to the smaller of count and the stored size is taken; a trailing
    // odd value is dropped. Count 5 with 6 values gives the pairs 0-1 and 2-3.
    const std::size_t n = std::min(v.size(), e.count < 0 ? std::size_t{0} : static_cast<std::size_t>(e.count));
    for (std::size_t i = 0; i + 1 < n; i += 2)
        out.push_back({v[i], v[i + 1]});
}

void TextConstructionPoints(const CEntity& e, std::vector<GeoPoint>& out)
{
    // Only the first stored pair of a text is used.
    if (HasValues(e, 2))
        out.push_back({e.values[0], e.values[1]});
}

void CircleConstructionPoints(const CEntity& e, std::vector<GeoPoint>& out)
{
    pointtool::CircleShape c;
    if (!c.Read(e))
        return;
    out.push_back({c.cx, c.cy});
    // For arcs, the ends follow the centre. Subtype -1 lists the end before the start.
    if (c.arc) {
        if (e.subtype == -1) {
            out.push_back({c.ex, c.ey});
            out.push_back({c.sx, c.sy});
        } else {
            out.push_back({c.sx, c.sy});
            out.push_back({c.ex, c.ey});
        }
    }
}

void EllipseConstructionPoints(const CEntity& e, std::vector<GeoPoint>& out)
{
    pointtool::EllipseShape el;
    if (!el.Read(e))
        return;
    out.push_back({el.e.cx, el.e.cy});
    if (!el.arc)
        return;
    // Each arc end angle is a direction from the centre. It is turned into the ellipse's parameter
    // so that the point lands on the curve along that direction.
    const double r1 = el.e.r1, r2 = el.e.r2, rot = el.e.rotation * DegToRad;
    for (const double phi : {el.start, el.end}) {
        const double a = phi * DegToRad - rot;
        // A flat first axis leaves the parameter at the direction.
        const double t = std::abs(r1) > 1e-12 ? std::atan2(std::sin(a), std::cos(a) * r2 / r1) : a;
        const double u = r1 * std::cos(t), w = r2 * std::sin(t);
        out.push_back({el.e.cx + u * std::cos(rot) - w * std::sin(rot), el.e.cy + u * std::sin(rot) + w * std::cos(rot)});
    }
}

// The kinds that give construction points; the others give none.
struct ConstructionRow {
    int16_t type;
    void (*points)(const CEntity&, std::vector<GeoPoint>&);
};
// Circles and arcs share one routine, as do ellipses and elliptic arcs; each decides from the read
// shape whether to add ends.
constexpr ConstructionRow ConstructionRows[] = {{EntityType::Line, &LineConstructionPoints},
                                                {EntityType::Curve, &CurveConstructionPoints},
                                                {EntityType::Text, &TextConstructionPoints},
                                                {EntityType::Circle, &CircleConstructionPoints},
                                                {EntityType::Arc, &CircleConstructionPoints},
                                                {EntityType::Ellipse, &EllipseConstructionPoints},
                                                {EntityType::EllipticArc, &EllipseConstructionPoints}};

} // namespace

std::vector<GeoPoint> CPointTool::ConstructionPoints(const CEntity& e)
{
    std::vector<GeoPoint> out;
    // A kind missing from the rows gives an empty list, which AddConstructionPoints treats as
    // nothing to add.
    if (const ConstructionRow* row = FindKindRow(ConstructionRows, e.type))
        row->points(e, out);
    return out;
}
