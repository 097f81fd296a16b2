// The expansion tool's cut of circles, arcs, ellipses and elliptic arcs:
// the start and end positions, their rubber bands and the arcs that stay.

#include "edit_tools/ExpansionTool.h"

#include "model/Document.h"
#include "model/Notify.h"
#include "toolkit/ToolEdit.h"
#include "view/OrvikCadView.h"
#include "model/EntityKinds.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <iterator>
#include <numbers>
#include <span>

namespace {

// Record angles are in degrees (arc start and end, ellipse rotation); multiplying by this gives
// radians for std::cos and std::sin.
constexpr double Degree = std::numbers::pi / 180.0;

// The model point a click stands for: a picked point, else the click.
GeoPoint ClickedModelPoint(COrvikCadView* view, platform::Point point)
{
    // When PickEntity finds an element, the model point it reports is used; only a click that hits
    // nothing falls back to the click converted to model coordinates.
    double x = 0, y = 0;
    if (!view->PickEntity(0, point.x, point.y, x, y))
        return {view->XToModel(point.x), view->YToModel(point.y)};
    return {x, y};
}

// Where the ray from the ellipse's centre at `degrees` meets the ellipse.
GeoPoint EllipsePointInDirection(const CEntity& e, double degrees)
{
    // Values 0-4 are read as centre x, y, the two semi-axes and the rotation in degrees. With t
    // the direction measured from the rotated axis, the ray meets the ellipse at the distance d
    // where (d cos t / a)² + (d sin t / b)² = 1. Example: a = 2, b = 1, rotation 0 and 90 degrees
    // give t = 90°, c = 0, s = 1 and d = 1, the point one unit above the centre.
    const double a = e.values[2], b = e.values[3], rot = e.values[4] * Degree;
    const double t = degrees * Degree - rot;
    const double c = std::cos(t) / a, s = std::sin(t) / b;
    const double d = 1.0 / std::sqrt(c * c + s * s);
    return {e.values[0] + d * std::cos(degrees * Degree), e.values[1] + d * std::sin(degrees * Degree)};
}

// False when the record has fewer than count values, so a caller may index values 0 to count - 1
// afterwards; NaN and infinities fail too.
bool Finite(const CEntity& e, size_t count)
{
    if (e.values.size() < count)
        return false;
    for (size_t i = 0; i < count; ++i)
        if (!std::isfinite(e.values[i]))
            return false;
    return true;
}

} // namespace

bool CExpansionTool::IsCuttableCurve(const CEntity& e)
{
    // The round kinds; each needs every value of its layout, a number, and
    // its radius or axes above 0.
    static constexpr int16_t round[] = {EntityType::Circle, EntityType::Arc, EntityType::Ellipse,
                                        EntityType::EllipticArc};
    if (std::find(std::begin(round), std::end(round), e.type) == std::end(round))
        return false;
    // The kind's layout gives how many values must be present and which of them are lengths; a
    // length of 0 or below refuses the element, so a degenerate circle never reaches the cut.
    const std::span<const ValueSlot> layout = KindOf(e.type).layout;
    if (!Finite(e, layout.size()))
        return false;
    for (std::size_t i = 0; i < layout.size(); ++i)
        if (layout[i].role == ValueRole::Length && !(e.values[i] > 0))
            return false;
    return true;
}

// A full circle is treated as a counter-clockwise arc from 0 to 360 degrees. For an arc record,
// values 3 and 4 are its start and end angles; a negative subtype means clockwise (-1), and
// subtype 0 or above gives 1.
CircleArc CExpansionTool::ArcOf(const CEntity& e)
{
    CircleArc arc{e.values[0], e.values[1], e.values[2], 0.0, 360.0, 1};
    if (e.type == EntityType::Arc) {
        arc.start = e.values[3];
        arc.end = e.values[4];
        arc.subtype = e.subtype < 0 ? -1 : 1;
    }
    return arc;
}

// Needs ref_ holding the picked circle's centre and radius, and startAngle_ and X[1], Y[1] set by
// the start click. A status other than 0 from the projection gives false with q and phi untouched.
// Every call feeds phi to cut_, so the cut direction follows the path the pointer took; on an arc,
// ApplyArcRule may then move q and update arcState_.
bool CExpansionTool::TrackArcEnd(const CEntity& e, GeoPoint p, GeoPoint& q, double& phi)
{
    const PointResult r = RadialPosition(ref_[0], ref_[1], ref_[2], p.x, p.y);
    if (r.status != 0)
        return false;
    q = {r.x, r.y};
    phi = AngleFromStart(startAngle_, AngleFromCentre(ref_[0], ref_[1], q.x, q.y));
    cut_.Track(phi);
    if (e.type == EntityType::Arc)
        q = ApplyArcRule(ArcOf(e), {X[1], Y[1]}, q, cut_, arcState_);
    return true;
}

