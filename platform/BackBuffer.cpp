#include "platform/BackBuffer.h"

#include <QPaintEvent>
#include <QPainter>

#include <algorithm>
#include <vector>

namespace platform {

ClientDc::ClientDc(BackBuffer& buffer) : PainterDc(buffer.Image()), buffer_(buffer) {}

ClientDc::~ClientDc()
{
    if (settle_) {
        const SettleHook hook = std::move(settle_);
        settle_ = nullptr;
        hook(*this, true);
    }
    Flush();
    Show();
}

Rop2 ClientDc::SetRop2(Rop2 rop)
{
    if (settle_ && rop != Rop2::CopyPen && GetRop2() == Rop2::CopyPen)
        settle_(*this, false);
    return PainterDc::SetRop2(rop);
}

bool ClientDc::RestoreDc(int level)
{
    const bool copying = GetRop2() == Rop2::CopyPen;
    if (!PainterDc::RestoreDc(level))
        return false;
    // The state comes back before anything is drawn in it.
    if (settle_ && copying && GetRop2() != Rop2::CopyPen)
        settle_(*this, false);
    return true;
}

void ClientDc::Show()
{
    Flush();
    const Rect r = Touched();
    ResetTouched();
    if (!r.IsEmpty()) buffer_.ScheduleShow(r);
}

BackBuffer::BackBuffer(QWidget* widget, QColor fill) : widget_(widget), fill_(fill)
{
    image_ = QImage(1, 1, QImage::Format_RGB32);
    image_.fill(fill_);
}

void BackBuffer::Resize(int width, int height)
{
    width = std::max(1, width);
    height = std::max(1, height);
    if (width == image_.width() && height == image_.height()) return;
    QImage next(width, height, QImage::Format_RGB32);
    next.fill(fill_);
    {
        QPainter p(&next);
        p.drawImage(0, 0, image_);
    }
    image_ = std::move(next);
    InvalidateAll();
}

namespace {

// Most areas of the invalid region that are painted one by one.
constexpr int MostAreasApart = 8;

} // namespace

bool BackBuffer::InvalidateArea(const Rect& normalized, bool erase)
{
    const Rect r = normalized.Intersected({0, 0, image_.width(), image_.height()});
    if (r.IsEmpty()) return false;
    const QRect area(r.left, r.top, r.Width(), r.Height());
    eraseInvalid_ = eraseInvalid_ || erase;
    // Past a few areas since the last paint a paint draws the rectangle
    // round them (see PaintedAreas); so are they gathered, and a walk that
    // asks for a million entities' areas (letting go of a selection) pays a
    // comparison for each, and a region update and a widget update only
    // when the rectangle grows.
    if (!round_.isEmpty()) {
        if (round_.contains(area)) return false;
        round_ |= area;
        if (widget_) widget_->update(round_);
        return true;
    }
    // An area already waiting for its paint adds nothing.
    const bool waiting = invalid_.rectCount() == 1 ? invalid_.boundingRect().contains(area)
                                                  : !invalid_.isEmpty() && QRegion(area).subtracted(invalid_).isEmpty();
    if (waiting) return false;
    invalid_ += area;
    if (++invalidAreas_ > MostAreasApart || invalid_.rectCount() > MostAreasApart) {
        round_ = invalid_.boundingRect();
        invalid_ = QRegion();
        if (widget_) widget_->update(round_);
        return true;
    }
    if (widget_) widget_->update(area);
    return true;
}

void BackBuffer::InvalidateAll(bool erase) { Invalidate({0, 0, image_.width(), image_.height()}, erase); }

void BackBuffer::MarkAllDrawn()
{
    invalid_ = QRegion();
    round_ = QRect();
    invalidAreas_ = 0;
    eraseInvalid_ = false;
}

namespace {

// The areas a paint of the region draws: its few rectangles one by one when
// they cover well less than the rectangle round them (a paint costs what
// lies in its area), else that one rectangle.
std::vector<QRect> PaintedAreas(const QRegion& region)
{
    const QRect round = region.boundingRect();
    if (region.rectCount() > 1 && region.rectCount() <= MostAreasApart) {
        qint64 covered = 0;
        for (const QRect& r : region)
            covered += qint64(r.width()) * r.height();
        if (2 * covered <= qint64(round.width()) * round.height())
            return {region.begin(), region.end()};
    }
    return {round};
}

} // namespace

void BackBuffer::Validate()
{
    if (!HasInvalid()) return;
    const std::vector<QRect> areas = round_.isEmpty() ? PaintedAreas(invalid_) : std::vector<QRect>{round_};
    const bool erase = eraseInvalid_;
    MarkAllDrawn();
    if (!paint_) return;
    for (const QRect& area : areas) {
        PainterDc dc(image_);
        dc.IntersectClipRect(area.left(), area.top(), area.right() + 1, area.bottom() + 1);
        paint_(dc, erase);
    }
}

void BackBuffer::RepaintNow(const Rect& rect)
{
    const Rect r = rect.Normalized().Intersected({0, 0, image_.width(), image_.height()});
    Validate();
    if (widget_ && !r.IsEmpty()) widget_->repaint(QRect(r.left, r.top, r.Width(), r.Height()));
}

void BackBuffer::Paint(QPaintEvent* event)
{
    Validate();
    if (!widget_) return;
    QPainter p(widget_);
    const QRect area = event ? event->rect() : widget_->rect();
    p.drawImage(area.topLeft(), image_, area);
}

void BackBuffer::ScheduleShow(const Rect& rect)
{
    if (widget_) widget_->update(QRect(rect.left, rect.top, rect.Width(), rect.Height()));
}

} // namespace platform
