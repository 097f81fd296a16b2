// The selection tool's drag outlines: what a move, handle or midpoint drag
// will produce, drawn in the selection colour as a not-XOR figure of the
// tool kit's rubber band while the button is held, and the magnet marker of
// handle and midpoint drags.

#include "edit_tools/SelectTool.h"
#include "model/EntityKinds.h"

#include "edit_tools/SelectToolDragRules.h"
#include "edit_tools/SelectToolPreviewShapes.h"
#include "model/Document.h"
#include "model/Settings.h"
#include "model/SplineSamples.h"
#include "view/OrvikCadView.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

// Short form of FigurePoint::Drawing, so the outline calls stay readable.
FigurePoint Drawing(double x, double y)
{
    return FigurePoint::Drawing(x, y);
}

} // namespace

GeoPoint CSelectTool::DragVector(const COrvikCadView* view, platform::Point from, platform::Point to)
{
    // Both screen points are mapped to the model before subtracting, so the vector is in model
    // units at the current zoom.
    return {view->XToModel(to.x) - view->XToModel(from.x), view->YToModel(to.y) - view->YToModel(from.y)};
}

void CSelectTool::StartDragAt(const COrvikCadView* view, platform::Point point)
{
    // The model anchor that DragVectorTo measures from. It has to be set before a drag's first
    // preview.
    m_dragFrom = {view->XToModel(point.x), view->YToModel(point.y)};
}

GeoPoint CSelectTool::DragVectorTo(const COrvikCadView* view, platform::Point to) const
{
    return {view->XToModel(to.x) - m_dragFrom.x, view->YToModel(to.y) - m_dragFrom.y};
}

void CSelectTool::DrawDragPreview(COrvikCadView* view, platform::Point point)
{
    if (!view)
        return;
    const COLORREF colour = view->GetStateColor(EntityState::Selected, 0);
    // Only the first call of a drag builds the outline as it was at the start and paints it. A
    // curve handle drag paints with NotXorPen; every other drag paints with CopyPen.
    if (m_previewShown == 0) {
        BuildDragOutline(view, point, true);
        const bool curve = m_dragKind == 1 && m_grabbedType == EntityType::Curve;
        m_outline.Paint(view, colour, curve ? platform::Rop2::NotXorPen : platform::Rop2::CopyPen);
    }
    // A move to the drawing point the outline stands for leaves it as it is.
    const GeoPoint at{view->XToModel(point.x), view->YToModel(point.y)};
    // On the first call m_previewShown is still 0, so the outline is rebuilt right away for the
    // current point. It is rebuilt again only when the cursor maps to another model point or the
    // outline is no longer shown in this view.
    if (!(m_previewShown != 0 && m_outline.ShownIn(view) && at.x == m_outlineAt.x && at.y == m_outlineAt.y)) {
        BuildDragOutline(view, point, false);
        m_outline.Show(view, colour);
        m_outlineAt = at;
    }
    m_previewShown = 1;
    // The magnet marker belongs to handle and midpoint drags only, never to whole-selection moves.
    if (MagnetEnabled && m_dragKind != 0)
        UpdateMagnetMarker(view, point, m_primary);
}

void CSelectTool::DrawMovePreview(COrvikCadView* view, platform::Point point)
{
    // The kind chooses which BuildDragOutline case runs and whether the magnet marker is drawn.
    m_dragKind = 0;
    DrawDragPreview(view, point);
}

void CSelectTool::DrawStretchPreview(COrvikCadView* view, platform::Point point)
{
    m_dragKind = 1;
    DrawDragPreview(view, point);
}

void CSelectTool::DrawMidpointDragPreview(COrvikCadView* view, platform::Point point)
{
    m_dragKind = 2;
    DrawDragPreview(view, point);
}

void CSelectTool::EndDragPreview()
{
    // The outline is erased from the screen before its pieces are dropped; clearing first would
    // leave nothing to erase.
    m_outline.Erase();
    m_outline.Clear();
}

