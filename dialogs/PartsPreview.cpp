/*
 * Draws a preview of a loaded part and a line stating its size. PaintPreviewPane measures the
 * part's figures with an Extents sink and chooses a scale and margins so the larger side fills a
 * fixed share of the pane. It then walks the entities again with PaneSink, which turns each figure
 * into device-context calls through ToPane. The extents, scale and margins stay in the object, so
 * SizeLineText and DrawInfoPane report what the last preview paint measured.
 */
#include "dialogs/PartsPreview.h"

#include "model/EntityKinds.h"
#include "model/Figure.h"
#include "model/FillOutline.h"
#include "model/GeometryCircles.h"
#include "model/HatchLines.h"
#include "model/Settings.h"
#include "model/SplineSamples.h"
#include "model/Utilities.h"
#include "platform/Encoding.h"
#include "view/FillBrush.h"
#include "view/LineTypePen.h"

#include <QFontDatabase>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <vector>

namespace {

constexpr double Pi = std::numbers::pi;
constexpr double DegToRad = Pi / 180.0;
// The larger side of the part fills this share of the pane (a float, as the
// fit has always used it).
constexpr double FillShare = double(0.8f);
// Below this the part is flat in that direction and keeps no extents.
constexpr double FlatExtent = 0.05;
// An arc is left out of a fill outline when its points would bring the outline to 300 or more.
constexpr int MaxFillPoints = 300;
constexpr int MaxPolygonVertices = 36;
constexpr COLORREF PaneWhite = platform::PaletteIndex(19);

// Bounding box grown one point at a time; any is false until the first finite point arrives.
struct Box {
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool any = false;
    void Add(double x, double y)
    {
        // Non-finite coordinates are dropped, so a single NaN cannot poison the box.
        if (!std::isfinite(x) || !std::isfinite(y))
            return;
        // The first point sets both corners, so the starting zeros never enter the box.
        if (!any) {
            x0 = x1 = x;
            y0 = y1 = y;
            any = true;
            return;
        }
        x0 = std::min(x0, x);
        x1 = std::max(x1, x);
        y0 = std::min(y0, y);
        y1 = std::max(y1, y);
    }
    bool Flat() const { return !any || std::fabs(x1 - x0) < FlatExtent || std::fabs(y1 - y0) < FlatExtent; }
};

std::size_t Values(const CEntity& e)
{
    return std::min<std::size_t>(e.values.size(), e.count < 0 ? 0 : std::size_t(e.count));
}

// The points of the part's figures that count for its extents: points,
// the ends of lines and leaders, every stored point of curves and
// polygons, whole circles and ellipses, and the corners of texts.
class Extents : public FigureSink {
public:
    explicit Extents(Box& box) : box(box) {}
    void Point(GeoPoint p, int) override { box.Add(p.x, p.y); }
    void Line(GeoPoint a, GeoPoint b) override
    {
        box.Add(a.x, a.y);
        box.Add(b.x, b.y);
    }
    void InfiniteLine(GeoPoint, GeoPoint) override {}
    void Polyline(std::span<const double> xy, bool) override { Spline(xy); }
    void Spline(std::span<const double> xy) override
    {
        for (std::size_t i = 0; i + 1 < xy.size(); i += 2)
            box.Add(xy[i], xy[i + 1]);
    }
    // Every arc adds its whole circle's square, even a partial arc, so the box can be larger than
    // the drawn arc.
    void Arc(const FigureArc& arc) override
    {
        const double cx = arc.centre.x, cy = arc.centre.y, r = arc.radius;
        box.Add(cx - r, cy - r);
        box.Add(cx + r, cy + r);
    }
    void Ellipse(const FigureEllipse& f) override
    {
        const FigureEllipse::Tilt tilt = f.TiltOf();
        // Samples every 0.05 of the parameter over a full turn, about 126 points, for whole and
        // partial ellipses alike.
        for (double t = 0.0; t <= 2 * Pi; t += 0.05) {
            const GeoPoint p = f.At(t, tilt);
            box.Add(p.x, p.y);
        }
    }
    void Text(const FigureText& t) override
    {
        const double x = t.anchor.x, y = t.anchor.y, h = t.height;
        const int n = CountMbcsChars(t.text);
        box.Add(x, y);
        box.Add(x, y + h);
        // The width is estimated as half the height per character, ignoring rotation; for example,
        // 4 characters of height 10 reach x + 20.
        box.Add(x + n * h / 2, y);
    }
    void Leader(const FigureLeader& l) override { Line(l.tip, l.elbow); }

private:
    Box& box;
};

Box PartBox(const CEntityList& list)
{
    Box box;
    Extents extents(box);
    for (const CEntity* e = list.first; e; e = e->next)
        DrawFigure(*e, extents);
    return box;
}

// The pen an entity is drawn with unless its type says otherwise.
platform::Pen EntityPen(const CEntity& e)
{
    // style / 100 picks the line type; for example, style 305 uses line type 3. The pen is 1 wide,
    // in the entity's colour.
    return platform::Pen::Make(PenOfLineType(e.style / 100).style, 1, e.colour);
}


// Selects a pen for the life of the scope.
class PenScope {
public:
    // The pen selected before is stored and put back on destruction, whichever way the scope is
    // left.
    PenScope(platform::Dc& dc, const platform::Pen& pen) : dc_(dc), old_(dc.SelectPen(pen)) {}
    ~PenScope() { dc_.SelectPen(old_); }
    PenScope(const PenScope&) = delete;
    PenScope& operator=(const PenScope&) = delete;

private:
    platform::Dc& dc_;
    platform::Pen old_;
};

// Pixel coordinate from a model offset, truncated towards zero and held to
// the range a pixel can take.
int PaneCoordinate(double v)
{
    // v == v is false only for NaN, which maps to 0.
    if (!(v == v))
        return 0;
    v = std::clamp(v, -1.0e8, 1.0e8);
    // Truncates toward zero: 2.7 gives 2 and -2.7 gives -2.
    return static_cast<int>(v);
}

} // namespace

