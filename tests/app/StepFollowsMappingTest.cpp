// A step lives in the drawing, not on the screen. Every row of the drawing
// palette, taken one and two steps in, meets a zoom in, a zoom out and a
// scroll; the pointer then goes to where the resting drawing point now
// lies, and the next click goes there.
//
// What that click does is what the screen showed just before it. Drawn at
// the new mapping, what the click changes (what it adds, and what it takes
// away: the part a cut removes) lies on the figures the step showed, or the
// figures lie on it, or one of the records the click makes lies wholly on
// them: a preview may show the whole result (a line's band), less of it (a
// tangent its circle) or a sketch that holds one of its records (the
// dimension line on its preview's far side). A figure left at a pixel of
// the old mapping lies on none of these. The screen holds those figures and
// nothing else: it is the drawing drawn afresh with the figures the tool
// draws now. The steps' clicks land on snap points at the base mapping and
// the next click shares its pixel with the pointer the figures follow, so
// no rounding stands between the preview and the click.
//
// Where the same step taken afresh at the new mapping, by clicks at the
// mapped positions of the same drawing points, holds the very same points of
// the same drawing at the same mapping and shows no pick (a fresh pick
// rounds to other values or finds nothing at some mappings; the scroll
// keys do nothing while a text box is open), its screen is the carried
// step's and its next click makes the same.

#include "StepHarness.h"

#include "view/EntityRenderer.h"
#include "view/ToolList.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace {

// Snap points the clicks take: A's left end, B's top end, the circle's
// top, the box's bottom right and top right corners.
constexpr At SnapA = ALeft, SnapB = BTop, SnapCircle{-1, -2}, SnapBoxBottom{4, -2}, SnapBoxRight = BoxHigh;

// The clicks that take a row's tool one and two steps in; the pointer rests
// at Rest, where no snap point is near, and the next click goes there.
std::vector<At> SnappedStepsOf(int group, int item)
{
    switch (group) {
    case 2:
        if (item == 7)  // 接線: the circle, then a point
            return {SnapCircle, Rest};
        return {SnapA, SnapB};
    case 4:  // circles and arcs: a centre or first point, then another
        return {SnapA, ELeft};
    case 7:
        if (item == 4 || item == 5)  // 半径, 直径
            return {SnapCircle, Rest};
        if (item == 3 || item == 7)  // 周長, 面積: the box's sides
            return {SnapBoxBottom, SnapBoxRight};
        return {SnapA, SnapB};
    case 13:  // hatching and fills: the box's sides
        return {SnapBoxBottom, SnapBoxRight};
    default:
        return {SnapA, SnapB};
    }
}

std::vector<ToolRow> SnappedRows()
{
    std::vector<ToolRow> rows = PaletteRows();
    for (ToolRow& row : rows) {
        row.steps = SnappedStepsOf(row.group, row.item);
        row.command = 0;  // chosen from the palette, as the fresh step is
    }
    return rows;
}

// A change of the view's mapping in the middle of a step.
struct Way {
    const char* name;
    unsigned command;
};
constexpr Way Ways[] = {
    {"拡大", ID_VIEW_ZOOM_IN},
    {"縮小", ID_VIEW_ZOOM_OUT},
    {"スクロール", ID_SCROLL_RIGHT},  // by half the view's height: the resting point stays in sight
};

// How far (in pixels) what a click makes may lie from the figure that
// showed it: a preview circle or arc is laid out about a centre in whole
// pixels, the entity with the rounding of its drawer; a box's band is
// dashed where its sides are solid. A pixel that near the view's edge may
// have its partner beyond it.
constexpr int Reach = 3;
// More pixels of an entity in a row or a column than a figure recolours
// where it crosses it or runs beside it for a while: half a grid step.
constexpr int MarkRun = 20;

