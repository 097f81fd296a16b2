// CDimensionTool: perimeter and area of a picked closed region (sub-modes 3
// and 7). The user picks the boundary elements one after another; each must
// meet the one before it, and the region closes when the first element is
// picked again or when the first pick is itself closed.

#include "annotation_tools/DimensionTool.h"

#include "model/Document.h"
#include "model/GeometryCircles.h"
#include "model/Notify.h"
#include "model/RegionMeasure.h"
#include "model/Settings.h"
#include "toolkit/KindRows.h"
#include "view/OrvikCadView.h"

#include <cmath>
#include <numbers>
#include <vector>

namespace {

constexpr double Pi = std::numbers::pi;

// True only when the entity exists and both its declared count and its stored values reach n. A
// negative count fails.
bool Has(const CEntity* e, std::size_t n)
{
    return e && e->count >= 0 && static_cast<std::size_t>(e->count) >= n && e->values.size() >= n;
}

// There is no bounds check here. Callers reach it through Readable or Has.
double V(const CEntity* e, std::size_t i)
{
    return e->values[i];
}

BoundaryArc ArcOf(const CEntity* e)
{
    // The first five values make the arc. A subtype of 0 or more walks it with +1, and a negative
    // subtype walks it with -1.
    return {V(e, 0), V(e, 1), V(e, 2), V(e, 3), V(e, 4), e->subtype >= 0 ? 1 : -1};
}

GeoEllipticArc EllipticArcOf(const CEntity* e)
{
    return {{V(e, 0), V(e, 1), V(e, 2), V(e, 3), V(e, 4)}, V(e, 5), V(e, 6)};
}

double CircleLength(const CEntity* e, GeoPoint, GeoPoint)
{
    // The whole circumference of radius value 2, with the junctions ignored, since a circle only
    // closes a region alone: radius 1 gives about 6.283.
    return 2.0 * Pi * V(e, 2);
}

double ArcLength(const CEntity* e, GeoPoint from, GeoPoint to)
{
    // Only the part of the arc between the two junctions counts, in the arc's walking direction.
    return ArcLengthBetweenJunctions(ArcOf(e), from.x, from.y, to.x, to.y);
}

double EllipseLength(const CEntity* e, GeoPoint, GeoPoint)
{
    // The whole perimeter of the ellipse with axes in values 2 and 3. The junctions are ignored.
    return EllipsePerimeter(V(e, 2), V(e, 3));
}

double EllipticArcRunLength(const CEntity* e, GeoPoint, GeoPoint)
{
    // The length of the whole elliptic arc, whatever the junctions.
    return EllipticArcLength(EllipticArcOf(e));
}

// Lines and polygon sides: straight from junction to junction.
double StraightLength(const CEntity*, GeoPoint from, GeoPoint to)
{
    // Infinite lines count only between their junctions too: (0,0) to (3,4) gives 5.
    return std::hypot(to.x - from.x, to.y - from.y);
}

// A side from junction to junction: straight, along an arc, or along the
// points of an elliptic arc.
RegionEdge StraightEdge(const CEntity*, GeoPoint, GeoPoint)
{
    // A default edge. The circle, ellipse and polygon rows also use it, but in the area step those
    // only close a region alone, so their edge is never taken there.
    return {};
}

RegionEdge ArcEdge(const CEntity* e, GeoPoint from, GeoPoint)
{
    const BoundaryArc arc = ArcOf(e);
    RegionEdge edge;
    // The arc's direction is fixed from the junction the side starts at, so the area follows the
    // arc and not the chord.
    edge.direction = ArcWalkDirection(arc, from.x, from.y);
    edge.cx = arc.cx;
    edge.cy = arc.cy;
    edge.r = arc.r;
    return edge;
}

RegionEdge EllipticArcEdge(const CEntity* e, GeoPoint from, GeoPoint to)
{
    const std::vector<GeoPoint> walk = EllipticArcWalk(EllipticArcOf(e), from.x, from.y, to.x, to.y);
    RegionEdge edge;
    // The first and last walk points are the junctions themselves, so only the points between them
    // are kept.
    edge.via.assign(walk.begin() + 1, walk.end() - 1);
    return edge;
}

// The area of a closed element picked alone.
AreaCentroid CircleArea(const CEntity* e)
{
    AreaCentroid a;
    // The centroid is the centre: radius 2 gives 4*pi, about 12.566.
    a.area = Pi * V(e, 2) * V(e, 2);
    a.cx = V(e, 0);
    a.cy = V(e, 1);
    return a;
}

AreaCentroid EllipseArea(const CEntity* e)
{
    AreaCentroid a;
    // fabs keeps the area positive whatever the signs of the axis values: axes 2 and 3 give 6*pi.
    a.area = Pi * std::fabs(V(e, 2) * V(e, 3));
    a.cx = V(e, 0);
    a.cy = V(e, 1);
    return a;
}

AreaCentroid PolygonArea(const CEntity* e)
{
    std::vector<GeoPoint> vertices;
    // Every value pair but the last becomes a vertex, so a count of 8 gives three vertices. All
    // sides are straight.
    const int pairs = e->count / 2;
    for (int i = 0; i + 1 < pairs; ++i)
        vertices.push_back({V(e, 2 * i), V(e, 2 * i + 1)});
    return RegionArea(vertices, std::vector<RegionEdge>(vertices.size()));
}

// The kinds a region's boundary is made of: the values each needs, its
// length and its side between the junctions it runs from and to, and the
// area it closes when picked alone (null: it closes no region alone).
struct RegionRow {
    int16_t type;
    std::size_t values;
    double (*length)(const CEntity* e, GeoPoint from, GeoPoint to);
    RegionEdge (*edge)(const CEntity* e, GeoPoint from, GeoPoint to);
    AreaCentroid (*aloneArea)(const CEntity* e);
};
// FindKindRow looks a kind up in this table. A kind not listed cannot be picked for a region, has
// no length and gives no edge.
constexpr RegionRow RegionRows[] = {
    {EntityType::Line, 4, &StraightLength, &StraightEdge, nullptr},
    {EntityType::HorizontalInfiniteLine, 4, &StraightLength, &StraightEdge, nullptr},
    {EntityType::VerticalInfiniteLine, 4, &StraightLength, &StraightEdge, nullptr},
    {EntityType::InfiniteLine, 4, &StraightLength, &StraightEdge, nullptr},
    {EntityType::Circle, 3, &CircleLength, &StraightEdge, &CircleArea},
    {EntityType::Arc, 5, &ArcLength, &ArcEdge, nullptr},
    {EntityType::Ellipse, 5, &EllipseLength, &StraightEdge, &EllipseArea},
    {EntityType::EllipticArc, 7, &EllipticArcRunLength, &EllipticArcEdge, nullptr},
    {EntityType::Polygon, 6, &StraightLength, &StraightEdge, &PolygonArea},
};

bool Readable(const CEntity* e)
{
    // A row must exist and the entity must hold that row's number of values before V reads it.
    const RegionRow* row = FindKindRow(RegionRows, e->type);
    return row && Has(e, row->values);
}

} // namespace

