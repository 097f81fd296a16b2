#pragma once
// The pen a line type is drawn with, for every drawer that draws with
// pixels: solid, dotted, dashed, dash-dot and dash-dot-dot one pixel wide
// for line types 0 to 4, solid 2, 4 and 8 pixels wide for the thick types
// 5, 6 and 7, solid one pixel for anything else. A drawer keeps its own
// widths where it has them (a printer's, a preview's single pixel).

#include "platform/Dc.h"

struct LineTypePen {
    platform::PenStyle style;
    int width;
    bool Thick() const { return width > 1; }
};

inline LineTypePen PenOfLineType(int lineType)
{
    using platform::PenStyle;
    static constexpr LineTypePen pens[] = {{PenStyle::Solid, 1}, {PenStyle::Dot, 1},      {PenStyle::Dash, 1},
                                           {PenStyle::DashDot, 1}, {PenStyle::DashDotDot, 1}, {PenStyle::Solid, 2},
                                           {PenStyle::Solid, 4}, {PenStyle::Solid, 8}};
    return lineType >= 0 && lineType < 8 ? pens[lineType] : LineTypePen{PenStyle::Solid, 1};
}
