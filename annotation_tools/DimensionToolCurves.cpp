// CDimensionTool: radius (sub-mode 4), diameter (5) and angle (6)
// dimensions of picked circles, arcs, ellipses and lines.

#include "annotation_tools/DimensionTool.h"

#include "model/DimensionPlacement.h"
#include "model/DimensionText.h"
#include "model/Document.h"
#include "model/GeometryCircles.h"
#include "model/GeometryEllipses.h"
#include "model/GeometryLines.h"
#include "model/Notify.h"
#include "view/OrvikCadView.h"

#include <cmath>
#include <numbers>

namespace {

// Builds radius, diameter and angle dimension records from picked curves and lines. Each sub-mode
// steps on InputPointCount. The first click picks and highlights an entity held in picked or
// elements. The preview functions redraw curveBand_ or crossBand_ from lastCursor_. The last click
// draws the held entities normally again, computes the geometry and passes a DimensionRecord to
// AddDimension. Angles are in degrees counter-clockwise from +x, with negative results moved up by
// 360.
constexpr double Pi = std::numbers::pi;
constexpr double RadToDeg = 180.0 / Pi;
constexpr double DegToRad = Pi / 180.0;

bool Has(const CEntity* e, std::size_t n)
{
    // e must be non-null, and both its count and its stored values must cover n entries, so
    // indexes below n can be read.
    return e && e->count >= 0 && static_cast<std::size_t>(e->count) >= n && e->values.size() >= n;
}

bool IsEllipseType(int type)
{
    return type == EntityType::Ellipse || type == EntityType::EllipticArc;
}

double Degrees(double dx, double dy)
{
    // Example: (0,-1) gives -90, returned as 270.
    double a = std::atan2(dy, dx) * RadToDeg;
    if (a < 0.0)
        a += 360.0;
    return a;
}

GeoEllipse EllipseOf(const CEntity* e)
{
    return {e->values[0], e->values[1], e->values[2], e->values[3], e->values[4]};
}

// The head of an ellipse's radius or diameter: no tolerance shown, no prefix.
void PlainHead(DimensionRecord& r)
{
    r.Set(30, PackDimensionLabelHead(0, {}));
}

} // namespace

// ---- radius ----

