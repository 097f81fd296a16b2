/*
 * Builds offset copies of the marked lines, arcs, circles, ellipses and elliptic arcs at distance
 * d, with the side chosen by a clicked point. The constructor turns each marked entity into an
 * Element with its two ends. Connected and Walk link chaining elements whose ends lie within half
 * a unit, and ClassifyChain and FindChainStart tell closed, open and lone runs apart. Offset
 * resets the mutable done flags, then sends each unused element's chain to OffsetChain, or a lone
 * shape to OffsetCircle or OffsetEllipse. Those append pieces, vanished sources and handled
 * sources to the Result, and set done so no element is offset twice in one call.
 */
#include "model/OffsetChain.h"

#include "model/EntityList.h"
#include "model/GeometryCircles.h"
#include "model/GeometryEllipses.h"
#include "model/GeometryLines.h"
#include "model/EntityKinds.h"

#include <cmath>
#include <numbers>

namespace {

// Caps how many neighbours Walk follows past its first element, so a walk holds at most MaxWalk +
// 1 elements and always ends.
constexpr int MaxWalk = 100;
// Tolerance, per axis, for two ends to count as joined. Near tests a square of half-width 0.5, so
// (0,0) and (0.4,0.4) join although they lie 0.57 apart.
constexpr double Joined = 0.5;
constexpr double DegToRad = std::numbers::pi / 180.0;

bool Near(GeoPoint a, double x, double y)
{
    return std::fabs(a.x - x) < Joined && std::fabs(a.y - y) < Joined;
}

double Dist(GeoPoint a, GeoPoint b)
{
    return std::hypot(a.x - b.x, a.y - b.y);
}

// atan2 of (p - c) in degrees within [0, 360).
double AngleOf(GeoPoint p, GeoPoint c)
{
    // Dividing by DegToRad turns radians into degrees. The second check catches a tiny negative
    // angle that rounds to exactly 360 once 360 is added.
    double a = std::atan2(p.y - c.y, p.x - c.x) / DegToRad;
    if (a < 0)
        a += 360.0;
    if (a >= 360.0)
        a -= 360.0;
    return a;
}

// Returns the value stored under a group code, scanning the paired codes and values only up to the
// shorter list. The first match wins, and fallback comes back when the code is absent.
double ValueOf(const CEntity& e, int16_t code, double fallback = 0.0)
{
    for (std::size_t i = 0; i < e.codes.size() && i < e.values.size(); ++i)
        if (e.codes[i] == code)
            return e.values[i];
    return fallback;
}

} // namespace

// One marked entity as the offset sees it: its ends s and f in stored order, plus the centre with
// the radius and direction, or the ellipse, for curved kinds.
struct OffsetChains::Element {
    const CEntity* entity = nullptr;
    int16_t type = 0;
    GeoPoint s, f;        // start and finishing point
    GeoPoint centre;      // arcs and ellipses
    double r = 0.0;       // arcs
    int direction = 1;    // arcs: +1 counter-clockwise from s to f
    GeoEllipticArc ellipse;
    bool chains = false;  // a line, arc or elliptic arc
    // Mutable so the const offset methods can record that the element has been used. Connected
    // skips done elements, so used ones no longer join chains.
    mutable bool done = false;
};

