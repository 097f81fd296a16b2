#pragma once
// The geometry of each kind of entity: how far it reaches (its boxes, the
// box the entity index files it under) and where it meets a segment or
// lies near a point. Each kind row points at one of these
// (EntityKind::geometry); a function named for the kind answers, and a
// question a kind has no answer to is a null pointer, so nothing is left to
// a catch-all branch. Callers go through EntityScreenBox, EntityIndexBox,
// EntityCrossesSegment and the like, which read the row.

#include <cstdint>

struct CEntity;
struct ModelBox;
struct IndexBox;
struct CrossingSegment;
struct BoundaryElementKind;
enum class IndexReach : uint8_t;
enum class PickOutcome : uint8_t;
struct PickAt;
struct PickCandidate;

struct KindGeometry {
    // The area the entity covers on screen (EntityScreenBox).
    void (*screenBox)(ModelBox&, const CEntity&) = nullptr;
    // Its share of the drawing's extents (EntityExtentBox); null: none.
    void (*extentBox)(ModelBox&, const CEntity&) = nullptr;
    // Its share of the box a marked set is scaled about (EntityMarkedBox);
    // null: its extent box.
    void (*markedBox)(ModelBox&, const CEntity&) = nullptr;
    // The box of the figure's defining points, for the entity index; null:
    // unbounded (always visited).
    IndexReach (*figureReach)(const CEntity&, IndexBox&) = nullptr;
    // Where a pick can find it, where its figure box does not say it.
    IndexReach (*pickReach)(const CEntity&, IndexBox&) = nullptr;
    // Where a paint can show it, where its figure box does not say it.
    IndexReach (*drawReach)(const CEntity&, double markReach, IndexBox&) = nullptr;
    // Its share of the box the selection centre is taken from; null: none.
    void (*centreBox)(ModelBox&, const CEntity&) = nullptr;
    // A lower bound of the distance from a point to any crossing of it with
    // another entity; null: nothing better than 0 is known.
    double (*crossingReach)(const CEntity&, double x, double y) = nullptr;
    // Whether a crossing line takes it (EntityCrossesSegment); null: never.
    int (*crossesSegment)(const CEntity&, const CrossingSegment&) = nullptr;
    // The pick test (EntityPicker.h); null: a pick never takes it.
    PickOutcome (*pick)(const CEntity&, const PickAt&, PickCandidate&) = nullptr;
    // What it becomes in the boundary of a fill or hatch made from picked
    // elements (BoundaryRecord.h); null: it cannot bound a region.
    const BoundaryElementKind* boundary = nullptr;
};

// The geometries the rows point at.
extern const KindGeometry NoGeometry;  // 25 and unknown types: nothing anywhere
extern const KindGeometry PointGeometry;
extern const KindGeometry GridGeometry;
extern const KindGeometry LineGeometry;
extern const KindGeometry HorizontalLineGeometry;  // horizontal and vertical infinite lines
extern const KindGeometry VerticalLineGeometry;
extern const KindGeometry InfiniteLineGeometry;  // through two points
extern const KindGeometry CurveGeometry;
extern const KindGeometry FreehandCurveGeometry;
extern const KindGeometry PolygonGeometry;
extern const KindGeometry CurveVariant27Geometry;
extern const KindGeometry CircleGeometry;
extern const KindGeometry ArcGeometry;
extern const KindGeometry EllipseGeometry;
extern const KindGeometry EllipticArcGeometry;
extern const KindGeometry TextGeometry;
extern const KindGeometry LeaderTextGeometry;
extern const KindGeometry DimensionGeometry;
extern const KindGeometry GroupHeaderGeometry;
extern const KindGeometry FillGeometry;
extern const KindGeometry HatchGeometry;
extern const KindGeometry ImageGeometry;

// ---- by kind: the selection centre (SelectionCentre.cpp) ----
void PointCentreBox(ModelBox& box, const CEntity& e);
void LineCentreBox(ModelBox& box, const CEntity& e);
void PointChainCentreBox(ModelBox& box, const CEntity& e);
void CircleCentreBox(ModelBox& box, const CEntity& e);
void EllipseCentreBox(ModelBox& box, const CEntity& e);
void EllipticArcCentreBox(ModelBox& box, const CEntity& e);
void TextCentreBox(ModelBox& box, const CEntity& e);
void FillCentreBox(ModelBox& box, const CEntity& e);

// ---- by kind: how near a crossing can lie (SnapCrossingSearch.cpp) ----
// A line segment (20): its distance from the point.
double SegmentCrossingReach(const CEntity& e, double x, double y);
// Infinite lines (21 to 23): the distance of the line as LineFromPoints takes it.
double InfiniteLineCrossingReach(const CEntity& e, double x, double y);
// Circles and arcs: the distance from the whole circle.
double CircleCrossingReach(const CEntity& e, double x, double y);
