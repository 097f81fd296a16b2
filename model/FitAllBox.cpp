/*
 * Unions the drawn boxes of entities whose state is not negative, and keeps a second union that
 * leaves out texts and leader texts lying away from the sheet.
 */
#include "model/FitAllBox.h"

#include <cmath>

ModelBox FitAllBox(const CEntity* first, const double* extMin, const double* extMax)
{
    const double w = extMax[0] - extMin[0], h = extMax[1] - extMin[1];
    const bool sheet = std::isfinite(w) && std::isfinite(h) && w > 0 && h > 0;
    // A sheet of 0..420 by 0..297 admits boxes touching -420..840 by -297..594; zero-size or
    // non-finite extents admit no text at all.
    auto nearSheet = [&](const ModelBox& b) {
        return sheet && b.maxX >= extMin[0] - w && b.minX <= extMax[0] + w && b.maxY >= extMin[1] - h &&
               b.minY <= extMax[1] + h;
    };
    ModelBox all, shown;
    for (const CEntity* e = first; e; e = e->next) {
        if (e->state < 0) continue;
        const ModelBox b = EntityDrawnBox(*e);
        if (!b.valid) continue;
        all.Add(b);
        const bool text = e->type == EntityType::Text || e->type == EntityType::LeaderText;
        if (!text || nearSheet(b)) shown.Add(b);
    }
    return shown.valid ? shown : all;
}
