#pragma once
// The start of an operation, as the creating tools take it: the point taken
// is input point 0, a cross marks it on screen at its drawing point, and the
// operation is at step 1.

#include "model/GeometryTypes.h"
#include "toolkit/RubberBand.h"
#include "view/DrawTool.h"
#include "view/ToolState.h"

inline void StartAt(CDrawTool& tool, COrvikCadView* view, const CDrawTool::TakenPoint& p, RubberBand& cross)
{
    tool.X[0] = p.x;
    tool.Y[0] = p.y;
    cross.ShowCross(view, tool.xorColor, FigurePoint::Drawing(p.x, p.y));
    InputPointCount = 1;
}

// The same for a tool whose rubber band has a moving end (a drawing point):
// it starts at the point taken.
inline void StartAt(CDrawTool& tool, COrvikCadView* view, const CDrawTool::TakenPoint& p, RubberBand& cross,
                    GeoPoint& bandEnd)
{
    StartAt(tool, view, p, cross);
    bandEnd = {p.x, p.y};
}