OffsetChains::OffsetChains(const CEntityList& list)
{
    // Only entities in the Marked state enter; the list is followed through next pointers until
    // null.
    for (const CEntity* e = list.first; e; e = e->next) {
        if (e->state != EntityState::Marked)
            continue;
        Element el;
        el.entity = e;
        el.type = e->type;
        // What the offset takes of each kind: lines, arcs and elliptic arcs
        // join into chains by their ends; circles and ellipses stand alone.
        switch (e->type) {
        case EntityType::Line:
            // An entity with fewer values than its kind reads is left out altogether, so Find
            // returns null for it.
            if (e->values.size() < 4)
                continue;
            el.s = {e->values[0], e->values[1]};
            el.f = {e->values[2], e->values[3]};
            el.chains = true;
            break;
        case EntityType::Arc: {
            if (e->values.size() < 5)
                continue;
            el.centre = {e->values[0], e->values[1]};
            el.r = e->values[2];
            // A negative subtype makes the arc run clockwise from s to f.
            el.direction = e->subtype < 0 ? -1 : 1;
            const PointSet<2> ends = ArcEndPoints(el.centre.x, el.centre.y, el.r, e->values[3], e->values[4]);
            el.s = {ends.x[0], ends.y[0]};
            el.f = {ends.x[1], ends.y[1]};
            el.chains = true;
            break;
        }
        case EntityType::EllipticArc: {
            // Elliptic kinds are read by group code, not by position, so an absent code reads as 0
            // through ValueOf's fallback.
            el.ellipse.ellipse = {ValueOf(*e, 10), ValueOf(*e, 20), ValueOf(*e, 60), ValueOf(*e, 61), ValueOf(*e, 62)};
            el.ellipse.start = ValueOf(*e, 50);
            el.ellipse.end = ValueOf(*e, 51);
            el.centre = {el.ellipse.ellipse.cx, el.ellipse.ellipse.cy};
            const PointSet<2> ends = EllipticArcEndPoints(el.ellipse.ellipse, el.ellipse.start, el.ellipse.end);
            el.s = {ends.x[0], ends.y[0]};
            el.f = {ends.x[1], ends.y[1]};
            el.chains = true;
            break;
        }
        case EntityType::Circle:
            if (e->values.size() < 3)
                continue;
            el.centre = {e->values[0], e->values[1]};
            el.r = e->values[2];
            break;
        case EntityType::Ellipse:
            el.ellipse.ellipse = {ValueOf(*e, 10), ValueOf(*e, 20), ValueOf(*e, 60), ValueOf(*e, 61), ValueOf(*e, 62)};
            el.centre = {el.ellipse.ellipse.cx, el.ellipse.ellipse.cy};
            break;
        // Other kinds are still stored, with chains false, and Offset passes over them.
        default:
            break;
        }
        elements_.push_back(el);
    }
}

OffsetChains::~OffsetChains() = default;

// Linear search by entity pointer. Returns null for an entity that is unmarked or was left out for
// having too few values.
const OffsetChains::Element* OffsetChains::Find(const CEntity* e) const
{
    for (const Element& el : elements_)
        if (el.entity == e)
            return &el;
    return nullptr;
}

// Returns the first chaining element, other than except and not yet done, that has an end near (x,
// y). Starts are tested before finishes and elements in list order, so where three ends meet the
// earliest wins. atFinish reports which end matched and is left as it was when nothing matches.
const OffsetChains::Element* OffsetChains::Connected(const Element* except, double x, double y, bool& atFinish) const
{
    for (const Element& el : elements_) {
        if (&el == except || !el.chains || el.done)
            continue;
        if (Near(el.s, x, y)) {
            atFinish = false;
            return &el;
        }
        if (Near(el.f, x, y)) {
            atFinish = true;
            return &el;
        }
    }
    return nullptr;
}

std::vector<OffsetChains::Oriented> OffsetChains::Walk(const Element* from, bool reversed, bool stopAtStart,
                                                       bool& closed) const
{
    closed = false;
    // from comes first. When reversed, it is walked from its finish back to its start, so the walk
    // goes on from its start point.
    std::vector<Oriented> out{{from, reversed}};
    const Element* current = from;
    GeoPoint at = reversed ? from->s : from->f;
    for (int step = 0; step < MaxWalk; ++step) {
        bool atFinish = false;
        // A neighbour met at its finish is walked reversed, so its start becomes the next meeting
        // point.
        const Element* next = Connected(current, at.x, at.y, atFinish);
        if (!next)
            break;
        // Meeting the first element again, at either end, closes the loop, and it is not pushed a
        // second time.
        if (next == from) {
            closed = true;
            break;
        }
        (void)stopAtStart;
        out.push_back({next, atFinish});
        at = atFinish ? next->s : next->f;
        current = next;
    }
    return out;
}

// Returns 0 for a closed chain, 1 when exactly one end of e touches a neighbour, 3 when both do,
// and -1 for an element that touches nothing or does not chain. A forward walk longer than e gives
// 1, otherwise -1, and a neighbour at e's start adds 2. So a line touched only at its start gives
// -1 + 2 = 1.
int OffsetChains::ClassifyChain(const CEntity* e) const
{
    const Element* el = Find(e);
    if (!el || !el->chains)
        return -1;
    bool closed = false;
    const std::vector<Oriented> walk = Walk(el, false, true, closed);
    if (closed)
        return 0;
    int result = walk.size() > 1 ? 1 : -1;
    bool atFinish = false;
    if (Connected(el, el->s.x, el->s.y, atFinish))
        result += 2;
    return result;
}

