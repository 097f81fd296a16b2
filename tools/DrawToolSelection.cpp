// The tool base's selection services: the cross marker, the drag rectangle,
// rectangles put in order, selecting what lies inside a model rectangle,
// taking such a selection back, and highlighting a dimension's members.

#include "view/DrawTool.h"

#include "view/OrvikCadView.h"
#include "model/Document.h"
#include "model/SnapPointList.h"
#include "model/Utilities.h"
#include "view/ToolState.h"
#include "toolkit/KindRows.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

// Draws a plus sign centred on (x, y) with the dc's current pen and raster operation: a horizontal
// stroke from x-4 to x+5 and a vertical one from y-4 to y+5.
void CDrawTool::DrawCrossMarker(platform::Dc& dc, int x, int y)
{
    dc.MoveTo(x - 4, y);
    dc.LineTo(x + 5, y);
    dc.MoveTo(x, y - 4);
    dc.LineTo(x, y + 5);
}

namespace {

// The rectangle between two view points, in order.
void ViewRect(platform::Point a, platform::Point b, int& x1, int& y1, int& x2, int& y2)
{
    // Copies the two points and then orders them, so the results always satisfy x1 <= x2 and y1 <=
    // y2, whichever corner the drag started from.
    x1 = a.x;
    y1 = a.y;
    x2 = b.x;
    y2 = b.y;
    CDrawTool::NormalizeRect(x1, y1, x2, y2);
}

void DrawRectLines(platform::Dc& dc, int x1, int y1, int x2, int y2)
{
    // Closes the outline by returning to its first corner; under NotXorPen, drawing the same
    // outline a second time erases it.
    dc.MoveTo(x1, y1);
    dc.LineTo(x2, y1);
    dc.LineTo(x2, y2);
    dc.LineTo(x1, y2);
    dc.LineTo(x1, y1);
}

} // namespace

void CDrawTool::BeginDragRect(const COrvikCadView* view, platform::Point press)
{
    // Both corners start at the press, so the first rectangle is empty; they are kept in model
    // coordinates, so the rectangle follows a scroll or zoom.
    dragFrom = dragTo = DrawingPoint(view, press);
}

bool CDrawTool::DragWithin(const COrvikCadView* view, int pixels) const
{
    const platform::Point from = PreviewPoint(view, dragFrom.x, dragFrom.y);
    const platform::Point to = PreviewPoint(view, dragTo.x, dragTo.y);
    // Both spans must be strictly below the limit: with pixels 3, corners at (10,10) and (12,14)
    // give dx 2 but dy 4, so the result is false.
    return std::abs(to.x - from.x) < pixels && std::abs(to.y - from.y) < pixels;
}

void CDrawTool::DrawDragRect(COrvikCadView* view, platform::Point point, int which)
{
    // Without a view nothing is drawn and dragTo stays as it was.
    if (!view)
        return;
    auto dc = view->GetClientDc();
    dc->SetRop2(platform::Rop2::NotXorPen);
    const platform::Pen oldPen =
        dc->SelectPen(platform::Pen::Make(platform::PenStyle::Dot, 1, which != 0 ? xorColor : altColor));
    const platform::Point from = PreviewPoint(view, dragFrom.x, dragFrom.y);
    int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    // When an outline is already shown, it is drawn again to erase it before dragTo moves to the
    // new point; on a first call dragTo keeps its earlier value and point is not used.
    if (XorPreviewShown == 1) {
        ViewRect(from, PreviewPoint(view, dragTo.x, dragTo.y), x1, y1, x2, y2);
        DrawRectLines(*dc, x1, y1, x2, y2);
        dragTo = DrawingPoint(view, point);
    }
    ViewRect(from, PreviewPoint(view, dragTo.x, dragTo.y), x1, y1, x2, y2);
    DrawRectLines(*dc, x1, y1, x2, y2);
    // The next call treats this outline as the one on screen and erases it first.
    XorPreviewShown = 1;
    dc->SelectPen(oldPen);
    // Puts back the mode saved by RecordRop2; a saved 0 falls back to CopyPen.
    dc->SetRop2(static_cast<platform::Rop2>(savedRop2 ? savedRop2 : static_cast<int>(platform::Rop2::CopyPen)));
}

// Each axis is ordered on its own: (5, 2, 1, 8) becomes (1, 2, 5, 8).
void CDrawTool::NormalizeRect(int& x1, int& y1, int& x2, int& y2)
{
    if (x1 > x2)
        std::swap(x1, x2);
    if (y1 > y2)
        std::swap(y1, y2);
}

void CDrawTool::NormalizeWorldRect(double& x1, double& y1, double& x2, double& y2)
{
    if (x1 > x2)
        std::swap(x1, x2);
    if (y1 > y2)
        std::swap(y1, y2);
}

