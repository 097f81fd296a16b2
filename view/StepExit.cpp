#include "view/StepExit.h"

#include "resources/Resource.h"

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
    // Undo): a piece the step added itself is taken back and the step goes
    // on from the end that stands; anything else ends the step, as Escape
    // does, before the drawing's undo runs (CDrawTool::Undo).
    {"作図要素リスト", StepExit::Ends, ID_ELEMENT_LIST, ID_ELEMENT_LIST, {}},
    {"寸法公差設定", StepExit::Ends, ID_DIM_TOLERANCE, ID_DIM_TOLERANCE, {}},
    // The layers: what is shown, and the table itself. An entity the step
    // took may go out of sight with its layer. The layer list window's
    // changes reach the view as its layer table (OnUpdateLayers), which ends
    // the step when a layer goes out of sight or into its off-colour.
    {"レイヤーの表示", StepExit::Ends, ID_LAYER_NORMAL, ID_LAYER_NORMAL, {ID_LAYER_OFFCOLOR, ID_LAYER_HIDDEN}},
    {"レイヤーの追加", StepExit::Ends, ID_LAYER_ADD, ID_LAYER_ADD, {}},
    {"レイヤーのプロパティ", StepExit::Ends, ID_LAYER_PROPERTY, ID_LAYER_PROPERTY, {}},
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
