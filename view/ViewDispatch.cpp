// COrvikCadView: mouse messages to the current tool and the view's own mouse
// modes (band, centre move, hand pan), cursors, the cursor's coordinates in
// the status bar and the commands forwarded to the tool.
//
// Mouse modes: 0 the tool gets the messages; 1 a band is armed (the next
// left press fixes its first corner); 2 the band follows the mouse until the
// next left release; 3 the next click centres the view; 4 hand pan.

#include "view/ViewDispatch.h"

#include "view/FrameHost.h"
#include "view/OrvikCadView.h"
#include "model/Settings.h"
#include "model/Document.h"
#include "resources/Resource.h"
#include "resources/Strings.h"
#include "view/DrawTool.h"
#include "view/StepExit.h"
#include "view/ToolList.h"
#include "view/ToolSelection.h"
#include "view/ToolState.h"

#include <QCursor>
#include <QFontMetrics>
#include <QLineEdit>
#include <QPixmap>
#include <QPoint>
#include <QPointer>
#include <QTimer>
#include <QVariant>

#include <algorithm>
#include <cmath>
#include <cstdio>

std::function<void(COrvikCadView&, const platform::Rect&)> SaveBandRegion;

namespace {

QPointer<COrvikCadView> CaptureView;

// Where the mouse last moved in a view (a QPoint, logical client point).
constexpr const char* CursorPointProperty = "orvikCursorPoint";

// The status bar's X and Y read-outs for the point where the mouse last was
// in the view; a view the mouse has not been over yet reads 0, 0.
void ShowCursorCoordinates(COrvikCadView& view)
{
    CFrameHost* frame = AfxGetFrameHost();
    if (!frame)
        return;
    double x = 0.0, y = 0.0;
    const QVariant seen = view.property(CursorPointProperty);
    if (seen.isValid()) {
        const QPoint p = seen.toPoint();
        const COrvikCadDoc* doc = view.GetDrawing();
        const double ox = doc ? doc->DrawingOrigin[0] : 0.0, oy = doc ? doc->DrawingOrigin[1] : 0.0;
        x = view.XToModel(p.x()) - ox;
        y = view.YToModel(p.y()) - oy;
    }
    frame->SetPaneText(1, QString::fromStdString(CoordinatePaneText('X', x)));
    frame->SetPaneText(2, QString::fromStdString(CoordinatePaneText('Y', y)));
}


void StartBand(COrvikCadView& view, platform::Point p)
{
    view.bandRect = {p.x, p.y, p.x, p.y};
    auto dc = view.GetClientDc();
    view.savedRop2 = static_cast<int16_t>(dc->GetRop2());
}

int SaturatedInt(double v)
{
    if (!(v == v))
        return 0;
    return static_cast<int>(std::clamp(v, -2147483000.0, 2147483000.0));
}

} // namespace

void DrawBand(COrvikCadView& view, platform::Dc& dc, const platform::Rect& band)
{
    const platform::Pen oldPen = dc.SelectPen(platform::Pen::Make(platform::PenStyle::Dot, 1, view.colors[5]));
    const platform::Brush oldBrush = dc.SelectBrush(platform::Brush::NullBrush());
    dc.SetRop2(platform::Rop2::NotXorPen);
    dc.Rectangle(band.left, band.top, band.right, band.bottom);
    dc.SelectBrush(oldBrush);
    dc.SelectPen(oldPen);
    dc.SetRop2(static_cast<platform::Rop2>(view.savedRop2));
}

void SetViewCapture(COrvikCadView* view)
{
    CaptureView = view;
}

void ReleaseViewCapture()
{
    CaptureView.clear();
}

COrvikCadView* GetViewCapture()
{
    return CaptureView.data();
}

platform::Point ClientToLogical(const COrvikCadView& view, platform::Point client)
{
    return {client.x + view.FrameScrollX(), client.y + view.FrameScrollY()};
}

std::string CoordinatePaneText(char axis, double value)
{
    if (value > -1.0 && value < 1.0)
        value = 0.0;
    char text[64];
    std::snprintf(text, sizeof text, axis == 'X' ? "X :%7.0f" : "Y :%7.0f", value);
    return text;
}

// ---- mouse messages ----

void COrvikCadView::OnLButtonDown(unsigned flags, platform::Point point)
{
    downX = point.x;
    downY = point.y;
    if (mouseMode == 4)
        handPanDrag = 1;
    SetViewCapture(this);
    lButtonDown = 1;
    platform::Point p = ClientToLogical(*this, point);
    if (rButtonDown == 1) {
        mouseMode = 2;
        StartBand(*this, p);
    } else if (mouseMode == 1) {
        StartBand(*this, p);
    } else if (mouseMode == 0) {
        if (CDrawTool* tool = FindCurrentTool())
            tool->OnLButtonDown(this, flags, &p);
    }
    OnSetCursor();
}

