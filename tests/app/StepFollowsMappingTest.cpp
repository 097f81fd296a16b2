// A step lives in the drawing, not on the screen. Every tool of the drawing
// palette, taken one and two steps in, meets a zoom in, a zoom out and a
// scroll; the pointer then goes to where the resting drawing point now
// lies. The screen must be what the same step shows when it is taken afresh
// at the new mapping, by clicks at the mapped positions of the same drawing
// points (never a replay of the figures the step drew before), and the next
// click must make what that fresh step makes.
//
// Every click of a step lands on a snap point (a line's end, a circle's
// axis point), so both steps hold the very same drawing points
// however the new mapping rounds them to pixels; the pointer rests at a
// pixel of the mapping in force in both. No pixel may differ.

#include "StepHarness.h"

#include <QByteArray>

#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

// Snap points the clicks take: A's left end, B's top end, the circle's
// top, the box's bottom right and top right corners.
constexpr At SnapA = ALeft, SnapB = BTop, SnapCircle{-1, -2}, SnapBoxBottom{4, -2}, SnapBoxRight = BoxHigh;

// The clicks that take a row's tool one and two steps in; the pointer rests
// at Rest, where no snap point is near, and the next click goes there.
std::vector<At> SnappedStepsOf(int group, int item)
{
    switch (group) {
    case 2:
        if (item == 7)  // 接線: the circle, then a point
            return {SnapCircle, Rest};
        return {SnapA, SnapB};
    case 4:  // circles and arcs: a centre or first point, then another
        return {SnapA, ELeft};
    case 7:
        if (item == 4 || item == 5)  // 半径, 直径
            return {SnapCircle, Rest};
        if (item == 3 || item == 7)  // 周長, 面積: the box's sides
            return {SnapBoxBottom, SnapBoxRight};
        return {SnapA, SnapB};
    case 13:  // hatching and fills: the box's sides
        return {SnapBoxBottom, SnapBoxRight};
    default:
        return {SnapA, SnapB};
    }
}

std::vector<ToolRow> SnappedRows()
{
    std::vector<ToolRow> rows = PaletteRows();
    for (ToolRow& row : rows) {
        row.steps = SnappedStepsOf(row.group, row.item);
        row.command = 0;  // chosen from the palette, as the fresh step is
    }
    return rows;
}

// Rows whose tools still keep some figure as pixels of the mapping it was
// drawn in: skipped here until their tools hold drawing points (run them
// anyway with ORVIK_STEP_FOLLOWS_ALL=1 in the environment). A tool
// converted takes its rows out of this list; when it is empty, it goes.
const std::set<std::pair<int, int>> NotYetFollowing = {
    // Still differing: 座標入力, 交点, 移動点, 構成点 and the line rows but
    // 無限線 (a click on a line's end takes the pick's point, not the end, so
    // the two steps do not hold the same points yet), ベジェ曲線, 連続円弧,
    // ボックス, 平行四辺形, 多角形, 任意文字, 指示線付き. Below, the rows whose
    // fresh click at the new mapping picks what the carried one did not.
    {1, 2}, {1, 3}, {1, 4},
    {2, 0}, {2, 1}, {2, 3}, {2, 4}, {2, 5}, {2, 6}, {2, 7},
    {3, 0}, {3, 1},
    {5, 0}, {5, 1}, {5, 2},
    {6, 0}, {6, 1},
    // 図形選択, グループ登録, グループ解除, 部品データ登録, 作図要素リスト
    {0, 0}, {0, 1}, {0, 2}, {0, 3}, {0, 4},
    // 寸法: 距離, 周長, 半径, 直径, 角度, 面積
    {7, 0}, {7, 3}, {7, 4}, {7, 5}, {7, 6}, {7, 7},
    // 単一削除, クロス削除
    {8, 0}, {8, 1},
    // 伸縮, 基準線伸縮, カット, ２線間カット, 接合
    {9, 0}, {9, 1}, {9, 2}, {9, 3}, {9, 4},
    // コーナー
    {10, 0},
    // 拡大・縮小, ストレッチ, オフセット
    {11, 0}, {11, 1}, {11, 2},
    // 移動, 複写, 水平反転移動, 水平反転複写, 垂直反転移動, 垂直反転複写, 図面間複写
    {12, 0}, {12, 1}, {12, 2}, {12, 3}, {12, 4}, {12, 5}, {12, 6},
    // ハッチング, 塗りつぶし
    {13, 0}, {13, 1},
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

class StepFollowsMappingTest : public StepHarness, public ::testing::WithParamInterface<ToolRow> {
protected:
    // The pointer to the resting point: the first move after a click may
    // only take the marker away; the second draws what follows it.
    void Rest_()
    {
        Move(At{Rest.x - 0.1, Rest.y});
        Move(Rest);
    }
    void Take(const Way& way)
    {
        frame->SendCommand(way.command);
        QApplication::processEvents();
        view->Buffer().Validate();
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
        Escape();
        return seen;
    }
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

INSTANTIATE_TEST_SUITE_P(PaletteRows, StepFollowsMappingTest, ::testing::ValuesIn(SnappedRows()), RowName);