void CSelectTool::RedrawToolFigures(COrvikCadView* view, platform::Dc& dc)
{
    // Paints the current outline into the given device context, for example when the view repaints
    // under a drag.
    if (view)
        m_outline.Redraw(view, dc);
}

void CSelectTool::BuildDragOutline(COrvikCadView* view, platform::Point point, bool first)
{
    switch (m_dragKind) {
    case 0: {
        // Built once where the drag starts; each move shows it displaced.
        if (first) {
            m_outline.Clear();
            BuildMoveOutline(view);
        }
        // The move outline is never rebuilt after the start: later calls only change its
        // displacement, so its cost does not grow with the number of moves.
        const GeoPoint d = first ? GeoPoint{} : DragVectorTo(view, point);
        m_outline.SetDisplacement(d.x, d.y);
        break;
    }
    case 1:
        m_outline.Clear();
        if (first) {
            // Checked once per drag; the moves then find it in constant time.
            m_reshaped.Clear();
            // The held entity is taken only when m_primary is still linked in the document list.
            // Otherwise m_reshaped stays empty and OutlineCurveHandle draws nothing.
            if (COrvikCadDoc* doc = view->GetDrawing(); doc && EntityIsLinked(doc->list, m_primary))
                m_reshaped.Hold(doc, m_primary);
            // The first build uses the tool's first input point; later builds use the cursor's
            // model point.
            BuildStretchOutline(view, X[0], Y[0]);
        }
        else
            BuildStretchOutline(view, view->XToModel(point.x), view->YToModel(point.y));
        break;
    case 2: {
        m_outline.Clear();
        const GeoPoint d = first ? GeoPoint{} : DragVectorTo(view, point);
        BuildMidpointOutline(view, d.x, d.y);
        break;
    }
    default:
        m_outline.Clear();
        break;
    }
}

void CSelectTool::BuildMoveOutline(COrvikCadView* view)
{
    COrvikCadDoc* doc = view->GetDrawing();
    if (!doc)
        return;
    for (const CEntity* e : doc->list.SelectedEntities()) {
        const DragKindRow* row = DragKindOf(e->type);
        // Kinds without a row or without a move outline member are skipped, and so is any source
        // for which MovedCopy gives nothing.
        if (!row || !row->moveOutline)
            continue;
        // The outline is the one of the copy the release will put in place,
        // where the drag starts.
        const std::optional<EntityCopy> copy = MovedCopy(*e, {0.0, 0.0});
        if (!copy)
            continue;
        // The copy keeps its source's owner, so an owned piece is drawn without the centre cross a
        // free-standing curve gets. The displacement passed is 0, because SetDisplacement shifts
        // the whole outline later.
        const CEntity moved = EntityOfCopy(*copy, e->owner);
        (this->*row->moveOutline)(view, &moved, 0.0, 0.0);
    }
}

void CSelectTool::BuildStretchOutline(COrvikCadView* view, double mx, double my)
{
    // A kind without its own handle outline falls back to OutlineHandleLines.
    const DragKindRow* row = DragKindOf(m_grabbedType);
    (this->*(row && row->handleOutline ? row->handleOutline : &CSelectTool::OutlineHandleLines))(view, {mx, my});
}

void CSelectTool::OutlineCurveHandle(COrvikCadView* view, GeoPoint m)
{
    // The curve the release will put in place.
    const CEntity* curve = m_reshaped.Get(view->GetDrawing());
    if (!curve)
        return;
    const std::optional<EntityCopy> copy = StretchLineOrSpline(view, *curve, m);
    if (!copy)
        return;
    // The number of points is the smaller of the copy's value count and the curve's ValueCount,
    // halved: 9 copy values against a count of 8 give 4 points.
    const std::size_t n = std::min<std::size_t>(copy->values.size(), ValueCount(*curve)) / 2;
    if (n == 0)
        return;
    std::vector<FigurePoint> points;
    for (const GeoPoint& p : SplineSamplePoints(copy->values.data(), n))
        points.push_back(FigurePoint::Drawing(p.x, p.y));
    m_outline.AddPolyline(std::move(points));
}

