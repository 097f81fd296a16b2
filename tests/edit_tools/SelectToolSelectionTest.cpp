// Selecting with the selection tool: clicks toggle one unit, windows take
// what lies inside, Ctrl+A takes the current layer; the marks of the group
// sub-modes, the right button, the double click and Reset.

#include "SelectToolFixture.h"

#include "resources/Resource.h"

#include <QApplication>
#include <QPaintEvent>
#include <QRegion>

#include <algorithm>

namespace {

// What the paint events of a widget asked to show, from now on.
class Exposed : public QObject {
public:
    explicit Exposed(QWidget& widget) { widget.installEventFilter(this); }
    QRegion region;

    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            region += static_cast<QPaintEvent*>(event)->region();
        return false;
    }
};

// How far past an entity's pixels its erased area reaches (the view's ten
// pixels and what a paint can draw of it, a pen's width and rounding).
constexpr int Reach = 16;

// The client pixels from p to q, both in, grown by `by` on every side.
QRect Around(platform::Point p, platform::Point q, int by)
{
    return QRect(QPoint(std::min(p.x, q.x), std::min(p.y, q.y)), QPoint(std::max(p.x, q.x), std::max(p.y, q.y)))
        .adjusted(-by, -by, by, by);
}

} // namespace

TEST_F(SelectToolTest, ClickSelectsOneLineAndWindowTakesBoth)
{
    h.Click(50, 0);
    EXPECT_EQ(a->state, EntityState::Selected);
    EXPECT_EQ(b->state, 0);
    EXPECT_EQ(Tool().m_selectState, 1);
    EXPECT_EQ(Tool().m_primary, a);
    EXPECT_EQ(SelectionArmed, 1);

    // A click elsewhere in sub-mode 0 replaces the selection.
    h.Click(50, 50);
    EXPECT_EQ(a->state, 0);
    EXPECT_EQ(b->state, EntityState::Selected);

    h.Click(200, 200);  // nothing there: the press clears it
    EXPECT_EQ(States(), (std::vector<int>{0, 0}));

    Window(-10, -10, 110, 60);
    EXPECT_EQ(States(), (std::vector<int>{3, 3}));
    EXPECT_EQ(Tool().m_primary, nullptr);
    EXPECT_EQ(Tool().m_selectState, 1);
    EXPECT_TRUE(h.ScreenIsFreshRedraw());
}

TEST_F(SelectToolTest, NinePixelsIsAClickTenAWindow)
{
    // Pressed on empty paper between the lines: a click there finds nothing
    // and leaves the tool idle; a window, even an empty one, is a selection.
    struct Case {
        int dx, dy;
        int selectState;
    } cases[] = {{9, 9, 0}, {-9, 9, 0}, {10, 0, 1}, {0, -10, 1}, {10, 10, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.dx << "," << c.dy);
        Tool().Reset(&h.View());
        DragBy(150, 25, c.dx, c.dy);
        EXPECT_EQ(Tool().m_selectState, c.selectState);
        EXPECT_EQ(SelectionArmed, c.selectState);
        EXPECT_EQ(ButtonDownPending, 0);
        EXPECT_EQ(XorPreviewShown, 0);
        // The rubber band is gone from the screen.
        EXPECT_TRUE(h.ScreenIsFreshRedraw());
    }
}

TEST_F(SelectToolTest, ShortDragOnTheSelectionClearsItAndMovesNothing)
{
    Window(-10, -10, 110, 60);
    DragBy(50, 0, 1, 1);
    EXPECT_EQ(States(), (std::vector<int>{0, 0}));
    EXPECT_EQ(a->values, (std::vector<double>{0, 0, 100, 0}));
    EXPECT_EQ(Tool().m_selectState, 0);
    EXPECT_EQ(SelectionArmed, 0);
}