void CExpansionTool::ShowArcBand(COrvikCadView* view, const CEntity& e, GeoPoint cornerModel)
{
    band_.Clear();
    GeoPoint q{};
    double phi = 0;
    // The piece to go appears only at step 2, when the end projects and PreviewArcHidden does not
    // refuse phi; at step 1 only the radial line is drawn.
    if (InputPointCount == 2 && TrackArcEnd(e, cornerModel, q, phi) && !PreviewArcHidden(phi)) {
        const double cx = ref_[0], cy = ref_[1], r = ref_[2];
        // The circle's bounding square in model coordinates: for centre (0, 0) and radius 10,
        // top-left (-10, 10) and bottom-right (10, -10).
        const FigurePoint topLeft = FigurePoint::Drawing(cx - r, cy + r);
        const FigurePoint bottomRight = FigurePoint::Drawing(cx + r, cy - r);
        const FigurePoint start = FigurePoint::Drawing(X[1], Y[1]);
        const FigurePoint end = FigurePoint::Drawing(q.x, q.y);
        // Arcs run counter-clockwise as seen: a clockwise piece is drawn
        // from its end.
        if (cut_.direction == 1)
            band_.AddArc(topLeft, bottomRight, start, end);
        else
            band_.AddArc(topLeft, bottomRight, end, start);
    }
    // From the centre to the pointer, or to the curve while the pointer is
    // inside it.
    band_.AddLine(FigurePoint::Drawing(X[0], Y[0]), FigurePoint::Drawing(cornerModel.x, cornerModel.y));
    band_.Show(view, xorColor);
    XorPreviewShown = 1;
}

void CExpansionTool::DrawArcCutRubberBand(COrvikCadView* view, platform::Point point)
{
    const CEntity* e = picked.Get(view->GetDrawing());
    if (!e)
        return;
    const GeoPoint w{view->XToModel(point.x), view->YToModel(point.y)};
    const double d = std::hypot(w.x - ref_[0], w.y - ref_[1]);
    // A pointer exactly on the centre has no direction: it beeps and the previous figures stay as
    // they are.
    if (d == 0.0) {
        MessageBeep(1);
        return;
    }
    GeoPoint cornerModel = w;
    // Inside the circle the corner moves onto the circle; outside it stays at the pointer. With
    // radius 10, a pointer 5 from the centre is moved, one 12 away is kept.
    if (d < ref_[2]) {
        const PointResult onCircle = RadialPosition(ref_[0], ref_[1], ref_[2], w.x, w.y);
        cornerModel = {onCircle.x, onCircle.y};
    }
    ShowArcBand(view, *e, cornerModel);
}

// Called at step 1 for the start position and at step 2 for the end and the cut; each call first
// checks that the held element still exists.
void CExpansionTool::CutCircle(COrvikCadView* view, platform::Point point)
{
    CEntity* e = PickedOrRestart(view);
    if (!e)
        return;
    const GeoPoint p = ClickedModelPoint(view, point);
    const PointResult r = RadialPosition(ref_[0], ref_[1], ref_[2], p.x, p.y);
    if (r.status != 0) {
        MessageBeep(1);  // on the centre: no way along the curve
        return;
    }
    GeoPoint q{r.x, r.y};
    const bool isArc = e->type == EntityType::Arc;
    const CircleArc arc = ArcOf(*e);
    // On an arc the projected click may fall outside the drawn part; each step treats that case
    // differently.
    const bool offArc = isArc && !OnArc(arc, q);
    if (InputPointCount == 1) {
        band_.Erase();
        // A start off the arc is moved to the arc's own start point and startMoved is remembered
        // for the end step. Example: start angle 30°, centre (0, 0), radius 10 gives (8.66, 5).
        if (offArc) {
            q = {arc.cx + arc.r * std::cos(arc.start * Degree), arc.cy + arc.r * std::sin(arc.start * Degree)};
            arcState_.startMoved = true;
        }
        X[1] = q.x;
        Y[1] = q.y;
        // The start's direction is kept so later positions are measured as angles from it;
        // cut_.Start() resets the direction tracking for the new piece.
        startAngle_ = AngleFromCentre(ref_[0], ref_[1], q.x, q.y);
        cross_.ShowCross(view, xorColor, FigurePoint::Drawing(q.x, q.y));
        InputPointCount = 2;
        cut_.Start();
        Prompt("カット終了位置を指示して下さい。");
        return;
    }
    // The end: the position the preview shows for the click.
    double phi = 0;
    // The same projection succeeded above, so this call succeeds; it gives the last Track before
    // the cut and, on an arc, the end the preview showed.
    TrackArcEnd(*e, p, q, phi);
    X[2] = q.x;
    Y[2] = q.y;
    // StartOver runs before any change to the drawing, so the figures and the hold are gone first;
    // e still points at the element to replace.
    StartOver();
    if (isArc && arcState_.startMoved && offArc) {
        DrawInState(view, e, EntityState::Normal);  // both positions off the arc: nothing to cut
        return;
    }
    // A protected drawing refuses: the element is redrawn in its normal state and nothing changes.
    if (view->GetDrawing()->RefuseWhenProtected()) {
        DrawInState(view, e, EntityState::Normal);
        return;
    }
    const GeoPoint start{X[1], Y[1]}, end{X[2], Y[2]};
    // The pieces that stay after the part from start to end, in the decided direction, is removed;
    // for an arc the off-arc flag and arcState_ choose among the arc cases.
    const std::vector<CircleArc> arcs = isArc ? ArcCutPieces(arc, start, end, offArc, cut_.Decided(), arcState_)
                                              : CircleCutPieces(arc.cx, arc.cy, arc.r, start, end, cut_.Decided());
    ReplaceCurve(view, e, arcs, {});
}

