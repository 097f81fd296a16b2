// COrvikCadView: painting a drawing. OnDraw runs two passes over the visible
// entities (other layers first, the current layer over them) through an
// entity renderer made with the screen's mapping; a printing DC gets one
// with the page's own mapping, so the screen's mapping is never touched. The
// view's drawers forward to a renderer made for the screen.

#include "view/OrvikCadView.h"
#include "view/DrawTool.h"
#include "view/ToolList.h"

#include "model/DimensionMarks.h"
#include "model/Document.h"
#include "model/Settings.h"
#include "platform/Ui.h"

#include <QTimer>

#include <algorithm>
#include <iterator>

namespace {

// Pixels the drawers may reach beyond an entity's box: the barbs of a
// terminator of fixed size, which stand on its tip and may point away from
// the rest of the entity, and less than that the dots of terminators, half
// a thick pen, grips and point marks; one more for rounding to pixels.
constexpr int CullMarginPixels =
    std::max(*std::max_element(std::begin(DimArrowLengthTable), std::end(DimArrowLengthTable)),
             *std::max_element(std::begin(DimDotRadiusTable), std::end(DimDotRadiusTable))) +
    1;

} // namespace

RenderSettings COrvikCadView::RenderState() const
{
    RenderSettings s;
    s.colors = colors;
    s.layerState = layerState;
    s.currentLayer = currentLayer;
    s.printerPxPerMm = printerPxPerMm;
    s.printing = printing != 0;
    s.exporting = exporting != 0;
    s.onSheet = exporting != ExportMetafile;
    s.frameScrollX = FrameScrollX();
    s.frameScrollY = FrameScrollY();
    return s;
}

EntityRenderer COrvikCadView::Renderer(platform::Dc& dc) const
{
    RenderSettings settings = RenderState();
    PictureReads(settings, dc);
    return EntityRenderer(dc, Mapping(), settings, GetDrawing());
}

// ---- passes ----

void COrvikCadView::OnDraw(platform::Dc& dc)
{
    COrvikCadDoc* doc = GetDrawing();
    if (!doc)
        return;
    // The scale read-out is set where the drawing's scale changes (update,
    // activation, drawing information); the paint only maps by it.
    scale = doc->header.scale;

    const COLORREF oldBackground = colors[0];
    for (int i = 0; i < 6; ++i)
        colors[i] = doc->DrawingSettingsBlock.DisplayColor(i);
    colors[6] = doc->DrawingSettingsBlock.DisplayColor(7);
    // A page or a metafile takes no sheet: only the screen is filled with it.
    if ((colors[0] != oldBackground || forceErase) && !dc.IsPrinting() && exporting != ExportMetafile)
        dc.FillRect(dc.GetClipBox(), platform::Brush::Solid(colors[0]));

    if (dc.IsPrinting()) {
        // The page has its own mapping and printed widths.
        const PrinterSetup page = PrinterMapping(dc);
        printing = 1;
        RenderSettings settings = RenderState();
        settings.printerPxPerMm = page.pxPerMm;
        PictureReads(settings, dc);
        EntityRenderer renderer(dc, page.mapping, settings, doc);
        VisibleEntities(page.mapping, visibleScratch);
        renderer.DrawPass(visibleScratch, 0);
        renderer.DrawPass(visibleScratch, 1);
        TellOverfullHatches(renderer);
        return;
    }
    printing = 0;
    if (doc->list.first) {
        ComputeVisibleRect();
        EntityRenderer renderer = Renderer(dc);
        // A paint of part of the view draws what can reach into that part.
        const platform::Rect painted = dc.GetClipBox();
        VisibleEntities(renderer.Mapping(), visibleScratch, &painted);
        renderer.DrawPasses(visibleScratch);
        TellOverfullHatches(renderer);
    }
    if (ShowDrawingRange || ShowOriginMark)
        DrawRangeAndOrigin(dc);
}

