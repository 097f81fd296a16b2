#include "model/KindGeometry.h"

#include "model/BoundaryRecord.h"
#include "model/EntityBox.h"
#include "model/EntityPicker.h"
#include "model/SegmentCrossing.h"

const KindGeometry NoGeometry{};

const KindGeometry PointGeometry{
    .screenBox = AddPointBox,
    .extentBox = AddPointBox,
    .figureReach = PointReach,
    .centreBox = PointCentreBox,
    .crossesSegment = PointCrossesSegment,
    .pick = PickPoint,
};

// A grid answers a pick everywhere and is always visited.
const KindGeometry GridGeometry{
    .pick = PickGrid,
};

const KindGeometry LineGeometry{
    .screenBox = AddSegmentBox,
    .extentBox = AddSegmentBox,
    .figureReach = SegmentReach,
    .centreBox = LineCentreBox,
    .crossingReach = SegmentCrossingReach,
    .crossesSegment = EdgeCrossesSegment,
    .pick = PickLine,
    .boundary = &EdgeBoundary,
};

// Lines without ends (21, 22) reach everywhere: no figure box, always
// visited. A line through two points (23) is filed under the box of its two
// points.
const KindGeometry HorizontalLineGeometry{
    .screenBox = AddSegmentBox,
    .crossingReach = InfiniteLineCrossingReach,
    .crossesSegment = EdgeCrossesSegment,
    .pick = PickHorizontalLine,
    .boundary = &EdgeBoundary,
};

const KindGeometry VerticalLineGeometry{
    .screenBox = AddSegmentBox,
    .crossingReach = InfiniteLineCrossingReach,
    .crossesSegment = EdgeCrossesSegment,
    .pick = PickVerticalLine,
    .boundary = &EdgeBoundary,
};

const KindGeometry InfiniteLineGeometry{
    .screenBox = AddSegmentBox,
    .figureReach = SegmentReach,
    .crossingReach = InfiniteLineCrossingReach,
    .crossesSegment = EdgeCrossesSegment,
    .pick = PickLine,
    .boundary = &EdgeBoundary,
};

const KindGeometry CurveGeometry{
    .screenBox = AddPointChainBox,
    .extentBox = AddPointChainBox,
    .figureReach = PointChainReach,
    .centreBox = PointChainCentreBox,
    .crossesSegment = SplineCrossesSegment,
    .pick = PickCurve,
};

const KindGeometry FreehandCurveGeometry{
    .screenBox = AddPointChainBox,
    .extentBox = AddPointChainBox,
    .figureReach = PointChainReach,
    .centreBox = PointChainCentreBox,
    .crossesSegment = PointChainCrossesSegment,
    .pick = PickFreehandCurve,
};

const KindGeometry PolygonGeometry{
    .screenBox = AddPointChainBox,
    .extentBox = AddPointChainBox,
    .figureReach = PointChainReach,
    .centreBox = PointChainCentreBox,
    .crossesSegment = PointChainCrossesSegment,
    .pick = PickPolygon,
    .boundary = &PolygonBoundary,
};

// Never drawn, but a crossing line takes its point list.
const KindGeometry CurveVariant27Geometry{
    .crossesSegment = PointChainCrossesSegment,
};

const KindGeometry CircleGeometry{
    .screenBox = AddCircleBox,
    .extentBox = AddCircleBox,
    .figureReach = CircleReach,
    .centreBox = CircleCentreBox,
    .crossingReach = CircleCrossingReach,
    .crossesSegment = CircleCrossesSegment,
    .pick = PickCircle,
    .boundary = &CircleBoundary,
};

// An arc counts with its whole circle everywhere but in a boundary.
const KindGeometry ArcGeometry{
    .screenBox = AddCircleBox,
    .extentBox = AddCircleBox,
    .figureReach = CircleReach,
    .centreBox = CircleCentreBox,
    .crossingReach = CircleCrossingReach,
    .crossesSegment = CircleCrossesSegment,
    .pick = PickArc,
    .boundary = &ArcBoundary,
};

const KindGeometry EllipseGeometry{
    .screenBox = AddEllipseBox,
    .extentBox = AddEllipseBox,
    .figureReach = EllipseReach,
    .centreBox = EllipseCentreBox,
    .crossesSegment = EllipseCrossesSegment,
    .pick = PickEllipse,
    .boundary = &EllipseBoundary,
};

const KindGeometry EllipticArcGeometry{
    .screenBox = AddEllipseBox,
    .extentBox = AddEllipseBox,
    .figureReach = EllipseReach,
    .centreBox = EllipticArcCentreBox,
    .crossesSegment = EllipseCrossesSegment,
    .pick = PickEllipse,
    .boundary = &EllipticArcBoundary,
};

const KindGeometry TextGeometry{
    .screenBox = AddTextBox,
    .extentBox = AddTextExtentBox,
    .markedBox = AddTextMarkedBox,
    .pickReach = TextPickReach,
    .drawReach = TextDrawReach,
    .centreBox = TextCentreBox,
    .crossesSegment = TextCrossesSegment,
    .pick = PickText,
};

const KindGeometry LeaderTextGeometry{
    .screenBox = AddLeaderTextBox,
    .extentBox = AddTextExtentBox,
    .markedBox = AddTextMarkedBox,
    .pickReach = TextPickReach,
    .drawReach = LeaderTextDrawReach,
    .centreBox = TextCentreBox,
    .crossesSegment = LeaderTextCrossesSegment,
    .pick = PickText,
};

// Shown by its members and terminators; picked through its members.
const KindGeometry DimensionGeometry{
    .drawReach = DimensionDrawReach,
};

const KindGeometry GroupHeaderGeometry{
    .drawReach = NothingDrawn,
};

const KindGeometry FillGeometry{
    .screenBox = AddFillBox,
    .pickReach = FillPickReach,
    .drawReach = FillDrawReach,
    .centreBox = FillCentreBox,
    .crossesSegment = FillCrossesSegment,
    .pick = PickFill,
};

const KindGeometry HatchGeometry{
    .screenBox = AddHatchBox,
    .pickReach = HatchPickReach,
    .drawReach = HatchDrawReach,
    .crossesSegment = HatchCrossesSegment,
    .pick = PickHatch,
};

const KindGeometry ImageGeometry{
    .screenBox = AddSegmentBox,
    .pickReach = ImagePickReach,
    .drawReach = ImageDrawReach,
    .crossesSegment = ImageCrossesSegment,
    .pick = PickImage,
};
