#pragma once
// The walk behind COrvikCadView::PickEntity: which pickable entity lies
// nearest a click within the aperture, and the model point on it the click
// means. Large drawings are searched through the view's entity index; the
// answer is the one a walk over the whole list gives, ties going to the
// earlier entity.

#include "model/EntityIndex.h"

#include <cstdint>
#include <vector>

struct CEntity;
class CEntityList;

// One pick, in model millimetres.
struct PickQuery {
    double mx = 0.0, my = 0.0;   // the click
    double ap = 0.0;             // the aperture
    double best = 0.0;           // the starting best distance
    int filter = 0;              // filter code (-999: magnet off, the grid only)
    bool currentLayerOnly = false;
    uint16_t currentLayer = 0;
    const char* layerState = nullptr;  // 128 display states
    double originX = 0.0, originY = 0.0;  // the drawing origin (grid)
};

// The grid point nearest (mx, my), when the grid is shown and the point lies
// strictly within ap on both axes: 1 with (x, y), else 0 with (0, 0).
int GridPointNear(const CEntity& grid, double originX, double originY, double mx, double my, double ap, double& x,
                  double& y);

// ---- by kind: the pick test each kind row points at (KindGeometry::pick) ----

// Where a pick stands: the click, the aperture as far as the walk has
// narrowed it, and the drawing origin (the grid).
struct PickAt {
    double mx, my, ap;
    double originX, originY;
};

// What the test of one entity gives: nothing; a candidate, taken when it is
// within the aperture and nearer than the best so far; an answer that ends
// the search (the grid, texts, fills, hatchings); an image, taken with the
// aperture narrowed.
enum class PickOutcome : uint8_t { Reject, Candidate, Immediate, Image };

struct PickCandidate {
    double px = 0.0, py = 0.0;  // point on the entity
    double dx = 0.0, dy = 0.0;
    // The extra check of lines and arcs, made once the candidate is within ap.
    enum class Check : uint8_t { None, Segment, Arc } check = Check::None;
    double sx = 0.0, sy = 0.0, ex = 0.0, ey = 0.0;  // segment, or the arc's end points
    double cx = 0.0, cy = 0.0, r = 0.0;
    int direction = 0;
};

// A point itself; the grid point near the click; the foot on a line (lines
// without ends reach 10^7 either way); the nearest point of a curve, a
// freehand curve, a circle (an arc: checked against its ends), an ellipse;
// the click inside a text, fill or hatching; an image's rectangle; the
// nearest foot on a polygon's edges.
PickOutcome PickPoint(const CEntity& e, const PickAt& at, PickCandidate& c);
PickOutcome PickGrid(const CEntity& e, const PickAt& at, PickCandidate& c);
PickOutcome PickLine(const CEntity& e, const PickAt& at, PickCandidate& c);
PickOutcome PickHorizontalLine(const CEntity& e, const PickAt& at, PickCandidate& c);
PickOutcome PickVerticalLine(const CEntity& e, const PickAt& at, PickCandidate& c);
PickOutcome PickCurve(const CEntity& e, const PickAt& at, PickCandidate& c);
PickOutcome PickFreehandCurve(const CEntity& e, const PickAt& at, PickCandidate& c);
PickOutcome PickCircle(const CEntity& e, const PickAt& at, PickCandidate& c);
PickOutcome PickArc(const CEntity& e, const PickAt& at, PickCandidate& c);
PickOutcome PickEllipse(const CEntity& e, const PickAt& at, PickCandidate& c);
PickOutcome PickText(const CEntity& e, const PickAt& at, PickCandidate& c);
PickOutcome PickFill(const CEntity& e, const PickAt& at, PickCandidate& c);
PickOutcome PickHatch(const CEntity& e, const PickAt& at, PickCandidate& c);
PickOutcome PickImage(const CEntity& e, const PickAt& at, PickCandidate& c);
PickOutcome PickPolygon(const CEntity& e, const PickAt& at, PickCandidate& c);

class EntityPicker {
public:
    explicit EntityPicker(EntityIndex& index) : index(index) {}

    // Lists shorter than this are walked directly.
    static constexpr std::size_t DefaultIndexThreshold = 2048;

    CEntity* Pick(CEntityList& list, const PickQuery& query, double& x, double& y);
    // The entities' geometry changed in place: the next pick rebuilds the index.
    void Invalidate() { index.Invalidate(); }
    // Lists of at least this many entities are searched through the index.
    void SetIndexThreshold(std::size_t n) { indexThreshold = n; }

private:
    EntityIndex& index;
    std::size_t indexThreshold = DefaultIndexThreshold;
    std::vector<CEntity*> scratch;
};
