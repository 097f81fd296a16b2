// The view's display commands on a real view: zoom steps and bands, fit
// all, the origin mark, scrolling and the re-layout after a paper change.

#include "common/ToolHarness.h"

#include "resources/Resource.h"

#include <cmath>

namespace {

class DisplayCommandsTest : public ::testing::Test {
protected:
    void SetUp() override { h = std::make_unique<ToolHarness>(); }
    void TearDown() override { h.reset(); }

    COrvikCadView& V() { return h->View(); }
    // Builds a plain record from its values alone: the first four values take codes 10, 20, 11, 22
    // and any further value takes its own index (a polygon's fifth value gets code 4). It requires
    // AddEntity to return 0, registers the new record's snap points, and returns list.last, which
    // is the record just appended.
    CEntity* Add(int16_t type, std::vector<double> v, std::string text = {})
    {
        std::vector<int16_t> codes;
        const int16_t pairs[] = {10, 20, 11, 22};
        for (std::size_t i = 0; i < v.size(); ++i)
            codes.push_back(i < 4 ? pairs[i] : int16_t(i));
        EntityHeader eh{type, 0, 0, 0, static_cast<int16_t>(v.size())};
        EXPECT_EQ(h->Doc().list.AddEntity(eh, codes.data(), 0, v.data(), text), 0);
        h->Doc().snaps.AddEntityPoints(h->Doc().list.last);
        return h->Doc().list.last;
    }
    struct Window {
        double x0, y0, x1, y1;
    };
    // A copy of the view's model window corners, so one state can be compared with a later one.
    Window W() { return {V().windowX0, V().windowY0, V().windowX1, V().windowY1}; }

    std::unique_ptr<ToolHarness> h;
};

} // namespace

TEST_F(DisplayCommandsTest, PageUpThenPageDownDoesNotRestoreTheWindow)
{
    const Window w0 = W();
    // The expected zoom-in step is 0.05f widened to double, so the check matches the view's
    // single-precision factor exactly rather than the double 0.05.
    const double f = static_cast<double>(0.05f);
    ASSERT_TRUE(h->Key(ID_ZOOM_IN_KEY));
    const double ex = (w0.x1 - w0.x0) * f, ey = (w0.y1 - w0.y0) * f;
    const Window w1 = W();
    EXPECT_DOUBLE_EQ(w1.x0, w0.x0 + ex);
    EXPECT_DOUBLE_EQ(w1.x1, w0.x1 - ex);
    EXPECT_DOUBLE_EQ(w1.y0, w0.y0 + ey);
    EXPECT_DOUBLE_EQ(w1.y1, w0.y1 - ey);
    EXPECT_GT(V().zoom, 0);

    // Zooming out grows each side by 5% of the already shrunk width, so the window does not
    // return: a width of 100 becomes 90 after zooming in, then 90 + 2 × 4.5 = 99 after zooming
    // out.
    ASSERT_TRUE(h->Key(ID_ZOOM_OUT_KEY));
    const Window w2 = W();
    EXPECT_DOUBLE_EQ(w2.x0, w1.x0 - (w1.x1 - w1.x0) * 0.05);
    EXPECT_DOUBLE_EQ(w2.x1, w1.x1 + (w1.x1 - w1.x0) * 0.05);
    EXPECT_NE(w2.x0, w0.x0);
    EXPECT_NE(w2.y1, w0.y1);
    // The window's centre lands in the middle of the client.
    const double cx = (w2.x1 - w2.x0) * 0.5 + w2.x0;
    EXPECT_NEAR(V().XToDevice(cx), V().clientW / 2, 1);
    EXPECT_TRUE(h->ScreenIsFreshRedraw());
}