void CDimensionTool::RadiusDimension(COrvikCadView* view, platform::Point point)
{
    COrvikCadDoc* doc = view->GetDrawing();
    // First click: an arc or ellipse needs five values, an elliptic arc seven and any other entity
    // three before it is held.
    if (InputPointCount == 0) {
        toolAux = 0;
        double px = 0.0, py = 0.0;
        CEntity* e = view->PickEntity(-32, point.x, point.y, px, py);
        if (!e || !Has(e, e->type == EntityType::Arc || e->type == EntityType::Ellipse ? 5
                          : e->type == EntityType::EllipticArc                        ? 7
                                                                                      : 3)) {
            MessageBeep(0);
            return;
        }
        picked.Hold(doc, e);
        pickedType = e->type;
        // The entity stays highlighted until the placing click or a cancel draws it normally
        // again.
        DrawInState(view, e, EntityState::Highlighted);
        InputPointCount = 1;
        Prompt("基準線位置を指示して下さい。");
        return;
    }

    // The placing click, at its own point.
    curveBand_.Erase();
    // The step is reset before any check, so a rejected placement still returns the sub-mode to
    // its first pick.
    toolAux = 0;
    InputPointCount = 0;
    CEntity* e = picked.Get(doc);
    picked.Clear();
    if (e)
        DrawInState(view, e, EntityState::Normal);
    Prompt(StartPrompt(DimensionMode::Radius));
    // The held entity may have left the drawing since the first click.
    if (!e) {
        MessageBeep(0);
        return;
    }
    const double cx = e->values[0], cy = e->values[1], r = e->values[2];
    const double px = view->XToModel(point.x), py = view->YToModel(point.y);
    const bool ellipse = IsEllipseType(e->type);
    const GeoEllipse el = ellipse ? EllipseOf(e) : GeoEllipse{};
    const RadiusFoot foot = FootTowardPoint(cx, cy, r, ellipse ? &el : nullptr, px, py);
    if (foot.status != 0) {
        MessageBeep(0);  // on the centre (no direction), or the line misses the ellipse
        return;
    }
    const double d = std::hypot(px - cx, py - cy);
    const double sx = foot.x, sy = foot.y;
    double value = r;
    // For an ellipse, the value is the radius of the axis that the sector rule picks for the
    // pointer's direction relative to the rotation. Circles and arcs keep values[2].
    if (ellipse) {
        value = EllipseSectorAcross(Degrees(px - cx, py - cy) - el.rotation) ? el.r2 : el.r1;
    } else if (e->type == EntityType::Arc) {
        // An arc also needs the foot's direction inside its span. A subtype of 0 or more passes
        // direction 1, a negative one -1.
        if (!DirectionOnArc(Degrees(sx - cx, sy - cy), e->values[3], e->values[4], e->subtype >= 0 ? 1 : -1)) {
            MessageBeep(0);  // the ray misses the arc
            return;
        }
    }
    // Inside means the pointer is within values[2] of the centre: the line then runs from the
    // centre to the foot, otherwise from the foot to the pointer. Example: with r 10 and the
    // pointer at distance 4, the line runs from the centre to the foot.
    const bool inside = r > d;
    double ax = inside ? cx : sx, ay = inside ? cy : sy;
    double bx = inside ? sx : px, by = inside ? sy : py;
    // Example: a line pointing at 135 degrees is turned to 315 by swapping its ends.
    double angle = Degrees(bx - ax, by - ay);
    if (angle > 90.0 && angle < 270.0) {
        // Turned so the text reads upright.
        angle = Degrees(ax - bx, ay - by);
        std::swap(ax, bx);
        std::swap(ay, by);
    }

    const DimensionStyle style = Style(view);
    const DimensionCommonValues common = FillDimensionCommonValues(DimensionMode::Radius, style);
    const double h = common.textHeight;
    // The label is "R" and the value.
    const double w = static_cast<double>(1 + FormatDimValue(r).size()) * h / 2.0;
    const double length = std::hypot(bx - ax, by - ay);
    double ux = 1.0, uy = 0.0;
    // A zero-length segment, with the pointer on the foot, keeps the +x direction instead of
    // dividing by zero.
    if (length > 0.0) {
        ux = (bx - ax) / length;
        uy = (by - ay) / length;
    }
    // The text starts w before the segment's middle and sits h/3 to the left of its direction.
    // With length 20, h 2.5 and w 6.25, it starts 3.75 along.
    const double along = length / 2.0 - w;
    const double tx = ax + ux * along - uy * h / 3.0, ty = ay + uy * along + ux * h / 3.0;

    DimensionRecord rec(DimensionKind::Radius);
    rec.SetCommon(common);
    if (ellipse)
        PlainHead(rec);
    rec.Set(10, value);
    rec.Set(12, angle);
    rec.SetPoint(42, tx, ty);
    // Points 40 and 50 keep the foot and the other end as chosen before the upright swap, which
    // changes only the angle and the text position.
    rec.SetPoint(40, sx, sy);
    rec.SetPoint(50, inside ? cx : px, inside ? cy : py);
    AddDimension(view, rec);
}

void CDimensionTool::ShowRadiusPreview(COrvikCadView* view, platform::Point cursor)
{
    CEntity* e = picked.Get(view->GetDrawing());
    if (!e)
        return;
    lastCursor_ = ModelOf(view, cursor);
    const double cx = e->values[0], cy = e->values[1], r = e->values[2];
    const double px = lastCursor_.x, py = lastCursor_.y;
    const bool ellipse = IsEllipseType(e->type);
    const GeoEllipse el = ellipse ? EllipseOf(e) : GeoEllipse{};
    // Where the ray misses the ellipse, the preview stays on the circle.
    const RadiusFoot foot = FootTowardPoint(cx, cy, r, ellipse ? &el : nullptr, px, py);
    // Only status 1 stops the preview, and it beeps on each such move, while the placing click
    // rejects any non-zero status.
    if (foot.status == 1) {
        MessageBeep(0);
        return;
    }
    const FigurePoint s = FigurePoint::Drawing(foot.x, foot.y);
    if (r > std::hypot(px - cx, py - cy))
        curveBand_.ShowLine(view, xorColor, FigurePoint::Drawing(cx, cy), s);
    else
        curveBand_.ShowLine(view, xorColor, s, cursor);
    // toolAux is 1 after a preview and set back to 0 by each click step.
    toolAux = 1;
}

// ---- diameter ----