// Walks backward from e's start and returns the entity at the far end, which is the end of an open
// chain. A closed chain returns e. The forward pass runs only when the backward walk used up
// MaxWalk, and e comes back when both did.
const CEntity* OffsetChains::FindChainStart(const CEntity* e) const
{
    const Element* el = Find(e);
    if (!el || !el->chains)
        return e;
    for (bool fromStart : {true, false}) {
        bool closed = false;
        const std::vector<Oriented> walk = Walk(el, fromStart, true, closed);
        if (closed)
            return e;
        // A walk that used all MaxWalk steps holds MaxWalk + 1 elements, so its last element may
        // not be the chain's end.
        if (static_cast<int>(walk.size()) - 1 < MaxWalk)
            return walk.back().element->entity;
    }
    return e;
}

// Even-odd test: counts where the horizontal ray from (x, y) to the right meets the elements of
// the walk forward from e. An odd count means inside, and hits at exactly the given x count as
// well.
bool OffsetChains::IsPointInsideChain(const CEntity* e, double x, double y) const
{
    const Element* el = Find(e);
    if (!el || !el->chains)
        return false;
    bool closed = false;
    const std::vector<Oriented> chain = Walk(el, false, true, closed);
    int crossings = 0;
    // The ray y = y from x to the right.
    for (const Oriented& o : chain) {
        const Element& c = *o.element;
        if (c.type == EntityType::Line) {
            const LineResult l = LineFromPoints(c.s.x, c.s.y, c.f.x, c.f.y);
            const PointResult p = IntersectLines(0.0, 1.0, -y, l.a, l.b, l.c);
            if (l.status == 0 && p.status == 0 && IsPointOnSegment(p.x, p.y, c.s.x, c.s.y, c.f.x, c.f.y) == 0 &&
                p.x >= x)
                ++crossings;
        } else if (c.type == EntityType::Arc) {
            // Only circle hits within the arc's span from s to f are counted.
            const PointSet<2> ps = IntersectLineCircle(0.0, 1.0, -y, c.centre.x, c.centre.y, c.r);
            for (int i = 0; i < ps.count; ++i)
                if (ps.x[i] >= x && IsPointOnArc(c.s.x, c.s.y, c.centre.x, c.centre.y, c.r, -c.direction, ps.x[i],
                                                 ps.y[i], c.f.x, c.f.y) == 0)
                    ++crossings;
        } else if (c.type == EntityType::EllipticArc) {
            // For an elliptic arc, every returned hit at or right of x counts.
            const PointSet<2> ps = IntersectLineEllipticArc(c.ellipse, 0.0, 1.0, -y);
            for (int i = 0; i < ps.count; ++i)
                if (ps.x[i] >= x)
                    ++crossings;
        }
    }
    return crossings % 2 == 1;
}

