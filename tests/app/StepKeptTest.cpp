// What a user does between two clicks that is no way out of the step:
// choosing the layer to draw on, zooming or scrolling with a text half
// typed, opening a list of the bars and closing it with Escape, going from
// one text row to the other. The step goes on, the next click or Enter
// makes what it would have made, on the layer now current and where the
// text box stands. A new layer table still ends a step that holds an
// entity on a layer going out of sight or into its off-colour.

#include "StepHarness.h"

#include "dialogs/GrigBarDlg.h"
#include "dialogs/PopLayer.h"
#include "dialogs/SizeInfoDlg.h"
#include "platform/Controls.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QKeyEvent>
#include <QPushButton>

namespace {

constexpr unsigned LineCommand = 32811;         // 直線
constexpr unsigned TextCommand = 32832;         // 任意文字
constexpr unsigned LeaderTextCommand = 32833;   // 指示線付き
constexpr unsigned AngleDimCommand = 32840;     // 角度寸法

class StepKeptTest : public StepHarness {
protected:
    void SetUp() override
    {
        StepHarness::SetUp();
        frame->MDIActivate(child);
        QApplication::processEvents();
        LayersAtStart(1);
        FreshDrawing();
    }

    CPopLayer* Layers()
    {
        if (!frame->LayerList())
            frame->SendCommand(ID_VIEW_LAYER_LIST);
        return frame->LayerList();
    }
    // Ten layers in the given state, layer 0 current.
    void LayersAtStart(uint8_t state)
    {
        LayerCount = 10;
        CurrentLayer = 0;
        std::fill(std::begin(LayerStates), std::end(LayerStates), state);
        CommandArgument = 1;
        frame->SendCommand(ID_UPDATE_LAYERS);
        frame->RefillLayerList();
    }
    void ChooseLayerRow(int row)
    {
        Layers()->LayerList()->setCurrentRow(row);
        QApplication::processEvents();
    }
    void PressLayerButton(int id)
    {
        platform::control<QPushButton>(Layers(), id)->click();
        QApplication::processEvents();
    }
    void Command(unsigned id)
    {
        frame->SendCommand(id);
        QApplication::processEvents();
    }
    // A key as the keyboard delivers it to w, the window's shortcuts first.
    static void Press(QWidget* w, int key)
    {
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
        QApplication::sendEvent(w, &press);
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
        QApplication::sendEvent(w, &release);
        QApplication::processEvents();
    }
    std::vector<const CEntity*> OfType(int16_t type) const
    {
        std::vector<const CEntity*> out;
        for (const CEntity* e = doc->list.first; e; e = e->next)
            if (e->type == type && e->state != EntityState::Deleted)
                out.push_back(e);
        return out;
    }
    // Where the bottom-left corner of the text box lies on the client for
    // the drawing point of a.
    QPoint BoxCornerFor(double x, double y) const
    {
        int px = view->XToDevice(x), py = view->YToDevice(y);
        view->LogicalToDevice(px, py);
        return {px, py};
    }
};

// ---- another current layer ----

// 直線 with its first point given, another row of the layer list: the end
// clicked makes one line, on the layer now current.
TEST_F(StepKeptTest, AnotherLayerRowKeepsTheLineBegun)
{
    for (const uint8_t state : {uint8_t(1), uint8_t(2)}) {
        SCOPED_TRACE(state == 1 ? "layers off-colour" : "layers in their own colours");
        LayersAtStart(state);
        FreshDrawing();
        Command(LineCommand);
        const std::size_t lines = OfType(EntityType::Line).size();
        Click(At{-2, 1});
        ASSERT_EQ(InputPointCount, 1);
        const QString prompt = Prompt();

        ChooseLayerRow(1);
        ASSERT_EQ(CurrentLayer, 1);
        EXPECT_EQ(InputPointCount, 1) << "the step goes on";
        EXPECT_EQ(Prompt(), prompt);

        Click(At{2, 2});
        const std::vector<const CEntity*> now = OfType(EntityType::Line);
        ASSERT_EQ(now.size(), lines + 1) << "one line, from the first point to the end";
        const CEntity* made = doc->list.last;
        EXPECT_EQ(made->type, EntityType::Line);
        EXPECT_EQ(made->layer, 1) << "on the layer now current";
        EXPECT_NEAR(made->values[0], X(At{-2, 1}), unit / 4);
        EXPECT_NEAR(made->values[1], Y(At{-2, 1}), unit / 4);
        EXPECT_NEAR(made->values[2], X(At{2, 2}), unit / 4);
        EXPECT_NEAR(made->values[3], Y(At{2, 2}), unit / 4);
        Escape();
    }
}

// A layer added (and made current by it) between the two clicks: the line
// goes on the new layer.
TEST_F(StepKeptTest, AddedLayerKeepsTheLineBegun)
{
    Layers();
    Command(LineCommand);
    Click(At{-2, 1});
    ASSERT_EQ(InputPointCount, 1);
    ui.dialog(IDOK);
    Command(ID_LAYER_ADD);
    ASSERT_EQ(CurrentLayer, 10);
    EXPECT_EQ(InputPointCount, 1) << "the step goes on";
    Click(At{2, 2});
    EXPECT_EQ(doc->list.last->type, EntityType::Line);
    EXPECT_EQ(doc->list.last->layer, 10);
    EXPECT_EQ(InputPointCount, 0);
}

// 任意文字 with 「HELLO」 typed, another layer row: the box and the text stay,
// and Enter puts the text where the box stands, on the new layer.
TEST_F(StepKeptTest, AnotherLayerRowKeepsTheTextTyped)
{
    Command(TextCommand);
    Click(Rest);
    ASSERT_EQ(TextBoxOpen, 1);
    view->textEdit->setText(QStringLiteral("HELLO"));
    const QRect box = view->textEdit->geometry();

    ChooseLayerRow(3);
    EXPECT_EQ(TextBoxOpen, 1) << "the box stays";
    EXPECT_TRUE(view->textEdit->isEnabled());
    EXPECT_EQ(view->textEdit->geometry(), box);
    EXPECT_EQ(view->textEdit->text(), QStringLiteral("HELLO")) << "with what was typed";

    Command(ID_ENTER_KEY);
    const std::vector<const CEntity*> texts = OfType(EntityType::Text);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0]->text.str(), "HELLO");
    EXPECT_EQ(texts[0]->layer, 3);
    EXPECT_NEAR(texts[0]->values[0], X(Rest), unit / 4);
    EXPECT_NEAR(texts[0]->values[1], Y(Rest), unit / 4);
}

