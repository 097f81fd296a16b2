// The paint of the screen leaves out the selected lines' grips that later
// grips cover whole, and the lines that lie whole under later grips. What it
// shows must be, pixel for pixel, what the two passes show drawing every
// line and every grip as it comes: crowded grips of short lines, grips apart
// on long ones, lines cut at the view's edge, dashed and thick lines,
// unselected lines between them, group members, other kinds' grips, another
// layer's selected lines and the grid.

#include "DrawingViewFixture.h"

#include "model/SnapPointList.h"

#include <optional>
#include <random>

namespace {

struct Mapping {
    const char* name;
    double zoom;
    double scrollX, scrollY;
};

class GripPlanTest : public DrawingViewTest, public ::testing::WithParamInterface<Mapping> {
protected:
    void SetUp() override
    {
        DrawingViewTest::SetUp();
        keptRange = ShowDrawingRange;
        keptOrigin = ShowOriginMark;
        ShowDrawingRange = ShowOriginMark = 0;
        view->zoom = GetParam().zoom;
        view->scrollX = static_cast<int>(GetParam().scrollX);
        view->scrollY = static_cast<int>(GetParam().scrollY);
        view->ComputeVisibleRect();
    }
    void TearDown() override
    {
        ShowDrawingRange = keptRange;
        ShowOriginMark = keptOrigin;
        DrawingViewTest::TearDown();
    }

    // Short lines crowded together, long ones across and beyond the view,
    // and the other kinds among them; every entity but every seventh is
    // selected, after its snap points are registered (the midpoint grips).
    void CrowdedDrawing()
    {
        std::mt19937 rng(98);
        std::uniform_real_distribution<double> crowd(30, 170), near(-2.5, 2.5), far(-150, 550), wide(-300, 300);
        const int16_t styles[] = {0, 0, 0, 0, 100, 200, 300, 400, 500, 600};
        for (int i = 0; i < 3000; ++i) {
            if (i % 10 == 9) {
                const double x = far(rng), y = far(rng);
                Add(EntityType::Line, 0, styles[(i / 10) % 10], {10, 20, 11, 22},
                    {x, y, x + wide(rng), y + wide(rng)}, 0x0000FF * (i % 3 == 0));
            } else {
                const double x = crowd(rng), y = crowd(rng);
                Add(EntityType::Line, 0, styles[(i / 100) % 10], {10, 20, 11, 22},
                    {x, y, x + near(rng), y + near(rng)}, 0, {}, {}, int16_t(i % 11 == 0 ? 1 : 0));
            }
            if (i == 500)
                Add(EntityType::Circle, 0, 0, {10, 20, 40}, {100, 90, 30}, 0xFF0000);
            if (i == 900)
                Add(EntityType::Text, 0, 0, {10, 20, 40, 41, 50}, {60, 60, 12, 6, 0}, 0x008000, "GRIP", "Sans");
            if (i == 1300)
                Add(EntityType::Polygon, 0, 0, {}, {40, 40, 120, 50, 80, 140}, 0x808000);
            if (i == 1700) {
                // A group of two short lines and a long one.
                CEntity* header = Add(EntityType::GroupHeader, 0, 0, {10, 20, 10, 20}, {0, 0, 1, 0});
                const int16_t codes[] = {10, 20, 11, 22};
                const double pieces[3][4] = {{90, 90, 91, 92}, {92, 90, 90, 91}, {20, 200, 380, 20}};
                for (const auto& v : pieces)
                    ASSERT_EQ(doc->list.AddChildEntity({EntityType::Line, 0, 0, 0, 4}, codes, 0, v, {}, {}, header),
                              0);
            }
        }
        AddGrid(10);
        view->layerState[1] = 2;
        doc->RebuildSnapPoints();
        int n = 0;
        for (CEntity* e = doc->list.first; e; e = e->next)
            if (e->type != EntityType::Grid && ++n % 7 != 0)
                doc->list.SetState(e, EntityState::Selected);
    }

    // A line whose two end grips overlap, two pixels apart, and that shows
    // no midpoint grip (its points took its selected state, as an edit
    // leaves those of an entity selected meanwhile): its first grip lies
    // under its own second one and a later line's grip, its second under
    // its first and another later line's. Drawn in order, the second shows
    // over the first.
    void EndGripsOverEachOther()
    {
        const auto x = [this](int px) { return view->XToModel(px); };
        const auto y = [this](int py) { return view->YToModel(py); };
        CEntity* both = AddLine(x(200), y(150), x(202), y(150));
        AddLine(x(196), y(150), x(196), y(250));
        AddLine(x(206), y(150), x(206), y(250));
        doc->RebuildSnapPoints();
        for (CEntity* e = doc->list.first; e; e = e->next)
            doc->list.SetState(e, EntityState::Selected);
        doc->snaps.SetEntityPointState(both, EntityState::Selected);
    }

