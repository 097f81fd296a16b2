#pragma once
// The group record (type 60) that binds what one operation makes: the
// development and parts tools and the transform tool's stretch put a group
// record first and every piece after it as its member, so that one undo
// takes the whole operation back. The record holds a reference point, a
// scale and an angle (codes 10, 20, 10, 20), subtype 0, style 0, colour 0.

#include "model/EntityKinds.h"

class COrvikCadView;
class EditDoor;
class ToolEdit;

// The group record on layer with its four values.
EntityRecord GroupRecord(int16_t layer, double x, double y, double scale = 1.0, double angle = 0.0);

// Adds the group record through the operation's edit; null when refused
// (a protected drawing, with its message).
CEntity* AddGroupRecord(ToolEdit& edit, int16_t layer, double x, double y, double scale = 1.0, double angle = 0.0);
CEntity* AddGroupRecord(EditDoor& door, int16_t layer, double x, double y, double scale = 1.0, double angle = 0.0);

// Adds one member of group to the view's drawing through a door that keeps
// the pending undo step (the caller records the step), and draws it; null
// when the list refuses it.
CEntity* AddGroupPiece(COrvikCadView* view, CEntity* group, const EntityHeader& header, const int16_t* codes,
                       COLORREF colour, const double* values);
