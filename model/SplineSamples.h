#pragma once
// The polyline a control-point curve (type 24) is drawn, picked, tested,
// previewed and exported as: the uniform cubic B-spline of the points with
// the first and the last point doubled, each span sampled at
// t = j / (m + 1), j = 0 .. m + 1, starting at the first control point and
// ending at the last. m is the number of control points n, held to a cap
// where one is given (the crossing tests and previews take at most 40, so a
// long list stays linear; the drawing and the files take every point).

#include "model/GeometryTypes.h"

#include <algorithm>
#include <cstddef>
#include <vector>

// The density the tests and previews hold a long list to.
inline constexpr std::size_t SplineDensityCap = 40;

// Calls visit(x, y) for every sample of the n points in xy (x, y pairs),
// from the first control point to the last; `densityCap` 0 takes all n for
// the density. Fewer than two points give the points themselves.
template <class Visit>
void ForEachSplineSample(const double* xy, std::size_t n, std::size_t densityCap, Visit&& visit)
{
    if (n < 2) {
        for (std::size_t i = 0; i < n; ++i)
            visit(xy[2 * i], xy[2 * i + 1]);
        return;
    }
    // The extended list: the first and the last point doubled.
    auto at = [&](std::size_t k, int c) { return xy[2 * (k == 0 ? 0 : std::min(k - 1, n - 1)) + c]; };
    const std::size_t steps = (densityCap == 0 ? n : std::min(n, densityCap)) + 1;
    visit(xy[0], xy[1]);
    for (std::size_t k = 1; k + 1 <= n; ++k) {
        double coeff[2][4];
        for (int c = 0; c < 2; ++c) {
            const double a0 = at(k - 1, c), a1 = at(k, c), a2 = at(k + 1, c), a3 = at(k + 2, c);
            coeff[c][3] = (3 * (a1 - a2) - a0 + a3) / 6;
            coeff[c][2] = (a0 - 2 * a1 + a2) / 2;
            coeff[c][1] = (a2 - a0) / 2;
            coeff[c][0] = (a0 + 4 * a1 + a2) / 6;
        }
        for (std::size_t j = k == 1 ? 1 : 0; j <= steps; ++j) {
            const double t = static_cast<double>(j) / static_cast<double>(steps);
            visit(((coeff[0][3] * t + coeff[0][2]) * t + coeff[0][1]) * t + coeff[0][0],
                  ((coeff[1][3] * t + coeff[1][2]) * t + coeff[1][1]) * t + coeff[1][0]);
        }
    }
    visit(xy[2 * (n - 1)], xy[2 * (n - 1) + 1]);
}

// Calls piece(x1, y1, x2, y2) for every chord of the sampled polyline.
template <class Piece>
void ForEachSplinePiece(const double* xy, std::size_t n, std::size_t densityCap, Piece&& piece)
{
    bool first = true;
    double px = 0.0, py = 0.0;
    ForEachSplineSample(xy, n, densityCap, [&](double x, double y) {
        if (!first)
            piece(px, py, x, y);
        first = false;
        px = x;
        py = y;
    });
}

// The samples as points.
std::vector<GeoPoint> SplineSamplePoints(const double* xy, std::size_t n, std::size_t densityCap = SplineDensityCap);
