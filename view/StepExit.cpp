#include "view/StepExit.h"

#include "model/Document.h"
#include "resources/Resource.h"
#include "view/DrawTool.h"
#include "view/OrvikCadView.h"
#include "view/ToolList.h"
#include "view/ToolState.h"


namespace {

constexpr StepExitRow Rows[] = {
    // Another tool: the drawing menu and toolbar, and the palette's icons
    // and rows, which send the cancel command before they change the tool.
    {"作図メニュー", StepExit::Ends, ID_DRAW_FIRST, ID_DRAW_LAST, {}},
    {"作図パレットの切り替え", StepExit::Ends, ID_CANCEL_INPUT, ID_CANCEL_INPUT, {}},
    // The palettes: the parts palette takes the drawing palette's place and
    // its tool becomes current, and back.
    {"作図パレット", StepExit::Ends, ID_VIEW_DRAW_PALETTE, ID_VIEW_DRAW_PALETTE, {}},
    {"部品データ", StepExit::Ends, ID_VIEW_PARTS_TREE, ID_VIEW_PARTS_TREE, {}},
    // A new layout of the paper moves the drawing under the tool.
    {"図面情報", StepExit::Ends, ID_DRAWING_INFO, ID_DRAWING_INFO, {}},
    {"プリンタの設定", StepExit::Ends, ID_FILE_PRINT_SETUP, ID_FILE_PRINT_SETUP, {}},
    {"初期値設定", StepExit::Ends, ID_DOC_INITIAL_SETTINGS, ID_DOC_INITIAL_SETTINGS, {ID_APP_INITIAL_SETTINGS}},
    // Edits of the drawing from the menus. 元に戻す is the tool's own (its
    // Undo), with its own way out below (StepExitOfUndo).
    {"作図要素リスト", StepExit::Ends, ID_ELEMENT_LIST, ID_ELEMENT_LIST, {}},
    {"寸法公差設定", StepExit::Ends, ID_DIM_TOLERANCE, ID_DIM_TOLERANCE, {}},
    // The layers: the current layer is a choice made between two clicks;
    // the table these commands change reaches the view as a whole (command
    // 108), whose way out is below (StepExitOfLayers).
    {"レイヤーの表示", StepExit::Keeps, ID_LAYER_NORMAL, ID_LAYER_NORMAL, {ID_LAYER_OFFCOLOR, ID_LAYER_HIDDEN}},
    {"レイヤーの追加", StepExit::Keeps, ID_LAYER_ADD, ID_LAYER_ADD, {}},
    {"レイヤーのプロパティ", StepExit::Keeps, ID_LAYER_PROPERTY, ID_LAYER_PROPERTY, {}},
    // The display: the same drawing, seen anew.
    {"拡大", StepExit::Keeps, ID_VIEW_ZOOM_IN, ID_VIEW_ZOOM_IN, {ID_ZOOM_IN_KEY}},
    {"縮小", StepExit::Keeps, ID_VIEW_ZOOM_OUT, ID_VIEW_ZOOM_OUT, {ID_ZOOM_OUT_KEY}},
    {"範囲拡大", StepExit::Keeps, ID_VIEW_ZOOM_BOX, ID_VIEW_ZOOM_BOX, {}},
    {"全体表示", StepExit::Keeps, ID_VIEW_FIT_ALL, ID_VIEW_FIT_ALL, {}},
    {"基準画面に戻る", StepExit::Keeps, ID_VIEW_BASE, ID_VIEW_BASE, {}},
    {"再表示", StepExit::Keeps, ID_VIEW_REDISPLAY, ID_VIEW_REDISPLAY, {}},
    {"中心移動", StepExit::Keeps, ID_VIEW_CENTER_MOVE, ID_VIEW_CENTER_MOVE, {}},
    {"ハンド移動", StepExit::Keeps, ID_VIEW_HAND_MOVE, ID_VIEW_HAND_MOVE, {}},
    {"スクロール", StepExit::Keeps, ID_SCROLL_UP, ID_SCROLL_UP, {ID_SCROLL_DOWN, ID_SCROLL_LEFT, ID_SCROLL_RIGHT}},
    {"グリッド表示", StepExit::Keeps, ID_VIEW_GRID, ID_VIEW_GRID, {ID_APPLY_GRID}},
    {"作図範囲表示", StepExit::Keeps, ID_VIEW_DRAWING_RANGE, ID_VIEW_DRAWING_RANGE, {}},
    {"原点マーク表示", StepExit::Keeps, ID_VIEW_ORIGIN_MARK, ID_VIEW_ORIGIN_MARK, {}},
};

} // namespace