class StepFollowsMappingTest : public StepHarness, public ::testing::WithParamInterface<ToolRow> {
protected:
    // A line with width draws its segment too: the band shows that segment,
    // the side lines stand about it.
    void SetUp() override
    {
        StepHarness::SetUp();
        keptCentre_ = DoubleLineCentre;
        DoubleLineCentre = 1;
    }
    void TearDown() override
    {
        DoubleLineCentre = keptCentre_;
        StepHarness::TearDown();
    }
    // The pointer to the resting point: the first move after a click may
    // only take the marker away; the second draws what follows it.
    void Rest_()
    {
        Move(At{Rest.x - 0.1, Rest.y});
        Move(Rest);
    }
    void Take(const Way& way)
    {
        frame->SendCommand(way.command);
        QApplication::processEvents();
        view->Buffer().Validate();
        const platform::Point rest = Client(Rest);
        ASSERT_TRUE(rest.x >= 0 && rest.y >= 0 && rest.x < view->clientW && rest.y < view->clientH)
            << "the resting point stays in sight";
    }

    // Where a step stands before the next click, and what that click makes.
    struct Seen {
        QImage screen;
        QString prompt;
        int points = 0;
        std::vector<double> held;  // the tool's points taken
        std::vector<int16_t> states;
        std::vector<std::vector<double>> values;
        std::vector<std::vector<double>> made;  // after the next click
        ViewMapping mapping;
    };
    Seen Look()
    {
        Seen seen;
        seen.screen = Screen();
        seen.prompt = Prompt();
        seen.points = InputPointCount;
        if (const CDrawTool* tool = FindCurrentTool())
            for (int i = 0; i < std::min(InputPointCount, int(CDrawTool::MaxInputPoints)); ++i) {
                seen.held.push_back(tool->X[i]);
                seen.held.push_back(tool->Y[i]);
            }
        seen.states = States();
        seen.values = Values();
        seen.mapping = view->Mapping();
        return seen;
    }
    static bool NothingPicked(const Seen& s)
    {
        return std::all_of(s.states.begin(), s.states.end(), [](int16_t st) { return st == EntityState::Normal; });
    }
    // True when the step shows some of the drawing's entities in another
    // colour (a pick, a mark): where a fresh pick lands rounds with the
    // mapping. A figure crossing an entity or the grid recolours a few
    // pixels of it; a mark recolours a run along it.
    bool MarksDrawing(const QImage& shown, const QImage& plain)
    {
        std::vector<CEntity*> all;
        for (CEntity* e = doc->list.first; e; e = e->next)
            if (e->type != EntityType::Grid && e->state != EntityState::Deleted)
                all.push_back(e);
        const QImage entities = DrawnAlone(all);
        const QRgb back = Background() | 0xff000000u;
        const int w = shown.width(), h = shown.height();
        std::vector<char> marked(size_t(w) * h, 0);
        for (int y = 0; y < h; ++y) {
            const QRgb* s = reinterpret_cast<const QRgb*>(shown.constScanLine(y));
            const QRgb* p = reinterpret_cast<const QRgb*>(plain.constScanLine(y));
            const QRgb* e = reinterpret_cast<const QRgb*>(entities.constScanLine(y));
            for (int x = 0; x < w; ++x)
                marked[size_t(y) * w + x] = s[x] != p[x] && (e[x] | 0xff000000u) != back;
        }
        const auto at = [&](int x, int y) { return marked[size_t(y) * w + x] != 0; };
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                if (!at(x, y))
                    continue;
                int across = 1, down = 1;
                while (x + across < w && across <= MarkRun && at(x + across, y))
                    ++across;
                while (y + down < h && down <= MarkRun && at(x, y + down))
                    ++down;
                if (across > MarkRun || down > MarkRun)
                    return true;
            }
        return false;
    }
    // Both steps hold the same points of the same drawing.
    static bool SamePoints(const Seen& a, const Seen& b)
    {
        return a.points == b.points && a.held == b.held && a.values == b.values;
    }

    // The records the click added or changed, in list order.
    std::vector<CEntity*> MadeSince(const std::vector<std::pair<const CEntity*, std::vector<double>>>& before) const
    {
        std::vector<CEntity*> made;
        for (CEntity* e = doc->list.first; e; e = e->next) {
            if (e->state == EntityState::Deleted)
                continue;
            const auto was = std::find_if(before.begin(), before.end(), [e](const auto& b) { return b.first == e; });
            if (was == before.end() || was->second != e->values.ToVector())
                made.push_back(e);
        }
        return made;
    }
    std::vector<std::pair<const CEntity*, std::vector<double>>> Records() const
    {
        std::vector<std::pair<const CEntity*, std::vector<double>>> out;
        for (const CEntity* e = doc->list.first; e; e = e->next)
            if (e->state != EntityState::Deleted)
                out.emplace_back(e, e->values.ToVector());
        return out;
    }
    // The records drawn alone, in their own colours, at the view's mapping.
    QImage DrawnAlone(const std::vector<CEntity*>& records)
    {
        const QImage& shown = view->Buffer().Image();
        QImage img(shown.size(), shown.format());
        img.fill(Background());
        platform::PainterDc dc(img);
        dc.SetViewportOrg(-view->FrameScrollX(), -view->FrameScrollY());
        view->ComputeVisibleRect();
        EntityRenderer renderer = view->Renderer(dc);
        for (CEntity* e : records)
            renderer.DrawEntity(e, EntityState::Normal);
        return img;
    }
    QRgb Background() const
    {
        return qRgb(platform::RedOf(view->colors[0]), platform::GreenOf(view->colors[0]),
                    platform::BlueOf(view->colors[0]));
    }
    // What a click changed on the screen: where the drawing drawn afresh
    // after it and the drawing before it differ in what is drawn (a figure
    // added, or taken away as a cut takes the part it removes), in the
    // colours of either; an entity only drawn again in another state (a
    // pick let go) is no change.
    QImage Changed(const QImage& before, const QImage& after) const
    {
        const QRgb back = Background() | 0xff000000u;
        QImage img(after.size(), QImage::Format_RGB32);
        img.fill(Background());
        for (int y = 0; y < img.height(); ++y) {
            const QRgb* b = reinterpret_cast<const QRgb*>(before.constScanLine(y));
            const QRgb* a = reinterpret_cast<const QRgb*>(after.constScanLine(y));
            QRgb* out = reinterpret_cast<QRgb*>(img.scanLine(y));
            for (int x = 0; x < img.width(); ++x)
                if (((a[x] | 0xff000000u) == back) != ((b[x] | 0xff000000u) == back))
                    out[x] = (a[x] | 0xff000000u) == back ? b[x] : a[x];
        }
        return img;
    }
    static bool Blank(const QImage& img, QRgb back)
    {
        for (int y = 0; y < img.height(); ++y) {
            const QRgb* s = reinterpret_cast<const QRgb*>(img.constScanLine(y));
            for (int x = 0; x < img.width(); ++x)
                if ((s[x] | 0xff000000u) != (back | 0xff000000u))
                    return false;
        }
        return true;
    }
    // Pixels (all but the background) of `a` farther than Reach from every
    // pixel of `b`; a pixel of `a` where `plain` shows the drawing counts
    // only when `entities` says so.
    int Apart(const QImage& a, const QImage& b, const QImage& plain, bool entities) const
    {
        const QRgb back = Background() | 0xff000000u;
        const int w = a.width(), h = a.height();
        const auto drawn = [back](const QImage& img, int x, int y) {
            return (reinterpret_cast<const QRgb*>(img.constScanLine(y))[x] | 0xff000000u) != back;
        };
        int n = 0;
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                if (!drawn(a, x, y) || (!entities && drawn(plain, x, y)))
                    continue;
                bool near = x < Reach || y < Reach || x >= w - Reach || y >= h - Reach;
                for (int yy = std::max(0, y - Reach); yy <= std::min(h - 1, y + Reach) && !near; ++yy)
                    for (int xx = std::max(0, x - Reach); xx <= std::min(w - 1, x + Reach) && !near; ++xx)
                        near = drawn(b, xx, yy);
                n += !near;
            }
        }
        return n;
    }
    // The step's figures alone: the screen where it differs from the
    // drawing drawn afresh, on the background.
    QImage Figures(const QImage& shown, const QImage& plain) const
    {
        QImage img(shown.size(), QImage::Format_RGB32);
        img.fill(Background());
        for (int y = 0; y < img.height(); ++y) {
            const QRgb* s = reinterpret_cast<const QRgb*>(shown.constScanLine(y));
            const QRgb* p = reinterpret_cast<const QRgb*>(plain.constScanLine(y));
            QRgb* out = reinterpret_cast<QRgb*>(img.scanLine(y));
            for (int x = 0; x < img.width(); ++x)
                if (s[x] != p[x])
                    out[x] = s[x] == Background() ? ~Background() : s[x];
        }
        return img;
    }

    int16_t keptCentre_ = 0;
};

