/*
 * A drawing context (PainterDc, built on Dc) that draws either into a QImage or onto any other
 * QPaintDevice, such as a printer or a PDF page. Over an image, cosmetic lines, boxes, ellipses,
 * arcs, fills, pixels and blits are written straight into an ImageRaster built over the current
 * clip, with raster operations mixed per pixel. Everything else goes through one lazily made
 * QPainter. On devices that queue (all but images and pixmaps), strokes are gathered as figures
 * over one shared point list under a short list of pen, background and clip keys, and DrawQueue
 * draws them as paths before the painter is handed out again and in Flush. Every drawing call
 * widens the touched box through Touch, and Flush, also run by the destructor, ends the painter
 * under FastPageCompression when the device queues.
 */
#include "platform/PainterDc.h"

#include "platform/PageCompression.h"

#include <QFontMetricsF>
#include <QImage>
#include <QLineF>
#include <QList>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPageLayout>
#include <QPainterPath>
#include <QPrinter>

#include <algorithm>
#include <climits>
#include <numbers>
#include <cmath>

namespace platform {

namespace {

// The colour goes through ResolveColor before it is split into channels; the QColor built from
// three channels is fully opaque.
QColor ToQColor(COLORREF c)
{
    c = ResolveColor(c);
    return QColor(RedOf(c), GreenOf(c), BlueOf(c));
}

// Maps a binary raster operation to Qt's matching composition mode, with Black as Clear. Any
// operation not listed here, CopyPen among them, falls back to plain SourceOver. PreparePainter
// asks for these modes only on image and pixmap devices.
QPainter::CompositionMode CompositionFor(Rop2 rop)
{
    switch (rop) {
    case Rop2::NotXorPen: return QPainter::RasterOp_NotSourceXorDestination;
    case Rop2::XorPen: return QPainter::RasterOp_SourceXorDestination;
    case Rop2::Not: return QPainter::RasterOp_NotDestination;
    case Rop2::MaskPen: return QPainter::RasterOp_SourceAndDestination;
    case Rop2::MergePen: return QPainter::RasterOp_SourceOrDestination;
    case Rop2::NotCopyPen: return QPainter::RasterOp_NotSource;
    case Rop2::Black: return QPainter::CompositionMode_Clear;
    default: return QPainter::CompositionMode_SourceOver;
    }
}

// Copies integer device points into a QPolygon in the same order; reserving first avoids regrowing
// it point by point.
QPolygon ToQPolygon(const std::vector<Point>& pts)
{
    QPolygon poly;
    poly.reserve(qsizetype(pts.size()));
    for (const Point& p : pts) poly << QPoint(p.x, p.y);
    return poly;
}

// The resolution of the screen the hatch patterns are drawn for.
constexpr double ScreenDpi = 96.0;

// The hatch as an 8 x 8 texture: lines in the brush colour, the rest in the
// background colour or transparent.
QImage HatchTexture(HatchStyle hatch, COLORREF color, bool opaque, COLORREF background)
{
    // ARGB32 so that the off pixels can be fully transparent when the background mode is
    // transparent.
    QImage tex(8, 8, QImage::Format_ARGB32);
    const QRgb on = ToQColor(color).rgb();
    // In transparent mode the gaps get alpha 0, so whatever lies beneath shows through the hatch.
    const QRgb off = opaque ? ToQColor(background).rgb() : qRgba(0, 0, 0, 0);
    // Each of the 64 pixels takes on or off from HatchBit at its own position; a texture brush
    // repeats this tile, and PreparePainter puts the brush origin at 0,0 so the tile lines up with
    // the device pixel grid.
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) tex.setPixel(x, y, HatchBit(hatch, x, y) ? on : off);
    return tex;
}

// An engine that takes the painter's state as changes (a printer's, a PDF
// file's) keeps the transform, pen and brush its last job ended with, and a
// new painter sends only what differs from its own defaults: the first
// outlines of a page would stand where the last job's last text stood, in
// its pen. Each is sent once, so nothing of an earlier job places this one.
void RestateEngine(QPainter& p)
{
    // Any transform left from an earlier job is dropped first, so no point of this job is shifted
    // by it.
    p.resetTransform();
    // A detour through NoPen makes the default pen a change of state, so it is sent to the engine
    // instead of being taken as already there.
    p.setPen(Qt::NoPen);
    p.setPen(QPen());
    // The same detour for the brush: a solid brush first, then NoBrush, so the engine is told
    // there is no brush.
    p.setBrush(Qt::SolidPattern);
    p.setBrush(Qt::NoBrush);
}

// The four corners clockwise on screen, from top left; the same list serves as a filled contour
// and as a closed stroke.
std::vector<Point> BoxCorners(const Rect& r)
{
    return {{r.left, r.top}, {r.right, r.top}, {r.right, r.bottom}, {r.left, r.bottom}};
}

// The pixels of 'box' (right column and bottom row left out), row by row, as
// the scan conversion fills its four corners.
void FillBox(ImageRaster& raster, const Rect& box, const FillSpec& fill, Rop2 rop)
{
    // Only rows inside the clip are visited; each row is passed whole from box.left to box.right
    // to Span. For example box {2,3,6,5} under a clip with top 4 gives the single row 4.
    const Rect& clip = raster.Clip();
    for (int y = std::max(box.top, clip.top), bottom = std::min(box.bottom, clip.bottom); y < bottom; ++y)
        raster.Span(y, box.left, box.right, fill, rop);
}

// The one-pixel ring just inside 'box' (at least 2 x 2), each pixel once, as
// a closed solid one-pixel line through its last included column and row
// draws it.
void BoxRing(ImageRaster& raster, const Rect& box, std::uint32_t rgb, Rop2 rop)
{
    // The top and bottom rows go in as whole spans and the side columns as single pixels between
    // them. For box {0,0,4,3}: rows 0 and 2 cover x 0 to 3, row 1 plots x 0 and 3, ten pixels in
    // all. With a height of 1 the top and bottom spans would be the same row, which is why
    // Rectangle sends thin boxes elsewhere.
    FillSpec pen;
    pen.color = rgb;
    raster.Span(box.top, box.left, box.right, pen, rop);
    raster.Span(box.bottom - 1, box.left, box.right, pen, rop);
    const Rect& clip = raster.Clip();
    // Side pixels are limited to the clip's rows; the two whole spans above are passed to Span as
    // they are.
    for (int y = std::max(box.top + 1, clip.top), bottom = std::min(box.bottom - 1, clip.bottom); y < bottom; ++y) {
        raster.Plot(box.left, y, rgb, rop);
        raster.Plot(box.right - 1, y, rgb, rop);
    }
}

} // namespace

// Keeps the image both as the raster target and as the paint device for the painter path.
PainterDc::PainterDc(QImage& image) : image_(&image), device_(&image)
{
    // The raster and BitBlt address each pixel as one 32-bit word, so any other format is
    // converted to RGB32 in place: the caller's QImage is replaced by the converted copy.
    if (image.format() != QImage::Format_RGB32 && image.format() != QImage::Format_ARGB32 &&
        image.format() != QImage::Format_ARGB32_Premultiplied)
        image = image.convertToFormat(QImage::Format_RGB32);
}

PainterDc::PainterDc(QPaintDevice& device) : device_(&device)
{
    // printing_ sends hatched fills through PrintHatch instead of a pixel texture.
    printing_ = device.devType() == QInternal::Printer;
    // For a QPrinter the whole sheet is worked out in the device's coordinates, so that OffSheet
    // can drop figures lying wholly off the paper.
    if (const auto* printer = dynamic_cast<const QPrinter*>(&device)) {
        // The device's origin is the corner of the printable area.
        const QPageLayout layout = printer->pageLayout();
        const int dpi = printer->resolution();
        // Both rectangles are in device pixels at the printer's resolution; moving the full page
        // by the printable area's corner puts it where the device's origin is. For example a
        // printable area starting at 100,100 gives a sheet starting at -100,-100.
        const QRect full = layout.fullRectPixels(dpi), paint = layout.paintRectPixels(dpi);
        // With an empty page rectangle sheet_ stays unset and OffSheet never culls anything.
        if (!full.isEmpty())
            sheet_ = full.translated(-paint.topLeft());
    }
}

// Whatever is still queued is drawn and the painter ended before the context goes away.
PainterDc::~PainterDc() { Flush(); }