void COrvikCadView::OnLButtonUp(unsigned flags, platform::Point point)
{
    if (GetViewCapture() != this)
        return;
    platform::Point p = ClientToLogical(*this, point);
    switch (mouseMode) {
    case 0:
        if (rButtonDown == 0) {
            if (CDrawTool* tool = FindCurrentTool())
                tool->OnLButtonUp(this, flags, &p);
        }
        break;
    case 1:
        mouseMode = 2;
        if (bandPurpose == 2)
            ShowPrompt("画像保存する図形を囲んで終了位置をクリックしてください。", false);
        break;
    case 2: {
        mouseMode = 0;
        auto dc = GetClientDc();
        DrawBand(*this, *dc, bandRect);
        const platform::Rect band = bandRect;
        // The screen's drawing context goes before the save's file chooser
        // or the zoom draws on the view again.
        dc.reset();
        if (bandPurpose == 2) {
            if (SaveBandRegion)
                SaveBandRegion(*this, band);
        } else if (bandPurpose == 0) {
            if (band.right < band.left && band.bottom < band.top) {
                ZoomOut(0.5);
            } else {
                auto zoomDc = GetClientDc();
                ZoomToBand(*zoomDc);
            }
            bandRect = {p.x, p.y, p.x, p.y};
            ButtonDownPending = 0;
        }
        break;
    }
    case 3: {
        const double z = MappingZoom(), n = MappingScale();
        const double mx = (scrollX + p.x) / z * n;
        const double my = (clientH - p.y + scrollY) / z * n;
        scrollX = SaturatedInt(z * mx / n) - clientW / 2;
        scrollY = SaturatedInt(z * my / n) - clientH / 2;
        RedrawOnClientDc();
        mouseMode = 0;
        break;
    }
    case 4: {
        auto dc = GetClientDc();
        PanByDrag(*dc, p.x, p.y);
        handPanDrag = 0;
        break;
    }
    default:
        break;
    }
    ReleaseViewCapture();
    lButtonDown = 0;
    OnSetCursor();
}

void COrvikCadView::PanByDrag(platform::Dc&, int x, int y)
{
    if (x == downX && y == downY)
        return;
    const double d = std::hypot(double(downX - x), double(downY - y));
    if (d < 10.0)
        return;
    scrollX += downX - x;
    scrollY += y - downY;
    forceErase = 1;
    RedrawOnClientDc();
    forceErase = 0;
}

void COrvikCadView::OnLButtonDblClk(unsigned flags, platform::Point point)
{
    platform::Point p = ClientToLogical(*this, point);
    if (CDrawTool* tool = FindCurrentTool())
        tool->OnLButtonDblClk(this, flags, &p);
}

void COrvikCadView::OnRButtonDown(unsigned flags, platform::Point point)
{
    // The tool gets the point as the message gives it.
    platform::Point client = point;
    if (CDrawTool* tool = FindCurrentTool()) {
        // A cancelled step leaves no marker behind. The marker goes first:
        // what the tool draws again under it must not be flipped by the
        // marker's erasing afterwards.
        tool->EraseMagnetMarker(this);
        tool->OnRButtonDown(this, flags, &client);
    }
    rButtonDown = 1;
    if (lButtonDown == 1) {
        mouseMode = 2;
        StartBand(*this, ClientToLogical(*this, point));
    }
    OnSetCursor();
}

void COrvikCadView::OnRButtonUp(unsigned, platform::Point point)
{
    rButtonDown = 0;
    // The context menu follows the release, as the framework sends it.
    if (lButtonDown == 0 && mouseMode == 0) {
        const QPoint screen = mapToGlobal(QPoint(point.x, point.y));
        OnContextMenu(screen.x(), screen.y());
    }
}

void COrvikCadView::OnMouseMove(unsigned flags, platform::Point point)
{
    platform::Point p = ClientToLogical(*this, point);
    pointerAt_ = p;
    pointerFlags_ = flags;
    pointerMapping_ = Mapping();
    pointerSeen_ = true;
    if (mouseMode == 0) {
        if (CDrawTool* tool = FindCurrentTool()) {
            tool->xorColor = colors[3];
            tool->altColor = colors[2];
            tool->backColor = colors[0];
            tool->OnMouseMove(this, flags, &p);
        }
    } else if (mouseMode == 2) {
        if (p.x != bandRect.right || p.y != bandRect.bottom) {
            auto dc = GetClientDc();
            DrawBand(*this, *dc, bandRect);
            bandRect.right = p.x;
            bandRect.bottom = p.y;
            DrawBand(*this, *dc, bandRect);
        }
    }

    // Kept on the view, so the read-outs can show it again when the view
    // becomes active.
    setProperty(CursorPointProperty, QPoint(p.x, p.y));
    ShowCursorCoordinates(*this);
}