namespace {

// One element's offset shape, oriented along the chain.
struct Shape {
    int16_t type = 0;
    GeoPoint a, b;        // a line piece's ends before joining (start, end)
    LineResult line;      // its line
    GeoPoint centre;
    double r = 0.0;       // arc: offset radius
    int direction = 1;    // arc: as walked
    GeoEllipticArc ellipse;  // elliptic arc: offset ellipse
    GeoPoint ownStart, ownEnd;  // where the offset of the element's own ends lies
    bool collapsed = false;     // an arc or elliptic arc offset past its centre: no piece
};

// The intersection of two offset shapes nearest to the vertex; fallback
// when they do not meet.
GeoPoint Joint(const Shape& p, const Shape& q, GeoPoint vertex, GeoPoint fallback)
{
    // An elliptic arc is never intersected. The joint is the elliptic piece's own end, and the
    // neighbouring piece is stretched or cut to meet it.
    if (p.type == EntityType::EllipticArc)
        return p.ownEnd;
    if (q.type == EntityType::EllipticArc)
        return q.ownStart;
    // Any real distance is smaller than this, so the first intersection is always taken. With
    // none, chosen stays fallback.
    double best = 99999999.9;
    GeoPoint chosen = fallback;
    auto consider = [&](double x, double y) {
        const double dist = Dist({x, y}, vertex);
        if (dist < best) {
            best = dist;
            chosen = {x, y};
        }
    };
    // For example, (0,0)→(10,0) then (10,0)→(10,10), offset 1 to the left, give y = 1 and x = 9.
    // They meet at (9,1), next to the vertex (10,0).
    if (p.type == EntityType::Line && q.type == EntityType::Line) {
        const PointResult i = IntersectLines(p.line.a, p.line.b, p.line.c, q.line.a, q.line.b, q.line.c);
        if (i.status == 0)
            consider(i.x, i.y);
    } else if (p.type == EntityType::Line || q.type == EntityType::Line) {
        // A line paired with an arc is intersected with the arc's offset circle. Of up to two
        // hits, the one nearer the vertex wins.
        const Shape& l = p.type == EntityType::Line ? p : q;
        const Shape& c = p.type == EntityType::Line ? q : p;
        const PointSet<2> s = IntersectLineCircle(l.line.a, l.line.b, l.line.c, c.centre.x, c.centre.y, c.r);
        for (int i = 0; i < s.count; ++i)
            consider(s.x[i], s.y[i]);
    } else {
        const PointSet<2> s = IntersectCircles(p.centre.x, p.centre.y, p.r, q.centre.x, q.centre.y, q.r);
        for (int i = 0; i < s.count; ++i)
            consider(s.x[i], s.y[i]);
    }
    return chosen;
}

} // namespace