// The queue is drawn before the painter ends, since DrawQueue draws through that painter.
void PainterDc::Flush()
{
    if (!queueFigures_.empty())
        DrawQueue();
    if (painter_) {
        // A printer or a PDF file writes and compresses the page here.
        std::optional<FastPageCompression> fast;
        if (Queues())
            fast.emplace();
        painter_->end();
        painter_.reset();
    }
}

// The whole device from 0,0, with right and bottom exclusive.
Rect PainterDc::DeviceRect() const { return {0, 0, device_->width(), device_->height()}; }

// Device capabilities taken from QPaintDevice's metrics: sizes in pixels, resolutions in dots per
// inch, physical sizes in millimetres.
int PainterDc::GetDeviceCaps(DeviceCap cap) const
{
    switch (cap) {
    case DeviceCap::HorzRes: return device_->width();
    case DeviceCap::VertRes: return device_->height();
    case DeviceCap::LogPixelsX: return device_->logicalDpiX();
    case DeviceCap::LogPixelsY: return device_->logicalDpiY();
    case DeviceCap::HorzSize: return device_->widthMM();
    case DeviceCap::VertSize: return device_->heightMM();
    }
    // A value outside the listed capabilities gives 0.
    return 0;
}

// The state's clip cut to the device, or the whole device when there is no clip.
Rect PainterDc::ClipRect() const
{
    const Rect dev = DeviceRect();
    return state_.hasClip ? state_.clip.Intersected(dev) : dev;
}

// A new raster over the image and the current clip on every call, so a changed clip is always
// honoured; it needs the image given to the first constructor.
ImageRaster PainterDc::MakeRaster() const { return ImageRaster(*image_, ClipRect()); }

// Each logical point is mapped through LPtoDP, keeping the order.
std::vector<Point> PainterDc::ToDevice(const std::vector<Point>& points) const
{
    std::vector<Point> out;
    out.reserve(points.size());
    for (const Point& p : points) out.push_back(LPtoDP(p));
    return out;
}

// The two corners are mapped separately, so a mapping that turns an axis over gives swapped
// corners; Normalized is applied before any caller measures Width and Height.
Rect PainterDc::BoxToDevice(int left, int top, int right, int bottom) const
{
    const Point a = LPtoDP({left, top});
    const Point b = LPtoDP({right, bottom});
    return Rect{a.x, a.y, b.x, b.y}.Normalized();
}

// The brush's colour and hatch, together with the current background mode and colour that fill the
// hatch's gaps when opaque.
FillSpec PainterDc::BrushFill(const Brush& brush) const
{
    FillSpec f;
    f.color = ToPixel(brush.color);
    f.hatched = brush.style == BrushStyle::Hatched;
    f.hatch = brush.hatch;
    f.opaqueBackground = state_.bkMode == BkMode::Opaque;
    f.background = ToPixel(state_.bkColor);
    return f;
}

// -1 stands for leaving a dashed pen's gaps untouched; no 32-bit pixel widened to int64 can equal
// it.
std::int64_t PainterDc::GapColor() const
{
    return state_.bkMode == BkMode::Opaque ? std::int64_t(ToPixel(state_.bkColor)) : -1;
}

// Cosmetic pens become Qt's cosmetic width 0 with the same dash runs and flat caps; geometric pens
// get a device width of at least 1, Qt's built-in dash styles, and caps and joins that fall back
// to round.
QPen PainterDc::QtPen() const
{
    const Pen& pen = state_.pen;
    QPen qp(ToQColor(pen.color));
    if (pen.IsCosmetic()) {
        qp.setWidth(0);
        qp.setCosmetic(true);
        const DashPattern d = CosmeticDashes(pen.style);
        if (d.count) {
            QList<qreal> pattern;
            for (int i = 0; i < d.count; ++i) pattern << d.runs[i];
            qp.setDashPattern(pattern);
        }
        qp.setCapStyle(Qt::FlatCap);
    } else {
        qp.setWidth(std::max(1, LengthToDevice(pen.width)));
        switch (pen.style) {
        case PenStyle::Dash: qp.setStyle(Qt::DashLine); break;
        case PenStyle::Dot: qp.setStyle(Qt::DotLine); break;
        case PenStyle::DashDot: qp.setStyle(Qt::DashDotLine); break;
        case PenStyle::DashDotDot: qp.setStyle(Qt::DashDotDotLine); break;
        default: qp.setStyle(Qt::SolidLine); break;
        }
        qp.setCapStyle(pen.cap == PenCap::Flat ? Qt::FlatCap : pen.cap == PenCap::Square ? Qt::SquareCap : Qt::RoundCap);
        qp.setJoinStyle(pen.join == PenJoin::Miter ? Qt::MiterJoin : pen.join == PenJoin::Bevel ? Qt::BevelJoin : Qt::RoundJoin);
    }
    return qp;
}

// Queued figures are drawn before the painter is handed out, so whatever is drawn directly next
// lands above the strokes queued before it.
QPainter& PainterDc::Painter()
{
    if (!queueFigures_.empty())
        DrawQueue();
    if (!painter_) {
        painter_ = std::make_unique<QPainter>(device_);
        // All smoothing is off so that lines and text keep whole device pixels.
        painter_->setRenderHint(QPainter::Antialiasing, false);
        painter_->setRenderHint(QPainter::TextAntialiasing, false);
        painter_->setRenderHint(QPainter::SmoothPixmapTransform, false);
        // Only engines that are not QPaintEngineEx based, those that take the painter's state as
        // changes, need their state sent again.
        if (const QPaintEngine* engine = painter_->paintEngine(); engine && !engine->isExtended())
            RestateEngine(*painter_);
    }
    return *painter_;
}

void PainterDc::PreparePainter(QPainter& p, bool forText)
{
    // Only what differs is set: every change of clip or mode costs a vector
    // device (a PDF page, a printer) a state save and restore of its own.
    if (!p.transform().isIdentity())
        p.resetTransform();
    // The clip is set only when it differs from the one last applied; appliedClip_ remembers that
    // one, so an unchanged clip costs nothing.
    if (state_.hasClip) {
        const Rect c = state_.clip;
        const QRect clip(c.left, c.top, c.Width(), c.Height());
        if (!p.hasClipping() || !appliedClip_ || *appliedClip_ != clip) {
            p.setClipRect(clip);
            appliedClip_ = clip;
        }
    } else if (p.hasClipping()) {
        p.setClipping(false);
        appliedClip_.reset();
    }
    // Raster operations are only meaningful on pixels, so other devices and all text draw with
    // SourceOver.
    const bool rasterOps = device_->devType() == QInternal::Image || device_->devType() == QInternal::Pixmap;
    const QPainter::CompositionMode mode =
        forText || !rasterOps ? QPainter::CompositionMode_SourceOver : CompositionFor(state_.rop2);
    if (p.compositionMode() != mode)
        p.setCompositionMode(mode);
    // A zero brush origin keeps hatch textures on the same grid as the HatchBit positions used by
    // BitBlt and PatBlt.
    if (p.brushOrigin() != QPoint(0, 0))
        p.setBrushOrigin(0, 0);
}

// Adds the box to both touched_ and tally_. A cosmetic pen grows it by 1, so {10,20,30,40} becomes
// {9,19,32,42}; a pen 10 device units wide grows it by 10 / 2 + 2 = 7, giving {3,13,38,48}.
void PainterDc::Touch(const Rect& device)
{
    // Grown by the pen on every side; right and bottom are exclusive.
    const int w = state_.pen.IsCosmetic() ? 1 : LengthToDevice(state_.pen.width) / 2 + 2;
    const Rect r = device.Normalized();
    const Rect grown{r.left - w, r.top - w, r.right + w + 1, r.bottom + w + 1};
    touched_ = touched_.United(grown);
    // Never empty itself; the tally is kept on every figure, so inline.
    tally_ = tally_.IsEmpty() ? grown
                              : Rect{std::min(tally_.left, grown.left), std::min(tally_.top, grown.top),
                                     std::max(tally_.right, grown.right), std::max(tally_.bottom, grown.bottom)};
}

// The bounding box of the points, grown by Touch; an empty list touches nothing.
void PainterDc::TouchPoints(const std::vector<Point>& device)
{
    if (device.empty()) return;
    Rect r{device[0].x, device[0].y, device[0].x, device[0].y};
    for (const Point& p : device)
        r = {std::min(r.left, p.x), std::min(r.top, p.y), std::max(r.right, p.x), std::max(r.bottom, p.y)};
    Touch(r);
}

