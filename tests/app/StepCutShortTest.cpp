// A step cut short leaves nothing behind. Every tool of the drawing palette,
// taken one and two steps in, meets every way out of a step a user has
// that is not the tool's own: after one that ends the step nothing in the
// drawing is marked, the screen is what a fresh redraw shows, the prompt is
// the tool's first, the next click is its first point and a following 移动
// of another entity moves that entity alone; after one that keeps the step
// the screen is a fresh redraw with the step's figures where they now lie,
// and the step goes on. A tool added to the palette adds a row here by
// itself; a command added to the view's table of ways out needs a way here.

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

namespace {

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
std::vector<At> StepsOf(int group, int item)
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

std::vector<ToolRow> PaletteRows()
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

class StepCutShortTest : public AppTest {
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

    void RunTable(int first, int last);
    platform::UiScript ui;
    CChildFrame* child = nullptr;
    CChildFrame* other = nullptr;
    COrvikCadView* view = nullptr;
    COrvikCadDoc* doc = nullptr;
    At origin{0, 0};
    double unit = 1;
    CEntity* moved = nullptr;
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
        {"表示しない", StepExit::Ends, ID_LAYER_HIDDEN, false, false},
        {"レイヤーの追加", StepExit::Ends, ID_LAYER_ADD, false, false},
        {"レイヤーのプロパティ", StepExit::Ends, ID_LAYER_PROPERTY, false, false},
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

        for (int depth = 1; depth <= 2; ++depth) {
            for (const Way& way : ways) {
                if (way.command == ID_CANCEL_INPUT && std::string(way.name) == "パレットの行" &&
                    PaletteRowCount(row.group) < 2)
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
                }
                EXPECT_EQ(Prompt(), firstPrompt) << "the tool's first prompt";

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