// Offsets one walked chain by d and appends its pieces to out. The side is fixed from the first
// element. Then each element gets an offset Shape, neighbouring shapes are joined at their
// intersections, and each shape that survives becomes an OffsetPiece between its two joints. left
// means the left of the direction of travel.
void OffsetChains::OffsetChain(const std::vector<Oriented>& chain, bool closed, double x, double y, double d,
                               Result& out) const
{
    if (chain.empty())
        return;
    // The side of travel the pieces lie on, fixed by the first element.
    const Oriented& first = chain.front();
    const Element& e0 = *first.element;
    const GeoPoint s0 = first.reversed ? e0.f : e0.s, f0 = first.reversed ? e0.s : e0.f;
    bool left = true;
    bool clickInside = false;
    if (closed) {
        // Inside a closed chain, a click means an inward offset.
        clickInside = IsPointInsideChain(e0.entity, x, y);
        if (e0.type == EntityType::Line) {
            // The chain is walked so that its inside lies to the right.
            left = !clickInside;
        } else if (e0.type == EntityType::Arc) {
            // dir is the arc's turning as walked, so walking it reversed flips it.
            const int dir = first.reversed ? -e0.direction : e0.direction;
            const GeoPoint mid{(s0.x + f0.x) / 2, (s0.y + f0.y) / 2};
            const double len = Dist(mid, e0.centre);
            // Takes a point one unit from the chord's midpoint toward the centre. When the chord
            // passes through the centre, the midpoint itself is tested.
            const GeoPoint towards = len > 0 ? GeoPoint{mid.x + (e0.centre.x - mid.x) / len, mid.y + (e0.centre.y - mid.y) / len}
                                             : mid;
            // shrink means the click lies on the same side of the chain as the centre. Travelling
            // counter-clockwise, the centre is on the left, hence left equals shrink when dir > 0.
            const bool shrink = IsPointInsideChain(e0.entity, towards.x, towards.y) == clickInside;
            left = shrink == (dir > 0);
        }
    } else if (e0.type == EntityType::Line) {
        // Measures the click's angle from s0 relative to the line's direction, brought into [0,
        // 360); up to 180 is the left. From (0,0) to (10,0), a click at (5,3) gives 31 and lies
        // left, while (5,-3) gives 329 and lies right.
        const double t = AngleOf({x, y}, s0) - AngleOf(f0, s0);
        const double a = t < 0 ? t + 360.0 : t;
        left = a <= 180.0;
    } else if (e0.type == EntityType::Arc) {
        const int dir = first.reversed ? -e0.direction : e0.direction;
        bool shrink;
        // A click within the circle always shrinks the arc. Outside it, the chord from s0 to f0
        // decides: its left counts for a counter-clockwise arc and its right for a clockwise one.
        if (Dist({x, y}, e0.centre) < e0.r) {
            shrink = true;
        } else {
            const double t = AngleOf({x, y}, s0) - AngleOf(f0, s0);
            const bool clickLeft = (t < 0 ? t + 360.0 : t) <= 180.0;
            shrink = dir > 0 ? clickLeft : !clickLeft;
        }
        left = shrink == (dir > 0);
    }

    // The offset shape of every element.
    std::vector<Shape> shapes;
    // Each element is taken in walked order, with s and f swapped when it is reversed.
    for (const Oriented& o : chain) {
        const Element& el = *o.element;
        const GeoPoint s = o.reversed ? el.f : el.s, f = o.reversed ? el.s : el.f;
        Shape sh;
        sh.type = el.type;
        if (el.type == EntityType::Line) {
            const double len = Dist(s, f);
            // (nx, ny) is the unit normal to the left of travel, and a zero-length line gets no
            // shift.
            const double nx = len > 0 ? -(f.y - s.y) / len : 0.0, ny = len > 0 ? (f.x - s.x) / len : 0.0;
            const double k = left ? d : -d;
            sh.a = {s.x + nx * k, s.y + ny * k};
            sh.b = {f.x + nx * k, f.y + ny * k};
            sh.line = LineFromPoints(sh.a.x, sh.a.y, sh.b.x, sh.b.y);
            sh.ownStart = sh.a;
            sh.ownEnd = sh.b;
        } else if (el.type == EntityType::Arc) {
            sh.direction = o.reversed ? -el.direction : el.direction;
            const bool centreLeft = sh.direction > 0;
            sh.centre = el.centre;
            // The radius shrinks when the offset goes to the centre's side. With r = 10 and d = 2
            // it becomes 8 when shrinking and 12 otherwise, and q scales the ends along their
            // radii, so an end at (10,0) from the centre moves to (8,0) or (12,0).
            sh.r = left == centreLeft ? el.r - d : el.r + d;
            sh.collapsed = sh.r <= 0.0;
            const double q = el.r != 0 ? sh.r / el.r : 1.0;
            sh.ownStart = {el.centre.x + (s.x - el.centre.x) * q, el.centre.y + (s.y - el.centre.y) * q};
            sh.ownEnd = {el.centre.x + (f.x - el.centre.x) * q, el.centre.y + (f.y - el.centre.y) * q};
        } else if (el.type == EntityType::EllipticArc) {
            // Elliptic arcs ignore left. Each is pushed in or out by where the click lies relative
            // to its own ellipse.
            bool inside;
            if (closed) {
                inside = clickInside;
            } else {
                // In an open chain, a ray from the centre through the click is used. inside holds
                // when the first hit lies at least as far from the centre as the click does.
                const LineResult ray = LineFromPoints(el.centre.x, el.centre.y, x, y);
                const PointSet<2> hit = ray.status == 0
                                            ? IntersectLineEllipse(el.ellipse.ellipse, ray.a, ray.b, ray.c)
                                            : PointSet<2>{};
                if (hit.count == 0)
                    return;  // the chain's offset ends here; its elements stay marked
                inside = Dist({hit.x[0], hit.y[0]}, el.centre) >= Dist({x, y}, el.centre);
            }
            sh.ellipse = el.ellipse;
            sh.ellipse.ellipse.r1 += inside ? -d : d;
            sh.ellipse.ellipse.r2 += inside ? -d : d;
            sh.collapsed = sh.ellipse.ellipse.r1 <= 0.0 || sh.ellipse.ellipse.r2 <= 0.0;
            // Finds the ends of the offset arc at the source's own start and end parameters,
            // swapped for a reversed walk.
            const PointSet<2> ends = EllipticArcEndPoints(sh.ellipse.ellipse, el.ellipse.start, el.ellipse.end);
            const GeoPoint es{ends.x[0], ends.y[0]}, ef{ends.x[1], ends.y[1]};
            sh.ownStart = o.reversed ? ef : es;
            sh.ownEnd = o.reversed ? es : ef;
        }
        shapes.push_back(sh);
    }

    // Joints: before element i and after it.
    const std::size_t n = shapes.size();
    std::vector<GeoPoint> startJoint(n), endJoint(n);
    for (std::size_t i = 0; i < n; ++i) {
        // An open chain has no joint after its last element, while a closed one wraps from its
        // last element back to the first.
        const bool hasNext = i + 1 < n || closed;
        if (!hasNext)
            break;
        const std::size_t j = (i + 1) % n;
        const Oriented& o = chain[i];
        if (shapes[i].collapsed || shapes[j].collapsed) {
            // Nothing to meet: the neighbour of a missing piece ends where
            // its own end lies.
            endJoint[i] = shapes[i].ownEnd;
            startJoint[j] = shapes[j].ownStart;
            continue;
        }
        // This is the original point the two elements share, used to pick the nearest
        // intersection.
        const GeoPoint vertex = o.reversed ? o.element->s : o.element->f;
        const GeoPoint joint = Joint(shapes[i], shapes[j], vertex, shapes[i].ownEnd);
        endJoint[i] = joint;
        startJoint[j] = joint;
    }
    // The outer ends of an open chain are the plain offsets of its first and last ends.
    if (!closed) {
        startJoint[0] = shapes[0].ownStart;
        endJoint[n - 1] = shapes[n - 1].ownEnd;
    }

    for (std::size_t i = 0; i < n; ++i) {
        const Shape& sh = shapes[i];
        const CEntity& src = *chain[i].element->entity;
        // A collapsed element yields no piece, but it is still listed among the collapsed sources
        // and later as handled.
        if (sh.collapsed) {
            out.collapsed.push_back(&src);
            continue;
        }
        OffsetPiece piece;
        piece.source = &src;
        const GeoPoint a = startJoint[i], b = endJoint[i];
        if (sh.type == EntityType::Line) {
            piece.type = EntityType::Line;
            piece.codes = CodesOf(EntityType::Line);
            piece.values = {a.x, a.y, b.x, b.y};
        } else if (sh.type == EntityType::Arc) {
            piece.type = EntityType::Arc;
            piece.subtype = static_cast<int16_t>(sh.direction);
            piece.codes = src.codes.ToVector();
            // The radius is taken as the distance from the centre to the end joint, with both
            // angles measured about the centre, so the piece ends at its end joint.
            piece.values = {sh.centre.x, sh.centre.y, Dist(sh.centre, b), AngleOf(a, sh.centre), AngleOf(b, sh.centre)};
        } else {
            piece.type = EntityType::EllipticArc;
            piece.subtype = src.subtype;
            piece.codes = src.codes.ToVector();
            // From whichever end lies nearer the source's start.
            const GeoPoint srcStart = chain[i].element->s;
            const bool swap = Dist(b, srcStart) < Dist(a, srcStart);
            const GeoPoint from = swap ? b : a, to = swap ? a : b;
            const GeoEllipse& el = sh.ellipse.ellipse;
            piece.values = {el.cx, el.cy, el.r1, el.r2, el.rotation, AngleOf(from, {el.cx, el.cy}),
                            AngleOf(to, {el.cx, el.cy})};
        }
        out.pieces.push_back(std::move(piece));
    }
    // Every element of the chain, collapsed or not, is marked done and reported as handled, which
    // keeps Offset from visiting it again.
    for (const Oriented& o : chain) {
        o.element->done = true;
        out.handled.push_back(o.element->entity);
    }
}

