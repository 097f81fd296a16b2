// The layer list: its lines, what selecting, double-clicking and the buttons
// do to the process-wide layer table, and how the active drawing follows.

#include "app/AppFixture.h"
#include "common/WindowPress.h"

#include "app/ChildFrame.h"
#include "app/MainFrame.h"
#include "view/OrvikCadView.h"
#include "dialogs/PopLayer.h"
#include "model/Document.h"
#include "model/Settings.h"
#include "platform/Controls.h"
#include "platform/UiScript.h"
#include "resources/Resource.h"

#include <QApplication>
#include <QListWidget>
#include <QPushButton>

#include <memory>

namespace {

// Keeps the process-wide layer table of one test from the next.
class LayerTableGuard {
public:
    // Takes a copy of the layer table, the command argument and the saved list geometry as they
    // stand before the test body runs.
    LayerTableGuard()
        : count(LayerCount), current(CurrentLayer), names(LayerNames), states(LayerStates), argument(CommandArgument),
          left(LayerListLeft), top(LayerListTop), w(LayerListWidth), h(LayerListHeight)
    {
    }
    // Writes each copy back when the owner is destroyed, so states, names, the current layer and
    // the list's place set by one test never reach the next.
    ~LayerTableGuard()
    {
        LayerCount = count;
        CurrentLayer = current;
        LayerNames = names;
        LayerStates = states;
        CommandArgument = argument;
        LayerListLeft = left;
        LayerListTop = top;
        LayerListWidth = w;
        LayerListHeight = h;
    }

private:
    // Copies of the globals of the same names; names and states keep all MaxLayers entries, not
    // only the first count.
    int16_t count, current;
    std::array<std::string, MaxLayers> names;
    std::array<uint8_t, MaxLayers> states;
    int16_t argument, left, top, w, h;
};

// Gives the first states.size() layers the listed states and default names and makes current the
// current layer; entries past the list keep what they held but lie beyond LayerCount. For {0, 1,
// 2, 1} and 2, LayerCount becomes 4 and layer 2 is current.
void SetTable(std::initializer_list<uint8_t> states, int current)
{
    LayerCount = static_cast<int16_t>(states.size());
    int i = 0;
    for (uint8_t s : states) {
        LayerStates[i] = s;
        LayerNames[i] = DefaultLayerName(i);
        ++i;
    }
    CurrentLayer = static_cast<int16_t>(current);
}

// Collects each line's text in list order, so a whole list is checked with one expectation.
QStringList Lines(const CPopLayer& list)
{
    QStringList lines;
    for (int i = 0; i < list.LineCount(); ++i)
        lines << list.LineText(i);
    return lines;
}

} // namespace

// A layer list on its own: no main window, so command 108 has no receiver
// and only the table changes.
class PopLayerAlone : public ::testing::Test {
protected:
    // Built before each test body and destroyed after it, which puts the table back.
    LayerTableGuard guard;
};

TEST_F(PopLayerAlone, OneLinePerLayerWithItsMarkAndTheCurrentSelected)
{
    // States 0, 1 and 2 show as ＿, □ and ■, each mark followed by the layer's name.
    SetTable({0, 1, 2, 1}, 2);
    LayerNames[3] = "\x95\xc7"; // 壁
    CPopLayer list;
    list.FillLayerList();
    EXPECT_EQ(Lines(list), (QStringList{QStringLiteral(" ＿ Layer01"), QStringLiteral(" □ Layer02"),
                                        QStringLiteral(" ■ Layer03"), QStringLiteral(" □ 壁")}));
    EXPECT_EQ(list.LayerList()->currentRow(), 2);
    // The widget found by control id is the same object LayerList returns.
    EXPECT_EQ(platform::control<QListWidget>(&list, CPopLayer::IDC_LAYER_LIST), list.LayerList());
    EXPECT_EQ(list.LineMark(0), QStringLiteral(" ＿ "));

    // A refill from a smaller table drops the surplus lines and sends nothing.
    CommandArgument = 0;
    // LayerStates[1] to [3] still hold the old states, but with LayerCount 1 only one line may
    // remain.
    SetTable({2}, 0);
    list.FillLayerList();
    EXPECT_EQ(Lines(list), QStringList{QStringLiteral(" ■ Layer01")});
    EXPECT_EQ(CommandArgument, 0);
}

