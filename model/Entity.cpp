/*
 * Returns the first index at or after start (negatives count as 0) whose code matches, within both
 * arrays' shared length, or -1.
 */
#include "model/Entity.h"

#include <algorithm>

int FindValueIndex(const CEntity& e, int16_t code, int start)
{
    const int n = static_cast<int>(std::min(e.codes.size(), e.values.size()));
    for (int i = start < 0 ? 0 : start; i < n; ++i)
        if (e.codes[static_cast<size_t>(i)] == code)
            return i;
    return -1;
}
