// The figures of an editing or annotating step live in the drawing: after a
// zoom or a scroll in the middle of the step, the screen is what the same
// step shows when it is taken afresh at the new mapping (clicks on the same
// drawing points, the pointer resting on the same drawing point), and the
// next click makes what the fresh step's click makes. The steps here reach
// the figures the palette's plain two clicks do not: the move's base point,
// the mirror axis, the dimension line being placed, the cut of a circle,
// the window of 包括処理, the band of a picture.

#include "common/ToolHarness.h"

#include "model/Document.h"
#include "model/EntityList.h"
#include "model/Settings.h"
#include "resources/Resource.h"
#include "view/OrvikCadView.h"
#include "view/ToolState.h"

#include <gtest/gtest.h>

#include <QImage>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace {

// A point in steps of 40 pixels of the base mapping about the middle of the
// view: every one lies on a whole pixel there.
struct At {
    double x, y;
};

// One case: the palette's pair, the actions that take the step to where the
// figures show (clicks and commands), where the pointer rests, whether the
// next click there makes something to compare (a dialog follows the
// others), and whether a click or the next one takes the raw point under
// the pointer (an unsnapped point, the point of a pick on a curve, a
// marking click) rather than a snap point: such a point is the same
// drawing point at a new mapping only after a scroll (a zoom rounds it to
// another pixel), so those cases meet the scroll alone.
struct Action {
    enum Kind { Click, Command } kind;
    At at{0, 0};
    unsigned command = 0;
};
struct Case {
    const char* name;
    int group, item;
    std::vector<Action> steps;
    At rest;
    bool nextClickMakes;
    bool rawPoints = false;
};

Action ClickOn(At a)
{
    return {Action::Click, a, 0};
}
Action Send(unsigned command)
{
    return {Action::Command, {0, 0}, command};
}

// The drawing: lines A (horizontal) and B (vertical) crossing, a circle, a
// line E apart.
constexpr At ALeft{-5, 0}, ARight{-1, 0}, BLow{-3, -2}, BHigh{-3, 3};
constexpr At CircleCentre{2, -2};
constexpr At CircleTop{2, -1};
constexpr At ELeft{1, 2}, ERight{4, 2};

std::vector<Case> Cases()
{
    return {
        {"移動: the base point's cross", 12, 0, {ClickOn(ELeft), Send(ID_END_SELECTION), ClickOn(ERight)}, {0.3, 1.3}, true, true},
        {"複写: the base point's cross", 12, 1, {ClickOn(ELeft), Send(ID_END_SELECTION), ClickOn(ELeft)}, {0.3, 1.3}, true, true},
        {"水平反転移動: the axis", 12, 2, {ClickOn(ELeft), Send(ID_END_SELECTION)}, {0.3, 1.3}, true, true},
        {"垂直反転複写: the axis", 12, 5, {ClickOn(ELeft), Send(ID_END_SELECTION)}, {0.3, 1.3}, true, true},
        {"距離寸法: the band", 7, 0, {ClickOn(ALeft)}, {0.3, 1.3}, false},
        {"距離寸法: the dimension line", 7, 0, {ClickOn(ALeft), ClickOn(BHigh)}, {0.3, 1.3}, true},
        {"水平寸法: the chain", 7, 1, {ClickOn(ALeft), ClickOn(BHigh), ClickOn(ERight)}, {0.3, 1.3}, false},
        {"周長: the leader", 7, 3, {ClickOn(CircleTop)}, {0.3, 1.3}, true, true},
        {"半径: the radius line", 7, 4, {ClickOn(CircleTop)}, {0.3, 1.3}, true},
        {"直径: the diameter", 7, 5, {ClickOn(CircleTop)}, {0.3, 1.3}, false},
        {"直径: the dimension line", 7, 5, {ClickOn(CircleTop), ClickOn(ELeft)}, {0.3, 1.3}, true, true},
        {"角度: the arc", 7, 6, {ClickOn({-4, 0}), ClickOn({-3, 2})}, {-1.7, 1.3}, true, true},
        {"面積: the region", 7, 7, {ClickOn(CircleTop)}, {0.3, 1.3}, false},
        {"クロス削除: the band", 8, 1, {ClickOn({-4, 1})}, {-2, -1}, true, true},
        {"グループ削除: the area", 8, 2, {ClickOn({-4, 1})}, {-2, -1}, false, true},
        {"カット: the line's tick and band", 9, 2, {ClickOn({-4, 0}), ClickOn(ALeft)}, {-2, 0.5}, true, true},
        {"カット: the circle's arc", 9, 2, {ClickOn(CircleTop), ClickOn(CircleTop)}, {1, -3}, true, true},
        {"包括処理: the window", 9, 5, {ClickOn({-4, 1})}, {-2, -1}, true, true},
        {"画像貼付け: the band", 14, 0, {ClickOn(ELeft)}, {3.3, 1.7}, false},
    };
}