TEST_F(PopLayerAlone, ContextMenuStateSetsTheCurrentLayerOnly)
{
    // index is the position of a state item in the layer menu: 0 gives state 2 (■), 1 gives 1 (□),
    // 2 gives 0 (＿).
    struct Case {
        int index;
        uint8_t state;
        const char16_t* mark;
    };
    for (const Case& c : {Case{0, 2, u" ■ "}, Case{1, 1, u" □ "}, Case{2, 0, u" ＿ "}}) {
        // A fresh table and list for each case, layer 1 current, so only layer 1's state may move
        // away from 1.
        SetTable({1, 1, 1}, 1);
        CPopLayer list;
        list.FillLayerList();
        CommandArgument = 0;
        list.SetCurrentLayerState(c.index);
        EXPECT_EQ(LayerStates[1], c.state) << c.index;
        EXPECT_EQ(LayerStates[0], 1);
        EXPECT_EQ(LayerStates[2], 1);
        EXPECT_EQ(list.LineText(1), QString::fromUtf16(c.mark) + QStringLiteral("Layer02"));
        EXPECT_EQ(list.LineCount(), 3);
        EXPECT_EQ(list.LayerList()->currentRow(), 1);
        EXPECT_EQ(CommandArgument, 0) << "the state items send nothing";
    }
    // Indices outside 0 to 2 change no line; the table here is the one the last case left, layer 1
    // at state 0.
    CPopLayer list;
    list.FillLayerList();
    const QStringList before = Lines(list);
    list.SetCurrentLayerState(3);
    list.SetCurrentLayerState(-1);
    EXPECT_EQ(Lines(list), before);
}

TEST_F(PopLayerAlone, DoubleClickCyclesTheStateAndKeepsAFullLengthName)
{
    SetTable({0, 1}, 0);
    // 20 two-byte characters: the full 40 bytes a name may have.
    std::string name;
    // Twenty two-byte pieces fill the whole 40 bytes; the list must show all 20 characters and
    // leave the stored bytes as they were.
    for (int i = 0; i < 20; ++i)
        name += "\x82\xa0"; // あ
    LayerNames[1] = name;
    CPopLayer list;
    list.FillLayerList();
    // Selecting row 1 makes layer 1 current before any double-click.
    list.LayerList()->setCurrentRow(1);
    CommandArgument = 0;
    const QString shown = QString(20, QChar(u'あ'));
    // From state 1 each double-click steps the state 1 → 0 → 2 → 1 → 0, so the marks run ＿, ■, □,
    // ＿.
    for (const char16_t* mark : {u" ＿ ", u" ■ ", u" □ ", u" ＿ "}) {
        emit list.LayerList()->itemDoubleClicked(list.LayerList()->item(1));
        EXPECT_EQ(list.LineText(1), QString::fromUtf16(mark) + shown);
        EXPECT_EQ(LayerNames[1], name);
    }
    // Four steps end at state 0; layer 0, never clicked, keeps its own 0.
    EXPECT_EQ(LayerStates[1], 0);
    EXPECT_EQ(LayerStates[0], 0);
    EXPECT_EQ(list.LayerList()->currentRow(), 1);
    list.SetCurrentLayerState(0); // current layer is 1 after the selection
    // State item 0 gives state 2, so the mark becomes ■ while the full name stays.
    EXPECT_EQ(list.LineText(1), QStringLiteral(" ■ ") + shown);
}

TEST_F(PopLayerAlone, SavedLeftBeyondTheScreenOpensAtOneHundred)
{
    SetTable({1}, 0);
    // A left of 30000 lies past the screen, so the list is placed at x 100; the saved top of 40 is
    // used as it is.
    LayerListLeft = 30000;
    LayerListTop = 40;
    CPopLayer list;
    list.show();
    EXPECT_EQ(list.geometry().left(), 100);
    EXPECT_EQ(list.geometry().top(), 40);
    EXPECT_EQ(list.LineCount(), 1);
}

TEST_F(PopLayerAlone, ReopensWhereAndAsLargeAsTheUserLeftIt)
{
    SetTable({1, 1}, 0);
    LayerListLeft = 120;
    LayerListTop = 140;
    LayerListWidth = 300;
    LayerListHeight = 400;
    // Opened and closed again and again, it keeps its place and size, frame
    // or no frame around it.
    for (int round = 0; round < 3; ++round) {
        // Each round builds, shows and destroys a list, so opening and closing must neither move
        // nor resize it.
        CPopLayer list;
        list.show();
        QApplication::processEvents();
        EXPECT_EQ(list.geometry(), QRect(120, 140, 300, 400)) << round;
        // The saved globals equal the shown rectangle after each round.
        EXPECT_EQ(QRect(LayerListLeft, LayerListTop, LayerListWidth, LayerListHeight), QRect(120, 140, 300, 400))
            << round;
    }
    // Moved and resized by the user, it comes back so.
    {
        CPopLayer list;
        list.show();
        QApplication::processEvents();
        // Geometry set in code stands for the user's move and resize; the block's end destroys the
        // list, and the new place must be saved by then.
        list.setGeometry(160, 90, 320, 450);
        QApplication::processEvents();
    }
    CPopLayer list;
    list.show();
    QApplication::processEvents();
    // The new list opens where the last one was left, not at the rectangle saved before it.
    EXPECT_EQ(list.geometry(), QRect(160, 90, 320, 450));
}