void CSelectTool::OutlineArcHandle(COrvikCadView*, GeoPoint m)
{
    // The arc's other end is (X[1], Y[1]) and its chord and height are X[2] and Y[2]. X[3] equal
    // to 1.0 marks the end as grabbed, and Y[3] is the subtype.
    const ArcHandleFigure f = ArcHandlePreview(m, {X[1], Y[1]}, X[2], Y[2], X[3] == 1.0, static_cast<int>(Y[3]));
    if (f.lineOnly) {
        m_outline.AddLine(Drawing(m.x, m.y), Drawing(X[1], Y[1]));
        return;
    }
    const double rad = 3.14159265358979323846 / 180.0;
    // The arc is given by its bounding square, top left (cx - r, cy + r), and by the points on the
    // circle at the start and end angles.
    m_outline.AddArc(Drawing(f.cx - f.r, f.cy + f.r), Drawing(f.cx + f.r, f.cy - f.r),
                     Drawing(f.cx + f.r * std::cos(f.startDeg * rad), f.cy + f.r * std::sin(f.startDeg * rad)),
                     Drawing(f.cx + f.r * std::cos(f.endDeg * rad), f.cy + f.r * std::sin(f.endDeg * rad)));
}

void CSelectTool::OutlineImageHandle(COrvikCadView*, GeoPoint m)
{
    // Left top to right bottom on screen.
    m_outline.AddRectangle(Drawing(std::min(m.x, X[1]), std::max(m.y, Y[1])),
                           Drawing(std::max(m.x, X[1]), std::min(m.y, Y[1])));
}

void CSelectTool::OutlineGroupHandle(COrvikCadView*, GeoPoint m)
{
    // Lines from the cursor to points 1 up to, but not including, min(InputPointCount,
    // MaxInputPoints). With 3 input points that gives points 1 and 2.
    for (int i = 1; i < std::min(InputPointCount, MaxInputPoints); ++i)
        m_outline.AddLine(Drawing(m.x, m.y), Drawing(X[i], Y[i]));
}

void CSelectTool::OutlineCircleHandle(COrvikCadView*, GeoPoint m)
{
    m_outline.AddLine(Drawing(m.x, m.y), Drawing(X[1], Y[1]));
    m_outline.AddDiameterCircle(Drawing(m.x, m.y), Drawing(X[1], Y[1]));
}

void CSelectTool::OutlineHandleLines(COrvikCadView*, GeoPoint m)
{
    // Unlike the group outline this bound is inclusive: with 3 input points it draws to points 1,
    // 2 and 3, provided MaxInputPoints is above 3.
    for (int i = 1; i <= std::min(InputPointCount, MaxInputPoints - 1); ++i)
        m_outline.AddLine(Drawing(m.x, m.y), Drawing(X[i], Y[i]));
}

void CSelectTool::BuildMidpointOutline(COrvikCadView*, double dx, double dy)
{
    // At least three input points are needed before the segment from 1 to 2 can be drawn.
    if (InputPointCount < 3)
        return;
    // The grabbed segment moves as a whole.
    m_outline.AddLine(Drawing(X[1] + dx, Y[1] + dy), Drawing(X[2] + dx, Y[2] + dy));
    // Each later pair moves only its first end, while its second stays fixed. With 7 input points
    // the pairs are (3, 4) and (5, 6).
    for (int i = 3; i + 1 < std::min(InputPointCount, MaxInputPoints); i += 2)
        m_outline.AddLine(Drawing(X[i] + dx, Y[i] + dy), Drawing(X[i + 1], Y[i + 1]));
}