TEST_F(SelectToolTest, AGroupIsSelectedAsOneUnit)
{
    CEntity* c = AddLine(0, 100, 100, 100);
    CEntity* group = AddGroup({a, b});
    h.View().RedrawNow();

    h.Click(50, 0);
    EXPECT_EQ(group->state, EntityState::Selected);
    EXPECT_EQ(b->state, EntityState::Selected);
    EXPECT_EQ(c->state, 0);
    EXPECT_EQ(Tool().m_primary, group);
    EXPECT_EQ(Tool().m_hitEntity, a);

    // A window holding one member takes the whole group.
    Tool().Reset(&h.View());
    Window(-10, 40, 110, 60);
    EXPECT_EQ(States(), (std::vector<int>{3, 3, 0, 3}));
}

TEST_F(SelectToolTest, OnlyTheCurrentLayerIsSelected)
{
    CEntity* other = AddLine(0, 25, 100, 25, 1);
    CEntity* infinite = Add(EntityType::InfiniteLine, {0, 10, 100, 10}, {10, 20, 11, 22});
    h.View().RedrawNow();

    h.Click(50, 25);
    EXPECT_EQ(other->state, 0);
    EXPECT_EQ(Tool().m_selectState, 0);

    Window(-10, -10, 110, 60);
    EXPECT_EQ(other->state, 0);
    EXPECT_EQ(infinite->state, 0);  // never taken by a window
    h.Click(200, 200);
    h.Click(50, 10);  // but taken by a click
    EXPECT_EQ(infinite->state, EntityState::Selected);
}

TEST_F(SelectToolTest, WithTheMagnetOffOnlyWindowsSelect)
{
    MagnetEnabled = 0;
    h.Click(50, 0);
    EXPECT_EQ(a->state, 0);
    Window(-10, -10, 110, 10);
    EXPECT_EQ(a->state, EntityState::Selected);
}

TEST_F(SelectToolTest, SelectAllTakesTheCurrentLayerButNotTheDeleted)
{
    CEntity* other = AddLine(0, 25, 100, 25, 1);
    CEntity* deleted = AddLine(0, 75, 100, 75);
    deleted->state = EntityState::Deleted;
    h.Click(50, 0);

    for (unsigned id : {ID_SELECT_ALL, ID_SELECT_ALL_KEY}) {
        Tool().Reset(&h.View());
        h.Command(id);
        EXPECT_EQ(a->state, EntityState::Selected);
        EXPECT_EQ(b->state, EntityState::Selected);
        EXPECT_EQ(other->state, 0);
        EXPECT_EQ(deleted->state, EntityState::Deleted);
        EXPECT_EQ(h.Doc().list.first->state, 0);  // the grid record
        EXPECT_EQ(Tool().m_primary, nullptr);
        EXPECT_EQ(Tool().m_selectState, 1);
    }
}

// Ctrl+A marks nothing of each entity it selects: what uses the selection
// finds every entity selected, in list order; after one is let go, the
// rest; after a reset and a click, the one clicked.
TEST_F(SelectToolTest, SelectAllMarksNothingAndTheSelectionIsFoundWhole)
{
    for (int i = 0; i < 998; ++i)
        AddLine(0, 100 + 0.1 * i, 10, 100 + 0.1 * i);
    AddLine(0, 25, 100, 25, 1);
    h.Command(ID_SELECT_ALL_KEY);
    EXPECT_EQ(h.Doc().list.SelectedRoom(), 0u);
    std::vector<CEntity*> selected;
    for (CEntity* e = h.Doc().list.first; e; e = e->next)
        if (e->type == EntityType::Line && e->layer == 0)
            selected.push_back(e);
    ASSERT_EQ(selected.size(), 1000u);
    EXPECT_EQ(h.Doc().list.SelectedEntities(), selected);

    h.Doc().list.SetState(b, EntityState::Normal);
    std::erase(selected, b);
    EXPECT_EQ(h.Doc().list.SelectedEntities(), selected);

    Tool().Reset(&h.View());
    EXPECT_TRUE(h.Doc().list.SelectedEntities().empty());
    h.Click(50, 0);
    EXPECT_EQ(h.Doc().list.SelectedEntities(), std::vector<CEntity*>{a});
}