void COrvikCadView::VisibleEntities(const ViewMapping& mapping, std::vector<CEntity*>& out,
                                    const platform::Rect* painted)
{
    COrvikCadDoc* doc = GetDrawing();
    out.clear();
    entityIndex.SetMarkReach(DimArrowScaleMode == 1 ? DimScaledMarkReach * mapping.MappingScale() : 0.0);
    entityIndex.Sync(doc->list, &doc->preparedIndex);
    indexPaintedAt = doc->list.generation;
    const ViewMapping::Rect v = mapping.VisibleRect();
    const double m = CullMarginPixels / mapping.MappingZoom() * mapping.MappingScale();
    EntityIndex::Box rect{v.x0 - m, v.y0 - m, v.x1 + m, v.y1 + m};
    bool wholeView = true;
    if (painted && !painted->IsEmpty()) {
        // The painted pixels in the model, a pixel more for the rounding of
        // the mapping, and what the drawers reach beyond a box.
        const double p = m + 1 / mapping.MappingZoom() * mapping.MappingScale();
        const EntityIndex::Box area{mapping.XToModel(painted->left) - p, mapping.YToModel(painted->bottom) - p,
                                    mapping.XToModel(painted->right) + p, mapping.YToModel(painted->top) + p};
        if (area.x0 > rect.x0 || area.y0 > rect.y0 || area.x1 < rect.x1 || area.y1 < rect.y1) {
            wholeView = false;
            rect = {std::max(rect.x0, area.x0), std::max(rect.y0, area.y0), std::min(rect.x1, area.x1),
                    std::min(rect.y1, area.y1)};
            if (!(rect.x0 <= rect.x1 && rect.y0 <= rect.y1))
                rect = area;
        }
    }
    if (entityIndex.Size() < cullThreshold || entityIndex.Covers(rect)) {
        for (CEntity* e = doc->list.first; e; e = e->next)
            out.push_back(e);
        return;
    }
    // The view's answer is kept for the paint after the next edit; a part's
    // answer serves its one paint.
    entityIndex.Query(rect, out, wholeView);
}

void COrvikCadView::DrawAll(platform::Dc& dc, int pass)
{
    COrvikCadDoc* doc = GetDrawing();
    if (!doc || !doc->list.first)
        return;
    ComputeVisibleRect();
    EntityRenderer renderer = Renderer(dc);
    VisibleEntities(renderer.Mapping(), visibleScratch);
    renderer.DrawPass(visibleScratch, pass);
    TellOverfullHatches(renderer);
}

void COrvikCadView::TellOverfullHatches(const EntityRenderer& renderer)
{
    if (renderer.OverfullHatches() == 0 || overfullHatchesTold)
        return;
    overfullHatchesTold = true;
    // A message box from a paint would come back at every repaint and run
    // a modal loop inside it: the view tells once the paint has returned.
    QTimer::singleShot(0, this, [this] {
        platform::beep(1);
        platform::messageBox(QStringLiteral("20図形要素選択領域個数オーバーエラー"), QString(), MB_OK, this);
    });
}

// One entity or chain drawn on the screen between paints looks as a paint
// draws it: its drawer sets up the DC as in a paint (SelectDrawerPen), and
// the frame and origin mark, which a paint draws over the entities, come
// back over what was drawn (OweSheetMarks).

bool COrvikCadView::LayerShown(int16_t layer) const
{
    return ::LayerShown(layerState, currentLayer, layer);
}

void COrvikCadView::LiftMagnetMarker()
{
    // The marker is inverted over the screen: an entity drawn over it and
    // the marker erased afterwards would flip the entity's pixels under its
    // outline. It goes first; the next mouse move shows it again.
    if (CDrawTool* tool = FindCurrentTool())
        tool->EraseMagnetMarker(this);
}

void COrvikCadView::DrawEntity(platform::Dc& dc, CEntity* entity, int state)
{
    if (!entity)
        return;
    LiftMagnetMarker();
    if (state != entity->state)
        stepMarks[entity] = StepMark{entity->slot, entity->serial, state};
    else if (!stepMarks.empty())
        stepMarks.erase(entity);
    ComputeVisibleRect();
    platform::PainterDc* screen = SheetMarksScreen(dc);
    if (screen)
        screen->TakeTally();
    Renderer(dc).DrawEntity(entity, state);
    if (screen)
        OweSheetMarks(*screen, screen->TakeTally());
}

CEntity* COrvikCadView::DrawEntityChain(platform::Dc& dc, CEntity* head)
{
    if (!head)
        return nullptr;
    LiftMagnetMarker();
    ComputeVisibleRect();
    platform::PainterDc* screen = SheetMarksScreen(dc);
    if (screen)
        screen->TakeTally();
    Renderer(dc).DrawChain(head);
    if (screen)
        OweSheetMarks(*screen, screen->TakeTally());
    return head;
}