// ---- outline and fill --------------------------------------------------------------

QPainter& PainterDc::PenPainter()
{
    // The brush is cleared so that a polygon drawn with this painter shows only its outline.
    QPainter& p = Painter();
    PreparePainter(p, false);
    p.setPen(QtPen());
    p.setBrush(Qt::NoBrush);
    if (state_.bkMode == BkMode::Opaque && p.background().color() != ToQColor(state_.bkColor))
        p.setBackground(ToQColor(state_.bkColor));
    // In opaque mode Qt fills the gaps of a dashed pen with the background colour; both the colour
    // and the mode are set only when they change.
    const Qt::BGMode bgMode = state_.bkMode == BkMode::Opaque ? Qt::OpaqueMode : Qt::TransparentMode;
    if (p.backgroundMode() != bgMode)
        p.setBackgroundMode(bgMode);
    return p;
}

// Every device other than an image or a pixmap queues its strokes.
bool PainterDc::Queues() const
{
    const int type = device_->devType();
    return type != QInternal::Image && type != QInternal::Pixmap;
}

// The background colour is recorded only in opaque mode, so transparent keys compare equal
// whatever the background colour is.
PainterDc::QueueKey PainterDc::CurrentQueueKey() const
{
    QueueKey k;
    k.pen = QtPen();
    k.opaque = state_.bkMode == BkMode::Opaque;
    if (k.opaque)
        k.background = ToQColor(state_.bkColor);
    if (state_.hasClip) {
        const Rect c = state_.clip;
        k.clip = QRect(c.left, c.top, c.Width(), c.Height());
    }
    return k;
}

// A figure is off the sheet when its box, grown by half the pen and 2 more, lies wholly beyond one
// edge. For a pen 20 device units wide the reach is 12: a figure whose right is 13 or more left of
// the sheet is dropped. With no sheet nothing is dropped.
bool PainterDc::OffSheet(int x0, int y0, int x1, int y1) const
{
    if (!sheet_)
        return false;
    const int reach = LengthToDevice(state_.pen.width) / 2 + 2;
    return x1 + reach < sheet_->left() || x0 - reach > sheet_->right() || y1 + reach < sheet_->top() ||
           y0 - reach > sheet_->bottom();
}

bool PainterDc::InkOnly(const QueueKey& key)
{
    // One solid colour and nothing in the gaps of a dashed pen.
    return key.pen.brush().style() == Qt::SolidPattern && key.pen.color().alpha() == 255 &&
           (!key.opaque || key.pen.style() == Qt::SolidLine);
}

// queueSource_ holds the raw state the current key was made from, so a run of strokes in one state
// skips building and comparing QPens.
void PainterDc::TakeQueueKey()
{
    // The queue's key is made again only when what it is made of changes.
    const QueueSource source{state_.pen,  LengthToDevice(state_.pen.width), state_.bkMode, state_.bkColor,
                             state_.hasClip, state_.hasClip ? state_.clip : Rect{}};
    if (!queueKeys_.empty() && queueSource_ == source)
        return;
    QueueKey key = CurrentQueueKey();
    queueSource_ = source;
    // A matching key is either the only key or one of several same-colour ink keys, so drawing key
    // by key later still covers the pixels as the order of calls would.
    for (std::size_t i = 0; i < queueKeys_.size(); ++i)
        if (queueKeys_[i] == key) {
            queueKey_ = std::uint16_t(i);
            return;
        }
    // Strokes that only lay down one opaque colour cover the same pixels
    // whatever their order, whatever their widths, caps and clips: they
    // wait in the same queue, each under its own key.
    constexpr std::size_t MostKeys = 16;
    // A new key joins the queue only while fewer than 16 keys wait and both it and the first key
    // lay down the same single opaque colour.
    const bool joins = !queueKeys_.empty() && queueKeys_.size() < MostKeys && InkOnly(key) &&
                       InkOnly(queueKeys_.front()) && key.pen.color() == queueKeys_.front().pen.color();
    // Otherwise what waits is drawn first, so the new stroke lands above it; DrawQueue clears
    // queueSource_, which is then set again for the new key.
    if (!queueKeys_.empty() && !joins) {
        DrawQueue();
        queueSource_ = source;
    }
    // Key indices fit in 16 bits, since at most 16 keys are kept.
    queueKey_ = std::uint16_t(queueKeys_.size());
    queueKeys_.push_back(std::move(key));
}

// Adds one figure to the queue: an offset and a count into the shared point list, the current key,
// and whether it is closed and made of curves.
void PainterDc::QueueFigure(const std::vector<Point>& pts, bool closed, bool curves)
{
    // Off-sheet figures are dropped before a key is taken, so they never make the queue flush.
    if (sheet_ && !pts.empty()) {
        // The control points of a curve bound it as well.
        int x0 = pts[0].x, y0 = pts[0].y, x1 = x0, y1 = y0;
        for (const Point& p : pts) {
            x0 = std::min(x0, p.x);
            y0 = std::min(y0, p.y);
            x1 = std::max(x1, p.x);
            y1 = std::max(y1, p.y);
        }
        if (OffSheet(x0, y0, x1, y1))
            return;
    }
    TakeQueueKey();
    queueFigures_.push_back(
        {std::uint32_t(queuePoints_.size()), std::uint32_t(pts.size()), queueKey_, closed, curves});
    for (const Point& p : pts) queuePoints_.push_back({p.x, p.y});
}

void PainterDc::DrawQueue()
{
    std::vector<QueuedFigure> figures;
    std::vector<QueuedPoint> points;
    std::vector<QueueKey> keys;
    // The queue is swapped out before anything is drawn: DrawQueued calls Painter, which would
    // draw a queue that was not yet empty again.
    figures.swap(queueFigures_);
    points.swap(queuePoints_);
    keys.swap(queueKeys_);
    // Cleared so that the next TakeQueueKey builds its key afresh.
    queueSource_.reset();
    if (figures.empty()) return;

    // Each key's figures in the order they came.
    std::vector<std::vector<std::uint32_t>> byKey(keys.size());
    // Figures are grouped by key, keeping their order of arrival; keys are drawn in the order they
    // were made.
    for (std::uint32_t i = 0; i < figures.size(); ++i) byKey[figures[i].key].push_back(i);
    for (std::size_t k = 0; k < keys.size(); ++k)
        if (!byKey[k].empty()) DrawQueued(keys[k], figures, points, byKey[k]);
}