std::string RowName(const ::testing::TestParamInfo<ToolRow>& info)
{
    return "g" + std::to_string(info.param.group) + "_" + std::to_string(info.param.item);
}

} // namespace

TEST_P(StepFollowsMappingTest, TheNextClickMakesWhatTheCarriedStepShows)
{
    const ToolRow& row = GetParam();
    for (int depth = 1; depth <= 2; ++depth) {
        for (const Way& way : Ways) {
            SCOPED_TRACE(row.name + ", " + std::to_string(depth) + " steps in, " + way.name);
            // The step taken at the base mapping, carried through the change.
            FreshDrawing();
            Choose(row);
            for (int i = 0; i < depth; ++i)
                Click(row.steps[i]);
            Rest_();
            Take(way);
            Rest_();
            Seen carried = Look();
            const QImage plain = Fresh(false);
            const bool marks = MarksDrawing(carried.screen, plain);
            {
                QImage figures = plain.copy();
                platform::PainterDc dc(figures);
                dc.SetViewportOrg(-view->FrameScrollX(), -view->FrameScrollY());
                view->RestoreToolFigures(dc);
                EXPECT_EQ(ToolHarness::DifferingPixels(carried.screen, figures), 0)
                    << "the screen shows the drawing and the step's figures where they lie now";
            }
            const auto before = Records();
            const bool underWay = InputPointCount > 0;
            Click(Rest);
            const std::vector<CEntity*> made = MadeSince(before);
            if (underWay && !made.empty()) {
                const QImage figures = Figures(carried.screen, plain), changed = Changed(plain, Fresh(false));
                const int unshown = Apart(changed, figures, plain, true);
                const int unmade = Apart(figures, changed, plain, false);
                const bool recordShown = std::any_of(made.begin(), made.end(), [&](CEntity* e) {
                    const QImage alone = DrawnAlone({e});
                    return !Blank(alone, Background()) && Apart(alone, figures, plain, true) == 0;
                });
                EXPECT_TRUE(unshown == 0 || unmade == 0 || recordShown)
                    << "what the click changes lies on what the step showed, or that on it, or a record it makes "
                       "lies on it: "
                    << unshown << " pixels of the change lie off the figures, " << unmade
                    << " pixels of the figures off the change";
            }
            carried.made = Values();
            Escape();

            // The same step taken afresh at the new mapping.
            FreshDrawing();
            Choose(row);
            Take(way);
            for (int i = 0; i < depth; ++i)
                Click(row.steps[i]);
            Rest_();
            Seen fresh = Look();
            Click(Rest);
            fresh.made = Values();
            Escape();
            if (SamePoints(carried, fresh) && carried.mapping == fresh.mapping && NothingPicked(carried) &&
                NothingPicked(fresh) && !marks) {
                EXPECT_EQ(carried.prompt, fresh.prompt);
                EXPECT_EQ(ToolHarness::DifferingPixels(carried.screen, fresh.screen), 0)
                    << "the step's figures lie where the fresh step draws them";
                EXPECT_EQ(carried.made, fresh.made) << "the next click makes what the fresh step makes";
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(PaletteRows, StepFollowsMappingTest, ::testing::ValuesIn(SnappedRows()), RowName);
