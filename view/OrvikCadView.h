#pragma once
// The drawing view: one per open drawing. It turns model coordinates
// (full-size millimetres, y upwards) into pixels and back, paints the drawing
// through its back buffer, searches snap points and draws grips. Qt events
// arrive as the handler calls (OnLButtonDown, OnMouseMove, ...), which are
// hooks for the tool dispatch.

#include "view/EntityRenderer.h"
#include "view/MarkCoverage.h"
#include "model/EntityIndex.h"
#include "model/EntityPicker.h"
#include "view/View.h"
#include "view/ViewMapping.h"
#include "model/Entity.h"
#include "model/Settings.h"
#include "platform/BackBuffer.h"
#include "platform/Dc.h"

#include <QByteArray>

class QPrinter;
#include <QImage>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

class COrvikCadDoc;
struct ModelBox;
class QLineEdit;
class QScrollBar;
class QTimer;

// Mouse flags passed to the handlers (the framework's MK_ values).
namespace MouseFlags {
inline constexpr unsigned LButton = 0x0001;
inline constexpr unsigned RButton = 0x0002;
inline constexpr unsigned Shift = 0x0004;
inline constexpr unsigned Control = 0x0008;
inline constexpr unsigned MButton = 0x0010;
} // namespace MouseFlags

class COrvikCadView;
// The view of the drawing window activated last; null before the first
// activation and after that view closed. The process-wide layer table and
// scale read-out belong to its drawing.
extern COrvikCadView* ActiveView;

// The view keeps its mapping as one ViewMapping: its fields and formulas are
// the view's own (view->zoom, view->XToDevice(x), ...), with nothing of them
// written out a second time here.
class COrvikCadView : public CView, private ViewMapping {
    Q_OBJECT
public:
    using ViewMapping::scale;
    using ViewMapping::zoom;
    using ViewMapping::scrollX;
    using ViewMapping::scrollY;
    using ViewMapping::clientW;
    using ViewMapping::clientH;
    using ViewMapping::areaW;
    using ViewMapping::areaH;
    using ViewMapping::paperW;
    using ViewMapping::paperH;
    // Model to logical pixels.
    using ViewMapping::XToDevice;
    using ViewMapping::YToDevice;
    // Logical pixels to model.
    using ViewMapping::XToModel;
    using ViewMapping::YToModel;
    // The scale and zoom the mapping divides by: `scale` and `zoom`, or 1
    // where that is not a usable divisor.
    using ViewMapping::MappingScale;
    using ViewMapping::MappingZoom;

    explicit COrvikCadView(QWidget* parent = nullptr);
    ~COrvikCadView() override;

    // The drawing shown: the one attached, else the one the framework
    // document carries; null when there is none.
    COrvikCadDoc* GetDrawing() const;
    // Shows a drawing that no framework document carries (tests, previews).
    void AttachDrawing(COrvikCadDoc* doc);

    // ---- fields ----
    int16_t pickCurrentLayerOnly = 0;
    int16_t resized = 0;
    uint16_t currentLayer = 0;
    std::array<char, 128> layerState{};
    QLineEdit* textEdit = nullptr;
    int16_t lButtonDown = 0, rButtonDown = 0;
    std::array<COLORREF, 7> colors{};
    double windowX0 = 0, windowY0 = 0, windowX1 = 0, windowY1 = 0;
    double visibleX0 = 0, visibleY0 = 0, visibleX1 = 0, visibleY1 = 0;
    int32_t downX = 0, downY = 0;
    int16_t handPanDrag = 0;
    // Nonzero while the drawing is taken out: a metafile, with nothing under
    // the drawing, or a picture painted on the sheet's colour.
    static constexpr int16_t ExportMetafile = 1, ExportPicture = 2;
    int16_t exporting = 0;
    float printerPxPerMm = 0;
    int16_t bandPurpose = 0;
    // The prompt that stood when an image band was armed.
    std::string promptBeforeBand;
    bool promptBeforeBandWarning = false;
    int16_t paperSource = 0;
    int16_t printing = 0;
    int16_t printFit = 0;
    int16_t forceErase = 0;
    int16_t mouseMode = 0;
    int16_t savedRop2 = 0;
    platform::Rect bandRect{};

