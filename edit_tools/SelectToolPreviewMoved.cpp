// The move outline of an entity: its figure displaced by (dx, dy), radii,
// axes and angles unchanged, added to the drag outline. Lines and curves
// take the pen the view draws their line type with, points its width;
// texts, leaders, boundaries and images are outlined one pixel wide. The
// move drag hands it the copy its release will put in place, undisplaced.

#include "edit_tools/SelectTool.h"
#include "model/EntityKinds.h"

#include "edit_tools/SelectToolPreviewShapes.h"
#include "model/Figure.h"
#include "model/SplineSamples.h"
#include "view/LineTypePen.h"
#include "view/OrvikCadView.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

// A cross of three pixels each way about a drawing point.
void AddCentreCross(RubberBand& band, FigurePoint c)
{
    // One vertical and one horizontal stroke, each running from -3 to +3 pixels about the point.
    band.AddLine(c.Shifted(0, -3), c.Shifted(0, 3));
    band.AddLine(c.Shifted(3, 0), c.Shifted(-3, 0));
}

} // namespace

// A FigureSink that DrawFigure feeds with the pieces of one entity. Each piece is added to the
// tool's rubber band moved by (dx, dy), and each piece sets its own pen before it is added.
class CSelectTool::MovedOutline : public FigureSink {
public:
    MovedOutline(CSelectTool& tool, COrvikCadView* view, const CEntity& e, double dx, double dy)
        : tool(tool), band(tool.m_outline), view(view), e(e), dx(dx), dy(dy), pen(PenOfLineType(e.style / 100))
    {
    }

    void Point(GeoPoint p, int) override
    {
        band.SetPiecePen(platform::PenStyle::Solid, pen.width);
        const FigurePoint q = At(p);
        // A small filled square from -1 to +2 pixels about the point, drawn with the line type's
        // width.
        band.AddFilledPolygon(
            std::vector<FigurePoint>{q.Shifted(-1, -1), q.Shifted(2, -1), q.Shifted(2, 2), q.Shifted(-1, 2)});
    }

    void Line(GeoPoint a, GeoPoint b) override
    {
        LineTypePiece();
        band.AddLine(At(a), At(b));
    }

    void AxisLine(GeoPoint p, bool horizontal) override
    {
        band.SetPiecePen(platform::PenStyle::Solid, 1);
        band.AddAcross(At(p), horizontal);
    }

    void Spline(std::span<const double> xy) override
    {
        const std::size_t n = xy.size() / 2;
        if (n == 0)
            return;
        // The control values are shifted before sampling, so the samples come out already
        // displaced. The copy is needed because the span is read-only. A lone trailing value is
        // ignored by n.
        std::vector<double> moved(xy.begin(), xy.end());
        for (std::size_t i = 0; i < n; ++i) {
            moved[2 * i] += dx;
            moved[2 * i + 1] += dy;
        }
        std::vector<FigurePoint> points;
        for (const GeoPoint& p : SplineSamplePoints(moved.data(), n))
            points.push_back(FigurePoint::Drawing(p.x, p.y));
        LineTypePiece();
        band.AddPolyline(std::move(points));
    }

    void Polyline(std::span<const double> xy, bool) override
    {
        const std::size_t n = xy.size() / 2;
        if (n == 0)
            return;
        std::vector<FigurePoint> points;
        points.reserve(n);
        for (std::size_t i = 0; i < n; ++i)
            points.push_back(At({xy[2 * i], xy[2 * i + 1]}));
        LineTypePiece();
        band.AddPolyline(std::move(points));
    }

    void Arc(const FigureArc& arc) override
    {
        // Only the centre moves; the radius stays as stored.
        const double cx = arc.centre.x + dx, cy = arc.centre.y + dy, r = arc.radius;
        LineTypePiece();
        CentreCross(cx, cy);
        const FigurePoint topLeft = Drawing(cx - r, cy + r), bottomRight = Drawing(cx + r, cy - r);
        // A whole circle becomes an ellipse in its bounding square. A partial arc also needs its
        // end points on the circle, converted from degrees.
        if (arc.Whole()) {
            band.AddEllipse(topLeft, bottomRight);
            return;
        }
        const double a1 = arc.startDeg * std::numbers::pi / 180.0;
        const double a2 = arc.endDeg * std::numbers::pi / 180.0;
        band.AddArc(topLeft, bottomRight, Drawing(cx + r * std::cos(a1), cy + r * std::sin(a1)),
                    Drawing(cx + r * std::cos(a2), cy + r * std::sin(a2)));
    }