// A change of the mapping a user makes in the middle of a step.
struct Change {
    const char* name;
    unsigned command;
};

class EditStepFollowsMappingTest : public ::testing::Test {
protected:
    // What one run shows and makes.
    struct Seen {
        QImage screen;
        QImage afterClick;
        std::vector<std::vector<double>> values;
    };

    // The case taken with the change of mapping made before the step
    // (fresh) or in its middle (carried).
    static Seen Run(const Case& c, const Change& change, bool carried)
    {
        ToolHarness h;
        MagnetEnabled = 1;
        LengthReadoutEnabled = 0;
        const platform::Point middle{400, 300};
        const double ox = h.ModelX(middle), oy = h.ModelY(middle);
        const double unit = h.ModelX({440, 300}) - ox;
        const auto x = [&](At a) { return ox + a.x * unit; };
        const auto y = [&](At a) { return oy + a.y * unit; };
        h.AddValues(EntityType::Line, {x(ALeft), y(ALeft), x(ARight), y(ARight)}, {10, 20, 11, 21});
        h.AddValues(EntityType::Line, {x(BLow), y(BLow), x(BHigh), y(BHigh)}, {10, 20, 11, 21});
        h.AddValues(EntityType::Circle, {x(CircleCentre), y(CircleCentre), unit}, {10, 20, 40});
        h.AddValues(EntityType::Line, {x(ELeft), y(ELeft), x(ERight), y(ERight)}, {10, 20, 11, 21});
        h.View().RedrawNow();

        if (!carried)
            h.Key(change.command);
        h.Select(c.group, c.item);
        for (const Action& a : c.steps) {
            if (a.kind == Action::Click) {
                // The marker comes to the snap point under the pointer
                // before the click takes it.
                h.Move(x({a.at.x + 0.05, a.at.y}), y(a.at));
                h.Move(x(a.at), y(a.at));
                h.Click(x(a.at), y(a.at));
            }
            else
                h.Key(a.command);
        }
        // The first move after a click may only take the marker away.
        h.Move(x({c.rest.x - 0.1, c.rest.y}), y(c.rest));
        h.Move(x(c.rest), y(c.rest));
        if (carried)
            h.Key(change.command);
        h.Move(x({c.rest.x - 0.1, c.rest.y}), y(c.rest));
        h.Move(x(c.rest), y(c.rest));
        Seen seen;
        seen.screen = h.Screen();
        if (c.nextClickMakes) {
            h.Click(x(c.rest), y(c.rest));
            for (const CEntity* e : h.Entities())
                if (e->state != EntityState::Deleted)
                    seen.values.push_back(e->values.ToVector());
            std::sort(seen.values.begin(), seen.values.end());
            seen.afterClick = h.Screen();
        }
        h.Key(ID_ESCAPE_KEY);
        return seen;
    }
};

TEST_F(EditStepFollowsMappingTest, FiguresAndNextClickAsAFreshStepAtTheNewMapping)
{
    const Change changes[] = {{"拡大", ID_VIEW_ZOOM_IN}, {"縮小", ID_VIEW_ZOOM_OUT}, {"スクロール", ID_SCROLL_UP}};
    for (const Case& c : Cases()) {
        for (const Change& change : changes) {
            if (c.rawPoints && change.command != ID_SCROLL_UP)
                continue;
            SCOPED_TRACE(std::string(c.name) + ", " + change.name);
            const Seen fresh = Run(c, change, false);
            const Seen carried = Run(c, change, true);
            EXPECT_EQ(ToolHarness::DifferingPixels(carried.screen, fresh.screen), 0)
                << "the figures lie where the fresh step draws them";
            EXPECT_EQ(carried.values, fresh.values) << "the next click makes what the fresh step makes";
            EXPECT_EQ(ToolHarness::DifferingPixels(carried.afterClick, fresh.afterClick), 0);
        }
    }
}

} // namespace