platform::Point CPartsPreview::ToPane(double x, double y) const
{
    // x grows to the right from the margin. y is flipped by subtracting from paneHeight, since
    // pane rows grow downward. For example, y = minY with marginY 10 and paneHeight 200 lands on
    // row 190.
    return {PaneCoordinate((x - minX) / unitsPerPixel + marginX),
            PaneCoordinate(paneHeight - ((y - minY) / unitsPerPixel + marginY))};
}

bool CPartsPreview::CalcPartsExtents()
{
    const Box box = PartBox(*parts);
    // A flat part returns false and leaves the stored extents and base point as they were.
    if (box.Flat())
        return false;
    minX = box.x0;
    minY = box.y0;
    maxX = box.x1;
    maxY = box.y1;
    SetPartsBasePoint();
    return true;
}

void CPartsPreview::SetPartsBasePoint() const
{
    // PartsBase 0 is the centre, 1 the lower left and 2 the upper left of the extents; any other
    // value leaves the base point unchanged.
    switch (PartsBase) {
    case 0:
        PartsBaseX = (minX + maxX) / 2;
        PartsBaseY = (minY + maxY) / 2;
        break;
    case 1:
        PartsBaseX = minX;
        PartsBaseY = minY;
        break;
    case 2:
        PartsBaseX = minX;
        PartsBaseY = maxY;
        break;
    default:
        break;
    }
}

void CPartsPreview::PaintPreviewPane(platform::Dc& dc, const platform::Rect& client)
{
    // Inset one pixel on each side, so the outermost ring of the client rectangle is not painted.
    const platform::Rect area{client.left + 1, client.top + 1, client.right - 1, client.bottom - 1};
    paneHeight = area.Height();
    dc.SaveDc();
    dc.FillRect(area, platform::Brush::Solid(PaneWhite));
    dc.IntersectClipRect(area.left, area.top, area.right, area.bottom);
    // An empty part zeroes the extents, which makes the size line empty too.
    if (!parts->first) {
        minX = minY = maxX = maxY = 0.0;
        dc.RestoreDc();
        return;
    }
    // Called for its effect on the stored extents and base point; the fit below does not depend on
    // whether it succeeded.
    CalcPartsExtents();
    // The fit comes from this part's own box, also when the part is flat in
    // one direction and so keeps no extents; a part with no size at all (or
    // a pane with no room) draws nothing.
    const Box box = PartBox(*parts);
    const double w = box.x1 - box.x0, h = box.y1 - box.y0;
    const int W = area.Width(), H = area.Height();
    if (!box.any || std::max(std::fabs(w), std::fabs(h)) < FlatExtent || W <= 0 || H <= 0) {
        dc.RestoreDc();
        return;
    }
    // The fit draws from a copy whose origin is this box, so a flat part is placed by its own box
    // even when the stored extents kept older values.
    CPartsPreview fit = *this;
    fit.minX = box.x0;
    fit.minY = box.y0;
    // The scale comes from the larger model side. For example, w 200, h 100 and a pane 250 wide
    // give 200 / 250 / 0.8 = 1 unit per pixel.
    fit.unitsPerPixel = w > h ? w / W / FillShare : h / H / FillShare;
    // Centres the drawing: with 200 units at 1 per pixel in 250 pixels, marginX is (250 - 200) *
    // 0.5 = 25.
    fit.marginX = (W - int(w / fit.unitsPerPixel)) * 0.5;
    fit.marginY = (H - int(h / fit.unitsPerPixel)) * 0.5;
    unitsPerPixel = fit.unitsPerPixel;
    marginX = fit.marginX;
    marginY = fit.marginY;
    fit.DrawPreviewEntities(dc);
    dc.RestoreDc();
}

