// CInportTool: the click, the group record and the copies of the part.

#include "annotation_tools/InportTool.h"

#include "model/EntityKinds.h"
#include "model/EntityList.h"
#include "model/EntityTransform.h"
#include "model/Settings.h"
#include "platform/Ui.h"
#include "toolkit/GroupRecord.h"
#include "toolkit/ToolEdit.h"
#include "view/OrvikCadView.h"

#include <algorithm>
#include <array>
#include <vector>

double PartsScaleInForce = 1.0;
double PartsAngleInForce = 0.0;

namespace {

const char* const PlacePrompt = "部品データの配置位置をクリックしてください。";

// The kinds a part carries into a drawing. The rest (the grid, infinite
// lines, the stored-only curve forms, dimensions, group records, images)
// stays behind.
constexpr std::array<int16_t, 13> PlacedKinds = {
    EntityType::Point,        EntityType::Line,  EntityType::Curve,       EntityType::FreehandCurve,
    EntityType::Polygon,      EntityType::Circle, EntityType::Arc,        EntityType::Ellipse,
    EntityType::EllipticArc,  EntityType::Text,  EntityType::LeaderText, EntityType::Fill,
    EntityType::Hatch,
};

bool IsPlacedKind(int16_t type)
{
    return std::find(PlacedKinds.begin(), PlacedKinds.end(), type) != PlacedKinds.end();
}

// A line, arc or text drawn as a piece of a dimension belongs to it.
bool BelongsToDimension(const CEntity& e)
{
    for (const CEntity* o = e.owner; o; o = o->owner)
        if (o->type == EntityType::Dimension)
            return true;
    return false;
}

// A hatch's box (values 3 to 6) after the placement: the box of its four
// carried corners, so that a turned hatch still lies inside it.
void PlaceHatchBox(const CEntity& source, const TransformMatrix& matrix, std::vector<double>& v)
{
    if (source.values.size() < 7 || v.size() < 7)
        return;
    const double x0 = source.values[3], y0 = source.values[4], x1 = source.values[5], y1 = source.values[6];
    const GeoPoint corners[4] = {matrix.Apply(x0, y0), matrix.Apply(x1, y0), matrix.Apply(x1, y1),
                                 matrix.Apply(x0, y1)};
    double minX = corners[0].x, minY = corners[0].y, maxX = minX, maxY = minY;
    for (const GeoPoint& c : corners) {
        minX = std::min(minX, c.x);
        minY = std::min(minY, c.y);
        maxX = std::max(maxX, c.x);
        maxY = std::max(maxY, c.y);
    }
    v[3] = minX;
    v[4] = minY;
    v[5] = maxX;
    v[6] = maxY;
}

} // namespace

TransformMatrix CInportTool::PlacementMatrix(GeoPoint insert, GeoPoint base, double scale, double angle)
{
    // The part turns and scales about its base point, which goes to insert:
    // the move tool's own matrix.
    return MoveMatrix(base, insert, scale, angle);
}

std::optional<EntityRecord> CInportTool::PlacedCopy(const CEntity& source, const TransformMatrix& matrix,
                                                    double scale, double angle, int16_t layer)
{
    if (source.state == EntityState::Deleted || !IsPlacedKind(source.type) || BelongsToDimension(source))
        return std::nullopt;
    TransformPolicy policy;
    policy.layer = layer;
    policy.ellipsesKeepLayer = false;
    policy.keepGroup = false;
    policy.keepFont = true;
    std::optional<EntityRecord> copy = TransformedCopy(source, matrix, scale, angle, policy);
    if (copy && source.type == EntityType::Hatch)
        PlaceHatchBox(source, matrix, copy->values);
    return copy;
}

void CInportTool::OnMouseMove(COrvikCadView* view, unsigned, platform::Point* point)
{
    if (view && point)
        UpdateMagnetMarker(view, *point);
}

void CInportTool::OnLButtonUp(COrvikCadView* view, unsigned, platform::Point* point)
{
    if (view && point)
        PlaceAtClick(view, *point);
}

void CInportTool::OnRButtonDown(COrvikCadView*, unsigned, platform::Point*)
{
    // Placing has no steps to step back from: the part stays ready.
}

void CInportTool::PlaceAtClick(COrvikCadView* view, platform::Point point)
{
    const TakenPoint p = TakePoint(view, point, 0);
    X[0] = p.x;
    Y[0] = p.y;
    EraseMagnetMarker(view);
    magnetKind = 0;
    InsertPart(view);
    Prompt(PlacePrompt);
}

bool CInportTool::InsertPart(COrvikCadView* view)
{
    GroupOwner = nullptr;
    if (!view || !view->GetDrawing())
        return false;
    X[1] = PartsBaseX;
    Y[1] = PartsBaseY;
    const double scale = PartsScale, angle = PartsAngle;
    const int16_t layer = static_cast<int16_t>(view->currentLayer);
    const TransformMatrix matrix = PlacementMatrix({X[0], Y[0]}, {X[1], Y[1]}, scale, angle);

    // The copies are made before the drawing is touched: a part with nothing
    // to place leaves the drawing and its undo step alone.
    std::vector<EntityRecord> copies;
    for (const CEntity* e = EntityBuffer.first; e; e = e->next)
        if (std::optional<EntityRecord> copy = PlacedCopy(*e, matrix, scale, angle, layer))
            copies.push_back(std::move(*copy));
    if (copies.empty()) {
        platform::beep(0);
        return false;
    }

    ToolEdit edit(view);
    if (!edit.Ready())
        return false;
    GroupOwner = AddGroupRecord(edit, layer, X[1], Y[1], scale, angle);
    if (!GroupOwner)
        return false;
    // A copy the list refuses (a coordinate out of range) is left out.
    for (const EntityRecord& copy : copies)
        edit.AddRecord(copy, GroupOwner);
    edit.CloseRun();
    // What this placement used is the value in force: a placement field
    // left out of range gives it back.
    PartsScaleInForce = scale;
    PartsAngleInForce = angle;
    return true;
}
