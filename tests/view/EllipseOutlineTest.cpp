// Ellipses and elliptic arcs drawn by the renderer against the same outline
// drawn the plain way: every sample's cosine and sine (and the tilt's) worked
// out afresh, each sample handed to the DC. The screen and the page must show
// the same pixels, whatever the size, tilt, pen, state or mapping.

#include "ViewTestSupport.h"

#include "model/Figure.h"

#include <cmath>
#include <numbers>
#include <random>
#include <sstream>

namespace {

constexpr COLORREF Red = 0x0000FF;

struct EllipseCase {
    bool whole = true;
    double cx = 0, cy = 0, a = 0, b = 0, tilt = 0, start = 0, end = 0;
    int lineType = 0;
    bool selected = false;
    int state = 0;  // the state it is drawn in (-1 erases)

    std::string Name() const
    {
        std::ostringstream s;
        s << (whole ? "ellipse" : "arc") << " centre (" << cx << ", " << cy << ") axes " << a << " x " << b << " tilt "
          << tilt;
        if (!whole)
            s << " from " << start << " to " << end;
        s << " line type " << lineType << (selected ? " selected" : "") << " state " << state;
        return s.str();
    }
};

} // namespace

class EllipseOutlineTest : public ViewTest {
protected:
    CEntity* AddCase(const EllipseCase& c)
    {
        const auto style = static_cast<int16_t>(c.lineType * 100);
        CEntity* e = c.whole ? Add(EntityType::Ellipse, {c.cx, c.cy, c.a, c.b, c.tilt}, 0, style, Red, 0,
                                   {10, 20, 60, 61, 62})
                             : Add(EntityType::EllipticArc, {c.cx, c.cy, c.a, c.b, c.tilt, c.start, c.end}, 0,
                                   style, Red, 0, {10, 20, 60, 61, 62, 50, 51});
        if (c.selected)
            e->state = EntityState::Selected;
        return e;
    }

    // The outline's samples the plain way: t from the start by 0.01 (a
    // running sum), each point with its own cosines and sines.
    static std::vector<GeoPoint> PlainSamples(const EllipseCase& c)
    {
        constexpr double Pi = std::numbers::pi;
        FigureEllipse f;
        f.centre = {c.cx, c.cy};
        f.a = c.a;
        f.b = c.b;
        f.tiltDeg = c.tilt;
        f.startDeg = c.start;
        f.endDeg = c.end;
        double from = 0, to = 2 * Pi;
        if (!c.whole) {
            from = f.Parameter(c.start);
            to = f.Parameter(c.end);
            if (!std::isfinite(from) || !std::isfinite(to))
                return {};
            if (to < from)
                to += 2 * Pi;
        }
        std::vector<GeoPoint> out;
        for (double t = from; t <= to; t += 0.01) {
            const double phi = c.tilt * Pi / 180.0;
            const double co = std::cos(t), si = std::sin(t), cp = std::cos(phi), sp = std::sin(phi);
            out.push_back({c.cx + c.a * co * cp - c.b * si * sp, c.cy + c.a * co * sp + c.b * si * cp});
        }
        return out;
    }

    // The plain drawing: on the screen a move to the first sample and a
    // line to each further one (pieces reaching far off the screen cut
    // first); on a page one path through every sample, stroked with the
    // printed width; then the grips of a selected outline.
    void DrawPlain(platform::Dc& dc, CEntity* e, const EllipseCase& c)
    {
        view->ComputeVisibleRect();
        const EntityRenderer renderer = view->Renderer(dc);
        std::vector<platform::Point> pts;
        for (const GeoPoint& p : PlainSamples(c))
            pts.push_back(renderer.ToPixel(p));
        const COLORREF colour = c.state == 0 ? Red : renderer.GetStateColor(c.state, Red);
        if (!pts.empty()) {
            if (dc.IsPrinting()) {
                dc.BeginPath();
                dc.MoveTo(pts[0].x, pts[0].y);
                for (std::size_t i = 1; i < pts.size(); ++i)
                    dc.LineTo(pts[i].x, pts[i].y);
                dc.EndPath();
                view->StrokePathWithPen(dc, colour, renderer.PrintedWidth(c.lineType * 100));
            } else {
                static constexpr platform::PenStyle styles[] = {
                    platform::PenStyle::Solid, platform::PenStyle::Dot,        platform::PenStyle::Dash,
                    platform::PenStyle::DashDot, platform::PenStyle::DashDotDot};
                static constexpr int widths[] = {0, 0, 0, 0, 0, 2, 4, 8};
                const platform::PenStyle style = c.state == -1 || c.lineType > 4 ? platform::PenStyle::Solid
                                                                                  : styles[c.lineType];
                dc.SetBkMode(platform::BkMode::Transparent);
                const platform::Pen old = dc.SelectPen(platform::Pen::Make(style, widths[c.lineType], colour));
                PlainPolyline(dc, pts);
                dc.SelectPen(old);
            }
        }
        if (e->state == EntityState::Selected && !e->owner && !pts.empty())
            view->DrawGrips(dc, e);
    }

