#pragma once
// Draws entities on a DC through a mapping, without a widget: the screen's
// paint, the printed page and its preview, metafile and picture output each
// make one with their own mapping and settings. Model points become the
// DC's logical pixels by the mapping; the layer states, display colours and
// printed widths come in as values, and the drawing only for its snap
// points (grips) and origin (grid).
//
// What an entity looks like comes from its kind's figure (model/Figure.h);
// the renderer draws the figure's primitives in Draw*.cpp.

#include "view/DashPainter.h"
#include "view/ViewMapping.h"
#include "model/Entity.h"
#include "model/Figure.h"
#include "platform/Dc.h"
#include "platform/Images.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class COrvikCadDoc;
class OutputPictures;

// SegmentOutsideRect for a segment with both ends outside the rectangle.
int SegmentOutsideRectCut(double& x1, double& y1, double& x2, double& y2, double xmin, double ymin, double xmax,
                          double ymax);

// The visible part of the segment (x1, y1)-(x2, y2) within the rectangle:
// 1 when nothing of it shows, else 0 with the end points cut to the
// rectangle when both lie outside it.
inline int SegmentOutsideRect(double& x1, double& y1, double& x2, double& y2, double xmin, double ymin, double xmax,
                              double ymax)
{
    // An end in the rectangle (the common case): the segment stays whole.
    if ((x1 >= xmin && x1 <= xmax && y1 >= ymin && y1 <= ymax) || (x2 >= xmin && x2 <= xmax && y2 >= ymin && y2 <= ymax))
        return 0;
    return SegmentOutsideRectCut(x1, y1, x2, y2, xmin, ymin, xmax, ymax);
}

// A placed image drawn as missing (its rectangle framed and crossed): its
// file (code page 932, as the entity holds it), why it gave no picture, and
// its two corners in the model.
struct MissingPicture {
    std::string path;
    platform::ImageReadError why = platform::ImageReadError::None;
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};

// What the drawers read besides the mapping.
struct RenderSettings {
    // The display colours: 0 background, 1 grid, 2 highlighted, 3 figures
    // of the tools, 6 entities of the other layers shown greyed.
    std::array<COLORREF, 7> colors{};
    // Per layer: 1 and 2 shown among the other layers (1 greyed, in colour 6).
    std::array<char, 128> layerState{};
    uint16_t currentLayer = 0;
    // Printer pixels per millimetre: printed pen widths and dashes.
    float printerPxPerMm = 0;
    // A page: no grid.
    bool printing = false;
    // A metafile or picture: no grid, and texts keep the DC's background.
    bool exporting = false;
    // The sheet's colour (colors[0]) lies under the drawing: the screen and
    // a picture painted on its background. A metafile, and a page (the DC
    // prints, whatever this says), lie on white paper instead. Either way an
    // entity in the colour under it is drawn in black or white to stand
    // out, and every other entity in its own colour.
    bool onSheet = true;
    // The logical pixel at the client's top-left corner (the frame's scroll
    // offset): the grid is drawn where the client can show it.
    int frameScrollX = 0, frameScrollY = 0;
    // How the images' files are read: by an output's reads (a page, a
    // metafile, a picture), which wait for a held file once; none, as the
    // screen reads them, never waiting.
    std::shared_ptr<OutputPictures> outputPictures;
    // Told of each placed image drawn as missing.
    std::function<void(const MissingPicture&)> pictureMissing;
};

// Whether a paint shows the entities of `layer`: the current layer, and the
// other layers whose state is 1 or 2.
inline bool LayerShown(const std::array<char, 128>& layerState, uint16_t currentLayer, int16_t layer)
{
    const auto l = static_cast<uint16_t>(layer);
    return l <= 127 && (l == currentLayer || layerState[l] == 1 || layerState[l] == 2);
}

inline bool LayerShown(const RenderSettings& settings, int16_t layer)
{
    return LayerShown(settings.layerState, settings.currentLayer, layer);
}

class EntityRenderer : private FigureSink {
public:
    // doc may be null (no grips of snap points, no grid).
    EntityRenderer(platform::Dc& dc, const ViewMapping& mapping, const RenderSettings& settings,
                   const COrvikCadDoc* doc);
    // It keeps references into itself: made in place, never copied.
    EntityRenderer(const EntityRenderer&) = delete;
    EntityRenderer& operator=(const EntityRenderer&) = delete;
    ~EntityRenderer();