// The view's own cursors 198-201, drawn in the resources with the hot spot
// at the cross or the middle of the hand. The stock shape stands in only if
// a picture is missing.
static QCursor ResourceCursor(int id, Qt::CursorShape fallback)
{
    InitResources();
    const QPixmap picture(QStringLiteral(":/orvik/pictures/cur_%1.png").arg(id));
    if (picture.isNull()) return QCursor(fallback);
    return QCursor(picture, 15, 15);
}

bool COrvikCadView::OnSetCursor()
{
    if (mouseMode == 4) {
        setCursor(handPanDrag == 1 ? ResourceCursor(199, Qt::ClosedHandCursor)
                                   : ResourceCursor(200, Qt::OpenHandCursor));
        return true;
    }
    if (bandPurpose == 2 && (mouseMode == 1 || mouseMode == 2)) {
        // The band's first corner, then its second.
        setCursor(mouseMode == 1 ? ResourceCursor(201, Qt::CrossCursor)
                                 : ResourceCursor(198, Qt::CrossCursor));
        return true;
    }
    unsetCursor();
    return false;
}

// ---- commands forwarded to the tool ----

void COrvikCadView::OnEditUndo()
{
    if (CDrawTool* tool = FindCurrentTool())
        tool->Undo(this);
}

void COrvikCadView::OnEnterKey()
{
    if (CDrawTool* tool = FindCurrentTool())
        tool->OnEnterKey(this);
}

void COrvikCadView::OnFocusOptionBox()
{
    if (CDrawTool* tool = FindCurrentTool())
        tool->FocusOptionBox(this);
}

void COrvikCadView::OnToolReset()
{
    if (CDrawTool* tool = FindCurrentTool()) {
        // No marker stays behind, and it goes before the tool draws back
        // what its step marked, which may lie under it. A step given up
        // leaves the prompt the operation began with, unless the tool's own
        // reset writes one of its own (a chain starts again with its kind's
        // words); with no step under way the prompt stays as it is.
        tool->EraseMagnetMarker(this);
        if (tool->StepUnderWay() && PaletteShown == 0 && DrawCommandPrompt)
            if (const char* prompt = DrawCommandPrompt(PaletteCategory, PaletteSubCommand))
                ShowPrompt(prompt);
        tool->Reset(this);
        GiveBackStepMarks();
    }
}

void COrvikCadView::OnEndSelection()
{
    if (CDrawTool* tool = FindCurrentTool())
        tool->EndSelection(this);
}

void COrvikCadView::OnSelectAll()
{
    if (CDrawTool* tool = FindCurrentTool())
        tool->SelectAll(this);
}

void COrvikCadView::RestoreToolFigures(platform::Dc& dc)
{
    if (!stepMarks.empty()) {
        const COrvikCadDoc* doc = GetDrawing();
        ComputeVisibleRect();
        EntityRenderer renderer = Renderer(dc);
        for (auto it = stepMarks.begin(); it != stepMarks.end();) {
            if (!doc || !doc->list.Holds(it->first, it->second.slot, it->second.serial)) {
                it = stepMarks.erase(it);  // undone or replaced since
                continue;
            }
            renderer.DrawEntity(it->first, it->second.state);
            ++it;
        }
    }
    if (CDrawTool* tool = FindCurrentTool()) {
        tool->RedrawMagnetMarker(this, dc);
        tool->RedrawToolFigures(this, dc);
    }
}

void COrvikCadView::GiveBackStepMarks()
{
    if (stepMarks.empty())
        return;
    std::unordered_map<CEntity*, StepMark> left;
    left.swap(stepMarks);
    const COrvikCadDoc* doc = GetDrawing();
    if (!doc)
        return;
    auto dc = GetClientDc();
    for (const auto& [entity, mark] : left)
        if (doc->list.Holds(entity, mark.slot, mark.serial))
            DrawEntity(*dc, entity, entity->state);
}