namespace {

// The diameter through the direction of (px, py) from the centre: for a
// circle or arc the two points of the line through the centre, the first on
// that side; for an ellipse the axis the sector rule chooses.
void DiameterEnds(const CEntity* e, double px, double py, double& x0, double& y0, double& x1, double& y1,
                  bool byCursor)
{
    const double cx = e->values[0], cy = e->values[1], r = e->values[2];
    // With byCursor false, as on the first pick, an ellipse always takes its first axis pair; the
    // preview passes true so the pointer's sector chooses.
    if (IsEllipseType(e->type)) {
        const GeoEllipse el = EllipseOf(e);
        const EllipseAxisPoints ends = EllipseAxisEnds(el.cx, el.cy, el.r1, el.r2, el.rotation);
        const bool major = !byCursor || EllipseSectorAcross(Degrees(px - cx, py - cy) - el.rotation);
        x0 = major ? ends.firstX[0] : ends.secondX[0];
        y0 = major ? ends.firstY[0] : ends.secondY[0];
        x1 = major ? ends.firstX[1] : ends.secondX[1];
        y1 = major ? ends.firstY[1] : ends.secondY[1];
        return;
    }
    double d = std::hypot(px - cx, py - cy);
    double ux = 1.0, uy = 0.0;
    if (d > 0.0) {
        ux = (px - cx) / d;
        uy = (py - cy) / d;
    }
    // Example: centre (0,0), r 5 and pointer (3,4) give ends (3,4) and (-3,-4). A pointer on the
    // centre gives the ends along +x.
    x0 = cx + ux * r;
    y0 = cy + uy * r;
    x1 = cx - ux * r;
    y1 = cy - uy * r;
}

} // namespace

void CDimensionTool::DiameterDimension(COrvikCadView* view, platform::Point point)
{
    COrvikCadDoc* doc = view->GetDrawing();
    if (InputPointCount == 0) {
        toolAux = 0;
        double px = 0.0, py = 0.0;
        CEntity* e = view->PickEntity(-32, point.x, point.y, px, py);
        // An ellipse or elliptic arc needs five values, anything else three.
        if (!e || !Has(e, IsEllipseType(e->type) ? 5 : 3)) {
            MessageBeep(0);
            return;
        }
        picked.Hold(doc, e);
        pickedType = e->type;
        // The first pick fills points 0 and 1 with the diameter's ends, and the preview rewrites
        // them as the pointer moves.
        DiameterEnds(e, px, py, X[0], Y[0], X[1], Y[1], false);
        DrawInState(view, e, EntityState::Highlighted);
        InputPointCount = 1;
        Prompt("寸法線の方向を指示して下さい。");
        return;
    }
    // The second click fixes the diameter last previewed. lastCursor_ is set to its second end so
    // the line search starts there, and AskForDimensionLine copies points 0 and 1 into segment_
    // and moves to step 2.
    if (InputPointCount == 1) {
        curveBand_.Erase();
        toolAux = 0;
        lastCursor_ = {X[1], Y[1]};
        AskForDimensionLine();
        return;
    }

    // Step 2: the placing click.
    InputPointCount = 0;
    Prompt(StartPrompt(DimensionMode::Diameter));
    platform::Point d1{};
    DimensionLine line = LineAtLastCursor(view, d1);
    const bool placedAway = line.status == 0;
    dimBand_.Erase();
    CEntity* e = picked.Get(doc);
    picked.Clear();
    if (!e) {
        MessageBeep(0);
        return;
    }
    DrawInState(view, e, EntityState::Normal);
    // A line placed (nearly) on the diameter itself lies on it.
    const platform::Point end = PreviewPoint(view, X[0], Y[0]);
    // When no line could be projected, or its first end lies within 10 view units of the
    // diameter's first end, the diameter itself becomes the line.
    const bool onDiameter = !placedAway || std::hypot(d1.x - end.x, d1.y - end.y) < 10.0;
    if (onDiameter)
        line = {0, X[0], Y[0], X[1], Y[1]};
    const UprightDimension placed =
        OrientDimension({line.x1, line.y1}, {line.x2, line.y2}, {X[0], Y[0]}, {X[1], Y[1]}, true);
    double angle = placed.angle;
    // A line on the diameter keeps readable text: 200 or -160 degrees both become 20.
    if (onDiameter) {
        const double a = angle < 0.0 ? angle + 360.0 : angle;
        if (a > 90.0 && a < 270.0)
            angle = a - 180.0;
    }

    const DimensionStyle style = Style(view);
    DimensionRecord rec(DimensionKind::Diameter);
    rec.SetCommon(FillDimensionCommonValues(DimensionMode::Diameter, style));
    if (IsEllipseType(e->type))
        PlainHead(rec);
    // The value is the distance between the two ends, so a circle of radius 5 gives 10 and an
    // ellipse gives its chosen axis length.
    rec.Set(10, std::hypot(X[1] - X[0], Y[1] - Y[0]));
    rec.Set(12, angle);
    // The diameter's extension lengths are kept as set.
    rec.Set(15, style.upperExtension);
    rec.Set(16, style.upperExtension);
    rec.Set(18, style.lowerExtension);
    rec.Set(19, style.lowerExtension);
    rec.SetPoint(21, placed.measured.x, placed.measured.y);
    rec.SetPoint(40, placed.p1.x, placed.p1.y);
    rec.SetPoint(50, placed.p2.x, placed.p2.y);
    AddDimension(view, rec);
}