// A circle shrinks by d when the click lies within or on it and grows otherwise. With r = 5 and d
// = 1, a click 3 from the centre gives 4 and one 7 away gives 6. A radius at or below zero leaves
// no piece.
void OffsetChains::OffsetCircle(const Element& e, double x, double y, double d, Result& out) const
{
    const double r = e.r >= Dist(e.centre, {x, y}) ? e.r - d : e.r + d;
    e.done = true;
    out.handled.push_back(e.entity);
    if (r <= 0.0) {
        out.collapsed.push_back(e.entity);
        return;
    }
    OffsetPiece piece;
    piece.source = e.entity;
    piece.type = EntityType::Circle;
    piece.codes = CodesOf(EntityType::Circle);
    piece.values = {e.centre.x, e.centre.y, r};
    out.pieces.push_back(std::move(piece));
}

// Handles an ellipse or a lone elliptic arc: the ray from the centre through the click decides
// inside as in OffsetChain, and both radii move by d. A click at the centre, or a ray that misses
// the ellipse, returns before done is set, so nothing is handled.
void OffsetChains::OffsetEllipse(const Element& e, double x, double y, double d, Result& out) const
{
    const LineResult ray = LineFromPoints(e.centre.x, e.centre.y, x, y);
    if (ray.status != 0)
        return;
    const PointSet<2> hit = IntersectLineEllipse(e.ellipse.ellipse, ray.a, ray.b, ray.c);
    if (hit.count == 0)
        return;
    const bool inside = Dist({hit.x[0], hit.y[0]}, e.centre) >= Dist({x, y}, e.centre);
    const double k = inside ? -d : d;
    e.done = true;
    out.handled.push_back(e.entity);
    const GeoEllipse& el = e.ellipse.ellipse;
    if (el.r1 + k <= 0.0 || el.r2 + k <= 0.0) {
        out.collapsed.push_back(e.entity);
        return;
    }
    OffsetPiece piece;
    piece.source = e.entity;
    piece.type = e.type;
    piece.codes = CodesOf(EntityType::Ellipse);
    piece.values = {el.cx, el.cy, el.r1 + k, el.r2 + k, el.rotation};
    // An elliptic arc keeps its start and end parameters, appended under codes 50 and 51 as the
    // constructor read them.
    if (e.type == EntityType::EllipticArc) {
        piece.codes.insert(piece.codes.end(), {50, 51});
        piece.values.insert(piece.values.end(), {e.ellipse.start, e.ellipse.end});
    }
    out.pieces.push_back(std::move(piece));
}

