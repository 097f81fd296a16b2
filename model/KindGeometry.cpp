#include "model/KindGeometry.h"

#include "model/BoundaryRecord.h"
#include "model/EntityBox.h"
#include "model/EntityPicker.h"
#include "model/SegmentCrossing.h"

namespace {

// What the kinds of one family share; each kind adds its own below.

// Lines of every kind: two points, an edge, a boundary edge.
constexpr KindGeometry Edge{
    .screenBox = AddSegmentBox,
    .crossesSegment = EdgeCrossesSegment,
    .boundary = &EdgeBoundary,
};

// Runs of points: curves, freehand curves and polygons.
constexpr KindGeometry Run{
    .screenBox = AddPointChainBox,
    .extentBox = AddPointChainBox,
    .figureReach = PointChainReach,
    .centreBox = PointChainCentreBox,
    .crossesSegment = PointChainCrossesSegment,
};

// Circles and arcs count with their whole circle.
constexpr KindGeometry Round{
    .screenBox = AddCircleBox,
    .extentBox = AddCircleBox,
    .figureReach = CircleReach,
    .centreBox = CircleCentreBox,
    .crossingReach = CircleCrossingReach,
    .crossesSegment = CircleCrossesSegment,
};

// Ellipses and elliptic arcs count with their whole outline.
constexpr KindGeometry Oval{
    .screenBox = AddEllipseBox,
    .extentBox = AddEllipseBox,
    .figureReach = EllipseReach,
    .crossesSegment = EllipseCrossesSegment,
    .pick = PickEllipse,
};

// Texts and leaders by their text box.
constexpr KindGeometry Lettering{
    .extentBox = AddTextExtentBox,
    .markedBox = AddTextMarkedBox,
    .pickReach = TextPickReach,
    .centreBox = TextCentreBox,
    .pick = PickText,
};

// The base with the answers the patch gives. (The rows built with it are
// plain constants: a sanitizing compiler cannot test a function's address
// for null while it initialises constants, and then sets them up at start.)
constexpr KindGeometry Patch(KindGeometry g, const KindGeometry& patch)
{
    auto take = [](auto& field, auto given) {
        if (given)
            field = given;
    };
    take(g.screenBox, patch.screenBox);
    take(g.extentBox, patch.extentBox);
    take(g.markedBox, patch.markedBox);
    take(g.figureReach, patch.figureReach);
    take(g.pickReach, patch.pickReach);
    take(g.drawReach, patch.drawReach);
    take(g.centreBox, patch.centreBox);
    take(g.crossingReach, patch.crossingReach);
    take(g.crossesSegment, patch.crossesSegment);
    take(g.pick, patch.pick);
    take(g.boundary, patch.boundary);
    return g;
}

} // namespace

constinit const KindGeometry NoGeometry{};

constinit const KindGeometry PointGeometry{
    .screenBox = AddPointBox,
    .extentBox = AddPointBox,
    .figureReach = PointReach,
    .centreBox = PointCentreBox,
    .crossesSegment = PointCrossesSegment,
    .pick = PickPoint,
};

// A grid answers a pick everywhere and is always visited.
constinit const KindGeometry GridGeometry{
    .pick = PickGrid,
};

const KindGeometry LineGeometry = Patch(Edge, {
    .extentBox = AddSegmentBox,
    .figureReach = SegmentReach,
    .centreBox = LineCentreBox,
    .crossingReach = SegmentCrossingReach,
    .pick = PickLine,
});

// Lines without ends (21, 22) reach everywhere: no figure box, always
// visited. A line through two points (23) is filed under the box of its two
// points.
const KindGeometry HorizontalLineGeometry = Patch(Edge, {
    .crossingReach = InfiniteLineCrossingReach,
    .pick = PickHorizontalLine,
});

const KindGeometry VerticalLineGeometry = Patch(Edge, {
    .crossingReach = InfiniteLineCrossingReach,
    .pick = PickVerticalLine,
});

const KindGeometry InfiniteLineGeometry = Patch(Edge, {
    .figureReach = SegmentReach,
    .crossingReach = InfiniteLineCrossingReach,
    .pick = PickLine,
});

const KindGeometry CurveGeometry = Patch(Run, {
    .crossesSegment = SplineCrossesSegment,
    .pick = PickCurve,
});

const KindGeometry FreehandCurveGeometry = Patch(Run, {
    .pick = PickFreehandCurve,
});

const KindGeometry PolygonGeometry = Patch(Run, {
    .pick = PickPolygon,
    .boundary = &PolygonBoundary,
});

// Never drawn, but a crossing line takes its point list.
constinit const KindGeometry CurveVariant27Geometry{
    .crossesSegment = PointChainCrossesSegment,
};

const KindGeometry CircleGeometry = Patch(Round, {
    .pick = PickCircle,
    .boundary = &CircleBoundary,
});

const KindGeometry ArcGeometry = Patch(Round, {
    .pick = PickArc,
    .boundary = &ArcBoundary,
});

const KindGeometry EllipseGeometry = Patch(Oval, {
    .centreBox = EllipseCentreBox,
    .boundary = &EllipseBoundary,
});

const KindGeometry EllipticArcGeometry = Patch(Oval, {
    .centreBox = EllipticArcCentreBox,
    .boundary = &EllipticArcBoundary,
});

const KindGeometry TextGeometry = Patch(Lettering, {
    .screenBox = AddTextBox,
    .drawReach = TextDrawReach,
    .crossesSegment = TextCrossesSegment,
});

const KindGeometry LeaderTextGeometry = Patch(Lettering, {
    .screenBox = AddLeaderTextBox,
    .drawReach = LeaderTextDrawReach,
    .crossesSegment = LeaderTextCrossesSegment,
});

// Shown by its members and terminators; picked through its members.
constinit const KindGeometry DimensionGeometry{
    .drawReach = DimensionDrawReach,
};

constinit const KindGeometry GroupHeaderGeometry{
    .drawReach = NothingDrawn,
};

constinit const KindGeometry FillGeometry{
    .screenBox = AddFillBox,
    .pickReach = FillPickReach,
    .drawReach = FillDrawReach,
    .centreBox = FillCentreBox,
    .crossesSegment = FillCrossesSegment,
    .pick = PickFill,
};

constinit const KindGeometry HatchGeometry{
    .screenBox = AddHatchBox,
    .pickReach = HatchPickReach,
    .drawReach = HatchDrawReach,
    .crossesSegment = HatchCrossesSegment,
    .pick = PickHatch,
};

constinit const KindGeometry ImageGeometry{
    .screenBox = AddSegmentBox,
    .pickReach = ImagePickReach,
    .drawReach = ImageDrawReach,
    .crossesSegment = ImageCrossesSegment,
    .pick = PickImage,
};
