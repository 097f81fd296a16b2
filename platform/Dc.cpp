/*
 * Keeps the device context's state and the geometry that drawing implementations share, leaving
 * the pixel work to subclasses. Every attribute lives in one DcState, so SaveDc copies it whole
 * and RestoreDc puts it back. ScaleOf turns the map mode and extents into signed pixels per
 * logical unit, which LPtoDP, DPtoLP, the extents and clipping all use. In path mode, primitives
 * hand device points to PathMoveTo, PathLineTo and PathAddFigure, and TakePath gives the path out
 * once after EndPath.
 */
#include "platform/Dc.h"
#include "platform/Encoding.h"

#include "model/DefaultPalette.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <utility>

namespace platform {

namespace {

// Rounds halves upwards: 2.5 gives 3 and -2.5 gives -2.
int RoundToInt(double v) { return int(std::floor(v + 0.5)); }

} // namespace

COLORREF ResolveColor(COLORREF c)
{
    return ResolvePaletteColour(c);
}

Rect Rect::United(const Rect& o) const
{
    if (IsEmpty()) return o;
    if (o.IsEmpty()) return *this;
    return {std::min(left, o.left), std::min(top, o.top), std::max(right, o.right), std::max(bottom, o.bottom)};
}

Pen Pen::Make(PenStyle style, int width, COLORREF color)
{
    Pen p;
    p.style = style;
    // A negative width becomes 0, so the pen stays cosmetic.
    p.width = std::max(0, width);
    p.color = color;
    return p;
}

Pen Pen::Geometric(PenStyle style, int width, COLORREF color, PenCap cap, PenJoin join)
{
    Pen p;
    p.style = style;
    p.width = std::max(0, width);
    p.color = color;
    p.geometric = true;
    p.cap = cap;
    p.join = join;
    return p;
}

bool HatchBit(HatchStyle hatch, int x, int y)
{
    // Only the low three bits count, so the pattern repeats every 8 pixels, also left of the
    // origin: x = -1 gives px 7.
    const int px = x & 7;
    const int py = y & 7;
    switch (hatch) {
    case HatchStyle::Horizontal: return py == 0;
    case HatchStyle::Vertical: return px == 0;
    case HatchStyle::ForwardDiagonal: return px == py;       // falls to the right
    case HatchStyle::BackwardDiagonal: return px + py == 7;  // rises to the right
    case HatchStyle::Cross: return px == 0 || py == 0;
    case HatchStyle::DiagonalCross: return px == py || px + py == 7;
    }
    return false;
}

QString Font::FaceFromCp932(std::string_view bytes) { return FromCp932(bytes); }

std::uint32_t MixRop2(Rop2 rop, std::uint32_t pen, std::uint32_t dst)
{
    // The code minus one is the truth table: bit (2 * P + D) is the result
    // for pen bit P and destination bit D.
    const unsigned table = unsigned(int(rop) - 1) & 0xF;
    // Example: XorPen is 7, so the table is 6 (bits 1 and 2), giving (~pen & dst) | (pen & ~dst),
    // which is pen ^ dst.
    std::uint32_t r = 0;
    if (table & 1) r |= ~pen & ~dst;
    if (table & 2) r |= ~pen & dst;
    if (table & 4) r |= pen & ~dst;
    if (table & 8) r |= pen & dst;
    return r;
}

std::uint32_t MixRop3(std::uint32_t rop, std::uint32_t src, std::uint32_t dst, std::uint32_t pat)
{
    // Shortcuts for the named codes; each gives what the table loop below would.
    switch (rop) {
    case rop3::SrcCopy: return src;
    case rop3::SrcInvert: return src ^ dst;
    case rop3::SrcAnd: return src & dst;
    case rop3::SrcPaint: return src | dst;
    case rop3::NotSrcCopy: return ~src;
    case rop3::DstInvert: return ~dst;
    case rop3::PatCopy: return pat;
    case rop3::PatInvert: return pat ^ dst;
    case rop3::Blackness: return 0;
    case rop3::Whiteness: return 0xFFFFFFFFu;
    default: break;
    }
    // The general case: bit (4 P + 2 S + D) of the operation index.
    const unsigned table = (rop >> 16) & 0xFF;
    // Each set bit adds the pixels where pattern, source and destination take that combination.
    // Example: SrcAnd has table 0x88, bits 3 and 7, both with S and D set, so the result is src &
    // dst.
    std::uint32_t r = 0;
    for (unsigned i = 0; i < 8; ++i) {
        if (!(table & (1u << i))) continue;
        const std::uint32_t p = (i & 4) ? pat : ~pat;
        const std::uint32_t s = (i & 2) ? src : ~src;
        const std::uint32_t d = (i & 1) ? dst : ~dst;
        r |= p & s & d;
    }
    return r;
}

// ---- Dc ----------------------------------------------------------------------

Dc::Dc() = default;
Dc::~Dc() = default;

Pen Dc::SelectPen(const Pen& pen)
{
    Pen old = state_.pen;
    state_.pen = pen;
    return old;
}

Brush Dc::SelectBrush(const Brush& brush)
{
    Brush old = state_.brush;
    state_.brush = brush;
    return old;
}

Font Dc::SelectFont(const Font& font)
{
    Font old = state_.font;
    state_.font = font;
    return old;
}

COLORREF Dc::SetTextColor(COLORREF color) { return std::exchange(state_.textColor, color); }
COLORREF Dc::SetBkColor(COLORREF color) { return std::exchange(state_.bkColor, color); }
BkMode Dc::SetBkMode(BkMode mode) { return std::exchange(state_.bkMode, mode); }
Rop2 Dc::SetRop2(Rop2 rop) { return std::exchange(state_.rop2, rop); }
PolyFillMode Dc::SetPolyFillMode(PolyFillMode mode) { return std::exchange(state_.polyFillMode, mode); }
ArcDirection Dc::SetArcDirection(ArcDirection direction) { return std::exchange(state_.arcDirection, direction); }
int Dc::SetTextAlign(int align) { return std::exchange(state_.textAlign, align); }

MapMode Dc::SetMapMode(MapMode mode)
{
    MapMode old = state_.mapMode;
    state_.mapMode = mode;
    // Fixed modes reset the stored extents to 1 by 1, so a later switch to a scalable mode starts
    // from unit scale.
    if (mode != MapMode::Isotropic && mode != MapMode::Anisotropic) {
        state_.windowExt = {1, 1};
        state_.viewportExt = {1, 1};
    }
    return old;
}

Point Dc::SetWindowOrg(int x, int y) { return std::exchange(state_.windowOrg, Point{x, y}); }
Point Dc::SetViewportOrg(int x, int y) { return std::exchange(state_.viewportOrg, Point{x, y}); }

Size Dc::SetWindowExt(int cx, int cy)
{
    Size old = GetWindowExt();
    // Only the scalable modes store extents, and a zero is refused because ScaleOf divides by the
    // window extent.
    if ((state_.mapMode == MapMode::Isotropic || state_.mapMode == MapMode::Anisotropic) && cx != 0 && cy != 0)
        state_.windowExt = {cx, cy};
    return old;
}

Size Dc::SetViewportExt(int cx, int cy)
{
    Size old = GetViewportExt();
    if ((state_.mapMode == MapMode::Isotropic || state_.mapMode == MapMode::Anisotropic) && cx != 0 && cy != 0)
        state_.viewportExt = {cx, cy};
    return old;
}

namespace {

// Device pixels per logical unit along x and y (signed).
struct Scale {
    double x = 1;
    double y = 1;
};

Scale ScaleOf(const DcState& s, const Dc& dc)
{
    const double dpiX = dc.GetDeviceCaps(DeviceCap::LogPixelsX);
    const double dpiY = dc.GetDeviceCaps(DeviceCap::LogPixelsY);
    switch (s.mapMode) {
    case MapMode::Text: return {1, 1};
    // Fixed modes scale by the dpi and negate y, so logical y grows upwards. Example at 96 dpi in
    // LoMetric: 96 / 254, about 0.378 pixels per unit.
    case MapMode::LoMetric: return {dpiX / 254.0, -dpiY / 254.0};
    case MapMode::HiMetric: return {dpiX / 2540.0, -dpiY / 2540.0};
    case MapMode::LoEnglish: return {dpiX / 100.0, -dpiY / 100.0};
    case MapMode::HiEnglish: return {dpiX / 1000.0, -dpiY / 1000.0};
    case MapMode::Twips: return {dpiX / 1440.0, -dpiY / 1440.0};
    case MapMode::Anisotropic:
        return {double(s.viewportExt.cx) / s.windowExt.cx, double(s.viewportExt.cy) / s.windowExt.cy};
    case MapMode::Isotropic: {
        // Both axes take the smaller magnitude, each keeping its sign. Example: viewport 200 by
        // -100 over window 100 by 100 gives (2, -1), so the scale is (1, -1).
        const double sx = double(s.viewportExt.cx) / s.windowExt.cx;
        const double sy = double(s.viewportExt.cy) / s.windowExt.cy;
        const double m = std::min(std::fabs(sx), std::fabs(sy));
        return {std::copysign(m, sx), std::copysign(m, sy)};
    }
    }
    return {1, 1};
}

} // namespace

Size Dc::GetWindowExt() const
{
    if (state_.mapMode == MapMode::Text) return {1, 1};
    if (state_.mapMode == MapMode::Isotropic || state_.mapMode == MapMode::Anisotropic) return state_.windowExt;
    // Example: 800 pixels at 96 dpi in LoEnglish, scale 0.96, gives round(800 / 0.96) = 833.
    const Scale s = ScaleOf(state_, *this);
    // Fixed modes: the extent that maps the device size.
    return {RoundToInt(GetDeviceCaps(DeviceCap::HorzRes) / std::fabs(s.x)),
            RoundToInt(GetDeviceCaps(DeviceCap::VertRes) / std::fabs(s.y))};
}

Size Dc::GetViewportExt() const
{
    if (state_.mapMode == MapMode::Text) return {1, 1};
    if (state_.mapMode == MapMode::Isotropic || state_.mapMode == MapMode::Anisotropic) return state_.viewportExt;
    // The device size with y negated, matching the negative y scale of the fixed modes.
    return {GetDeviceCaps(DeviceCap::HorzRes), -GetDeviceCaps(DeviceCap::VertRes)};
}

Point Dc::LPtoDP(Point p) const
{
    // Text mode is a plain offset, with no rounding.
    if (state_.mapMode == MapMode::Text)
        return {p.x - state_.windowOrg.x + state_.viewportOrg.x, p.y - state_.windowOrg.y + state_.viewportOrg.y};
    const Scale s = ScaleOf(state_, *this);
    // Example: LoEnglish at 96 dpi with both origins at 0 maps (100, 100) to (96, -96).
    return {RoundToInt((p.x - state_.windowOrg.x) * s.x) + state_.viewportOrg.x,
            RoundToInt((p.y - state_.windowOrg.y) * s.y) + state_.viewportOrg.y};
}

Point Dc::DPtoLP(Point p) const
{
    if (state_.mapMode == MapMode::Text)
        return {p.x - state_.viewportOrg.x + state_.windowOrg.x, p.y - state_.viewportOrg.y + state_.windowOrg.y};
    const Scale s = ScaleOf(state_, *this);
    // Both directions round, so in scaled modes a round trip can land on another point: in
    // HiMetric, logical 10 maps to device 0 and back to 0.
    return {RoundToInt((p.x - state_.viewportOrg.x) / s.x) + state_.windowOrg.x,
            RoundToInt((p.y - state_.viewportOrg.y) / s.y) + state_.windowOrg.y};
}

int Dc::LengthToDevice(int logical) const
{
    if (state_.mapMode == MapMode::Text) return logical;
    // Only the x scale counts, without its sign.
    return RoundToInt(std::fabs(logical * ScaleOf(state_, *this).x));
}

void Dc::IntersectClipRect(int left, int top, int right, int bottom)
{
    // The mapped corners are normalised because a negative y scale swaps top and bottom; the clip
    // stays in device pixels.
    const Point a = LPtoDP({left, top});
    const Point b = LPtoDP({right, bottom});
    const Rect r = Rect{a.x, a.y, b.x, b.y}.Normalized();
    // An empty intersection is kept as the clip; it does not fall back to the device.
    const Rect base = state_.hasClip ? state_.clip : DeviceRect();
    state_.clip = base.Intersected(r);
    state_.hasClip = true;
}

void Dc::ResetClip()
{
    state_.hasClip = false;
    state_.clip = {};
}

Rect Dc::GetClipBox() const
{
    const Rect d = state_.hasClip ? state_.clip : DeviceRect();
    const Point a = DPtoLP({d.left, d.top});
    const Point b = DPtoLP({d.right, d.bottom});
    return Rect{a.x, a.y, b.x, b.y}.Normalized();
}

int Dc::SaveDc()
{
    saved_.push_back(state_);
    return int(saved_.size());
}

bool Dc::RestoreDc(int level)
{
    // Example with three saves: RestoreDc(2) and RestoreDc(-2) both give index 1, restore that
    // state and drop it and the later one, leaving one save. Level 0 or a level out of range
    // returns false and changes nothing.
    int index = level < 0 ? int(saved_.size()) + level : level - 1;
    if (index < 0 || index >= int(saved_.size())) return false;
    state_ = saved_[size_t(index)];
    saved_.resize(size_t(index));
    return true;
}

int Dc::GetDeviceCaps(DeviceCap cap) const
{
    // A fixed 96 dpi; the sizes in millimetres follow from it, e.g. 960 pixels give 254.
    const Rect r = DeviceRect();
    switch (cap) {
    case DeviceCap::HorzRes: return r.Width();
    case DeviceCap::VertRes: return r.Height();
    case DeviceCap::LogPixelsX:
    case DeviceCap::LogPixelsY: return 96;
    case DeviceCap::HorzSize: return RoundToInt(r.Width() * 25.4 / 96.0);
    case DeviceCap::VertSize: return RoundToInt(r.Height() * 25.4 / 96.0);
    }
    return 0;
}

Point Dc::MoveTo(int x, int y)
{
    Point old = state_.currentPos;
    state_.currentPos = {x, y};
    // In path mode the move starts a new figure at the mapped point.
    if (pathOpen_) PathMoveTo(LPtoDP({x, y}));
    return old;
}

void Dc::LineSegments(const std::vector<Point>& ends)
{
    for (std::size_t i = 0; i + 1 < ends.size(); i += 2) {
        MoveTo(ends[i].x, ends[i].y);
        LineTo(ends[i + 1].x, ends[i + 1].y);
    }
}

void Dc::MarkedSegments(const std::vector<Point>& ends, std::span<const SquareMark> marks)
{
    // drawn counts the lines already drawn, so each line is drawn once and each square lies over
    // the lines before its after and under the rest.
    const std::size_t lines = ends.size() / 2;
    std::size_t drawn = 0;
    const Pen linePen = CurrentPen();
    const Brush oldBrush = CurrentBrush();
    auto linesTo = [&](std::size_t upTo) {
        // after values past the end are clamped, and one not beyond drawn draws nothing.
        upTo = std::min(upTo, lines);
        if (upTo <= drawn)
            return;
        // Reselected because the previous square left the black square pen selected.
        SelectPen(linePen);
        LineSegments(std::vector<Point>(ends.begin() + 2 * drawn, ends.begin() + 2 * upTo));
        drawn = upTo;
    };
    for (const SquareMark& m : marks) {
        linesTo(m.after);
        SelectPen(Pen::Make(PenStyle::Solid, 1, 0x000000));
        SelectBrush(Brush::Solid(m.fill));
        Rectangle(m.centre.x - 3, m.centre.y - 3, m.centre.x + 3, m.centre.y + 3);
    }
    linesTo(lines);
    SelectPen(linePen);
    SelectBrush(oldBrush);
}

void Dc::LinesTo(std::span<const Point> points)
{
    for (const Point& p : points)
        LineTo(p.x, p.y);
}

Size Dc::GetTextExtent(const QString& text) const
{
    // A fixed-pitch estimate: half-width characters take the average width,
    // others twice that. Drawing implementations measure the real font.
    const Font& f = state_.font;
    // Example: height -16, width 0 and text "Aあ" give w 8, so cx is 8 + 16 = 24 and the height 16.
    const int h = f.height == 0 ? 12 : std::abs(f.height);
    const int w = f.width > 0 ? f.width : h / 2;
    int cx = 0;
    for (QChar c : text) cx += c.unicode() < 0x100 || (c.unicode() >= 0xFF61 && c.unicode() <= 0xFF9F) ? w : 2 * w;
    return {cx, h};
}

void Dc::RoundRect(int left, int top, int right, int bottom, int ellipseWidth, int ellipseHeight)
{
    if (left > right)
        std::swap(left, right);
    if (top > bottom)
        std::swap(top, bottom);
    // Classic rule: the corner ellipse never exceeds the rectangle.
    const double rx = std::min(std::abs(ellipseWidth), right - left) / 2.0;
    const double ry = std::min(std::abs(ellipseHeight), bottom - top) / 2.0;
    // A corner radius under one pixel gives a plain rectangle.
    if (rx < 1 || ry < 1) {
        Rectangle(left, top, right, bottom);
        return;
    }
    // The bottom-right edge is exclusive, as for Rectangle.
    const double x0 = left + rx, x1 = right - 1 - rx, y0 = top + ry, y1 = bottom - 1 - ry;
    constexpr int Steps = 8;
    std::vector<Point> outline;
    outline.reserve(4 * (Steps + 1));
    // Each corner is a quarter ellipse swept counter-clockwise from its start angle, and the
    // corners go top-right, top-left, bottom-left, bottom-right, so joining them gives the
    // straight sides; y is subtracted because device y grows downwards.
    const struct {
        double cx, cy, from;
    } corners[4] = {{x1, y0, 0.0}, {x0, y0, 90.0}, {x0, y1, 180.0}, {x1, y1, 270.0}};
    for (const auto& c : corners)
        for (int i = 0; i <= Steps; ++i) {
            const double a = (c.from + 90.0 * i / Steps) * std::numbers::pi / 180.0;
            outline.push_back({static_cast<int>(std::lround(c.cx + rx * std::cos(a))),
                               static_cast<int>(std::lround(c.cy - ry * std::sin(a)))});
        }
    Polygon(outline);
}

void Dc::BeginPath()
{
    // Any earlier path, taken or not, is dropped.
    pathOpen_ = true;
    pathDone_ = false;
    path_.clear();
}

void Dc::EndPath()
{
    if (!pathOpen_) return;
    pathOpen_ = false;
    pathDone_ = true;
}

void Dc::CloseFigure()
{
    // The next PathLineTo then starts a new figure at the current position.
    if (pathOpen_ && !path_.empty()) path_.back().closed = true;
}

void Dc::AbortPath()
{
    pathOpen_ = false;
    pathDone_ = false;
    path_.clear();
}

void Dc::BitBlt(int x, int y, int width, int height, const Dc& source, int sx, int sy, std::uint32_t rop)
{
    // Only sources backed by an image are copied; the source point goes through the source's own
    // mapping.
    if (const QImage* img = source.Image()) {
        const Point d = source.LPtoDP({sx, sy});
        BitBlt(x, y, width, height, *img, d.x, d.y, rop);
    }
}

void Dc::PathMoveTo(Point device)
{
    path_.push_back(PathFigure{{device}, false});
}

void Dc::PathLineTo(Point device)
{
    // Without an open figure the line starts one at the current position, so this must run before
    // currentPos moves to the line's end.
    if (path_.empty() || path_.back().closed) path_.push_back(PathFigure{{LPtoDP(state_.currentPos)}, false});
    path_.back().points.push_back(device);
}

void Dc::PathAddFigure(const std::vector<Point>& device, bool closed)
{
    if (device.empty()) return;
    path_.push_back(PathFigure{device, closed});
}

DevicePath Dc::TakePath()
{
    // Only a path finished by EndPath is handed out, and only once; the swap leaves path_ empty.
    if (!pathDone_) return {};
    pathDone_ = false;
    DevicePath p;
    p.swap(path_);
    return p;
}

// ---- geometry --------------------------------------------------------------------

void FlattenBezier(Point p0, Point p1, Point p2, Point p3, std::vector<Point>& out)
{
    const double len = std::hypot(p1.x - p0.x, p1.y - p0.y) + std::hypot(p2.x - p1.x, p2.y - p1.y) +
                       std::hypot(p3.x - p2.x, p3.y - p2.y);
    // About one step per 3 pixels of the control polygon, from 1 to 1024: a polygon 30 long gives
    // 11 steps.
    const int n = std::clamp(int(len / 3.0) + 1, 1, 1024);
    for (int i = 1; i <= n; ++i) {
        const double t = double(i) / n;
        const double u = 1 - t;
        const double a = u * u * u, b = 3 * u * u * t, c = 3 * u * t * t, d = t * t * t;
        const Point q{RoundToInt(a * p0.x + b * p1.x + c * p2.x + d * p3.x),
                      RoundToInt(a * p0.y + b * p1.y + c * p2.y + d * p3.y)};
        // Repeated points are skipped, but the last is always kept; at t = 1 it is exactly p3.
        if (out.empty() || !(out.back() == q) || i == n) out.push_back(q);
    }
}

ArcSpan ArcSpanOf(const Rect& box, Point start, Point end, bool clockwise)
{
    const Rect b = box.Normalized();
    ArcSpan a;
    // right - 1 and bottom - 1 because the box leaves out its right column and bottom row: box (0,
    // 0, 11, 11) gives centre (5, 5) and half-axes 5.
    a.cx = (b.left + b.right - 1) / 2.0;
    a.cy = (b.top + b.bottom - 1) / 2.0;
    a.rx = std::max(0.0, (b.right - b.left - 1) / 2.0);
    a.ry = std::max(0.0, (b.bottom - b.top - 1) / 2.0);
    auto param = [&](Point p) {
        // The ray's direction with y pointing up, then the ellipse parameter
        // of the point where it meets the ellipse.
        const double ux = p.x - a.cx;
        const double uy = a.cy - p.y;
        if (ux == 0 && uy == 0) return 0.0;
        // Scaling by the half-axes turns the ray's angle into the ellipse parameter t, where the
        // point is (cx + rx cos t, cy - ry sin t); the centre itself gives 0.
        return std::atan2(uy * a.rx, ux * a.ry);
    };
    a.t0 = param(start);
    double t1 = param(end);
    constexpr double kTwoPi = 2 * std::numbers::pi;
    // The end moves by whole turns until it lies strictly after the start, or before when
    // clockwise, so equal rays sweep a full turn.
    if (!clockwise) {
        while (t1 <= a.t0) t1 += kTwoPi;
    } else {
        while (t1 >= a.t0) t1 -= kTwoPi;
    }
    a.sweep = t1 - a.t0;
    return a;
}

std::vector<Point> ArcPolyline(const Rect& box, Point start, Point end, bool clockwise)
{
    const ArcSpan a = ArcSpanOf(box, start, end, clockwise);
    const double cx = a.cx, cy = a.cy, rx = a.rx, ry = a.ry, t0 = a.t0, sweep = a.sweep;
    // About one segment per 2 pixels of arc on the larger half-axis, from 4 to 4000: a half turn
    // at radius 100 gives 158.
    const int n = std::clamp(int(std::fabs(sweep) * std::max(rx, ry) / 2.0) + 1, 4, 4000);
    std::vector<Point> pts;
    pts.reserve(size_t(n) + 1);
    for (int i = 0; i <= n; ++i) {
        const double t = t0 + sweep * i / n;
        const Point q{RoundToInt(cx + rx * std::cos(t)), RoundToInt(cy - ry * std::sin(t))};
        if (pts.empty() || !(pts.back() == q)) pts.push_back(q);
    }
    return pts;
}

} // namespace platform
