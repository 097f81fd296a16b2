// A step cut short leaves nothing behind. Every tool of the drawing palette,
// taken one and two steps in, meets every way out of a step a user has
// that is not the tool's own: after one that ends the step nothing in the
// drawing is marked, the screen is what a fresh redraw shows, the prompt is
// the tool's first, the next click is its first point and a following 移动
// of another entity moves that entity alone; after one that keeps the step
// the screen is a fresh redraw with the step's figures where they now lie,
// and the step goes on. A tool added to the palette adds a row here by
// itself; a command added to the view's table of ways out needs a way here.

#include "StepHarness.h"
#include "view/DrawTool.h"
#include "view/ToolList.h"

namespace {

class StepCutShortTest : public StepHarness {
protected:
    void RunTable(int first, int last);
};

// A way out of a step that a user takes.
struct Way {
    const char* name;
    StepExit exit;
    unsigned command;  // the command of the view's table it goes through; 0 for a change of window
    bool leavesTool;   // the tool is chosen again afterwards
    bool redraws;      // the view is drawn anew (else the screen stays as it is)
};

} // namespace

// Every way of the table below for the palette's rows of groups first ..
// last.
void StepCutShortTest::RunTable(int first, int last)
{
    std::vector<ToolRow> rows;
    for (const ToolRow& row : PaletteRows())
        if (row.group >= first && row.group <= last)
            rows.push_back(row);
    ASSERT_FALSE(rows.empty());

    const Way ways[] = {
        {"作図メニュー", StepExit::Ends, ID_DRAW_FIRST, true, false},
        {"パレットのアイコン", StepExit::Ends, ID_CANCEL_INPUT, true, false},
        {"パレットの行", StepExit::Ends, ID_CANCEL_INPUT, true, false},
        {"部品データ", StepExit::Ends, ID_VIEW_PARTS_TREE, true, false},
        {"パレットの閉じるボックス", StepExit::Ends, ID_VIEW_PARTS_TREE, true, false},
        {"作図パレット", StepExit::Ends, ID_VIEW_DRAW_PALETTE, false, false},
        {"図面情報", StepExit::Ends, ID_DRAWING_INFO, false, false},
        {"プリンタの設定", StepExit::Ends, ID_FILE_PRINT_SETUP, false, false},
        {"初期値設定", StepExit::Ends, ID_DOC_INITIAL_SETTINGS, false, false},
        {"作図要素リスト", StepExit::Ends, ID_ELEMENT_LIST, false, false},
        {"寸法公差設定", StepExit::Ends, ID_DIM_TOLERANCE, false, false},
        {"表示しない", StepExit::Keeps, ID_LAYER_HIDDEN, false, false},
        {"レイヤーの追加", StepExit::Keeps, ID_LAYER_ADD, false, false},
        {"レイヤーのプロパティ", StepExit::Keeps, ID_LAYER_PROPERTY, false, false},
        {"別の図面のウィンドウ", StepExit::Ends, 0, false, false},
        {"拡大", StepExit::Keeps, ID_VIEW_ZOOM_IN, false, true},
        {"縮小", StepExit::Keeps, ID_VIEW_ZOOM_OUT, false, true},
        {"範囲拡大", StepExit::Keeps, ID_VIEW_ZOOM_BOX, false, false},
        {"全体表示", StepExit::Keeps, ID_VIEW_FIT_ALL, false, true},
        {"基準画面に戻る", StepExit::Keeps, ID_VIEW_BASE, false, true},
        {"再表示", StepExit::Keeps, ID_VIEW_REDISPLAY, false, true},
        {"中心移動", StepExit::Keeps, ID_VIEW_CENTER_MOVE, false, false},
        {"ハンド移動", StepExit::Keeps, ID_VIEW_HAND_MOVE, false, false},
        {"スクロール", StepExit::Keeps, ID_SCROLL_UP, false, true},
        {"グリッド表示", StepExit::Keeps, ID_VIEW_GRID, false, true},
        {"グリッド適用", StepExit::Keeps, ID_APPLY_GRID, false, true},
        {"作図範囲表示", StepExit::Keeps, ID_VIEW_DRAWING_RANGE, false, true},
        {"原点マーク表示", StepExit::Keeps, ID_VIEW_ORIGIN_MARK, false, true},
    };
    // Every row of the view's table is taken by a way here, as the table
    // has it.
    for (const StepExitRow& exit : StepExitCommands()) {
        const auto way = std::find_if(std::begin(ways), std::end(ways),
                                      [&](const Way& w) { return w.command && exit.Holds(w.command); });
        ASSERT_NE(way, std::end(ways)) << exit.what;
        EXPECT_EQ(way->exit, exit.exit) << exit.what;
    }

    const auto take = [&](const Way& way, const ToolRow& row) {
        switch (way.command) {
        case ID_DRAW_FIRST:
            frame->SendCommand(row.command == 32811 ? 32842 : 32811);  // 直線, or 単一削除
            break;
        case ID_CANCEL_INPUT:
            if (std::string(way.name) == "パレットの行")
                Palette()->CommandList()->setCurrentRow((row.item + 1) % PaletteRowCount(row.group));
            else
                Palette()->CategoryButton(row.group == 2 ? 5 : 2)->click();
            break;
        case ID_VIEW_PARTS_TREE:
            if (std::string(way.name) == "部品データ")
                frame->SendCommand(ID_VIEW_PARTS_TREE);
            else
                Palette()->close();
            break;
        case 0:
            frame->MDIActivate(other);
            QApplication::processEvents();
            frame->MDIActivate(child);
            break;
        case ID_LAYER_HIDDEN:
            // The layer out of sight and back.
            frame->SendCommand(ID_LAYER_HIDDEN);
            frame->SendCommand(ID_LAYER_NORMAL);
            break;
        case ID_VIEW_GRID:
        case ID_VIEW_DRAWING_RANGE:
        case ID_VIEW_ORIGIN_MARK:
            // Off and on again, the drawing as it was.
            frame->SendCommand(way.command);
            QApplication::processEvents();
            frame->SendCommand(way.command);
            break;
        case ID_VIEW_ZOOM_BOX:
        case ID_VIEW_CENTER_MOVE:
        case ID_VIEW_HAND_MOVE:
            // The mode goes on and off again over the step.
            frame->SendCommand(way.command);
            frame->SendCommand(way.command);
            break;
        default:
            frame->SendCommand(way.command);
        }
        QApplication::processEvents();
    };

    for (const ToolRow& row : rows) {
        // The step each row takes first, seen on its own.
        FreshDrawing();
        Choose(row);
        const QString firstPrompt = Prompt();
        const std::vector<int16_t> atFirst = States();
        Click(row.steps[0]);
        const int firstCount = InputPointCount;
        const QString firstStepPrompt = Prompt();
        const std::map<int16_t, int> firstClickMade = Made(atFirst, States());
        Escape();
        // What the tool's own reset writes (the chain's is not the row's).
        const QString resetPrompt = Prompt();

        for (int depth = 1; depth <= 2; ++depth) {
            for (const Way& way : ways) {
                // Another row of the text category keeps the text typed
                // (StepEndsTest).
                if (way.command == ID_CANCEL_INPUT && std::string(way.name) == "パレットの行" &&
                    (PaletteRowCount(row.group) < 2 || row.group == ToolId::Text))
                    continue;
                // A copy between drawings carries its step to the other window.
                if (way.command == 0 && row.group == 12 && row.item == 6)
                    continue;
                SCOPED_TRACE(row.name + ", " + std::to_string(depth) + " steps in, " + way.name);
                FreshDrawing();
                Choose(row);
                Steps(row, depth);
                const int count = InputPointCount;
                const std::vector<int16_t> states = States();
                const QString prompt = Prompt();
                const QImage screen = Screen();
                const CDrawTool* tool = ToolList.Find(CurrentToolId);
                const bool underWay = tool && tool->StepUnderWay();

                take(way, row);

                if (way.exit == StepExit::Keeps) {
                    if (way.redraws) {
                        EXPECT_EQ(Screen(), Fresh(true)) << "the step's figures are where they lie now";
                    }
                    // Where the drawing lies as it did, every figure and
                    // mark of the step is back where it was. Where a mark
                    // crosses another entity, a redraw draws the two in the
                    // list's order rather than the order the step drew
                    // them: a few pixels; a mark or figure lost is a line's
                    // worth.
                    const bool sameMapping = !way.redraws || way.command == ID_VIEW_REDISPLAY ||
                                             way.command == ID_VIEW_BASE || way.command == ID_VIEW_GRID ||
                                             way.command == ID_VIEW_DRAWING_RANGE ||
                                             way.command == ID_VIEW_ORIGIN_MARK;
                    if (sameMapping) {
                        EXPECT_LE(ToolHarness::DifferingPixels(Screen(), screen), 8)
                            << "the step's figures and marks stay as they are";
                    }
                    EXPECT_EQ(InputPointCount, count) << "the step goes on";
                    EXPECT_EQ(States(), states);
                    EXPECT_EQ(Prompt(), prompt);
                    Move(Rest);
                    Escape();
                    EXPECT_TRUE(NothingMarked());
                    EXPECT_EQ(Screen(), Fresh(false)) << "ended, it leaves nothing";
                    continue;
                }

                EXPECT_TRUE(NothingMarked());
                EXPECT_EQ(Screen(), Fresh(false)) << "no figure of the step is left";
                EXPECT_EQ(TextBoxOpen, 0) << "no text box is left open";
                if (way.leavesTool) {
                    Choose(row);
                    ASSERT_NE(Palette(), nullptr);
                    EXPECT_EQ(Prompt(), firstPrompt) << "the tool's first prompt";
                } else if (underWay) {
                    EXPECT_EQ(Prompt(), resetPrompt) << "the prompt Escape leaves";
                } else {
                    EXPECT_EQ(Prompt(), prompt) << "with no step under way the prompt stays";
                }

                // The next click is the tool's first point: it does what
                // the first click on the tool does.
                // A single delete takes its line at the click: the next
                // click goes to an entity the step left, the circle.
                const bool deletesAtTheClick = row.group == 8 && row.item == 0;
                const std::vector<int16_t> beforeClick = States();
                Click(deletesAtTheClick ? OnCircle : row.steps[0]);
                EXPECT_EQ(InputPointCount, firstCount);
                EXPECT_EQ(Prompt(), firstStepPrompt);
                EXPECT_EQ(Made(beforeClick, States()), firstClickMade);
                Escape();
                EXPECT_TRUE(NothingMarked());
                EXPECT_EQ(Screen(), Fresh(false));

                // A move of E takes E alone.
                const std::vector<std::vector<double>> before = Values();
                const std::vector<double> e = moved->values.ToVector();
                frame->SendCommand(32855);  // 移動
                Click(At{2, 3});
                frame->SendCommand(ID_END_SELECTION);
                Click(At{2, 3});
                Click(At{2, 4});
                std::vector<std::vector<double>> gone = before, came = Values();
                std::sort(gone.begin(), gone.end());
                std::sort(came.begin(), came.end());
                std::vector<std::vector<double>> left, arrived;
                std::set_difference(gone.begin(), gone.end(), came.begin(), came.end(), std::back_inserter(left));
                std::set_difference(came.begin(), came.end(), gone.begin(), gone.end(), std::back_inserter(arrived));
                EXPECT_EQ(left, std::vector<std::vector<double>>{e}) << "only E moved";
                EXPECT_EQ(arrived.size(), 1u) << "only E moved";
                Escape();
            }
        }
    }
}

TEST_F(StepCutShortTest, SelectionPointsAndLines)
{
    RunTable(0, 2);
}

TEST_F(StepCutShortTest, CurvesCirclesBoxesAndTexts)
{
    RunTable(3, 6);
}

TEST_F(StepCutShortTest, DimensionsAndDeletes)
{
    RunTable(7, 8);
}

TEST_F(StepCutShortTest, EditsHatchesImagesAndDevelopments)
{
    RunTable(9, 15);
}

