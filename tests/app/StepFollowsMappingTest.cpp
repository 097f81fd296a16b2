// A step lives in the drawing, not on the screen. Every tool of the drawing
// palette, taken one and two steps in, meets a zoom in, a zoom out and a
// scroll; the pointer then goes to where the resting drawing point now
// lies. The screen must be what the same step shows when it is taken afresh
// at the new mapping, by clicks at the mapped positions of the same drawing
// points (never a replay of the figures the step drew before), and the next
// click must make what that fresh step makes.
//
// Every click of a step lands on a snap point (a line's end or midpoint, a
// circle's axis point), so both steps hold the very same drawing points
// however the new mapping rounds them to pixels; the pointer rests at a
// pixel of the mapping in force in both. No pixel may differ.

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
#include "resources/Resource.h"
#include "view/DrawTool.h"
#include "view/DrawingDocument.h"
#include "view/OrvikCadView.h"
#include "view/ToolState.h"

#include <QAbstractButton>
#include <QByteArray>
#include <QImage>
#include <QListWidget>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

// A point in steps of the fixture's grid about the middle of the view.
struct At {
    double x, y;
};

// The drawing every case starts on, in grid steps: two crossing lines A and
// B, a box made a group, a circle and a line E far from them.
constexpr At ALeft{-5, 0}, ARight{-1, 0}, BBottom{-3, -2}, BTop{-3, 3};
constexpr At BoxLow{1, -2}, BoxHigh{4, 1};
constexpr At CircleCentre{-1, -3};
constexpr double CircleRadius = 1;
constexpr At ELeft{1, 3}, ERight{3, 3};
// Snap points the clicks take: A's left end, B's midpoint above A, the
// circle's top, the midpoints of the box's bottom and right sides.
constexpr At OnA = ALeft, OnB{-3, 0.5}, OnCircle{-1, -2}, OnBoxBottom{2.5, -2}, OnBoxRight{4, -0.5};
// Where the pointer rests, and the next click goes: no snap point near.
constexpr At Rest{0.4, 1.7};

// The clicks that take a row's tool one and two steps in.
std::vector<At> StepsOf(int group, int item)
{
    switch (group) {
    case 2:
        if (item == 7)  // 接線: the circle, then a point
            return {OnCircle, Rest};
        return {OnA, OnB};
    case 4:  // circles and arcs: a centre or first point, then another
        return {OnA, BTop};
    case 7:
        if (item == 4 || item == 5)  // 半径, 直径
            return {OnCircle, Rest};
        if (item == 3 || item == 7)  // 周長, 面積: the box's sides
            return {OnBoxBottom, OnBoxRight};
        return {OnA, OnB};
    case 13:  // hatching and fills: the box's sides
        return {OnBoxBottom, OnBoxRight};
    default:
        return {OnA, OnB};
    }
}

struct ToolRow {
    int group, item;
    std::string name;
    std::vector<At> steps;
};

std::vector<ToolRow> PaletteRows()
{
    std::vector<ToolRow> rows;
    for (int group = 0; group < kPaletteCategories; ++group)
        for (int item = 0; item < PaletteRowCount(group); ++item)
            rows.push_back({group, item, PaletteCommandAt(group, item)->text, StepsOf(group, item)});
    return rows;
}

