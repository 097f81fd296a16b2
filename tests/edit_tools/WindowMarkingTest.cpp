// A window takes whole units, in every tool that marks or selects by window:
// one member of a group or of a dimension caught brings the owner and all
// its members along, as a click on the member does. A move, copy, turn,
// scale or stretch then carries the whole unit, about the box of all its
// members, and one undo brings the unit back.

#include "EditToolFixture.h"

#include "model/Document.h"
#include "model/EntityList.h"
#include "model/Settings.h"
#include "platform/Controls.h"
#include "resources/Resource.h"
#include "toolkit/IdouZahyoDlg.h"
#include "tools/InputNumDlg.h"
#include "view/ToolList.h"
#include "view/ToolState.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace {

// Linear distance dimension (kind 0) from P4 (0, 20) to P5 (40, 20),
// measured from Q (0, 0), text height 3 and one decimal: its members are
// the dimension line (0, 20)-(40, 20) and the text "40.0" at (17, 21)
// (17 along the line, a third of the height above it).
const std::vector<double> DistanceValues = {0, 0, 0, 40, 3, 0, 10, 0, 0, 0, 0, 0, 0, 0, 0, 20, 40, 20};
const std::vector<int16_t> DistanceCodes = {30, 31, 32, 10, 11, 12, 13, 14, 15, 16, 18, 19, 21, 22, 40, 41, 50, 51};

class WindowMarkingTest : public EditToolFixture {
protected:
    WindowMarkingTest()
    {
        ScaleBase = 0;
        MoveScale = 1.0f;
        MoveAngle = 0.0f;
        MoveByCoordinates = 0;
        StretchMode = 1;
    }
    ~WindowMarkingTest() override
    {
        MoveScale = 1.0f;
        MoveAngle = 0.0f;
        MoveByCoordinates = 0;
    }

    // A two-line group: A (x0, y0)-(x1, y0) and B (x1, y0)-(x1, top), its
    // reference point at (x1, top); by default A (0, 0)-(40, 0), B (40, 0)-(40, 20).
    void AddTwoLineGroup(double x0 = 0, double y0 = 0, double x1 = 40, double top = 20)
    {
        header = h.AddValues(EntityType::GroupHeader, {x1, top, 1, 0}, {10, 20, 10, 20});
        lineA = h.AddValues(EntityType::Line, {x0, y0, x1, y0}, {10, 20, 11, 22}, 0, header);
        lineB = h.AddValues(EntityType::Line, {x1, y0, x1, top}, {10, 20, 11, 22}, 0, header);
    }
    // A dimension record of the given kind; its members follow it.
    CEntity* AddDimension(int16_t kind, const std::vector<double>& values, const std::vector<int16_t>& codes)
    {
        EntityHeader hd{EntityType::Dimension, kind, 0, 0, static_cast<int16_t>(values.size())};
        EXPECT_EQ(h.Doc().list.AddEntity(hd, codes.data(), 0, values.data()), 0);
        CEntity* e = h.Doc().list.last;
        while (e && e->owner)
            e = e->owner;
        EXPECT_TRUE(e && e->type == EntityType::Dimension);
        for (CEntity* m = e; m; m = m->next)
            h.Doc().snaps.AddEntityPoints(m);
        return e;
    }
    std::vector<const CEntity*> MembersOf(const CEntity* owner) const
    {
        std::vector<const CEntity*> out;
        for (const CEntity* e : h.Entities())
            if (e->owner == owner)
                out.push_back(e);
        return out;
    }
    // A window dragged from one model point to another.
    void Window(double x1, double y1, double x2, double y2)
    {
        h.Move(x1, y1);
        h.LeftDown(x1, y1);
        h.Move((x1 + x2) / 2, (y1 + y2) / 2, ToolFlags::LButton);
        h.Move(x2, y2, ToolFlags::LButton);
        h.LeftUp(x2, y2);
    }
    // The factor dialog of 拡大・縮小 answered with `factor`.
    void Scale(const char* factor)
    {
        h.Ui().dialog([factor](QDialog& d) {
            platform::control<QLineEdit>(&d, CInputNumDlg::IDC_EXPRESSION)->setText(QString::fromLatin1(factor));
            platform::control<QPushButton>(&d, IDOK)->click();
        });
        h.Key(ID_NUMERIC_SCALE);
    }
    // The end of the move tool's selection with typed offsets.
    void MoveBy(double dx, double dy)
    {
        MoveByCoordinates = 1;
        h.Ui().dialog([dx, dy](QDialog& d) {
            platform::control<QLineEdit>(&d, IdouZahyoDlg::IDC_X)->setText(QString::number(dx));
            platform::control<QLineEdit>(&d, IdouZahyoDlg::IDC_Y)->setText(QString::number(dy));
            platform::control<QPushButton>(&d, IDOK)->click();
        });
        h.Key(ID_END_SELECTION);
    }