// The part's figures on the pane under the current fit, each in its own
// colour and in the pen of its line type; freehand curves show only in the
// extents, infinite lines not at all.
class CPartsPreview::PaneSink : public FigureSink {
public:
    PaneSink(const CPartsPreview& pane, platform::Dc& dc) : pane(pane), dc(dc) {}
    // Must point at the entity being drawn before each DrawFigure call, since every figure takes
    // its colour and pen from it.
    const CEntity* e = nullptr;

    void Point(GeoPoint p, int) override
    {
        PenScope pen(dc, EntityPen(*e));
        const platform::Point c = pane.ToPane(p.x, p.y);
        dc.Rectangle(c.x - 1, c.y - 1, c.x + 1, c.y + 1);
    }

    void Line(GeoPoint from, GeoPoint to) override
    {
        PenScope pen(dc, EntityPen(*e));
        const platform::Point a = pane.ToPane(from.x, from.y), b = pane.ToPane(to.x, to.y);
        dc.MoveTo(a.x, a.y);
        dc.LineTo(b.x, b.y);
    }

    void InfiniteLine(GeoPoint, GeoPoint) override {}

    void Polyline(std::span<const double> xy, bool freehand) override
    {
        const std::size_t vertices = std::min<std::size_t>(xy.size() / 2, MaxPolygonVertices);
        // Freehand polylines are skipped, and fewer than two vertices leave nothing to stroke.
        if (freehand || vertices < 2)
            return;
        PenScope pen(dc, EntityPen(*e));
        // Built as one path and stroked once, so the segments meet with joins rather than as
        // separate lines.
        dc.BeginPath();
        const platform::Point a = pane.ToPane(xy[0], xy[1]);
        dc.MoveTo(a.x, a.y);
        for (std::size_t i = 1; i < vertices; ++i) {
            const platform::Point b = pane.ToPane(xy[2 * i], xy[2 * i + 1]);
            dc.LineTo(b.x, b.y);
        }
        dc.EndPath();
        dc.StrokePath();
    }

    void Spline(std::span<const double> xy) override
    {
        const std::size_t n = xy.size() / 2;
        if (n < 1)
            return;
        // Every control point counts for the density; a lone point is a
        // piece from itself to itself.
        auto toPane = [this](double x, double y) { return pane.ToPane(float(x), float(y)); };
        std::vector<platform::Point> pts;
        ForEachSplineSample(xy.data(), n, 0, [&](double x, double y) { pts.push_back(toPane(x, y)); });
        // A single control point is doubled so Polyline gets a zero-length piece instead of one
        // point.
        if (n == 1)
            pts.push_back(pts.front());
        PenScope pen(dc, EntityPen(*e));
        dc.Polyline(pts);
    }

    void Arc(const FigureArc& arc) override
    {
        const double cx = arc.centre.x, cy = arc.centre.y, r = arc.radius;
        // The top-left corner takes cy + r because the pane flips y, so the circle's top in model
        // terms is the smaller row.
        const platform::Point topLeft = pane.ToPane(cx - r, cy + r), bottomRight = pane.ToPane(cx + r, cy - r);
        // A whole circle passes one point as both start and end; a partial arc passes the pane
        // points at its start and end angles.
        platform::Point from = topLeft, to = topLeft;
        if (!arc.Whole()) {
            const double a1 = arc.startDeg, a2 = arc.endDeg;
            from = pane.ToPane(cx + r * std::cos(a1 * DegToRad), cy + r * std::sin(a1 * DegToRad));
            to = pane.ToPane(cx + r * std::cos(a2 * DegToRad), cy + r * std::sin(a2 * DegToRad));
        }
        PenScope pen(dc, EntityPen(*e));
        dc.Arc(topLeft.x, topLeft.y, bottomRight.x, bottomRight.y, from.x, from.y, to.x, to.y);
    }

