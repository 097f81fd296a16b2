#pragma once
// A tool's own rule for each kind of entity, as a table of rows with a
// `type` member instead of a switch on the type. The rows name functions
// made for their kind; a kind without a row has no such rule, which the
// caller handles in one place (FindKindRow gives null).
//
//     struct Row { int16_t type; double (*length)(const CEntity&); };
//     constexpr Row Rows[] = {{EntityType::Circle, &CircleLength}, ...};
//     if (const Row* row = FindKindRow(Rows, e.type)) ...

#include "view/LineTypePen.h"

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