// The list of a running program with one drawing open: command 108 reaches
// the drawing's view.
class PopLayerInFrame : public AppTest {
protected:
    void SetUp() override
    {
        Start();
        // Starts the program, opens one new drawing and finds its view and document, then shows
        // the frame's layer list and gives it four layers, all at state 1, with layer 0 current.
        ui.dialog(IDOK);
        frame->SendCommand(ID_FILE_NEW);
        QApplication::processEvents();
        ASSERT_EQ(frame->ChildFrames().size(), 1);
        // The cast gives null, and the test stops, if the only child frame's active view is not a
        // drawing view.
        view = dynamic_cast<COrvikCadView*>(frame->ChildFrames().first()->GetActiveView());
        ASSERT_NE(view, nullptr);
        doc = view->GetDrawing();
        ASSERT_NE(doc, nullptr);
        frame->ShowLayerList();
        list = frame->LayerList();
        ASSERT_NE(list, nullptr);
        SetTable({1, 1, 1, 1}, 0);
        list->FillLayerList();
    }

    // First member, so it is built before SetUp changes the table and destroyed after the others.
    LayerTableGuard guard;
    platform::UiScript ui;
    COrvikCadView* view = nullptr;
    COrvikCadDoc* doc = nullptr;
    CPopLayer* list = nullptr;
};

TEST_F(PopLayerInFrame, SelectingAnotherLineMakesItCurrentInTheDrawing)
{
    CommandArgument = 0;
    // Selecting row 2 sets CurrentLayer and sends command 108 once (CommandArgument 1); the
    // drawing and its view take layer 2 and the four-layer count.
    list->LayerList()->setCurrentRow(2);
    EXPECT_EQ(CurrentLayer, 2);
    EXPECT_EQ(CommandArgument, 1);
    EXPECT_EQ(doc->currentLayer, 2);
    EXPECT_EQ(view->currentLayer, 2);
    EXPECT_EQ(doc->layerCount, 4);

    // The current layer's line again: nothing is sent.
    CommandArgument = 0;
    // Set back by hand: had the handler sent a command again, doc->currentLayer would become 2, so
    // its staying 0 shows nothing was sent.
    doc->currentLayer = 0;
    list->OnSelchangeLayerList();
    EXPECT_EQ(CommandArgument, 0);
    EXPECT_EQ(doc->currentLayer, 0);
}

// The right button on a line opens the layer menu; it chooses no line,
// whether the menu is dismissed or an item picked, and the state items act
// on the current layer, not on the line under the pointer.
TEST_F(PopLayerInFrame, TheRightButtonOnALineOpensTheMenuAndChoosesNothing)
{
    // Six layers, so row 4 is a line other than the current one.
    SetTable({1, 1, 1, 1, 1, 1}, 0);
    list->FillLayerList();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(list));
    // The menu's items joined by |, a - marking the separator.
    const QString items = QStringLiteral("■ 通常色表示|□ オフカラー表示|＿ 表示しない|-|レイヤーの追加...|プロパティ(&P)...");
    struct Case {
        unsigned picked;
        uint8_t currentState;
    };
    // picked 0 stands for a dismissed menu; the two ids put the current layer 0 at state 0 and
    // then 2, the cases running in order on one table.
    for (const Case& c : {Case{0, 1}, Case{ID_LAYER_HIDDEN, 0}, Case{ID_LAYER_NORMAL, 2}}) {
        // Each case clears the record and queues its menu answer before the press.
        ui.clear();
        ui.menu(c.picked);
        CommandArgument = 0;
        // A right press on row 4 must leave the selection and current layer at 0 and send nothing,
        // while a picked state lands on layer 0, not layer 4.
        PressOnRow(*list->LayerList(), list->LayerList()->model()->index(4, 0), Qt::RightButton);
        const auto menus = ui.calls(platform::UiKind::Menu);
        ASSERT_EQ(menus.size(), 1u) << c.picked;
        EXPECT_EQ(menus[0].text, items);
        EXPECT_TRUE(ui.problems().isEmpty()) << ui.problems().join(' ').toStdString();
        EXPECT_EQ(list->LayerList()->currentRow(), 0) << c.picked;
        EXPECT_EQ(CurrentLayer, 0) << c.picked;
        EXPECT_EQ(doc->currentLayer, 0) << c.picked;
        EXPECT_EQ(view->currentLayer, 0) << c.picked;
        EXPECT_EQ(CommandArgument, 0) << c.picked;
        EXPECT_EQ(LayerStates[0], c.currentState) << c.picked;
        EXPECT_EQ(LayerStates[4], 1) << c.picked;
        EXPECT_EQ(list->LineMark(0), CPopLayer::StateMark(c.currentState)) << c.picked;
    }
    // The left button still chooses.
    PressOnRow(*list->LayerList(), list->LayerList()->model()->index(4, 0), Qt::LeftButton);
    // A left press on the same row makes layer 4 current in the table and the drawing; the menu
    // count is still the one recorded in the last case.
    EXPECT_EQ(CurrentLayer, 4);
    EXPECT_EQ(doc->currentLayer, 4);
    EXPECT_EQ(ui.calls(platform::UiKind::Menu).size(), 1u) << "the left button opens no menu";
}