// Draws one key's figures with the pen, background and clip stored in the key, not the current
// state, which may have moved on since they were queued.
void PainterDc::DrawQueued(const QueueKey& key, const std::vector<QueuedFigure>& figures,
                           const std::vector<QueuedPoint>& points, const std::vector<std::uint32_t>& which)
{
    QPainter& p = Painter();
    if (key.clip) {
        if (!p.hasClipping() || !appliedClip_ || *appliedClip_ != *key.clip) {
            p.setClipRect(*key.clip);
            appliedClip_ = key.clip;
        }
    } else if (p.hasClipping()) {
        p.setClipping(false);
        appliedClip_.reset();
    }
    if (p.compositionMode() != QPainter::CompositionMode_SourceOver)
        p.setCompositionMode(QPainter::CompositionMode_SourceOver);
    p.setPen(key.pen);
    p.setBrush(Qt::NoBrush);
    if (key.opaque && p.background().color() != key.background)
        p.setBackground(key.background);
    const Qt::BGMode bgMode = key.opaque ? Qt::OpaqueMode : Qt::TransparentMode;
    if (p.backgroundMode() != bgMode)
        p.setBackgroundMode(bgMode);

    // The figures go by the square of their first point, their numbers
    // counted from the square's corner (a figure may run out of its square),
    // where that saves more digits than the squares cost: each costs a
    // change of the device's transform and the pen set again, some seventy
    // bytes, against about two digits saved on each point. Otherwise they
    // go as one path.
    constexpr int Square = 1000;
    constexpr std::size_t SquareCost = 35;  // points that pay for a square
    // Floor division by the square's size: 999 gives 0, -1 and -1000 give -1, -1001 gives -2.
    const auto squareOf = [](int v) { return v >= 0 ? v / Square : -((-v + Square - 1) / Square); };
    std::vector<std::pair<std::uint64_t, std::uint32_t>> order;
    order.reserve(which.size());
    std::size_t pointCount = 0;
    for (const std::uint32_t i : which) {
        const QueuedPoint& first = points[figures[i].first];
        // Biasing by 2^30 makes the square numbers non-negative for the unsigned sort; the row
        // goes in the high word, so squares sort row by row.
        const auto sx = std::uint32_t(squareOf(first.x) + (1 << 30)), sy = std::uint32_t(squareOf(first.y) + (1 << 30));
        order.push_back({(std::uint64_t(sy) << 32) | sx, i});
        pointCount += figures[i].count;
    }
    // The stable sort keeps the order of arrival among figures in the same square.
    std::stable_sort(order.begin(), order.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::size_t squares = 0;
    for (std::size_t i = 0; i < order.size(); ++i) squares += i == 0 || order[i].first != order[i - 1].first;
    // For example 3 squares with 200 points: 200 is more than 3 × 35 = 105, so the figures go by
    // square.
    const bool bySquare = squares > 1 && pointCount > squares * SquareCost;
    if (!bySquare)
        for (std::size_t i = 0; i < which.size(); ++i) order[i] = {0, which[i]};
    const QTransform kept = p.transform();
    for (std::size_t from = 0; from < order.size();) {
        std::size_t to = from;
        while (to < order.size() && order[to].first == order[from].first) ++to;
        // The group's origin is the corner of the square of its first figure's first point;
        // without squares it is 0,0.
        const QueuedPoint corner = points[figures[order[from].second].first];
        const int ox = bySquare ? squareOf(corner.x) * Square : 0, oy = bySquare ? squareOf(corner.y) * Square : 0;
        QPainterPath path;
        for (std::size_t i = from; i < to; ++i) {
            const QueuedFigure& f = figures[order[i].second];
            const QueuedPoint* q = points.data() + f.first;
            path.moveTo(q[0].x - ox, q[0].y - oy);
            if (f.curves) {
                // A curve figure is its first point followed by triples of two controls and an
                // end; points left over short of a triple are not drawn.
                for (std::uint32_t j = 1; j + 2 < f.count; j += 3)
                    path.cubicTo(q[j].x - ox, q[j].y - oy, q[j + 1].x - ox, q[j + 1].y - oy, q[j + 2].x - ox,
                                 q[j + 2].y - oy);
            } else {
                for (std::uint32_t j = 1; j < f.count; ++j) path.lineTo(q[j].x - ox, q[j].y - oy);
            }
            if (f.closed) path.closeSubpath();
        }
        // The translation puts the small numbers of the path back in place on the device.
        if (bySquare) p.setTransform(QTransform::fromTranslate(ox, oy));
        p.drawPath(path);
        from = to;
    }
    // The transform in force before the queue was drawn is put back.
    if (bySquare) p.setTransform(kept);
}

// Outlines a device polyline: a null pen or no points draw nothing; a cosmetic pen over a raster
// draws straight into the image; a queuing device queues the figure; anything else goes through
// the painter.
void PainterDc::Stroke(const std::vector<Point>& pts, bool closed)
{
    const Pen& pen = state_.pen;
    if (pen.style == PenStyle::Null || pts.empty()) return;
    TouchPoints(pts);
    if (CosmeticRaster()) {
        ImageRaster r = MakeRaster();
        const DashPattern d = CosmeticDashes(pen.style);
        if (closed && pts.size() > 1) {
            // The closing segment is drawn by repeating the first point at the end.
            std::vector<Point> ring(pts);
            ring.push_back(pts.front());
            r.Polyline(ring, ToPixel(pen.color), state_.rop2, d, GapColor());
        } else {
            r.Polyline(pts, ToPixel(pen.color), state_.rop2, d, GapColor());
        }
        return;
    }
    if (pts.size() > 1 && Queues()) {
        QueueFigure(pts, closed, false);
        return;
    }
    QPainter& p = PenPainter();
    const QPolygon poly = ToQPolygon(pts);
    // A single point is drawn as a point, since a one-point polygon would draw nothing.
    if (pts.size() == 1) {
        p.drawPoint(poly.first());
    } else if (closed) {
        p.drawPolygon(poly);
    } else {
        p.drawPolyline(poly);
    }
}

// Fills contours together under the current fill mode, so inner contours can cut holes.
void PainterDc::FillWithBrush(const std::vector<std::vector<Point>>& contours, const Brush& brush, Rop2 rop)
{
    if (brush.style == BrushStyle::Null) return;
    for (const auto& c : contours) TouchPoints(c);
    if (Raster()) {
        MakeRaster().FillContours(contours, state_.polyFillMode == PolyFillMode::Winding, BrushFill(brush), rop);
        return;
    }
    QPainterPath path;
    path.setFillRule(state_.polyFillMode == PolyFillMode::Winding ? Qt::WindingFill : Qt::OddEvenFill);
    for (const auto& c : contours) {
        // A contour of fewer than two points is left out of the path.
        if (c.size() < 2) continue;
        path.addPolygon(QPolygonF(ToQPolygon(c)));
        path.closeSubpath();
    }
    QPainter& p = Painter();
    PreparePainter(p, false);
    p.setPen(Qt::NoPen);
    // On a printer a hatch is drawn as lines so it keeps its spacing on paper; elsewhere it is a
    // pixel texture.
    if (brush.style == BrushStyle::Hatched && printing_) {
        PrintHatch(p, path, brush);
        return;
    }
    if (brush.style == BrushStyle::Hatched) {
        p.setBrush(QBrush(HatchTexture(brush.hatch, brush.color, state_.bkMode == BkMode::Opaque, state_.bkColor)));
    } else
        p.setBrush(ToQColor(brush.color));
    p.drawPath(path);
}

// Draws the hatch over the region in the printer's units, scaled from 96 dpi pixels. At 600 dpi
// the scale is 6.25, so a cell of 8 screen pixels spans 50 device pixels.
void PainterDc::PrintHatch(QPainter& p, const QPainterPath& region, const Brush& brush)
{
    // On paper the hatch keeps the lines per millimetre it has on the
    // screen: its cell of eight pixels there is eight pixels of 1/96 inch,
    // its lines one such pixel wide. They are drawn as lines cut to the
    // region, which stay even at any size a page is shown or printed at.
    const double sx = device_->logicalDpiX() / ScreenDpi, sy = device_->logicalDpiY() / ScreenDpi;
    // A zero or undefined resolution leaves the region unfilled.
    if (!(sx > 0 && sy > 0))
        return;
    // In opaque mode the background goes down under the lines first.
    if (state_.bkMode == BkMode::Opaque) {
        p.setBrush(ToQColor(state_.bkColor));
        p.drawPath(region);
    }
    p.save();
    // The region is intersected with any clip already set; save and restore undo both the clip and
    // the scale.
    p.setClipPath(region, p.hasClipping() ? Qt::IntersectClip : Qt::ReplaceClip);
    p.setTransform(QTransform::fromScale(sx, sy));
    // The region's box in screen pixels, and the lines of one family across
    // it: those where a·x + b·y equals a multiple of the cell.
    const QRectF box = p.transform().inverted().mapRect(region.boundingRect()).adjusted(-1, -1, 1, 1);
    // The box is grown by a screen pixel on each side, so lines touching its edge are not missed.
    const QColor color = ToQColor(brush.color);
    auto family = [&](int a, int b, double offset) {
        // A pixel line across the diagonal covers 1/sqrt(2) pixels of its normal.
        p.setPen(QPen(color, a != 0 && b != 0 ? std::sqrt(0.5) : 1.0, Qt::SolidLine, Qt::FlatCap));
        const double corners[4] = {a * box.left() + b * box.top(), a * box.right() + b * box.top(),
                                   a * box.left() + b * box.bottom(), a * box.right() + b * box.bottom()};
        // lo and hi bound a·x + b·y over the box's corners. The first value is the largest one at
        // or below lo that equals the offset modulo 8. For the vertical family with left 13.2:
        // floor((13.2 − 0.5) / 8) × 8 + 0.5 = 8.5, then 16.5 and so on, the centres of columns 8
        // and 16.
        const double lo = *std::min_element(corners, corners + 4), hi = *std::max_element(corners, corners + 4);
        QList<QLineF> lines;
        for (double c = std::floor((lo - offset) / 8) * 8 + offset; c <= hi; c += 8) {
            if (b == 0)
                lines.append(QLineF(c, box.top(), c, box.bottom()));
            else if (a == 0)
                lines.append(QLineF(box.left(), c, box.right(), c));
            else  // a·x + b·y = c with a, b = ±1: cut at the box's top and bottom
                lines.append(QLineF((c - b * box.top()) / a, box.top(), (c - b * box.bottom()) / a, box.bottom()));
        }
        // All lines of one family go in one call.
        p.drawLines(lines);
    };
    // Through the pixel centres of the screen's pattern: rows and columns
    // 0 mod 8, and the diagonals where x − y is 0 and x + y is 7 mod 8.
    const bool horizontal = brush.hatch == HatchStyle::Horizontal || brush.hatch == HatchStyle::Cross;
    const bool vertical = brush.hatch == HatchStyle::Vertical || brush.hatch == HatchStyle::Cross;
    const bool forward = brush.hatch == HatchStyle::ForwardDiagonal || brush.hatch == HatchStyle::DiagonalCross;
    const bool backward = brush.hatch == HatchStyle::BackwardDiagonal || brush.hatch == HatchStyle::DiagonalCross;
    // Rows and columns sit at pixel centres, hence the offset of 0.5.
    if (horizontal) family(0, 1, 0.5);
    if (vertical) family(1, 0, 0.5);
    if (forward) family(1, -1, 0);
    // A pixel centre where x + y is 7 mod 8 has coordinates summing to x + y + 1, a multiple of 8,
    // hence an offset of 0.
    if (backward) family(1, 1, 0);
    p.restore();
}

// Fills with the current brush and raster operation.
void PainterDc::Fill(const std::vector<std::vector<Point>>& contours)
{
    FillWithBrush(contours, state_.brush, state_.rop2);
}

// ---- lines ------------------------------------------------------------------------

Point PainterDc::MoveTo(int x, int y)
{
    // A new start point starts the dash pattern afresh.
    linePhase_.Reset(CosmeticDashes(state_.pen.style));
    return Dc::MoveTo(x, y);
}

void PainterDc::LineTo(int x, int y)
{
    // The start is mapped before the current position moves to the end.
    const Point from = LPtoDP(state_.currentPos);
    const Point to = LPtoDP({x, y});
    state_.currentPos = {x, y};
    // Inside a path only the end point is added, continuing the figure already open.
    if (InPath()) {
        PathLineTo(to);
        return;
    }
    if (state_.pen.style == PenStyle::Null) return;
    if (CosmeticRaster()) {
        TouchPoints({from, to});
        const DashPattern d = CosmeticDashes(state_.pen.style);
        // The phase carries over from one LineTo to the next, so a chain of LineTo calls keeps one
        // continuous dash pattern; it starts again only once its run is used up.
        if (d.count && linePhase_.remaining <= 0) linePhase_.Reset(d);
        MakeRaster().Line(from, to, ToPixel(state_.pen.color), state_.rop2, d, linePhase_, GapColor());
        return;
    }
    Stroke({from, to}, false);
}

void PainterDc::LineSegments(const std::vector<Point>& ends)
{
    // The count is rounded down to even, so an odd last point is ignored.
    const std::size_t n = ends.size() & ~std::size_t(1);
    if (n == 0 || InPath() || !CosmeticRaster() || state_.pen.style == PenStyle::Null) {
        Dc::LineSegments(ends);
        return;
    }
    // One pen, one raster and one touched box for the whole run.
    ImageRaster raster = MakeRaster();
    const DashPattern dashes = CosmeticDashes(state_.pen.style);
    const std::uint32_t rgb = ToPixel(state_.pen.color);
    const Rop2 rop = state_.rop2;
    const std::int64_t gap = GapColor();
    // In text mapping a logical point moves by the origins only. With window origin (100,0) and
    // viewport origin (10,5), (150,20) lands at (60,25).
    const bool plain = state_.mapMode == MapMode::Text;
    const Point wo = state_.windowOrg, vo = state_.viewportOrg;
    Point lo{INT_MAX, INT_MAX}, hi{INT_MIN, INT_MIN};
    DashPhase phase;
    for (std::size_t i = 0; i < n; i += 2) {
        Point a, b;
        if (plain) {
            a = {ends[i].x - wo.x + vo.x, ends[i].y - wo.y + vo.y};
            b = {ends[i + 1].x - wo.x + vo.x, ends[i + 1].y - wo.y + vo.y};
        } else {
            a = LPtoDP(ends[i]);
            b = LPtoDP(ends[i + 1]);
        }
        lo = {std::min({lo.x, a.x, b.x}), std::min({lo.y, a.y, b.y})};
        hi = {std::max({hi.x, a.x, b.x}), std::max({hi.y, a.y, b.y})};
        // Each segment starts the dash pattern from its beginning.
        phase.Reset(dashes);
        raster.Line(a, b, rgb, rop, dashes, phase, gap);
    }
    Touch({lo.x, lo.y, hi.x, hi.y});
    // The last segment's phase and end become the context's, as separate LineTo calls would leave
    // them.
    linePhase_ = phase;
    state_.currentPos = ends[n - 1];
}

void PainterDc::MarkedSegments(const std::vector<Point>& ends, std::span<const SquareMark> marks)
{
    if (marks.empty()) {
        LineSegments(ends);
        return;
    }
    // Squares go straight into the raster only where a logical pixel is a
    // device pixel and each one drawn hides what lies beneath.
    if (InPath() || !CosmeticRaster() || state_.pen.style == PenStyle::Null || state_.mapMode != MapMode::Text ||
        state_.rop2 != Rop2::CopyPen) {
        Dc::MarkedSegments(ends, marks);
        return;
    }
    // One pen, one raster and one touched box for the whole run.
    const std::size_t n = ends.size() & ~std::size_t(1);
    ImageRaster raster = MakeRaster();
    const DashPattern dashes = CosmeticDashes(state_.pen.style);
    const std::uint32_t rgb = ToPixel(state_.pen.color);
    const std::int64_t gap = GapColor();
    const Point wo = state_.windowOrg, vo = state_.viewportOrg;
    Point lo{INT_MAX, INT_MAX}, hi{INT_MIN, INT_MIN};
    DashPhase phase;
    std::size_t drawn = 0;
    // Draws segments up to the segment number given, going on from where the last call stopped:
    // upTo 3 draws segments 0 to 2, ends 0 to 5, if not drawn yet.
    auto linesTo = [&](std::size_t upTo) {
        for (upTo = std::min(2 * upTo, n); drawn < upTo; drawn += 2) {
            const Point a{ends[drawn].x - wo.x + vo.x, ends[drawn].y - wo.y + vo.y};
            const Point b{ends[drawn + 1].x - wo.x + vo.x, ends[drawn + 1].y - wo.y + vo.y};
            lo = {std::min({lo.x, a.x, b.x}), std::min({lo.y, a.y, b.y})};
            hi = {std::max({hi.x, a.x, b.x}), std::max({hi.y, a.y, b.y})};
            phase.Reset(dashes);
            raster.Line(a, b, rgb, Rop2::CopyPen, dashes, phase, gap);
        }
    };
    // The ring is black; the fill's pixel is recomputed only when a mark's fill differs from the
    // one before.
    const std::uint32_t ring = ToPixel(0x000000);
    COLORREF fill = 0;
    std::uint32_t inside = ToPixel(fill);
    for (const SquareMark& m : marks) {
        // Each mark goes down after the segments counted by its after, so later segments draw over
        // it.
        linesTo(m.after);
        // The mark's corner is 3 pixels up and left of its centre, and the touched box reaches 5
        // past the corner on each axis.
        const Point corner{m.centre.x - 3 - wo.x + vo.x, m.centre.y - 3 - wo.y + vo.y};
        lo = {std::min(lo.x, corner.x), std::min(lo.y, corner.y)};
        hi = {std::max(hi.x, corner.x + 5), std::max(hi.y, corner.y + 5)};
        if (m.fill != fill)
            inside = ToPixel(fill = m.fill);
        raster.MarkSquare(corner, ring, inside, m.shown);
    }
    // The segments after the last mark.
    linesTo(n / 2);
    Touch({lo.x, lo.y, hi.x, hi.y});
    // With marks but no segments, the phase and current position stay as they were.
    if (n > 0) {
        linePhase_ = phase;
        state_.currentPos = ends[n - 1];
    }
}

// Draws a chain from the current position through each point, carrying linePhase_ across segments
// and over from earlier LineTo calls.
void PainterDc::LinesTo(std::span<const Point> points)
{
    if (points.empty() || InPath() || !CosmeticRaster() || state_.pen.style == PenStyle::Null) {
        Dc::LinesTo(points);
        return;
    }
    // One raster and one touched box for the whole run; the pattern's phase
    // runs on as LineTo carries it.
    ImageRaster raster = MakeRaster();
    const DashPattern dashes = CosmeticDashes(state_.pen.style);
    const std::uint32_t rgb = ToPixel(state_.pen.color);
    const Rop2 rop = state_.rop2;
    const std::int64_t gap = GapColor();
    // The start point counts towards the touched box as well.
    Point from = LPtoDP(state_.currentPos);
    Point lo = from, hi = from;
    for (const Point& p : points) {
        const Point to = LPtoDP(p);
        lo = {std::min(lo.x, to.x), std::min(lo.y, to.y)};
        hi = {std::max(hi.x, to.x), std::max(hi.y, to.y)};
        if (dashes.count && linePhase_.remaining <= 0) linePhase_.Reset(dashes);
        raster.Line(from, to, rgb, rop, dashes, linePhase_, gap);
        from = to;
    }
    Touch({lo.x, lo.y, hi.x, hi.y});
    // The current position moves to the last point given, in logical units.
    state_.currentPos = points.back();
}

void PainterDc::Polyline(const std::vector<Point>& points)
{
    if (points.empty()) return;
    const auto dev = ToDevice(points);
    if (InPath()) {
        PathAddFigure(dev, false);
        return;
    }
    Stroke(dev, false);
}

// Strokes from the current position through each point and leaves the current position at the last
// point.
void PainterDc::PolylineTo(const std::vector<Point>& points)
{
    if (points.empty()) return;
    std::vector<Point> dev{LPtoDP(state_.currentPos)};
    for (const Point& p : points) dev.push_back(LPtoDP(p));
    state_.currentPos = points.back();
    if (InPath()) {
        // Inside a path the mapped start is not added again; only the points after it extend the
        // open figure.
        for (size_t i = 1; i < dev.size(); ++i) PathLineTo(dev[i]);
        return;
    }
    Stroke(dev, false);
}

void PainterDc::Polygon(const std::vector<Point>& points)
{
    // Fewer than two points make no polygon.
    if (points.size() < 2) return;
    const auto dev = ToDevice(points);
    if (InPath()) {
        PathAddFigure(dev, true);
        return;
    }
    // The fill goes first so the outline lies on top of it.
    Fill({dev});
    Stroke(dev, true);
}

void PainterDc::PolyBezier(const std::vector<Point>& points)
{
    // Needs a start and at least one triple; each triple is flattened from the end of the one
    // before, and points left over are ignored.
    if (points.size() < 4) return;
    const auto dev = ToDevice(points);
    std::vector<Point> flat{dev.front()};
    for (size_t i = 1; i + 2 < dev.size(); i += 3) FlattenBezier(dev[i - 1], dev[i], dev[i + 1], dev[i + 2], flat);
    if (InPath()) {
        PathAddFigure(flat, false);
        return;
    }
    Stroke(flat, false);
}

void PainterDc::PolyBezierTo(const std::vector<Point>& points)
{
    if (points.size() < 3) return;
    std::vector<Point> dev{LPtoDP(state_.currentPos)};
    for (const Point& p : points) dev.push_back(LPtoDP(p));
    // The current position becomes the end of the last whole triple: 7 points give index (7 / 3) ×
    // 3 − 1 = 5.
    state_.currentPos = points[(points.size() / 3) * 3 - 1];
    std::vector<Point> flat;
    for (size_t i = 1; i + 2 < dev.size(); i += 3) FlattenBezier(dev[i - 1], dev[i], dev[i + 1], dev[i + 2], flat);
    if (InPath()) {
        for (const Point& p : flat) PathLineTo(p);
        return;
    }
    // The mapped start leads the stroke; inside a path it is already the figure's current point,
    // so it is added only here.
    flat.insert(flat.begin(), dev.front());
    Stroke(flat, false);
}

// ---- closed figures -------------------------------------------------------------

void PainterDc::Rectangle(int left, int top, int right, int bottom)
{
    // Boxes narrower or lower than one device unit draw nothing.
    const Rect b = BoxToDevice(left, top, right, bottom);
    if (b.Width() < 1 || b.Height() < 1) return;
    // The outline runs through the last included column and row.
    const Rect edge{b.left, b.top, b.right - 1, b.bottom - 1};
    if (InPath()) {
        PathAddFigure(BoxCorners(edge), true);
        return;
    }
    const bool noPen = state_.pen.style == PenStyle::Null;
    if (noPen) {
        // Without a pen the brush covers the box less one column and row.
        Fill({BoxCorners(edge)});
        return;
    }
    if (CosmeticRaster()) {
        // BoxRing needs at least 2 × 2, so a thin box is filled with the pen's colour and the
        // current raster operation instead, each pixel once.
        if (b.Width() == 1 || b.Height() == 1) {
            // A one-pixel-thin box: its pixels once each.
            FillWithBrush({BoxCorners(b)}, Brush::Solid(state_.pen.color), state_.rop2);
            return;
        }
        // The brush inside, then the outline through the last included
        // column and row, straight into the raster.
        Touch(edge);
        ImageRaster raster = MakeRaster();
        // The interior is filled only when there is one, that is at least 3 × 3.
        if (b.Width() > 2 && b.Height() > 2 && state_.brush.style != BrushStyle::Null)
            FillBox(raster, {b.left + 1, b.top + 1, b.right - 1, b.bottom - 1}, BrushFill(state_.brush), state_.rop2);
        // A solid pen uses BoxRing; a dashed one goes through Stroke so its pattern runs around
        // the box.
        if (state_.pen.style == PenStyle::Solid)
            BoxRing(raster, b, ToPixel(state_.pen.color), state_.rop2);
        else
            Stroke(BoxCorners(edge), true);
        return;
    }
    // On other devices the fill and the outline both follow the edge through the last included
    // column and row.
    Fill({BoxCorners(edge)});
    Stroke(BoxCorners(edge), true);
}

void PainterDc::Ellipse(int left, int top, int right, int bottom)
{
    const Rect b = BoxToDevice(left, top, right, bottom);
    if (b.Width() < 1 || b.Height() < 1) return;
    // A point just right of the box at its vertical middle, passed as both the start and the end
    // of the arc.
    const Point east{b.right + 1, (b.top + b.bottom - 1) / 2};
    if (InPath()) {
        PathAddFigure(ArcPolyline(b, east, east, false), true);
        return;
    }
    // Over an image with a cosmetic or null pen the raster draws the whole ellipse, brush and
    // outline together.
    if (Raster() && (state_.pen.IsCosmetic() || state_.pen.style == PenStyle::Null)) {
        Touch(b);
        const FillSpec fill = BrushFill(state_.brush);
        const bool brush = state_.brush.style != BrushStyle::Null;
        MakeRaster().Ellipse(b, brush ? &fill : nullptr, state_.pen.style != PenStyle::Null,
                             ToPixel(state_.pen.color), state_.rop2, CosmeticDashes(state_.pen.style), GapColor());
        return;
    }
    // Otherwise the ellipse as a polygon, filled and then outlined.
    auto ring = ArcPolyline(b, east, east, false);
    Fill({ring});
    Stroke(ring, true);
}

void PainterDc::Arc(int left, int top, int right, int bottom, int xStart, int yStart, int xEnd, int yEnd)
{
    const Rect b = BoxToDevice(left, top, right, bottom);
    if (b.Width() < 1 || b.Height() < 1) return;
    const Point s = LPtoDP({xStart, yStart});
    const Point e = LPtoDP({xEnd, yEnd});
    const bool clockwise = state_.arcDirection == ArcDirection::Clockwise;
    if (InPath()) {
        PathAddFigure(ArcPolyline(b, s, e, clockwise), false);
        return;
    }
    // Outside a path an arc with a null pen draws nothing.
    if (state_.pen.style == PenStyle::Null) return;
    if (CosmeticRaster()) {
        Touch(b);
        const DashPattern d = CosmeticDashes(state_.pen.style);
        DashPhase phase;
        // Each arc starts its dash pattern from the beginning.
        phase.Reset(d);
        MakeRaster().Arc(b, s, e, clockwise, ToPixel(state_.pen.color), state_.rop2, d, phase, GapColor());
        return;
    }
    if (!Raster()) {
        // A printer or a PDF page takes the arc as curves, not as a polyline
        // of its own fine device units.
        Touch(b);
        // The culling uses the whole ellipse's box, so an arc is dropped only when all of its
        // ellipse is off the sheet.
        if (OffSheet(b.left, b.top, b.right, b.bottom))
            return;  // the whole ellipse lies off the sheet
        const ArcSpan a = ArcSpanOf(b, s, e, clockwise);
        const QRectF ellipse(a.cx - a.rx, a.cy - a.ry, 2 * a.rx, 2 * a.ry);
        // ArcSpanOf's angles are in radians; QPainterPath takes degrees.
        const double start = a.t0 * 180.0 / std::numbers::pi, sweep = a.sweep * 180.0 / std::numbers::pi;
        QPainterPath path;
        path.arcMoveTo(ellipse, start);
        path.arcTo(ellipse, start, sweep);
        // A device that does not queue takes the path as it is.
        if (!Queues()) {
            PenPainter().drawPath(path);
            return;
        }
        // Its pieces with the control points on whole device pixels (a
        // printer's pixel is far below what shows): shorter numbers.
        std::vector<Point> pieces;
        pieces.reserve(std::size_t(path.elementCount()));
        for (int i = 0; i < path.elementCount(); ++i) {
            const QPainterPath::Element el = path.elementAt(i);
            // Only the first figure of the path is taken.
            if (i > 0 && el.type == QPainterPath::MoveToElement) break;
            // A line piece becomes a cubic with controls at its start, end and end, so the queued
            // figure stays a start point followed by triples.
            if (i > 0 && el.type == QPainterPath::LineToElement) {
                // A straight piece as a curve of its own ends.
                const Point from = pieces.back(), to{int(std::lround(el.x)), int(std::lround(el.y))};
                pieces.insert(pieces.end(), {from, to, to});
                continue;
            }
            pieces.push_back({int(std::lround(el.x)), int(std::lround(el.y))});
        }
        // At least a start and one curve are needed to queue anything.
        if (pieces.size() >= 4) QueueFigure(pieces, false, true);
        return;
    }
    // An image with a geometric pen gets the arc as a polyline.
    Stroke(ArcPolyline(b, s, e, clockwise), false);
}

void PainterDc::Pie(int left, int top, int right, int bottom, int xStart, int yStart, int xEnd, int yEnd)
{
    const Rect b = BoxToDevice(left, top, right, bottom);
    if (b.Width() < 1 || b.Height() < 1) return;
    auto ring = ArcPolyline(b, LPtoDP({xStart, yStart}), LPtoDP({xEnd, yEnd}),
                            state_.arcDirection == ArcDirection::Clockwise);
    // The centre of the box closes the figure, so the ring runs from the arc's end to the centre
    // and back to its start. Box {0,0,11,7} gives centre (5,3).
    ring.push_back({(b.left + b.right - 1) / 2, (b.top + b.bottom - 1) / 2});
    if (InPath()) {
        PathAddFigure(ring, true);
        return;
    }
    Fill({ring});
    Stroke(ring, true);
}

void PainterDc::Chord(int left, int top, int right, int bottom, int xStart, int yStart, int xEnd, int yEnd)
{
    const Rect b = BoxToDevice(left, top, right, bottom);
    if (b.Width() < 1 || b.Height() < 1) return;
    // Closing the ring draws the straight chord between the arc's ends.
    auto ring = ArcPolyline(b, LPtoDP({xStart, yStart}), LPtoDP({xEnd, yEnd}),
                            state_.arcDirection == ArcDirection::Clockwise);
    if (InPath()) {
        PathAddFigure(ring, true);
        return;
    }
    Fill({ring});
    Stroke(ring, true);
}

// ---- paths ------------------------------------------------------------------------

void PainterDc::StrokePath()
{
    // Each figure is taken from the path and stroked with its own closed flag.
    for (const PathFigure& f : TakePath()) Stroke(f.points, f.closed);
}

void PainterDc::FillPath()
{
    std::vector<std::vector<Point>> contours;
    // All figures fill as one set of contours, so the fill mode decides the holes.
    for (PathFigure& f : TakePath()) contours.push_back(std::move(f.points));
    Fill(contours);
}

void PainterDc::StrokeAndFillPath()
{
    // The path is taken once, so it serves both the fill and the outline.
    const DevicePath path = TakePath();
    std::vector<std::vector<Point>> contours;
    for (const PathFigure& f : path) contours.push_back(f.points);
    Fill(contours);
    // Every figure is outlined as closed, whatever its own flag says.
    for (const PathFigure& f : path) Stroke(f.points, true);
}

// ---- pixels and blits ----------------------------------------------------------

void PainterDc::SetPixel(int x, int y, COLORREF color)
{
    const Point d = LPtoDP({x, y});
    Touch({d.x, d.y, d.x, d.y});
    if (Raster()) {
        // A pixel always copies its colour, whatever the raster operation.
        MakeRaster().Plot(d.x, d.y, ToPixel(color), Rop2::CopyPen);
        return;
    }
    QPainter& p = Painter();
    PreparePainter(p, true);
    // Width 0 is Qt's cosmetic one-pixel pen, and forText keeps the mode at SourceOver.
    p.setPen(QPen(ToQColor(color), 0));
    p.drawPoint(d.x, d.y);
}

void PainterDc::FillRect(const Rect& rect, const Brush& brush)
{
    // The box is filled with the given brush, always copying, whatever the raster operation.
    const Rect b = BoxToDevice(rect.left, rect.top, rect.right, rect.bottom);
    if (b.IsEmpty()) return;
    FillWithBrush({BoxCorners(b)}, brush, Rop2::CopyPen);
}

void PainterDc::BitBlt(int x, int y, int width, int height, const QImage& source, int sx, int sy, std::uint32_t rop)
{
    const Rect dest = BoxToDevice(x, y, x + width, y + height);
    const int w = dest.Width();
    const int h = dest.Height();
    if (w <= 0 || h <= 0) return;
    // The touched box is inclusive, so right and bottom are pulled in by one before Touch grows
    // it.
    Touch({dest.left, dest.top, dest.right - 1, dest.bottom - 1});
    if (Raster()) {
        // Sources other than 32-bit are converted so each pixel can be read as one word.
        QImage src = source.format() == QImage::Format_RGB32 || source.format() == QImage::Format_ARGB32
                         ? source
                         : source.convertToFormat(QImage::Format_RGB32);
        const Rect clip = ClipRect();
        const FillSpec pat = BrushFill(state_.brush);
        const std::int64_t stride = image_->bytesPerLine();
        uchar* bits = image_->bits();
        for (int j = 0; j < h; ++j) {
            const int dy = dest.top + j;
            const int syy = sy + j;
            // Rows outside the clip or outside the source are skipped.
            if (dy < clip.top || dy >= clip.bottom || syy < 0 || syy >= src.height()) continue;
            auto* drow = reinterpret_cast<std::uint32_t*>(bits + dy * stride);
            const auto* srow = reinterpret_cast<const std::uint32_t*>(src.constScanLine(syy));
            for (int i = 0; i < w; ++i) {
                const int dx = dest.left + i;
                const int sxx = sx + i;
                if (dx < clip.left || dx >= clip.right || sxx < 0 || sxx >= src.width()) continue;
                std::uint32_t p = pat.color;
                // A hatched pattern is the brush colour on the hatch's pixels and the background
                // elsewhere, placed by device position.
                if (pat.hatched && !HatchBit(pat.hatch, dx, dy)) p = pat.background;
                // The ternary operation mixes source, destination and pattern in RGB only; the
                // result is stored with alpha forced to opaque.
                drow[dx] = 0xFF000000u | (MixRop3(rop, srow[sxx] & 0x00FFFFFFu, drow[dx], p) & 0x00FFFFFFu);
            }
        }
        return;
    }
    QPainter& p = Painter();
    PreparePainter(p, true);
    // On such devices only SrcInvert has a composition mode of its own; any other code draws the
    // source over.
    if (rop == rop3::SrcInvert) p.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    p.drawImage(QPoint(dest.left, dest.top), source, QRect(sx, sy, w, h));
}

void PainterDc::PatBlt(int x, int y, int width, int height, std::uint32_t rop)
{
    const Rect dest = BoxToDevice(x, y, x + width, y + height);
    if (dest.IsEmpty()) return;
    Touch({dest.left, dest.top, dest.right - 1, dest.bottom - 1});
    if (Raster()) {
        // Only the part of the box inside the clip is touched.
        const Rect r = dest.Intersected(ClipRect());
        const FillSpec pat = BrushFill(state_.brush);
        for (int yy = r.top; yy < r.bottom; ++yy) {
            auto* row = reinterpret_cast<std::uint32_t*>(image_->scanLine(yy));
            for (int xx = r.left; xx < r.right; ++xx) {
                std::uint32_t p = pat.color;
                if (pat.hatched && !HatchBit(pat.hatch, xx, yy)) p = pat.background;
                // With no source, the operation mixes only the pattern with the destination.
                row[xx] = 0xFF000000u | (MixRop3(rop, 0, row[xx], p) & 0x00FFFFFFu);
            }
        }
        return;
    }
    // Devices without pixels take the three pattern-only codes as fills: the brush, black or
    // white.
    if (rop == rop3::PatCopy) FillWithBrush({BoxCorners(dest)}, state_.brush, Rop2::CopyPen);
    else if (rop == rop3::Blackness) FillWithBrush({BoxCorners(dest)}, Brush::Solid(0), Rop2::CopyPen);
    else if (rop == rop3::Whiteness) FillWithBrush({BoxCorners(dest)}, Brush::Solid(Rgb(255, 255, 255)), Rop2::CopyPen);
}

void PainterDc::DrawImage(const Rect& dest, const QImage& image, float colorScale, float opacity)
{
    const Rect d = BoxToDevice(dest.left, dest.top, dest.right, dest.bottom);
    if (d.IsEmpty() || image.isNull()) return;
    Touch({d.left, d.top, d.right - 1, d.bottom - 1});
    QImage src = image;
    // The RGB channels are scaled and alpha is kept: with 0.5, (200,100,50) becomes (100,50,25).
    if (colorScale != 1.0f) {
        src = image.convertToFormat(QImage::Format_ARGB32);
        for (int y = 0; y < src.height(); ++y) {
            auto* row = reinterpret_cast<QRgb*>(src.scanLine(y));
            for (int x = 0; x < src.width(); ++x) {
                const QRgb c = row[x];
                row[x] = qRgba(int(qRed(c) * colorScale), int(qGreen(c) * colorScale), int(qBlue(c) * colorScale),
                               qAlpha(c));
            }
        }
    }
    QPainter& p = Painter();
    PreparePainter(p, true);
    p.setOpacity(opacity);
    // The image is stretched over the device box; the opacity is put back to 1 afterwards, so
    // later drawing is unaffected.
    p.drawImage(QRect(d.left, d.top, d.Width(), d.Height()), src);
    p.setOpacity(1.0);
}

// ---- text -------------------------------------------------------------------------

const PainterDc::RealizedFont& PainterDc::Realize() const
{
    const Font& f = state_.font;
    const int deviceHeight = LengthToDevice(f.height);
    // The cached font is reused while the font and its device height are unchanged.
    if (fontKey_ && fontKey_->first == f && fontKey_->second == deviceHeight) return font_;
    QFont q;
    if (!f.face.isEmpty()) q.setFamilies({f.face});
    q.setStyleStrategy(QFont::StyleStrategy(QFont::NoAntialias | QFont::PreferMatch));
    q.setHintingPreference(QFont::PreferFullHinting);
    if (f.weight > 0) q.setWeight(QFont::Weight(std::clamp(f.weight, 1, 1000)));
    q.setItalic(f.italic);
    q.setUnderline(f.underline);
    q.setStrikeOut(f.strikeOut);
    if (f.pitchAndFamily & 1) q.setFixedPitch(true);
    // A height of 0 means 16 pixels; a negative height is the em size itself.
    int em = deviceHeight == 0 ? 16 : std::abs(deviceHeight);
    if (deviceHeight > 0) {
        // A positive height is the cell: ascent plus descent.
        QFont probe(q);
        probe.setPixelSize(100);
        QFontMetricsF m(probe);
        const double cell = m.ascent() + m.descent();
        // For example a cell of 20 pixels, where the font at 100 pixels has ascent plus descent of
        // 125, gives an em of lround(2000 / 125) = 16.
        if (cell > 0) em = std::max(1, int(std::lround(deviceHeight * 100.0 / cell)));
    }
    q.setPixelSize(em);
    if (f.width > 0) {
        const int deviceWidth = std::max(1, LengthToDevice(f.width));
        QFontMetricsF m(q);
        // The stretch scales the advance of 'x' to the width asked for: a width of 8 where 'x' is
        // 10 wide gives 80 percent, clamped to 1 to 4000.
        const double avg = m.horizontalAdvance(QLatin1Char('x')) > 0 ? m.horizontalAdvance(QLatin1Char('x')) : em / 2.0;
        q.setStretch(std::clamp(int(std::lround(100.0 * deviceWidth / avg)), 1, 4000));
    }
    QFontMetricsF m(q);
    // The metrics are read from the final font, stretch included.
    font_ = {q, m.ascent(), m.descent()};
    fontKey_ = {f, deviceHeight};
    return font_;
}

Size PainterDc::GetTextExtent(const QString& text) const
{
    const RealizedFont& rf = Realize();
    QFontMetricsF m(rf.font);
    const Point o = DPtoLP({0, 0});
    // The advance and the cell height are mapped back to logical units as distances from the
    // mapped origin, taken absolute for axes that run upward.
    const Point e = DPtoLP({int(std::lround(m.horizontalAdvance(text))), int(std::lround(rf.ascent + rf.descent))});
    return {std::abs(e.x - o.x), std::abs(e.y - o.y)};
}

void PainterDc::TextOut(int x, int y, const QString& text)
{
    if (InPath() || text.isEmpty()) return;
    const int align = state_.textAlign;
    Point ref{x, y};
    // With UpdateCp the text starts at the current position, not at the point given.
    if (align & textalign::UpdateCp) ref = state_.currentPos;
    const Point d = LPtoDP(ref);
    const RealizedFont& rf = Realize();
    QPainter& p = Painter();
    PreparePainter(p, true);
    p.setFont(rf.font);
    QFontMetricsF m(rf.font);
    const double width = m.horizontalAdvance(text);
    {
        // Whatever the alignment and turn, the text lies within this square.
        const int reach = int(std::ceil(width + rf.ascent + rf.descent)) + 2;
        Touch({d.x - reach, d.y - reach, d.x + reach, d.y + reach});
    }
    double dx = 0;
    // Center is compared on all of its bits and tried before Right.
    if ((align & textalign::Center) == textalign::Center) dx = -width / 2;
    else if (align & textalign::Right) dx = -width;
    // With top alignment the baseline lies one ascent below the reference point, with bottom one
    // descent above it, and with baseline on it.
    double baseline = rf.ascent;
    if ((align & textalign::Baseline) == textalign::Baseline) baseline = 0;
    else if (align & textalign::Bottom) baseline = -rf.descent;
    p.translate(d.x, d.y);
    // The escapement is in tenths of a degree counter-clockwise; Qt turns clockwise for positive
    // angles with y down, so it is negated: 900 gives −90.
    if (state_.font.escapement != 0) p.rotate(-state_.font.escapement / 10.0);
    // The box behind an opaque text is filled here. The painter keeps the
    // mode the last outline left it in, and a printer or PDF engine fills
    // the painter's background behind a text in opaque mode: text is drawn
    // in transparent mode whatever the context's.
    if (state_.bkMode == BkMode::Opaque)
        p.fillRect(QRectF(dx, baseline - rf.ascent, width, rf.ascent + rf.descent), ToQColor(state_.bkColor));
    if (p.backgroundMode() != Qt::TransparentMode)
        p.setBackgroundMode(Qt::TransparentMode);
    p.setPen(ToQColor(state_.textColor));
    p.drawText(QPointF(dx, baseline), text);
    // The painter's transform is cleared so the translation and turn stay with this text only.
    p.resetTransform();
    if (align & textalign::UpdateCp) {
        // The current position moves by the text's logical width.
        const Size ext = GetTextExtent(text);
        state_.currentPos.x += ext.cx;
    }
}

} // namespace platform