int RegionJunction(const CEntity* previous, const CEntity* e, double px, double py, double& x, double& y)
{
    // Without an arc before, the search starts from the pick itself. For an arc centred at (0,0)
    // with radius 10, a pick at (12,0) starts from (10,0).
    x = px;
    y = py;
    // Where an arc meets the next piece twice, the junction is the one the
    // pick lies nearer: the pick is taken onto the arc's circle, so a click
    // on the line a little way from the arc's end still finds that end.
    if (previous->type == EntityType::Arc && Has(previous, 3)) {
        const double cx = V(previous, 0), cy = V(previous, 1), r = V(previous, 2);
        const double d = std::hypot(px - cx, py - cy);
        // A pick at the centre, or a distance that is not finite, leaves the pick unchanged and so
        // avoids dividing by zero.
        if (d > 0.0 && std::isfinite(d)) {
            x = cx + (px - cx) * r / d;
            y = cy + (py - cy) * r / d;
        }
    }
    return CDrawTool::FindConnectPoint(previous, e, x, y);
}

// ---- perimeter ----

bool CDimensionTool::JoinRegionElement(COrvikCadView* view, CEntity* e, double px, double py, bool closedShape,
                                       bool& closes)
{
    COrvikCadDoc* doc = view->GetDrawing();
    const int n = InputPointCount;
    // Element n-1 is the previous element. A beep and false follow when it has been undone, when
    // the new pick is a closed shape, or when the two don't meet.
    CEntity* previous = elements[n - 1].Get(doc);
    double x = px, y = py;
    if (!previous || closedShape || !RegionJunction(previous, e, px, py, x, y)) {
        MessageBeep(0);
        return false;
    }
    X[n] = x;
    Y[n] = y;
    // Picking the first element again closes the region. It is then not held a second time, so
    // elements 0 to n-1 make up the region.
    closes = elements[0].Get(doc) == e;
    if (!closes)
        elements[n].Hold(doc, e);
    return true;
}

