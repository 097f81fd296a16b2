// The tool base's work on the view: the magnet marker, the point of a click,
// undo with its repainting, the shared bodies and prompts.

#include "view/DrawTool.h"

#include "view/FrameHost.h"
#include "view/StepExit.h"
#include "view/OrvikCadView.h"
#include "view/ViewDispatch.h"
#include "model/Document.h"
#include "model/EditDoor.h"
#include "model/EntityBox.h"
#include "model/Settings.h"
#include "model/SnapPointList.h"
#include "toolkit/ToolEdit.h"
#include "view/ToolState.h"

#include <vector>

void CDrawTool::OnLButtonUp(COrvikCadView*, unsigned, platform::Point*)
{
    ReleaseViewCapture();
}

// ---- the step's own piece, and undo ----

void CDrawTool::KeepStepPiece(COrvikCadView* view, const CEntity* piece, double fromX, double fromY, double toX,
                              double toY)
{
    const COrvikCadDoc* doc = view ? view->GetDrawing() : nullptr;
    if (!doc || !piece) {
        ForgetStepPiece();
        return;
    }
    stepPiece_ = {&doc->list, piece, piece->serial, {fromX, fromY}, {toX, toY}};
}

bool CDrawTool::UndoMovesStepPiece(const COrvikCadView* view) const
{
    const COrvikCadDoc* doc = view ? view->GetDrawing() : nullptr;
    if (InputPointCount <= 0 || !doc || !stepPiece_.entity || stepPiece_.list != &doc->list)
        return false;
    bool comesBack = false;
    // The entity the undo moves is in the list or in its undo step, so it
    // may be read; the piece itself may have been freed long since.
    const CEntity* moved = LoneUndoEntity(doc->list, comesBack);
    return moved && moved == stepPiece_.entity && moved->serial == stepPiece_.serial;
}

bool CDrawTool::KeepsStepOver(COrvikCadView*, unsigned) const
{
    return false;
}

bool CDrawTool::StepUnderWay() const
{
    return InputPointCount > 0 || SelectionArmed != 0 || TextBoxOpen != 0 || ButtonDownPending != 0;
}

std::vector<const CEntity*> CDrawTool::HeldForNextClick(const COrvikCadView*) const
{
    return {};
}

void CDrawTool::ListHeld(const COrvikCadView* view, std::span<const HeldEntity> held,
                         std::vector<const CEntity*>& out)
{
    const COrvikCadDoc* doc = view ? view->GetDrawing() : nullptr;
    if (!doc)
        return;
    for (const HeldEntity& h : held)
        if (const CEntity* e = h.Get(doc))
            out.push_back(e);
}

void CDrawTool::GoOnFrom(COrvikCadView*, double, double) {}

