// A step ends whenever what it holds goes away, and Escape reaches it from
// wherever the focus is in the main window. Every tool of the drawing
// palette, taken one and two steps in, meets every way below; the same
// step is then taken again, ended by Escape first, and met by the same
// way. The two must leave the same: the entities and their states record
// by record, the screen, the prompt, the text box, and what the same clicks
// make afterwards. So 元に戻す may take away the entity the step picked,
// the drawing may close, its layer may go out of sight, the focus may be
// in a bar: nothing the next clicks make comes from what the step held.
// A step with a piece of its own (a chain's last segment or arc) is the
// exception: 元に戻す takes that piece back and the step goes on from the
// end that stands, as if the piece had never been given; やり直し brings it
// back and the step goes on from its end.

#include "StepHarness.h"

#include "view/ToolList.h"

#include "dialogs/GrigBarDlg.h"
#include "dialogs/PenComboBox.h"
#include "dialogs/PopLayer.h"
#include "dialogs/SizeInfoDlg.h"
#include "platform/Controls.h"
#include "toolkit/ToolEdit.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QKeyEvent>
#include <QPushButton>

namespace {

class StepEndsTest;

// What the way does to the drawing before the step begins.
enum class Before {
    None,
    UndoableA,     // the last edit added A: an undo takes the line the steps pick
    OtherLayer,    // layer 1 is current: the drawing lies on a layer that can go out of sight
    LastDrawing,   // the drawing is the only one open
};

struct EndWay {
    const char* name;
    Before setup;
    bool undoes;  // 元に戻す or やり直し: a piece of the step's own goes back instead
    void (*take)(StepEndsTest& t);
};

// A palette row whose steps add a piece of their own, how many steps in
// they have one, and how many steps of the same row stand when it is
// taken back.
struct PieceRow {
    int group, item;
    int depth;
    int standing;
};
constexpr PieceRow PieceRows[] = {
    {2, 1, 2, 1},  // 連続線: the first segment
    {3, 1, 3, 1},  // 連続円弧: the first arc
};

const PieceRow* PieceOf(const ToolRow& row, int depth)
{
    for (const PieceRow& p : PieceRows)
        if (p.group == row.group && p.item == row.item && p.depth == depth)
            return &p;
    return nullptr;
}

// What a run leaves, for comparing two runs.
struct Seen {
    std::vector<std::vector<double>> values;
    std::vector<int16_t> states;
    QImage screen;
    QString prompt;
    int textBoxOpen = 0;
    int inputPoints = 0;
    // Before the way was taken: whether the tool was in the middle of a
    // step, and its prompt.
    bool stepUnderWay = false;
    QString promptBefore;
    // After the same clicks: what they added and took away, and where the
    // tool then stands.
    std::vector<std::vector<double>> made, gone;
    int inputPointsAfter = 0;
    QString promptAfter;
};

class StepEndsTest : public StepHarness {
public:
    void SetUp() override
    {
        StepHarness::SetUp();
        // A window wide enough for every bar's lists to be in sight (a
        // list left in a bar's overflow is no list the user opens).
        frame->showNormal();
        frame->resize(1100, 800);
        QApplication::processEvents();
    }