// A step that holds a pick (角度寸法's first line, on layer 0): another
// current layer keeps it; the pick's layer going out of sight or into its
// off-colour ends it; a step that holds no entity goes on through both.
struct LayerChange {
    const char* name;
    uint8_t start;      // every layer's state before the step
    unsigned command;   // the step's tool
    int button;         // the layer list's button pressed after another row is chosen; 0 none
    bool ends;
};
constexpr LayerChange LayerChanges[] = {
    {"角度寸法, another row", 1, AngleDimCommand, 0, false},
    {"角度寸法, another row, own colours", 2, AngleDimCommand, 0, false},
    {"角度寸法, another row, every layer hidden", 1, AngleDimCommand, CPopLayer::IDC_ALL_HIDDEN, true},
    {"角度寸法, another row, every layer off-colour", 2, AngleDimCommand, CPopLayer::IDC_ALL_OFFCOLOR, true},
    {"角度寸法, another row, every layer in its own colours", 1, AngleDimCommand, CPopLayer::IDC_ALL_NORMAL, false},
    {"直線, another row, every layer hidden", 1, LineCommand, CPopLayer::IDC_ALL_HIDDEN, false},
    {"直線, another row, every layer off-colour", 2, LineCommand, CPopLayer::IDC_ALL_OFFCOLOR, false},
};

