// CLineTool: chains of segments, one per click, each starting where the
// last one ended: continuous lines (one line per segment) and lines with
// width (a side line left and right of each segment, mitred against the
// side lines of the segment before, and the segment itself on request).

#include "tools/LineTool.h"

#include "view/OrvikCadView.h"
#include "model/Document.h"
#include "model/GeometryLines.h"
#include "model/Settings.h"
#include "toolkit/StartPoint.h"
#include "toolkit/ToolEdit.h"

#include <cmath>
#include <numbers>
#include <vector>

namespace {

constexpr double DegToRad = std::numbers::pi / 180.0;

// Gaps below this give no side line.
constexpr double MinimumGap = 0.05;

GeoPoint Toward(double sx, double sy, double x, double y, double length)
{
    const PointResult r = OffsetPointFromSegment(0, sx, sy, x, y, length);
    if (r.status != 0)
        return {x, y};
    return {r.x, r.y};
}

} // namespace

void CLineTool::ClickContinuousLine(int width, COrvikCadView* view, platform::Point point)
{
    const bool first = InputPointCount == 0;
    if (first)
        workFlag = 0;

    TakenPoint p;
    if (NumericInputPending == 1) {
        // Before the chain has a start, typed values count from the
        // drawing's origin.
        double bx = X[0], by = Y[0];
        if (first) {
            const COrvikCadDoc* doc = view->GetDrawing();
            bx = doc ? doc->DrawingOrigin[0] : 0.0;
            by = doc ? doc->DrawingOrigin[1] : 0.0;
        }
        if (NumericInputKind != 0) {
            p = TypedPoint(view, bx + NumericInputValue, by + NumericInputValue2);
        } else {
            const double t = NumericInputValue2 * DegToRad;
            p = TypedPoint(view, bx + NumericInputValue * std::cos(t), by + NumericInputValue * std::sin(t));
        }
    } else {
        p = TakePoint(view, point);
    }

    if (first) {
        NumericInputPending = 0;
        ForgetStepPiece();
        StartAt(*this, view, p, cross_, bandEnd);
        Prompt("終端を指示して下さい。[マウス右：数値入力／中止]");
        previewShown = 1;
        return;
    }

    X[1] = p.x;
    Y[1] = p.y;
    EraseBandAndCross();
    if (p.view == StartPixel(view)) {
        // Nothing to add: the chain goes on from the same start.
        NumericInputPending = 0;
        ShowStartCross(view, Start());
        previewShown = 1;
        return;
    }
    previewShown = 1;
    NumericInputPending = 0;

    if (LineLengthGiven != 0 && !p.typed) {
        const GeoPoint e = Toward(X[0], Y[0], p.x, p.y, LineLength);
        X[1] = e.x;
        Y[1] = e.y;
    }
    const double sx = X[0], sy = Y[0], ex = X[1], ey = Y[1];
    if (sx != ex || sy != ey)
        KeepChainPiece(view, width, AddChainSegment(view, width, sx, sy, ex, ey), sx, sy, ex, ey);
    X[0] = ex;
    Y[0] = ey;
    bandEnd = {ex, ey};
    ShowStartCross(view, Start());
}

void CLineTool::ClickAxisContinuousLine(int width, COrvikCadView* view, platform::Point point)
{
    const bool first = InputPointCount == 0;
    if (first) {
        toolAux = 0;
        workFlag = 0;
        ForgetStepPiece();
        // A length means nothing before the chain has a start.
        NumericInputPending = 0;
        const TakenPoint p = TakePoint(view, point);
        StartAt(*this, view, p, cross_, bandEnd);
        Prompt("終端を指示して下さい。[マウス右：中止]");
        previewShown = 1;
        return;
    }

    TakenPoint p;
    if (NumericInputPending == 1) {
        const double v = NumericInputValue;
        const double mx = bandEnd.x, my = bandEnd.y;
        if (toolAux == 0)
            p = TypedPoint(view, X[0], my > Y[0] ? Y[0] + v : Y[0] - v);
        else
            p = TypedPoint(view, mx > X[0] ? X[0] + v : X[0] - v, Y[0]);
    } else {
        p = TakePoint(view, point);
        // The clicked point decides the direction, not the band's last
        // showing: the longer distance wins, a tie is horizontal.
        toolAux = std::fabs(p.x - X[0]) >= std::fabs(p.y - Y[0]) ? 1 : 0;
    }
    X[1] = p.x;
    Y[1] = p.y;
    EraseBandAndCross();
    if (p.view == StartPixel(view)) {
        NumericInputPending = 0;
        ShowStartCross(view, Start());
        previewShown = 1;
        return;
    }
    previewShown = 1;
    NumericInputPending = 0;

    const double sx = X[0], sy = Y[0];
    GeoPoint e = toolAux == 0 ? GeoPoint{sx, Y[1]} : GeoPoint{X[1], sy};
    if (LineLengthGiven != 0 && !p.typed)
        e = Toward(sx, sy, e.x, e.y, LineLength);
    X[1] = e.x;
    Y[1] = e.y;
    if (sx != e.x || sy != e.y)
        KeepChainPiece(view, width, AddChainSegment(view, width, sx, sy, e.x, e.y), sx, sy, e.x, e.y);
    X[0] = e.x;
    Y[0] = e.y;
    bandEnd = e;
    ShowStartCross(view, Start());
}

