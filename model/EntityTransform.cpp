/*
 * Makes a moved, scaled, turned or mirrored copy of a drawing entity as an EntityCopy that can be
 * added to an entity list. TransformedCopy checks the type with HasTransformedCopy, starts the
 * copy from the source's header, values and codes with StartCopy, then lets Build apply the
 * per-type rules through a Transform. A Transform carries positions by the matrix, lengths by the
 * scale, and directions by the angle or by reflection about an axis. A copy with any value that is
 * not finite is refused. MoveMatrix, MirrorMatrix and MirrorPolicy build the inputs, and
 * AddEntityCopy appends the result to a list.
 */
#include "model/EntityTransform.h"

#include "model/GeometryCircles.h"
#include "model/GeometryEllipses.h"
#include "model/GeometryLines.h"
#include "model/Utilities.h"

#include <algorithm>
#include <cmath>
#include <span>
#include <numbers>

namespace {

constexpr double DegreesPerRadian = 180.0 / std::numbers::pi;

// Holds the matrix by reference, so it must not outlive the TransformMatrix given to
// TransformedCopy. Each carrier skips an index past the end of the values instead of failing.
struct Transform {
    const TransformMatrix& matrix;
    double scale;
    double angle;
    bool reflect = false;
    double axis = 0.0;  // direction of the mirror axis, degrees