    const ViewMapping& Mapping() const { return map; }
    const RenderSettings& Settings() const { return settings; }
    // Hatches in view left undrawn so far because their boundary has more
    // items than a hatch may hold.
    int OverfullHatches() const { return overfullHatches; }

    // One pass over entities in order: pass 0 draws the grid and the
    // entities of the shown layers other than the current one, pass 1 those
    // of the current layer.
    void DrawPass(const std::vector<CEntity*>& entities, int pass);
    // Both passes, as a paint of the screen draws them. The pixels are
    // those the two passes draw; the selected lines' grips that later grips
    // cover whole, and the lines that lie whole under later grips, are left
    // out (GripPlan.cpp), which spares most of the drawing where the grips
    // of many short lines crowd together.
    void DrawPasses(const std::vector<CEntity*>& entities);
    // One entity in a state (the grid record draws the grid), when its
    // layer shows (LayerShown, as in a pass).
    void DrawEntity(CEntity* entity, int state);
    // A header and its members as drawn normally, when its layer shows.
    CEntity* DrawChain(CEntity* head);
    // The drawer of the entity's type.
    void Dispatch(const CEntity* e, int state);
    // The drawer of a type: one for each kind the kind table lets the view
    // draw, null for the others (grid records, group headers, unknown types).
    using Drawer = void (EntityRenderer::*)(const CEntity*, int);
    static Drawer DrawerOf(int16_t type);

    // ---- drawers: each draws the entity's figure ----
    void DrawPoint(const CEntity* e, int state);
    void DrawGrid(const CEntity* grid);
    void DrawLine(const CEntity* e, int state);
    void DrawAxisLine(const CEntity* e, int state);
    void DrawSpline(const CEntity* e, int state);
    void DrawFreeCurve(const CEntity* e, int state);
    void DrawCircleOrArc(const CEntity* e, int state);
    void DrawEllipse(const CEntity* e, int state);
    void DrawEllipticArc(const CEntity* e, int state);
    void DrawPolyline(const CEntity* e, int state);
    // Texts, leader texts, dimensions (DrawText.cpp, DrawDimension.cpp).
    void DrawText(const CEntity* e, int state);
    void DrawLeaderText(const CEntity* e, int state);
    void DrawDimension(const CEntity* e, int state);
    // A dot or barbs at the tip (model), pointing away from `from`: fixed
    // pixel sizes, or sizes linked to the zoom.
    void DrawTerminator(int kind, int dotIndex, int arrowIndex, int state, COLORREF colour, int penWidth,
                        double tipX, double tipY, double fromX, double fromY);
    void DrawTerminatorScaled(int kind, int dotIndex, int arrowIndex, int state, COLORREF colour, int penWidth,
                              double tipX, double tipY, double fromX, double fromY);
    // Fills, images, hatches (DrawFill.cpp, DrawImage.cpp, DrawHatch.cpp).
    void DrawFill(const CEntity* e, int state);
    void DrawImage(const CEntity* e, int state);
    void DrawHatch(const CEntity* e, int state);
    // Grips of a selected entity.
    void DrawGrip(double x, double y);
    void DrawMidpointGrip(const CEntity* entity);
    void DrawGrips(const CEntity* entity);

    // ---- colours, printed widths and patterns ----
    COLORREF GetStateColor(int state, COLORREF own) const { return StateColour(colors, state, own); }
    // The colour of an entity in a state, from the display colours.
    static COLORREF StateColour(const std::array<COLORREF, 7>& colors, int state, COLORREF own);
    int PrintedPenWidth(int style) const;
    int PrintedWidth(int style) const;  // pen width, or the thick width of line types 5..7
    int DashPattern(int lineType, int* runs) const;
    void StrokePathWithPen(COLORREF colour, int width);