    // ---- printing (ViewPrint.cpp) ----
    // The page's mapping on a printer whose metrics dc gives (printable
    // pixels, dots per inch): fit to the printable area (printFit), or true
    // scale on the paper (with paperSource, the printer's paper). The screen
    // is not touched.
    struct PrinterSetup {
        ViewMapping mapping;
        float pxPerMm = 0;  // printer pixels per millimetre
    };
    PrinterSetup PrinterMapping(const platform::Dc& dc) const;
    // The print hooks: nothing to prepare; the printer's orientation from
    // the drawing; nothing left to undo at the end.
    bool OnPreparePrinting();
    void OnBeginPrinting(QPrinter& printer);
    void OnEndPrinting();
    // One page of the drawing on printer (the print job and the preview).
    void PrintPage(QPrinter& printer);
    // Commands 57607 (print dialog), 57608 (no dialog), 57609 (preview).
    bool OnFilePrint();
    bool OnFilePrintDirect();
    void OnFilePrintPreview();
    // Command 57606: the page-setup dialog; on OK the paper becomes the
    // printer's printable page and the drawing is laid out on it again.
    bool OnFilePrintSetup();
    void RegisterPrintCommands();

    // ---- mapping ----
    // The screen's mapping as a value, for output that maps on its own.
    const ViewMapping& Mapping() const { return *this; }
    // What the screen draws with besides its mapping: display colours,
    // layer states, printed widths, the frame's scroll offset.
    RenderSettings RenderState() const;
    // An entity renderer on dc with the screen's mapping and settings.
    EntityRenderer Renderer(platform::Dc& dc) const;
    void ComputeVisibleRect();
    void FitScale();
    // A logical pixel as a pixel of the back buffer (the frame's scroll
    // offset taken off): for invalidating and reading the buffer's image.
    void LogicalToDevice(int& x, int& y) const;
    // A model point as a logical pixel: what every DC the view hands out
    // (paint and client alike) takes.
    platform::Point ToPixel(double x, double y) const;
    void OnInitialUpdate() override;
    // Fits the drawing's extents to the client; true when it has drawn the
    // whole client (a redraw asked for, or no resize since the last paint).
    bool ResetToBaseView(int redraw);

    // ---- snap search, colours, grips ----
    int FindNearestSnapPoint(int xd, int yd, double& x, double& y);
    int FindNearestSnapPointExcept(int xd, int yd, double& x, double& y, const CEntity* except);
    int FindNearestSnapPointFrom(double& x, double& y, double& bound, const CEntity* except, double px, double py);
    CEntity* FindNearestSelectedSnapPoint(int xd, int yd, double& x, double& y, int& kind);
    // True when the model point lies within the snap radius (10 pixels) of
    // the view point: how far FindNearestSnapPoint reaches.
    bool WithinSnapPixels(double x, double y, int xd, int yd) const;
    int GetSnapPoint(const CEntity* entity, int kind, double& x, double& y);
    COLORREF GetStateColor(int state, COLORREF own) const;
    void DrawGrip(platform::Dc& dc, double x, double y);
    void DrawMidpointGrip(const CEntity* entity, platform::Dc& dc);
    void DrawGrips(platform::Dc& dc, const CEntity* entity);