// Select-all leaves the screen as a fresh drawing of the view: nothing of
// the unselected look stays under the selected one (a thick line, a solid
// fill), and each grip is its 6-pixel square, black framed, green at the
// ends, pink at the middle.
TEST_F(SelectToolTest, SelectAllShowsWhatAFreshDrawingShowsGripsAndAll)
{
    h.Doc().list.last->style = 500;  // B thick
    Add(EntityType::Fill, {0, 0, 20, 60, 45, 60, 45, 85, 20, 85}, {0, 0, 10, 20, 10, 20, 10, 20, 10, 20}, 0, nullptr,
        "", 4);
    h.View().RedrawNow();
    h.Command(ID_SELECT_ALL_KEY);
    ASSERT_EQ(a->state, EntityState::Selected);
    const QImage screen = h.Screen();
    EXPECT_EQ(ToolHarness::DifferingPixels(screen, h.FreshRedraw()), 0);

    struct Grip {
        double x, y;
        QRgb inside;
    };
    const Grip grips[] = {{50, 50, qRgb(255, 128, 255)}, {100, 50, qRgb(0, 255, 0)}};
    for (const Grip& g : grips) {
        SCOPED_TRACE(testing::Message() << "grip at " << g.x << ", " << g.y);
        const platform::Point c = h.Client(g.x, g.y);
        for (int y = c.y - 3; y < c.y + 3; ++y)
            for (int x = c.x - 3; x < c.x + 3; ++x) {
                const bool frame = x == c.x - 3 || x == c.x + 2 || y == c.y - 3 || y == c.y + 2;
                EXPECT_EQ(screen.pixel(x, y) & 0xFFFFFFu, frame ? 0u : g.inside & 0xFFFFFFu) << x << ", " << y;
            }
    }
}

TEST_F(SelectToolTest, MarkingSubModesToggleAndArmTheMenu)
{
    for (int16_t subMode : {1, 3, 4}) {
        SCOPED_TRACE(subMode);
        h.Key(ID_ESCAPE_KEY);
        ToolSubMode = subMode;
        h.Click(50, 0);
        h.Click(50, 50);  // marks add up
        EXPECT_EQ(States(), (std::vector<int>{4, 4}));
        EXPECT_EQ(SelectionArmed, 1);
        h.Click(50, 50);  // a second click unmarks
        EXPECT_EQ(States(), (std::vector<int>{4, 0}));
        EXPECT_EQ(Tool().m_primary, b);
        EXPECT_EQ(Tool().m_selectState, 1);

        SelectionArmed = 0;
        Tool().OnRButtonDown(&h.View(), ToolFlags::RButton, nullptr);
        EXPECT_EQ(SelectionArmed, 1);
        Tool().OnRButtonDown(&h.View(), ToolFlags::RButton, nullptr);
        EXPECT_EQ(SelectionArmed, 1);  // not toggled
    }
}

TEST_F(SelectToolTest, ReleaseSubModeMarksOneUnitAndArmsOnlyForGroups)
{
    CEntity* group = AddGroup({a});
    h.View().RedrawNow();
    ToolSubMode = 2;

    h.Click(50, 0);
    EXPECT_EQ(group->state, EntityState::Marked);
    EXPECT_EQ(a->state, EntityState::Marked);
    EXPECT_EQ(SelectionArmed, 1);

    h.Click(50, 50);  // a plain line: marked, the group's mark dropped, no menu
    EXPECT_EQ(group->state, 0);
    EXPECT_EQ(a->state, 0);
    EXPECT_EQ(b->state, EntityState::Marked);
    EXPECT_EQ(SelectionArmed, 0);
}