std::span<const StepExitRow> StepExitCommands()
{
    return Rows;
}

std::optional<StepExit> StepExitOf(unsigned command)
{
    for (const StepExitRow& row : Rows)
        if (row.Holds(command))
            return row.exit;
    return std::nullopt;
}

std::optional<StepExit> StepExitOfCommand(COrvikCadView& view, unsigned command)
{
    const std::optional<StepExit> exit = StepExitOf(command);
    if (exit == StepExit::Ends) {
        const CDrawTool* tool = FindCurrentTool();
        if (tool && tool->KeepsStepOver(&view, command))
            return StepExit::Keeps;
    }
    return exit;
}

StepExit StepExitOfUndo(bool movesStepPiece)
{
    // A piece the step added itself is taken back (or brought back) and the
    // step goes on from the end that then stands; anything else ends the
    // step before the drawing's undo runs, so that nothing of the step
    // refers to what the undo takes away or brings back.
    return movesStepPiece ? StepExit::Keeps : StepExit::Ends;
}

StepExit StepExitOfLayers(const COrvikCadView& view, const SettingsLayerStates& states, int current)
{
    // How a layer is seen: the current one always in its own colours.
    const auto look = [](int state, bool isCurrent) { return isCurrent ? 2 : state; };
    std::array<bool, MaxLayers> dropping{};
    bool any = false;
    for (int i = 0; i < MaxLayers; ++i) {
        const int was = look(view.layerState[i], i == int(view.currentLayer));
        const int now = look(states[i], i == current);
        // Out of sight, whatever the reason; into the off-colour only by
        // its own state, not because another layer became current.
        const bool outOfSight = was != 0 && now == 0;
        const bool offColour = now == 1 && was == 2 && states[i] < view.layerState[i];
        dropping[i] = outOfSight || offColour;
        any = any || dropping[i];
    }
    // The step would hold what the screen no longer shows as it showed it;
    // its marks go back while the layer is still shown, before the repaint.
    return any && view.StepHoldsEntityOn(dropping) ? StepExit::Ends : StepExit::Keeps;
}

StepExit StepExitOfWindow(const COrvikCadView& view, bool closing)
{
    // The step under way lives in the drawing that is active.
    if (closing)
        return ActiveView == &view ? StepExit::Ends : StepExit::Keeps;
    // Another drawing's window: a copy between drawings carries its step
    // across to it; every other step ends where it was begun.
    const bool copyingBetweenDrawings = CurrentToolId == ToolId::Move && ToolSubMode == 6;
    return copyingBetweenDrawings ? StepExit::Keeps : StepExit::Ends;
}

bool COrvikCadView::StepHoldsEntityOn(const std::array<bool, MaxLayers>& layers) const
{
    const auto on = [&layers](const CEntity* e) {
        const auto l = static_cast<uint16_t>(e->layer);
        return l < MaxLayers && layers[l];
    };
    const COrvikCadDoc* doc = GetDrawing();
    if (!doc)
        return false;
    // Picked: drawn by the tool in another state than its own.
    for (const auto& [entity, mark] : stepMarks)
        if (doc->list.Holds(entity, mark.slot, mark.serial) && on(entity))
            return true;
    // Held: what the tool keeps to change or build on at its next click,
    // shown in no other state (a chain's last pieces).
    if (const CDrawTool* tool = FindCurrentTool())
        for (const CEntity* e : tool->HeldForNextClick(this))
            if (on(e))
                return true;
    // Marked: selected, marked for a command, a tool's temporary mark.
    for (const CEntity* e = doc->list.first; e; e = e->next)
        if (e->state != EntityState::Normal && e->state != EntityState::Deleted && on(e))
            return true;
    return false;
}