// ---- the drawers, forwarded ----

void COrvikCadView::Dispatch(platform::Dc& dc, CEntity* e, int state)
{
    Renderer(dc).Dispatch(e, state);
}

void COrvikCadView::DrawPoint(platform::Dc& dc, const CEntity* e, int state)
{
    Renderer(dc).DrawPoint(e, state);
}

void COrvikCadView::DrawGrid(platform::Dc& dc, const CEntity* grid, int /*show*/)
{
    Renderer(dc).DrawGrid(grid);
}

void COrvikCadView::DrawLine(platform::Dc& dc, const CEntity* e, int state)
{
    Renderer(dc).DrawLine(e, state);
}

void COrvikCadView::DrawAxisLine(platform::Dc& dc, const CEntity* e, int state)
{
    Renderer(dc).DrawAxisLine(e, state);
}

void COrvikCadView::DrawSpline(platform::Dc& dc, const CEntity* e, int state)
{
    Renderer(dc).DrawSpline(e, state);
}

void COrvikCadView::DrawFreeCurve(platform::Dc& dc, const CEntity* e, int state)
{
    Renderer(dc).DrawFreeCurve(e, state);
}

void COrvikCadView::DrawCircleOrArc(platform::Dc& dc, const CEntity* e, int state)
{
    Renderer(dc).DrawCircleOrArc(e, state);
}

void COrvikCadView::DrawEllipse(platform::Dc& dc, const CEntity* e, int state)
{
    Renderer(dc).DrawEllipse(e, state);
}

void COrvikCadView::DrawEllipticArc(platform::Dc& dc, const CEntity* e, int state)
{
    Renderer(dc).DrawEllipticArc(e, state);
}

void COrvikCadView::DrawPolyline(platform::Dc& dc, const CEntity* e, int state)
{
    Renderer(dc).DrawPolyline(e, state);
}

void COrvikCadView::DrawText(platform::Dc& dc, const CEntity* e, int state)
{
    Renderer(dc).DrawText(e, state);
}

void COrvikCadView::DrawLeaderText(platform::Dc& dc, const CEntity* e, int state)
{
    Renderer(dc).DrawLeaderText(e, state);
}

void COrvikCadView::DrawDimension(platform::Dc& dc, const CEntity* e, int state)
{
    Renderer(dc).DrawDimension(e, state);
}

void COrvikCadView::DrawTerminator(platform::Dc& dc, int kind, int dotIndex, int arrowIndex, int state,
                                   COLORREF colour, int penWidth, double tipX, double tipY, double fromX,
                                   double fromY)
{
    Renderer(dc).DrawTerminator(kind, dotIndex, arrowIndex, state, colour, penWidth, tipX, tipY, fromX, fromY);
}

void COrvikCadView::DrawTerminatorScaled(platform::Dc& dc, int kind, int dotIndex, int arrowIndex, int state,
                                         COLORREF colour, int penWidth, double tipX, double tipY, double fromX,
                                         double fromY)
{
    Renderer(dc).DrawTerminatorScaled(kind, dotIndex, arrowIndex, state, colour, penWidth, tipX, tipY, fromX,
                                      fromY);
}

void COrvikCadView::DrawFill(platform::Dc& dc, const CEntity* e, int state)
{
    Renderer(dc).DrawFill(e, state);
}

void COrvikCadView::DrawImage(platform::Dc& dc, const CEntity* e, int state)
{
    Renderer(dc).DrawImage(e, state);
}

void COrvikCadView::DrawHatch(platform::Dc& dc, const CEntity* e, int state)
{
    Renderer(dc).DrawHatch(e, state);
}

void COrvikCadView::DrawGrip(platform::Dc& dc, double x, double y)
{
    Renderer(dc).DrawGrip(x, y);
}

void COrvikCadView::DrawMidpointGrip(const CEntity* entity, platform::Dc& dc)
{
    Renderer(dc).DrawMidpointGrip(entity);
}

void COrvikCadView::DrawGrips(platform::Dc& dc, const CEntity* entity)
{
    Renderer(dc).DrawGrips(entity);
}

void COrvikCadView::StrokePathWithPen(platform::Dc& dc, COLORREF colour, int width)
{
    Renderer(dc).StrokePathWithPen(colour, width);
}