TEST_F(DisplayCommandsTest, ZoomInStopsBeforeDeviceCoordinatesRunOut)
{
    // A window of a hundredth of a millimetre far from the origin, then
    // zoom steps until the view refuses them.
    V().windowX0 = 200;
    V().windowX1 = 200.01;
    V().windowY0 = 100;
    V().windowY1 = 100.0075;
    h->Key(ID_VIEW_ZOOM_IN);
    double last = 0;
    int steps = 0;
    // The loop ends as soon as a zoom step leaves the zoom unchanged; the 60-step bound only keeps
    // the test from running forever.
    for (; steps < 60 && V().zoom != last; ++steps) {
        last = V().zoom;
        h->Key(ID_VIEW_ZOOM_IN);
    }
    EXPECT_LT(steps, 60);
    EXPECT_TRUE(std::isfinite(V().zoom));
    // The farthest window coordinate converted to device units must stay under the limit checked
    // on the next line, showing the view refused further steps in time.
    const double far = std::max(std::fabs(V().windowX1), std::fabs(V().windowY1)) * V().zoom / V().scale;
    EXPECT_LT(far, 134217728.0);
    // The point under the centre still maps to the middle of the client.
    const double cx = (V().windowX0 + V().windowX1) * 0.5;
    EXPECT_NEAR(V().XToDevice(cx), V().clientW / 2, 2);
}

TEST_F(DisplayCommandsTest, BandDrawnUpLeftZoomsOutByHalf)
{
    const Window w0 = W();
    ASSERT_TRUE(h->Key(ID_VIEW_ZOOM_BOX));
    // Mouse mode 1 waits for the first corner, 2 means the band follows the mouse, and 0 means the
    // command has ended.
    EXPECT_EQ(V().mouseMode, 1);
    h->LeftDownAt({500, 400});
    h->LeftUpAt({500, 400});
    EXPECT_EQ(V().mouseMode, 2);
    h->MoveAt({300, 200});
    EXPECT_FALSE(h->ScreenIsFreshRedraw());  // the band is on screen
    h->LeftDownAt({300, 200});
    h->LeftUpAt({300, 200});
    EXPECT_EQ(V().mouseMode, 0);
    const Window w = W();
    // A band drawn up-left zooms out: each side moves out by half the old width, so a width of 100
    // becomes 200 around the same centre.
    EXPECT_DOUBLE_EQ(w.x0, w0.x0 - (w0.x1 - w0.x0) * 0.5);
    EXPECT_DOUBLE_EQ(w.x1, w0.x1 + (w0.x1 - w0.x0) * 0.5);
    EXPECT_DOUBLE_EQ(w.y0, w0.y0 - (w0.y1 - w0.y0) * 0.5);
    EXPECT_TRUE(h->ScreenIsFreshRedraw());
}

TEST_F(DisplayCommandsTest, BandDownRightZoomsToTheBoxAndTinyBandsAreIgnored)
{
    // The model corners are read before zooming. Device y grows downward, so the upper pixel row
    // 100 gives windowY1 and the lower row 250 gives windowY0.
    const double mx0 = h->ModelX({100, 100}), my1 = h->ModelY({100, 100});
    const double mx1 = h->ModelX({300, 250}), my0 = h->ModelY({300, 250});
    h->Key(ID_VIEW_ZOOM_BOX);
    h->LeftDownAt({100, 100});
    h->LeftUpAt({100, 100});
    h->MoveAt({300, 250});
    h->LeftDownAt({300, 250});
    h->LeftUpAt({300, 250});
    EXPECT_NEAR(V().windowX0, mx0, 1e-9);
    EXPECT_NEAR(V().windowX1, mx1, 1e-9);
    EXPECT_NEAR(V().windowY0, my0, 1e-9);
    EXPECT_NEAR(V().windowY1, my1, 1e-9);
    EXPECT_TRUE(h->ScreenIsFreshRedraw());

    // A band of 9 pixels or less in one direction only erases itself.
    const Window w0 = W();
    // The band is 9 pixels wide (100 to 109), so the window is left unchanged and only the band is
    // erased.
    h->Key(ID_VIEW_ZOOM_BOX);
    h->LeftDownAt({100, 100});
    h->LeftUpAt({100, 100});
    h->MoveAt({109, 300});
    h->LeftDownAt({109, 300});
    h->LeftUpAt({109, 300});
    EXPECT_EQ(W().x0, w0.x0);
    EXPECT_EQ(W().y1, w0.y1);
    EXPECT_TRUE(h->ScreenIsFreshRedraw());
}