    // Carries the point stored at values[i], values[i + 1].
    void Point(std::vector<double>& v, std::size_t i) const
    {
        // A point needs both of its values, so index i is skipped unless i + 1 is still inside.
        if (i + 1 >= v.size())
            return;
        const GeoPoint p = matrix.Apply(v[i], v[i + 1]);
        v[i] = p.x;
        v[i + 1] = p.y;
    }
    void Length(std::vector<double>& v, std::size_t i) const
    {
        if (i < v.size())
            v[i] *= scale;
    }
    // A reflection mirrors a direction about the axis: with axis 90, a direction of 30 becomes
    // 150. Otherwise the direction is turned by the angle, and NormaliseDegrees brings it back by
    // at most one 360.
    void Direction(std::vector<double>& v, std::size_t i) const
    {
        if (i < v.size())
            v[i] = NormaliseDegrees(reflect ? 2.0 * axis - v[i] : v[i] + angle);
    }
};

// Returns the position of the first value with this code, or -1 when no value has it.
int IndexOfCode(std::span<const int16_t> codes, int16_t code)
{
    for (std::size_t i = 0; i < codes.size(); ++i)
        if (codes[i] == code)
            return static_cast<int>(i);
    return -1;
}

// Direction of (dx, dy) from the x axis in degrees, in [0, 360).
double DirectionDegrees(double dx, double dy)
{
    // A negative result has 360 added, so a direction straight down (-90) comes out as 270.
    double d = AngleBetween(1.0, 0.0, dx, dy) * DegreesPerRadian;
    if (d < 0.0)
        d += 360.0;
    return d;
}

// The layer comes from the policy unless keepLayer is set, and the group is 0 unless keepGroup is
// set. Values and codes are copied into vectors that Build then edits in place.
EntityCopy StartCopy(const CEntity& source, const TransformPolicy& policy)
{
    EntityCopy copy;
    copy.header.type = source.type;
    copy.header.subtype = source.subtype;
    copy.header.style = source.style;
    copy.header.layer = policy.keepLayer ? source.layer : policy.layer;
    copy.colour = source.colour;
    copy.values = source.values.ToVector();
    copy.codes = source.codes.ToVector();
    copy.group = policy.keepGroup ? source.group : 0;
    return copy;
}

void SetCodes(EntityCopy& copy, int16_t type)
{
    // Replaces whatever codes the source had with the standard codes of the type.
    copy.codes = CodesOf(type);
}

// Carries the boundary items of a fill or hatch by the roles of their
// values; a reflection changes them as the item table says. An item of a
// kind not known ends the walk: it and what follows stay as they were,
// except a fill's lone closing point behind the last item, which moves.
void TransformBoundary(EntityCopy& copy, int16_t type, const Transform& t)
{
    auto& v = copy.values;
    const bool inHatch = KindOf(type).inHatch;
    // WalkBoundary returns where the walk stopped, and that index is used below to find a fill's
    // closing point.
    const std::size_t end = WalkBoundary(type, copy.codes, v.size(), [&](const BoundaryItemAt& item) {
        const std::size_t i = item.index;
        for (std::size_t k = 0; k < item.roles.size(); ++k) {
            switch (item.roles[k]) {
            case ValueRole::X:
                // An X role stands for an X, Y pair, so k is stepped once more to skip the Y that
                // Point has already carried.
                t.Point(v, i + k);
                ++k;
                break;
            case ValueRole::Length:
                t.Length(v, i + k);
                break;
            case ValueRole::Direction:
                t.Direction(v, i + k);
                break;
            default:
                break;
            }
        }
        if (t.reflect) {
            // A mirrored item takes the reflected item's first code. When sense is 0 or more, the
            // value at that offset in the item has its sign flipped.
            const BoundaryItemReflection reflected = ReflectedBoundaryItem(item.kind, inHatch);
            copy.codes[i] = reflected.firstCode;
            if (reflected.sense >= 0)
                v[i + std::size_t(reflected.sense)] = -v[i + std::size_t(reflected.sense)];
        }
    });
    // Only a fill can have a lone closing point, and it is exactly two values left after the last
    // walked item.
    if (!inHatch && end + 2 == v.size())
        t.Point(v, end);
}

// The box corners at values[i .. i + 3] ordered: smaller x and y first.
void OrderCorners(std::vector<double>& v, std::size_t i)
{
    // All four values at i to i + 3 must exist. Otherwise the corners are left as they are.
    if (i + 3 >= v.size())
        return;
    if (v[i] > v[i + 2])
        std::swap(v[i], v[i + 2]);
    if (v[i + 1] > v[i + 3])
        std::swap(v[i + 1], v[i + 3]);
}

// A reflected leader text stands beside its leader again: by the shape,
// beside the second (shape 0, 2) or third (1) leader point, on the side away
// from the first; n characters of height h.
void PlaceLeaderTextAnchor(std::vector<double>& v, int shape, int n)
{
    // Shape 1 places the text by the third point at 9 and 10, so it needs 11 values. The other
    // shapes need 9.
    if (v.size() < 9 || (shape == 1 && v.size() < 11))
        return;
    // h is the stored height, w the width of the whole text, and u a gap of half a height. The
    // text goes left when the first point lies right of the second point's x. With h 4, n 3 and
    // point x 100 going left, the anchor x is 100 - 12 - 2 = 86.
    const double h = v[2], w = n * h, u = h / 2;
    const bool left = v[5] > v[7];
    std::size_t p = 7;
    double dy = -u;
    switch (shape) {
    case 0:
        break;
    case 1:
        p = 9;
        break;
    case 2:
        dy = u;
        break;
    default:
        return;
    }
    v[0] = left ? v[p] - w - u : v[p] + u;
    v[1] = v[p + 1] + dy;
}

bool TransformEllipse(const CEntity& source, EntityCopy& copy, const Transform& t, bool keepStoredForm)
{
    // Looks up the centre (codes 10 and 20), the two axes (60 and 61) and the tilt (62) by code,
    // not by position. Any of them missing makes the copy fail.
    const int ix = IndexOfCode(source.codes, 10), iy = IndexOfCode(source.codes, 20);
    const int ia = IndexOfCode(source.codes, 60), ib = IndexOfCode(source.codes, 61);
    const int ir = IndexOfCode(source.codes, 62);
    const int n = static_cast<int>(source.values.size());
    if (ix < 0 || iy < 0 || ia < 0 || ib < 0 || ir < 0 || ix >= n || iy >= n || ia >= n || ib >= n || ir >= n)
        return false;
    auto& v = copy.values;
    // The stored form only moves the centre and scales the axes. The tilt and arc angles stay as
    // stored.
    if (keepStoredForm) {
        const GeoPoint c = t.matrix.Apply(v[ix], v[iy]);
        v[ix] = c.x;
        v[iy] = c.y;
        t.Length(v, static_cast<std::size_t>(ia));
        t.Length(v, static_cast<std::size_t>(ib));
        copy.header.layer = source.layer;
        return true;
    }
    GeoEllipse old{v[ix], v[iy], v[ia], v[ib], v[ir]};
    // The new tilt is measured along the carried ends of the first axis, so a reflection or turn
    // of the whole figure shows in it.
    const EllipseAxisPoints axes = EllipseAxisEnds(old.cx, old.cy, old.r1, old.r2, old.rotation);
    const GeoPoint c = t.matrix.Apply(old.cx, old.cy);
    const GeoPoint p1 = t.matrix.Apply(axes.firstX[0], axes.firstY[0]);
    const GeoPoint p2 = t.matrix.Apply(axes.firstX[1], axes.firstY[1]);
    // The tilt is rounded to float precision again after the wrap into [0, 360).
    double rotation = static_cast<float>(AngleBetween(1.0, 0.0, p2.x - p1.x, p2.y - p1.y) * DegreesPerRadian);
    if (rotation < 0.0)
        rotation += 360.0;
    rotation = static_cast<float>(rotation);
    v[ix] = c.x;
    v[iy] = c.y;
    v[ia] = old.r1 * t.scale;
    v[ib] = old.r2 * t.scale;
    if (source.type == EntityType::EllipticArc) {
        const int is = IndexOfCode(source.codes, 50), ie = IndexOfCode(source.codes, 51);
        if (is < 0 || ie < 0 || is >= n || ie >= n)
            return false;
        // An axis direction and its opposite describe the same ellipse, so an arc's tilt is kept
        // at 180 or less: a tilt of 250 becomes 70.
        if (rotation > 180.0)
            rotation -= 180.0;
        // The arc's ends are found on the old ellipse at the stored angles, carried, and measured
        // again as directions from the new centre.
        const PointSet<2> ends = EllipticArcEndPoints(old, static_cast<float>(v[is]), static_cast<float>(v[ie]));
        const GeoPoint s = t.matrix.Apply(ends.x[0], ends.y[0]);
        const GeoPoint e = t.matrix.Apply(ends.x[1], ends.y[1]);
        v[is] = static_cast<float>(DirectionDegrees(s.x - c.x, s.y - c.y));
        v[ie] = static_cast<float>(DirectionDegrees(e.x - c.x, e.y - c.y));
        // The reflection reverses the arc, which runs from start to end
        // counter-clockwise: the ends change places.
        if (t.reflect)
            std::swap(v[is], v[ie]);
    }
    v[ir] = rotation;
    // Keeps the source's layer. Build may still replace it when neither ellipsesKeepLayer nor
    // keepLayer is set.
    copy.header.layer = source.layer;
    return true;
}

// The value codes of a dimension record by its kind, its values carried by
// their roles: points by the matrix, the text height by the scale, the text
// angle (and an angle kind's measured directions) turned.
bool TransformDimension(const CEntity& source, EntityCopy& copy, const Transform& t)
{
    // The code layout depends on the dimension's subtype and on how many values it holds. An
    // unknown layout refuses the copy.
    const std::optional<std::vector<int16_t>> codes =
        LayoutCodes(EntityType::Dimension, source.subtype, source.values.size());
    if (!codes)
        return false;
    copy.codes = *codes;
    const std::vector<ValueRole> roles = ValueRoles(EntityType::Dimension, source.subtype, *codes, codes->size());
    for (std::size_t i = 0; i < roles.size(); ++i) {
        if (roles[i] == ValueRole::X)
            t.Point(copy.values, i);
        else if (roles[i] == ValueRole::TextSize)
            t.Length(copy.values, i);
        else if (roles[i] == ValueRole::Direction)
            t.Direction(copy.values, i);
    }
    // A transformed dimension always leaves its group.
    copy.group = 0;
    return true;
}

bool Build(const CEntity& source, EntityCopy& copy, const Transform& t, const TransformPolicy& policy)
{
    auto& v = copy.values;
    const std::size_t n = v.size();
    // Each kind has its own rule beyond carrying its values: what a copy
    // keeps of the stored form (subtype, arc angles), how a reflection
    // treats it (arcs turn round, texts keep reading, rectangles are ordered
    // again), and what a turned line without ends becomes.
    switch (source.type) {
    case EntityType::Point:
        // Extra values beyond the point are dropped. A non-stored-form copy resets the point's
        // subtype to 0.
        if (n < 2)
            return false;
        v.resize(2);
        if (!policy.keepStoredForm)
            copy.header.subtype = 0;
        SetCodes(copy, EntityType::Point);
        t.Point(v, 0);
        return true;
    case EntityType::Line:
        if (n < 4)
            return false;
        v.resize(4);
        copy.header.subtype = 0;
        SetCodes(copy, source.type);
        t.Point(v, 0);
        t.Point(v, 2);
        return true;
    case EntityType::HorizontalInfiniteLine:
    case EntityType::VerticalInfiniteLine:
    case EntityType::InfiniteLine:
        if (n < 4)
            return false;
        t.Point(v, 0);
        t.Point(v, 2);
        // A turned horizontal or vertical line stays one only while it runs that way.
        if (source.type != EntityType::InfiniteLine) {
            // The tolerance is relative to the line's extent. A horizontal line turned by 90
            // becomes a vertical one, while one turned by 30 becomes a general infinite line.
            const double dx = std::abs(v[2] - v[0]), dy = std::abs(v[3] - v[1]);
            const double tolerance = 1e-9 * std::max(dx, dy);
            copy.header.type = dy <= tolerance   ? EntityType::HorizontalInfiniteLine
                               : dx <= tolerance ? EntityType::VerticalInfiniteLine
                                                 : EntityType::InfiniteLine;
        }
        return true;
    case EntityType::Curve:
    case EntityType::CurveVariant25:
    case EntityType::CurveVariant27:
        if (!policy.keepStoredForm)
            copy.header.subtype = 0;
        // A trailing odd value is dropped so that every value belongs to an x, y pair.
        v.resize(n - n % 2);
        copy.codes = *LayoutCodes(source.type, source.subtype, v.size());
        for (std::size_t i = 0; i < v.size(); i += 2)
            t.Point(v, i);
        return true;
    case EntityType::FreehandCurve:
    case EntityType::Polygon:
        if (source.type == EntityType::FreehandCurve && !policy.keepStoredForm)
            copy.header.subtype = 0;
        // Freehand curves and polygons keep no codes, only their x, y pairs.
        copy.codes.clear();
        for (std::size_t i = 0; i + 1 < n; i += 2)
            t.Point(v, i);
        return true;
    case EntityType::Circle:
        if (n < 3)
            return false;
        v.resize(3);
        copy.header.subtype = 0;
        SetCodes(copy, EntityType::Circle);
        t.Point(v, 0);
        t.Length(v, 2);
        return true;
    case EntityType::Arc: {
        if (n < 5)
            return false;
        v.resize(5);
        SetCodes(copy, EntityType::Arc);
        // The radius is scaled here rather than through the matrix. With keepStoredForm the stored
        // start and end angles are kept unchanged.
        const double r = v[2] * t.scale;
        const PointSet<2> ends = ArcEndPoints(v[0], v[1], r, v[3], v[4]);
        const GeoPoint c = t.matrix.Apply(v[0], v[1]);
        const GeoPoint s = t.matrix.Apply(ends.x[0], ends.y[0]);
        const GeoPoint e = t.matrix.Apply(ends.x[1], ends.y[1]);
        if (policy.keepStoredForm)
            v = {c.x, c.y, r, v[3], v[4]};
        else
            v = {c.x, c.y, r, DirectionDegrees(s.x - c.x, s.y - c.y), DirectionDegrees(e.x - c.x, e.y - c.y)};
        // The subtype's sign is negated when the arc is mirrored.
        if (t.reflect)
            copy.header.subtype = static_cast<int16_t>(-source.subtype);
        return true;
    }
    case EntityType::Ellipse:
    case EntityType::EllipticArc:
        if (!TransformEllipse(source, copy, t, policy.keepStoredForm))
            return false;
        if (!policy.ellipsesKeepLayer && !policy.keepLayer)
            copy.header.layer = policy.layer;
        return true;
    case EntityType::Text:
        if (n < 5)
            return false;
        v.resize(5);
        copy.header.subtype = 0;
        SetCodes(copy, EntityType::Text);
        t.Point(v, 0);
        t.Length(v, 2);
        t.Length(v, 3);
        // A reflected text only moves: it reads as before.
        if (!t.reflect)
            t.Direction(v, 4);
        copy.text = source.text;
        return true;
    case EntityType::LeaderText: {
        // A subtype of 10 or more in absolute size stores the shoulder's end too: 11 values
        // instead of 9.
        const std::size_t count = source.subtype / 10 != 0 ? 11 : 9;
        if (n < count)
            return false;
        v.resize(count);
        // Codes are laid out again only when the source's count does not already match.
        if (copy.codes.size() != count)
            copy.codes = *LayoutCodes(EntityType::LeaderText, source.subtype, count);
        t.Point(v, 0);
        t.Length(v, 2);
        t.Length(v, 3);
        if (!t.reflect)
            t.Direction(v, 4);
        t.Point(v, 5);
        t.Point(v, 7);
        if (count == 11)
            t.Point(v, 9);
        // The character count is taken in multibyte characters, because the anchor offset is that
        // count times the height.
        if (t.reflect)
            PlaceLeaderTextAnchor(v, source.subtype / 10, CountMbcsChars(source.text));
        copy.text = source.text;
        return true;
    }
    case EntityType::Dimension:
        return TransformDimension(source, copy, t);
    case EntityType::Fill:
        // Every value must have its own code, since the boundary walk reads items by code.
        if (n < 2 || copy.codes.size() != n)
            return false;
        TransformBoundary(copy, EntityType::Fill, t);
        return true;
    case EntityType::Hatch:
        if (n < 7 || copy.codes.size() != n)
            return false;
        // Values 3 to 6 are two corners of a box. After a reflection they are put back in
        // smaller-first order.
        t.Point(v, 3);
        t.Point(v, 5);
        if (t.reflect)
            OrderCorners(v, 3);
        TransformBoundary(copy, EntityType::Hatch, t);
        return true;
    case EntityType::Image: {
        if (n < 4)
            return false;
        v.resize(4);
        SetCodes(copy, source.type);
        // Without reflection only the first corner is carried. The stored width and height are
        // added back, so the image is moved but neither scaled nor turned.
        const double w = v[2] - v[0], h = v[3] - v[1];
        if (t.reflect) {
            // The rectangle is reflected and ordered again; the picture is
            // not turned over.
            t.Point(v, 0);
            t.Point(v, 2);
            OrderCorners(v, 0);
        } else {
            t.Point(v, 0);
            v[2] = v[0] + w;
            v[3] = v[1] + h;
        }
        copy.text = source.text;
        return true;
    }
    default:
        return false;
    }
}

} // namespace

