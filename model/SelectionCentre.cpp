// Reference point of the selected entities of a list.

#include "model/EntityList.h"

#include "model/EntityBox.h"
#include "model/EntityKinds.h"
#include "model/GeometryEllipses.h"
#include "model/KindGeometry.h"
#include "model/Settings.h"
#include "model/Utilities.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Used to turn the stored degree rotation into radians and to end the ellipse sampling at a full
// turn.
constexpr double Pi = 3.14159265358979323846;

// Value by code, or false when the entity has no such code.
bool ValueOf(const CEntity& e, int16_t code, double& v)
{
    // A negative index means the code is absent; the index found in the codes also selects the
    // value, as both arrays run in parallel.
    const int i = FindValueIndex(e, code);
    if (i < 0)
        return false;
    v = e.values[static_cast<size_t>(i)];
    return true;
}

// Point at parameter t of an ellipse with radii r1 and r2, rotated by phi radians about its
// centre; t = 0 gives (cx + r1 cos phi, cy + r1 sin phi).
void AddEllipsePoint(ModelBox& box, double cx, double cy, double r1, double r2, double phi, double t)
{
    const double c = std::cos(phi), s = std::sin(phi);
    const double u = r1 * std::cos(t), v = r2 * std::sin(t);
    box.Add(cx + u * c - v * s, cy + u * s + v * c);
}

} // namespace

// The first two values are the point; with fewer values the entity adds nothing.
void PointCentreBox(ModelBox& box, const CEntity& e)
{
    if (e.values.size() >= 2)
        box.Add(e.values[0], e.values[1]);
}

// Both ends of the line; fewer than four values add nothing.
void LineCentreBox(ModelBox& box, const CEntity& e)
{
    const auto& v = e.values;
    if (v.size() >= 4) {
        box.Add(v[0], v[1]);
        box.Add(v[2], v[3]);
    }
}

// Each (x, y) pair in turn; an odd trailing value is skipped, so five values add two points.
void PointChainCentreBox(ModelBox& box, const CEntity& e)
{
    const auto& v = e.values;
    const int n = static_cast<int>(v.size());
    for (int i = 0; i + 1 < n; i += 2)
        box.Add(v[static_cast<size_t>(i)], v[static_cast<size_t>(i) + 1]);
}

// The square around the circle from codes 10, 20 and 40; if any code is missing nothing is added.
void CircleCentreBox(ModelBox& box, const CEntity& e)
{
    double cx, cy, r;
    if (ValueOf(e, 10, cx) && ValueOf(e, 20, cy) && ValueOf(e, 40, r)) {
        box.Add(cx - r, cy - r);
        box.Add(cx + r, cy + r);
    }
}

// All five codes are needed; the angle under code 62 is in degrees.
void EllipseCentreBox(ModelBox& box, const CEntity& e)
{
    double cx, cy, r1, r2, phi;
    if (ValueOf(e, 10, cx) && ValueOf(e, 20, cy) && ValueOf(e, 60, r1) && ValueOf(e, 61, r2) && ValueOf(e, 62, phi)) {
        // Samples t = 0, 0.05, ... up to 2 pi (126 points), so the box is that of the samples and
        // can lie slightly inside the true outline.
        const double phiRad = phi * Pi / 180.0;
        for (int i = 0;; ++i) {
            const double t = 0.05 * i;
            if (t > 2 * Pi)
                break;
            AddEllipsePoint(box, cx, cy, r1, r2, phiRad, t);
        }
    }
}

// All seven codes are needed; the arc's box comes from EllipticArcBounds rather than from
// sampling.
void EllipticArcCentreBox(ModelBox& box, const CEntity& e)
{
    GeoEllipticArc arc;
    if (!ValueOf(e, 10, arc.ellipse.cx) || !ValueOf(e, 20, arc.ellipse.cy) || !ValueOf(e, 60, arc.ellipse.r1) ||
        !ValueOf(e, 61, arc.ellipse.r2) || !ValueOf(e, 62, arc.ellipse.rotation) || !ValueOf(e, 50, arc.start) ||
        !ValueOf(e, 51, arc.end))
        return;
    const GeoBox b = EllipticArcBounds(arc);
    // A non-zero status from the bounds adds nothing for this entity.
    if (b.status != 0)
        return;
    box.Add(b.minX, b.minY);
    box.Add(b.maxX, b.maxY);
}

// From the insertion point (v[0], v[1]), height v[2], each character half the height wide: height
// 10 and 4 characters give a box from (x, y) to (x + 20, y + 10).
void TextCentreBox(ModelBox& box, const CEntity& e)
{
    const auto& v = e.values;
    if (v.size() >= 3) {
        const double h = v[2];
        const int c = CountMbcsChars(e.text);
        box.Add(v[0], v[1]);
        box.Add(v[0] + c * h / 2, v[1] + h);
    }
}

void FillCentreBox(ModelBox& box, const CEntity& e)
{
    // Each item adds its first point (an arc its start point too); ellipses
    // and elliptic arcs add nothing.
    const auto& v = e.values;
    const int n = static_cast<int>(v.size());
    // The walk stays within both the codes and the values, whichever is shorter.
    const int items = std::min(static_cast<int>(e.codes.size()), n);
    // Items start at the third entry; subtype is the number of boundary items to walk.
    int i = 2;
    for (int k = 0; k < e.subtype && i < items; ++k) {
        const int16_t kind = e.codes[static_cast<size_t>(i)];
        // A kind with no value count, or an item running past the data, ends the walk there.
        const int size = BoundaryItemValueCount(kind, false);
        if (size == 0 || i + size > items)
            break;
        const size_t j = static_cast<size_t>(i);
        if (kind == BoundaryItem::ArcCcw || kind == BoundaryItem::ArcCw) {
            box.Add(v[j], v[j + 1]);
            box.Add(v[j + 3], v[j + 4]);
        } else if (kind == BoundaryItem::Vertex || kind == BoundaryItem::Circle) {
            box.Add(v[j], v[j + 1]);
        }
        i += size;
    }
}

// Merges the centre boxes of the selected entities through each kind's centreBox hook; kinds
// without one add nothing. With no box at all the result stays (0, 0).
void CEntityList::GetSelectionCentre(double& x, double& y) const
{
    x = 0;
    y = 0;
    ModelBox box;
    for (const CEntity* e = first; e; e = e->next)
        if (e->state == EntityState::Selected)
            if (const auto add = KindOf(e->type).geometry->centreBox)
                add(box, *e);
    if (!box.valid)
        return;
    // PartsBase picks the reference: 0 the box centre (box 0..10 by 0..4 gives (5, 2)), 1 its
    // lower-left corner, 2 its upper-left corner; other values leave (0, 0).
    switch (PartsBase) {
    case 0:
        x = box.minX + (box.maxX - box.minX) * 0.5;
        y = box.minY + (box.maxY - box.minY) * 0.5;
        break;
    case 1:
        x = box.minX;
        y = box.minY;
        break;
    case 2:
        x = box.minX;
        y = box.maxY;
        break;
    default:
        break;
    }
}
