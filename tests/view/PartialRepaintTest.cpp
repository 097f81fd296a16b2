// A paint of part of the view draws only what can show in that part, and
// what it draws there is what a paint of the whole view draws: every kind,
// in every look (thick and patterned pens, fills over the grid, texts in
// several faces and turns, dimensions with barbs of the largest size that
// point away from them, images, grips), in the order of the layers and of
// the list.

#include "common/ToolHarness.h"

#include "model/EditDoor.h"
#include "model/EntityBox.h"
#include "model/EntityKinds.h"
#include "platform/Encoding.h"
#include "resources/Resource.h"

#include <QPainter>
#include <QTemporaryDir>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

namespace {

const std::vector<int16_t> LineCodes{10, 20, 11, 22};
const std::vector<int16_t> TextCodes{10, 20, 30, 40, 50};
// ＭＳゴシック and ＭＳ 明朝, as drawings name them; and a face no font has.
const std::string Gothic = "\x82\x6c\x82\x72\x83\x53\x83\x56\x83\x62\x83\x4e";
const std::string Mincho = "\x82\x6c\x82\x72\x20\x96\xbe\x92\xa9";
const std::string NoSuchFace = "NoSuchFace";
// ＭＳ Ｐゴシック: proportional letters, wider and narrower than their cells.
const std::string PropGothic = "\x82\x6c\x82\x72\x20\x82\x6f\x83\x53\x83\x56\x83\x62\x83\x4e";

// A dimension from (x, y) to (x + w, y) with its line `lift` above, its
// value text and terminators by the code word (here: reversed arrowheads
// of the largest size at both ends, barbs pointing away from the line).
std::pair<std::vector<int16_t>, std::vector<double>> Dimension(double x, double y, double w, double lift,
                                                                 double codeWord)
{
    std::vector<int16_t> codes;
    std::vector<double> values;
    auto put = [&](int16_t c, double v) {
        codes.push_back(c);
        values.push_back(v);
    };
    put(30, 0.0);
    put(31, 0.0);
    put(32, 0.0);
    put(10, 100.0);
    put(11, 4.0);
    put(12, 0.0);
    put(13, 1110.0);
    put(14, codeWord);
    for (int16_t c : {15, 16, 18, 19})
        put(c, 3.0);
    put(21, x);
    put(22, y - lift);
    put(40, x);
    put(41, y);
    put(50, x + w);
    put(51, y);
    return {codes, values};
}

class PartialRepaintTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        QImage picture(12, 8, QImage::Format_RGB32);
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 12; ++x)
                picture.setPixel(x, y, qRgb(20 * x, 30 * y, 200));
        imagePath = dir.filePath(QStringLiteral("絵.png"));
        ASSERT_TRUE(picture.save(imagePath));
        savedScaleMode = DimArrowScaleMode;
    }
    void TearDown() override { DimArrowScaleMode = savedScaleMode; }

    CEntity* Add(int16_t type, int16_t subtype, int16_t style, const std::vector<int16_t>& codes,
                 const std::vector<double>& values, COLORREF colour = 0, const std::string& text = {},
                 const std::string& font = {}, int16_t layer = 0)
    {
        EntityHeader hd;
        hd.type = type;
        hd.subtype = subtype;
        hd.style = style;
        hd.layer = layer;
        hd.count = static_cast<int16_t>(values.size());
        CEntityList& list = h.Doc().list;
        EXPECT_EQ(list.AddEntity(hd, codes.empty() ? nullptr : codes.data(), colour, values.data(), text, font), 0);
        CEntity* e = list.last;
        while (e && e->owner)
            e = e->owner;
        return e;
    }
    CEntity* Text(double x, double y, double height, double angle, const std::string& text,
                  const std::string& font, int16_t layer = 0)
    {
        return Add(EntityType::Text, 0, 0, TextCodes, {x, y, height, height, angle}, platform::Rgb(0, 90, 0), text,
                   font, layer);
    }

    // Every kind in many looks over the A4 sheet, on the current layer 0 and
    // on layer 1, shown greyed beneath it; the grid shown in dots.
    void Populate()
    {
        CEntity* grid = h.Doc().list.first;
        ASSERT_TRUE(grid && grid->type == EntityType::Grid);
        grid->subtype = 1;
        grid->style = 1;
        grid->values[2] = 10;
        ShowDrawingRange = 1;
        ShowOriginMark = 1;

        // Lines in every line type, thick ones among them; some on layer 1.
        for (int i = 0; i < 16; ++i) {
            const double x = 8 + 9 * i;
            Add(EntityType::Line, 0, static_cast<int16_t>((i % 8) * 100), LineCodes, {x, 8, x + 30, 60},
                platform::Rgb(40 * (i % 6), 0, 120), {}, {}, static_cast<int16_t>(i % 3 == 2));
        }
        Add(EntityType::InfiniteLine, 0, 200, LineCodes, {150, 30, 160, 34});
        Add(EntityType::HorizontalInfiniteLine, 0, 100, {10, 20}, {0, 188});
        Add(EntityType::VerticalInfiniteLine, 0, 0, {10, 20}, {283, 0}, 0, {}, {}, 1);
        Add(EntityType::Point, 0, 0, {10, 20}, {170, 12});
        Add(EntityType::Point, 1, 0, {10, 20}, {176, 12});
        Add(EntityType::Point, 2, 0, {10, 20}, {182, 12});
        Add(EntityType::Circle, 0, 500, {10, 20, 40}, {200, 40, 18}, platform::Rgb(150, 0, 0));
        Add(EntityType::Arc, 1, 700, {10, 20, 40, 50, 51}, {240, 40, 16, 30, 250});
        Add(EntityType::Ellipse, 0, 300, {10, 20, 60, 61, 62}, {60, 90, 30, 12, 25});
        Add(EntityType::EllipticArc, 0, 600, {10, 20, 60, 61, 62, 50, 51}, {120, 90, 26, 10, -20, 40, 300});
        Add(EntityType::Polygon, 0, 400, {}, {150, 70, 190, 75, 170, 110, 150, 70});
        Add(EntityType::FreehandCurve, 0, 0, {}, {200, 70, 210, 100, 225, 72, 240, 105, 255, 80});
        Add(EntityType::Curve, 0, 200, {10, 20, 11, 21, 12, 22, 13, 23}, {260, 70, 270, 110, 285, 60, 292, 100});

        // Fills: solid on layer 1 under the lines of layer 0, hatched brushes
        // over the grid; a hatching.
        const std::vector<int16_t> four{0, 0, 10, 20, 10, 20, 10, 20, 10, 20};
        Add(EntityType::Fill, 4, 0, four, {0, 0, 20, 20, 70, 20, 70, 50, 20, 50}, platform::Rgb(0, 160, 0), {}, {}, 1);
        Add(EntityType::Fill, 4, 300, four, {0, 0, 90, 115, 140, 115, 140, 140, 90, 140}, platform::Rgb(200, 0, 200));
        Add(EntityType::Fill, 4, 600, four, {0, 0, 10, 120, 60, 120, 60, 150, 10, 150}, platform::Rgb(0, 0, 200));
        {
            std::vector<int16_t> codes{4, 0, 0, 60, 61, 62, 63};
            std::vector<double> values{3, 3, 45, 150, 120, 200, 150};
            for (const auto& c : {std::pair{150.0, 120.0}, {200.0, 120.0}, {200.0, 150.0}, {150.0, 150.0}}) {
                codes.insert(codes.end(), {10, 20});
                values.insert(values.end(), {c.first, c.second});
            }
            Add(EntityType::Hatch, 1, 0, codes, values, platform::Rgb(120, 60, 0));
        }

        // Texts: upright and turned, small and large, full-width and wide
        // Latin letters, in the faces drawings name and in one no font has.
        Text(210, 120, 6, 0, "\x90\x7d\x96\xca\x82\xcc\x95\xb6\x8e\x9a", Gothic);  // 図面の文字
        Text(210, 130, 9, 0, "WWMM@@%%WW", NoSuchFace);
        Text(210, 145, 5, 0, "Wide Mincho WWW", Mincho, 1);
        Text(230, 150, 7, 35, "\x89\xf1\x82\xb5\x82\xbd WMW", Gothic);  // 回した WMW
        Text(20, 160, 24, 0, "Big WM\x8e\x9a", NoSuchFace);
        Text(160, 100, 8, 0, "WWWWWWMMMM", PropGothic);
        Text(150, 188, 3, 20, "WWW@@@MMMWWW%%%", PropGothic);
        Text(260, 200, 4, -90, "DownWWWW", Gothic);
        Add(EntityType::LeaderText, 13, 0, {10, 20, 30, 40, 50, 11, 21, 12, 22, 13, 23},
            {120, 170, 5, 6, 0, 100, 185, 110, 176, 120, 170}, platform::Rgb(128, 128, 0), "Lead WW");

        // Dimensions with their value texts; barbs of the largest size
        // pointing away from each end, and dots.
        const auto outward = Dimension(160, 170, 60, 8, 44404);
        Add(EntityType::Dimension, 0, 0, outward.first, outward.second, platform::Rgb(0, 0, 255));
        const auto dotted = Dimension(230, 175, 40, 6, 11144);
        Add(EntityType::Dimension, 0, 0, dotted.first, dotted.second, platform::Rgb(255, 0, 0), {}, {}, 1);

        // An image, and a selected line and circle with their grips.
        Add(EntityType::Image, 0, 0, LineCodes, {30, 175, 70, 200}, 0, platform::ToCp932(imagePath));
        CEntity* picked = Add(EntityType::Line, 0, 0, LineCodes, {80, 195, 110, 205});
        CEntity* ring = Add(EntityType::Circle, 0, 0, {10, 20, 40}, {95, 60, 8});
        h.Doc().RebuildSnapPoints();
        h.Doc().list.SetState(picked, EntityState::Selected);
        h.Doc().list.SetState(ring, EntityState::Selected);

        h.View().layerState.fill(0);
        h.View().layerState[0] = 2;
        h.View().layerState[1] = 1;
        h.View().currentLayer = 0;
        h.View().InvalidateDrawIndex();
        h.View().RedrawNow();
    }

    // Every tile of the client, one after the other, scribbled over and
    // repainted alone; true when the screen is then what a paint of the
    // whole view draws.
    int TilesDifferAfterRepaint(int w, int hgt, int dx, int dy)
    {
        platform::BackBuffer& buffer = h.View().Buffer();
        for (int y = -dy; y < buffer.Height(); y += hgt)
            for (int x = -dx; x < buffer.Width(); x += w) {
                {
                    QPainter p(&buffer.Image());
                    p.fillRect(QRect(x, y, w, hgt), QColor(255, 128, 0));
                }
                buffer.Invalidate({x, y, x + w, y + hgt}, true);
                buffer.Validate();
            }
        return ToolHarness::DifferingPixels(h.Screen(), h.FreshRedraw());
    }

    ToolHarness h;
    QTemporaryDir dir;
    QString imagePath;
    int16_t savedScaleMode = 0;
};