    static void PlainPolyline(platform::Dc& dc, const std::vector<platform::Point>& pts)
    {
        static constexpr double Near = 16384;
        const auto near = [](platform::Point p) { return std::abs(p.x) <= Near && std::abs(p.y) <= Near; };
        if (std::all_of(pts.begin(), pts.end(), near)) {
            dc.MoveTo(pts[0].x, pts[0].y);
            for (std::size_t i = 1; i < pts.size(); ++i)
                dc.LineTo(pts[i].x, pts[i].y);
            return;
        }
        bool open = false;
        for (std::size_t i = 1; i < pts.size(); ++i) {
            double x1 = pts[i - 1].x, y1 = pts[i - 1].y, x2 = pts[i].x, y2 = pts[i].y;
            if (SegmentOutsideRect(x1, y1, x2, y2, -Near, -Near, Near, Near)) {
                open = false;
                continue;
            }
            const auto cut = [](double v) { return static_cast<int>(std::clamp(v, -Near, Near)); };
            if (!open || !near(pts[i - 1]))
                dc.MoveTo(cut(x1), cut(y1));
            dc.LineTo(cut(x2), cut(y2));
            open = near(pts[i]);
        }
    }

    QImage Blank(bool printing) const
    {
        QImage img(view->clientW, view->clientH, QImage::Format_RGB32);
        img.fill(printing ? Qt::white : QColor(0x40, 0x80, 0x60));
        return img;
    }

    // The renderer's pixels and the plain ones, on a fresh image each.
    void Compare(const EllipseCase& c, bool printing)
    {
        CEntity* e = AddCase(c);
        QImage drawn = Blank(printing), plain = Blank(printing);
        {
            platform::PainterDc dc(drawn);
            dc.SetPrinting(printing);
            view->DrawEntity(dc, e, c.state);
            dc.Flush();
        }
        {
            platform::PainterDc dc(plain);
            dc.SetPrinting(printing);
            DrawPlain(dc, e, c);
            dc.Flush();
        }
        int differ = 0, firstX = -1, firstY = -1;
        for (int y = 0; y < drawn.height(); ++y)
            for (int x = 0; x < drawn.width(); ++x)
                if (drawn.pixel(x, y) != plain.pixel(x, y) && differ++ == 0) {
                    firstX = x;
                    firstY = y;
                }
        EXPECT_EQ(differ, 0) << c.Name() << (printing ? " on a page" : " on the screen") << ": first at (" << firstX
                             << ", " << firstY << ")";
        ++compared;
        if (drawn != Blank(printing))
            ++showing;
    }

    // A table of outlines: sizes from a fraction of a pixel to far past
    // the screen, tilts, every line type, ellipses and arcs (one through
    // the parameter's 0), selected ones with their grips, and erasing.
    std::vector<EllipseCase> Table() const
    {
        const double w = view->clientW, h = view->clientH;
        const double x0 = view->XToModel(0), y0 = view->YToModel(view->clientH);
        const double unit = view->XToModel(1) - x0;  // model per pixel
        const double mx = x0 + unit * w * 0.5, my = y0 + unit * h * 0.5;
        struct Size {
            double a, b, dx, dy;
        };
        const Size sizes[] = {
            {0.3, 0.2, 0.1, 0.1},        // within a pixel
            {0.6, 0.45, 0.43, 0.61},     // about a pixel, across pixel edges
            {2.4, 1.3, 0.2, 0.7},        // a few pixels
            {61, 23.5, 0.3, 0.1},        // medium
            {700, 260, -300, -120},      // past the screen on every side
            {40000, 20000, 0, -19900},   // far past it: crosses the top only
        };
        const double tilts[] = {0, 30, -75, 90, 137.5};
        const double arcs[][2] = {{0, 270}, {300, 30}, {10, 250}, {45, 46.5}, {350, 10}, {-30, 400}};
        std::vector<EllipseCase> out;
        int n = 0;
        for (const Size& s : sizes)
            for (double tilt : tilts)
                for (int lineType = 0; lineType < 8; ++lineType) {
                    EllipseCase c;
                    c.cx = mx + s.dx * unit;
                    c.cy = my + s.dy * unit;
                    c.a = s.a * unit;
                    c.b = s.b * unit;
                    c.tilt = tilt;
                    c.lineType = lineType;
                    c.selected = n % 3 == 0;
                    c.state = n % 11 == 5 ? -1 : n % 13 == 7 ? 1 : 0;
                    out.push_back(c);
                    c.whole = false;
                    c.start = arcs[n % 6][0];
                    c.end = arcs[n % 6][1];
                    out.push_back(c);
                    ++n;
                }
        return out;
    }