    // Lines drawn one after another along rows a pixel and a bit apart, as
    // a drawing made line by line shows whole: each grip peeks out past the
    // squares drawn after it by a strip a pixel wide, and only that strip
    // of it is drawn.
    void Rows()
    {
        const double perPixel = (view->XToModel(1000) - view->XToModel(0)) / 1000;
        const auto x = [&](double px) { return view->XToModel(0) + px * perPixel; };
        const auto y = [&](double py) { return view->YToModel(0) - py * perPixel; };
        for (int row = 0; row < 30; ++row)
            for (int i = 0; i < 120; ++i) {
                const double top = 30 + row * 2.6;
                AddLine(x(20 + i * 1.53), y(top + (i % 2) * 0.55), x(20 + (i + 1) * 1.53), y(top + ((i + 1) % 2) * 0.55));
            }
        doc->RebuildSnapPoints();
        for (CEntity* e = doc->list.first; e; e = e->next)
            doc->list.SetState(e, EntityState::Selected);
    }

    // The paint of the screen on a sheet of the background colour (clipped
    // to `clip` when it is given).
    QImage Painted(std::optional<platform::Rect> clip = {})
    {
        QImage image(Width, Height, QImage::Format_RGB32);
        image.fill(Rgb(view->colors[0]));
        platform::PainterDc dc(image);
        if (clip)
            dc.IntersectClipRect(clip->left, clip->top, clip->right, clip->bottom);
        view->OnDraw(dc);
        return image;
    }
    // The two passes, every grip drawn as it comes.
    QImage EveryGrip(std::optional<platform::Rect> clip = {})
    {
        QImage image(Width, Height, QImage::Format_RGB32);
        image.fill(Rgb(view->colors[0]));
        platform::PainterDc dc(image);
        if (clip)
            dc.IntersectClipRect(clip->left, clip->top, clip->right, clip->bottom);
        view->DrawAll(dc, 0);
        view->DrawAll(dc, 1);
        return image;
    }
    static int Differing(const QImage& a, const QImage& b)
    {
        int differing = 0;
        for (int y = 0; y < Height; ++y)
            for (int x = 0; x < Width; ++x)
                differing += a.pixel(x, y) != b.pixel(x, y);
        return differing;
    }

    int16_t keptRange = 0, keptOrigin = 0;
};

} // namespace

TEST_P(GripPlanTest, ThePaintShowsWhatDrawingEveryGripShows)
{
    CrowdedDrawing();
    const QImage painted = Painted();  // first: the paint takes the drawing's colours
    const QImage every = EveryGrip();
    ASSERT_GT(CountColour(every, 0x00FF00), 1000);  // grips
    ASSERT_GT(CountColour(every, 0xFF80FF), 200);   // midpoint grips
    EXPECT_EQ(Differing(painted, every), 0);
}

TEST_P(GripPlanTest, ThePaintShowsTheSecondGripOverTheFirst)
{
    EndGripsOverEachOther();
    const QImage painted = Painted();
    const QImage every = EveryGrip();
    EXPECT_EQ(Differing(painted, every), 0);
}

TEST_P(GripPlanTest, ThePaintDrawsOnlyWhatShowsOfGripsInRows)
{
    Rows();
    // Whole, and in a part cutting the rows and their squares.
    for (const std::optional<platform::Rect> clip : {std::optional<platform::Rect>{},
                                                      std::optional<platform::Rect>{{61, 47, 143, 88}}}) {
        const QImage painted = Painted(clip);
        const QImage every = EveryGrip(clip);
        ASSERT_GT(CountColour(every, clip ? 0x000000 : 0xFF80FF), 0);  // squares' rings; the last row's insides
        EXPECT_EQ(Differing(painted, every), 0) << (clip ? "in a part" : "whole");
    }
}

TEST_P(GripPlanTest, ThePaintLeavesOutMostOfTheCrowdedGrips)
{
    CrowdedDrawing();
    platform::RecordingDc painted(Width, Height);
    view->OnDraw(painted);
    const std::size_t squares = Only(painted.Records(), "Rectangle").size();
    const std::size_t every = Only(Record(), "Rectangle").size();
    ASSERT_GT(every, 4000u);
    // Shown at 1:1 or smaller most grips lie under later ones; larger, fewer.
    EXPECT_LT(squares, GetParam().zoom <= 1 ? every / 2 : every);
}

INSTANTIATE_TEST_SUITE_P(Mappings, GripPlanTest,
                         ::testing::Values(Mapping{"Crowded", 1.0, 0, 0}, Mapping{"Halved", 0.5, 0, 0},
                                           Mapping{"Scrolled", 2.0, 60, -40}),
                         [](const auto& info) { return std::string(info.param.name); });
