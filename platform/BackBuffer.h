// The back buffer of a view: an image of the client size that *is* what the
// widget shows. Everything reaches the screen through it:
//  - a client DC draws into the image at once and schedules a repaint of the
//    pixels it touched, so an XOR figure drawn twice leaves no trace;
//  - Invalidate marks an area whose content must be drawn again: at the next
//    paint the owner's paint routine redraws it (clipped to the area) into
//    the image, which removes any XOR figure there; areas near one another
//    are redrawn as the rectangle round them, a few far apart one by one;
//  - RepaintNow does that at once and shows the result synchronously.
// The widget forwards its paint and resize events (Paint, Resize).
#pragma once

#include "platform/Dc.h"
#include "platform/PainterDc.h"

#include <QImage>
#include <QPointer>
#include <QRegion>
#include <QWidget>

#include <array>
#include <functional>
#include <memory>

class QPaintEvent;

namespace platform {

class BackBuffer;

// A device context on the back buffer, drawing at once. When it goes away
// (or on Flush) the touched pixels are scheduled for the screen.
class ClientDc : public PainterDc {
public:
    explicit ClientDc(BackBuffer& buffer);
    ~ClientDc() override;
    ClientDc(const ClientDc&) = delete;
    ClientDc& operator=(const ClientDc&) = delete;

    // Schedules what was drawn so far for the screen.
    void Show();

    // Runs before the context goes from copying the pen to another raster
    // mix (released false), and as it is released (released true): whoever
    // drew on it in copy mode can still finish what belongs over that
    // drawing before inverted figures land on it or the context is gone.
    using SettleHook = std::function<void(ClientDc& dc, bool released)>;
    void SetSettleHook(SettleHook hook) { settle_ = std::move(hook); }

    Rop2 SetRop2(Rop2 rop) override;
    bool RestoreDc(int level = -1) override;

private:
    BackBuffer& buffer_;
    SettleHook settle_;
};

class BackBuffer {
public:
    // Draws the whole content on the DC. The DC is clipped to the area being
    // repainted; 'erase' says the area must be cleared first.
    using PaintRoutine = std::function<void(Dc& dc, bool erase)>;

    // The widget that shows the buffer (may be null for headless use).
    explicit BackBuffer(QWidget* widget = nullptr, QColor fill = Qt::white);

    void SetPaintRoutine(PaintRoutine routine) { paint_ = std::move(routine); }
    void SetWidget(QWidget* widget) { widget_ = widget; }

    // New client size: the content is kept where it fits and the whole area
    // is invalidated.
    void Resize(int width, int height);
    int Width() const { return image_.width(); }
    int Height() const { return image_.height(); }

    QImage& Image() { return image_; }
    const QImage& Image() const { return image_; }

    // A DC drawing straight into the buffer.
    std::unique_ptr<ClientDc> GetClientDc() { return std::make_unique<ClientDc>(*this); }

    // Marks an area (device pixels, right and bottom left out) for redrawing
    // at the next paint. False when the area already waited for it, so that
    // its repaint has been asked for already.
    bool Invalidate(const Rect& rect, bool erase = true)
    {
        // An area inside the rectangle that took the last one (most areas of
        // a walk over many entities: they lie near the ones before, or, past
        // a few rectangles, inside the one round them all) adds nothing,
        // told in a few comparisons.
        const Rect r = rect.Normalized();
        const QRect& last = waiting_[0].rect;
        if (waitingCount_ != 0 && !r.IsEmpty() && r.left >= last.left() && r.top >= last.top() &&
            r.right <= last.right() + 1 && r.bottom <= last.bottom() + 1 && r.right <= image_.width() &&
            r.bottom <= image_.height()) {
            eraseInvalid_ = eraseInvalid_ || erase;
            return false;
        }
        return InvalidateArea(r, erase);
    }
    void InvalidateAll(bool erase = true);
    bool HasInvalid() const { return waitingCount_ != 0; }
    // The owner has just drawn the whole image itself: nothing waits to be
    // redrawn (the screen update of what it drew stays scheduled).
    void MarkAllDrawn();
    // Redraws the invalid areas into the buffer now (no screen update).
    void Validate();
    // Redraws what is invalid in the area and shows the area on the screen
    // synchronously.
    void RepaintNow(const Rect& rect);

    // The widget's paint event: redraw what is invalid, then copy the exposed
    // part of the buffer to the widget.
    void Paint(QPaintEvent* event);

    // Schedules a screen update of buffer pixels that changed.
    void ScheduleShow(const Rect& rect);

private:
    // A rectangle waiting for the next paint, and the pixels of the areas
    // that made it grow (an area inside it adds nothing: a thousand
    // entities let go of at one spot make it no denser than one).
    struct Waiting {
        QRect rect;
        qint64 asked = 0;
    };
    // Most rectangles that wait side by side; past them, the one round all.
    static constexpr int MostAreasApart = 8;

    bool InvalidateArea(const Rect& normalized, bool erase);
    static bool Gather(Waiting& into, const Waiting& other);
    void GatherIntoLast();

    QPointer<QWidget> widget_;
    QColor fill_;
    QImage image_;
    // What waits for the next paint: a few rectangles, each no more than
    // twice the pixels of the areas that grew it (lines drawn one after
    // another along rows grow one rectangle row by row), the one that took
    // the last area first; past a few, the rectangle round all of them alone
    // (folded_), which takes every area after them.
    std::array<Waiting, MostAreasApart> waiting_;
    int waitingCount_ = 0;
    bool folded_ = false;
    bool eraseInvalid_ = false;
    PaintRoutine paint_;
};

} // namespace platform
