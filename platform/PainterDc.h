// A device context that draws with Qt, antialiasing off.
//
// On a 32-bit QImage the one-pixel lines, fills, ellipses and arcs are
// rasterised here pixel by pixel (exact end-pixel rules and raster mixes);
// text, wide pens and images go through QPainter. On any other paint device
// (QPixmap, QPrinter) everything goes through QPainter.
#pragma once

#include "platform/Dc.h"
#include "platform/Raster.h"

#include <QFont>
#include <QPainter>

#include <memory>
#include <optional>
#include <utility>

class QPaintDevice;
class QPainterPath;

namespace platform {

class PainterDc : public Dc {
public:
    // The image is drawn into directly; it is turned into Format_RGB32 when
    // it has another format.
    explicit PainterDc(QImage& image);
    explicit PainterDc(QPaintDevice& device);
    ~PainterDc() override;

    // Marks the context as a printer (or not), whatever its device is.
    void SetPrinting(bool printing) { printing_ = printing; }

    Rect DeviceRect() const override;
    int GetDeviceCaps(DeviceCap cap) const override;
    bool IsPrinting() const override { return printing_; }
    const QImage* Image() const override { return image_; }

    Point MoveTo(int x, int y) override;
    void LineTo(int x, int y) override;
    void LineSegments(const std::vector<Point>& ends) override;
    void MarkedSegments(const std::vector<Point>& ends, std::span<const SquareMark> marks) override;
    void LinesTo(std::span<const Point> points) override;
    void Polyline(const std::vector<Point>& points) override;
    void PolylineTo(const std::vector<Point>& points) override;
    void Polygon(const std::vector<Point>& points) override;
    void Rectangle(int left, int top, int right, int bottom) override;
    void Ellipse(int left, int top, int right, int bottom) override;
    void Arc(int left, int top, int right, int bottom, int xStart, int yStart, int xEnd, int yEnd) override;
    void Pie(int left, int top, int right, int bottom, int xStart, int yStart, int xEnd, int yEnd) override;
    void Chord(int left, int top, int right, int bottom, int xStart, int yStart, int xEnd, int yEnd) override;
    void PolyBezier(const std::vector<Point>& points) override;
    void PolyBezierTo(const std::vector<Point>& points) override;
    void SetPixel(int x, int y, COLORREF color) override;
    void FillRect(const Rect& rect, const Brush& brush) override;
    void TextOut(int x, int y, const QString& text) override;
    Size GetTextExtent(const QString& text) const override;
    void StrokePath() override;
    void FillPath() override;
    void StrokeAndFillPath() override;
    void BitBlt(int x, int y, int width, int height, const QImage& source, int sx, int sy, std::uint32_t rop) override;
    using Dc::BitBlt;
    void PatBlt(int x, int y, int width, int height, std::uint32_t rop) override;
    void DrawImage(const Rect& dest, const QImage& image, float colorScale, float opacity) override;

    // Ends the painter so the device can be used elsewhere (the next drawing
    // call begins it again).
    void Flush();
    // Begins painting now rather than at the first drawing call: a printed
    // page exists even when nothing falls on it.
    void Begin() { Painter(); }

    // The device pixels drawn since the last ResetTouched (an overestimate
    // by at most the pen width), cut to the device.
    Rect Touched() const { return touched_.Intersected(DeviceRect()); }
    void ResetTouched() { touched_ = {}; }
    // The same account kept a second time, for a reader that wants what one
    // stretch of drawing covered whatever the first is used for meanwhile:
    // the pixels touched since the last take (not cut to the device).
    Rect TakeTally() { return std::exchange(tally_, Rect{}); }

private:
    // The painter set up to stroke with the pen (no brush).
    QPainter& PenPainter();
    bool Raster() const { return image_ != nullptr; }
    bool CosmeticRaster() const { return Raster() && state_.pen.IsCosmetic(); }
    ImageRaster MakeRaster() const;
    Rect ClipRect() const;
    std::vector<Point> ToDevice(const std::vector<Point>& points) const;
    Rect BoxToDevice(int left, int top, int right, int bottom) const;
    FillSpec BrushFill(const Brush& brush) const;
    std::int64_t GapColor() const;