CEntity* CLineTool::AddChainSegment(COrvikCadView* view, int width, double sx, double sy, double ex, double ey)
{
    // Everything one click makes is one undo step: for a line with width
    // the corners it moves on the side lines before, its centre line and
    // its side lines. The side lines before are replaced first, so that
    // the list holds the chain in the order it was drawn.
    ToolEdit edit(view);
    SideLine sides[2];
    const bool sided = width == 1 && MeetSideLines(view, edit, sx, sy, ex, ey, sides);
    CEntity* centre = nullptr;
    if (width == 0 || DoubleLineCentre != 0)
        centre = AddLine(edit, sx, sy, ex, ey);
    if (sided)
        AddSideLines(view, edit, sides);
    edit.FinishStep();
    return centre;
}

void CLineTool::KeepChainPiece(COrvikCadView* view, int width, const CEntity* line, double sx, double sy,
                               double ex, double ey)
{
    // A segment of a continuous line is one line, which undo takes back
    // whole and the chain goes on from its start; undo takes back a
    // segment of a line with width whole too, but the side lines before
    // it come back as they stood before it: that chain begins afresh.
    if (width == 0 && line)
        KeepStepPiece(view, line, sx, sy, ex, ey);
    else
        ForgetStepPiece();
}

void CLineTool::GoOnFrom(COrvikCadView* view, double x, double y)
{
    if (!view)
        return;
    // The chain's start moves to the end that stands: its cross, and the
    // band from it to the pointer.
    const bool banded = band_.ShownIn(view);
    EraseBandAndCross();
    X[0] = x;
    Y[0] = y;
    bandEnd = {x, y};
    ShowStartCross(view, FigurePoint::Drawing(x, y));
    previewShown = 1;
    if (banded) {
        platform::Point pointer = PreviewPoint(view, lastMouse[0], lastMouse[1]);
        OnMouseMove(view, 0, &pointer);
    }
}

// ---- side lines of a line with width ----

bool CLineTool::MeetSideLines(COrvikCadView* view, ToolEdit& edit, double sx, double sy, double ex, double ey,
                              SideLine sides[2])
{
    // The normal (a, b) of the segment's line points to the right of its
    // direction; the left side lies against it.
    const LineResult line = LineFromPoints(sx, sy, ex, ey);
    if (line.status != 0)
        return false;
    const double norm = std::sqrt(line.a * line.a + line.b * line.b);
    const double gaps[2] = {DoubleLineLeftGap, DoubleLineRightGap};
    COrvikCadDoc* doc = view->GetDrawing();
    for (int side = 0; side < 2; ++side) {
        SideLine& s = sides[side];
        s.made = gaps[side] >= MinimumGap;
        if (!s.made)
            continue;
        const double c = side == 0 ? line.c + norm * gaps[side] : line.c - norm * gaps[side];
        const PointResult footS = PerpendicularFoot(sx, sy, line.a, line.b, c);
        const PointResult footE = PerpendicularFoot(ex, ey, line.a, line.b, c);
        s.start = {footS.x, footS.y};
        s.end = {footE.x, footE.y};

        // The last side line is joined only while it is still in the
        // drawing (another window may have taken it away). Side 0 keeps its
        // last line in X[2..3], side 1 in X[4..5].
        CEntity* previous = workFlag != 0 ? pickedEntities[side].Get(doc) : nullptr;
        if (!previous || previous->type != EntityType::Line || previous->values.size() < 4)
            continue;
        const int at = side == 0 ? 2 : 4;
        GeoPoint k = s.start;
        const LineResult last = LineFromPoints(X[at], Y[at], X[at + 1], Y[at + 1]);
        if (last.status == 0) {
            const PointResult cross = IntersectLines(line.a, line.b, c, last.a, last.b, last.c);
            if (cross.status == 0)
                k = {cross.x, cross.y};
        }
        // The nearer end moves onto the corner: the line gives way to its
        // new form, which the click's undo takes back with the rest.
        std::vector<double> v = previous->values.ToVector();
        if (std::hypot(v[2] - k.x, v[3] - k.y) > std::hypot(v[0] - k.x, v[1] - k.y)) {
            v[0] = k.x;
            v[1] = k.y;
        } else {
            v[2] = k.x;
            v[3] = k.y;
        }
        view->DrawEntity(edit.Dc(), previous, EntityState::Deleted);
        if (!edit.ReplaceValues(previous, v))
            view->DrawEntity(edit.Dc(), previous, EntityState::Normal);
        s.start = k;
    }
    return true;
}

void CLineTool::AddSideLines(COrvikCadView* view, ToolEdit& edit, const SideLine sides[2])
{
    COrvikCadDoc* doc = view->GetDrawing();
    for (int side = 0; side < 2; ++side) {
        const SideLine& s = sides[side];
        HeldEntity& held = pickedEntities[side];
        if (!s.made) {
            held.Clear();
            continue;
        }
        CEntity* added = AddLine(edit, s.start.x, s.start.y, s.end.x, s.end.y);
        const int at = side == 0 ? 2 : 4;
        X[at] = s.start.x;
        Y[at] = s.start.y;
        X[at + 1] = s.end.x;
        Y[at + 1] = s.end.y;
        if (added)
            held.Hold(doc, added);
        else
            held.Clear();
    }
    workFlag = 1;
}

// ---- cancels ----

void CLineTool::CancelWidthLine(COrvikCadView* view)
{
    CancelRubberBand(view);
    Prompt(FirstPrompt(LineToolMode::WithWidth));
    InputPointCount = 0;
    OperationRestarted = 1;
    previewShown = 0;
}