TEST_F(PartialRepaintTest, TilesRepaintedOneByOneShowWhatAWholePaintShows)
{
    Populate();
    // Columns and rows a pixel wide find a pixel drawn beyond what its
    // entity was picked by, across or along; squares, both at once.
    const int w = h.View().Buffer().Width(), hgt = h.View().Buffer().Height();
    const struct {
        int w, h, dx, dy;
    } tilings[] = {{1, hgt, 0, 0}, {w, 1, 0, 0}, {16, 16, 5, 3}};
    // The sheet whole, then zoomed in on its middle, where the texts, the
    // barbs and the thick pens are larger than the cells and boxes of the
    // model.
    for (int zoomedIn : {0, 12}) {
        for (int i = 0; i < zoomedIn; ++i)
            h.Key(ID_VIEW_ZOOM_IN);
        for (int mode : {0, 1}) {
            DimArrowScaleMode = static_cast<int16_t>(mode);
            h.View().RedrawNow();
            ASSERT_EQ(ToolHarness::DifferingPixels(h.Screen(), h.FreshRedraw()), 0);
            for (const auto& t : tilings) {
                SCOPED_TRACE(testing::Message() << "zoomed in " << zoomedIn << ", terminators "
                                                << (mode ? "zoom-linked" : "fixed") << ", tiles " << t.w << " x "
                                                << t.h);
                EXPECT_EQ(TilesDifferAfterRepaint(t.w, t.h, t.dx, t.dy), 0);
            }
        }
    }
}

