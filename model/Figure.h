#pragma once
// What an entity looks like, said once for every drawer: the screen, the
// previews, the drag outline and the plotter each take an entity's figure
// through a FigureSink and draw its primitives on their own surface by
// their own rules (pens, scaling, sampling, commands). A primitive is in
// model millimetres and says only what the record holds; how densely a
// curve is sampled, which pen a line takes and what a point looks like stay
// with the drawer.
//
// One figure function per kind (KindFigureOf); kinds without one (the grid,
// the stored-only curve forms) have no figure.

#include "model/Entity.h"
#include "model/GeometryTypes.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

// A circle or an arc: counter-clockwise from startDeg to endDeg (the
// record's ends put in that order by its direction). A circle has no ends
// (both 0).
struct FigureArc {
    GeoPoint centre;
    double radius = 0.0;
    double startDeg = 0.0, endDeg = 0.0;
    bool circle = false;  // the record is a circle, not an arc
    // Whether it goes all the way round: a circle, or an arc whose ends
    // are the same whole degree (or 0 and 360).
    bool Whole() const;
};

// An ellipse or an elliptic arc: axes a (along the tilt) and b, tilted by
// tiltDeg, from the direction startDeg to endDeg seen from the centre.
struct FigureEllipse {
    GeoPoint centre;
    double a = 0.0, b = 0.0, tiltDeg = 0.0;
    double startDeg = 0.0, endDeg = 0.0;
    bool whole = false;  // an ellipse: no ends
    // The ellipse's own parameter of a direction from its centre, in
    // [0, 2π); not a number when the axes are.
    double Parameter(double directionDeg) const;
    // The tilt's cosine and sine: worked out once for the many points of
    // one outline.
    struct Tilt {
        double cos = 1.0, sin = 0.0;
    };
    Tilt TiltOf() const;
    // The point at parameter t.
    GeoPoint At(double t) const { return At(t, TiltOf()); }
    GeoPoint At(double t, Tilt tilt) const;
    // The point whose parameter has the cosine c and the sine s: the same
    // number as At gives for that parameter.
    GeoPoint At(double c, double s, Tilt tilt) const
    {
        return {centre.x + a * c * tilt.cos - b * s * tilt.sin, centre.y + a * c * tilt.sin + b * s * tilt.cos};
    }
};

// Ellipses are drawn through samples of their parameter: from the start
// (0 for a whole ellipse) on by this step, as a running sum, while within
// the end (2π for a whole ellipse).
inline constexpr double EllipseSampleStep = 0.01;

// The samples of a whole ellipse, always the same parameters: their count
// (629), and the cosine and sine of each, worked out once so that a point
// costs no more than its arithmetic. Entry k, the sample k steps from 0,
// also turns any sample on by k steps (an elliptic arc's samples are turned
// on by it): its running sum of k steps lies within 1e-13 of k times the
// step.
struct EllipseTurn {
    std::size_t count = 0;
    const double* cos = nullptr;
    const double* sin = nullptr;
};
const EllipseTurn& WholeEllipseTurn();

// A text: standing on anchor, height and character width as stored, turned
// by angleDeg.
struct FigureText {
    GeoPoint anchor;
    double height = 0.0, width = 0.0, angleDeg = 0.0;
    std::string_view text, font;  // code page 932
    int16_t subtype = 0;           // non-zero: written downwards
    // A leader's text, shown at its own character width; a plain text is
    // shown half as wide as high on a sheet.
    bool leader = false;
};

// The leader of a leader text: from its tip to the elbow, then along the
// shoulder to its end where the shape has one.
struct FigureLeader {
    GeoPoint tip, elbow, shoulder;  // shoulder (0, 0) when not stored
    int shape = 0;                  // the record's subtype / 10
    bool shoulderStored = false;    // the record holds the shoulder's end
    int terminator = 0;             // the mark on the tip (FigureMark's kind), sizes 1
};

// A terminator on the end of a dimension or a leader: a dot (kind 1) or
// barbs (2 to 4) at tip, pointing away from `from`; sizes are indexes.
struct FigureMark {
    int kind = 0, dotSize = 0, arrowSize = 0;
    GeoPoint tip, from;
};

class FigureSink {
public:
    virtual ~FigureSink() = default;
    // A point of the record's form (subtype).
    virtual void Point(GeoPoint /*p*/, int /*form*/) {}
    virtual void Line(GeoPoint /*a*/, GeoPoint /*b*/) {}
    // The stored piece of an infinite line through two points; drawn as a
    // line unless the drawer leaves infinite lines out.
    virtual void InfiniteLine(GeoPoint a, GeoPoint b) { Line(a, b); }
    // A horizontal or vertical line through p as far as the surface goes.
    virtual void AxisLine(GeoPoint /*p*/, bool /*horizontal*/) {}
    // Straight pieces through the points (x, y pairs); a freehand curve's
    // points or a polygon's.
    virtual void Polyline(std::span<const double> /*xy*/, bool /*freehand*/) {}
    // The control points (x, y pairs) of a curve (SplineSamples.h).
    virtual void Spline(std::span<const double> /*xy*/) {}
    virtual void Arc(const FigureArc&) {}
    virtual void Ellipse(const FigureEllipse&) {}
    virtual void Text(const FigureText&) {}
    virtual void Leader(const FigureLeader&) {}
    virtual void Mark(const FigureMark&) {}
    // A painted region: the fill record (its boundary items, pattern and
    // outline colour) as a whole.
    virtual void Fill(const CEntity& /*fill*/) {}
    // The hatch lines of a hatch record (HatchLines.h), or its boundary.
    virtual void Hatch(const CEntity& /*hatch*/) {}
    // A placed image stretched between the corners a and b.
    virtual void Image(GeoPoint /*a*/, GeoPoint /*b*/, std::string_view /*path*/) {}
    // The base point a group header shows (a group with one).
    virtual void Centre(GeoPoint /*p*/) {}
};

using KindFigure = void (*)(const CEntity&, FigureSink&);

// The figure function of a type; null for a type with no figure.
KindFigure KindFigureOf(int16_t type);

// Gives the entity's figure to the sink (nothing for a type with none).
void DrawFigure(const CEntity& e, FigureSink& sink);

// The figures of single kinds, for drawers that take one kind in a hot loop.
void LineFigure(const CEntity& e, FigureSink& sink);

// The fill's outline colour: the low four bytes of its first value's bit
// pattern.
COLORREF FillOutlineColour(const CEntity& fill);