TEST_F(SelectToolTest, RightButtonAndCancelReset)
{
    Window(-10, -10, 110, 60);
    h.RightClick(200, 200);
    EXPECT_EQ(States(), (std::vector<int>{0, 0}));
    EXPECT_EQ(Tool().m_selectState, 0);

    ToolSubMode = 1;
    Window(-10, -10, 110, 60);
    EXPECT_EQ(States(), (std::vector<int>{4, 4}));
    for (unsigned id : {ID_TOOL_CANCEL, ID_ESCAPE_KEY}) {
        Window(-10, -10, 110, 60);
        h.Key(id);
        EXPECT_EQ(States(), (std::vector<int>{0, 0}));
        EXPECT_EQ(SelectionArmed, 0);
        EXPECT_TRUE(h.ScreenIsFreshRedraw());
    }
}

TEST_F(SelectToolTest, DoubleClickEditsTheEntityThroughTheShellsHook)
{
    std::vector<CEntity*> edited;
    EntityPropertiesEditor = [&](COrvikCadView*, CEntity* e) {
        edited.push_back(e);
        return 1;
    };
    CEntity* group = AddGroup({b});
    (void)group;
    h.View().RedrawNow();

    h.Click(50, 50);
    h.DoubleClick(50, 50);
    EntityPropertiesEditor = nullptr;
    // A member of a group is edited as itself.
    EXPECT_EQ(edited, (std::vector<CEntity*>{b}));
    EXPECT_EQ(States(), (std::vector<int>{0, 0, 0}));
    EXPECT_EQ(Tool().m_selectState, 0);

    // Without the hook nothing opens and nothing breaks.
    h.Click(50, 0);
    h.DoubleClick(50, 0);
    EXPECT_EQ(a->state, 0);
    EXPECT_TRUE(h.Ui().calls().empty());
}

TEST_F(SelectToolTest, DeleteSelectedTakesTheLastClickedUnitIntoUndo)
{
    CEntity* c = AddLine(0, 100, 100, 100);
    AddGroup({a, b});
    Tool().DeleteSelected(&h.View());  // nothing clicked: nothing happens
    EXPECT_EQ(h.Entities().size(), 4u);

    h.Click(50, 100);
    Tool().DeleteSelected(&h.View());
    EXPECT_EQ(h.Entities().size(), 3u);
    EXPECT_EQ(Tool().m_primary, nullptr);

    h.Click(50, 0);  // a member: its group goes with every member
    Tool().DeleteSelected(&h.View());
    EXPECT_TRUE(h.Entities().empty());
    h.Key(ID_EDIT_UNDO);
    EXPECT_EQ(h.Entities().size(), 3u);
    EXPECT_EQ(States(), (std::vector<int>{0, 0, 0}));
    (void)c;
}

// An undo with no step under way is the drawing's alone: the selection the
// user holds stays, also when the undo takes one of its entities away, and
// the redo brings that one back unselected.
TEST_F(SelectToolTest, AnUndoKeepsTheSelection)
{
    h.Select(2, 0);
    h.Click(0, 100);
    h.Click(100, 100);
    ASSERT_EQ(h.Entities(EntityType::Line).size(), 3u);
    h.Select(0, 0);
    Window(-10, -10, 110, 110);
    ASSERT_EQ(States(), (std::vector<int>{3, 3, 3}));

    h.Key(ID_EDIT_UNDO);
    EXPECT_EQ(States(), (std::vector<int>{3, 3}));
    EXPECT_EQ(Tool().m_selectState, 1);
    EXPECT_EQ(SelectionArmed, 1);
    EXPECT_TRUE(h.ScreenIsFreshRedraw());

    h.Key(ID_EDIT_UNDO);
    EXPECT_EQ(States(), (std::vector<int>{3, 3, 0}));
    EXPECT_TRUE(h.ScreenIsFreshRedraw());
}

