#include "platform/BackBuffer.h"

#include <QPaintEvent>
#include <QPainter>

#include <algorithm>
#include <utility>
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

qint64 Pixels(const QRect& r) { return r.isEmpty() ? 0 : qint64(r.width()) * r.height(); }

} // namespace

bool BackBuffer::Gather(Waiting& into, const Waiting& other)
{
    // The rectangle round both, when it is no more than twice what was
    // asked for in them. Areas that overlap (short lines one after another)
    // are counted whole, so what a rectangle holds is counted as at most
    // its own pixels: rows of lines let go of do not take in an entity
    // far off.
    const QRect round = into.rect | other.rect;
    const qint64 asked = into.asked + other.asked;
    if (Pixels(round) > 2 * asked) return false;
    into = {round, std::min(asked, Pixels(round))};
    return true;
}

void BackBuffer::GatherIntoLast()
{
    // The last rectangle has grown: the others it now gathers go into it.
    for (int i = 1; i < waitingCount_;) {
        if (Gather(waiting_[0], waiting_[i])) {
            waiting_[i] = waiting_[--waitingCount_];
            i = 1;
        } else {
            ++i;
        }
    }
}

bool BackBuffer::InvalidateArea(const Rect& normalized, bool erase)
{
    const Rect r = normalized.Intersected({0, 0, image_.width(), image_.height()});
    if (r.IsEmpty()) return false;
    const QRect area(r.left, r.top, r.Width(), r.Height());
    eraseInvalid_ = eraseInvalid_ || erase;
    // Past a few rectangles the rectangle round them waits alone; so a walk
    // that asks for a million entities' areas far apart (letting go of a
    // selection) pays a comparison for each, and a widget update only when
    // the rectangle grows.
    if (folded_) {
        if (waiting_[0].rect.contains(area)) return false;
        waiting_[0].rect |= area;
        if (widget_) widget_->update(waiting_[0].rect);
        return true;
    }
    // An area already waiting for its paint adds nothing; the rectangle it
    // lies in is looked at first for the next area.
    for (int i = 0; i < waitingCount_; ++i)
        if (waiting_[i].rect.contains(area)) {
            std::swap(waiting_[0], waiting_[i]);
            return false;
        }
    // An area joins a rectangle that stays no more than twice what was
    // asked for in it once grown round the area: areas near one another (a
    // cluster, lines drawn one after another) are painted as one rectangle,
    // a few far apart each where it lies.
    const Waiting next{area, Pixels(area)};
    for (int i = 0; i < waitingCount_; ++i)
        if (Gather(waiting_[i], next)) {
            std::swap(waiting_[0], waiting_[i]);
            GatherIntoLast();
            if (widget_) widget_->update(waiting_[0].rect);
            return true;
        }
    if (waitingCount_ < MostAreasApart) {
        waiting_[waitingCount_++] = waiting_[0];
        waiting_[0] = next;
        if (widget_) widget_->update(area);
        return true;
    }
    QRect round = area;
    for (const Waiting& w : waiting_)
        round |= w.rect;
    waiting_[0] = {round, 0};
    waitingCount_ = 1;
    folded_ = true;
    if (widget_) widget_->update(round);
    return true;
}

void BackBuffer::InvalidateAll(bool erase) { Invalidate({0, 0, image_.width(), image_.height()}, erase); }

void BackBuffer::MarkAllDrawn()
{
    waitingCount_ = 0;
    folded_ = false;
    eraseInvalid_ = false;
}

namespace {

// The rectangles a paint draws, top to bottom: those that wait or, where
// some overlap, the pieces of what they cover together, so that no pixel is
// painted twice (a paint draws the tools' inverted figures again).
std::vector<QRect> PaintedAreas(std::vector<QRect> areas)
{
    for (std::size_t i = 0; i < areas.size(); ++i)
        for (std::size_t j = i + 1; j < areas.size(); ++j)
            if (areas[i].intersects(areas[j])) {
                QRegion covered;
                for (const QRect& r : areas)
                    covered += r;
                return {covered.begin(), covered.end()};
            }
    std::sort(areas.begin(), areas.end(), [](const QRect& a, const QRect& b) {
        return std::pair(a.top(), a.left()) < std::pair(b.top(), b.left());
    });
    return areas;
}

} // namespace

void BackBuffer::Validate()
{
    if (!HasInvalid()) return;
    std::vector<QRect> waiting;
    for (int i = 0; i < waitingCount_; ++i)
        waiting.push_back(waiting_[i].rect);
    const std::vector<QRect> areas = PaintedAreas(std::move(waiting));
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