    // The first live snap point of a kind the drawing keeps for an entity:
    // 0 and its point, or 1 when there is none.
    static int SnapPointOf(const COrvikCadDoc* doc, const CEntity* entity, int kind, double& x, double& y);

private:
    // How an entity is drawn: state after the layer rule, colour, pen.
    struct Look {
        int state = 0;
        COLORREF colour = 0;
        int lineType = 0;
        platform::PenStyle style = platform::PenStyle::Solid;      // the pen's style (solid when erasing)
        platform::PenStyle lineStyle = platform::PenStyle::Solid;  // the line type's style
        int width = 0;     // screen width, or the printed width on a printer
        bool printing = false;
    };
    // Printed widths and the dash unit, resolved once per renderer.
    struct ResolvedPenSet {
        int penWidth[8] = {};
        int thickWidth[3] = {};
        int dashUnit = 1;
    };
    // The common way of printing an outline: a path through the dash
    // painter, stroked with a wide pen of the printed width.
    class PrintedOutline {
    public:
        PrintedOutline(EntityRenderer& renderer, platform::Dc& dc, const Look& look);
        void Start(platform::Point p);
        void LineTo(platform::Point p);
        void BezierTo(platform::Point p1, platform::Point p2, platform::Point p3);
        void Finish();

    private:
        EntityRenderer& renderer;
        platform::Dc& dc;
        CDashPainter painter;
        COLORREF colour;
        int width;
        platform::Pen keptPen;
    };

public:
    // The mapping's conversions, under the names the drawers use.
    int XToDevice(double x) const { return ViewMapping::TruncDevice(mapZoom * x / mapScale + 0.5) - scrollX; }
    int YToDevice(double y) const
    {
        return clientH + scrollY - ViewMapping::TruncDevice(mapZoom * y / mapScale + 0.5);
    }
    double XToModel(int xd) const { return map.XToModel(xd); }
    double YToModel(int yd) const { return map.YToModel(yd); }
    double MappingScale() const { return mapScale; }
    double MappingZoom() const { return mapZoom; }
    platform::Point ToPixel(double x, double y) const { return {XToDevice(x), YToDevice(y)}; }
    platform::Point ToPixel(GeoPoint p) const { return ToPixel(p.x, p.y); }

private:
    const COrvikCadDoc* GetDrawing() const { return doc; }
    int FrameScrollX() const { return settings.frameScrollX; }
    int FrameScrollY() const { return settings.frameScrollY; }
    int EffectiveState(const CEntity* e, int state) const;
    int TextPixelSize(double size) const;
    platform::Font TextFont(const FigureText& t, int height, int width) const;
    void PaintTextBody(const FigureText& t, int height, int width);
    Look LookOf(const CEntity* e, int state) const;
    // The colour an entity's lines, texts and marks are drawn in, in a
    // state (after the layer rule): one in the colour of the sheet or paper
    // under it stands out.
    COLORREF DrawnColour(int state, COLORREF own) const;
    void DrawEllipseSamples(const Look& look, const std::vector<platform::Point>& pts);
    // The pixels of an ellipse's samples (EllipseSampleStep), the ones
    // ToPixel gives for the points At gives. With dropRepeats a sample on
    // the pixel of the one before is left out (an outline all on one pixel
    // keeps it twice), and samples sure to land there are not worked out.
    // False for an arc whose ends have no parameter.
    bool EllipsePixels(const FigureEllipse& f, bool dropRepeats, std::vector<platform::Point>& out) const;
    void GripSquare(double x, double y, COLORREF fill);
    void GripSquare(platform::Point p, COLORREF fill);
    // Whether a selected entity shows grips where a line is drawn (a
    // dimension's lines show none).
    static bool LineShowsGrips(const CEntity* e)
    {
        return e->state == EntityState::Selected && (!e->owner || e->owner->type == EntityType::GroupHeader);
    }
    // Whether pass `pass` draws the entity (the layer rule of DrawPass).
    bool InPass(const CEntity* e, int pass) const;
    // What of a selected line in the passes is drawn: the line, and its
    // grips at the first end, the second end and the midpoint.
    enum LineStep : uint8_t { DrawsLine = 1, DrawsFirstGrip = 2, DrawsSecondGrip = 4, DrawsMidGrip = 8 };
    // Draws a selected line the pass meets as DrawPasses planned it (from
    // the first such line to the end of pass 1, when it is met): the line
    // when it shows, then the grips that show, only their pixels that do.
    // False when there is no plan: the line is drawn as any other.
    bool DrawPlannedLine(const CEntity* line);
    void PlanGrips(const CEntity* from);
    // The figure of e in a state through the primitives below.
    void DrawKindFigure(const CEntity* e, int state);
    void Point(GeoPoint p, int form) override;
    void Line(GeoPoint a, GeoPoint b) override;
    void AxisLine(GeoPoint p, bool horizontal) override;
    void Polyline(std::span<const double> xy, bool freehand) override;
    void Spline(std::span<const double> xy) override;
    void Arc(const FigureArc& arc) override;
    void Ellipse(const FigureEllipse& f) override;
    void Text(const FigureText& t) override;
    void Leader(const FigureLeader& l) override;
    void Mark(const FigureMark& m) override;
    void Fill(const CEntity& fill) override;
    void Hatch(const CEntity& hatch) override;
    void Image(GeoPoint a, GeoPoint b, std::string_view path) override;
    void FreeCurve(std::span<const double> xy);
    // Draws through the points with the selected pen; pieces reaching far
    // off-screen are cut first.
    void ScreenPolyline(const std::vector<platform::Point>& pts);
    static const double NearPixels;
    // Selects a drawer's pen, on the screen with the transparent background
    // every drawer relies on: the gaps of dashed pens and hatched brushes
    // show what lies beneath, whatever was drawn on the DC before (a
    // paint's grid, or nothing on a client DC fresh from the view). A page
    // keeps the background its printing set up. Returns the pen it replaced.
    platform::Pen SelectDrawerPen(const platform::Pen& pen);
    // The screen pen of a look, in a style.
    platform::Pen SelectScreenPen(const Look& look, platform::PenStyle style);