TEST_F(DisplayCommandsTest, RightButtonWhileLeftHeldStartsABand)
{
    // Pressing the right button while the left is held enters band mode directly, without the
    // zoom-box command.
    h->LeftDownAt({400, 300});
    h->RightDownAt({400, 300});
    EXPECT_EQ(V().mouseMode, 2);
    h->MoveAt({200, 150});
    h->LeftUpAt({200, 150});  // up-left: zoom out, the band gone
    h->RightUpAt({200, 150});
    EXPECT_EQ(V().mouseMode, 0);
    EXPECT_TRUE(h->ScreenIsFreshRedraw());
}

TEST_F(DisplayCommandsTest, FitAllCountsLinesButNotInfiniteLinesOrImages)
{
    // Only the line counts toward the fit. The infinite lines and the image lie far outside it and
    // must not widen the window.
    Add(EntityType::Line, {10, 20, 110, 70});
    Add(EntityType::InfiniteLine, {-5000, -5000, 9000, 9000});
    Add(EntityType::HorizontalInfiniteLine, {-8000, 30, 8000, 30});
    Add(EntityType::Image, {3000, 3000, 4000, 3500}, "/nowhere/picture.png");
    const double zoomBefore = V().zoom;
    ASSERT_TRUE(h->Key(ID_VIEW_FIT_ALL));
    // The margin is 5 pixels at the zoom before fitting, converted to model units through the
    // scale.
    const double m = 5 / zoomBefore * V().scale;
    EXPECT_DOUBLE_EQ(V().windowX0, 10 - m);
    EXPECT_DOUBLE_EQ(V().windowX1, 110 + m);
    EXPECT_DOUBLE_EQ(V().windowY0, 20 - m);
    EXPECT_DOUBLE_EQ(V().windowY1, 70 + m);
    EXPECT_EQ(V().mouseMode, 0);
    EXPECT_TRUE(h->ScreenIsFreshRedraw());
}

TEST_F(DisplayCommandsTest, FitAllOnAThinDrawingOnlyResetsTheScrollSizes)
{
    // The drawing is only 0.01 high, so fitting leaves the window untouched.
    Add(EntityType::Line, {10, 20, 110, 20.01});
    const Window w0 = W();
    h->Key(ID_VIEW_FIT_ALL);
    EXPECT_EQ(W().x0, w0.x0);
    EXPECT_EQ(W().y1, w0.y1);
}

// The origin mark stands at the drawing origin, from which every coordinate
// counts, on a sheet at zero and on one laid elsewhere (an imported
// drawing's); switching it off repaints only its square.
TEST_F(DisplayCommandsTest, OriginMarkOffRepaintsOnlyItsSquare)
{
    ASSERT_EQ(ShowOriginMark, 1);
    const double sheets[][2] = {{0, 0}, {-100, -60}};
    for (const auto& sheet : sheets) {
        SCOPED_TRACE(sheet[0]);
        COrvikCadDoc& d = h->Doc();
        // The sheet keeps its width and height and is moved so that its lower corner sits at the
        // case's offset.
        const double w = d.ExtentsMax[0] - d.ExtentsMin[0], hgt = d.ExtentsMax[1] - d.ExtentsMin[1];
        d.ExtentsMin = {sheet[0], sheet[1], 0};
        d.ExtentsMax = {sheet[0] + w, sheet[1] + hgt, 0};
        // The view is laid out again on the moved sheet before the before-image is taken.
        V().ResetToBaseView(1);
        const QImage before = h->Screen();
        h->Key(ID_VIEW_ORIGIN_MARK);
        EXPECT_EQ(ShowOriginMark, 0);
        const QImage after = h->Screen();
        const platform::Point o = h->Client(d.DrawingOrigin[0], d.DrawingOrigin[1]);
        int changed = 0, outside = 0;
        for (int y = 0; y < after.height(); ++y)
            for (int x = 0; x < after.width(); ++x)
                if (after.pixel(x, y) != before.pixel(x, y)) {
                    ++changed;
                    // A changed pixel more than 15 pixels from the origin's client position, in
                    // either direction, would mean the repaint reached beyond the mark's square.
                    outside += std::abs(x - o.x) > 15 || std::abs(y - o.y) > 15;
                }
        EXPECT_GT(changed, 0);  // the cross went away
        EXPECT_EQ(outside, 0);
        EXPECT_TRUE(h->ScreenIsFreshRedraw());

        // Switching the mark back on must restore the exact pixels seen before it was switched
        // off.
        h->Key(ID_VIEW_ORIGIN_MARK);
        EXPECT_EQ(ShowOriginMark, 1);
        EXPECT_EQ(ToolHarness::DifferingPixels(h->Screen(), before), 0);
    }
}

