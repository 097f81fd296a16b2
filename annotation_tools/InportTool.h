#pragma once
// CInportTool (tool 16): places the part the parts palette holds in
// EntityBuffer. Every click copies the whole part into the drawing at the
// clicked point, scaled by PartsScale and turned by PartsAngle about the
// part's reference point (PartsBaseX, PartsBaseY), as one group: a group
// record followed by the copies as its members, one undo step each.

#include "model/TransformMatrix.h"
#include "view/DrawTool.h"
#include "view/ToolState.h"

#include <optional>

struct EntityRecord;

// The scale and angle in force: those the last placement used, or those
// given when a part was chosen or a placement field was last left, whichever
// came last. A placement field left out of range gives them back.
extern double PartsScaleInForce;
extern double PartsAngleInForce;

class CInportTool : public CDrawTool {
public:
    CInportTool() : CDrawTool(ToolId::Inport)
    {
        InputPointCount = 0;
    }

    void OnLButtonUp(COrvikCadView* view, unsigned flags, platform::Point* point) override;
    void OnMouseMove(COrvikCadView* view, unsigned flags, platform::Point* point) override;
    void OnRButtonDown(COrvikCadView* view, unsigned flags, platform::Point* point) override;

    // One placement at a clicked point.
    void PlaceAtClick(COrvikCadView* view, platform::Point point);
    // Adds the group record at input point 0 and the copies of the part; an
    // empty part beeps and adds nothing. False when nothing was added.
    bool InsertPart(COrvikCadView* view);

    // The matrix of a placement: a part point p lands on
    // insert + scale * R(angle) * (p - base).
    static TransformMatrix PlacementMatrix(GeoPoint insert, GeoPoint base, double scale, double angle);
    // The copy of one part entity under the placement, or nothing for what a
    // part does not carry into a drawing (grid, infinite lines, dimensions
    // and their members, group records, images).
    static std::optional<EntityRecord> PlacedCopy(const CEntity& source, const TransformMatrix& matrix,
                                                  double scale, double angle, int16_t layer);

    CEntity* GroupOwner = nullptr;
};