    // Plain lines of one look met one after another in a pass are drawn
    // together: on the screen as one run of segments with the pen selected
    // once, on a printer as one path stroked once. Anything else drawn in
    // the pass, and the pass's end, draws the run first.
    struct LineRun {
        bool open = false;
        bool printed = false;
        platform::Pen pen;                  // screen
        COLORREF colour = 0;                // printer
        int width = 0, lineType = 0;        // printer
        std::size_t figures = 0;            // printer: lines in the path
        platform::Pen keptPen;              // printer: the pen before the run
        std::vector<platform::Point> ends;  // screen: pairs of ends
        std::vector<platform::SquareMark> marks;  // screen: grips among them
    };
    // A run goes out every few thousand lines or grips: its buffer (the
    // DC's path on a printer) stays small and warm in the cache rather than
    // growing with the drawing. A printer's DC joins the strokes of one pen
    // again.
    static constexpr std::size_t RunEnds = 4096;
    // The fills of an end's grip and a midpoint's.
    static constexpr COLORREF GripColour = 0x00FF00;
    static constexpr COLORREF MidpointGripColour = 0xFF80FF;
    // Opens a screen run with the pen (a run with lines of another pen, a
    // printer's run or a full one is drawn first).
    void OpenScreenRun(const platform::Pen& pen);
    // Adds the line a-b to the run (a run of another look is drawn first).
    void RunLine(const Look& look, platform::Point a, platform::Point b);
    // Adds a planned grip (a midpoint's, or an end's) to a screen run,
    // after the lines in it so far.
    void RunGrip(platform::Point p, bool midpoint, uint64_t shown);
    void FlushLines();

    platform::Dc& dc;
    const ViewMapping map;
    const RenderSettings settings;
    const COrvikCadDoc* doc;
    const double mapScale, mapZoom;
    // The mapping's fields and the settings under the names the drawers use.
    const int32_t scrollX, scrollY, clientW, clientH, areaW, areaH;
    const std::array<COLORREF, 7>& colors;
    const std::array<char, 128>& layerState;
    const uint16_t currentLayer;
    const float printerPxPerMm;
    const bool printing, exporting;
    // Whether the sheet lies under the drawing, not white paper: what
    // DrawnColour makes entities stand out against.
    const bool standOut;
    // The model rectangle the drawing area shows.
    double visibleX0 = 0, visibleY0 = 0, visibleX1 = 0, visibleY1 = 0;
    ResolvedPenSet pens;
    // Whether DrawLine may add to the run: only for the entities of a pass,
    // never for the lines another drawer makes of its own.
    bool running = false;
    // Whether DrawPlannedLine draws the grips of the line being drawn.
    bool gripsPlanned = false;
    LineRun run;
    // The entity whose figure is being drawn, and its state.
    const CEntity* current = nullptr;
    int currentState = 0;
    // Whether the text of the leader text being drawn showed at all (a
    // leader text too small to show draws no leader).
    bool leaderTextShows = false;
    CDashPainter runDashes;
    std::vector<platform::Point> ellipsePixels;  // the ellipse being drawn
    int overfullHatches = 0;
};
