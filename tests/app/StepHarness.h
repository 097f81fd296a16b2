#pragma once
// The stage the step tests share: the drawing every case starts on (two
// crossing lines, a box made a group, a circle and a line far from them),
// every palette row with the clicks that take its tool one and two steps
// in, the mouse in grid steps about the middle of the view, and readers of
// what is seen: the prompt, the screen, a fresh redraw, the entities'
// states and values.

#include "AppFixture.h"
#include "common/ToolHarness.h"

#include "app/ChildFrame.h"
#include "app/MainFrame.h"
#include "app/OperateMsgBox.h"
#include "dialogs/PaletteCommands.h"
#include "dialogs/PopEntity.h"
#include "model/Document.h"
#include "model/EditDoor.h"
#include "model/EntityKinds.h"
#include "model/Settings.h"
#include "platform/PainterDc.h"
#include "resources/Resource.h"
#include "view/DrawTool.h"
#include "view/DrawingDocument.h"
#include "view/OrvikCadView.h"
#include "view/StepExit.h"
#include "view/ToolSelection.h"
#include "view/ToolState.h"

#include <QAbstractButton>
#include <QImage>
#include <QLineEdit>
#include <QListWidget>

#include <algorithm>
#include <cmath>
#include <functional>
#include <iterator>
#include <map>
#include <string>
#include <vector>

namespace step_stage {

// A point in steps of the fixture's grid about the middle of the view.
struct At {
    double x, y;
};

// A palette row and the clicks that take its tool one and two steps in.
struct ToolRow {
    int group, item;
    std::string name;
    std::vector<At> steps;
    unsigned command = 0;  // the drawing menu's command of the pair, 0 when it has none
};

// The drawing every case starts on, in grid steps: two crossing lines A and
// B, a box made a group, a circle and a line E far from them, the one a
// later move takes.
constexpr At ALeft{-5, 0}, ARight{-1, 0}, BBottom{-3, -2}, BTop{-3, 3};
constexpr At BoxLow{1, -2}, BoxHigh{4, 1};
constexpr At CircleCentre{-1, -3};
constexpr double CircleRadius = 1;
constexpr At ELeft{1, 3}, ERight{3, 3};
// Where clicks pick: on A between its end and B, on B above A, on the box's
// bottom and right sides, on the circle's top; the cursor rests at Rest.
constexpr At OnA{-4.2, 0}, OnB{-3, 1.6}, OnBoxBottom{2.3, -2}, OnBoxRight{4, -0.6}, OnCircle{-1, -2};
constexpr At Rest{0.4, 1.7};

// The clicks of a row: two places on what the tool works on.
inline std::vector<At> StepsOf(int group, int item)
{
    switch (group) {
    case 2:
        if (item == 7)  // 接線: the circle, then a point
            return {OnCircle, Rest};
        return {OnA, OnB};
    case 4:  // circles and arcs: a centre or first point, then another
        return {OnA, At{-2, 1}};
    case 7:
        if (item == 4 || item == 5)  // 半径, 直径
            return {OnCircle, Rest};
        if (item == 3 || item == 7)  // 周長, 面積: the box's sides, the region still open
            return {OnBoxBottom, OnBoxRight};
        return {OnA, OnB};
    case 13:  // hatching and fills: the box's sides
        return {OnBoxBottom, OnBoxRight};
    default:
        return {OnA, OnB};
    }
}

inline std::vector<ToolRow> PaletteRows()
{
    std::vector<ToolRow> rows;
    int count = 0;
    const DrawCommand* commands = DrawCommands(count);
    for (int group = 0; group < kPaletteCategories; ++group) {
        for (int item = 0; item < PaletteRowCount(group); ++item) {
            ToolRow row{group, item, PaletteCommandAt(group, item)->text, StepsOf(group, item)};
            for (int i = 0; i < count; ++i)
                if (commands[i].group == group && commands[i].item == item)
                    row.command = commands[i].id;
            rows.push_back(row);
        }
    }
    return rows;
}

class StepHarness : public AppTest {
protected:
    void SetUp() override
    {
        // The palette and the tools as at the start of a run; every test
        // gets both back afterwards.
        RestoreInitialToolState();
        PaletteShown = -1;
        std::fill(std::begin(PaletteLastSubCommand), std::end(PaletteLastSubCommand), int16_t(0));
        MagnetEnabled = 1;
        LengthReadoutEnabled = 0;
        Start();
        other = NewDrawing();
        child = NewDrawing();
        ASSERT_TRUE(other && child && other != child);
        view = dynamic_cast<COrvikCadView*>(child->GetActiveView());
        ASSERT_NE(view, nullptr);
        doc = &dynamic_cast<CDrawingDocument*>(child->GetActiveDocument())->Drawing();
        const double ox = view->XToModel(view->clientW / 2 + view->FrameScrollX());
        const double oy = view->YToModel(view->clientH / 2 + view->FrameScrollY());
        origin = {ox, oy};
        unit = std::fabs(view->XToModel(40) - view->XToModel(0));
    }

    CPopEntity* Palette() const { return qobject_cast<CPopEntity*>(frame->DrawPalette()); }