TEST_F(StepKeptTest, LayerTableEndsOnlyAStepHoldingWhatLeaves)
{
    for (const LayerChange& c : LayerChanges) {
        SCOPED_TRACE(c.name);
        LayersAtStart(c.start);
        FreshDrawing();
        Command(c.command);
        // The prompt the step ended by Escape leaves (the tool's own).
        Click(OnA);
        Escape();
        const QString firstPrompt = Prompt();
        Click(OnA);
        Move(Rest);
        ASSERT_EQ(InputPointCount, 1);
        const bool holdsPick = c.command == AngleDimCommand;
        const QImage before = Screen();
        const QString prompt = Prompt();

        ChooseLayerRow(1);
        if (c.button)
            PressLayerButton(c.button);

        if (c.ends) {
            EXPECT_EQ(InputPointCount, 0) << "the step ends";
            EXPECT_TRUE(NothingMarked());
            EXPECT_EQ(Prompt(), firstPrompt);
            EXPECT_EQ(Screen(), Fresh(false)) << "nothing of the step is left";
        } else {
            EXPECT_EQ(InputPointCount, 1) << "the step goes on";
            EXPECT_EQ(Prompt(), prompt);
            if (holdsPick && !c.button && c.start == 2) {
                // The layers look as they did: the pick is still drawn so.
                EXPECT_LE(ToolHarness::DifferingPixels(Screen(), before), 8);
            }
            EXPECT_EQ(Screen(), Fresh(true)) << "the step's figures and marks where they lie";
        }
        Escape();
        EXPECT_TRUE(NothingMarked());
    }
}

// 幅付き線 two clicks in on layer 0, every layer in its own colours: the
// chain keeps its last side lines, whose ends the next click moves onto its
// corners. Layer 0 hidden or put into its off-colour from the layer list's
// menu, then another row chosen: the chain ends as Escape ends it, and the
// next click starts a new one; no side line of the layer out of sight
// comes on the screen.
struct HeldLayerChange {
    const char* name;
    unsigned command;  // the layer list's menu on the current layer
};
constexpr HeldLayerChange HeldLayerChanges[] = {
    {"＿ 表示しない", ID_LAYER_HIDDEN},
    {"□ オフカラー表示", ID_LAYER_OFFCOLOR},
};

// What a run of the chain leaves: after the layer row, and after the click
// that follows it.
struct ChainSeen {
    std::vector<std::vector<double>> values, valuesAfter;
    std::vector<int16_t> states;
    QImage screen, screenAfter;
    QString prompt, promptAfter;
    int inputPoints = 0, inputPointsAfter = 0;
    bool afterIsFresh = false;
};

class HeldLayerTest : public StepKeptTest {
protected:
    static constexpr At ChainStart{-2, 1.2}, ChainCorner{0, 2.4}, ChainNext{-1.5, -1};

    ChainSeen RunChain(const HeldLayerChange& c, bool escapeFirst)
    {
        LayersAtStart(2);
        Layers();
        FreshDrawing();
        DoubleLineLeftGap = DoubleLineRightGap = static_cast<float>(unit * 0.4);
        DoubleLineCentre = 0;
        DoubleLineMode = 0;
        for (const ToolRow& row : PaletteRows())
            if (row.group == 2 && row.item == 6)
                Choose(row);
        EXPECT_EQ(ToolSubMode, 6) << "幅付き線";
        const std::size_t lines = OfType(EntityType::Line).size();
        Click(ChainStart);
        Click(ChainCorner);
        Move(Rest);
        EXPECT_EQ(InputPointCount, 1);
        EXPECT_EQ(OfType(EntityType::Line).size(), lines + 2) << "a side line either side, on layer 0";
        if (escapeFirst)
            Escape();

        Command(c.command);
        ChooseLayerRow(1);
        ChainSeen seen;
        seen.values = Values();
        seen.states = States();
        seen.screen = Screen();
        seen.prompt = Prompt();
        seen.inputPoints = InputPointCount;

        Click(ChainNext);
        Move(Rest);
        seen.valuesAfter = Values();
        seen.screenAfter = Screen();
        seen.promptAfter = Prompt();
        seen.inputPointsAfter = InputPointCount;
        seen.afterIsFresh = seen.screenAfter == Fresh(true);
        Escape();
        return seen;
    }
};