    // Outline through device points (closed joins the last to the first).
    void Stroke(const std::vector<Point>& pts, bool closed);
    // Fills device contours with the current brush and fill mode.
    void Fill(const std::vector<std::vector<Point>>& contours);
    void FillWithBrush(const std::vector<std::vector<Point>>& contours, const Brush& brush, Rop2 rop);
    // A hatch filling the region on paper.
    void PrintHatch(QPainter& p, const QPainterPath& region, const Brush& brush);

    // The painter, after the strokes waiting in the queue have been drawn.
    QPainter& Painter();
    void PreparePainter(QPainter& p, bool forText);

    // On a page, a printer or a picture, outlines of one pen that follow
    // one another wait in one queue and go to the device as a few paths,
    // before anything else is drawn. Their order among themselves does not
    // show (one opaque pen), so they are sent by squares of the page with
    // coordinates from the square's corner: fewer calls and digits. Pens
    // that lay down nothing but one opaque colour share a queue, each pen's
    // outlines sent together.
    bool Queues() const;
    struct QueueKey {
        QPen pen;
        bool opaque = false;
        QColor background;
        std::optional<QRect> clip;
        bool operator==(const QueueKey&) const = default;
    };
    QueueKey CurrentQueueKey() const;
    // What the key is made of, compared before the key is made again.
    struct QueueSource {
        Pen pen;
        int deviceWidth = 0;
        BkMode bkMode = BkMode::Opaque;
        COLORREF bkColor = 0;
        bool hasClip = false;
        Rect clip;
        bool operator==(const QueueSource&) const = default;
    };
    // Whether strokes of the key lay down only the pen's one opaque colour.
    static bool InkOnly(const QueueKey& key);
    // The queue waits for figures drawn in the current state (queueKey_):
    // a queue it cannot join is drawn first.
    void TakeQueueKey();
    // A figure in device pixels: a polyline, or (curves) a start point and
    // Bézier pieces of three points each.
    void QueueFigure(const std::vector<Point>& pts, bool closed, bool curves);
    void DrawQueue();
    struct QueuedPoint {
        int x, y;
    };
    struct QueuedFigure {
        std::uint32_t first, count;
        std::uint16_t key;  // in queueKeys_
        bool closed, curves;
    };
    // The figures listed (of one key) as paths stroked with its pen.
    void DrawQueued(const QueueKey& key, const std::vector<QueuedFigure>& figures,
                    const std::vector<QueuedPoint>& points, const std::vector<std::uint32_t>& which);
    // Whether device points within x0..x1, y0..y1, stroked with the pen,
    // leave no mark on the sheet.
    bool OffSheet(int x0, int y0, int x1, int y1) const;
    // A printer's whole sheet in device pixels: figures wholly off it are
    // not sent at all.
    std::optional<QRect> sheet_;
    std::vector<QueuedPoint> queuePoints_;
    std::vector<QueuedFigure> queueFigures_;
    std::vector<QueueKey> queueKeys_;
    std::uint16_t queueKey_ = 0;  // the current state's key in queueKeys_
    std::optional<QueueSource> queueSource_;
    QPen QtPen() const;
    struct RealizedFont {
        QFont font;
        double ascent = 0;
        double descent = 0;
    };
    const RealizedFont& Realize() const;

    void Touch(const Rect& device);
    void TouchPoints(const std::vector<Point>& device);

    QImage* image_ = nullptr;
    Rect touched_;
    Rect tally_;
    QPaintDevice* device_ = nullptr;
    std::unique_ptr<QPainter> painter_;
    std::optional<QRect> appliedClip_;  // the clip last given to painter_
    bool printing_ = false;
    DashPhase linePhase_;
    mutable std::optional<std::pair<Font, int>> fontKey_;
    mutable RealizedFont font_;
};

} // namespace platform