    // ---- rendering ----
    void OnDraw(platform::Dc& dc);
    void DrawAll(platform::Dc& dc, int pass);
    // Draws the entity in a state on the screen. A tool that shows an
    // entity in another state than its own (a pick in its colour) has it
    // remembered: every paint shows it so again until the tool draws it in
    // its own state, or the step ends. This and DrawEntityChain take the
    // current tool's magnet marker away first.
    void DrawEntity(platform::Dc& dc, CEntity* entity, int state);
    // Whether a paint shows the entities of the layer.
    bool LayerShown(int16_t layer) const;
    CEntity* DrawEntityChain(platform::Dc& dc, CEntity* head);
    void StrokePathWithPen(platform::Dc& dc, COLORREF colour, int width);
    // Hook of the display commands: the drawing-range frame and origin mark.
    virtual void DrawRangeAndOrigin(platform::Dc& dc);
    // Draws the frame and mark owed over entities drawn on the screen
    // between paints (see DrawEntity), now rather than when their DC goes.
    void SettleSheetMarks();
    // The entity index DrawAll culls with and picks search must be rebuilt
    // after entity geometry was changed in place (additions and relinks are
    // noticed).
    void InvalidateDrawIndex() { entityIndex.Invalidate(); }
    // The entities the last pass of DrawAll visited, in order.
    const std::vector<CEntity*>& VisitedEntities() const { return visibleScratch; }
    // Lists shorter than this are painted by a plain walk (the default 0
    // culls every list through the index).
    void SetCullThreshold(std::size_t n) { cullThreshold = n; }

    // ---- drawers ----
    void DrawPoint(platform::Dc& dc, const CEntity* e, int state);
    void DrawGrid(platform::Dc& dc, const CEntity* grid, int show);
    void DrawLine(platform::Dc& dc, const CEntity* e, int state);
    void DrawAxisLine(platform::Dc& dc, const CEntity* e, int state);
    void DrawSpline(platform::Dc& dc, const CEntity* e, int state);
    void DrawFreeCurve(platform::Dc& dc, const CEntity* e, int state);
    void DrawCircleOrArc(platform::Dc& dc, const CEntity* e, int state);
    void DrawEllipse(platform::Dc& dc, const CEntity* e, int state);
    void DrawEllipticArc(platform::Dc& dc, const CEntity* e, int state);
    void DrawPolyline(platform::Dc& dc, const CEntity* e, int state);
    // Texts, leader texts, dimensions (DrawText.cpp, DrawDimension.cpp).
    void DrawText(platform::Dc& dc, const CEntity* e, int state);
    void DrawLeaderText(platform::Dc& dc, const CEntity* e, int state);
    void DrawDimension(platform::Dc& dc, const CEntity* e, int state);
    // A dot or barbs at the tip (model), pointing away from `from`: fixed
    // pixel sizes, or sizes linked to the zoom.
    void DrawTerminator(platform::Dc& dc, int kind, int dotIndex, int arrowIndex, int state, COLORREF colour,
                        int penWidth, double tipX, double tipY, double fromX, double fromY);
    void DrawTerminatorScaled(platform::Dc& dc, int kind, int dotIndex, int arrowIndex, int state,
                              COLORREF colour, int penWidth, double tipX, double tipY, double fromX, double fromY);
    // Fills, images, hatches (DrawFill.cpp, DrawImage.cpp, DrawHatch.cpp).
    void DrawFill(platform::Dc& dc, const CEntity* e, int state);
    void DrawImage(platform::Dc& dc, const CEntity* e, int state);
    void DrawHatch(platform::Dc& dc, const CEntity* e, int state);

    // ---- picking (Picking.cpp) ----
    // The pickable entity nearest the click (logical pixels) that the filter
    // admits, with the model point it means; null and (0, 0) for none.
    CEntity* PickEntity(int filter, int xd, int yd, double& x, double& y);
    int PickGridPoint(const CEntity* grid, double& x, double& y, double mx, double my, double ap);
    int SnapToGrid(double& x, double& y, double& distance, double mx, double my);
    // The same with the drawing's grid record already found (GridRecord),
    // for callers that snap many points at once.
    int SnapToGrid(const CEntity* grid, double& x, double& y, double& distance, double mx, double my);
    // The drawing's grid record (type 11), null when it has none.
    const CEntity* GridRecord();
    EntityPicker& Picker() { return picker; }

    // ---- the back buffer ----
    platform::BackBuffer& Buffer() { return backBuffer; }
    // A DC drawing straight into the back buffer, in logical pixels (the
    // frame's scroll offset is its viewport origin).
    std::unique_ptr<platform::ClientDc> GetClientDc();
    // Paints the whole client now into the back buffer (a full OnDraw).
    void RedrawNow();
    // The framework's scroll position (non-zero only while the client is
    // smaller than the scroll size).
    int FrameScrollX() const;
    int FrameScrollY() const;
    void SetScrollSizes(int width, int height);

