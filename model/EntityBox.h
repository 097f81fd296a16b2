#pragma once
// Model boxes of entities, the one place that knows how far each type
// reaches: the screen area an entity covers (for erasing it), its share of
// the drawing's extents (for fitting the whole drawing) and the box the
// entity index files it under (for culling a paint and narrowing a pick).
// Millimetres; nothing draws here.

#include "model/Entity.h"

#include <cmath>
#include <cstdint>

struct ModelBox {
    double minX, minY, maxX, maxY;
    bool valid = false;
    ModelBox();
    void Add(double x, double y);
    void Add(const ModelBox& other);
};

// The area an entity covers on screen (texts by their text box, leaders
// included, fills by their boundary items, hatchings by their stored box).
// Invalid for the grid, dimension owners, group headers and unknown types.
ModelBox EntityScreenBox(const CEntity& e);

// What an entity adds to the extents of the whole drawing: points, lines,
// curves, polygons, circles and arcs (whole circles), ellipses, texts.
// Invalid for every other type (infinite lines, fills, hatchings, images...).
ModelBox EntityExtentBox(const CEntity& e);

// What an entity draws, as far as it reaches: as EntityExtentBox, but an arc
// by the part of its circle it draws (ArcDrawnBox) and an elliptic arc by
// the part of its ellipse. What fitting the whole drawing into a window
// shows, and what the sheet of a drawing read from a file is chosen by.
ModelBox EntityDrawnBox(const CEntity& e);

struct FigureArc;
// The box of what an arc figure draws: its two ends and the points where
// its sweep crosses the axes through its centre; a whole circle's square
// (an arc whose ends lie in one whole degree is drawn whole).
ModelBox ArcDrawnBox(const FigureArc& arc);

// Whether what an entity draws (EntityDrawnBox), less (dx, dy), lies within
// the range of coordinates the lists and the drawing file hold
// (MinCoordinate to MaxCoordinate): a circle whose radius carries it beyond
// does not, though its centre lies within. True for an entity that has no
// such box.
bool ReachWithinRange(const CEntity& e, double dx = 0.0, double dy = 0.0);

// What a marked entity adds to the box the transform tool scales, stretches
// and offsets about: as EntityExtentBox, but a text's box is n × h / 2 long
// (n characters of height h), as the selection centre takes it.
ModelBox EntityMarkedBox(const CEntity& e);

// Calls visit(x, y) for the points of an ellipse's outline, one every 0.05
// of its parameter from 0 while the parameter stays within tEnd.
template <class Visit>
void ForEachEllipseSample(double cx, double cy, double r1, double r2, double rotationDeg, double tEnd, Visit&& visit)
{
    const double a = rotationDeg * 3.14159265358979323846 / 180.0, c = std::cos(a), s = std::sin(a);
    for (double t = 0.0; t <= tEnd; t += 0.05) {
        const double px = r1 * std::cos(t), py = r2 * std::sin(t);
        visit(cx + px * c - py * s, cy + px * s + py * c);
    }
}

// Box of an ellipse's outline, sampled along its parameter (one sample past
// the full turn; points that are not finite are left out).
ModelBox EllipseOutlineBox(double cx, double cy, double r1, double r2, double rotationDeg);

// Box of the ellipse's outline sampled every 0.05 of its parameter over one
// turn. The bounds start at 9999999 (minimum) and -999999 (maximum).
void EllipseBounds(double cx, double cy, double majorRadius, double minorRadius, double rotation, double& minX,
                   double& minY, double& maxX, double& maxY);

// ---- the entity index ----

struct IndexBox {
    double x0, y0, x1, y1;
};

// How an entity is filed: nowhere (it neither shows nor answers a pick
// anywhere), under a box, or among the entities that are always visited
// (the grid, axis lines, values that are not finite).
enum class IndexReach : uint8_t { None, Bounded, Unbounded };

// The box that holds everything a paint can show of the entity and every
// point a pick can find on it (pick boxes are widened by a millimetre).
// Texts count with their rotated text box as long as their letters reach,
// leaders with their lines, dimensions with their terminators (widened by
// `markReach`, the reach of zoom-linked terminators), fills with their
// outline's box, hatchings with their stored box, images with their
// corners.
IndexReach EntityIndexBox(const CEntity& e, double markReach, IndexBox& box);

// ---- by kind: what the kind rows point at (KindGeometry.h) ----

// Screen boxes: a point; the two points of lines and images; every point of
// a point run; a circle's (an arc's) whole circle; an ellipse's outline; a
// text's box (a leader's with its lines); a fill's boundary items; a
// hatching's stored box.
void AddPointBox(ModelBox& box, const CEntity& e);
void AddSegmentBox(ModelBox& box, const CEntity& e);
void AddPointChainBox(ModelBox& box, const CEntity& e);
void AddCircleBox(ModelBox& box, const CEntity& e);
void AddEllipseBox(ModelBox& box, const CEntity& e);
void AddTextBox(ModelBox& box, const CEntity& e);
void AddLeaderTextBox(ModelBox& box, const CEntity& e);
void AddFillBox(ModelBox& box, const CEntity& e);
void AddHatchBox(ModelBox& box, const CEntity& e);
// A text's share of the extents (cells as wide as high) and of a marked
// set's box (cells half as wide as high).
void AddTextExtentBox(ModelBox& box, const CEntity& e);
void AddTextMarkedBox(ModelBox& box, const CEntity& e);

// Figure boxes for the index: a point and a line's two points (unbounded
// when the values are missing), a point run (nothing without a point), a
// circle's square, an ellipse's square of its longer radius.
IndexReach PointReach(const CEntity& e, IndexBox& box);
IndexReach SegmentReach(const CEntity& e, IndexBox& box);
IndexReach PointChainReach(const CEntity& e, IndexBox& box);
IndexReach CircleReach(const CEntity& e, IndexBox& box);
IndexReach EllipseReach(const CEntity& e, IndexBox& box);
// Pick boxes, before the pick margin: a text's body, a fill's region, a
// hatching's stored box and an image's corners (nothing when missing).
IndexReach TextPickReach(const CEntity& e, IndexBox& box);
IndexReach FillPickReach(const CEntity& e, IndexBox& box);
IndexReach HatchPickReach(const CEntity& e, IndexBox& box);
IndexReach ImagePickReach(const CEntity& e, IndexBox& box);
// Paint boxes: a text's anchor and body as long as its widest letters may
// make it (a leader's with its lines), a dimension's terminators widened
// by `markReach`, a fill's outline, a hatching's stored box (nothing
// without items), an image's corners; a group header shows nothing.
IndexReach TextDrawReach(const CEntity& e, double markReach, IndexBox& box);
IndexReach LeaderTextDrawReach(const CEntity& e, double markReach, IndexBox& box);
IndexReach DimensionDrawReach(const CEntity& e, double markReach, IndexBox& box);
IndexReach FillDrawReach(const CEntity& e, double markReach, IndexBox& box);
IndexReach HatchDrawReach(const CEntity& e, double markReach, IndexBox& box);
IndexReach ImageDrawReach(const CEntity& e, double markReach, IndexBox& box);
IndexReach NothingDrawn(const CEntity& e, double markReach, IndexBox& box);
