// The transform tool's offset through the view: marking by window and by
// clicks, the end of the selection with its prompts, the side click, the
// result group and its undo.

#include "common/ToolHarness.h"

#include "edit_tools/TransformTool.h"
#include "platform/Controls.h"
#include "tools/InputNumDlg.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include "model/Document.h"
#include "model/Settings.h"
#include "model/SnapPointList.h"
#include "resources/Resource.h"
#include "view/ToolState.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// Drives the transform tool through the harness: lines are added with a fixed style and colour, a
// window is dragged with the left button held, and the lines of a result group are collected in a
// form that ignores order and direction.
class TransformOffsetTest : public ::testing::Test {
protected:
    CEntity* AddLine(double x1, double y1, double x2, double y2)
    {
        // 203 is the style and 4 the number of values, matching the four codes; the copies must
        // keep this style and the colour passed next.
        EntityHeader hd{EntityType::Line, 0, 203, 0, 4};
        const double v[4] = {x1, y1, x2, y2};
        const int16_t codes[4] = {10, 20, 11, 22};
        return h.AddRecord(hd, codes, 0x00445566, v);
    }
    void Window(double x1, double y1, double x2, double y2)
    {
        // Press, move with the left button flag, release: a window drag from corner to corner.
        h.LeftDown(x1, y1);
        h.Move(x2, y2, ToolFlags::LButton);
        h.LeftUp(x2, y2);
    }
    std::vector<std::vector<double>> Pieces(const CEntity* group)
    {
        std::vector<std::vector<double>> out;
        for (const CEntity* e : h.Entities(EntityType::Line)) {
            if (e->owner != group)
                continue;
            std::vector<double> v(e->values.begin(), e->values.begin() + 4);
            for (double& d : v)
                d = std::round(d * 100) / 100 + 0.0;
            // Each piece is turned so its lower end (by x, then y) comes first, since an offset
            // copy may run either way; e.g. {13, 43, 13, 13} becomes {13, 13, 13, 43}.
            if (std::tie(v[2], v[3]) < std::tie(v[0], v[1]))
                v = {v[2], v[3], v[0], v[1]};
            out.push_back(v);
        }
        // Sorted so the records' list order does not matter.
        std::sort(out.begin(), out.end());
        return out;
    }

    ToolHarness h;
};

TEST_F(TransformOffsetTest, RectangleOffsetInsideIsOneGroupAndOneUndo)
{
    // OffsetDistance is a global setting read by the tool.
    OffsetDistance = 10;
    // A closed rectangle (3, 3)-(103, 53), each side starting where the last ended.
    std::vector<CEntity*> sides = {AddLine(3, 3, 103, 3), AddLine(103, 3, 103, 53), AddLine(103, 53, 3, 53),
                                   AddLine(3, 53, 3, 3)};
    // Tool 11, mode 2; the check below confirms it is the transform tool.
    h.Select(11, 2);
    ASSERT_EQ(CurrentToolId, ToolId::Transform);
    // The window takes in all four sides, which are Marked rather than replaced.
    Window(-20, -20, 130, 80);
    for (const CEntity* e : sides)
        EXPECT_EQ(e->state, EntityState::Marked);
    EXPECT_EQ(h.Prompt(), QStringLiteral("マウス右ボタンで、オフセットメニューを表示します。"));
    EXPECT_EQ(SelectionArmed, 1);

    // Ending the selection turns to the closed-region prompt and waits for one point.
    h.Key(ID_END_SELECTION);
    EXPECT_EQ(h.Prompt(), QStringLiteral("オフセットする閉領域の中か外をクリックしてください。"));
    EXPECT_EQ(InputPointCount, 1);
    // (50, 30) lies inside, so the offset goes inward.
    h.Click(50, 30);
    // After the offset the tool is back at its first prompt with no point pending.
    EXPECT_EQ(h.Prompt(), QStringLiteral("図形のオフセットを行います。対象図形を選んでください。"));
    EXPECT_EQ(InputPointCount, 0);

    const auto groups = h.Entities(EntityType::GroupHeader);
    ASSERT_EQ(groups.size(), 1u);
    // Inward by 10 from (3, 3)-(103, 53) gives (13, 13)-(93, 43), four sides in one group.
    EXPECT_EQ(Pieces(groups[0]), (std::vector<std::vector<double>>{
                                     {13, 13, 13, 43}, {13, 13, 93, 13}, {13, 43, 93, 43}, {93, 13, 93, 43}}));
    // Originals and copies alike keep style 203 and the colour, and all marks are cleared.
    for (const CEntity* e : h.Entities(EntityType::Line)) {
        EXPECT_EQ(e->style, 203);
        EXPECT_EQ(e->colour, 0x00445566u);
        EXPECT_EQ(e->state, EntityState::Normal);
    }
    // The four originals stay beside the four copies.
    EXPECT_EQ(h.Entities(EntityType::Line).size(), 8u);
    EXPECT_TRUE(h.Doc().modified);

    // One undo removes the group and every copy.
    h.Key(ID_EDIT_UNDO);
    EXPECT_TRUE(h.Entities(EntityType::GroupHeader).empty());
    EXPECT_EQ(h.Entities(EntityType::Line).size(), 4u);
}