    void Ellipse(const FigureEllipse& f) override
    {
        double t1 = 0.0, t2 = 2 * Pi;
        if (!f.whole) {
            auto parameter = [&](double angle) {
                const double t = f.Parameter(angle);
                return std::isfinite(t) ? t : 0.0;
            };
            // Angles become ellipse parameters; a non-finite parameter falls back to 0.
            t1 = parameter(f.startDeg);
            t2 = parameter(f.endDeg);
            // Keeps the sweep increasing: for example, t1 = 5 and t2 = 1 become 5 to about 7.28,
            // crossing parameter 0.
            if (t2 < t1)
                t2 += 2 * Pi;
        }
        const FigureEllipse::Tilt tilt = f.TiltOf();
        std::vector<platform::Point> pts;
        if (f.whole) {
            const EllipseTurn& turn = WholeEllipseTurn();
            for (std::size_t k = 0; k < turn.count; ++k) {
                const GeoPoint p = f.At(turn.cos[k], turn.sin[k], tilt);
                pts.push_back(pane.ToPane(p.x, p.y));
            }
        } else {
            for (double t = t1; t <= t2; t += EllipseSampleStep) {
                const GeoPoint p = f.At(t, tilt);
                pts.push_back(pane.ToPane(p.x, p.y));
            }
        }
        PenScope pen(dc, EntityPen(*e));
        dc.Polyline(pts);
    }

    void Text(const FigureText& t) override
    {
        const double x = t.anchor.x, y = t.anchor.y, h = t.height, angle = t.angleDeg;
        double ax = x, ay = y + h;
        // For text turned more than 0.1 degree, the top corner is found by going h along the
        // rotated up direction, (x - h sin a, y + h cos a). At 0 degrees this is the same (x, y +
        // h).
        if (std::fabs(angle) > 0.1) {
            ax = x - h * std::sin(angle * DegToRad);
            ay = y + h * std::cos(angle * DegToRad);
        }
        platform::Font font;
        // The font height is the text height in pixels under the current scale, and its width is
        // half that. Escapement is in tenths of a degree, so 30 degrees gives 300.
        font.height = PaneCoordinate(h / pane.unitsPerPixel);
        font.width = font.height / 2;
        font.escapement = PaneCoordinate(angle * 10);
        font.charSet = 128;
        font.pitchAndFamily = 1;
        font.face = platform::Font::FaceFromCp932(t.font);
        const platform::Font oldFont = dc.SelectFont(font);
        const COLORREF oldColour = dc.SetTextColor(e->colour);
        const platform::BkMode oldMode = dc.SetBkMode(platform::BkMode::Transparent);
        const platform::Point at = pane.ToPane(ax, ay);
        dc.TextOut(at.x, at.y, platform::FromCp932(t.text));
        dc.SetBkMode(oldMode);
        dc.SetTextColor(oldColour);
        dc.SelectFont(oldFont);
    }

    void Leader(const FigureLeader& l) override
    {
        PenScope pen(dc, platform::Pen::Make(platform::PenStyle::Solid, 1, e->colour));
        const platform::Point a = pane.ToPane(l.tip.x, l.tip.y), b = pane.ToPane(l.elbow.x, l.elbow.y);
        dc.MoveTo(a.x, a.y);
        dc.LineTo(b.x, b.y);
        // The shoulder, for the leader shapes that have one and hold its end.
        if (l.shape >= 21 && l.shoulderStored) {
            const platform::Point c = pane.ToPane(l.shoulder.x, l.shoulder.y);
            dc.MoveTo(b.x, b.y);
            dc.LineTo(c.x, c.y);
        }
    }

    void Fill(const CEntity& fill) override { pane.DrawPreviewPaint(dc, fill); }

    void Hatch(const CEntity& hatch) override
    {
        PenScope pen(dc, platform::Pen::Make(platform::PenStyle::Solid, 0, hatch.colour));
        GenerateHatchLines(hatch, [&](const HatchSegment& s) {
            const platform::Point a = pane.ToPane(s.x1, s.y1), b = pane.ToPane(s.x2, s.y2);
            dc.MoveTo(a.x, a.y);
            dc.LineTo(b.x, b.y);
        });
    }

private:
    const CPartsPreview& pane;
    platform::Dc& dc;
};

void CPartsPreview::DrawPreviewEntities(platform::Dc& dc) const
{
    PaneSink sink(*this, dc);
    for (const CEntity* p = parts->first; p; p = p->next) {
        sink.e = p;
        DrawFigure(*p, sink);
    }
}