TEST_F(HeldLayerTest, LayerLeavingEndsAChainHoldingItsSideLines)
{
    for (const HeldLayerChange& c : HeldLayerChanges) {
        SCOPED_TRACE(c.name);
        const ChainSeen seen = RunChain(c, false);
        const ChainSeen expected = RunChain(c, true);
        EXPECT_EQ(seen.inputPoints, 0) << "the chain ends";
        EXPECT_EQ(seen.inputPoints, expected.inputPoints);
        EXPECT_EQ(seen.prompt, expected.prompt);
        EXPECT_EQ(seen.values, expected.values) << "the drawing, record by record";
        EXPECT_EQ(seen.states, expected.states);
        EXPECT_LE(ToolHarness::DifferingPixels(seen.screen, expected.screen), 0) << "the screen";
        EXPECT_EQ(seen.valuesAfter, expected.valuesAfter) << "the next click moves no side line";
        EXPECT_EQ(seen.inputPointsAfter, expected.inputPointsAfter) << "it starts a chain";
        EXPECT_EQ(seen.promptAfter, expected.promptAfter);
        EXPECT_LE(ToolHarness::DifferingPixels(seen.screenAfter, expected.screenAfter), 0);
        EXPECT_TRUE(seen.afterIsFresh) << "the screen shows what a paint shows";
    }
}

// ---- another layer row: the keys go back to the box ----

// 任意文字 with 「HEL」 typed, a row of the layer list chosen (the keys are
// in the list then): what is typed next joins the text in the box.
TEST_F(StepKeptTest, AnotherLayerRowGivesTheKeysBackToTheBox)
{
    Command(TextCommand);
    Click(Rest);
    ASSERT_EQ(TextBoxOpen, 1);
    const auto type = [](QWidget* w, const QString& s) {
        ASSERT_NE(w, nullptr);
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, s);
        QApplication::sendEvent(w, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, s);
        QApplication::sendEvent(w, &release);
    };
    QApplication::setActiveWindow(frame);
    view->textEdit->setFocus(Qt::OtherFocusReason);
    QApplication::processEvents();
    for (const char* letter : {"H", "E", "L"})
        type(QApplication::focusWidget(), QString::fromLatin1(letter));
    ASSERT_EQ(view->textEdit->text(), QStringLiteral("HEL"));

    QListWidget* rows = Layers()->LayerList();
    QApplication::setActiveWindow(Layers());
    rows->setFocus(Qt::MouseFocusReason);
    QApplication::processEvents();
    ASSERT_EQ(QApplication::focusWidget(), rows) << "the keys are in the layer list";
    ChooseLayerRow(3);
    ASSERT_EQ(CurrentLayer, 3);
    ASSERT_EQ(TextBoxOpen, 1);
    EXPECT_EQ(QApplication::focusWidget(), view->textEdit) << "the keys go to the box";

    for (const char* letter : {"L", "O"})
        type(QApplication::focusWidget(), QString::fromLatin1(letter));
    EXPECT_EQ(view->textEdit->text(), QStringLiteral("HELLO"));
    Command(ID_ENTER_KEY);
    const std::vector<const CEntity*> texts = OfType(EntityType::Text);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0]->text.str(), "HELLO");
    EXPECT_EQ(texts[0]->layer, 3);
}

// ---- the text box and the mapping ----

class TextBoxMappingTest;

// A change of the mapping while a text is typed, and the mapping the text
// is begun at.
struct MappingChange {
    const char* name;
    void (*take)(TextBoxMappingTest& t);
    void (*before)(TextBoxMappingTest& t) = nullptr;
};