    // ---- the drawing ----
    double X(At a) const { return origin.x + a.x * unit; }
    double Y(At a) const { return origin.y + a.y * unit; }
    CEntity* AddLine(CEntity* owner, At a, At b)
    {
        EditDoor door(*doc, true);
        EXPECT_TRUE(door.Enter());
        return door.Add(*MakeRecord(EntityType::Line, {X(a), Y(a), X(b), Y(b)}), owner);
    }
    // Puts the drawing back to the one every case starts on, with no undo
    // step, and the view to its base.
    void FreshDrawing()
    {
        {
            EditDoor door(*doc);
            EXPECT_TRUE(door.Enter());
            std::vector<CEntity*> all;
            for (CEntity* e = doc->list.first; e; e = e->next)
                if (e->type != EntityType::Grid && e->state != EntityState::Deleted)
                    all.push_back(e);
            for (CEntity* e : all)
                door.Delete(e);
            door.FinishDeleted();
        }
        EditDoor::DropUndo(*doc);
        AddLine(nullptr, ALeft, ARight);
        AddLine(nullptr, BBottom, BTop);
        {
            EditDoor door(*doc, true);
            EXPECT_TRUE(door.Enter());
            CEntity* box = door.Add(*MakeRecord(EntityType::GroupHeader, {0.0, 0.0, 1.0, 0.0}));
            ASSERT_NE(box, nullptr);
            const At c[] = {BoxLow, At{BoxHigh.x, BoxLow.y}, BoxHigh, At{BoxLow.x, BoxHigh.y}};
            for (int i = 0; i < 4; ++i)
                door.Add(*MakeRecord(EntityType::Line, {X(c[i]), Y(c[i]), X(c[(i + 1) % 4]), Y(c[(i + 1) % 4])}),
                         box);
            door.Add(*MakeRecord(EntityType::Circle, {X(CircleCentre), Y(CircleCentre), CircleRadius * unit}));
        }
        moved = AddLine(nullptr, ELeft, ERight);
        EditDoor::DropUndo(*doc);
        view->ResetToBaseView(1);
        view->RedrawNow();
    }

    // ---- the mouse and the keys ----
    platform::Point Client(At a) const
    {
        return {view->XToDevice(X(a)) - view->FrameScrollX(), view->YToDevice(Y(a)) - view->FrameScrollY()};
    }
    void Move(At a) { view->OnMouseMove(0, Client(a)); }
    void Click(At a)
    {
        Move(a);
        view->OnLButtonDown(ToolFlags::LButton, Client(a));
        view->OnLButtonUp(0, Client(a));
    }
    void Steps(const ToolRow& row, int depth)
    {
        for (int i = 0; i < depth; ++i)
            Click(row.steps[i]);
        // The first move after a click may only take the marker away; the
        // second draws what follows the cursor.
        Move(At{Rest.x - 0.1, Rest.y});
        Move(Rest);
    }
    void Choose(const ToolRow& row)
    {
        if (row.command) {
            frame->SendCommand(row.command);
        } else {
            if (!Palette())
                frame->SendCommand(ID_VIEW_DRAW_PALETTE);
            ASSERT_NE(Palette(), nullptr);
            // A pair only the palette offers.
            Palette()->CategoryButton(row.group)->click();
            Palette()->CommandList()->setCurrentRow(row.item);
        }
        QApplication::processEvents();
    }
    void Escape() { frame->SendCommand(ID_ESCAPE_KEY); }

    // ---- what is seen ----
    QString Prompt() const { return frame->PromptBox()->PromptText(); }
    QImage Screen()
    {
        view->Buffer().Validate();
        return view->Buffer().Image().copy();
    }
    // The view drawn afresh, aside; with figures, the step's marks, the
    // tool's figures and marker drawn over it where the tool has them.
    QImage Fresh(bool figures) { return ToolHarness::FreshRedrawOf(*view, figures); }
    std::vector<int16_t> States() const
    {
        std::vector<int16_t> out;
        for (const CEntity* e = doc->list.first; e; e = e->next)
            if (e->state != EntityState::Deleted)
                out.push_back(e->state);
        return out;
    }
    // How many entities in each state a click made: added or changed.
    static std::map<int16_t, int> Made(const std::vector<int16_t>& before, const std::vector<int16_t>& after)
    {
        std::map<int16_t, int> made;
        for (int16_t s : after)
            ++made[s];
        for (int16_t s : before)
            if (--made[s] == 0)
                made.erase(s);
        return made;
    }
    bool NothingMarked() const
    {
        const std::vector<int16_t> states = States();
        return std::all_of(states.begin(), states.end(), [](int16_t s) { return s == EntityState::Normal; });
    }
    std::vector<std::vector<double>> Values() const
    {
        std::vector<std::vector<double>> out;
        for (const CEntity* e = doc->list.first; e; e = e->next)
            if (e->state != EntityState::Deleted)
                out.push_back(e->values.ToVector());
        return out;
    }

    platform::UiScript ui;
    CChildFrame* child = nullptr;
    CChildFrame* other = nullptr;
    COrvikCadView* view = nullptr;
    COrvikCadDoc* doc = nullptr;
    At origin{0, 0};
    double unit = 1;
    CEntity* moved = nullptr;
};

} // namespace step_stage

using namespace step_stage;
