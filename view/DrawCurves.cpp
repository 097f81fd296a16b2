// EntityRenderer: the drawers of control-point curves (uniform cubic
// B-splines) and freehand curves.

#include "view/EntityRenderer.h"

#include "model/SplineSamples.h"

#include <algorithm>
#include <vector>

void EntityRenderer::DrawFreeCurve(const CEntity* e, int state)
{
    DrawKindFigure(e, state);
}

// v holds x,y pairs one after another, so n counts whole pairs and an odd last value is ignored.
// Printed, every point goes through the outline; on screen a point outside the visible rectangle
// is skipped, so the stroke runs straight from the last shown point to the next shown one.
void EntityRenderer::FreeCurve(std::span<const double> v)
{
    const std::size_t n = v.size() / 2;
    if (n == 0)
        return;
    const Look look = LookOf(current, currentState);
    if (look.printing) {
        PrintedOutline out(*this, dc, look);
        out.Start(ToPixel(v[0], v[1]));
        for (std::size_t i = 1; i < n; ++i)
            out.LineTo(ToPixel(v[2 * i], v[2 * i + 1]));
        out.Finish();
        return;
    }
    const platform::Pen old = SelectScreenPen(look, look.style);
    bool started = false;
    for (std::size_t i = 0; i < n; ++i) {
        const double x = v[2 * i], y = v[2 * i + 1];
        if (!(x >= visibleX0 && x <= visibleX1 && y >= visibleY0 && y <= visibleY1))
            continue;
        const platform::Point p = ToPixel(x, y);
        if (started) {
            dc.LineTo(p.x, p.y);
        } else {
            dc.MoveTo(p.x, p.y);
            started = true;
        }
    }
    dc.SelectPen(old);
}

void EntityRenderer::DrawSpline(const CEntity* e, int state)
{
    DrawKindFigure(e, state);
}

// Needs at least two control points. A uniform cubic B-spline lies inside the convex hull of its
// control points, so when their box misses the visible rectangle the curve does too, and nothing
// is sampled.
void EntityRenderer::Spline(std::span<const double> v)
{
    const CEntity* e = current;
    const std::size_t n = v.size() / 2;
    if (n < 2)
        return;
    double minX = v[0], minY = v[1], maxX = v[0], maxY = v[1];
    for (std::size_t i = 1; i < n; ++i) {
        minX = std::min(minX, v[2 * i]);
        maxX = std::max(maxX, v[2 * i]);
        minY = std::min(minY, v[2 * i + 1]);
        maxY = std::max(maxY, v[2 * i + 1]);
    }
    if (!(minX <= visibleX1 && maxX >= visibleX0 && minY <= visibleY1 && maxY >= visibleY0))
        return;

    // Every control point counts for the density.
    std::vector<platform::Point> samples;
    // A capacity guess only: four control points reserve 3 × 6 + 2 = 20 samples.
    samples.reserve((n - 1) * (n + 2) + 2);
    ForEachSplineSample(v.data(), n, 0, [&](double x, double y) { samples.push_back(ToPixel(x, y)); });

    const Look look = LookOf(e, currentState);
    if (look.printing) {
        PrintedOutline out(*this, dc, look);
        out.Start(samples[0]);
        for (std::size_t i = 1; i < samples.size(); ++i)
            out.LineTo(samples[i]);
        out.Finish();
    } else {
        const platform::Pen old = SelectScreenPen(look, look.style);
        ScreenPolyline(samples);
        dc.SelectPen(old);
    }
    // Grips go on every control point, after the curve so that they sit on top of it.
    if (e->state == EntityState::Selected)
        for (std::size_t i = 0; i < n; ++i)
            DrawGrip(v[2 * i], v[2 * i + 1]);
}
