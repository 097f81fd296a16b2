#pragma once
// A tool's own rule for each kind of entity, as a table of rows with a
// `type` member instead of a switch on the type. The rows name functions
// made for their kind; a kind without a row has no such rule, which the
// caller handles in one place (FindKindRow gives null).
//
//     struct Row { int16_t type; double (*length)(const CEntity&); };
//     constexpr Row Rows[] = {{EntityType::Circle, &CircleLength}, ...};
//     if (const Row* row = FindKindRow(Rows, e.type)) ...

#include "platform/Dc.h"

#include <cstddef>
#include <cstdint>

// The row of type, or null when the table has none.
template <class Row, std::size_t N>
const Row* FindKindRow(const Row (&rows)[N], int16_t type)
{
    for (const Row& row : rows)
        if (row.type == type)
            return &row;
    return nullptr;
}

// The pen a line type is drawn with on screen: solid, dotted, dashed,
// dash-dot and dash-dot-dot one pixel wide for line types 0 to 4, solid 2,
// 4 and 8 pixels wide for 5, 6 and 7, solid one pixel for anything else.
struct LineTypePen {
    platform::PenStyle style;
    int width;
};
inline LineTypePen PenOfLineType(int lineType)
{
    using platform::PenStyle;
    static constexpr LineTypePen pens[] = {{PenStyle::Solid, 1}, {PenStyle::Dot, 1},      {PenStyle::Dash, 1},
                                           {PenStyle::DashDot, 1}, {PenStyle::DashDotDot, 1}, {PenStyle::Solid, 2},
                                           {PenStyle::Solid, 4}, {PenStyle::Solid, 8}};
    return lineType >= 0 && lineType < 8 ? pens[lineType] : LineTypePen{PenStyle::Solid, 1};
}