    // ---- mouse and key dispatch to the current tool (ViewDispatch.cpp) ----
    virtual void OnLButtonDown(unsigned flags, platform::Point point);
    virtual void OnLButtonUp(unsigned flags, platform::Point point);
    virtual void OnLButtonDblClk(unsigned flags, platform::Point point);
    virtual void OnRButtonDown(unsigned flags, platform::Point point);
    virtual void OnRButtonUp(unsigned flags, platform::Point point);
    virtual void OnMouseMove(unsigned flags, platform::Point point);
    virtual void OnKeyDown(unsigned key, unsigned repeat, unsigned flags);
    virtual void OnSize(int cx, int cy);
    // Sets the cursor of the view's mouse mode; false leaves the class cursor.
    bool OnSetCursor();
    // Scrolls by the drag from the press (downX, downY) to (x, y).
    void PanByDrag(platform::Dc& dc, int x, int y);
    // Commands forwarded to the current tool.
    void OnEditUndo();
    void OnEnterKey();
    void OnFocusOptionBox();
    void OnToolReset();
    void OnEndSelection();
    // Ctrl+A: the current tool's SelectAll (its menu item is enabled for
    // the selection and move tools only).
    void OnSelectAll();
    // Command 32900: the selection panel's operation CommandArgument (1 to
    // the front, 2 to the back, 3 and 4 flips, 5 and 6 quarter turns) on
    // the selected entities.
    void OnSelectionOperation();
    // The right button's menu (after the button went up) at a screen point:
    // the menu of the current tool and its step, if any, and its command
    // sent to the view. ContextMenuFor: that menu's id, 0 for none.
    void OnContextMenu(int screenX, int screenY);
    unsigned ContextMenuFor() const;
    // Commands on the marked entities: they become members of a new group
    // header, or leave their groups.
    void OnGroupRegister();
    void OnGroupRelease();
    // "部品データ登録...": the marked entities become a part file
    // (RegisterPartsCommand); the current tool starts over unless the user
    // cancelled the first dialog.
    void OnRegisterParts();
    // The JWW branch of it: asks for the file in a dialog titled
    // "JWW形式で部品データの登録" starting in initialDir and writes the
    // marked entities there ("JWW File WriteOpen ERROR!" when the file
    // cannot be written). True when the file was written.
    bool SavePartsJww(const QString& initialDir);
    // After a repaint of part of the client: the current tool's marker, if
    // it is shown in this view, is put back where the repaint wiped it, so
    // that erasing it later leaves nothing behind.
    // The entities the step shows in another state than their own are drawn
    // so again first.
    void RestoreToolFigures(platform::Dc& dc);
    // The end of a step: an entity the tool left shown in another state
    // than its own is drawn in its own, and none is remembered any more.
    void GiveBackStepMarks();
    // True when the step holds an entity on one of the layers: one the tool
    // drew in another state than its own (a pick), one the tool keeps for
    // its next click (CDrawTool::HeldForNextClick), or one whose own state
    // is a selection or mark (StepExit.cpp).
    bool StepHoldsEntityOn(const std::array<bool, MaxLayers>& layers) const;
    // After a scroll or a zoom in the middle of a step, before the client is
    // painted again: a tool's figures lay themselves out at their drawing
    // points, and so does the in-place edit box; what follows the pointer
    // (a band's free end) is taken to the pointer where the last move left
    // it, as that move would take it now.
    void PointerFollowsMapping();
    // The in-place edit box (textEdit), where a tool takes a text at a
    // drawing point: shown, enabled and given the keyboard, its bottom edge
    // just below the view point `at` of the drawing point (x, y); every
    // change of the mapping or of the scroll bars takes it to where that
    // point then lies. False when the view has no edit box.
    bool ShowTextEditAt(platform::Point at, double x, double y);
    // Hidden (no size) and disabled.
    void HideTextEdit();
    // The box where its drawing point lies now, when it is shown.
    void TextEditFollowsMapping();
    // The keys go back to the box, to its caret or selection as they are
    // now, once the window that has them (a palette, the layer list, a
    // menu) is done with them; nothing when the box is gone by then.
    void TextEditTakesKeysBack();
    // Numeric input (ViewNumericInput.cpp): the Space key opens it in the
    // steps that offer it; the context command in any step; the scale
    // factor for the transform tool.
    void OnSpaceKey();
    void OnNumericInput();
    void OnScaleByNumber();
    // Leaving a view ends the step drawn in it (copying between drawings
    // goes on, StepExit.cpp) and takes the tool's marker away.
    void OnActivateView(bool activate, CView* activated, CView* deactivated) override;
    // A step under way in this drawing ends as the Escape key ends it.
    void OnFrameClosing() override;

