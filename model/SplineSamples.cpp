/*
 * Collects the samples that ForEachSplineSample visits into a vector of points, reserving room for
 * them first when there are at least two points.
 */
#include "model/SplineSamples.h"

std::vector<GeoPoint> SplineSamplePoints(const double* xy, std::size_t n, std::size_t densityCap)
{
    std::vector<GeoPoint> out;
    if (n >= 2) {
        const std::size_t steps = (densityCap == 0 ? n : std::min(n, densityCap)) + 1;
        // Each of the n - 1 spans gives at most steps + 1 samples, plus the two end points; for
        // example, n = 3 under the cap of 40 gives steps 4 and room for 12.
        out.reserve((n - 1) * (steps + 1) + 2);
    }
    ForEachSplineSample(xy, n, densityCap, [&](double x, double y) { out.push_back({x, y}); });
    return out;
}
