// COrvikCadView: erasing an entity's screen area, the drawing-range frame
// and origin mark, and the two circle rubber bands of the tools.

#include "model/EntityBox.h"
#include "view/OrvikCadView.h"
#include "model/DimensionMarks.h"
#include "model/Document.h"
#include "model/Settings.h"

#include <algorithm>
#include <cmath>
#include <utility>

void COrvikCadView::InvalidateEntity(const CEntity* entity)
{
    if (!entity)
        return;
    // Painted afresh, the entity shows in its own state: a mark a step drew
    // on it goes.
    if (!stepMarks.empty())
        stepMarks.erase(const_cast<CEntity*>(entity));
    // An infinite line crosses the whole view, wherever its stored points lie.
    if (entity->type == EntityType::HorizontalInfiniteLine || entity->type == EntityType::VerticalInfiniteLine ||
        entity->type == EntityType::InfiniteLine) {
        Buffer().InvalidateAll(true);
        return;
    }
    InvalidateModelBox(EntityEraseBox(*entity));
}

ModelBox COrvikCadView::EntityEraseBox(const CEntity& entity) const
{
    // The entity's own screen box, and everything a paint can draw of it
    // (the box the view's culling index files it under): a text is drawn in
    // cells half as wide as it is high, whatever width it holds, so a text
    // taller than it is wide reaches past its screen box, and so may a
    // dimension's zoom-linked terminators.
    ModelBox box = EntityScreenBox(entity);
    IndexBox drawn{0, 0, 0, 0};
    const double markReach = DimArrowScaleMode == 1 ? DimScaledMarkReach * MappingScale() : 0.0;
    if (EntityIndexBox(entity, markReach, drawn) == IndexReach::Bounded) {
        box.Add(drawn.x0, drawn.y0);
        box.Add(drawn.x1, drawn.y1);
    }
    return box;
}

void COrvikCadView::InvalidateModelBox(const ModelBox& box)
{
    if (!box.valid)
        return;
    // Logical to device pixels is a shift, the same for both corners.
    int dx = 0, dy = 0;
    LogicalToDevice(dx, dy);
    const int x0 = XToDevice(box.minX) + dx, y0 = YToDevice(box.minY) + dy;
    const int x1 = XToDevice(box.maxX) + dx, y1 = YToDevice(box.maxY) + dy;
    const platform::Rect r{std::min(x0, x1) - 10, std::min(y0, y1) - 10, std::max(x0, x1) + 10,
                           std::max(y0, y1) + 10};
    // The buffer tells the widget what it must show again.
    Buffer().Invalidate(r, true);
}

namespace {

// One side of the axis-parallel range frame from (x0, y0) to (x1, y1),
// cut to what can show in a client of w x h pixels. The start moves by
// whole dash periods only, so the dots fall where the uncut line puts them.
void FrameSide(platform::Dc& dc, int x0, int y0, int x1, int y1, int w, int h)
{
    constexpr int Period = 24;   // a multiple of every cosmetic dash period
    constexpr int Margin = 2 * Period;
    auto cut = [&](int& a, int& b, int size) {
        const int dir = b >= a ? 1 : -1;
        const long long lo = -Margin, hi = static_cast<long long>(size) + Margin;
        long long from = a, to = b;
        if (dir > 0 ? (to < lo || from > hi) : (from < lo || to > hi))
            return false;
        if (dir > 0 && from < lo)
            from += ((lo - from) / Period) * Period;
        if (dir < 0 && from > hi)
            from -= ((from - hi) / Period) * Period;
        if (dir > 0 && to > hi)
            to = hi;
        if (dir < 0 && to < lo)
            to = lo;
        a = static_cast<int>(from);
        b = static_cast<int>(to);
        return true;
    };
    if (y0 == y1) {
        if (y0 < -Margin || y0 > h + Margin || !cut(x0, x1, w))
            return;
    } else if (x0 == x1) {
        if (x0 < -Margin || x0 > w + Margin || !cut(y0, y1, h))
            return;
    }
    dc.MoveTo(x0, y0);
    dc.LineTo(x1, y1);
}

} // namespace

void COrvikCadView::DrawRangeAndOrigin(platform::Dc& dc)
{
    if (!GetDrawing())
        return;
    DrawSheetMarks(dc);
    if (ShowOriginMark == 2) {
        // Switching off: only the mark's square is drawn again.
        platform::Point q = SheetMarksAt().origin;
        LogicalToDevice(q.x, q.y);
        Buffer().Invalidate({q.x - 15, q.y - 15, q.x + 15, q.y + 15}, true);
        update();
    }
}

COrvikCadView::SheetMarks COrvikCadView::SheetMarksAt() const
{
    // The frame runs round the sheet (its lower left corner and twice the
    // origin's offset from a sheet at zero); the mark stands at the origin.
    const COrvikCadDoc* doc = GetDrawing();
    const double ox = doc->DrawingOrigin[0], oy = doc->DrawingOrigin[1];
    const double cx = ox + doc->ExtentsMin[0], cy = oy + doc->ExtentsMin[1];
    return {ToPixel(cx - ox, cy - oy), ToPixel(cx + ox, cy + oy), ToPixel(ox, oy)};
}