TEST_F(PopLayerInFrame, ButtonsSetEveryLayerAndTellTheDrawing)
{
    // Layer 1 current, to show the buttons change every layer yet keep the selection on row 1.
    CurrentLayer = 1;
    list->FillLayerList();
    struct Case {
        int id;
        uint8_t state;
        const char16_t* mark;
    };
    for (const Case& c : {Case{CPopLayer::IDC_ALL_HIDDEN, 0, u" ＿ "}, Case{CPopLayer::IDC_ALL_NORMAL, 2, u" ■ "},
                          Case{CPopLayer::IDC_ALL_OFFCOLOR, 1, u" □ "}}) {
        CommandArgument = 0;
        // Each button sets all four states and sends command 108 once; the drawing, its view
        // (which keeps states as char) and every mark follow.
        platform::control<QPushButton>(list, c.id)->click();
        EXPECT_EQ(CommandArgument, 1);
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(LayerStates[i], c.state) << c.id << " layer " << i;
            EXPECT_EQ(doc->layerStates[i], c.state);
            EXPECT_EQ(view->layerState[i], static_cast<char>(c.state));
            EXPECT_EQ(list->LineMark(i), QString::fromUtf16(c.mark));
        }
        EXPECT_EQ(list->LayerList()->currentRow(), 1);
        EXPECT_EQ(CurrentLayer, 1);
    }
}

TEST_F(PopLayerInFrame, DoubleClickWaitsForTheNextCommand)
{
    // Layer 3 is made current first, so the double-click acts on it.
    list->LayerList()->setCurrentRow(3);
    ASSERT_EQ(doc->currentLayer, 3);
    emit list->LayerList()->itemDoubleClicked(list->LayerList()->item(3));
    // The table changes at once, from 1 to 0, while the drawing still holds 1.
    EXPECT_EQ(LayerStates[3], 0);
    EXPECT_EQ(doc->layerStates[3], 1) << "the drawing changes with the next command 108";
    // Selecting row 0 sends command 108, which takes both the waiting state and the new current
    // layer to the drawing.
    list->LayerList()->setCurrentRow(0);
    EXPECT_EQ(doc->layerStates[3], 0);
    EXPECT_EQ(doc->currentLayer, 0);
}

TEST_F(PopLayerInFrame, FrameLayerCommandsReachTheList)
{
    // With layer 2 current, the frame's layer commands change only its state and its line's mark.
    CurrentLayer = 2;
    list->FillLayerList();
    for (auto [id, state] : {std::pair{ID_LAYER_HIDDEN, 0}, std::pair{ID_LAYER_NORMAL, 2},
                             std::pair{ID_LAYER_OFFCOLOR, 1}}) {
        frame->SendCommand(id);
        EXPECT_EQ(LayerStates[2], state) << id;
        EXPECT_EQ(list->LineMark(2), CPopLayer::StateMark(state));
    }
}

TEST_F(PopLayerInFrame, ClosingLetsTheFrameDropIt)
{
    // Once events run the closed list is gone and the frame reports none.
    list->close();
    QApplication::processEvents();
    EXPECT_EQ(frame->LayerList(), nullptr);
    // The view command builds a new list, filled from the table's four layers.
    frame->SendCommand(ID_VIEW_LAYER_LIST);
    ASSERT_NE(frame->LayerList(), nullptr);
    EXPECT_EQ(frame->LayerList()->LineCount(), 4);
}
