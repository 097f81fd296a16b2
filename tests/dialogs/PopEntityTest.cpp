// The drawing palette: its command lists, and what choosing a button or a
// row does to the tool state, the option bar and the prompt box.

#include "app/AppFixture.h"
#include "common/WindowPress.h"

#include "app/MainFrame.h"
#include "app/OperateMsgBox.h"
#include "dialogs/OpeAnnotationBoxes.h"
#include "dialogs/OpeCircleBoxes.h"
#include "dialogs/OpeLineBoxes.h"
#include "dialogs/OperationBox.h"
#include "dialogs/PaletteCommands.h"
#include "dialogs/PopEntity.h"
#include "model/Settings.h"
#include "platform/Controls.h"
#include "view/ToolState.h"

#include <QAbstractButton>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QListWidget>
#include <QPointer>
#include <QScreen>

#include <algorithm>
#include <memory>

namespace {

// Puts every palette and tool global back to zero, so each test starts from category 0 and row 0
// with no remembered rows. Both fixtures call it before and after a test because these globals
// outlive any one palette.
void ResetPaletteState()
{
    PaletteCategory = 0;
    PaletteSubCommand = 0;
    // Zeroes the remembered row of every category, so a category opened first in a test comes up
    // on row 0 and not on a row left by an earlier test.
    std::fill(std::begin(PaletteLastSubCommand), std::end(PaletteLastSubCommand), int16_t(0));
    CurrentToolId = 0;
    ToolSubMode = 0;
    InputPointCount = 0;
    XorPreviewShown = 0;
    OperationRestarted = 0;
}

// Collects the command list's texts in order, so a test can compare a whole category's rows in one
// expectation.
QStringList Rows(const CPopEntity& palette)
{
    QStringList rows;
    for (int i = 0; i < palette.CommandList()->count(); ++i)
        rows << palette.CommandList()->item(i)->text();
    return rows;
}

// A palette on its own, as a test can make one without a main window.
class PaletteAlone : public ::testing::Test {
protected:
    // Saves the stored position and shown flag before making the palette, because showing or
    // moving it writes PaletteLeft and PaletteTop; TearDown puts the saved values back.
    void SetUp() override
    {
        ResetPaletteState();
        savedLeft = PaletteLeft;
        savedTop = PaletteTop;
        savedShown = PaletteShown;
        palette = std::make_unique<CPopEntity>();
    }
    void TearDown() override
    {
        // The palette is destroyed before the globals are restored, so anything it writes while
        // going away is replaced by the saved values.
        palette.reset();
        PaletteLeft = savedLeft;
        PaletteTop = savedTop;
        PaletteShown = savedShown;
        ResetPaletteState();
    }
    std::unique_ptr<CPopEntity> palette;
    int16_t savedLeft = 0, savedTop = 0, savedShown = 0;
};

// The palette of a running main frame, whose option bar and prompt box it
// drives.
class PaletteInFrame : public AppTest {
protected:
    // PaletteShown is zeroed before the frame starts and restored afterwards. The palette is then
    // opened explicitly and must be a CPopEntity, otherwise the fixture stops the test.
    void SetUp() override
    {
        ResetPaletteState();
        savedShown = PaletteShown;
        PaletteShown = 0;
        Start();
        frame->ShowDrawPalette();
        // qobject_cast gives null for a widget of another class, and the assertion turns that into
        // a failure instead of a null dereference in the tests.
        palette = qobject_cast<CPopEntity*>(frame->DrawPalette());
        ASSERT_NE(palette, nullptr);
    }
    void TearDown() override
    {
        // The frame is torn down first, then the saved shown flag and the zeroed globals are put
        // back.
        AppTest::TearDown();
        PaletteShown = savedShown;
        ResetPaletteState();
    }
    QString Prompt() const { return frame->PromptBox()->PromptText(); }
    bool Warning() const { return frame->PromptBox()->m_bWarning != 0; }
    // Changing the current row stands for the user's choice. The tests rely on that change alone
    // to set the tool, the sub-mode, the panel and the prompt.
    void ChooseRow(int row) { palette->CommandList()->setCurrentRow(row); }
    void ClickCategory(int category) { palette->CategoryButton(category)->click(); }
    // Finds only operation boxes parented under the option bar host, so a test can tell whether no
    // panel or exactly one is on show.
    QList<COperationBox*> ShownPanels() const
    {
        return frame->OptionBarHost()->findChildren<COperationBox*>();
    }