    // ---- display commands (ViewDisplayCommands.cpp, ViewInvalidate.cpp) ----
    void ZoomIn();
    void ZoomOut(double f);
    void ZoomToBand(platform::Dc& dc);
    void OnZoomBox();
    void OnViewFitAll();
    void OnRedisplay();
    // Command 108: takes the process-wide layer table into the drawing and
    // the view; repaints when CommandArgument is 1. The step under way
    // ends only when what it holds leaves the screen (StepExit.cpp).
    void OnUpdateLayers();
    void OnCenterMove();
    void OnHandMove();
    void OnViewGrid();
    void OnMagnet();
    void OnViewDrawingRange();
    void OnViewOriginMark();
    void OnLengthReadout();
    void OnScrollUp();
    void OnScrollDown();
    void OnScrollLeft();
    void OnScrollRight();
    void OnApplyGridPitch();
    void OnCancelInput();
    void ApplyPaperSettings();
    // Lays the drawing out again on the view's paper: the range becomes the
    // paper times the scale and the origin moves, with every entity, to the
    // paper's centre.
    void RelayoutPaper();
    // Command 32894: the drawing information of this drawing.
    void OnDrawingInfo();
    void OnUpdate(CView* sender, long hint) override;

    // ---- pictures of the drawing (ViewImageOutput.cpp) ----
    void RegisterImageOutputCommands();
    // Command 32797: arms an image band; its end saves the boxed region.
    void OnSaveImage();
    // Ends an image band, armed or done: the mouse mode, the cursor and the
    // prompt go back to what they were before command 32797.
    void EndImageBand();
    // The end of an image band (logical pixels): asks for a file and saves
    // the region; 0 saved, cancelled or too small, -1 not saved.
    int CaptureRegionToImage(const platform::Rect& band);
    int SaveBitmapToImageFile(const QImage& image);
    // The drawing without grid, range frame and origin mark.
    QByteArray DrawingAsEmf();
    QImage DrawingAsImage();
    // Command 32796: the drawing as a metafile file; true when written.
    bool OnSaveEmf();
    // Command 57634: the drawing on the clipboard as a metafile.
    bool OnEditCopy();

    // ---- pictures drawn missing (ViewPictures.cpp) ----
    // The pictures a page, metafile or picture drew missing since the output
    // command began, each file once.
    // Says which pictures the output drew missing, and why (nothing when
    // none), and forgets them.
    void TellMissingPictures();
    static QString MissingPicturesMessage(const std::vector<MissingPicture>& pictures);
    // The screen shows pictures drawn missing that it will try again: their
    // places are painted again once the retry interval has passed.
    bool PicturesAwaitRetry() const;
    // Looks at those pictures' files (when the interval ends) and paints
    // the place of each that may now show otherwise; the others are looked
    // at again after another interval while any of their place can be seen
    // (one scrolled out of view is looked at again once a paint shows it).
    void RetryMissingPictures();
    // What one output command reads of its pictures (view/PictureCache.h),
    // for as long as the outermost of these lives: one within another (a
    // render of the command) shares its reads, and its end ends a render, so
    // that only the command's first render waits for a held file.
    class OutputPictureReads {
    public:
        explicit OutputPictureReads(COrvikCadView& view);
        ~OutputPictureReads();
        OutputPictureReads(const OutputPictureReads&) = delete;
        OutputPictureReads& operator=(const OutputPictureReads&) = delete;

