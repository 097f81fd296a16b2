// The figure of each kind of entity (Figure.h).

#include "model/Figure.h"

#include "model/DimensionMarks.h"
#include "model/EntityKinds.h"

#include <cmath>
#include <cstring>
#include <numbers>
#include <vector>

namespace {

constexpr double Pi = std::numbers::pi;
constexpr double DegToRad = Pi / 180.0;

long long WholeDegrees(double a)
{
    if (!(std::fabs(a) < 1e15))
        return std::isnan(a) ? 0 : (a > 0 ? 1000000000000000LL : -1000000000000000LL);
    return static_cast<long long>(a);
}

std::span<const double> Pairs(const CEntity& e)
{
    // Rounds the count down to an even number so that the span holds only whole x,y pairs: five
    // values give a span of four, which is two points.
    return {e.values.data(), e.values.size() / 2 * 2};
}

void PointFigure(const CEntity& e, FigureSink& sink)
{
    if (e.values.size() >= 2)
        sink.Point({e.values[0], e.values[1]}, e.subtype);
}

void InfiniteLineFigure(const CEntity& e, FigureSink& sink)
{
    if (e.values.size() >= 4)
        sink.InfiniteLine({e.values[0], e.values[1]}, {e.values[2], e.values[3]});
}

void AxisLineFigure(const CEntity& e, FigureSink& sink)
{
    // Horizontal and vertical infinite lines share this function, and the flag is true only for
    // the horizontal kind.
    if (e.values.size() >= 2)
        sink.AxisLine({e.values[0], e.values[1]}, e.type == EntityType::HorizontalInfiniteLine);
}

void CurveFigure(const CEntity& e, FigureSink& sink)
{
    sink.Spline(Pairs(e));
}

void FreehandFigure(const CEntity& e, FigureSink& sink)
{
    sink.Polyline(Pairs(e), true);
}

void PolygonFigure(const CEntity& e, FigureSink& sink)
{
    sink.Polyline(Pairs(e), false);
}

void CircleFigure(const CEntity& e, FigureSink& sink)
{
    FigureArc arc;
    const auto& v = e.values;
    arc.circle = e.type == EntityType::Circle;
    // A circle needs its centre and radius (three values), and an arc also needs two angles (five
    // values); with fewer values nothing reaches the sink.
    if (v.size() < (arc.circle ? 3u : 5u))
        return;
    arc.centre = {v[0], v[1]};
    arc.radius = v[2];
    if (!arc.circle) {
        // Subtype 1 keeps the stored order of the angles, and any other subtype swaps them: with
        // v[3]=30 and v[4]=90, subtype 1 gives 30 to 90 and subtype 0 gives 90 to 30.
        arc.startDeg = e.subtype == 1 ? v[3] : v[4];
        arc.endDeg = e.subtype == 1 ? v[4] : v[3];
    }
    sink.Arc(arc);
}

void EllipseFigure(const CEntity& e, FigureSink& sink)
{
    FigureEllipse f;
    // The ellipse is read by group code rather than by position, and any missing code drops the
    // figure; only elliptic arcs also need codes 50 and 51.
    if (!ByCode(e, 10, f.centre.x) || !ByCode(e, 20, f.centre.y) || !ByCode(e, 60, f.a) || !ByCode(e, 61, f.b) ||
        !ByCode(e, 62, f.tiltDeg))
        return;
    f.whole = e.type == EntityType::Ellipse;
    if (!f.whole && (!ByCode(e, 50, f.startDeg) || !ByCode(e, 51, f.endDeg)))
        return;
    sink.Ellipse(f);
}

// Reads values 0 to 4 without checking them, so each caller first checks that there are at least
// five values.
FigureText TextOf(const CEntity& e)
{
    const auto& v = e.values;
    FigureText t;
    t.anchor = {v[0], v[1]};
    t.height = v[2];
    t.width = v[3];
    t.angleDeg = v[4];
    // These views point into the entity's own strings, so the figure is valid only while the
    // entity is alive and unchanged.
    t.text = std::string_view(e.text);
    t.font = std::string_view(e.font);
    t.subtype = e.subtype;
    t.leader = e.type == EntityType::LeaderText;
    return t;
}

void TextFigure(const CEntity& e, FigureSink& sink)
{
    if (e.values.size() >= 5)
        sink.Text(TextOf(e));
}

void LeaderTextFigure(const CEntity& e, FigureSink& sink)
{
    // A leader text without its leader is no figure at all.
    const auto& v = e.values;
    // Values 0 to 4 hold the text, 5 and 6 hold the tip and 7 and 8 hold the elbow; the shoulder
    // at 9 and 10 is optional.
    if (v.size() < 9)
        return;
    sink.Text(TextOf(e));
    FigureLeader leader;
    leader.tip = {v[5], v[6]};
    leader.elbow = {v[7], v[8]};
    leader.shoulderStored = v.size() >= 11;
    if (leader.shoulderStored)
        leader.shoulder = {v[9], v[10]};
    // The subtype packs two digits, so subtype 23 gives shape 2 and terminator 3.
    leader.shape = e.subtype / 10;
    leader.terminator = e.subtype % 10;
    sink.Leader(leader);
}

void DimensionFigure(const CEntity& e, FigureSink& sink)
{
    ForEachDimensionMark(e, [&](const TerminatorSpec& spec, int kind, double tx, double ty, double fx, double fy) {
        sink.Mark({kind, spec.dotSize, spec.arrowSize, {tx, ty}, {fx, fy}});
    });
}

void GroupHeaderFigure(const CEntity& e, FigureSink& sink)
{
    // A group header with subtype 0 gives no figure.
    if (e.subtype != 0 && e.values.size() >= 2)
        sink.Centre({e.values[0], e.values[1]});
}

void FillFigure(const CEntity& e, FigureSink& sink)
{
    sink.Fill(e);
}

void HatchFigure(const CEntity& e, FigureSink& sink)
{
    sink.Hatch(e);
}

void ImageFigure(const CEntity& e, FigureSink& sink)
{
    const auto& v = e.values;
    if (v.size() >= 4)
        sink.Image({v[0], v[1]}, {v[2], v[3]}, std::string_view(e.text));
}

} // namespace