    CPopEntity* palette = nullptr;
    int16_t savedShown = 0;
};

} // namespace

TEST_F(PaletteAlone, EachCategoryListsItsCommandsWithTheFirstSelected)
{
    struct Case {
        int category, rows;
        const char* first;
        const char* last;
    };
    // Each case gives a category, its row count and its first and last texts. Categories 10 and 14
    // have a single row, so their first and last texts are the same.
    const Case cases[] = {
        {0, 5, "図形選択", "作図要素リスト"}, {1, 5, "任意点", "構成点"},
        {2, 9, "直　線", "角度移動線"},      {3, 3, "ベジェ曲線", "自由曲線"},
        {4, 10, "円(半径)", "楕円弧(３点)"}, {5, 3, "ボックス", "多角形"},
        {6, 2, "任意文字", "指示線付き"},    {7, 8, "距離寸法", "面　積"},
        {8, 3, "単一削除", "グループ削除"},  {9, 6, "伸　縮", "包括処理"},
        {10, 1, "コーナー", "コーナー"},     {11, 3, "拡大・縮小", "オフセット"},
        {12, 7, "移　動", "図面間複写"},     {13, 2, "ハッチング", "塗りつぶし"},
        {14, 1, "画像貼付け", "画像貼付け"}, {15, 3, "円柱展開図", "円錐展開図"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.category);
        // Clearing the current row first shows that filling the list, and not a selection left
        // over, makes row 0 current.
        palette->CommandList()->setCurrentRow(-1);
        palette->FillCommandList(c.category);
        const QStringList rows = Rows(*palette);
        ASSERT_EQ(rows.size(), c.rows);
        EXPECT_EQ(rows.first(), QString::fromUtf8(c.first));
        EXPECT_EQ(rows.last(), QString::fromUtf8(c.last));
        EXPECT_EQ(palette->CommandList()->currentRow(), 0);
    }

    // Category 2 is listed in full because later tests pick its rows by index, such as row 3 and
    // row 6.
    palette->FillCommandList(2);
    EXPECT_EQ(Rows(*palette), QStringList({"直　線", "連続線", "無限線", "垂　線", "平行線", "中心線", "幅付き線",
                                           "接　線", "角度移動線"}));
    // Filling the list is no choice of the user's: the tool stays.
    EXPECT_EQ(CurrentToolId, 0);
    EXPECT_EQ(PaletteSubCommand, 0);

    // Anything but a category leaves the list as it is.
    palette->CommandList()->setCurrentRow(4);
    // -1 is below the range, and 16 is one past the last category (0 to 15). Each bad value leaves
    // the nine rows of category 2, and row 4 current, as they were.
    for (int bad : {-1, 16, 100}) {
        palette->FillCommandList(bad);
        EXPECT_EQ(palette->CommandList()->count(), 9);
        EXPECT_EQ(palette->CommandList()->currentRow(), 4);
    }
}