    private:
        COrvikCadView& view;
        bool made = false;
    };
    // Marks the screen area of an entity for redrawing (with erase), in its
    // own state: a mark a step drew on it is forgotten.
    //
    // What an edit repaints is said by the edit, not read off the list's
    // journal: the journal names every record linked, unlinked or changed,
    // while the screen wants less and sooner. A tool draws what it adds at
    // once on a client DC (the journal would repaint it a second time), an
    // undo repaints what it takes out and brings back (UndoDrawing), and a replacing edit of many
    // entities repaints the view once instead of one rectangle a record
    // (ReplaceSelection). The view's culling index, which must see every
    // change, does follow the journal.
    void InvalidateEntity(const CEntity* entity);
    // The model box InvalidateEntity repaints: the entity's screen box
    // together with all that a paint can draw of it.
    ModelBox EntityEraseBox(const CEntity& entity) const;
    // The same for a model box (as EntityEraseBox gives it).
    void InvalidateModelBox(const ModelBox& box);
    // Clears the client and draws the whole view on a client DC, the
    // current tool's figures where the present mapping puts them.
    void RedrawOnClientDc();

    // ---- tool selection (ToolSelection.cpp) ----
    void SelectDrawCommand(int group, int item);
    void OnViewDrawPalette();
    void OnViewPartsTree();
    // Enters the handlers of the view's commands in its command map.
    void RegisterViewCommands();

    // Any command the user gives the view ends the fit that follows the
    // window's first size change.
    bool OnCmdMsg(unsigned id, CCmdUI* ui) override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void LiftMagnetMarker();
    // The drawing point the in-place edit box stands at while it is shown,
    // and the mapping and scroll bars it was placed for.
    struct TextEditPlace {
        double x = 0.0, y = 0.0;
        ViewMapping mapping{};
        int frameX = 0, frameY = 0;
    };
    std::optional<TextEditPlace> textEditAt_;
    // The pointer as the last mouse move gave it, and the mapping then.
    platform::Point pointerAt_{};
    unsigned pointerFlags_ = 0;
    ViewMapping pointerMapping_{};
    bool pointerSeen_ = false;

    // The drawing window may still be settling into its final size (the
    // window manager maximises asynchronously) when the first update fits
    // the paper; until the user acts, a size change fits it again.
    bool fitOnResize = false;
    bool fitScheduled = false;