    void Ellipse(const FigureEllipse& f) override
    {
        const double cx = f.centre.x + dx, cy = f.centre.y + dy;
        const std::vector<GeoPoint> samples =
            f.whole ? EllipsePreviewPoints(cx, cy, f.a, f.b, f.tiltDeg)
                    : EllipticArcPreviewPoints(cx, cy, f.a, f.b, f.tiltDeg, f.startDeg, f.endDeg);
        // A partial ellipse with no samples, such as one with a zero axis, adds nothing, not even
        // its centre cross.
        if (!f.whole && samples.empty())
            return;
        LineTypePiece();
        CentreCross(cx, cy);
        std::vector<FigurePoint> points;
        for (const GeoPoint& p : samples)
            points.push_back(Drawing(p.x, p.y));
        band.AddPolyline(std::move(points));
    }

    void Text(const FigureText& t) override
    {
        // Text is shown as its box, one pixel wide and closed by its repeated first corner.
        band.SetPiecePen(platform::PenStyle::Solid, 1);
        std::vector<FigurePoint> points;
        for (const GeoPoint& p : TextPreviewBox(t, dx, dy))
            points.push_back(Drawing(p.x, p.y));
        band.AddPolyline(std::move(points));
    }

    void Leader(const FigureLeader& l) override
    {
        std::vector<FigurePoint> leader{At(l.tip), At(l.elbow)};
        // The shoulder is added only when it is stored and the shape's last digit is not 0: shape
        // 21 adds it, shape 20 does not.
        if (l.shoulderStored && l.shape % 10 != 0)
            leader.push_back(At(l.shoulder));
        band.SetPiecePen(platform::PenStyle::Solid, 1);
        band.AddPolyline(std::move(leader));
    }

    void Centre(GeoPoint p) override
    {
        band.SetPiecePen(platform::PenStyle::Solid, 1);
        AddCentreCross(band, At(p));
    }

    void Fill(const CEntity& fill) override
    {
        // A fill shows its outline, or its first disc when it has none.
        BoundaryPreview b = BoundaryPreviewOf(fill, dx, dy);
        // Points present means no discs. No points means at most one disc: three discs are cut to
        // one, and none stay none.
        b.discs.resize(b.points.empty() ? std::min<std::size_t>(b.discs.size(), 1) : 0);
        tool.AddBoundaryOutline(view, b);
    }

    // A hatch keeps all its discs as well as its outline.
    void Hatch(const CEntity& hatch) override { tool.AddBoundaryOutline(view, BoundaryPreviewOf(hatch, dx, dy)); }

    void Image(GeoPoint a, GeoPoint b, std::string_view) override
    {
        band.SetPiecePen(platform::PenStyle::Solid, 1);
        // The two stored corners are opposite, so the other two corners take one x and the other
        // y.
        band.AddFilledPolygon(std::vector<FigurePoint>{At(a), Drawing(b.x + dx, a.y + dy), At(b), Drawing(a.x + dx, b.y + dy)});
    }

private:
    static FigurePoint Drawing(double x, double y) { return FigurePoint::Drawing(x, y); }
    FigurePoint At(GeoPoint p) const { return Drawing(p.x + dx, p.y + dy); }
    void LineTypePiece() { band.SetPiecePen(pen.style, pen.width); }
    // A curve of its own shows its centre.
    void CentreCross(double cx, double cy)
    {
        // Only an entity without an owner shows its centre.
        if (!e.owner)
            AddCentreCross(band, Drawing(cx, cy));
    }

    CSelectTool& tool;
    // The band is the tool's own outline, and e is held by reference, so the sink must not outlive
    // the call that made it.
    RubberBand& band;
    COrvikCadView* view;
    const CEntity& e;
    const double dx, dy;
    const LineTypePen pen;
};

void CSelectTool::DrawMovedPreview(COrvikCadView* view, const CEntity* e, double dx, double dy)
{
    // The sink lives only for this one DrawFigure call.
    MovedOutline outline(*this, view, *e, dx, dy);
    DrawFigure(*e, outline);
}

void CSelectTool::AddBoundaryOutline(COrvikCadView*, const BoundaryPreview& b)
{
    m_outline.SetPiecePen(platform::PenStyle::Solid, 1);
    for (const auto& d : b.discs)
        m_outline.AddDisc(FigurePoint::Drawing(d[0] - d[2], d[1] + d[2]), FigurePoint::Drawing(d[0] + d[2], d[1] - d[2]));
    if (b.points.empty())
        return;
    std::vector<FigurePoint> points;
    for (const GeoPoint& p : b.points)
        points.push_back(FigurePoint::Drawing(p.x, p.y));
    m_outline.AddFilledPolygon(std::move(points));
}