TEST_F(PaletteAlone, ControlsCarryTheirIdsAndTheButtonOfTheCategoryIsPressed)
{
    // Setting the globals before show makes the palette open on category 4, row 3, which the later
    // checks trace to the circle tool with sub-mode 3.
    PaletteCategory = 4;
    PaletteSubCommand = 3;
    palette->show();
    QApplication::processEvents();

    EXPECT_EQ(palette->windowTitle(), QStringLiteral("作図パレット"));
    EXPECT_EQ(platform::control<QListWidget>(palette.get(), CPopEntity::IDC_COMMAND_LIST), palette->CommandList());
    // The ids are not evenly spaced: 1001 first, then steps of 2 from 1002 to 1028, then 1029.
    // That is why each one is listed rather than computed.
    const int ids[] = {1001, 1002, 1004, 1006, 1008, 1010, 1012, 1014,
                       1016, 1018, 1020, 1022, 1024, 1026, 1028, 1029};
    for (int k = 0; k < CPopEntity::kCategories; ++k) {
        SCOPED_TRACE(k);
        auto* button = platform::control<QAbstractButton>(palette.get(), ids[k]);
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button, palette->CategoryButton(k));
        // The buttons show only pictures: each must have an icon and no text.
        EXPECT_TRUE(button->text().isEmpty());
        EXPECT_FALSE(button->icon().isNull());
        EXPECT_EQ(button->isChecked(), k == 4);
    }
    // The pictures differ from one another.
    for (int a = 0; a < CPopEntity::kCategories; ++a)
        for (int b = a + 1; b < CPopEntity::kCategories; ++b)
            EXPECT_NE(palette->CategoryButton(a)->icon().pixmap(16, 16).toImage(),
                      palette->CategoryButton(b)->icon().pixmap(16, 16).toImage())
                << a << " " << b;

    // It opens on the pair chosen last and makes it current.
    EXPECT_EQ(palette->Category(), 4);
    // Category 4 has ten rows, so the remembered row 3 is in range and becomes current.
    EXPECT_EQ(palette->CommandList()->count(), 10);
    EXPECT_EQ(palette->CommandList()->currentRow(), 3);
    EXPECT_EQ(CurrentToolId, ToolId::Circle);
    EXPECT_EQ(ToolSubMode, 3);

    // Clicking another button presses it alone.
    palette->CategoryButton(9)->click();
    // After one click every button is checked, and only button 9 may be pressed, so the buttons
    // act as one exclusive group.
    for (int k = 0; k < CPopEntity::kCategories; ++k)
        EXPECT_EQ(palette->CategoryButton(k)->isChecked(), k == 9) << k;
}

TEST_F(PaletteAlone, OpensWhereItWasAndRemembersWhereItIsMoved)
{
    // The primary screen's width is used to place the stored left edge 50 pixels past the screen's
    // right side.
    const QScreen* screen = QGuiApplication::primaryScreen();
    ASSERT_NE(screen, nullptr);
    PaletteLeft = static_cast<int16_t>(screen->geometry().width() + 50);
    PaletteTop = 321;
    palette->show();
    QApplication::processEvents();
    // With a stored left edge off the screen, the palette opens at x 100 but keeps the stored top
    // 321.
    EXPECT_EQ(palette->geometry().topLeft(), QPoint(100, 321));

    // Moving the palette writes its new geometry back into PaletteLeft and PaletteTop, which the
    // next two checks compare.
    palette->move(140, 160);
    QApplication::processEvents();
    EXPECT_EQ(PaletteLeft, palette->geometry().left());
    EXPECT_EQ(PaletteTop, palette->geometry().top());

    // The second palette is made before the globals are set to 30,40 and still opens there, so the
    // position is read when it is shown and not when it is made.
    CPopEntity again;
    PaletteLeft = 30;
    PaletteTop = 40;
    again.show();
    QApplication::processEvents();
    EXPECT_EQ(again.geometry().topLeft(), QPoint(30, 40));
}

TEST_F(PaletteAlone, EnterAndEscapeLeaveItOpenAndPressNothing)
{
    palette->show();
    QApplication::processEvents();
    // Return, Enter and Escape are each sent both to the list and to the palette itself, and the
    // palette must stay visible after each.
    for (int key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape}) {
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
        QApplication::sendEvent(palette->CommandList(), &press);
        QApplication::sendEvent(palette.get(), &press);
        EXPECT_TRUE(palette->isVisible()) << key;
        // Nor does either press the button that has the focus.
        QApplication::sendEvent(palette->CategoryButton(3), &press);
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
        QApplication::sendEvent(palette->CategoryButton(3), &release);
        EXPECT_FALSE(palette->CategoryButton(3)->isChecked()) << key;
        // Select is the tool the palette sets on show from the zeroed globals, category 0 and row
        // 0.
        EXPECT_EQ(CurrentToolId, ToolId::Select) << key;
    }
}