// Short lines all over the sheet, every one shown, with the grid.
void ScatterLines(ToolHarness& h, int count)
{
    CEntity* grid = h.Doc().list.first;
    grid->subtype = 1;
    grid->values[2] = 10;
    std::mt19937 rng(41);
    std::uniform_real_distribution<double> px(2, 295), py(2, 208), d(-3, 3);
    for (int i = 0; i < count; ++i) {
        const double x = px(rng), y = py(rng);
        h.AddValues(EntityType::Line, {x, y, x + d(rng), y + d(rng)}, {10, 20, 11, 22});
    }
    h.View().RedrawNow();
}

bool Meets(const IndexBox& b, double x0, double y0, double x1, double y1)
{
    return b.x0 <= x1 && x0 <= b.x1 && b.y0 <= y1 && y0 <= b.y1;
}

// A repaint of a few pixels of a view that shows the whole drawing visits
// the entities that can reach into them (and the grid), in list order, and
// none far from them.
TEST_F(PartialRepaintTest, ARepaintOfAFewPixelsVisitsWhatCanReachThem)
{
    constexpr int Lines = 3000;
    ScatterLines(h, Lines);
    COrvikCadView& view = h.View();
    ASSERT_EQ(view.VisitedEntities().size(), Lines + 1u);
    std::vector<CEntity*> list;
    for (CEntity* e = h.Doc().list.first; e; e = e->next)
        list.push_back(e);
    const double pixel = 1 / view.MappingZoom() * view.MappingScale();
    std::mt19937 rng(3);
    std::uniform_int_distribution<int> px(0, view.Buffer().Width() - 20), py(0, view.Buffer().Height() - 20);
    for (int round = 0; round < 8; ++round) {
        const int x = px(rng), y = py(rng);
        view.Buffer().Invalidate({x, y, x + 12, y + 9}, true);
        view.Buffer().Validate();
        const std::vector<CEntity*>& visited = view.VisitedEntities();
        const double x0 = view.XToModel(x + view.FrameScrollX()), x1 = view.XToModel(x + 12 + view.FrameScrollX());
        const double y0 = view.YToModel(y + 9 + view.FrameScrollY()), y1 = view.YToModel(y + view.FrameScrollY());
        const double far = 20 * pixel;
        for (CEntity* e : list) {
            IndexBox box{};
            const IndexReach reach = EntityIndexBox(*e, 0, box);
            const bool seen = std::find(visited.begin(), visited.end(), e) != visited.end();
            if (reach == IndexReach::Unbounded || (reach == IndexReach::Bounded && Meets(box, x0, y0, x1, y1))) {
                EXPECT_TRUE(seen) << "round " << round;
            }
            if (seen) {
                EXPECT_TRUE(reach == IndexReach::Unbounded ||
                            Meets(box, x0 - far, y0 - far, x1 + far, y1 + far))
                    << "round " << round;
            }
        }
        EXPECT_LT(visited.size(), list.size() / 20) << "round " << round;
        EXPECT_TRUE(std::is_sorted(visited.begin(), visited.end(),
                                   [](const CEntity* a, const CEntity* b) { return a->rank < b->rank; }));
    }
    EXPECT_TRUE(h.ScreenIsFreshRedraw());
}