    // What the drawing holds, order aside: each entity by its type and
    // values (rounded to 1e-6), with those of its owner.
    std::vector<std::string> Shapes() const
    {
        auto describe = [](const CEntity* e) {
            std::string s = std::to_string(e->type) + "[";
            for (double v : e->values)
                s += std::to_string(std::round(v * 1e6) / 1e6 + 0.0) + " ";
            return s + "]";
        };
        std::vector<std::string> out;
        for (const CEntity* e : h.Entities())
            if (e->state != EntityState::Deleted)
                out.push_back(describe(e) + (e->owner ? " in " + describe(e->owner) : std::string()));
        std::sort(out.begin(), out.end());
        return out;
    }
    std::vector<int> States() const
    {
        std::vector<int> out;
        for (const CEntity* e : h.Entities())
            out.push_back(e->state);
        return out;
    }
    static std::vector<double> Values(const CEntity* e, std::size_t n)
    {
        std::vector<double> v(e->values.begin(), e->values.begin() + static_cast<std::ptrdiff_t>(n));
        for (double& d : v)
            d = std::round(d * 1e6) / 1e6 + 0.0;
        return v;
    }
    std::vector<const CEntity*> Live(int type) const
    {
        std::vector<const CEntity*> out;
        for (const CEntity* e : h.Entities(type))
            if (e->state != EntityState::Deleted)
                out.push_back(e);
        return out;
    }

    // The current tool's own reset: every mark gone, back to step 0.
    void ResetTool()
    {
        for (std::size_t i = 0; i < ToolList.GetCount(); ++i)
            if (ToolList.GetAt(i)->toolId == CurrentToolId)
                ToolList.GetAt(i)->Reset(&h.View());
    }

    CEntity* header = nullptr;
    CEntity* lineA = nullptr;
    CEntity* lineB = nullptr;
};

// Every tool that marks or selects by a window, with the state it gives.
struct WindowTool {
    std::string name;
    std::function<void(ToolHarness&)> choose;
    int16_t state;
};

std::vector<WindowTool> WindowTools()
{
    std::vector<WindowTool> tools;
    for (int16_t subMode : {0, 1, 3, 4}) {
        tools.push_back({"選択 " + std::to_string(subMode),
                         [subMode](ToolHarness&) {
                             CurrentToolId = ToolId::Select;
                             ToolSubMode = subMode;
                         },
                         subMode == 0 ? EntityState::Selected : EntityState::Marked});
    }
    for (int item = 0; item <= 6; ++item)
        tools.push_back({"移動 " + std::to_string(item), [item](ToolHarness& h) { h.Select(12, item); },
                         EntityState::Marked});
    for (int item = 0; item <= 2; ++item)
        tools.push_back({"変形 " + std::to_string(item), [item](ToolHarness& h) { h.Select(11, item); },
                         EntityState::Marked});
    return tools;
}