// Letting go of lines drawn one after another in rows (each area overlapping
// the one before) leaves the screen as a fresh drawing with nothing
// selected, and the widget is told to show the rectangle round them and
// each of the drawing's other lines, not what lies between them.
TEST_F(SelectToolTest, LettingGoOfRowsShowsAFreshDrawingOverTheRectangleRoundThem)
{
    constexpr int Rows = 12, PerRow = 80;
    const auto at = [this](int x, int y) { return GeoPoint{h.ModelX({x, y}), h.ModelY({x, y})}; };
    for (int row = 0; row < Rows; ++row)
        for (int i = 0; i < PerRow; ++i) {
            const GeoPoint from = at(300 + 4 * i, 300 + 5 * row + i % 2);
            const GeoPoint to = at(304 + 4 * i, 300 + 5 * row + (i + 1) % 2);
            AddLine(from.x, from.y, to.x, to.y);
        }
    h.View().RedrawNow();
    h.Command(ID_SELECT_ALL_KEY);
    ASSERT_EQ(h.Entities().back()->state, EntityState::Selected);
    h.Screen();
    QApplication::processEvents();

    Exposed exposed(h.View());
    h.Key(ID_ESCAPE_KEY);
    QApplication::processEvents();
    for (const CEntity* e : h.Entities())
        ASSERT_EQ(e->state, 0);
    EXPECT_TRUE(h.ScreenIsFreshRedraw());
    const QRect rows = Around({300, 300}, {300 + 4 * PerRow, 300 + 5 * Rows}, 0);
    // The fixture's two lines, each where it lies.
    const QRect lines[] = {Around(h.Client(0, 0), h.Client(100, 0), 0), Around(h.Client(0, 50), h.Client(100, 50), 0)};
    const QRegion shown = QRegion(rows) + lines[0] + lines[1];
    EXPECT_TRUE(shown.subtracted(exposed.region).isEmpty());
    QRegion reached;
    for (const QRect& r : {rows, lines[0], lines[1]})
        reached += r.adjusted(-Reach, -Reach, Reach, Reach);
    EXPECT_TRUE(exposed.region.subtracted(reached).isEmpty());
}

// Letting go of a few lines far apart repaints their areas one by one:
// what lies between them is neither drawn again nor shown again.
TEST_F(SelectToolTest, LettingGoOfAFewFarApartRepaintsOnlyTheirAreas)
{
    const auto at = [this](int x, int y) { return GeoPoint{h.ModelX({x, y}), h.ModelY({x, y})}; };
    const GeoPoint p1 = at(40, 500), p2 = at(120, 520), q1 = at(600, 40), q2 = at(700, 60);
    CEntity* c = AddLine(p1.x, p1.y, p2.x, p2.y);
    CEntity* d = AddLine(q1.x, q1.y, q2.x, q2.y);
    h.Doc().list.SetState(c, EntityState::Selected);
    h.Doc().list.SetState(d, EntityState::Selected);
    h.View().RedrawNow();
    h.Screen();
    QApplication::processEvents();

    // A pixel between them that only a repaint would put right.
    h.View().Buffer().Image().setPixel(360, 280, qRgb(255, 0, 255));
    Exposed exposed(h.View());
    h.Key(ID_ESCAPE_KEY);
    QApplication::processEvents();
    EXPECT_EQ(c->state, 0);
    EXPECT_EQ(d->state, 0);
    const QImage screen = h.Screen();
    EXPECT_EQ(screen.pixel(360, 280), qRgb(255, 0, 255));
    EXPECT_EQ(ToolHarness::DifferingPixels(screen, h.FreshRedraw()), 1);
    const QRegion areas = QRegion(Around({40, 500}, {120, 520}, 0)) + Around({600, 40}, {700, 60}, 0);
    EXPECT_TRUE(areas.subtracted(exposed.region).isEmpty());
    const QRegion near = QRegion(Around({40, 500}, {120, 520}, Reach)) + Around({600, 40}, {700, 60}, Reach);
    EXPECT_TRUE(exposed.region.subtracted(near).isEmpty());
}
