// EntityRenderer: the passes over a drawing, the dispatch to the drawers,
// how an entity looks (state, colour, pen), printed widths and outlines, and
// the grips of selected entities.

#include "view/EntityRenderer.h"

#include "model/DefaultPalette.h"
#include "model/Document.h"
#include "model/EntityKinds.h"
#include "model/Settings.h"
#include "model/SnapPointList.h"
#include "view/LineTypePen.h"

#include <algorithm>
#include <cmath>

using platform::PenStyle;

namespace {

constexpr COLORREF SelectionColour = 0x01000011;  // entry 17 of the default palette
// White paper is what DrawnColour makes entities stand out against when standOut is false (a page
// or a metafile).
constexpr COLORREF PaperColour = 0xFFFFFF;

// Rounds by adding 0.5 and truncating; for example, 11.81 px/mm and 0.35 mm give 4.13, then 4.63,
// so 4. A NaN, infinite or out-of-range product gives 0 instead of an undefined float-to-int
// conversion.
int PrintedPixels(float pxPerMm, float mm)
{
    const float product = pxPerMm * mm;
    const double v = static_cast<double>(product) + 0.5;
    return std::isfinite(v) && std::fabs(v) < 1e9 ? static_cast<int>(v) : 0;
}

} // namespace

// colors and layerState bind to this renderer's own copy of the settings, which is built before
// them in declaration order; that is why copying is deleted. standOut is false on a printing DC
// whatever onSheet says.
EntityRenderer::EntityRenderer(platform::Dc& dc, const ViewMapping& mapping, const RenderSettings& settings,
                               const COrvikCadDoc* doc)
    : dc(dc), map(mapping), settings(settings), doc(doc), mapScale(mapping.MappingScale()),
      mapZoom(mapping.MappingZoom()), scrollX(mapping.scrollX), scrollY(mapping.scrollY), clientW(mapping.clientW),
      clientH(mapping.clientH), areaW(mapping.areaW), areaH(mapping.areaH), colors(this->settings.colors),
      layerState(this->settings.layerState), currentLayer(settings.currentLayer),
      printerPxPerMm(settings.printerPxPerMm), printing(settings.printing), exporting(settings.exporting),
      standOut(settings.onSheet && !dc.IsPrinting()), runDashes(dc)
{
    const ViewMapping::Rect visible = mapping.VisibleRect();
    visibleX0 = visible.x0;
    visibleY0 = visible.y0;
    visibleX1 = visible.x1;
    visibleY1 = visible.y1;
    // The 8 pen widths and 3 thick widths are taken as millimetres and turned into printer pixels
    // once, so the drawers only look them up.
    for (int i = 0; i < 8; ++i)
        pens.penWidth[i] = PrintedPixels(printerPxPerMm, PenWidths[i]);
    for (int i = 0; i < 3; ++i)
        pens.thickWidth[i] = PrintedPixels(printerPxPerMm, ThickLineWidths[i]);
    // The dash unit is whole printer pixels per millimetre, truncated, so 11.81 gives 11; a value
    // below 1 (such as 0 for a screen renderer) or a non-finite one falls back to 1.
    const double m = std::isfinite(printerPxPerMm) ? std::trunc(double(printerPxPerMm)) : 1.0;
    pens.dashUnit = m >= 1 && m < 1e6 ? static_cast<int>(m) : 1;
}

EntityRenderer::~EntityRenderer()
{
    // Draws any line run still open, or strokes a printed path still pending, so lines added last
    // are not lost.
    FlushLines();
}

// ---- passes ----

bool EntityRenderer::InPass(const CEntity* e, int pass) const
{
    // The layers shown, the other layers first and the current one over them.
    const bool current = static_cast<uint16_t>(e->layer) == currentLayer;
    // Pass 1 takes only the current layer; pass 0, or any other number, takes the shown layers
    // other than the current one.
    return LayerShown(settings, e->layer) && current == (pass == 1);
}