void CDrawTool::Undo(COrvikCadView* view)
{
    COrvikCadDoc* doc = view ? view->GetDrawing() : nullptr;
    // Nothing to take back leaves the step as it is.
    if (!doc || !EditDoor::CanUndo(*doc))
        return;
    // With no step under way the undo is the drawing's alone: the tool,
    // and the selection the user holds, stay as they are; only a marker
    // that may stand for a snap point the undo takes away goes.
    const bool stepUnderWay = StepUnderWay();
    bool pieceComesBack = false;
    const bool ownPiece =
        stepUnderWay && UndoMovesStepPiece(view) && LoneUndoEntity(doc->list, pieceComesBack);
    if (!stepUnderWay) {
        EraseMagnetMarker(view);
    } else if (StepExitOfUndo(ownPiece) == StepExit::Ends) {
        view->OnToolReset();
        ForgetStepPiece();
    }
    // What goes and what comes back is repainted where it lies, so that
    // the paint draws it as it draws everything: in its order of layers
    // (the current one over the others) and of the list, nothing of a
    // hidden layer. A long run repaints one area round all of it, and the
    // whole view once that area covers it (or a line without ends, which
    // crosses the view wherever it is stored, comes or goes).
    constexpr std::size_t MostRepaintedOneByOne = 256;
    std::vector<const CEntity*> touched;
    std::size_t count = 0;
    ModelBox around;
    bool whole = false;
    const ViewMapping::Rect shown = view->Mapping().VisibleRect();
    auto repaint = [view, &touched, &count, &around, &whole, &shown](const CEntity* e) {
        if (whole)
            return;
        if (e->type == EntityType::HorizontalInfiniteLine || e->type == EntityType::VerticalInfiniteLine ||
            e->type == EntityType::InfiniteLine) {
            whole = true;
            return;
        }
        around.Add(view->EntityEraseBox(*e));
        if (++count <= MostRepaintedOneByOne) {
            touched.push_back(e);
            return;
        }
        if (count % MostRepaintedOneByOne == 0 && around.valid && around.minX <= shown.x0 &&
            around.minY <= shown.y0 && around.maxX >= shown.x1 && around.maxY >= shown.y1)
            whole = true;
    };
    UndoDrawing(
        *doc, [&repaint](CEntity* e) { repaint(e); },
        [view, &repaint](CEntity* e) {
            if (view->LayerShown(e->layer))
                repaint(e);
        });
    if (whole) {
        view->Buffer().InvalidateAll(true);
        view->update();
    } else if (count > MostRepaintedOneByOne) {
        view->InvalidateModelBox(around);
    } else {
        for (const CEntity* e : touched)
            view->InvalidateEntity(e);
    }
    if (ownPiece) {
        const double* at = pieceComesBack ? stepPiece_.to : stepPiece_.from;
        GoOnFrom(view, at[0], at[1]);
    }
}

void CDrawTool::ClearSelection(COrvikCadView* view)
{
    COrvikCadDoc* doc = view ? view->GetDrawing() : nullptr;
    if (!SelectionArmed || !doc)
        return;
    auto dc = view->GetClientDc();
    for (CEntity* e = doc->list.first; e; e = e->next) {
        if (e->state == EntityState::Selected) {
            e->state = EntityState::Normal;
            view->DrawEntity(*dc, e, EntityState::Normal);
        }
    }
}

void CDrawTool::RecordRop2(COrvikCadView* view)
{
    if (!view)
        return;
    auto dc = view->GetClientDc();
    savedRop2 = static_cast<int>(dc->GetRop2());
}

void CDrawTool::FocusMainOptionBox()
{
    if (CFrameHost* frame = AfxGetFrameHost())
        frame->FocusOperationBox();
}

void CDrawTool::Prompt(const char* utf8, bool warning)
{
    ShowPrompt(utf8, warning);
}

platform::Point CDrawTool::PreviewPoint(const COrvikCadView* view, double x, double y)
{
    // The mapping clamps before it makes integers, so a centre far away
    // (a nearly straight three-point arc) still gives a usable pixel.
    return {view->XToDevice(x), view->YToDevice(y)};
}

GeoPoint CDrawTool::DrawingPoint(const COrvikCadView* view, platform::Point p)
{
    return {view->XToModel(p.x), view->YToModel(p.y)};
}

// ---- the magnet marker ----

void CDrawTool::DrawMarkerOn(platform::Dc& dc, int kind, platform::Point at)
{
    const platform::Rop2 kept = dc.SetRop2(platform::Rop2::NotXorPen);
    const platform::Pen oldPen = dc.SelectPen(platform::Pen::Make(platform::PenStyle::Solid, 1, altColor));
    const platform::Brush oldBrush = dc.SelectBrush(platform::Brush::NullBrush());
    const int x = at.x, y = at.y;
    if (kind == SnapKind::Intersection)
        dc.Ellipse(x - 5, y - 5, x + 5, y + 5);
    else
        dc.Rectangle(x - 4, y - 4, x + 4, y + 4);
    dc.SelectBrush(oldBrush);
    dc.SelectPen(oldPen);
    dc.SetRop2(kept);
}

void CDrawTool::DrawMarker(COrvikCadView* view, int kind, platform::Point at)
{
    auto dc = view->GetClientDc();
    DrawMarkerOn(*dc, kind, at);
}