class TextBoxMappingTest : public StepKeptTest {
public:
    static void ZoomInThrice(TextBoxMappingTest& t)
    {
        for (int i = 0; i < 3; ++i)
            t.frame->SendCommand(ID_VIEW_ZOOM_IN);
    }
    static void ZoomOut(TextBoxMappingTest& t) { t.frame->SendCommand(ID_VIEW_ZOOM_OUT); }
    static void FitAll(TextBoxMappingTest& t) { t.frame->SendCommand(ID_VIEW_FIT_ALL); }
    static void ZoomIn(TextBoxMappingTest& t) { t.frame->SendCommand(ID_VIEW_ZOOM_IN); }
    static void BaseView(TextBoxMappingTest& t) { t.frame->SendCommand(ID_VIEW_BASE); }
    // 範囲拡大: a band from one corner to the other.
    static void ZoomBox(TextBoxMappingTest& t)
    {
        t.frame->SendCommand(ID_VIEW_ZOOM_BOX);
        const platform::Point a = t.Client(At{-4, -3}), b = t.Client(At{3, 3});
        t.view->OnLButtonDown(ToolFlags::LButton, a);
        t.view->OnLButtonUp(0, a);
        t.view->OnMouseMove(0, b);
        t.view->OnLButtonDown(ToolFlags::LButton, b);
        t.view->OnLButtonUp(0, b);
    }
    // ハンド移動: the drawing dragged by the hand.
    static void HandPan(TextBoxMappingTest& t)
    {
        t.frame->SendCommand(ID_VIEW_HAND_MOVE);
        const platform::Point a = t.Client(At{0, 0}), b = t.Client(At{-2, 1});
        t.view->OnLButtonDown(ToolFlags::LButton, a);
        t.view->OnLButtonUp(0, b);
        t.frame->SendCommand(ID_VIEW_HAND_MOVE);
    }
    // 中心移動: a click becomes the middle of the view.
    static void CentreMove(TextBoxMappingTest& t)
    {
        t.frame->SendCommand(ID_VIEW_CENTER_MOVE);
        const platform::Point a = t.Client(At{-3, -2});
        t.view->OnLButtonDown(ToolFlags::LButton, a);
        t.view->OnLButtonUp(0, a);
    }
};

constexpr MappingChange MappingChanges[] = {
    {"拡大 ×3", &TextBoxMappingTest::ZoomInThrice},
    {"縮小", &TextBoxMappingTest::ZoomOut},
    {"全体表示", &TextBoxMappingTest::FitAll},
    {"基準画面に戻る", &TextBoxMappingTest::BaseView, &TextBoxMappingTest::ZoomIn},
    {"範囲拡大", &TextBoxMappingTest::ZoomBox},
    {"ハンド移動", &TextBoxMappingTest::HandPan},
    {"中心移動", &TextBoxMappingTest::CentreMove},
};

// 任意文字 and 指示線付き: the box goes with its text's drawing point, and
// Enter places the text where the box then stands.
TEST_F(TextBoxMappingTest, BoxStandsAtItsTextsPoint)
{
    const At leaderStart{-1, -1};
    for (const unsigned command : {TextCommand, LeaderTextCommand}) {
        for (const MappingChange& change : MappingChanges) {
            SCOPED_TRACE(std::string(command == TextCommand ? "任意文字, " : "指示線付き, ") + change.name);
            FreshDrawing();
            if (change.before)
                change.before(*this);
            Command(command);
            if (command == LeaderTextCommand)
                Click(leaderStart);
            Click(Rest);
            ASSERT_EQ(TextBoxOpen, 1);
            view->textEdit->setText(QStringLiteral("HELLO"));
            const int zoomWas = int(view->zoom * 1000), scrollXWas = view->scrollX, scrollYWas = view->scrollY;

            change.take(*this);
            QApplication::processEvents();
            ASSERT_TRUE(int(view->zoom * 1000) != zoomWas || view->scrollX != scrollXWas ||
                        view->scrollY != scrollYWas)
                << "the mapping changed";
            EXPECT_EQ(TextBoxOpen, 1);
            EXPECT_EQ(view->textEdit->text(), QStringLiteral("HELLO"));
            const QPoint corner = view->textEdit->geometry().bottomLeft();
            const QPoint want = BoxCornerFor(X(Rest), Y(Rest));
            EXPECT_LE((corner - want).manhattanLength(), 1) << "the box at its point where it lies now";

            Command(ID_ENTER_KEY);
            const CEntity* made = doc->list.last;
            ASSERT_EQ(made->type, command == TextCommand ? EntityType::Text : EntityType::LeaderText);
            EXPECT_EQ(made->text.str(), "HELLO");
            // The text's point (a plain text) or the leader's end lies where
            // the box stood.
            const double px = command == TextCommand ? made->values[0] : made->values[7];
            const double py = command == TextCommand ? made->values[1] : made->values[8];
            const QPoint at = BoxCornerFor(px, py);
            EXPECT_LE((at - corner).manhattanLength(), 1) << "Enter places the text where the box stands";
            EXPECT_NEAR(px, X(Rest), unit / 4);
            EXPECT_NEAR(py, Y(Rest), unit / 4);
            Command(ID_VIEW_BASE);
        }
    }
}