// A window catches what lies wholly inside it (edges included), whichever
// way it is dragged, and takes the whole unit of each: a group through one
// of its lines, a dimension through its line or through its text. A
// window over part of a line catches nothing.
TEST_F(WindowMarkingTest, AWindowOverOneMemberMarksTheWholeUnitInEveryTool)
{
    // Line A's ends where the view's pixels put them: a window through
    // exactly these pixels touches the ends.
    const platform::Point a0 = h.Client(0, 0), a1 = h.Client(40, 0);
    AddTwoLineGroup(h.ModelX(a0), h.ModelY(a0), h.ModelX(a1), 20);
    CEntity* dim = AddDimension(0, DistanceValues, DistanceCodes);
    AddLine(0, 60, 40, 60);
    h.View().RedrawNow();
    const auto dimMembers = MembersOf(dim);
    ASSERT_EQ(dimMembers.size(), 2u);
    const bool lineFirst = dimMembers[0]->type == EntityType::Line;
    const CEntity* dimLine = dimMembers[lineFirst ? 0 : 1];
    const CEntity* dimText = dimMembers[lineFirst ? 1 : 0];
    ASSERT_EQ(dimText->type, EntityType::Text);
    ASSERT_EQ(Values(dimLine, 4), (std::vector<double>{0, 20, 40, 20}));
    ASSERT_EQ(Values(dimText, 3), (std::vector<double>{17, 21, 3}));

    const std::vector<const CEntity*> group = {header, lineA, lineB};
    const struct Case {
        const char* what;
        double x1, y1, x2, y2;
        std::vector<const CEntity*> caught;
    } cases[] = {
        {"line A, dragged up to the right", -5, -5, 45, 5, group},
        {"line A, dragged down to the left", 45, 5, -5, -5, group},
        {"line A, dragged up to the left", 45, -5, -5, 5, group},
        {"half of line A", -5, -5, 20, 5, {}},
    };
    for (const WindowTool& tool : WindowTools()) {
        for (const Case& c : cases) {
            SCOPED_TRACE(tool.name + ": " + c.what);
            tool.choose(h);
            ASSERT_EQ(States(), std::vector<int>(States().size(), 0));
            Window(c.x1, c.y1, c.x2, c.y2);
            for (const CEntity* e : h.Entities()) {
                const bool caught = std::find(c.caught.begin(), c.caught.end(), e) != c.caught.end();
                EXPECT_EQ(e->state, caught ? tool.state : EntityState::Normal) << "type " << e->type;
            }
            // A second window over the same leaves every mark as it is.
            Window(c.x1, c.y1, c.x2, c.y2);
            for (const CEntity* e : c.caught)
                EXPECT_EQ(e->state, tool.state);
            ResetTool();
        }
        SCOPED_TRACE(tool.name + ": a window touching line A's ends");
        tool.choose(h);
        h.MoveAt(a0);
        h.LeftDownAt(a0);
        h.MoveAt(a1, ToolFlags::LButton);
        h.LeftUpAt(a1);
        for (const CEntity* e : group)
            EXPECT_EQ(e->state, tool.state);
        EXPECT_EQ(dim->state, EntityState::Normal);
        ResetTool();
    }
}

// 拡大・縮小 ×2 with a window over line A alone: the group is scaled whole
// about the centre (20, 10) of its box (0, 0)-(40, 20), its reference point
// too; one undo brings it back as it was.
TEST_F(WindowMarkingTest, ScaleOfAGroupCaughtByOneLine)
{
    AddTwoLineGroup();
    CEntity* other = AddLine(0, 60, 40, 60);
    h.View().RedrawNow();
    const auto before = Shapes();
    h.Select(11, 0);
    Window(-5, -5, 45, 5);
    EXPECT_EQ(header->state, EntityState::Marked);
    Scale("2");

    // (x, y) -> (20, 10) + 2·((x, y) - (20, 10)) = (2x - 20, 2y - 10).
    const auto headers = Live(EntityType::GroupHeader);
    ASSERT_EQ(headers.size(), 1u);
    EXPECT_EQ(Values(headers[0], 2), (std::vector<double>{60, 30}));
    std::vector<std::vector<double>> lines;
    for (const CEntity* e : Live(EntityType::Line))
        if (e != other) {
            EXPECT_EQ(e->owner, headers[0]);
            lines.push_back(Values(e, 4));
        }
    std::sort(lines.begin(), lines.end());
    EXPECT_EQ(lines, (std::vector<std::vector<double>>{{-20, -10, 60, -10}, {60, -10, 60, 30}}));
    EXPECT_EQ(Values(other, 4), (std::vector<double>{0, 60, 40, 60}));
    EXPECT_EQ(States(), std::vector<int>(States().size(), 0));

    h.Key(ID_EDIT_UNDO);
    EXPECT_EQ(Shapes(), before);
    EXPECT_EQ(States(), std::vector<int>(States().size(), 0));
}

