/*
 * Converts logical pixels back into model millimetres by inverting the mapping's formulas, and
 * gives the model rectangle that the drawing area covers.
 */
#include "view/ViewMapping.h"

#include <algorithm>
#include <cmath>

double ViewMapping::XToModel(int xd) const
{
    return (scrollX + xd) / MappingZoom() * MappingScale();
}

double ViewMapping::YToModel(int yd) const
{
    // Rows count downward, so pixel row clientH maps to scrollY / zoom * scale, and smaller rows
    // give larger model y.
    return (clientH - yd + scrollY) / MappingZoom() * MappingScale();
}

ViewMapping::Rect ViewMapping::VisibleRect() const
{
    const double z = MappingZoom(), n = MappingScale();
    // These equal XToModel(0), YToModel(areaH), XToModel(areaW) and YToModel(0).
    return {scrollX / z * n, (clientH - areaH + scrollY) / z * n, (areaW + scrollX) / z * n,
            (clientH + scrollY) / z * n};
}