// ---- another text row: the keys go back to the box ----

TEST_F(StepKeptTest, AnotherTextRowGivesTheKeysBackToTheBox)
{
    // Through the palette's row, which the user clicks, and the menu.
    for (const bool byPalette : {true, false}) {
        SCOPED_TRACE(byPalette ? "the palette's row" : "the drawing menu");
        FreshDrawing();
        Command(TextCommand);
        Click(Rest);
        ASSERT_EQ(TextBoxOpen, 1);
        view->textEdit->setText(QStringLiteral("HEL"));
        ASSERT_NE(Palette(), nullptr);
        QListWidget* rows = Palette()->CommandList();
        QApplication::setActiveWindow(Palette());
        rows->setFocus(Qt::MouseFocusReason);
        QApplication::processEvents();
        if (byPalette)
            rows->setCurrentRow(1);
        else
            frame->SendCommand(LeaderTextCommand);
        QApplication::processEvents();
        ASSERT_EQ(ToolSubMode, 1);
        ASSERT_EQ(TextBoxOpen, 1);
        EXPECT_EQ(QApplication::focusWidget(), view->textEdit) << "the keys go to the box";

        // What is typed next joins the text.
        const auto type = [](QWidget* w, const QString& s) {
            QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, s);
            QApplication::sendEvent(w, &press);
        };
        if (QWidget* focus = QApplication::focusWidget()) {
            type(focus, QStringLiteral("L"));
            type(focus, QStringLiteral("O"));
        }
        EXPECT_EQ(view->textEdit->text(), QStringLiteral("HELLO"));
        Escape();
        Command(TextCommand);
    }
}

// ---- Escape in an open list ----

// A drop-down list of the bars opened in the middle of a step.
struct OpenList {
    const char* name;
    QComboBox* (*find)(CMainFrame& frame);
};

QComboBox* PenList(CMainFrame& f)
{
    return platform::control<QComboBox>(f.SizeInfo(), 1402);
}
QComboBox* LineTypeList(CMainFrame& f)
{
    return platform::control<QComboBox>(f.SizeInfo(), 1118);
}
QComboBox* GridLookList(CMainFrame& f)
{
    return f.GridBarPanel()->LookCombo();
}
QComboBox* GridPitchList(CMainFrame& f)
{
    return f.GridBarPanel()->PitchCombo();
}

constexpr OpenList OpenLists[] = {
    {"ペンリスト", &PenList},
    {"線種リスト", &LineTypeList},
    {"グリッドバーの線種リスト", &GridLookList},
    {"グリッドバーのピッチリスト", &GridPitchList},
};