double NormaliseDegrees(double angle)
{
    // Adds or subtracts 360 only once: -30 gives 330 and 370 gives 10. Exactly 360 stays 360.
    if (angle < 0.0)
        angle += 360.0;
    if (angle > 360.0)
        angle -= 360.0;
    return angle;
}

bool HasTransformedCopy(const CEntity& source)
{
    if (source.type == EntityType::Dimension)
        return source.subtype >= 0 && source.subtype <= 8;  // the kinds whose layout is known
    return KindOf(source.type).Allows(KindAllows::Transform);
}

std::optional<EntityCopy> TransformedCopy(const CEntity& source, const TransformMatrix& matrix, double scale,
                                          double angle, const TransformPolicy& policy)
{
    if (!HasTransformedCopy(source))
        return std::nullopt;
    EntityCopy copy = StartCopy(source, policy);
    const Transform t{matrix, scale, angle, policy.reflect, policy.axisDegrees};
    if (!Build(source, copy, t, policy))
        return std::nullopt;
    // A copy whose transform produced an infinite or not-a-number value is refused as a whole.
    for (double value : copy.values)
        if (!std::isfinite(value))
            return std::nullopt;
    if (policy.keepFont && (source.type == EntityType::Text || source.type == EntityType::LeaderText))
        copy.font = source.font;
    // The header count follows the values as Build left them, which may have been resized.
    copy.header.count = static_cast<int16_t>(copy.values.size());
    if (copy.header.type == EntityType::FreehandCurve || copy.header.type == EntityType::Polygon)
        copy.codes.clear();
    return copy;
}