bool FigureArc::Whole() const
{
    if (circle)
        return true;
    const long long s = WholeDegrees(startDeg), t = WholeDegrees(endDeg);
    // An arc counts as whole when its truncated ends match or run from 0 to 360 in either order,
    // e.g. 0.4 and 360.7 become 0 and 360.
    return s == t || (s == 0 && t == 360) || (s == 360 && t == 0);
}

double FigureEllipse::Parameter(double directionDeg) const
{
    const double th = directionDeg * DegToRad - tiltDeg * DegToRad;
    // Scaling the sine by 1/b and the cosine by 1/a turns a direction into the eccentric
    // parameter. With a=2, b=1, no tilt and 45°, t is about 63.4°, and the point (2cos t, sin t)
    // lies at 45°. The result is then moved into [0, 2π).
    double t = std::atan2(std::sin(th) / b, std::cos(th) / a);
    if (t < 0)
        t += 2 * Pi;
    return t;
}

FigureEllipse::Tilt FigureEllipse::TiltOf() const
{
    const double phi = tiltDeg * DegToRad;
    return {std::cos(phi), std::sin(phi)};
}

GeoPoint FigureEllipse::At(double t, Tilt tilt) const
{
    return At(std::cos(t), std::sin(t), tilt);
}

const EllipseTurn& WholeEllipseTurn()
{
    struct Table {
        std::vector<double> cos, sin;
        EllipseTurn turn;
        Table()
        {
            // The samples are added up in floating point, so the last one may fall just short of
            // 2π.
            for (double t = 0; t <= 2 * Pi; t += EllipseSampleStep) {
                cos.push_back(std::cos(t));
                sin.push_back(std::sin(t));
            }
            // The pointers are taken only after every push_back, so no later growth of the vectors
            // can move them; the static table keeps them valid for the whole run.
            turn = {cos.size(), cos.data(), sin.data()};
        }
    };
    static const Table table;
    return table.turn;
}

void LineFigure(const CEntity& e, FigureSink& sink)
{
    if (e.values.size() >= 4)
        sink.Line({e.values[0], e.values[1]}, {e.values[2], e.values[3]});
}

KindFigure KindFigureOf(int16_t type)
{
    namespace T = EntityType;
    // Pairs of kinds share one function, which tells them apart by e.type.
    static constexpr ByKind<KindFigure> figures[] = {
        {T::Point, &PointFigure},
        {T::Line, &LineFigure},
        {T::InfiniteLine, &InfiniteLineFigure},
        {T::HorizontalInfiniteLine, &AxisLineFigure},
        {T::VerticalInfiniteLine, &AxisLineFigure},
        {T::Curve, &CurveFigure},
        {T::FreehandCurve, &FreehandFigure},
        {T::Polygon, &PolygonFigure},
        {T::Circle, &CircleFigure},
        {T::Arc, &CircleFigure},
        {T::Ellipse, &EllipseFigure},
        {T::EllipticArc, &EllipseFigure},
        {T::Text, &TextFigure},
        {T::LeaderText, &LeaderTextFigure},
        {T::Dimension, &DimensionFigure},
        {T::GroupHeader, &GroupHeaderFigure},
        {T::Fill, &FillFigure},
        {T::Hatch, &HatchFigure},
        {T::Image, &ImageFigure},
    };
    return FindByKind(figures, type);
}

void DrawFigure(const CEntity& e, FigureSink& sink)
{
    // A null function means the kind has no figure, and nothing is drawn.
    if (const KindFigure figure = KindFigureOf(e.type))
        figure(e, sink);
}

COLORREF FillOutlineColour(const CEntity& fill)
{
    if (fill.values.empty())
        return 0;
    uint64_t bits = 0;
    // Copies the raw bits of the first value rather than converting it, and the low 32 bits give
    // the colour.
    std::memcpy(&bits, &fill.values[0], sizeof bits);
    return static_cast<COLORREF>(bits & 0xFFFFFFFFu);
}
