// CDevelopTool: the click, the dialog, the group and its members.

#include "annotation_tools/DevelopTool.h"

#include "model/Development.h"
#include "model/Document.h"
#include "model/EntityKinds.h"
#include "platform/Ui.h"
#include "toolkit/GroupRecord.h"
#include "toolkit/ToolEdit.h"
#include "view/OrvikCadView.h"

#include <vector>

// Turns a click into a development drawing. On mouse-up the tool runs the dialog the shell
// installs in RunParameterDialog for the current sub-mode, takes the clicked point through
// TakePoint and hands both to Develop. Develop widens the dialog's seven floats to doubles, asks
// the develop builder for that kind for its members, and stores them under one new group record
// inside a single ToolEdit. Once the drawing is found, GroupOwner is reset; it ends up holding the
// new group record, or null when no group was added.
CDevelopTool::ParameterDialog CDevelopTool::RunParameterDialog;

void CDevelopTool::OnMouseMove(COrvikCadView* view, unsigned, platform::Point* point)
{
    if (view && point)
        UpdateMagnetMarker(view, *point);
}

void CDevelopTool::OnLButtonUp(COrvikCadView* view, unsigned, platform::Point* point)
{
    // Without an installed dialog the click does nothing, and TakePoint runs only after the dialog
    // is confirmed.
    if (!view || !point || !RunParameterDialog)
        return;
    const int kind = ToolSubMode;
    std::array<float, 7> values{};
    if (!RunParameterDialog(view, kind, values))
        return;
    const TakenPoint p = TakePoint(view, *point, 0);
    Develop(view, kind, values, p.x, p.y);
}

bool CDevelopTool::Develop(COrvikCadView* view, int kind, const std::array<float, 7>& values, double x, double y)
{
    COrvikCadDoc* doc = view ? view->GetDrawing() : nullptr;
    if (!doc)
        return false;
    double f[7];
    // Each kind reads only a leading part of the values: the cylinder four, the prism six and the
    // cone five. The last value it reads becomes a curve point count.
    for (int i = 0; i < 7; ++i)
        f[i] = values[static_cast<std::size_t>(i)];
    std::vector<develop::Member> members;
    switch (kind) {
    case 0:
        members = develop::Cylinder(x, y, f[0], f[1], f[2], develop::CurvePointCount(f[3]));
        break;
    case 1:
        members = develop::Prism(x, y, f[0], f[1], f[2], f[3], f[4], develop::CurvePointCount(f[5]));
        break;
    case 2:
        members = develop::Cone(x, y, f[0], f[1], f[2], f[3], develop::CurvePointCount(f[4]));
        break;
    // An unknown kind leaves members empty, which ends in the beep below.
    default:
        break;
    }
    // This is reset before the empty check and the edit, so a failed call after this point leaves
    // GroupOwner null rather than pointing at an earlier group.
    GroupOwner = nullptr;
    if (members.empty()) {
        platform::beep(0);
        return false;
    }

    // One edit: the pending undo step goes first, then the group record,
    // which a protected drawing refuses with its message; its members follow.
    ToolEdit edit(view);
    if (!edit.Ready())
        return false;
    GroupOwner = AddGroupRecord(edit, static_cast<int16_t>(view->currentLayer), x, y);
    if (!GroupOwner)
        return false;
    // The fixed code tables are looked up once for the whole loop, not once per member.
    const int16_t* lineCodes = FixedCodes(EntityType::Line).data();
    const int16_t* arcCodes = FixedCodes(EntityType::Arc).data();
    const int16_t* circleCodes = FixedCodes(EntityType::Circle).data();
    for (const develop::Member& m : members) {
        // Members that Storable rejects are skipped without a beep, so the group can hold fewer
        // members than the builder returned, even none.
        if (!develop::Storable(m))
            continue;
        switch (m.shape) {
        case develop::Member::Shape::Line:
            edit.AddChild(edit.Header(EntityType::Line, 0, 4), lineCodes, m.v, {}, {}, GroupOwner);
            break;
        case develop::Member::Shape::Arc:
            edit.AddChild(edit.Header(EntityType::Arc, 1, 5), arcCodes, m.v, {}, {}, GroupOwner);
            break;
        case develop::Member::Shape::Circle:
            edit.AddChild(edit.Header(EntityType::Circle, 0, 3), circleCodes, m.v, {}, {}, GroupOwner);
            break;
        }
    }
    return true;
}