void CDrawTool::RedrawMagnetMarker(COrvikCadView* view, platform::Dc& dc)
{
    if (magnetKind == 0 || !view || markerView_.data() != static_cast<QWidget*>(view))
        return;
    // A scroll or a zoom repaints the view whole: the marker comes back at
    // its snap point, and is erased there.
    markerShownAt_ = PreviewPoint(view, markerPoint[0], markerPoint[1]);
    DrawMarkerOn(dc, magnetKind, markerShownAt_);
}

void CDrawTool::EraseMagnetMarker(COrvikCadView* view)
{
    (void)view;
    if (magnetKind == 0)
        return;
    if (auto* shown = static_cast<COrvikCadView*>(markerView_.data()))
        DrawMarker(shown, magnetKind, markerShownAt_);
    magnetKind = 0;
    markerView_.clear();
}

void CDrawTool::ForgetMagnetMarker(const COrvikCadView* view)
{
    if (magnetKind != 0 && (!markerView_ || markerView_.data() == static_cast<const QWidget*>(view))) {
        magnetKind = 0;
        markerView_.clear();
    }
}

void CDrawTool::UpdateMagnetMarker(COrvikCadView* view, platform::Point point, const CEntity* except)
{
    if (!MagnetEnabled || !view)
        return;
    // A marker left in another window goes first: its pixels are there.
    if (magnetKind != 0 && markerView_.data() != static_cast<QWidget*>(view))
        EraseMagnetMarker(view);

    double x = 0.0, y = 0.0;
    const int k = except ? view->FindNearestSnapPointExcept(point.x, point.y, x, y, except)
                         : view->FindNearestSnapPoint(point.x, point.y, x, y);
    if (k == -1 && magnetKind == 0)
        return;
    if (k == magnetKind) {
        // The same kind: the marker stays while the cursor is near it, even
        // over another point of that kind. Where snap points lie closer
        // than the radius all over (dense crossings), the kind never
        // changes, so a marker the cursor has left behind moves to the
        // nearest point at once.
        if (k == 0 || MarkerWithinReach(view, point))
            return;
        EraseMagnetMarker(view);
    } else if (magnetKind != 0) {
        // The kind changed: this move only takes the old marker away.
        EraseMagnetMarker(view);
        return;
    }
    markerShownAt_ = PreviewPoint(view, x, y);
    DrawMarker(view, k, markerShownAt_);
    markerPoint[0] = x;
    markerPoint[1] = y;
    magnetKind = k;
    markerView_ = view;
}

bool CDrawTool::MarkerWithinReach(const COrvikCadView* view, platform::Point point) const
{
    return magnetKind != 0 && view && markerView_.data() == static_cast<const QWidget*>(view) &&
           view->WithinSnapPixels(markerPoint[0], markerPoint[1], point.x, point.y);
}

CDrawTool::PointSource CDrawTool::ClickPoint(COrvikCadView* view, platform::Point point, int filter, double& x,
                                             double& y)
{
    if (MarkerWithinReach(view, point)) {
        x = markerPoint[0];
        y = markerPoint[1];
        return PointSource::Marker;
    }
    double px = 0.0, py = 0.0;
    if (view->PickEntity(MagnetEnabled ? filter : -999, point.x, point.y, px, py)) {
        x = px;
        y = py;
        return PointSource::Pick;
    }
    x = view->XToModel(point.x);
    y = view->YToModel(point.y);
    return PointSource::Raw;
}

CDrawTool::TakenPoint CDrawTool::TakePoint(COrvikCadView* view, platform::Point point, int filter)
{
    TakenPoint t;
    t.source = ClickPoint(view, point, filter, t.x, t.y);
    switch (t.source) {
    case PointSource::Marker:
        // Where the marked point lies now, whatever scrolled since.
        t.view = PreviewPoint(view, t.x, t.y);
        break;
    case PointSource::Pick:
        t.view = PreviewPoint(view, t.x, t.y);
        break;
    case PointSource::Raw:
        t.view = point;
        break;
    }
    return t;
}

CDrawTool::TakenPoint CDrawTool::TypedPoint(const COrvikCadView* view, double x, double y)
{
    TakenPoint t;
    t.x = x;
    t.y = y;
    t.view = PreviewPoint(view, x, y);
    t.typed = true;
    return t;
}