// 角度寸法 with its first line picked (red), a list opened: the first
// Escape closes the list and nothing else; the second ends the step.
TEST_F(StepKeptTest, EscapeInAnOpenListClosesTheList)
{
    // A window wide enough for every bar's lists to be in sight: a list in
    // a toolbar's overflow is not one the user can open.
    struct Widened {
        QWidget* window;
        QSize was;
        ~Widened() { window->resize(was); }
    } widened{frame, frame->size()};
    frame->resize(1100, 800);
    QApplication::processEvents();
    for (const OpenList& list : OpenLists) {
        SCOPED_TRACE(list.name);
        FreshDrawing();
        Command(AngleDimCommand);
        // The prompt the step ended by Escape leaves (the tool's own).
        Click(OnA);
        Escape();
        const QString firstPrompt = Prompt();
        Click(OnA);
        Move(Rest);
        ASSERT_EQ(InputPointCount, 1);
        const QImage screen = Screen();
        const QString prompt = Prompt();

        QComboBox* combo = list.find(*frame);
        ASSERT_NE(combo, nullptr);
        ASSERT_TRUE(combo->isVisible()) << "the list is in sight";
        if (combo->count() == 0)
            combo->addItem(QStringLiteral("10"));
        QApplication::setActiveWindow(frame);
        combo->setFocus(Qt::MouseFocusReason);
        combo->showPopup();
        QApplication::processEvents();
        ASSERT_TRUE(combo->view()->isVisible());

        Press(QApplication::focusWidget() ? QApplication::focusWidget() : combo->view(), Qt::Key_Escape);
        EXPECT_FALSE(combo->view()->isVisible()) << "the list closes";
        EXPECT_EQ(InputPointCount, 1) << "and the step goes on";
        EXPECT_EQ(Prompt(), prompt);
        EXPECT_LE(ToolHarness::DifferingPixels(Screen(), screen), 0) << "the line picked is still red";

        Press(QApplication::focusWidget() ? QApplication::focusWidget() : combo, Qt::Key_Escape);
        EXPECT_EQ(InputPointCount, 0) << "the next Escape ends the step";
        EXPECT_EQ(Prompt(), firstPrompt);
        EXPECT_TRUE(NothingMarked());
        EXPECT_EQ(Screen(), Fresh(false));
    }
}

// ---- the option bar ----

// Choosing a tool never changes the size of the drawings: a panel wider
// than the window is cut at the bar's edge instead of widening the window,
// whichever row came before it.
TEST_F(StepKeptTest, ChoosingARowKeepsTheViewsSize)
{
    const QSize window = frame->size();
    const int width = view->clientW, height = view->clientH;
    for (const ToolRow& row : PaletteRows()) {
        SCOPED_TRACE(row.name);
        Choose(row);
        EXPECT_EQ(frame->size(), window);
        EXPECT_EQ(view->clientW, width);
        EXPECT_EQ(view->clientH, height);
    }
}

// Every box of a panel wider than the bar can still be reached: Tab from
// box to box brings each into the bar's sight.
TEST_F(StepKeptTest, TabBringsEachBoxOfACutPanelIntoSight)
{
    QWidget* sight = frame->OptionBarHost()->parentWidget();
    ASSERT_NE(sight, nullptr);
    int cut = 0;
    for (const ToolRow& row : PaletteRows()) {
        Choose(row);
        QWidget* panel = frame->OperationBox(frame->ShownPanelKind());
        if (!panel || panel->width() <= sight->width())
            continue;
        SCOPED_TRACE(row.name);
        ++cut;
        QApplication::setActiveWindow(frame);
        frame->FocusOperationBox();
        QApplication::processEvents();
        int boxes = 0;
        for (QWidget* box = QApplication::focusWidget(); box && panel->isAncestorOf(box);
             box = QApplication::focusWidget()) {
            ASSERT_LT(++boxes, 50);
            const QRect seen(box->mapTo(sight, QPoint(0, 0)), box->size());
            EXPECT_TRUE(sight->rect().contains(seen)) << box->metaObject()->className() << " at " << seen.x()
                                                        << ", bar " << sight->width() << " wide";
            Press(box, Qt::Key_Tab);
        }
        EXPECT_GT(boxes, 1);
        // The next tool's panel is seen from its start.
        Escape();
    }
    EXPECT_GT(cut, 0) << "no panel is wider than the bar: the window grew";
}

} // namespace