void EntityRenderer::DrawPass(const std::vector<CEntity*>& entities, int pass)
{
    for (CEntity* e : entities) {
        if (e->type == EntityType::Grid) {
            // The run is flushed before the grid so that earlier lines keep their place under
            // later drawing.
            if (pass == 0 && e->subtype != 0 && !printing && !exporting) {
                FlushLines();
                DrawGrid(e);
            }
            continue;
        }
        if (!InPass(e, pass))
            continue;
        if (e->type == EntityType::Line || e->type == EntityType::InfiniteLine) {
            // A selected line is drawn as DrawPasses planned it when a plan exists; when
            // DrawPlannedLine returns false it is drawn like any other line.
            if (e->type == EntityType::Line && LineShowsGrips(e) && DrawPlannedLine(e))
                continue;
            // running is true only around this call, so only a pass's own lines join the run, not
            // lines that other drawers make.
            running = true;
            DrawLine(e, e->state);
            running = false;
        } else {
            // Any other entity draws the pending run first, which keeps the painting order of the
            // entity list.
            FlushLines();
            Dispatch(e, e->state);
        }
    }
    FlushLines();
}

void EntityRenderer::DrawEntity(CEntity* entity, int state)
{
    if (!entity)
        return;
    // The grid is drawn in any state and whatever its layer, as long as its subtype is nonzero and
    // the output is neither a page nor an export.
    if (entity->type == EntityType::Grid) {
        if (entity->subtype != 0 && !printing && !exporting)
            DrawGrid(entity);
        return;
    }
    // What a paint leaves out, a tool's drawing or erasing leaves out too:
    // an entity of a layer out of sight never comes on the screen.
    if (!LayerShown(settings, entity->layer))
        return;
    Dispatch(entity, state);
}

CEntity* EntityRenderer::DrawChain(CEntity* head)
{
    if (!head)
        return nullptr;
    const bool shown = LayerShown(settings, head->layer);
    // Walks the head and then the following entities whose owner is the head, stopping at the
    // first that is not. Every member is tested against the head's layer and drawn in state 0. The
    // head is returned even when its layer is hidden.
    for (CEntity* e = head; e && (e == head || e->owner == head); e = e->next) {
        if (e->type == EntityType::Grid) {
            if (e->subtype != 0 && !printing && !exporting)
                DrawGrid(e);
            continue;
        }
        if (!shown)
            continue;
        Dispatch(e, 0);
    }
    return head;
}

EntityRenderer::Drawer EntityRenderer::DrawerOf(int16_t type)
{
    struct Row {
        int16_t type;
        Drawer drawer;
    };
    static constexpr Row Rows[] = {
        {EntityType::Point, &EntityRenderer::DrawPoint},
        {EntityType::Line, &EntityRenderer::DrawLine},
        {EntityType::InfiniteLine, &EntityRenderer::DrawLine},
        {EntityType::HorizontalInfiniteLine, &EntityRenderer::DrawAxisLine},
        {EntityType::VerticalInfiniteLine, &EntityRenderer::DrawAxisLine},
        {EntityType::Curve, &EntityRenderer::DrawSpline},
        {EntityType::FreehandCurve, &EntityRenderer::DrawFreeCurve},
        {EntityType::Circle, &EntityRenderer::DrawCircleOrArc},
        {EntityType::Arc, &EntityRenderer::DrawCircleOrArc},
        {EntityType::Ellipse, &EntityRenderer::DrawEllipse},
        {EntityType::EllipticArc, &EntityRenderer::DrawEllipticArc},
        {EntityType::Polygon, &EntityRenderer::DrawPolyline},
        {EntityType::Text, &EntityRenderer::DrawText},
        {EntityType::LeaderText, &EntityRenderer::DrawLeaderText},
        {EntityType::Dimension, &EntityRenderer::DrawDimension},
        {EntityType::Fill, &EntityRenderer::DrawFill},
        {EntityType::Hatch, &EntityRenderer::DrawHatch},
        {EntityType::Image, &EntityRenderer::DrawImage},
    };
    constexpr int Types = 100;
    // The table is built once, on the first call: each slot belongs to a kind that allows drawing
    // and appears in Rows. A type outside 0..99, or one with no row, stays null.
    static const std::array<Drawer, Types> byType = [] {
        std::array<Drawer, Types> table{};
        for (const EntityKind& kind : EntityKinds())
            if (kind.Allows(KindAllows::Draw) && kind.type >= 0 && kind.type < Types)
                for (const Row& row : Rows)
                    if (row.type == kind.type)
                        table[std::size_t(kind.type)] = row.drawer;
        return table;
    }();
    return type >= 0 && type < Types ? byType[std::size_t(type)] : nullptr;
}