CEntity* CDimensionTool::PickRegionElement(COrvikCadView* view, platform::Point point, int filter, double& px,
                                           double& py)
{
    // Once MaxRegionElements elements are held, or when the pick finds nothing readable, the
    // result is null with a beep.
    if (InputPointCount >= MaxRegionElements) {
        MessageBeep(0);
        return nullptr;
    }
    CEntity* e = view->PickEntity(filter, point.x, point.y, px, py);
    if (!e || !Readable(e)) {
        MessageBeep(0);
        return nullptr;
    }
    return e;
}

void CDimensionTool::PickPerimeterElement(COrvikCadView* view, platform::Point point)
{
    placingDimLine = 0;
    COrvikCadDoc* doc = view->GetDrawing();
    const int n = InputPointCount;
    double px = 0.0, py = 0.0;
    CEntity* e = PickRegionElement(view, point, -22, px, py);
    if (!e)
        return;
    bool closes = false;
    if (n > 0) {
        if (!JoinRegionElement(view, e, px, py, e->type == EntityType::Circle || e->type == EntityType::Ellipse,
                               closes))
            return;
        DrawInState(view, e, EntityState::Highlighted);
    } else {
        // The first pick is held as element 0, and its pick point is where the leader will start.
        elements[0].Hold(doc, e);
        leaderStart[0] = px;
        leaderStart[1] = py;
        DrawInState(view, e, EntityState::Selected);
        // A circle or an ellipse closes at once. A polygon picked first does not close here,
        // unlike in the area step.
        closes = e->type == EntityType::Circle || e->type == EntityType::Ellipse;
    }
    if (!closes) {
        InputPointCount = n + 1;
        return;
    }
    // The held element count is kept: n on a re-pick, or 1 for a circle or ellipse alone.
    InputPointCount = n == 0 ? 1 : n;
    // The junction where the last element meets the first is where element 0's run begins. With
    // elements A, B and C, re-picking A stores the C-to-A junction in X[3], which is copied to
    // X[0]. At n=0 this copies X[0] onto itself.
    X[0] = X[n];
    Y[0] = Y[n];
    placingDimLine = 1;
    lastCursor_ = {leaderStart[0], leaderStart[1]};
    Prompt("寸法線位置を指示して下さい。");
}

void CDimensionTool::PerimeterDimension(COrvikCadView* view)
{
    COrvikCadDoc* doc = view->GetDrawing();
    Prompt(StartPrompt(DimensionMode::Perimeter));
    placingDimLine = 0;
    const int n = InputPointCount;
    // The leader band goes before the elements are drawn again under it.
    curveBand_.Erase();
    double total = 0.0;
    bool lost = false;
    for (int k = 0; k < n; ++k) {
        CEntity* e = elements[k].Get(doc);
        if (!e) {
            lost = true;  // undone since it was picked
            continue;
        }
        DrawInState(view, e, EntityState::Normal);
        // Element k runs from junction k to junction k+1, and the last element wraps to X[0]: with
        // three elements, element 2 runs from X[2] to X[0].
        const double qx = X[k + 1 < n ? k + 1 : 0], qy = Y[k + 1 < n ? k + 1 : 0];
        if (const RegionRow* row = FindKindRow(RegionRows, e->type))
            total += row->length(e, {X[k], Y[k]}, {qx, qy});
    }
    // Every held element is released before the lost check, so a failed measure leaves nothing
    // held.
    for (HeldEntity& held : elements)
        held.Clear();
    InputPointCount = 0;
    if (lost) {
        MessageBeep(0);
        return;
    }

    const DimensionStyle style = Style(view);
    const DimensionCommonValues common = FillDimensionCommonValues(DimensionMode::Perimeter, style);
    const double h = common.textHeight;
    const double bx = lastCursor_.x, by = lastCursor_.y;
    // The leader's flat run is one text height for each character of the formatted value, plus one
    // more: "12.5" with height 2.5 gives 12.5.
    const double length = (static_cast<double>(FormatDimValue(total).size()) + 1.0) * h;
    double farX = bx + length, textX = bx + h / 2.0;
    // The run goes away from the picked point. If the leader starts right of the bend, the run
    // goes left, and the text starts at its far end plus half a height.
    if (leaderStart[0] > bx) {
        farX = bx - length;
        textX = bx - length + h / 2.0;
    }
    DimensionRecord r(DimensionKind::Perimeter);
    r.SetCommon(common);
    r.Set(10, total);
    r.Set(12, 0.0);
    r.SetPoint(40, leaderStart[0], leaderStart[1]);
    r.SetPoint(50, bx, by);
    r.SetPoint(60, farX, by);
    // The text sits a third of a height above the run.
    r.SetPoint(42, textX, by + h / 3.0);
    AddDimension(view, r);
}