// The checks expect an up step of a quarter of the client width and a left step of half the client
// height. While the text box is open, the arrow keys do not scroll.
TEST_F(DisplayCommandsTest, ArrowKeysScrollByTheOddFractionsUnlessTheTextBoxIsOpen)
{
    const int sx = V().scrollX, sy = V().scrollY;
    h->Key(ID_SCROLL_UP);
    EXPECT_EQ(V().scrollY, sy - V().clientW / 4);
    h->Key(ID_SCROLL_DOWN);
    EXPECT_EQ(V().scrollY, sy);
    h->Key(ID_SCROLL_LEFT);
    EXPECT_EQ(V().scrollX, sx + V().clientH / 2);
    h->Key(ID_SCROLL_RIGHT);
    EXPECT_EQ(V().scrollX, sx);
    TextBoxOpen = 1;
    h->Key(ID_SCROLL_UP);
    h->Key(ID_SCROLL_LEFT);
    EXPECT_EQ(V().scrollY, sy);
    EXPECT_EQ(V().scrollX, sx);
    // TextBoxOpen is a global, so it is set back for later tests.
    TextBoxOpen = 0;
}

TEST_F(DisplayCommandsTest, PaperScaleChangeMovesOriginAndEntities)
{
    // A3 landscape at 1:1.
    COrvikCadDoc& d = h->Doc();
    d.header.paperIndex = 3;
    d.header.orientation = 0;
    d.header.scale = 1;
    d.ViewUpdateRequest = 2;
    V().OnUpdate(nullptr, 0);
    EXPECT_DOUBLE_EQ(d.DrawingOrigin[0], 210);
    EXPECT_DOUBLE_EQ(d.DrawingOrigin[1], 148.5);
    CEntity* line = Add(EntityType::Line, {200, 140, 230, 160});
    CEntity* point = Add(EntityType::Point, {0, 0});

    // Doubling the scale doubles the origin and the sheet to 840 by 594. Entity coordinates shift
    // by the origin's move instead of being scaled: the line's start (200, 140) becomes (200 +
    // 210, 140 + 148.5) = (410, 288.5), and the point at (0, 0) lands on the old origin.
    d.header.scale = 2;
    V().OnUpdate(nullptr, 0);
    EXPECT_DOUBLE_EQ(V().scale, 2);
    EXPECT_EQ(ScaleDenominator, 2);
    EXPECT_DOUBLE_EQ(d.DrawingOrigin[0], 420);
    EXPECT_DOUBLE_EQ(d.DrawingOrigin[1], 297);
    EXPECT_DOUBLE_EQ(d.ExtentsMax[0], d.ExtentsMin[0] + 840);
    EXPECT_DOUBLE_EQ(d.ExtentsMax[1], d.ExtentsMin[1] + 594);
    EXPECT_DOUBLE_EQ(line->values[0], 410);
    EXPECT_DOUBLE_EQ(line->values[1], 288.5);
    EXPECT_DOUBLE_EQ(line->values[2], 440);
    EXPECT_DOUBLE_EQ(line->values[3], 308.5);
    EXPECT_DOUBLE_EQ(point->values[0], 210);
    EXPECT_DOUBLE_EQ(point->values[1], 148.5);
    // The snap points moved with them.
    EXPECT_NE(d.snaps.FindNearest(410, 288.5, 0.001), nullptr);
    EXPECT_EQ(d.snaps.FindNearest(200, 140, 0.001), nullptr);
}

TEST_F(DisplayCommandsTest, InvalidateEntityErasesPolygonsAndLeavesDimensionOwnersAlone)
{
    CEntity* polygon = Add(EntityType::Polygon, {100, 100, 150, 100, 120, 140});
    // Taking the screen first flushes pending paints, so HasInvalid then reflects only the
    // InvalidateEntity call.
    h->Screen();
    V().InvalidateEntity(polygon);
    EXPECT_TRUE(V().Buffer().HasInvalid());
    h->Screen();
    // A dimension record on the stack and outside the list; invalidating it must mark nothing.
    CEntity owner;
    owner.type = EntityType::Dimension;
    V().InvalidateEntity(&owner);
    EXPECT_FALSE(V().Buffer().HasInvalid());
}