    // The drawer of the entity's type, on the screen's renderer.
    void Dispatch(platform::Dc& dc, CEntity* e, int state);
    // The entities a mapping can show, from the entity index (all of a
    // short list); with `painted` (logical pixels), those that can show in
    // that part of the view.
    void VisibleEntities(const ViewMapping& mapping, std::vector<CEntity*>& out,
                         const platform::Rect* painted = nullptr);
    int NearestWithin(int xd, int yd, double& x, double& y, const CEntity* except);
    void PrepareDc(platform::Dc& dc) const;
    // Where the drawing-range frame and the origin mark stand (logical
    // pixels): two corners of the frame and the mark's centre.
    struct SheetMarks {
        platform::Point frameLow, frameHigh, origin;
        bool operator==(const SheetMarks&) const = default;
    };
    SheetMarks SheetMarksAt() const;
    // The frame (when shown) and the mark (when shown and not being
    // switched off).
    void DrawSheetMarks(platform::Dc& dc);
    // Entities drawn on the screen between paints come under the frame and
    // mark as a paint draws them over the entities. Each drawn entity notes
    // the box its drawing touched against the marks; the marks are drawn
    // once for a run of entities, clipped to the stretches of them the run
    // went over, before the DC draws inverted figures, before another DC
    // of the view is handed out or a paint runs, and as the DC goes. A DC
    // the view did not hand out settles after each entity.
    //
    // The DC's drawing when marks may be owed over it: it draws into the
    // back buffer by copying the pen, and a mark is shown.
    platform::PainterDc* SheetMarksScreen(platform::Dc& dc);
    // Notes the box one entity's drawing touched (device pixels).
    void OweSheetMarks(platform::PainterDc& dc, const platform::Rect& touched);
    void SettleSheetMarks(platform::ClientDc& dc, bool released);
    // The marks' lines in device pixels of the DC, cut to the buffer.
    std::vector<MarkCoverage::Mark> SheetMarkLines(const platform::Dc& dc) const;
    struct OwedSheetMarks {
        platform::PainterDc* dc = nullptr;
        SheetMarks at;
        int shown = 0;  // 1 frame, 2 mark
        MarkCoverage covered;
    };
    OwedSheetMarks owedMarks;
    // The client DCs handed out and not yet gone.
    std::vector<platform::ClientDc*> liveClientDcs;
    int ShownSheetMarks() const;
    void SetupWidget();
    // After a pass: a hatch the renderer left out for its too many boundary
    // items is told of once per drawing, with a beep and a message shown
    // once the paint has returned (never from inside it).
    void TellOverfullHatches(const EntityRenderer& renderer);
    // How a renderer on dc reads pictures and where it tells of those it
    // drew missing: a page, a metafile or a picture (or the screen while
    // picturesAsOutput) waits for them and lists them for the output's
    // message; the screen never waits and tries them again.
    void PictureReads(RenderSettings& settings, const platform::Dc& dc) const;
    void NoteMissingPicture(const MissingPicture& picture, bool output) const;
    // Before a paint of area (logical pixels): the screen's pictures drawn
    // missing that lie wholly in it are forgotten, as the paint notes again
    // those it still draws missing (one deleted or moved meanwhile is not
    // looked at any more).
    void ForgetMissedPicturesIn(const platform::Rect& area);
    // Whether any of a picture's place lies in the client area now.
    bool InSight(const MissingPicture& picture) const;
    // Paints the band's part of the screen again reading its pictures as
    // output does: what is saved of the screen shows every picture that
    // can be read.
    void RepaintPicturesAsOutput(const platform::Rect& band);
    void ApplyPrinterPaper(COrvikCadDoc& doc);
    // The printer's printable page in whole millimetres becomes the paper,
    // turned as the drawing lies (orientation 0 landscape, 1 portrait);
    // false, and the paper left as it is, without a printer or on a page
    // less than a millimetre wide.
    bool TakePrinterPage(int orientation);
    void PaintRoutine(platform::Dc& dc, bool erase);
    void LayoutScrollBars();
    platform::Point EventPoint(const QPointF& p) const;
    static unsigned EventFlags(Qt::MouseButtons buttons, Qt::KeyboardModifiers mods);

    COrvikCadDoc* drawing = nullptr;
    platform::BackBuffer backBuffer;
    QScrollBar* hBar = nullptr;
    QScrollBar* vBar = nullptr;
    int scrollW = 0, scrollH = 0;  // the framework's scroll sizes
    EntityIndex entityIndex;
    // The list's journal generation when the index last served a paint.
    uint64_t indexPaintedAt = 0;
    EntityPicker picker{entityIndex};
    std::size_t cullThreshold = 0;
    bool awaitingBaseView = false;  // between the start of OnInitialUpdate and its base view
    bool overfullHatchesTold = false;  // the drawing's hatches of too many items were told of
    std::vector<CEntity*> visibleScratch;
    // Pictures drawn missing: on the screen since the last retry, and in
    // the output being made.
    mutable std::vector<MissingPicture> missedOnScreen, missedInOutput;
    bool picturesAsOutput = false;
    // The reads of the output command under way (OutputPictureReads).
    std::shared_ptr<OutputPictures> outputPictures;
    QTimer* pictureRetry = nullptr;
    // Entities a tool drew in another state than their own, by record, with
    // the slot and serial that tell the record is still the one drawn.
    struct StepMark {
        uint32_t slot = 0;
        uint64_t serial = 0;
        int state = 0;
    };
    std::unordered_map<CEntity*, StepMark> stepMarks;
};