    void CompareTable(bool printing)
    {
        for (const EllipseCase& c : Table())
            Compare(c, printing);
    }

    int compared = 0, showing = 0;
};

TEST_F(EllipseOutlineTest, ScreenShowsThePixelsOfEverySample)
{
    Map(400, 300);
    CompareTable(false);
    EXPECT_GT(showing, compared * 2 / 3);
}

TEST_F(EllipseOutlineTest, ScreenShowsThePixelsOfEverySampleAtAnOddZoom)
{
    // 1:50 at zoom 2.37, scrolled: no sample falls on a round device value.
    Map(400, 300, 50, 2.37);
    view->scrollX = 1234;
    view->scrollY = -567;
    CompareTable(false);
    EXPECT_GT(showing, compared * 2 / 3);
}

TEST_F(EllipseOutlineTest, PageShowsThePixelsOfEverySample)
{
    Map(400, 300, 1, 1);
    view->printerPxPerMm = 600 / 25.4f;
    CompareTable(true);
    EXPECT_GT(showing, compared * 2 / 3);
}

TEST_F(EllipseOutlineTest, RandomOutlinesShowThePixelsOfEverySample)
{
    Map(300, 200, 100, 0.83);
    view->scrollX = -40;
    view->scrollY = 77;
    std::mt19937 rng(2024);
    std::uniform_real_distribution<double> unit(0, 1);
    const double x0 = view->XToModel(0), y0 = view->YToModel(view->clientH);
    const double perPixel = view->XToModel(1) - x0;
    for (int i = 0; i < 300; ++i) {
        EllipseCase c;
        c.whole = i % 2 == 0;
        const double size = std::pow(10.0, -0.7 + 3.2 * unit(rng)) * perPixel;  // 0.2 to 300 pixels
        c.a = size;
        c.b = size * (0.05 + unit(rng));
        c.cx = x0 + (-0.2 + 1.4 * unit(rng)) * 300 * perPixel;
        c.cy = y0 + (-0.2 + 1.4 * unit(rng)) * 200 * perPixel;
        c.tilt = -360 + 720 * unit(rng);
        c.start = -180 + 720 * unit(rng);
        c.end = -180 + 720 * unit(rng);
        c.lineType = static_cast<int>(unit(rng) * 8);
        c.selected = i % 5 == 0;
        Compare(c, i % 7 == 3);
    }
}

// What the screen is handed: a tiny outline is one pixel drawn to itself,
// and no outline hands over a line from a pixel to the same pixel.
TEST_F(EllipseOutlineTest, SamplesOnOnePixelAreHandedOverOnce)
{
    Map(400, 300);
    struct Count {
        EllipseCase c;
        std::size_t most;  // lines at most
    };
    EllipseCase tiny;
    tiny.cx = 200.2;
    tiny.cy = 150.3;
    tiny.a = 0.25;
    tiny.b = 0.1;
    EllipseCase small = tiny;
    small.cx = 200.5;
    small.cy = 150.5;
    small.a = 0.8;
    small.b = 0.7;
    EllipseCase medium = tiny;
    medium.a = 60;
    medium.b = 30;
    medium.tilt = 20;
    EllipseCase arc = medium;
    arc.whole = false;
    arc.start = 300;
    arc.end = 30;
    for (const Count& k : {Count{tiny, 1}, Count{small, 8}, Count{medium, 360}, Count{arc, 110}}) {
        CEntity* e = AddCase(k.c);
        platform::RecordingDc rec(400, 300);
        view->DrawEntity(rec, e, 0);
        std::vector<platform::Point> at;
        for (const auto& r : rec.Records()) {
            if (r.op == "MoveTo" || r.op == "LineTo")
                at.push_back({int(r.args[0]), int(r.args[1])});
        }
        EXPECT_EQ(rec.Count("MoveTo"), 1) << k.c.Name();
        ASSERT_GE(at.size(), 2u) << k.c.Name();
        EXPECT_LE(at.size() - 1, k.most) << k.c.Name();
        const bool lone = std::all_of(at.begin(), at.end(), [&](platform::Point p) { return p == at[0]; });
        if (lone)
            EXPECT_EQ(at.size(), 2u) << k.c.Name();  // a line from the pixel to itself, once
        else
            for (std::size_t i = 1; i < at.size(); ++i)
                EXPECT_FALSE(at[i] == at[i - 1]) << k.c.Name() << " at (" << at[i].x << ", " << at[i].y << ")";
    }
}