// ---- area ----

void CDimensionTool::AreaDimension(COrvikCadView* view, platform::Point point)
{
    COrvikCadDoc* doc = view->GetDrawing();
    const int n = InputPointCount;
    double px = 0.0, py = 0.0;
    // The flow is the same as for the perimeter, but any kind with an alone area closes at once
    // when picked first and is refused when picked later, and that includes polygons.
    CEntity* e = PickRegionElement(view, point, -25, px, py);
    if (!e)
        return;
    const RegionRow* pickedRow = FindKindRow(RegionRows, e->type);
    const bool closedShape = pickedRow && pickedRow->aloneArea;
    bool closes = false;
    if (n > 0) {
        if (!JoinRegionElement(view, e, px, py, closedShape, closes))
            return;
        if (!closes) {
            // Later elements show as highlighted and the first as marked. The state is stored on
            // the entity, so releasing sets it back to normal.
            e->state = EntityState::Highlighted;
            DrawInState(view, e, e->state);
        }
    } else {
        elements[0].Hold(doc, e);
        closes = closedShape;
        if (!closes) {
            e->state = EntityState::Marked;
            DrawInState(view, e, e->state);
        }
    }
    if (!closes) {
        InputPointCount = n + 1;
        Prompt("次の図形要素を選んでください。");
        return;
    }

    // The region is closed.
    Prompt(StartPrompt(DimensionMode::Area));
    // The number of held elements: n on a re-pick, or 1 for a closed element alone.
    const int count = n == 0 ? 1 : n;
    X[0] = X[n];
    Y[0] = Y[n];
    std::vector<GeoPoint> vertices;
    std::vector<RegionEdge> edges;
    bool lost = false;
    AreaCentroid result;
    for (int k = 0; k < count; ++k) {
        CEntity* el = elements[k].Get(doc);
        if (!el) {
            lost = true;
            continue;
        }
        el->state = EntityState::Normal;
        DrawInState(view, el, EntityState::Normal);
        // A closed element alone takes its area and centroid from its row and adds no vertices.
        if (count == 1 && n == 0) {
            // A closed first element alone.
            if (const RegionRow* row = FindKindRow(RegionRows, el->type); row && row->aloneArea)
                result = row->aloneArea(el);
            continue;
        }
        // Each element adds its start junction as a vertex and one edge to the next junction, with
        // the last wrapping to X[0].
        vertices.push_back({X[k], Y[k]});
        const double qx = X[k + 1 < count ? k + 1 : 0], qy = Y[k + 1 < count ? k + 1 : 0];
        RegionEdge edge;
        if (const RegionRow* row = FindKindRow(RegionRows, el->type))
            edge = row->edge(el, {X[k], Y[k]}, {qx, qy});
        edges.push_back(edge);
    }
    for (HeldEntity& held : elements)
        held.Clear();
    InputPointCount = 0;
    if (!(count == 1 && n == 0) && !lost)
        result = RegionArea(vertices, edges);
    // A lost element, a failing status or an area that is not finite gives a beep and no record.
    if (lost || result.status != 0 || !std::isfinite(result.area)) {
        // Nothing that can be measured: no record.
        MessageBeep(0);
        return;
    }

    const DimensionStyle style = Style(view);
    DimensionRecord r(DimensionKind::Area);
    r.SetCommon(FillDimensionCommonValues(DimensionMode::Area, style));
    r.Set(10, result.area);
    r.Set(12, 0.0);
    // The label is placed at the region's centroid.
    r.SetPoint(40, result.cx, result.cy);
    AddDimension(view, r);
}