TEST_F(DisplayCommandsTest, GridSwitchAndGridBarSettings)
{
    // The list's first record is the grid. Its subtype holds the shown flag, which the grid switch
    // toggles between 0 and 1 and copies to parameters.GridShown.
    CEntity* grid = h->Doc().list.first;
    ASSERT_EQ(grid->type, EntityType::Grid);
    const int16_t shown = grid->subtype;
    h->Key(ID_VIEW_GRID);
    EXPECT_EQ(grid->subtype, shown ? 0 : 1);
    EXPECT_EQ(h->Doc().parameters.GridShown, grid->subtype);
    EXPECT_TRUE(h->ScreenIsFreshRedraw());
    h->Key(ID_VIEW_GRID);
    EXPECT_EQ(grid->subtype, shown);

    // With change kind 0, apply grid stores the pitch in values[2]. With kind 1, it sets the style
    // from line type and grid kind: line type 2 and kind 1 give 201.
    GridChangeKind = 0;
    GridPitch = 12.5f;
    h->Key(ID_APPLY_GRID);
    EXPECT_DOUBLE_EQ(grid->values[2], 12.5);
    GridChangeKind = 1;
    GridLineType = 2;
    GridKind = 1;
    h->Key(ID_APPLY_GRID);
    EXPECT_EQ(grid->style, 201);
    EXPECT_TRUE(h->ScreenIsFreshRedraw());
    // These are globals, so they are put back for later tests.
    GridChangeKind = 0;
    GridLineType = 0;
    GridKind = 0;
}

TEST_F(DisplayCommandsTest, DrawingRangeSwitchDrawsAndErasesTheFrame)
{
    ASSERT_EQ(ShowDrawingRange, 1);
    const QImage with = h->Screen();
    // Switching the drawing range off must change pixels, and switching it on again must restore
    // them exactly.
    h->Key(ID_VIEW_DRAWING_RANGE);
    EXPECT_EQ(ShowDrawingRange, 0);
    EXPECT_NE(ToolHarness::DifferingPixels(h->Screen(), with), 0);
    EXPECT_TRUE(h->ScreenIsFreshRedraw());
    h->Key(ID_VIEW_DRAWING_RANGE);
    EXPECT_EQ(ShowDrawingRange, 1);
    EXPECT_EQ(ToolHarness::DifferingPixels(h->Screen(), with), 0);
}

TEST_F(DisplayCommandsTest, SwitchesToggleAndReportTheirChecks)
{
    struct Case {
        unsigned id;
        int16_t* value;
    };
    // Each switch toggles its global, reports that value as its check through OnCmdMsg, and a
    // second press restores the original value.
    for (const Case c : {Case{ID_VIEW_MAGNET, &MagnetEnabled}, Case{ID_VIEW_LENGTH_READOUT, &LengthReadoutEnabled}}) {
        const int16_t before = *c.value;
        h->Key(c.id);
        EXPECT_EQ(*c.value, before ? 0 : 1);
        CCmdUI ui(c.id);
        EXPECT_TRUE(V().OnCmdMsg(c.id, &ui));
        EXPECT_EQ(ui.m_nCheck, *c.value ? 1 : 0);
        h->Key(c.id);
        EXPECT_EQ(*c.value, before);
    }
    CCmdUI box(ID_VIEW_ZOOM_BOX);
    h->Key(ID_VIEW_ZOOM_BOX);
    V().OnCmdMsg(ID_VIEW_ZOOM_BOX, &box);
    EXPECT_EQ(box.m_nCheck, 1);
    // Choosing hand move while zoom box is active replaces it (mode 4), and choosing it again
    // returns to mode 0.
    h->Key(ID_VIEW_HAND_MOVE);  // another mode replaces it directly
    EXPECT_EQ(V().mouseMode, 4);
    h->Key(ID_VIEW_HAND_MOVE);
    EXPECT_EQ(V().mouseMode, 0);
}