    // ---- the keys as the user presses them ----
    // Escape typed with the focus on w, through the window's shortcuts as
    // the keyboard delivers it.
    void PressEscape(QWidget* w)
    {
        ASSERT_NE(w, nullptr);
        QApplication::setActiveWindow(w->window());
        w->setFocus(Qt::OtherFocusReason);
        QApplication::processEvents();
        QWidget* to = QApplication::focusWidget() ? QApplication::focusWidget() : w;
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(to, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(to, &release);
        QApplication::processEvents();
    }

    // ---- the drawings ----
    // Two drawings open, the second active, with the view and document the
    // harness works on; the mapping of the clicks follows the view.
    void TwoDrawings()
    {
        while (frame->ChildFrames().size() < 2)
            NewDrawing();
        other = frame->ChildFrames().first();
        child = frame->ChildFrames().last();
        frame->MDIActivate(child);
        QApplication::processEvents();
        TakeView();
    }
    void TakeView()
    {
        child = frame->MDIGetActive();
        ASSERT_NE(child, nullptr);
        view = dynamic_cast<COrvikCadView*>(child->GetActiveView());
        ASSERT_NE(view, nullptr);
        doc = &dynamic_cast<CDrawingDocument*>(child->GetActiveDocument())->Drawing();
        view->ResetToBaseView(1);
        origin = {view->XToModel(view->clientW / 2 + view->FrameScrollX()),
                  view->YToModel(view->clientH / 2 + view->FrameScrollY())};
        unit = std::fabs(view->XToModel(40) - view->XToModel(0));
    }
    // Nothing asks to be saved on the way out.
    void NothingToSave()
    {
        for (CChildFrame* f : frame->ChildFrames())
            f->GetActiveDocument()->SetModifiedFlag(false);
    }
    // The drawing's window goes as its close box takes it, and is gone.
    void CloseWindow(CChildFrame* f)
    {
        NothingToSave();
        f->close();
        QApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QApplication::processEvents();
    }
    CPopLayer* Layers()
    {
        if (!frame->LayerList())
            frame->SendCommand(ID_VIEW_LAYER_LIST);
        return frame->LayerList();
    }
    // The layers as a new drawing has them, layer 0 current.
    void LayersAtStart()
    {
        LayerCount = 10;
        CurrentLayer = 0;
        std::fill(std::begin(LayerStates), std::end(LayerStates), uint8_t(1));
        CommandArgument = 1;
        frame->SendCommand(ID_UPDATE_LAYERS);
        frame->RefillLayerList();
    }
    void Prepare(Before setup)
    {
        if (setup == Before::LastDrawing) {
            TwoDrawings();
            CloseWindow(other);
            other = nullptr;
            TakeView();
        } else {
            TwoDrawings();
        }
        LayersAtStart();
        // The first pen, as in a new drawing: a pen chosen by the run
        // before draws no entity of this one.
        frame->SizeInfo()->ReloadPenColors();
        FreshDrawing();
        if (setup == Before::UndoableA) {
            // A, taken away and added again: the add is the step undo takes.
            const std::vector<double> a{X(ALeft), Y(ALeft), X(ARight), Y(ARight)};
            CEntity* line = nullptr;
            for (CEntity* e = doc->list.first; e; e = e->next)
                if (e->type == EntityType::Line && e->values.ToVector() == a)
                    line = e;
            ASSERT_NE(line, nullptr);
            {
                EditDoor door(*doc);
                ASSERT_TRUE(door.Enter());
                door.Delete(line);
                door.FinishDeleted();
            }
            EditDoor::DropUndo(*doc);
            {
                EditDoor door(*doc);
                ASSERT_TRUE(door.Enter());
                ASSERT_NE(door.Add(*MakeRecord(EntityType::Line, a)), nullptr);
                door.FinishAdded();
            }
            ASSERT_TRUE(EditDoor::CanUndo(*doc));
            view->RedrawNow();
        }
        if (setup == Before::OtherLayer) {
            Layers()->LayerList()->setCurrentRow(1);
            QApplication::processEvents();
            view->RedrawNow();
        }
    }

    Seen Run(const ToolRow& row, int depth, const EndWay& way, bool escapeFirst, const PieceRow* standing = nullptr)
    {
        Prepare(way.setup);
        Choose(row);
        if (standing) {
            // The reference of a piece: the same row with the steps that stand.
            Steps(row, standing->standing);
        } else {
            Steps(row, depth);
            // Layers out of sight end only a step that holds an entity on
            // one of them: every layer but the current one.
            std::array<bool, MaxLayers> hidden;
            hidden.fill(true);
            hidden[view->currentLayer] = false;
            if (escapeFirst && (way.take != &StepEndsTest::HideLayers || view->StepHoldsEntityOn(hidden))) {
                // What the step still makes at its end (a curve ended by
                // Escape) takes the pen chosen before it.
                if (way.take == &StepEndsTest::EscapeAfterPenList)
                    ChooseSecondPen();
                Escape();
            }
            const CDrawTool* tool = ToolList.Find(CurrentToolId);
            stepUnderWay_ = tool && tool->StepUnderWay();
            promptBefore_ = Prompt();
            way.take(*this);
        }
        Seen seen;
        seen.stepUnderWay = stepUnderWay_;
        seen.promptBefore = promptBefore_;
        seen.values = Values();
        seen.states = States();
        seen.screen = Screen();
        seen.prompt = Prompt();
        seen.textBoxOpen = TextBoxOpen;
        seen.inputPoints = InputPointCount;
        // The same clicks after it: the row's steps and one more.
        const std::vector<std::vector<double>> before = Values();
        for (const At& a : row.steps)
            Click(a);
        Click(Rest);
        std::vector<std::vector<double>> was = before, now = Values();
        std::sort(was.begin(), was.end());
        std::sort(now.begin(), now.end());
        std::set_difference(now.begin(), now.end(), was.begin(), was.end(), std::back_inserter(seen.made));
        std::set_difference(was.begin(), was.end(), now.begin(), now.end(), std::back_inserter(seen.gone));
        seen.inputPointsAfter = InputPointCount;
        seen.promptAfter = Prompt();
        Escape();
        return seen;
    }

    void RunWays(int first, int last);

    bool stepUnderWay_ = false;
    QString promptBefore_;

    // ---- the ways ----
    static void Undo(StepEndsTest& t)
    {
        t.frame->SendCommand(ID_EDIT_UNDO);
        QApplication::processEvents();
    }

    static void UndoAndRedo(StepEndsTest& t)
    {
        Undo(t);
        Undo(t);
    }

    // The same steps of the drawing taken by the drawing alone, the tool
    // not told: what an undo with no step under way must leave.
    static void DrawingUndo(StepEndsTest& t)
    {
        // A marker that may stand for a snap point the undo takes goes.
        if (CDrawTool* tool = FindCurrentTool())
            tool->EraseMagnetMarker(t.view);
        const auto repaint = [&t](CEntity* e) { t.view->InvalidateEntity(e); };
        UndoDrawing(*t.doc, repaint, repaint);
        QApplication::processEvents();
    }
    static void DrawingUndoAndRedo(StepEndsTest& t)
    {
        DrawingUndo(t);
        DrawingUndo(t);
    }

    // 閉じる in the file menu with no other drawing open, then a new drawing.
    static void CloseLastDrawing(StepEndsTest& t)
    {
        t.NothingToSave();
        t.frame->SendCommand(ID_FILE_CLOSE);
        QApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QApplication::processEvents();
        ASSERT_TRUE(t.frame->ChildFrames().isEmpty());
        ASSERT_NE(t.NewDrawing(), nullptr);
        t.TakeView();
        t.view->RedrawNow();
    }

    // The window's close box with another drawing open, which takes its place.
    static void CloseOneOfTwo(StepEndsTest& t)
    {
        t.CloseWindow(t.child);
        // The drawing left takes the clicks, as each run starts it.
        t.TakeView();
        t.FreshDrawing();
    }

    // The layer list's button that hides every layer but the current one.
    static void HideLayers(StepEndsTest& t)
    {
        platform::control<QPushButton>(t.Layers(), CPopLayer::IDC_ALL_HIDDEN)->click();
        QApplication::processEvents();
    }

    static void EscapeInDrawing(StepEndsTest& t)
    {
        t.PressEscape(t.view);
    }

    // A pen chosen from the size bar's list, then Escape.
    static void EscapeAfterPenList(StepEndsTest& t)
    {
        t.ChooseSecondPen();
        t.PressEscape(t.frame->SizeInfo()->findChild<CPenComboBox*>());
    }
    // The second pen chosen from the size bar's list, whichever was current.
    void ChooseSecondPen()
    {
        auto* pens = frame->SizeInfo()->findChild<CPenComboBox*>();
        ASSERT_NE(pens, nullptr);
        ASSERT_TRUE(pens->isVisible());
        pens->setFocus();
        pens->showPopup();
        QApplication::processEvents();
        QWidget* list = pens->view();
        QKeyEvent home(QEvent::KeyPress, Qt::Key_Home, Qt::NoModifier);
        QApplication::sendEvent(list, &home);
        QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
        QApplication::sendEvent(list, &down);
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QApplication::sendEvent(list, &enter);
        QApplication::processEvents();
    }

    // The size bar's colour button, its chooser cancelled, then Escape.
    static void EscapeAfterColourChooser(StepEndsTest& t)
    {
        auto* button = platform::control<QPushButton>(t.frame->SizeInfo(), 1222);
        ASSERT_NE(button, nullptr);
        t.ui.cancel();
        button->setFocus();
        button->click();
        QApplication::processEvents();
        t.PressEscape(button);
    }

    static void EscapeInGridBar(StepEndsTest& t)
    {
        ASSERT_TRUE(t.frame->GridBarPanel()->PitchCombo()->isVisible());
        t.PressEscape(t.frame->GridBarPanel()->PitchCombo());
    }

    static void EscapeInPalette(StepEndsTest& t)
    {
        if (!t.Palette())
            t.PressEscape(t.view);  // the parts palette stands in its place
        else
            t.PressEscape(t.Palette()->CommandList());
    }

    // A button of the layer list that brings every layer into sight (which
    // keeps the step), then Escape there.
    static void EscapeAfterLayerButton(StepEndsTest& t)
    {
        auto* button = platform::control<QPushButton>(t.Layers(), CPopLayer::IDC_ALL_NORMAL);
        button->setFocus();
        button->click();
        QApplication::processEvents();
        t.PressEscape(button);
    }

    // A double click on a row of the layer list, then Escape there.
    static void EscapeAfterLayerRow(StepEndsTest& t)
    {
        QListWidget* rows = t.Layers()->LayerList();
        rows->setFocus();
        emit rows->itemDoubleClicked(rows->item(rows->currentRow()));
        QApplication::processEvents();
        t.PressEscape(rows);
    }
};

constexpr EndWay Ways[] = {
    {"元に戻す", Before::UndoableA, true, &StepEndsTest::Undo},
    {"やり直し", Before::UndoableA, true, &StepEndsTest::UndoAndRedo},
    {"閉じる（最後の図面）", Before::LastDrawing, false, &StepEndsTest::CloseLastDrawing},
    {"閉じるボックス（二つのうち一つ）", Before::None, false, &StepEndsTest::CloseOneOfTwo},
    {"レイヤーリストの表示しない", Before::OtherLayer, false, &StepEndsTest::HideLayers},
    {"図面でEsc", Before::None, false, &StepEndsTest::EscapeInDrawing},
    {"ペンリストの後でEsc", Before::None, false, &StepEndsTest::EscapeAfterPenList},
    {"色の選択を取り消した後でEsc", Before::None, false, &StepEndsTest::EscapeAfterColourChooser},
    {"グリッドバーでEsc", Before::None, false, &StepEndsTest::EscapeInGridBar},
    {"作図パレットでEsc", Before::None, false, &StepEndsTest::EscapeInPalette},
    {"レイヤーリストのボタンの後でEsc", Before::None, false, &StepEndsTest::EscapeAfterLayerButton},
    {"レイヤーリストの行のダブルクリックの後でEsc", Before::None, false, &StepEndsTest::EscapeAfterLayerRow},
};

void StepEndsTest::RunWays(int first, int last)
{
    std::vector<ToolRow> rows;
    for (ToolRow row : PaletteRows()) {
        if (row.group < first || row.group > last)
            continue;
        // An arc of a chain of arcs takes three points.
        if (row.group == 3 && row.item == 1)
            row.steps.push_back(At{-4, 2});
        rows.push_back(row);
    }
    ASSERT_FALSE(rows.empty());

    for (const ToolRow& row : rows) {
        for (const EndWay& way : Ways) {
            const int deepest = way.undoes ? int(row.steps.size()) : 2;
            for (int depth = 1; depth <= deepest; ++depth) {
                SCOPED_TRACE(row.name + ", " + std::to_string(depth) + " steps in, " + way.name);
                const PieceRow* piece = way.undoes ? PieceOf(row, depth) : nullptr;
                const bool redo = way.take == &StepEndsTest::UndoAndRedo;
                Seen seen = Run(row, depth, way, false);
                if (way.undoes && !seen.stepUnderWay) {
                    // No step under way: the undo is the drawing's alone,
                    // the tool, its prompt and the selection stay, as if
                    // the tool had not been told of it.
                    EXPECT_EQ(seen.prompt, seen.promptBefore);
                    EXPECT_EQ(seen.inputPoints, 0);
                    const EndWay alone{way.name, way.setup, true,
                                       redo ? &StepEndsTest::DrawingUndoAndRedo : &StepEndsTest::DrawingUndo};
                    const Seen expected = Run(row, depth, alone, false);
                    EXPECT_EQ(seen.values, expected.values) << "the drawing, record by record";
                    EXPECT_EQ(seen.states, expected.states) << "what is marked";
                    EXPECT_LE(ToolHarness::DifferingPixels(seen.screen, expected.screen), 0) << "the screen";
                    EXPECT_EQ(seen.prompt, expected.prompt);
                    EXPECT_EQ(seen.textBoxOpen, expected.textBoxOpen);
                    EXPECT_EQ(seen.made, expected.made) << "what the next clicks make";
                    EXPECT_EQ(seen.gone, expected.gone) << "what the next clicks take";
                    EXPECT_EQ(seen.inputPointsAfter, expected.inputPointsAfter);
                    EXPECT_EQ(seen.promptAfter, expected.promptAfter);
                    continue;
                }
                if (!piece) {
                    // Ended, it leaves nothing.
                    EXPECT_TRUE(NothingMarked());
                }
                Seen expected;
                if (piece && !redo) {
                    // The piece taken back: the steps that stand, as if it
                    // had never been given.
                    expected = Run(row, depth, way, false, piece);
                } else if (piece && redo) {
                    // The piece brought back: the step as it was.
                    const PieceRow all{piece->group, piece->item, piece->depth, piece->depth};
                    expected = Run(row, depth, way, false, &all);
                } else {
                    expected = Run(row, depth, way, true);
                }
                EXPECT_EQ(seen.values, expected.values) << "the drawing, record by record";
                EXPECT_EQ(seen.states, expected.states) << "what is marked";
                EXPECT_LE(ToolHarness::DifferingPixels(seen.screen, expected.screen), 0) << "the screen";
                EXPECT_EQ(seen.prompt, expected.prompt);
                EXPECT_EQ(seen.textBoxOpen, expected.textBoxOpen);
                EXPECT_EQ(seen.inputPoints, expected.inputPoints) << "the step";
                EXPECT_EQ(seen.made, expected.made) << "what the next clicks make";
                EXPECT_EQ(seen.gone, expected.gone) << "what the next clicks take";
                EXPECT_EQ(seen.inputPointsAfter, expected.inputPointsAfter);
                EXPECT_EQ(seen.promptAfter, expected.promptAfter);
            }
        }
    }
}

} // namespace

TEST_F(StepEndsTest, SelectionPointsAndLines)
{
    RunWays(0, 2);
}

TEST_F(StepEndsTest, CurvesCirclesBoxesAndTexts)
{
    RunWays(3, 6);
}

TEST_F(StepEndsTest, DimensionsAndDeletes)
{
    RunWays(7, 8);
}

TEST_F(StepEndsTest, EditsHatchesImagesAndDevelopments)
{
    RunWays(9, 15);
}

namespace {

// Another row of the text category chosen while a text is being typed.
struct TextSwitch {
    const char* name;
    int from, to;
    unsigned menu;  // the drawing menu's command of the row chosen; 0: the palette's row
};
constexpr TextSwitch TextSwitches[] = {
    {"任意文字から指示線付き（パレット）", 0, 1, 0},
    {"指示線付きから任意文字（パレット）", 1, 0, 0},
    {"任意文字から指示線付き（メニュー）", 0, 1, 32833},
    {"指示線付きから任意文字（メニュー）", 1, 0, 32832},
};

constexpr At LeaderStart{0, -1};

} // namespace

// The box and what was typed stay. A plain text takes it where the box
// stands; a leader text keeps it in the box until its leader is given.
TEST_F(StepEndsTest, AnotherTextRowKeepsWhatWasTyped)
{
    for (const TextSwitch& c : TextSwitches) {
        SCOPED_TRACE(c.name);
        TwoDrawings();
        FreshDrawing();
        frame->SendCommand(c.from == 0 ? 32832 : 32833);
        QApplication::processEvents();
        if (c.from == 1)
            Click(LeaderStart);
        Click(Rest);
        ASSERT_EQ(TextBoxOpen, 1);
        view->textEdit->setText(QStringLiteral("HELLO"));

        if (c.menu) {
            frame->SendCommand(c.menu);
        } else {
            ASSERT_NE(Palette(), nullptr);
            Palette()->CommandList()->setCurrentRow(c.to);
        }
        QApplication::processEvents();
        EXPECT_EQ(ToolSubMode, c.to);
        EXPECT_EQ(TextBoxOpen, 1) << "the box stays";
        EXPECT_TRUE(view->textEdit->isEnabled());
        EXPECT_FALSE(view->textEdit->geometry().isEmpty());
        EXPECT_EQ(view->textEdit->text(), QStringLiteral("HELLO")) << "with what was typed";

        const std::size_t count = Values().size();
        if (c.to == 1) {
            // No leader yet: Enter adds nothing and the text waits.
            frame->SendCommand(ID_ENTER_KEY);
            EXPECT_EQ(Values().size(), count);
            EXPECT_EQ(view->textEdit->text(), QStringLiteral("HELLO"));
            Click(LeaderStart);
            Click(Rest);
            EXPECT_EQ(view->textEdit->text(), QStringLiteral("HELLO")) << "the leader brings the box with it";
        }
        frame->SendCommand(ID_ENTER_KEY);
        ASSERT_EQ(Values().size(), count + 1);
        const CEntity* made = doc->list.last;
        EXPECT_EQ(made->type, c.to == 0 ? EntityType::Text : EntityType::LeaderText);
        EXPECT_EQ(made->text.str(), "HELLO");
        if (c.to == 0) {
            // Where the box stood: the leader's end.
            EXPECT_NEAR(made->values[0], X(Rest), unit / 2);
            EXPECT_NEAR(made->values[1], Y(Rest), unit / 2);
        }
        EXPECT_EQ(TextBoxOpen, 0);
        Escape();
    }
}

// Quitting with a step under way ends it with its drawing: the next
// drawing of the next run starts no step of its own from it.
TEST_F(StepEndsTest, QuittingEndsTheStep)
{
    TwoDrawings();
    FreshDrawing();
    frame->SendCommand(32811);  // 直線
    QApplication::processEvents();
    Click(OnA);
    ASSERT_EQ(InputPointCount, 1);
    NothingToSave();
    frame->SendCommand(ID_APP_EXIT);
    QApplication::processEvents();
    EXPECT_EQ(InputPointCount, 0);
}

// A chain ended with Escape, in the drawing or in the palette, starts
// again with its own prompt, which is not the row's: the row says what is
// drawn, the chain what its next click begins.
TEST_F(StepEndsTest, AnEndedChainShowsItsOwnPrompt)
{
    struct Case {
        const char* name;
        int item, mode;
        const char* prompt;
    };
    const Case cases[] = {
        {"連続線", 1, 0, "折れ線を作図します。始端を指示して下さい。"},
        {"水平垂直連続線", 1, 1, "水平垂直連続線を作図します。開始位置を指示して下さい。"},
        {"幅付き線", 6, 0, "幅付き線を作図します。始端を指示して下さい。"},
    };
    for (const Case& c : cases) {
        for (int depth = 1; depth <= 2; ++depth) {
            for (bool inPalette : {false, true}) {
                SCOPED_TRACE(std::string(c.name) + ", " + std::to_string(depth) + " steps in" +
                             (inPalette ? ", Escape in the palette" : ", Escape in the drawing"));
                TwoDrawings();
                FreshDrawing();
                ContinuousLineMode = c.mode;
                const ToolRow row{2, c.item, PaletteCommandAt(2, c.item)->text, StepsOf(2, c.item)};
                Choose(row);
                ASSERT_NE(Palette(), nullptr);
                Steps(row, depth);
                ASSERT_NE(InputPointCount, 0);
                if (inPalette)
                    PressEscape(Palette()->CommandList());
                else
                    PressEscape(view);
                EXPECT_EQ(InputPointCount, 0);
                EXPECT_EQ(Prompt(), QString::fromUtf8(c.prompt));
                Escape();
            }
        }
    }
}