void CPartsPreview::DrawPreviewPaint(platform::Dc& dc, const CEntity& e) const
{
    const std::size_t n = std::min(Values(e), e.codes.size());
    if (n < 1)
        return;
    const auto& v = e.values;
    PenScope pen(dc, platform::Pen::Make(platform::PenStyle::Solid, 1, FillOutlineColour(e)));
    // style / 100 picks the fill pattern; the previous brush is put back on both return paths.
    const platform::Brush oldBrush = dc.SelectBrush(FillBrush(e.style / 100, e.colour));
    std::vector<BoundaryItemAt> items;
    WalkBoundary(e.type, std::span<const int16_t>(e.codes.data(), e.codes.size()), n,
                 [&](const BoundaryItemAt& item) { items.push_back(item); });
    // An outline whose first item is a circle draws only that circle, with centre v[2], v[3] and
    // radius v[4].
    if (!items.empty() && items[0].kind == BoundaryItem::Circle) {
        const double cx = v[2], cy = v[3], r = v[4];
        const platform::Point a = ToPane(cx - r, cy + r), b = ToPane(cx + r, cy - r);
        dc.Ellipse(a.x, a.y, b.x, b.y);
        dc.SelectBrush(oldBrush);
        return;
    }
    std::vector<platform::Point> pts;
    // At most subtype items are taken; for example, subtype 4 stops after four items even when the
    // walk gave more.
    for (std::size_t k = 0; k < items.size() && static_cast<int>(k) < e.subtype; ++k) {
        const std::size_t i = items[k].index;
        const int16_t kind = items[k].kind;
        if (kind == BoundaryItem::Vertex) {
            pts.push_back(ToPane(v[i], v[i + 1]));
        } else if (kind == BoundaryItem::ArcCcw || kind == BoundaryItem::ArcCw) {
            double ex = 0, ey = 0;
            // An arc whose end cannot be found is left out, and the outline goes straight on to
            // the next vertex.
            if (FillArcEnd(e, i, n, ex, ey)) {
                const auto arc = ArcToPolyline(kind == BoundaryItem::ArcCcw ? 1 : -1, v[i + 3], v[i + 4], ex, ey, v[i],
                                               v[i + 1], v[i + 2], 6.0);
                if (arc.status == 0 && pts.size() + std::size_t(arc.count) < MaxFillPoints)
                    for (int p = 0; p < arc.count; ++p)
                        pts.push_back(ToPane(float(arc.x[std::size_t(p)]), float(arc.y[std::size_t(p)])));
            }
        } else {
            // Circles, ellipses and elliptic arcs end the outline here.
            break;
        }
    }
    if (!pts.empty())
        dc.Polygon(pts);
    dc.SelectBrush(oldBrush);
}

QString CPartsPreview::SizeLineText(double scale) const
{
    const double w = maxX - minX, h = maxY - minY;
    // A side below 0.1 gives an empty line, as does a part whose extents were zeroed.
    if (std::fabs(w) < 0.1 || std::fabs(h) < 0.1)
        return {};
    char buffer[160];
    // %0.0f rounds each size to whole units; for example, 123.6 at scale 1 shows as 124.
    std::snprintf(buffer, sizeof buffer, "作図サイズ： 横幅 %0.0f 　縦幅 %0.0f", w * scale, h * scale);
    // The text is cut to 50 in its CP932 form, then converted back for display.
    return platform::FromCp932(platform::Cp932Truncate(platform::Utf8ToCp932(buffer), 50));
}

void CPartsPreview::DrawInfoPane(platform::Dc& dc, const platform::Rect& client, double scale) const
{
    const platform::Rect area{client.left + 1, client.top + 1, client.right - 1, client.bottom - 1};
    dc.SaveDc();
    dc.FillRect(area, platform::Brush::Solid(PaneWhite));
    dc.IntersectClipRect(area.left, area.top, area.right, area.bottom);
    const QString text = SizeLineText(scale);
    if (!text.isEmpty()) {
        platform::Font font;
        const QFont system = QFontDatabase::systemFont(QFontDatabase::TitleFont);
        font.face = system.family();
        // Never smaller than 9 in magnitude; a system font with no pixel size uses 12.
        font.height = -std::max(9, system.pixelSize() > 0 ? system.pixelSize() : 12);
        dc.SelectFont(font);
        dc.SetTextColor(platform::Rgb(0, 0, 0));
        dc.SetBkMode(platform::BkMode::Transparent);
        dc.TextOut(5, 5, text);
    }
    dc.RestoreDc();
}