void COrvikCadView::PointerFollowsMapping()
{
    TextEditFollowsMapping();
    if (!pointerSeen_ || Mapping() == pointerMapping_)
        return;
    pointerMapping_ = Mapping();
    if (InputPointCount <= 0 || mouseMode != 0)
        return;
    if (CDrawTool* tool = FindCurrentTool()) {
        platform::Point p = pointerAt_;
        tool->OnMouseMove(this, pointerFlags_, &p);
    }
}

// ---- the in-place edit box ----

namespace {

// The edge of a sunken edit control, in pixels.
constexpr int EditEdge = 2;

} // namespace

bool COrvikCadView::ShowTextEditAt(platform::Point at, double x, double y)
{
    if (!textEdit)
        return false;
    const int h = QFontMetrics(textEdit->font()).height();
    int px = at.x, py = at.y;
    LogicalToDevice(px, py);
    textEdit->setGeometry(px, py - h - 2 * EditEdge - 2, 300, h + 2 * EditEdge + 3);
    textEdit->setEnabled(true);
    textEdit->setFocus();
    textEditAt_ = TextEditPlace{x, y, Mapping(), FrameScrollX(), FrameScrollY()};
    update();
    return true;
}

void COrvikCadView::HideTextEdit()
{
    textEditAt_.reset();
    if (!textEdit)
        return;
    textEdit->setGeometry(0, 0, 0, 0);
    textEdit->setEnabled(false);
    update();
}

void COrvikCadView::TextEditTakesKeysBack()
{
    if (!textEdit || !textEdit->isEnabled())
        return;
    // A new option panel passes the focus along its chain, through the
    // box, which selects the whole text: the caret comes back as it was.
    const int caret = textEdit->cursorPosition();
    const int from = textEdit->selectionStart();
    const int length = textEdit->selectionLength();
    QTimer::singleShot(0, textEdit, [box = textEdit, caret, from, length] {
        if (!box->isEnabled())
            return;
        box->activateWindow();
        box->setFocus(Qt::OtherFocusReason);
        if (from >= 0)
            box->setSelection(from, length);
        else
            box->setCursorPosition(caret);
    });
}

void COrvikCadView::TextEditFollowsMapping()
{
    if (!textEdit || !textEditAt_ || !textEdit->isEnabled())
        return;
    TextEditPlace& place = *textEditAt_;
    if (place.mapping == Mapping() && place.frameX == FrameScrollX() && place.frameY == FrameScrollY())
        return;
    place.mapping = Mapping();
    place.frameX = FrameScrollX();
    place.frameY = FrameScrollY();
    int px = XToDevice(place.x), py = YToDevice(place.y);
    LogicalToDevice(px, py);
    const QRect box = textEdit->geometry();
    textEdit->move(px, py - box.height() + 1);
}

void COrvikCadView::OnActivateView(bool activate, CView* activated, CView* deactivated)
{
    CView::OnActivateView(activate, activated, deactivated);
    if (activate) {
        COrvikCadDoc* doc = GetDrawing();
        if (doc && ActiveView != this) {
            // The layer list follows the drawing that has become active.
            LayerCount = doc->layerCount;
            CurrentLayer = doc->currentLayer;
            for (int i = 0; i < MaxLayers; ++i) {
                LayerStates[i] = doc->layerStates[i];
                LayerNames[i] = doc->layerNames[i].substr(0, MaxLayerNameBytes);
            }
            if (CFrameHost* frame = AfxGetFrameHost())
                frame->RefillLayerList();
        }
        ActiveView = this;
        // A copy between drawings waits for its destination in the view
        // activated after the base point was given.
        if (CurrentToolId == ToolId::Move && ToolSubMode == 6 && InputPointCount == 3) {
            OperationRestarted = 1;
            ShowPrompt("複写先の位置(点)を指示して下さい。");
        } else {
            OperationRestarted = 0;
        }
        // The status bar reads this drawing's coordinates, not the last one's.
        ShowCursorCoordinates(*this);
        if (doc) {
            // So does the scale read-out.
            const float s = doc->header.scale;
            scale = s;
            ScaleDenominator = ScaleDenominatorFor(s);
            if (TheDocumentHost)
                TheDocumentHost->RepaintScaleReadout();
        }
        return;
    }
    // A window of another drawing: the step begun here ends as the Escape
    // key ends it, or goes across (StepExit.cpp) without its marker.
    if (StepExitOfWindow(*this, false) == StepExit::Ends)
        OnToolReset();
    else if (CDrawTool* tool = FindCurrentTool())
        tool->EraseMagnetMarker(this);
}

void COrvikCadView::OnFrameClosing()
{
    if (StepExitOfWindow(*this, true) == StepExit::Keeps)
        return;
    OnToolReset();
    ActiveView = nullptr;
}