void CDimensionTool::ShowDiameterPreview(COrvikCadView* view, platform::Point cursor)
{
    CEntity* e = picked.Get(view->GetDrawing());
    if (!e)
        return;
    lastCursor_ = ModelOf(view, cursor);
    // The preview overwrites points 0 and 1, so the second click uses the diameter for the last
    // pointer position.
    DiameterEnds(e, lastCursor_.x, lastCursor_.y, X[0], Y[0], X[1], Y[1], true);
    curveBand_.ShowLine(view, xorColor, InputAt(0), InputAt(1));
    toolAux = 1;
}

// ---- angle ----

void CDimensionTool::AngleDimension(COrvikCadView* view, platform::Point point)
{
    COrvikCadDoc* doc = view->GetDrawing();
    toolAux = 0;
    // Third click: the step resets and the record is added. The radius comes from lastCursor_ of
    // the last preview, and the text point from this click.
    if (InputPointCount >= 2) {
        InputPointCount = 0;
        Prompt("角度を求める図形要素を指示して下さい。。");
        AddAngleDimension(view, point);
        return;
    }
    double px = 0.0, py = 0.0;
    CEntity* e = view->PickEntity(-27, point.x, point.y, px, py);
    const bool second = InputPointCount == 1;
    CEntity* first = second ? elements[0].Get(doc) : nullptr;
    // An arc needs five values and a line four. A second element must differ from the first, the
    // first must still be in the drawing, and the second must not be an arc.
    if (!e || !Has(e, e->type == EntityType::Arc ? 5 : 4) ||
        (second && (!first || first == e || e->type == EntityType::Arc))) {
        MessageBeep(0);
        return;
    }
    // An arc as the first element supplies the vertex and both angles directly from its centre and
    // its stored start and end angles.
    if (!second && e->type == EntityType::Arc) {
        vertex_[0] = e->values[0];
        vertex_[1] = e->values[1];
        angleStart_ = e->values[3];
        angleEnd_ = e->values[4];
        angleFromArc_ = 1;
        crossBand_.ShowCross(view, xorColor, FigurePoint::Drawing(vertex_[0], vertex_[1]));
    } else if (!second) {
        // A first line keeps only its pick point; its direction is measured once the second line
        // fixes the vertex.
        angleFirstPick_[0] = px;
        angleFirstPick_[1] = py;
        X[0] = px;
        Y[0] = py;
        angleFromArc_ = 0;
        Prompt("次の図形要素を選ん下さい。");
    } else {
        const LineResult a = LineFromPoints(first->values[0], first->values[1], first->values[2], first->values[3]);
        const LineResult b = LineFromPoints(e->values[0], e->values[1], e->values[2], e->values[3]);
        const PointResult v = IntersectLines(a.a, a.b, a.c, b.a, b.b, b.c);
        // Both lines must be defined and must meet. A vertex outside the range checked here, or
        // not a number, makes a comparison false and beeps.
        if (a.status != 0 || b.status != 0 || v.status != 0 || !(v.x >= -9999999999.9 && v.x <= 99999999999.9) ||
            !(v.y >= -9999999999.9 && v.y <= 99999999999.9)) {
            MessageBeep(0);
            return;
        }
        vertex_[0] = v.x;
        vertex_[1] = v.y;
        // The sweep runs from the direction of the first pick to that of the second, seen from the
        // vertex. Example: picks at (1,0) and (0,1) around (0,0) give 0 and 90.
        angleStart_ = Degrees(angleFirstPick_[0] - v.x, angleFirstPick_[1] - v.y);
        angleEnd_ = Degrees(px - v.x, py - v.y);
        crossBand_.ShowCross(view, xorColor, FigurePoint::Drawing(v.x, v.y));
    }
    elements[second ? 1 : 0].Hold(doc, e);
    DrawInState(view, e, EntityState::Highlighted);
    // An arc alone completes the angle: its pick counts twice.
    InputPointCount = angleFromArc_ && !second ? 2 : InputPointCount + 1;
    // lastCursor_ starts at this click, so a placement made before any move measures the radius
    // from here.
    lastCursor_ = ModelOf(view, point);
    if (InputPointCount >= 2)
        Prompt("寸法線位置を指示して下さい。");
}