void COrvikCadView::DrawSheetMarks(platform::Dc& dc)
{
    const COrvikCadDoc* doc = GetDrawing();
    const SheetMarks at = SheetMarksAt();
    const COLORREF rangeColour = doc->DrawingSettingsBlock.DisplayColor(6);
    // Dots over whatever lies beneath, the gaps left as they are.
    const platform::BkMode oldMode = dc.SetBkMode(platform::BkMode::Transparent);

    // Switching the frame off (2) redraws the whole client from a cleared
    // background, so the frame is simply not drawn: painting it over in the
    // background colour would cut whatever lies under it.
    if (ShowDrawingRange == 1) {
        const platform::Pen old = dc.SelectPen(platform::Pen::Make(platform::PenStyle::Dot, 0, rangeColour));
        const platform::Point a = at.frameLow, b = at.frameHigh;
        // Sides in the order of one walk round the frame; a cut side starts
        // afresh, as GDI lets each LineTo start its own pattern.
        const int w = Buffer().Width() + FrameScrollX(), hgt = Buffer().Height() + FrameScrollY();
        FrameSide(dc, a.x, a.y, b.x, a.y, w, hgt);
        FrameSide(dc, b.x, a.y, b.x, b.y, w, hgt);
        FrameSide(dc, b.x, b.y, a.x, b.y, w, hgt);
        FrameSide(dc, a.x, b.y, a.x, a.y, w, hgt);
        dc.SelectPen(old);
    }
    if (ShowOriginMark && ShowOriginMark != 2) {
        const platform::Point p = at.origin;
        const platform::Pen old = dc.SelectPen(platform::Pen::Make(platform::PenStyle::Dot, 0, rangeColour));
        dc.MoveTo(p.x - 10, p.y);
        dc.LineTo(p.x + 10, p.y);
        dc.MoveTo(p.x, p.y - 10);
        dc.LineTo(p.x, p.y + 10);
        dc.SelectPen(old);
    }
    dc.SetBkMode(oldMode);
}

int COrvikCadView::ShownSheetMarks() const
{
    return (ShowDrawingRange == 1 ? 1 : 0) | (ShowOriginMark && ShowOriginMark != 2 ? 2 : 0);
}

platform::PainterDc* COrvikCadView::SheetMarksScreen(platform::Dc& dc)
{
    // Only on the view's own screen, which a paint would draw, and only over
    // what stays: an inverted figure drawn twice vanishes, marks drawn over
    // it would stay behind.
    if (dc.GetRop2() != platform::Rop2::CopyPen || !ShownSheetMarks() || !GetDrawing())
        return nullptr;
    if (&dc == owedMarks.dc)
        return owedMarks.dc;
    for (platform::ClientDc* live : liveClientDcs)
        if (live == &dc)
            return live;
    if (dc.Image() != &Buffer().Image())
        return nullptr;
    return dynamic_cast<platform::PainterDc*>(&dc);
}

std::vector<MarkCoverage::Mark> COrvikCadView::SheetMarkLines(const platform::Dc& dc) const
{
    const SheetMarks at = SheetMarksAt();
    const int shown = ShownSheetMarks();
    std::vector<MarkCoverage::Mark> lines;
    if (shown & 1) {
        const platform::Point a = dc.LPtoDP(at.frameLow), b = dc.LPtoDP(at.frameHigh);
        lines.push_back({true, a.y, a.x, b.x});
        lines.push_back({true, b.y, a.x, b.x});
        lines.push_back({false, a.x, a.y, b.y});
        lines.push_back({false, b.x, a.y, b.y});
    }
    if (shown & 2) {
        const platform::Point o = dc.LPtoDP(at.origin);
        lines.push_back({true, o.y, o.x - 10, o.x + 10});
        lines.push_back({false, o.x, o.y - 10, o.y + 10});
    }
    return lines;
}

void COrvikCadView::OweSheetMarks(platform::PainterDc& dc, const platform::Rect& touched)
{
    if (touched.IsEmpty())
        return;
    if (owedMarks.dc != &dc) {
        SettleSheetMarks();
        owedMarks.dc = &dc;
        owedMarks.at = SheetMarksAt();
        owedMarks.shown = ShownSheetMarks();
        owedMarks.covered.Start(SheetMarkLines(dc), dc.DeviceRect());
    }
    owedMarks.covered.Cover(touched);
    // Nothing says when a DC the view did not hand out goes.
    if (std::find(liveClientDcs.begin(), liveClientDcs.end(), &dc) == liveClientDcs.end())
        SettleSheetMarks();
}

void COrvikCadView::SettleSheetMarks()
{
    platform::PainterDc* dc = std::exchange(owedMarks.dc, nullptr);
    if (!dc)
        return;
    const std::vector<platform::Rect> stretches = owedMarks.covered.Take();
    // Marks that have moved since (a scroll, a zoom, the frame switched)
    // come with a paint of the whole view.
    if (stretches.empty() || !GetDrawing() || owedMarks.shown != ShownSheetMarks() ||
        !(owedMarks.at == SheetMarksAt()))
        return;
    dc->SaveDc();
    dc->SetRop2(platform::Rop2::CopyPen);
    for (const platform::Rect& r : stretches) {
        const platform::Point a = dc->DPtoLP({r.left, r.top}), b = dc->DPtoLP({r.right, r.bottom});
        dc->SaveDc();
        dc->IntersectClipRect(a.x, a.y, b.x, b.y);
        DrawSheetMarks(*dc);
        dc->RestoreDc();
    }
    dc->RestoreDc();
}

void COrvikCadView::SettleSheetMarks(platform::ClientDc& dc, bool released)
{
    if (owedMarks.dc == &dc)
        SettleSheetMarks();
    if (released)
        std::erase(liveClientDcs, &dc);
}