// Ctrl+Z of a delete, and the Ctrl+Z after it, in a view of the whole
// drawing repaint where the lines come and go: one line, a few hundred side
// by side in a band (one area round them all), and the screen is what a
// paint of the whole view shows.
TEST_F(PartialRepaintTest, AnUndoRepaintsWhereItsEntitiesComeAndGo)
{
    constexpr int Lines = 4000;
    ScatterLines(h, Lines);
    COrvikCadView& view = h.View();
    // 300 lines standing side by side across y = 100.
    std::vector<CEntity*> band;
    for (int i = 0; i < 300; ++i) {
        const double x = 5 + 0.95 * i;
        band.push_back(h.AddValues(EntityType::Line, {x, 99, x, 101}, {10, 20, 11, 22}));
    }
    view.RedrawNow();
    for (const std::size_t n : {std::size_t(1), std::size_t(200), std::size_t(300)}) {
        SCOPED_TRACE(testing::Message() << n << " lines");
        {
            EditDoor door(h.Doc());
            for (std::size_t i = 0; i < n; ++i)
                ASSERT_TRUE(door.Delete(band[i]));
            door.FinishDeleted();
        }
        view.RedrawNow();
        for (const char* step : {"undo", "redo", "undo again"}) {
            SCOPED_TRACE(step);
            h.Key(ID_EDIT_UNDO);
            const QImage shown = h.Screen();
            // The paint of the band's area, not of the whole view.
            EXPECT_LT(view.VisitedEntities().size(), std::size_t(Lines) / 4);
            EXPECT_EQ(ToolHarness::DifferingPixels(shown, h.FreshRedraw()), 0);
        }
        ASSERT_EQ(h.Entities().size(), Lines + 300u);
    }
}

} // namespace