void EntityRenderer::DrawKindFigure(const CEntity* e, int state)
{
    // DrawFigure calls back into the FigureSink overrides, which read current and currentState, so
    // these must be set first.
    current = e;
    currentState = state;
    DrawFigure(*e, *this);
}

void EntityRenderer::Dispatch(const CEntity* e, int state)
{
    // A type with no drawer draws nothing.
    if (const Drawer drawer = DrawerOf(e->type))
        (this->*drawer)(e, state);
}

// ---- looks, printed widths and patterns ----

int EntityRenderer::PrintedPenWidth(int style) const
{
    const int pen = style % 100;
    // A pen outside 0..7, such as 15 from style 215, or a negative remainder falls back to pen 0's
    // width.
    return pens.penWidth[pen >= 0 && pen < 8 ? pen : 0];
}

int EntityRenderer::PrintedWidth(int style) const
{
    const int lineType = style / 100;
    // Line types 5, 6 and 7 use the three thick widths; for example, style 612 gives
    // thickWidth[1]. Every other type uses the pen's width.
    if (lineType >= 5 && lineType <= 7)
        return pens.thickWidth[lineType - 5];
    return PrintedPenWidth(style);
}

// Fills runs with on/off lengths in dash units and returns how many there are, at most 6, so runs
// must hold 6. Line type 0 and unknown types give 0, meaning no pattern. With a unit of 11, type 2
// gives 33 and 11.
int EntityRenderer::DashPattern(int lineType, int* runs) const
{
    const int m = pens.dashUnit;
    switch (lineType) {
    case 1:
        runs[0] = m; runs[1] = m;
        return 2;
    case 2:
        runs[0] = 3 * m; runs[1] = m;
        return 2;
    case 3:
        runs[0] = 3 * m; runs[1] = m; runs[2] = m; runs[3] = m;
        return 4;
    case 4:
        runs[0] = 3 * m;
        for (int i = 1; i < 6; ++i)
            runs[i] = m;
        return 6;
    default:
        return 0;
    }
}

int EntityRenderer::EffectiveState(const CEntity* e, int state) const
{
    const auto layer = static_cast<uint16_t>(e->layer);
    // Only a normal-state entity on a non-current layer 0..127 whose layer state is 1 turns to
    // state 2, which StateColour draws in colors[6].
    if (state == 0 && layer <= 127 && layer != currentLayer && layerState[layer] == 1)
        return 2;
    return state;
}

namespace {

// An entity's own colour, or a contrasting one where it equals the background.
COLORREF VisibleColour(COLORREF own, COLORREF background)
{
    const COLORREF c = ResolvePaletteColour(own);
    const COLORREF b = ResolvePaletteColour(background);
    // The comparison uses resolved palette colours, but a differing colour is returned as the
    // entity holds it, unresolved.
    if (c != b)
        return own;
    // The same colour as the sheet or paper (white pens of a drawing made on
    // a dark sheet, printed): drawn in black or white, whichever stands out;
    // the entity keeps its colour.
    const unsigned light = (b & 0xFF) * 299 + ((b >> 8) & 0xFF) * 587 + ((b >> 16) & 0xFF) * 114;
    return light >= 128000 ? MakeColour(0, 0, 0) : MakeColour(255, 255, 255);
}

} // namespace