void CExpansionTool::DrawEllipseCutRubberBand1(COrvikCadView* view, platform::Point point)
{
    // A straight line from the ellipse centre (X[0], Y[0]) to the screen point as it is, without
    // projection onto the curve.
    band_.ShowLine(view, xorColor, FigurePoint::Drawing(X[0], Y[0]), point);
    XorPreviewShown = 1;
}

void CExpansionTool::DrawEllipseCutRubberBand2(COrvikCadView* view, platform::Point point)
{
    DrawEllipseCutRubberBand1(view, point);
    const double mx = view->XToModel(point.x), my = view->YToModel(point.y);
    // Exactly on the centre the direction is undefined, so tracking is skipped for that move.
    if (mx == X[0] && my == Y[0])
        return;
    // Rounded through float exactly as CutEllipse does, so the tracked angles and the click's
    // angle are computed the same way.
    const double angle = static_cast<float>(AngleFromCentre(X[0], Y[0], mx, my));
    cut_.Track(AngleFromStart(startAngle_, angle));
}

// An ellipse cut works by directions: the click's angle from the centre is used unprojected, and
// the start cross is drawn where that direction meets the ellipse.
void CExpansionTool::CutEllipse(COrvikCadView* view, platform::Point point)
{
    CEntity* e = PickedOrRestart(view);
    if (!e)
        return;
    const GeoPoint p = ClickedModelPoint(view, point);
    if (p.x == X[0] && p.y == Y[0]) {
        MessageBeep(1);  // on the centre: no direction
        return;
    }
    const double angle = static_cast<float>(AngleFromCentre(X[0], Y[0], p.x, p.y));
    if (InputPointCount == 1) {
        X[1] = p.x;
        Y[1] = p.y;
        startAngle_ = angle;
        const GeoPoint mark = EllipsePointInDirection(*e, angle);
        cross_.ShowCross(view, xorColor, FigurePoint::Drawing(mark.x, mark.y));
        InputPointCount = 2;
        cut_.Start();
        Prompt("カット終了位置を指示して下さい。");
        return;
    }
    // The end click is tracked too, so the decided direction includes the final position.
    cut_.Track(AngleFromStart(startAngle_, angle));
    StartOver();
    if (view->GetDrawing()->RefuseWhenProtected()) {
        DrawInState(view, e, EntityState::Normal);
        return;
    }
    const int direction = cut_.Decided();
    std::vector<EllipticPiece> pieces;
    // A full ellipse gives one piece between the two directions; an elliptic arc passes its start
    // and end angles (values 5 and 6) and may give none.
    if (e->type == EntityType::Ellipse)
        pieces.push_back(EllipseCutPiece(startAngle_, angle, direction));
    else
        pieces = EllipticArcCutPieces(e->values[5], e->values[6], e->values[2], startAngle_, angle, direction);
    if (pieces.empty()) {
        DrawInState(view, e, EntityState::Normal);  // neither position on the arc
        return;
    }
    ReplaceCurve(view, e, {}, pieces);
}

void CExpansionTool::ReplaceCurve(COrvikCadView* view, CEntity* old, const std::vector<CircleArc>& arcs,
                                  const std::vector<EllipticPiece>& elliptic)
{
    const int16_t layer = static_cast<int16_t>(view->currentLayer);
    // ReplaceThroughEdit gets the first record the edit accepted: a refused Add returns null and
    // is passed over, so first is null only when every piece was refused, and then the element
    // stays.
    ReplaceThroughEdit(view, old, [&](ToolEdit& edit) {
        CEntity* first = nullptr;
        for (const CircleArc& a : arcs) {
            // Each circular piece becomes an arc record whose subtype is its direction, with the
            // old element's style, the view's current layer and five values: centre, radius, start
            // and end angle.
            const EntityHeader header{EntityType::Arc, static_cast<int16_t>(a.subtype), old->style, layer, 5};
            const int16_t* codes = FixedCodes(EntityType::Arc).data();
            const double v[5] = {a.cx, a.cy, a.r, a.start, a.end};
            CEntity* added = edit.Add(header, codes, v);
            if (!first)
                first = added;
        }
        for (const EllipticPiece& p : elliptic) {
            const EntityHeader header{EntityType::EllipticArc, static_cast<int16_t>(p.subtype), old->style, layer,
                                      7};
            const int16_t* codes = FixedCodes(EntityType::EllipticArc).data();
            // An elliptic piece keeps the old centre, axes and rotation (values 0-4) and takes
            // only new start and end angles.
            const double v[7] = {old->values[0], old->values[1], old->values[2], old->values[3], old->values[4],
                                 p.start, p.end};
            CEntity* added = edit.Add(header, codes, v);
            if (!first)
                first = added;
        }
        return first;
    });
}