TEST_F(TransformOffsetTest, OneClickedLineIsOffsetAloneOnTheClickedSide)
{
    OffsetDistance = 5;
    // A neighbour sharing the point (103, 3) that is not clicked and must not be offset.
    AddLine(3, 3, 103, 3);
    CEntity* line = AddLine(103, 3, 103, 53);
    h.Select(11, 2);
    // One click on the right side marks just that line.
    h.Click(103, 30);
    EXPECT_EQ(line->state, EntityState::Marked);
    h.Key(ID_END_SELECTION);
    // With one open line marked, ending the selection asks for a side click rather than the
    // inside/outside prompt.
    EXPECT_EQ(h.Prompt(), QStringLiteral("赤表示された図形を基準にオフセット位置をクリックしてください。"));
    // A click at x = 120 is right of x = 103, so the copy lies at 103 + 5 = 108 over the same y
    // range.
    h.Click(120, 30);
    const auto groups = h.Entities(EntityType::GroupHeader);
    ASSERT_EQ(groups.size(), 1u);
    EXPECT_EQ(Pieces(groups[0]), (std::vector<std::vector<double>>{{108, 3, 108, 53}}));
}

TEST_F(TransformOffsetTest, ResetClearsTheMarksAndProtectionAddsNothing)
{
    CEntity* line = AddLine(3, 3, 103, 3);
    h.Select(11, 2);
    h.Click(50, 3);
    ASSERT_EQ(line->state, EntityState::Marked);
    // Cancel clears the marks and disarms the selection.
    h.Key(ID_TOOL_CANCEL);
    EXPECT_EQ(line->state, EntityState::Normal);
    EXPECT_EQ(SelectionArmed, 0);

    // Mark again, end the selection, then turn protection on just before the side click that would
    // write.
    h.Click(50, 3);
    h.Key(ID_END_SELECTION);
    h.Doc().ProtectionState = 1;
    h.Click(50, 20);
    // The refused click adds no group, shows one protection message and leaves no point pending.
    EXPECT_TRUE(h.Entities(EntityType::GroupHeader).empty());
    EXPECT_EQ(h.Messages(), QStringList{QStringLiteral("この図面は、書きこみ禁止状態になっています。")});
    EXPECT_EQ(InputPointCount, 0);
    // Refused, the line is given back, on the screen too: a later move
    // does not take it along.
    EXPECT_EQ(line->state, EntityState::Normal);
    EXPECT_TRUE(h.ScreenIsFreshRedraw());
    // Protection is turned off again before the test ends.
    h.Doc().ProtectionState = 0;
}