namespace {

// These adapters give the text, leader and hatch tests the table's common signature; the text
// tests also receive the character count of the entity's text from CountMbcsChars.
int TextInRect(const WorldRect& r, const CEntity* e)
{
    return CDrawTool::IsTextInRect(r, CountMbcsChars(e->text), e);
}

int LeaderTextInRect(const WorldRect& r, const CEntity* e)
{
    return CDrawTool::IsLeaderTextInRect(r, CountMbcsChars(e->text), e);
}

// Fill passes 1 to IsHatchInRect and hatch passes 0.
int FillInRect(const WorldRect& r, const CEntity* e)
{
    return CDrawTool::IsHatchInRect(1, r, e);
}

int HatchInRect(const WorldRect& r, const CEntity* e)
{
    return CDrawTool::IsHatchInRect(0, r, e);
}

// The kinds a rectangle can take, each with its test. The grid, infinite
// lines, dimensions and group headers have none: a rectangle never takes
// them.
struct InsideRow {
    // The entity type this row matches.
    int16_t type;
    // Returns nonzero when the entity counts as lying inside the rectangle.
    int (*inside)(const WorldRect&, const CEntity*);
};
// Some kinds share a test: an image uses the line test, an elliptic arc the ellipse test, and
// freehand curves and polygons the point-list test.
constexpr InsideRow InsideRows[] = {{EntityType::Point, &CDrawTool::IsPointInRect},
                                    {EntityType::Line, &CDrawTool::IsLineInRect},
                                    {EntityType::Image, &CDrawTool::IsLineInRect},
                                    {EntityType::Curve, &CDrawTool::IsSplineInRect},
                                    {EntityType::FreehandCurve, &CDrawTool::IsPointListInRect},
                                    {EntityType::Polygon, &CDrawTool::IsPointListInRect},
                                    {EntityType::Circle, &CDrawTool::IsCircleInRect},
                                    {EntityType::Arc, &CDrawTool::IsArcInRect},
                                    {EntityType::Ellipse, &CDrawTool::IsEllipseInRect},
                                    {EntityType::EllipticArc, &CDrawTool::IsEllipseInRect},
                                    {EntityType::Text, &TextInRect},
                                    {EntityType::LeaderText, &LeaderTextInRect},
                                    {EntityType::Fill, &FillInRect},
                                    {EntityType::Hatch, &HatchInRect}};

} // namespace

int CDrawTool::IsInsideRect(const WorldRect& r, const CEntity* e)
{
    // A type with no row counts as outside, so it gives 0.
    const InsideRow* row = FindKindRow(InsideRows, e->type);
    return row ? row->inside(r, e) : 0;
}

int CDrawTool::SelectInRect(COrvikCadView* view, double xmin, double ymin, double xmax, double ymax, int state)
{
    COrvikCadDoc* doc = view ? view->GetDrawing() : nullptr;
    if (!doc)
        return 0;
    // The bounds are used as given, so the caller orders them first, for example with
    // NormalizeWorldRect.
    const WorldRect r{xmin, ymin, xmax, ymax};
    auto dc = view->GetClientDc();
    int any = 0;
    for (CEntity* e = doc->list.first; e; e = e->next) {
        // Only entities on the view's current layer can be taken.
        if (e->layer != static_cast<int>(view->currentLayer) || !IsInsideRect(r, e))
            continue;
        // The result is 1 as soon as any entity matches and 0 when none does.
        any = 1;
        doc->list.SetState(e, static_cast<int16_t>(state));
        view->DrawEntity(*dc, e, state);
        CEntity* owner = e->owner;
        // A member of a dimension that is still Normal also brings in its whole dimension: the
        // members are highlighted, then the dimension takes the state. When state is not Normal,
        // later members of the same dimension skip this step, because the dimension has left
        // Normal.
        if (owner && owner->type == EntityType::Dimension && owner->state == EntityState::Normal) {
            HighlightMembersOn(view, *dc, owner);
            doc->list.SetState(owner, static_cast<int16_t>(state));
            view->DrawEntity(*dc, owner, state);
        }
    }
    return any;
}

// Returns each current-layer entity in the given state to Normal, queues it for repaint rather
// than drawing it at once, and sets its snap points' state to 0.
void CDrawTool::DeselectAll(COrvikCadView* view, int state)
{
    COrvikCadDoc* doc = view ? view->GetDrawing() : nullptr;
    if (!doc)
        return;
    for (CEntity* e = doc->list.first; e; e = e->next) {
        if (e->layer != static_cast<int>(view->currentLayer) || e->state != state)
            continue;
        e->state = EntityState::Normal;
        view->InvalidateEntity(e);
        doc->snaps.SetEntityPointState(e, 0);
    }
}

void CDrawTool::HighlightMembers(COrvikCadView* view, CEntity* owner)
{
    // Does nothing for a null view or owner; HighlightMembersOn makes no such check itself.
    if (!view || !owner)
        return;
    auto dc = view->GetClientDc();
    HighlightMembersOn(view, *dc, owner);
}

void CDrawTool::HighlightMembersOn(COrvikCadView* view, platform::Dc& dc, CEntity* owner)
{
    // Members are expected to follow their owner directly in the list: the walk stops at the first
    // entity with another owner, so any member outside that run is left as it is.
    for (CEntity* e = owner->next; e && e->owner == owner; e = e->next) {
        e->state = EntityState::Highlighted;
        view->DrawEntity(dc, e, EntityState::Highlighted);
    }
}