TEST_F(PaletteAlone, WithoutAMainWindowTheButtonsStillChooseTheTool)
{
    palette->show();
    QApplication::processEvents();
    // With no frame there is no panel or prompt to check, only the tool globals and the remembered
    // row.
    palette->CategoryButton(11)->click();
    EXPECT_EQ(CurrentToolId, ToolId::Transform);
    EXPECT_EQ(ToolSubMode, 0);
    palette->CommandList()->setCurrentRow(2);
    EXPECT_EQ(ToolSubMode, 2);
    // Choosing row 2 in category 11 records it in that category's slot of PaletteLastSubCommand.
    EXPECT_EQ(PaletteLastSubCommand[11], 2);
}

TEST_F(PaletteInFrame, LineRowsShowTheirPanelsAndFirstPrompts)
{
    ClickCategory(2);  // comes up with row 0 chosen
    struct Case {
        int row, kind;
        const char* prompt;
    };
    // Each case pairs a row of category 2 with the panel kind it shows and its first prompt. The
    // rows are taken out of order (0 after the click, then 1, 0, 6, 2, 8), so each choice is a
    // real change of the current row.
    const Case cases[] = {
        {1, 18, "連続線を作図します。始端を指示して下さい。"},
        {0, 17, "直線を作図します。始端を指示して下さい。"},
        {6, 4, "幅付き線を作図します。始端を指示して下さい。"},
        {2, 15, "無限線を作図します。"},
        {8, 3, "基準となる点または線を指示して下さい。"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        // A warning prompt and two input points are set before each choice, so the checks below
        // prove that choosing a row clears both.
        frame->PromptBox()->SetPromptUtf8("警告", true);
        InputPointCount = 2;
        ChooseRow(c.row);
        EXPECT_EQ(CurrentToolId, ToolId::Line);
        EXPECT_EQ(ToolSubMode, c.row);
        EXPECT_EQ(InputPointCount, 0);
        EXPECT_EQ(PaletteSubCommand, c.row);
        EXPECT_EQ(PaletteLastSubCommand[2], c.row);
        EXPECT_EQ(frame->ShownPanelKind(), c.kind);
        const QList<COperationBox*> shown = ShownPanels();
        ASSERT_EQ(shown.size(), 1);
        EXPECT_EQ(shown[0], frame->OperationBox(c.kind));
        // Kind 4 must be this particular box class, not just any operation box.
        if (c.kind == 4) {
            EXPECT_NE(qobject_cast<OpeHabatukiBox*>(shown[0]), nullptr);
        }
        EXPECT_EQ(Prompt(), QString::fromUtf8(c.prompt));
        EXPECT_FALSE(Warning());
    }
}

// The right button on a row chooses no command: the tool, its panel and its
// prompt stay, and so does a step under way.
TEST_F(PaletteInFrame, TheRightButtonOnARowChoosesNothing)
{
    ClickCategory(2);
    // PressOnRow sends real mouse events, which need the palette exposed on screen.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(palette));
    InputPointCount = 1;
    // The right button on row 6 must neither move the current row off 0 nor reset the point count
    // of 1 set above.
    PressOnRow(*palette->CommandList(), palette->CommandList()->model()->index(6, 0), Qt::RightButton);
    EXPECT_EQ(palette->CommandList()->currentRow(), 0);
    EXPECT_EQ(CurrentToolId, ToolId::Line);
    EXPECT_EQ(ToolSubMode, 0);
    EXPECT_EQ(PaletteSubCommand, 0);
    EXPECT_EQ(PaletteLastSubCommand[2], 0);
    EXPECT_EQ(InputPointCount, 1);
    EXPECT_EQ(frame->ShownPanelKind(), 17);
    EXPECT_EQ(Prompt(), QStringLiteral("直線を作図します。始端を指示して下さい。"));

    // The same press with the left button does choose row 6 and its kind 4 panel, so the
    // right-button result is not a missed row.
    PressOnRow(*palette->CommandList(), palette->CommandList()->model()->index(6, 0), Qt::LeftButton);
    EXPECT_EQ(ToolSubMode, 6);
    EXPECT_EQ(frame->ShownPanelKind(), 4);
}

TEST_F(PaletteInFrame, RowsWithoutAPanelRemoveTheShownOne)
{
    ClickCategory(2);
    ChooseRow(0);
    // Kind 17 is checked to be a line box before row 3 is chosen, so the later kind 0 shows a
    // panel being taken away.
    ASSERT_NE(qobject_cast<COpeLineBox*>(frame->OperationBox(17)), nullptr);

    ChooseRow(3);  // "垂　線"
    EXPECT_EQ(frame->ShownPanelKind(), 0);
    EXPECT_TRUE(ShownPanels().isEmpty());
    EXPECT_EQ(Prompt(), QStringLiteral("垂線を作図します。対象となる線を指示して下さい。"));

    // Categories without any panel.
    for (int category : {3, 8, 9, 14, 15}) {
        // Before each category, row 0 of category 2 is chosen so a kind 17 panel is on show. The
        // panel-less category must then remove it.
        SCOPED_TRACE(category);
        ChooseRow(0);
        ClickCategory(2);
        ClickCategory(category);
        EXPECT_EQ(frame->ShownPanelKind(), 0);
        EXPECT_TRUE(ShownPanels().isEmpty());
        // The expected prompt comes from the shared command table rather than from a literal, so
        // the test follows the table.
        EXPECT_EQ(Prompt(), QString::fromUtf8(PaletteCommandAt(category, 0)->prompt));
    }
}

TEST_F(PaletteInFrame, TwoRowsOfOnePanelKeepItsWindow)
{
    ClickCategory(7);
    // A QPointer becomes null if the panel is deleted, so the test can tell the window was kept
    // and not made anew.
    QPointer<QWidget> panel = frame->OperationBox(12);
    ASSERT_NE(qobject_cast<COpeDimBox*>(panel.data()), nullptr);
    ChooseRow(1);
    EXPECT_EQ(frame->OperationBox(12), panel.data());
    EXPECT_FALSE(panel.isNull());
    EXPECT_EQ(Prompt(), QStringLiteral("水平寸法の開始位置を指示して下さい。"));
    EXPECT_EQ(ToolSubMode, 1);
    EXPECT_EQ(CurrentToolId, ToolId::Dimension);
}

TEST_F(PaletteInFrame, ACategoryComesBackWithTheRowLastChosenInIt)
{
    ClickCategory(4);
    EXPECT_EQ(palette->CommandList()->currentRow(), 0);  // nothing remembered yet
    ChooseRow(3);                                        // "円弧(半径)"
    // Category 2 has nothing remembered, so it comes up on row 0 with its kind 17 line panel.
    ClickCategory(2);
    EXPECT_EQ(ToolSubMode, 0);
    EXPECT_EQ(CurrentToolId, ToolId::Line);
    EXPECT_EQ(frame->ShownPanelKind(), 17);

    // These flags are set before returning to category 4, so the checks below show that switching
    // category resets a step under way.
    InputPointCount = 1;
    XorPreviewShown = 1;
    OperationRestarted = 1;
    ClickCategory(4);
    EXPECT_EQ(PaletteCategory, 4);
    EXPECT_EQ(PaletteSubCommand, 3);
    EXPECT_EQ(palette->Category(), 4);
    // Row 3 comes back from PaletteLastSubCommand[4], which the earlier choice set.
    EXPECT_EQ(palette->CommandList()->currentRow(), 3);
    EXPECT_EQ(CurrentToolId, ToolId::Circle);
    EXPECT_EQ(ToolSubMode, 3);
    EXPECT_EQ(InputPointCount, 0);
    EXPECT_EQ(XorPreviewShown, 0);
    EXPECT_EQ(OperationRestarted, 0);
    EXPECT_NE(qobject_cast<COpeArcBox*>(frame->OperationBox(6)), nullptr);
    EXPECT_EQ(frame->ShownPanelKind(), 6);
    EXPECT_EQ(Prompt(), QStringLiteral("円弧を作図します。中心位置を指示して下さい。"));
}

TEST_F(PaletteInFrame, TheCornerCategoryHasOneRowAndItsPanel)
{
    ClickCategory(10);
    EXPECT_EQ(Rows(*palette), QStringList({"コーナー"}));
    EXPECT_EQ(frame->ShownPanelKind(), 9);
    EXPECT_EQ(Prompt(), QStringLiteral("コーナー処理を行う直線を指示して下さい。"));
}

TEST_F(PaletteInFrame, EveryRowShowsItsPanelKind)
{
    // Walks every row of every category against the command table. The panel kind, the count of
    // shown panels (none for kind 0, one otherwise), the group's tool and the prompt must all
    // match.
    for (int category = 0; category < kPaletteCategories; ++category) {
        ClickCategory(category);
        for (int row = 0; row < PaletteRowCount(category); ++row) {
            SCOPED_TRACE(testing::Message() << category << "/" << row);
            ChooseRow(row);
            const int kind = PaletteCommandAt(category, row)->panelKind;
            EXPECT_EQ(frame->ShownPanelKind(), kind);
            EXPECT_EQ(ShownPanels().size(), kind == 0 ? 0 : 1);
            EXPECT_EQ(CurrentToolId, ToolIdOfGroup(category));
            EXPECT_EQ(Prompt(), QString::fromUtf8(PaletteCommandAt(category, row)->prompt));
        }
    }
}

TEST_F(PaletteInFrame, TheCloseBoxBringsUpThePartsPaletteAndItsTool)
{
    ClickCategory(7);
    ChooseRow(2);
    // The prompt is saved to show that closing the palette leaves it unchanged.
    const QString prompt = Prompt();
    QApplication::processEvents();
    const QPoint place = palette->geometry().topLeft();
    // A guarded pointer is kept because the closed palette is deleted later, and the test checks
    // it becomes null.
    QPointer<CPopEntity> closed = palette;
    palette->close();
    // Closing drops the frame's pointer to the palette, sets PaletteShown to 1 and switches to the
    // Inport tool with sub-mode 0.
    EXPECT_EQ(frame->DrawPalette(), nullptr);
    EXPECT_EQ(PaletteShown, 1);
    EXPECT_EQ(CurrentToolId, ToolId::Inport);
    EXPECT_EQ(ToolSubMode, 0);
    // The parts palette takes the drawing palette's place, client for client.
    ASSERT_NE(frame->PartsPalette(), nullptr);
    QApplication::processEvents();
    EXPECT_EQ(frame->PartsPalette()->geometry().topLeft(), place);
    // Panel and prompt stay as they were.
    EXPECT_EQ(frame->ShownPanelKind(), 12);
    EXPECT_EQ(Prompt(), prompt);
    QApplication::processEvents();
    // The palette goes away by deferred deletion, so posted DeferredDelete events are flushed
    // before the guarded pointer is checked.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(closed.isNull());

    // Shown again, it starts from the pair chosen last.
    frame->ShowDrawPalette();
    auto* again = qobject_cast<CPopEntity*>(frame->DrawPalette());
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->Category(), 7);
    EXPECT_EQ(again->CommandList()->currentRow(), 2);
    EXPECT_EQ(CurrentToolId, ToolId::Dimension);
    EXPECT_EQ(ToolSubMode, 2);
    EXPECT_EQ(Prompt(), QStringLiteral("垂直寸法の開始位置を指示して下さい。"));
}