// Rows whose tools still keep some figure as pixels of the mapping it was
// drawn in: skipped here until their tools hold drawing points (run them
// anyway with ORVIK_STEP_FOLLOWS_ALL=1 in the environment). A tool
// converted takes its rows out of this list; when it is empty, it goes.
const std::set<std::pair<int, int>> NotYetFollowing = {
    // 図形選択, グループ登録, グループ解除, 部品データ登録, 作図要素リスト
    {0, 0}, {0, 1}, {0, 2}, {0, 3}, {0, 4},
    // 寸法: 距離, 水平, 垂直, 周長, 半径, 直径, 角度, 面積
    {7, 0}, {7, 1}, {7, 2}, {7, 3}, {7, 4}, {7, 5}, {7, 6}, {7, 7},
    // 単一削除, クロス削除, グループ削除
    {8, 0}, {8, 1}, {8, 2},
    // 伸縮, 基準線伸縮, カット, ２線間カット, 接合, 包括処理
    {9, 0}, {9, 1}, {9, 2}, {9, 3}, {9, 4}, {9, 5},
    // コーナー
    {10, 0},
    // 拡大・縮小, ストレッチ, オフセット
    {11, 0}, {11, 1}, {11, 2},
    // 移動, 複写, 水平反転移動, 水平反転複写, 垂直反転移動, 垂直反転複写, 図面間複写
    {12, 0}, {12, 1}, {12, 2}, {12, 3}, {12, 4}, {12, 5}, {12, 6},
    // ハッチング, 塗りつぶし
    {13, 0}, {13, 1},
    // 画像貼付け
    {14, 0},
    // 円柱展開図, 四角柱展開図, 円錐展開図
    {15, 0}, {15, 1}, {15, 2},
};

// A change of the view's mapping in the middle of a step.
struct Way {
    const char* name;
    unsigned command;
};
constexpr Way Ways[] = {
    {"拡大", ID_VIEW_ZOOM_IN},
    {"縮小", ID_VIEW_ZOOM_OUT},
    {"スクロール", ID_SCROLL_UP},
};

class StepFollowsMappingTest : public AppTest, public ::testing::WithParamInterface<ToolRow> {
protected:
    void SetUp() override
    {
        RestoreInitialToolState();
        PaletteShown = -1;
        std::fill(std::begin(PaletteLastSubCommand), std::end(PaletteLastSubCommand), int16_t(0));
        MagnetEnabled = 1;
        LengthReadoutEnabled = 0;
        Start();
        child = NewDrawing();
        ASSERT_NE(child, nullptr);
        view = dynamic_cast<COrvikCadView*>(child->GetActiveView());
        ASSERT_NE(view, nullptr);
        doc = &dynamic_cast<CDrawingDocument*>(child->GetActiveDocument())->Drawing();
        origin = {view->XToModel(view->clientW / 2 + view->FrameScrollX()),
                  view->YToModel(view->clientH / 2 + view->FrameScrollY())};
        unit = std::fabs(view->XToModel(40) - view->XToModel(0));
    }