COLORREF EntityRenderer::StateColour(const std::array<COLORREF, 7>& colors, int state, COLORREF own)
{
    // State -1 paints in the background colour and 3 and 4 in the selection colour; state 0 and
    // unknown states keep the entity's own colour.
    switch (state) {
    case -1:
        return colors[0];
    case 0:
        return own;
    case 1:
        return colors[2];
    case 2:
        return colors[6];
    case 3:
    case 4:
        return SelectionColour;
    case 5:
        return colors[3];
    default:
        return own;
    }
}

COLORREF EntityRenderer::DrawnColour(int state, COLORREF own) const
{
    const COLORREF colour = GetStateColor(state, own);
    // Lines, curves, points, texts and marks in the colour of what lies
    // under them would not be seen (fills keep theirs: a fill in that colour
    // masks): on the screen and a picture the sheet, on a page, its preview
    // and a metafile white paper.
    return state == 0 ? VisibleColour(colour, standOut ? colors[0] : PaperColour) : colour;
}

EntityRenderer::Look EntityRenderer::LookOf(const CEntity* e, int state) const
{
    Look look;
    look.state = EffectiveState(e, state);
    look.colour = DrawnColour(look.state, e->colour);
    look.lineType = e->style / 100;
    look.printing = dc.IsPrinting();
    const LineTypePen pen = PenOfLineType(look.lineType);
    look.style = pen.style;
    look.lineStyle = look.style;
    // When erasing, the pen is solid so the whole line is covered, while lineStyle keeps the line
    // type's style.
    if (state == -1)
        look.style = PenStyle::Solid;
    if (look.printing)
        look.width = PrintedWidth(e->style);
    else
        look.width = pen.Thick() ? pen.width : 0;
    return look;
}

void EntityRenderer::StrokePathWithPen(COLORREF colour, int width)
{
    // A geometric solid pen with flat caps and mitre joins strokes the current path at the printed
    // width; the caller must have ended the path, and the old pen is put back.
    const platform::Pen old = dc.SelectPen(
        platform::Pen::Geometric(PenStyle::Solid, width, colour, platform::PenCap::Flat, platform::PenJoin::Miter));
    dc.StrokePath();
    dc.SelectPen(old);
}

// ---- printed outlines ----

EntityRenderer::PrintedOutline::PrintedOutline(EntityRenderer& renderer, platform::Dc& dc, const Look& look)
    : renderer(renderer), dc(dc), painter(dc), colour(look.colour), width(look.width), keptPen(dc.CurrentPen())
{
    int runs[6];
    const int n = renderer.DashPattern(look.lineType, runs);
    painter.SetPattern(runs, n);
    // The path opened here stays open until Finish ends it, strokes it, frees the pattern and
    // restores the pen kept at construction; every outline needs Finish.
    dc.BeginPath();
}

void EntityRenderer::PrintedOutline::Start(platform::Point p)
{
    painter.Start(p.x, p.y);
}

void EntityRenderer::PrintedOutline::LineTo(platform::Point p)
{
    painter.LineTo(p.x, p.y);
}

void EntityRenderer::PrintedOutline::BezierTo(platform::Point p1, platform::Point p2, platform::Point p3)
{
    painter.PolyBezierTo(p1, p2, p3);
}

void EntityRenderer::PrintedOutline::Finish()
{
    dc.EndPath();
    renderer.StrokePathWithPen(colour, width);
    painter.FreePattern();
    dc.SelectPen(keptPen);
}

// ---- runs of lines ----

void EntityRenderer::RunLine(const Look& look, platform::Point a, platform::Point b)
{
    if (look.printing) {
        // A printed run keeps growing only while colour, width and line type match and it holds
        // fewer than RunEnds / 2 = 2048 lines; any other line draws it first.
        if (run.open && !(run.printed && run.colour == look.colour && run.width == look.width &&
                          run.lineType == look.lineType && run.figures < RunEnds / 2))
            FlushLines();
        if (!run.open) {
            run.open = true;
            run.printed = true;
            run.colour = look.colour;
            run.width = look.width;
            run.lineType = look.lineType;
            // The pen selected before the run is kept so that FlushLines can restore it after
            // stroking.
            run.keptPen = dc.CurrentPen();
            run.figures = 0;
            int runs[6];
            runDashes.SetPattern(runs, DashPattern(look.lineType, runs));
            dc.BeginPath();
        }
        // Each line starts the pattern afresh, as a figure of its own.
        ++run.figures;
        // Starting each line afresh restarts the dash pattern at its first end.
        runDashes.Start(a.x, a.y);
        runDashes.LineTo(b.x, b.y);
        return;
    }
    const platform::Pen pen = platform::Pen::Make(look.style, look.width, look.colour);
    // Most lines join the open run of their pen.
    if (!run.open || run.printed || !(run.pen == pen) || run.ends.size() >= RunEnds)
        OpenScreenRun(pen);
    run.ends.push_back(a);
    run.ends.push_back(b);
}