void CDimensionTool::AddAngleDimension(COrvikCadView* view, platform::Point point)
{
    COrvikCadDoc* doc = view->GetDrawing();
    // The previews go first: they were drawn over the highlighted elements.
    curveBand_.Erase();
    crossBand_.Erase();
    for (HeldEntity& held : elements) {
        if (CEntity* e = held.Get(doc))
            DrawInState(view, e, EntityState::Normal);
        held.Clear();
    }
    // The radius is the distance of the last preview cursor from the vertex, not of this click.
    const double cx = lastCursor_.x, cy = lastCursor_.y;
    const double radius = std::hypot(cx - vertex_[0], cy - vertex_[1]);
    double start = angleStart_, end = angleEnd_;
    // When DirectionOnArc rejects the cursor's direction for start to end, the two swap. With
    // start 0 and end 90, a swap gives 0 - 90, which the loop below brings up to 270.
    if (!DirectionOnArc(Degrees(cx - vertex_[0], cy - vertex_[1]), start, end, 1))
        std::swap(start, end);
    double value = end - start;
    // These loops bring value into 0 up to but not including 360: -90 becomes 270, and 360 becomes
    // 0.
    while (value < 0.0)
        value += 360.0;
    while (value >= 360.0)
        value -= 360.0;

    const DimensionStyle style = Style(view);
    // The kind follows angleFromArc_, which is cleared before the add so the next angle starts
    // from lines.
    DimensionRecord rec(angleFromArc_ ? DimensionKind::ArcAngle : DimensionKind::LineAngle);
    rec.SetCommon(FillDimensionCommonValues(DimensionMode::Angle, style));
    rec.Set(10, value);
    rec.Set(12, 0.0);
    // Unlike the diameter's plain extensions, the angle stores its lower extension scaled by the
    // style.
    rec.Set(18, style.Scaled(style.lowerExtension));
    rec.Set(19, style.Scaled(style.lowerExtension));
    rec.SetPoint(23, vertex_[0], vertex_[1]);
    rec.Set(25, radius);
    rec.Set(26, start);
    rec.Set(27, end);
    rec.SetPoint(42, view->XToModel(point.x), view->YToModel(point.y));
    angleFromArc_ = 0;
    AddDimension(view, rec);
}

void CDimensionTool::ShowAnglePreview(COrvikCadView* view, platform::Point cursor)
{
    lastCursor_ = ModelOf(view, cursor);
    const double px = lastCursor_.x, py = lastCursor_.y;
    const double r = std::hypot(px - vertex_[0], py - vertex_[1]);
    double start = angleStart_, end = angleEnd_;
    if (!DirectionOnArc(Degrees(px - vertex_[0], py - vertex_[1]), start, end, 1))
        std::swap(start, end);
    auto at = [&](double deg, double rad) {
        return FigurePoint::Drawing(vertex_[0] + rad * std::cos(deg * DegToRad),
                                    vertex_[1] + rad * std::sin(deg * DegToRad));
    };
    // The arc is given by the square around its circle, with the top-left at the vertex plus (-r,
    // +r) and the bottom-right at plus (+r, -r), and by its two end points.
    const FigurePoint topLeft = FigurePoint::Drawing(vertex_[0] - r, vertex_[1] + r);
    const FigurePoint bottomRight = FigurePoint::Drawing(vertex_[0] + r, vertex_[1] - r);
    curveBand_.Clear();
    // A zero radius, with the cursor on the vertex, draws no arc.
    if (r > 0.0)
        curveBand_.AddArc(topLeft, bottomRight, at(start, r), at(end, r));
    if (angleFromArc_) {
        // The arc's own radius lines from its ends to the centre.
        const FigurePoint centre = FigurePoint::Drawing(vertex_[0], vertex_[1]);
        CEntity* arc = elements[0].Get(view->GetDrawing());
        // An arc's lines from its stored start and end angles, at its own radius, to the centre
        // show which angle is being measured.
        if (arc) {
            const double ar = arc->values[2];
            curveBand_.AddLine(at(arc->values[3], ar), centre);
            curveBand_.AddLine(at(arc->values[4], ar), centre);
        }
    }
    curveBand_.Show(view, xorColor);
}