    double X(At a) const { return origin.x + a.x * unit; }
    double Y(At a) const { return origin.y + a.y * unit; }
    // The drawing every case starts on, with no undo step, and the view at
    // its base.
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
        {
            EditDoor door(*doc, true);
            EXPECT_TRUE(door.Enter());
            door.Add(*MakeRecord(EntityType::Line, {X(ALeft), Y(ALeft), X(ARight), Y(ARight)}));
            door.Add(*MakeRecord(EntityType::Line, {X(BBottom), Y(BBottom), X(BTop), Y(BTop)}));
            CEntity* box = door.Add(*MakeRecord(EntityType::GroupHeader, {0.0, 0.0, 1.0, 0.0}));
            ASSERT_NE(box, nullptr);
            const At c[] = {BoxLow, At{BoxHigh.x, BoxLow.y}, BoxHigh, At{BoxLow.x, BoxHigh.y}};
            for (int i = 0; i < 4; ++i)
                door.Add(*MakeRecord(EntityType::Line, {X(c[i]), Y(c[i]), X(c[(i + 1) % 4]), Y(c[(i + 1) % 4])}),
                         box);
            door.Add(*MakeRecord(EntityType::Circle, {X(CircleCentre), Y(CircleCentre), CircleRadius * unit}));
            door.Add(*MakeRecord(EntityType::Line, {X(ELeft), Y(ELeft), X(ERight), Y(ERight)}));
        }
        EditDoor::DropUndo(*doc);
        view->ResetToBaseView(1);
        view->RedrawNow();
    }

    // The pixel of a drawing point at the view's mapping as it is now.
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
    // The pointer to the resting point: the first move after a click may
    // only take the marker away; the second draws what follows it.
    void Rest_()
    {
        Move(At{Rest.x - 0.1, Rest.y});
        Move(Rest);
    }
    void Choose(const ToolRow& row)
    {
        if (!Palette())
            frame->SendCommand(ID_VIEW_DRAW_PALETTE);
        ASSERT_NE(Palette(), nullptr);
        Palette()->CategoryButton(row.group)->click();
        Palette()->CommandList()->setCurrentRow(row.item);
        QApplication::processEvents();
    }
    CPopEntity* Palette() const { return qobject_cast<CPopEntity*>(frame->DrawPalette()); }
    void Take(const Way& way)
    {
        frame->SendCommand(way.command);
        QApplication::processEvents();
        view->Buffer().Validate();
    }

    QString Prompt() const { return frame->PromptBox()->PromptText(); }
    QImage Screen()
    {
        view->Buffer().Validate();
        return view->Buffer().Image().copy();
    }
    std::vector<std::vector<double>> Values() const
    {
        std::vector<std::vector<double>> out;
        for (const CEntity* e = doc->list.first; e; e = e->next)
            if (e->state != EntityState::Deleted)
                out.push_back(e->values.ToVector());
        return out;
    }
    std::vector<int16_t> States() const
    {
        std::vector<int16_t> out;
        for (const CEntity* e = doc->list.first; e; e = e->next)
            if (e->state != EntityState::Deleted)
                out.push_back(e->state);
        return out;
    }

    // What a step shows and what its next click makes.
    struct Seen {
        QImage screen;
        QString prompt;
        int points = 0;
        std::vector<int16_t> states;
        std::vector<std::vector<double>> made;
    };
    Seen NextClick()
    {
        Seen seen;
        seen.screen = Screen();
        seen.prompt = Prompt();
        seen.points = InputPointCount;
        seen.states = States();
        Click(Rest);
        seen.made = Values();
        frame->SendCommand(ID_ESCAPE_KEY);
        return seen;
    }

    CChildFrame* child = nullptr;
    COrvikCadView* view = nullptr;
    COrvikCadDoc* doc = nullptr;
    At origin{0, 0};
    double unit = 1;
};

std::string RowName(const ::testing::TestParamInfo<ToolRow>& info)
{
    return "g" + std::to_string(info.param.group) + "_" + std::to_string(info.param.item);
}

} // namespace

TEST_P(StepFollowsMappingTest, FiguresAndTheNextClickAreThoseOfAFreshStep)
{
    const ToolRow& row = GetParam();
    if (NotYetFollowing.count({row.group, row.item}) && qEnvironmentVariableIsEmpty("ORVIK_STEP_FOLLOWS_ALL"))
        GTEST_SKIP() << row.name << ": its figures do not follow the view's mapping yet";
    for (int depth = 1; depth <= 2; ++depth) {
        for (const Way& way : Ways) {
            SCOPED_TRACE(row.name + ", " + std::to_string(depth) + " steps in, " + way.name);
            // The step taken at the base mapping, carried through the change.
            FreshDrawing();
            Choose(row);
            for (int i = 0; i < depth; ++i)
                Click(row.steps[i]);
            Rest_();
            Take(way);
            Rest_();
            const Seen carried = NextClick();

            // The same step taken afresh at the new mapping.
            FreshDrawing();
            Choose(row);
            Take(way);
            for (int i = 0; i < depth; ++i)
                Click(row.steps[i]);
            Rest_();
            const Seen fresh = NextClick();

            EXPECT_EQ(ToolHarness::DifferingPixels(carried.screen, fresh.screen), 0)
                << "the step's figures lie where its drawing points lie now";
            EXPECT_EQ(carried.prompt, fresh.prompt);
            EXPECT_EQ(carried.points, fresh.points);
            EXPECT_EQ(carried.states, fresh.states);
            EXPECT_EQ(carried.made, fresh.made) << "the next click makes what the fresh step makes";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(PaletteRows, StepFollowsMappingTest, ::testing::ValuesIn(PaletteRows()), RowName);