void EntityRenderer::OpenScreenRun(const platform::Pen& pen)
{
    // An open screen run with no lines yet, only fewer than RunEnds grips, takes the new pen
    // instead of being drawn.
    if (run.open && !run.printed && run.ends.empty() && run.marks.size() < RunEnds)
        run.pen = pen;
    if (run.open && (run.printed || !(run.pen == pen) || run.ends.size() >= RunEnds || run.marks.size() >= RunEnds))
        FlushLines();
    if (!run.open) {
        run.open = true;
        run.printed = false;
        run.pen = pen;
        // Capacity is reserved once; FlushLines clears the vectors without releasing it.
        if (run.ends.capacity() < RunEnds)
            run.ends.reserve(RunEnds);
    }
}

void EntityRenderer::FlushLines()
{
    if (!run.open)
        return;
    // The run is closed first, so the next line opens a new one whichever branch is taken.
    run.open = false;
    if (run.printed) {
        dc.EndPath();
        StrokePathWithPen(run.colour, run.width);
        runDashes.FreePattern();
        dc.SelectPen(run.keptPen);
        return;
    }
    // With a transparent background, the gaps of dashed pens show what lies beneath.
    dc.SetBkMode(platform::BkMode::Transparent);
    const platform::Pen old = dc.SelectPen(run.pen);
    // Grips queued among the lines make the DC draw segments and marks together, in order.
    if (run.marks.empty())
        dc.LineSegments(run.ends);
    else
        dc.MarkedSegments(run.ends, run.marks);
    dc.SelectPen(old);
    run.ends.clear();
    run.marks.clear();
}

// ---- grips ----

void EntityRenderer::GripSquare(double x, double y, COLORREF fill)
{
    GripSquare(ToPixel(x, y), fill);
}

void EntityRenderer::GripSquare(platform::Point p, COLORREF fill)
{
    const platform::Pen oldPen = dc.SelectPen(platform::Pen::Make(platform::PenStyle::Solid, 1, 0x000000));
    const platform::Brush oldBrush = dc.SelectBrush(platform::Brush::Solid(fill));
    // Draws a square reaching 3 pixels each way from the grip's pixel, with a one-pixel black
    // border; the old brush and pen are put back afterwards.
    dc.Rectangle(p.x - 3, p.y - 3, p.x + 3, p.y + 3);
    dc.SelectBrush(oldBrush);
    dc.SelectPen(oldPen);
}

void EntityRenderer::DrawGrip(double x, double y)
{
    GripSquare(x, y, GripColour);
}

void EntityRenderer::DrawMidpointGrip(const CEntity* entity)
{
    double x = 0, y = 0;
    // A return of 0 means the snap point was found; with none found, no grip is drawn.
    if (SnapPointOf(doc, entity, SnapKind::LineMidpoint, x, y) == 0)
        GripSquare(ToPixel(x, y), MidpointGripColour);
}

void EntityRenderer::DrawGrips(const CEntity* entity)
{
    // Without a drawing there are no snap points, so no grips.
    if (!doc || !entity)
        return;
    // In chain order, so that overlapping grips are drawn as before.
    for (const SnapPoint& p : doc->snaps.EntityPoints(entity))
        if (p.state == 0 && p.kind != SnapKind::ArcQuadrant && p.kind != SnapKind::Intersection)
            GripSquare(p.x, p.y, GripColour);
}