CEntity* AddEntityCopy(CEntityList& list, const EntityCopy& copy)
{
    // An empty code list is passed as null.
    const int16_t* codes = copy.codes.empty() ? nullptr : copy.codes.data();
    if (list.AddEntity(copy.header, codes, copy.colour, copy.values.data(), copy.text, copy.font) != 0)
        return nullptr;
    // A non-zero return from AddEntity is taken as failure. Otherwise the list's last record is
    // the one just added.
    CEntity* added = list.last;
    if (copy.header.type == EntityType::Dimension) {
        // The last record added for a dimension may be one of its pieces, so the owner chain is
        // walked up to the dimension record itself.
        while (added && added->type != EntityType::Dimension)
            added = added->owner;
        return added;
    }
    if (added && copy.group != 0)
        added->group = copy.group;
    return added;
}

TransformMatrix MirrorMatrix(GeoPoint base, bool vertical)
{
    // Entries 4 and 7 mirror y about base.y and entries 0 and 6 mirror x about base.x. Each sets
    // the factor -1 and twice the base coordinate as the offset.
    TransformMatrix m;
    if (vertical) {
        m.m[4] = -1.0;
        m.m[7] = 2.0 * base.y;
    } else {
        m.m[0] = -1.0;
        m.m[6] = 2.0 * base.x;
    }
    return m;
}

TransformPolicy MirrorPolicy(bool vertical, int16_t layer)
{
    TransformPolicy policy;
    policy.layer = layer;
    policy.ellipsesKeepLayer = true;
    policy.keepGroup = true;
    policy.keepFont = false;
    policy.reflect = true;
    // A vertical mirror flips y, so its axis runs along x (direction 0). A direction of 30 then
    // becomes -30, normalised to 330.
    policy.axisDegrees = vertical ? 0.0 : 90.0;
    return policy;
}

TransformMatrix MoveMatrix(GeoPoint base, GeoPoint destination, double scale, double angle)
{
    TransformMatrix m;
    // The translations, scale and rotation are composed in this order. The base's translation and
    // its opposite bracket the scale and rotation, with the move to the destination between them.
    MatrixTranslate(m, base.x, base.y);
    MatrixTranslate(m, destination.x - base.x, destination.y - base.y);
    MatrixScale(m, scale, scale);
    MatrixRotate(m, angle);
    MatrixTranslate(m, -base.x, -base.y);
    return m;
}