TEST_F(TransformOffsetTest, ACircleOffsetPastItsCentreBeepsAndAddsNothing)
{
    // 30 is more than the circle's radius of 20.
    OffsetDistance = 30;
    const EntityHeader hd{EntityType::Circle, 0, 0, 0, 3};
    const int16_t codes[3] = {10, 20, 40};
    // Centre (60, 40), radius 20.
    const double v[3] = {60, 40, 20};
    CEntity* circle = h.AddRecord(hd, codes, 0, v);
    h.Select(11, 2);
    // (80, 40) is the circle's rightmost point.
    h.Click(80, 40);
    ASSERT_EQ(circle->state, EntityState::Marked);
    h.Key(ID_END_SELECTION);
    // The beep count is taken before the click so only the new beep counts.
    const int beeps = h.Beeps();
    // Inward by 30 would leave a radius of 20 - 30 = -10, so the offset is refused with one beep.
    h.Click(62, 41);  // inside
    EXPECT_EQ(h.Beeps(), beeps + 1);
    EXPECT_TRUE(h.Entities(EntityType::GroupHeader).empty());
    ASSERT_EQ(h.Entities(EntityType::Circle).size(), 1u);
    // The circle keeps its radius and no copy is added.
    EXPECT_EQ(circle->values[2], 20);
    EXPECT_EQ(InputPointCount, 0);
}

} // namespace

