#pragma once
// Pieces the selection tool's drag files share.

#include "model/EntityTransform.h"
#include "model/GeometryTypes.h"

#include <optional>

// The copy of a group header for a drag: its place shifted by (dx, dy),
// scale and angle kept (missing ones read as 1 and 0), its own number.
EntityCopy MovedGroupHeader(const CEntity& header, double dx, double dy);

// What a drag's copy keeps of its source: layer, face, group number and the
// stored form of its directions.
TransformPolicy DragPolicy();

// The copy a move drag puts in place of `source` for the drag vector v:
// a group header shifted with its scale and angle kept, anything else
// TransformedCopy under DragPolicy. Its outline and its commit both come
// from here. Nothing when the kind has no copy.
std::optional<EntityCopy> MovedCopy(const CEntity& source, GeoPoint v);

// An unlinked entity holding the copy, as the outlines and the view's
// drawers read entities; owner is the owner the copy's source had.
CEntity EntityOfCopy(const EntityCopy& copy, CEntity* owner);