// The move tool with a window over line A alone and the offsets (10, 5)
// typed: the whole group moves or is copied, or is scaled ×2 and turned 90°
// about the origin before the shift. A move keeps the header where it is
// and its members in it; a copy adds two lines to it. One undo takes it back.
TEST_F(WindowMarkingTest, MoveCopyAndTurnOfAGroupCaughtByOneLine)
{
    AddTwoLineGroup();
    h.View().RedrawNow();
    const auto before = Shapes();
    const struct Case {
        const char* what;
        int item;  // 0 移動, 1 複写
        float scale, angle;
        std::vector<std::vector<double>> lines;
    } cases[] = {
        {"移動", 0, 1.0f, 0.0f, {{10, 5, 50, 5}, {50, 5, 50, 25}}},
        {"複写", 1, 1.0f, 0.0f, {{0, 0, 40, 0}, {10, 5, 50, 5}, {40, 0, 40, 20}, {50, 5, 50, 25}}},
        // (x, y) -> (-2y + 10, 2x + 5).
        {"移動 ×2 90°", 0, 2.0f, 90.0f, {{10, 5, 10, 85}, {10, 85, -30, 85}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        h.Select(12, c.item);
        MoveScale = c.scale;
        MoveAngle = c.angle;
        Window(-5, -5, 45, 5);
        MoveBy(10, 5);
        const auto headers = Live(EntityType::GroupHeader);
        ASSERT_EQ(headers.size(), 1u);
        EXPECT_EQ(Values(headers[0], 2), (std::vector<double>{40, 20}));
        std::vector<std::vector<double>> lines;
        for (const CEntity* e : Live(EntityType::Line)) {
            EXPECT_EQ(e->owner, headers[0]);
            lines.push_back(Values(e, 4));
        }
        std::sort(lines.begin(), lines.end());
        EXPECT_EQ(lines, c.lines);
        EXPECT_EQ(States(), std::vector<int>(States().size(), 0));

        h.Key(ID_EDIT_UNDO);
        EXPECT_EQ(Shapes(), before);
        EXPECT_EQ(States(), std::vector<int>(States().size(), 0));
    }
}

// ストレッチ of line A to 150 with a window over line A alone: B, the
// group's other line, follows A's new end as it does when marked itself.
TEST_F(WindowMarkingTest, StretchOfAGroupCaughtByOneLine)
{
    AddTwoLineGroup(0, 0, 100, 50);
    h.View().RedrawNow();
    const auto before = Shapes();
    h.Select(11, 1);
    Window(-5, -5, 105, 5);
    h.Key(ID_END_SELECTION);
    h.Ui().dialog([](QDialog& d) {
        platform::control<QLineEdit>(&d, CInputNumDlg::IDC_EXPRESSION)->setText(QStringLiteral("150"));
        platform::control<QPushButton>(&d, IDOK)->click();
    });
    h.Click(50, 0);
    std::vector<std::vector<double>> lines;
    for (const CEntity* e : Live(EntityType::Line))
        lines.push_back(Values(e, 4));
    std::sort(lines.begin(), lines.end());
    EXPECT_EQ(lines, (std::vector<std::vector<double>>{{0, 0, 150, 0}, {150, 0, 100, 50}}));
    EXPECT_EQ(States(), std::vector<int>(States().size(), 0));

    h.Key(ID_EDIT_UNDO);
    EXPECT_EQ(Shapes(), before);
}

// A circle of radius 10 at (20, 20) and its 面積 dimension, whose text
// "314.2" of height 4 stands at (40, 20) and reaches (50, 24). 拡大・縮小 ×2:
// a window over both scales them about the centre (30, 20) of the box
// (10, 10)-(50, 30), text included, as clicks on the circle and the text
// do; a window over the text alone scales the dimension about the centre
// (45, 22) of the text's box. One undo brings each back.
TEST_F(WindowMarkingTest, ScaleOfAnAreaDimensionCaughtByItsText)
{
    AddCircle(20, 20, 10);
    CEntity* dim = AddDimension(8, {0, 0, 0, 314.2, 4, 0, 10, 40, 20}, {30, 31, 32, 10, 11, 12, 13, 40, 41});
    h.View().RedrawNow();
    const auto members = MembersOf(dim);
    ASSERT_EQ(members.size(), 1u);
    ASSERT_EQ(members[0]->text, "314.2");
    const auto before = Shapes();

    auto circleAndDimension = [&] {
        const auto circles = Live(EntityType::Circle);
        const auto dims = Live(EntityType::Dimension);
        EXPECT_EQ(circles.size(), 1u);
        EXPECT_EQ(dims.size(), 1u);
        std::vector<std::vector<double>> out;
        if (circles.size() == 1 && dims.size() == 1) {
            out.push_back(Values(circles[0], 3));
            out.push_back(Values(dims[0], 9));
            const auto text = MembersOf(dims[0]);
            EXPECT_EQ(text.size(), 1u);
            if (!text.empty())
                out.push_back(Values(text[0], 4));
        }
        return out;
    };

    const struct Case {
        const char* what;
        std::function<void()> mark;
        std::vector<std::vector<double>> after;
    } cases[] = {
        {"a window over both",
         [&] { Window(5, 5, 55, 35); },
         {{10, 20, 20}, {0, 0, 0, 314.2, 8, 0, 10, 50, 20}, {50, 20, 8, 8}}},
        {"clicks on the circle and the text",
         [&] {
             h.Click(30, 20);
             h.Click(45, 22);
         },
         {{10, 20, 20}, {0, 0, 0, 314.2, 8, 0, 10, 50, 20}, {50, 20, 8, 8}}},
        {"a window over the text",
         [&] { Window(38, 18, 52, 26); },
         {{20, 20, 10}, {0, 0, 0, 314.2, 8, 0, 10, 35, 18}, {35, 18, 8, 8}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        h.Select(11, 0);
        c.mark();
        EXPECT_EQ(members[0]->state, EntityState::Marked);
        Scale("2");
        EXPECT_EQ(circleAndDimension(), c.after);
        EXPECT_EQ(States(), std::vector<int>(States().size(), 0));
        h.Key(ID_EDIT_UNDO);
        EXPECT_EQ(Shapes(), before);
    }
}

// A distance dimension caught by a window over its line alone: moved by
// the typed offsets (10, 5), and scaled ×2 about the centre (20, 22) of the
// box (0, 20)-(40, 24) of its line and its text "40.0" (height 3 at
// (17, 21)). Its members are built anew where the record now is; one undo
// brings the dimension back.
TEST_F(WindowMarkingTest, MoveAndScaleOfADimensionCaughtByItsLine)
{
    AddDimension(0, DistanceValues, DistanceCodes);
    h.View().RedrawNow();
    const auto before = Shapes();

    const struct Case {
        const char* what;
        std::function<void()> run;
        std::vector<double> points;  // Q, P4, P5
        double textHeight;
    } cases[] = {
        {"移動",
         [&] {
             h.Select(12, 0);
             Window(-2, 18, 42, 20.5);
             MoveBy(10, 5);
         },
         {10, 5, 10, 25, 50, 25},
         3},
        {"拡大・縮小",
         [&] {
             h.Select(11, 0);
             Window(-2, 18, 42, 20.5);
             Scale("2");
         },
         // (x, y) -> (2x - 20, 2y - 22).
         {-20, -22, -20, 18, 60, 18},
         6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.run();
        const auto dims = Live(EntityType::Dimension);
        ASSERT_EQ(dims.size(), 1u);
        const std::vector<double> v = Values(dims[0], 18);
        EXPECT_EQ(std::vector<double>(v.begin() + 12, v.end()), c.points);
        EXPECT_EQ(v[4], c.textHeight);
        std::vector<std::vector<double>> memberLines;
        for (const CEntity* e : MembersOf(dims[0]))
            if (e->type == EntityType::Line)
                memberLines.push_back(Values(e, 4));
        EXPECT_EQ(memberLines, (std::vector<std::vector<double>>{{c.points[2], c.points[3], c.points[4], c.points[5]}}));
        // Nothing of the old dimension is left behind.
        EXPECT_EQ(Live(EntityType::Line).size(), 1u);
        EXPECT_EQ(Live(EntityType::Text).size(), 1u);
        EXPECT_EQ(States(), std::vector<int>(States().size(), 0));

        h.Key(ID_EDIT_UNDO);
        EXPECT_EQ(Shapes(), before);
    }
}

} // namespace