namespace {

// Reuses the offset fixture's harness and helpers for scaling.
class TransformScaleTest : public TransformOffsetTest {
protected:
    // Scales the marked entities by `factor` through the factor dialog.
    void ScaleMarked(const char* factor)
    {
        // The handler is queued before the key that opens the dialog; it fills the expression and
        // presses OK, and its ASSERT returns from the lambda only.
        h.Ui().dialog([factor](QDialog& d) {
            auto* edit = platform::control<QLineEdit>(&d, CInputNumDlg::IDC_EXPRESSION);
            ASSERT_TRUE(edit);
            edit->setText(QString::fromLatin1(factor));
            platform::control<QPushButton>(&d, IDOK)->click();
        });
        h.Key(ID_NUMERIC_SCALE);
    }
};

// Scale 2 about the centre of the marked box, through the factor dialog:
// every marked entity replaced, one undo brings the originals back.
TEST_F(TransformScaleTest, ScaleAboutTheCentreOfTheMarks)
{
    // ScaleBase is a global setting; these tests set it to 0 and expect scaling about the centre
    // of the marked box.
    ScaleBase = 0;
    AddLine(13, 13, 53, 13);
    AddLine(53, 13, 53, 33);
    // Outside the window below, so it must stay as it is.
    CEntity* untouched = AddLine(200, 200, 210, 200);
    h.Select(11, 0);
    // The window covers the first two lines only.
    Window(0, 0, 60, 40);
    EXPECT_EQ(h.Prompt(), QStringLiteral("マウス右ボタンで、拡大・縮小メニューを表示します。"));
    ScaleMarked("2");
    EXPECT_EQ(h.Prompt(), QStringLiteral("図形の拡大・縮小を行います。対象図形を選んでください。"));
    // The box (13, 13)-(53, 33) about its centre (33, 23), doubled.
    std::vector<std::vector<double>> lines;
    for (const CEntity* e : h.Entities(EntityType::Line))
        if (e != untouched)
            lines.push_back(std::vector<double>(e->values.begin(), e->values.begin() + 4));
    std::sort(lines.begin(), lines.end());
    // About (33, 23) by 2, x' = 33 + 2(x - 33) and y' = 23 + 2(y - 23): 13 → -7 and 53 → 73 in x,
    // 13 → 3 and 33 → 43 in y.
    EXPECT_EQ(lines, (std::vector<std::vector<double>>{{-7, 3, 73, 3}, {73, 3, 73, 43}}));
    EXPECT_EQ(untouched->values[0], 200);
    // Undo brings back the originals; they are sorted since their places in the list may differ.
    h.Key(ID_EDIT_UNDO);
    lines.clear();
    for (const CEntity* e : h.Entities(EntityType::Line))
        lines.push_back(std::vector<double>(e->values.begin(), e->values.begin() + 4));
    std::sort(lines.begin(), lines.end());
    EXPECT_EQ(lines, (std::vector<std::vector<double>>{{13, 13, 53, 13}, {53, 13, 53, 33}, {200, 200, 210, 200}}));
}

// A marked group stays one group, its reference point scaled with its members.
TEST_F(TransformScaleTest, AGroupKeepsItsMembersAndItsReferencePointFollows)
{
    ScaleBase = 0;
    // The header's first two values (40, 20) are the reference point scaled below.
    CEntity* header = h.AddValues(EntityType::GroupHeader, {40, 20, 1, 0}, {10, 20, 10, 20});
    h.AddValues(EntityType::Line, {0, 0, 40, 0}, {10, 20, 11, 22}, 0, header);
    h.AddValues(EntityType::Line, {40, 0, 40, 20}, {10, 20, 11, 22}, 0, header);
    h.Select(11, 0);
    // A click on a member marks the group through its header.
    h.Click(20, 0);
    ASSERT_EQ(header->state, EntityState::Marked);
    ScaleMarked("2");
    // About the centre (20, 10) of the box (0, 0)-(40, 20).
    const auto headers = h.Entities(EntityType::GroupHeader);
    ASSERT_EQ(headers.size(), 1u);
    // (40, 20) about (20, 10) by 2 gives (20 + 40, 10 + 20) = (60, 30); the other two values are
    // kept.
    EXPECT_EQ(std::vector<double>(headers[0]->values.begin(), headers[0]->values.end()),
              (std::vector<double>{60, 30, 1, 0}));
    const auto lines = h.Entities(EntityType::Line);
    ASSERT_EQ(lines.size(), 2u);
    for (const CEntity* line : lines)
        EXPECT_EQ(line->owner, headers[0]);
    // The first line's start x of 0 goes to 20 + 2(0 - 20) = -20.
    EXPECT_EQ(lines[0]->values[0], -20);

    // Undo leaves one header back at (40, 20), still owning both lines.
    h.Key(ID_EDIT_UNDO);
    const auto back = h.Entities(EntityType::GroupHeader);
    ASSERT_EQ(back.size(), 1u);
    EXPECT_EQ(back[0]->values[0], 40);
    EXPECT_EQ(back[0]->values[1], 20);
    for (const CEntity* line : h.Entities(EntityType::Line))
        EXPECT_EQ(line->owner, back[0]);
}

// A text's share of the marked box is half its height wide per character.
TEST_F(TransformScaleTest, ATextCountsHalfItsHeightPerCharacterInTheBox)
{
    ScaleBase = 0;
    // Box (0, 0)-(50, 20): the circle at (10, 10) radius 10 and "AB" of
    // height 10 at (40, 0), which reaches x = 50; its centre (25, 10).
    h.AddValues(EntityType::Circle, {10, 10, 10}, {10, 20, 40});
    h.AddValues(EntityType::Text, {40, 0, 10, 10, 0}, {10, 20, 30, 40, 50}, 0, nullptr, "AB");
    h.Select(11, 0);
    Window(-5, -5, 70, 30);
    ScaleMarked("2");
    const auto circles = h.Entities(EntityType::Circle);
    ASSERT_EQ(circles.size(), 1u);
    // About (25, 10) by 2: centre x 10 → 25 + 2(10 - 25) = -5, y stays 10, and radius 10 → 20.
    EXPECT_DOUBLE_EQ(circles[0]->values[0], -5);
    EXPECT_DOUBLE_EQ(circles[0]->values[1], 10);
    EXPECT_DOUBLE_EQ(circles[0]->values[2], 20);
    const auto texts = h.Entities(EntityType::Text);
    ASSERT_EQ(texts.size(), 1u);
    // The text's x of 40 → 25 + 2(40 - 25) = 55.
    EXPECT_DOUBLE_EQ(texts[0]->values[0], 55);
}

} // namespace