// Resets done first so each call starts with every element unused, then visits elements in list
// order. ClassifyChain sees only elements not yet done, so an element already offset no longer
// counts as anyone's neighbour.
OffsetChains::Result OffsetChains::Offset(double x, double y, double d) const
{
    Result out;
    for (const Element& el : elements_)
        el.done = false;
    for (const Element& el : elements_) {
        if (el.done)
            continue;
        const int kind = ClassifyChain(el.entity);
        if (kind == 0) {
            // A closed chain starts at a line when it has one.
            const Element* start = &el;
            bool closed = false;
            for (const Oriented& o : Walk(&el, false, true, closed))
                if (o.element->type == EntityType::Line) {
                    start = o.element;
                    break;
                }
            bool reversed = false;
            if (start->type == EntityType::Line) {
                // Walked so that the inside lies to the right of the start line.
                const GeoPoint mid{(start->s.x + start->f.x) / 2, (start->s.y + start->f.y) / 2};
                const double len = Dist(start->s, start->f);
                // Takes the point one unit to the right of the start line's midpoint, along the
                // right normal of s→f. If that point is outside, the line is walked from f to s.
                const GeoPoint right = len > 0 ? GeoPoint{mid.x + (start->f.y - start->s.y) / len,
                                                          mid.y - (start->f.x - start->s.x) / len}
                                               : mid;
                reversed = !IsPointInsideChain(start->entity, right.x, right.y);
            }
            const std::vector<Oriented> chain = Walk(start, reversed, true, closed);
            OffsetChain(chain, true, x, y, d, out);
        } else if (kind == 1 || kind == 3 || (kind == -1 && (el.type == EntityType::Line || el.type == EntityType::Arc))) {
            // For kind 3 the element sits mid-chain, so the walk begins at the chain's end found
            // by FindChainStart.
            const Element* start = kind == 3 ? Find(FindChainStart(el.entity)) : &el;
            if (!start)
                continue;
            // The chain goes on from the start element's finishing point.
            bool atFinish = false;
            // The walk is reversed only when nothing touches the start element's finish but
            // something touches its start.
            const bool reversed = !Connected(start, start->f.x, start->f.y, atFinish) &&
                                  Connected(start, start->s.x, start->s.y, atFinish);
            bool closed = false;
            const std::vector<Oriented> chain = Walk(start, reversed, true, closed);
            OffsetChain(chain, false, x, y, d, out);
        } else if (el.type == EntityType::Circle) {
            OffsetCircle(el, x, y, d, out);
        } else if (el.type == EntityType::Ellipse || el.type == EntityType::EllipticArc) {
            OffsetEllipse(el, x, y, d, out);
        }
    }
    return out;
}