namespace {

// Reuses the offset fixture's harness and helpers for stretching.
class TransformStretchTest : public TransformOffsetTest {
protected:
    // Marks everything by a window, ends the selection and stretches the
    // line under (x, y) to `length`.
    void Stretch(double x, double y, const char* length)
    {
        // Mode 1 of the transform tool; the window below marks everything in the drawing.
        h.Select(11, 1);
        Window(-30, -30, 200, 120);
        h.Key(ID_END_SELECTION);
        EXPECT_EQ(h.Prompt(), QStringLiteral("ストレッチの基準となる直線をマウスクリックしてください。"));
        // The dialog opens on the click below, so its handler is queued first; it checks the label
        // and enters the length.
        h.Ui().dialog([length](QDialog& d) {
            auto* label = platform::control<QLabel>(&d, CInputNumDlg::IDC_LABEL);
            ASSERT_TRUE(label);
            EXPECT_EQ(label->text(), QStringLiteral("ストレッチ長さ（mm）"));
            auto* edit = platform::control<QLineEdit>(&d, CInputNumDlg::IDC_EXPRESSION);
            ASSERT_TRUE(edit);
            edit->setText(QString::fromLatin1(length));
            platform::control<QPushButton>(&d, IDOK)->click();
        });
        h.Click(x, y);
    }
    // Unlike Pieces, every line is kept whatever its owner, with its direction as stored.
    std::vector<std::vector<double>> AllLines()
    {
        std::vector<std::vector<double>> out;
        for (const CEntity* e : h.Entities(EntityType::Line)) {
            std::vector<double> v(e->values.begin(), e->values.begin() + 4);
            for (double& d : v)
                d = std::round(d * 100) / 100 + 0.0;
            out.push_back(v);
        }
        std::sort(out.begin(), out.end());
        return out;
    }
};

TEST_F(TransformStretchTest, LineAndNeighbourFollowTheNewEnd)
{
    // StretchMode is a global read by the tool; this test uses 1, the chain test 2.
    StretchMode = 1;
    AddLine(0, 0, 100, 0);
    AddLine(100, 0, 100, 50);
    // The click picks the line (0, 0)-(100, 0) and sets its length to 150.
    Stretch(50, 0, "150");
    EXPECT_EQ(h.Prompt(), QStringLiteral("ストレッチを行います。対象図形を選んでください。"));
    // The far end moves from (100, 0) to (150, 0), and the neighbour's start follows while its end
    // (100, 50) stays.
    EXPECT_EQ(AllLines(), (std::vector<std::vector<double>>{{0, 0, 150, 0}, {150, 0, 100, 50}}));
    const auto groups = h.Entities(EntityType::GroupHeader);
    ASSERT_EQ(groups.size(), 1u);
    EXPECT_EQ(groups[0]->values[0], 150);
    for (const CEntity* e : h.Entities(EntityType::Line))
        EXPECT_EQ(e->owner, groups[0]);
    // One undo restores both lines and removes the group.
    h.Key(ID_EDIT_UNDO);
    EXPECT_EQ(AllLines(), (std::vector<std::vector<double>>{{0, 0, 100, 0}, {100, 0, 100, 50}}));
    EXPECT_TRUE(h.Entities(EntityType::GroupHeader).empty());
}

// The rectangle's bottom lengthened to the right: the right edge moves,
// the top edge reaches to it, the left edge stays.
TEST_F(TransformStretchTest, ChainMovesAndLengthensTheConnectedLines)
{
    StretchMode = 2;
    AddLine(0, 0, 100, 0);
    AddLine(100, 0, 100, 50);
    AddLine(100, 50, 0, 50);
    CEntity* left = AddLine(0, 50, 0, 0);
    // The bottom is lengthened from 100 to 150 on the right.
    Stretch(50, 0, "150");
    // The right edge moves whole by 50, the top's start follows to (150, 50), and the left edge is
    // unchanged.
    EXPECT_EQ(AllLines(), (std::vector<std::vector<double>>{
                              {0, 0, 150, 0}, {0, 50, 0, 0}, {150, 0, 150, 50}, {150, 50, 0, 50}}));
    // The left edge is left alone: not replaced, its mark cleared, no owner.
    EXPECT_EQ(left->state, EntityState::Normal);
    EXPECT_EQ(left->owner, nullptr);
}

TEST_F(TransformStretchTest, ChangeBelowTheTolerancesChangesNothing)
{
    StretchMode = 2;
    CEntity* line = AddLine(0, 0, 100, 0);
    // A length of 100.02 against the present 100.
    Stretch(50, 0, "100.02");
    // Nothing is replaced, the mark is cleared and no group is made.
    EXPECT_EQ(AllLines(), (std::vector<std::vector<double>>{{0, 0, 100, 0}}));
    EXPECT_EQ(line->state, EntityState::Normal);
    EXPECT_TRUE(h.Entities(EntityType::GroupHeader).empty());
}

} // namespace
