// A run of LineTo calls given at once draws exactly what the calls drawn one
// by one draw: the same pixels (last pixel left out, the dash pattern running
// on from line to line, gaps of an opaque background, the not-XOR mix), the
// same touched rectangle, current position and dash phase afterwards, under
// any mapping and clip, and with wide pens and in paths too.
#include "platform/PainterDc.h"

#include <QImage>

#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <vector>

using namespace platform;

namespace {

QImage Noise(int w, int h)
{
    QImage img(w, h, QImage::Format_RGB32);
    std::mt19937 rng(5);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) img.setPixel(x, y, 0xFF000000u | (rng() & 0xFFFFFF));
    return img;
}

// A walk of short steps with repeated points, a few far jumps off the image.
std::vector<Point> Walk()
{
    std::mt19937 rng(17);
    std::uniform_int_distribution<int> step(-9, 9), far(-4000, 4000), pick(0, 19);
    std::vector<Point> pts;
    Point p{80, 80};
    for (int i = 0; i < 400; ++i) {
        const int k = pick(rng);
        if (k == 0)
            p = {far(rng), far(rng)};
        else if (k == 1)
            p = {80 + step(rng), 80 + step(rng)};
        else if (k > 3)
            p = {p.x + step(rng), p.y + step(rng)};
        pts.push_back(p);  // k 2 and 3: the same point again
    }
    return pts;
}

struct PenCase {
    const char* name;
    Pen pen;
    Rop2 rop;
    BkMode bk;
    std::function<void(Dc&)> prepare;
};

} // namespace

TEST(DcLinesTo, DrawLikeLineToCalls)
{
    const auto none = [](Dc&) {};
    const COLORREF ink = Rgb(200, 20, 90);
    const PenCase setups[] = {
        {"solid copy", Pen::Make(PenStyle::Solid, 0, ink), Rop2::CopyPen, BkMode::Transparent, none},
        {"dashed copy", Pen::Make(PenStyle::Dash, 0, ink), Rop2::CopyPen, BkMode::Transparent, none},
        {"dotted, opaque gaps", Pen::Make(PenStyle::Dot, 1, ink), Rop2::CopyPen, BkMode::Opaque, none},
        {"dash-dot-dot not-XOR", Pen::Make(PenStyle::DashDotDot, 0, ink), Rop2::NotXorPen, BkMode::Transparent, none},
        {"solid not-XOR", Pen::Make(PenStyle::Solid, 0, ink), Rop2::NotXorPen, BkMode::Transparent, none},
        {"clipped", Pen::Make(PenStyle::DashDot, 0, ink), Rop2::CopyPen, BkMode::Transparent,
         [](Dc& dc) { dc.IntersectClipRect(20, 30, 130, 110); }},
        {"scaled mapping", Pen::Make(PenStyle::Dash, 0, ink), Rop2::CopyPen, BkMode::Transparent,
         [](Dc& dc) {
             dc.SetMapMode(MapMode::Anisotropic);
             dc.SetWindowExt(100, 100);
             dc.SetViewportExt(70, -90);
             dc.SetViewportOrg(10, 150);
         }},
        {"wide round pen", Pen::Make(PenStyle::Solid, 4, ink), Rop2::CopyPen, BkMode::Transparent, none},
        {"null pen", Pen::Make(PenStyle::Null, 0, ink), Rop2::CopyPen, BkMode::Transparent, none},
    };
    const std::vector<Point> walk = Walk();
    for (const PenCase& s : setups) {
        QImage one = Noise(160, 160), batch = one;
        {
            PainterDc a(one), b(batch);
            for (PainterDc* dc : {&a, &b}) {
                s.prepare(*dc);
                dc->SetRop2(s.rop);
                dc->SetBkMode(s.bk);
                dc->SetBkColor(Rgb(0, 200, 0));
                dc->SelectPen(s.pen);
                dc->MoveTo(walk[0].x, walk[0].y);
                // A line before the run: the run goes on with its dash phase.
                dc->LineTo(walk[0].x + 5, walk[0].y);
            }
            for (const Point& p : walk) a.LineTo(p.x, p.y);
            b.LinesTo(walk);
            EXPECT_EQ(a.Touched(), b.Touched()) << s.name;
            EXPECT_EQ(a.GetCurrentPosition(), b.GetCurrentPosition()) << s.name;
            // A LineTo after the run goes on with the dash phase the run left.
            a.LineTo(90, 140);
            b.LineTo(90, 140);
        }
        EXPECT_TRUE(one == batch) << s.name;
    }
}

TEST(DcLinesTo, InAPathTheyAreThePathsLines)
{
    const std::vector<Point> pts{{60, 20}, {60, 20}, {20, 50}, {20, 90}};
    QImage one(100, 100, QImage::Format_RGB32), batch(100, 100, QImage::Format_RGB32);
    one.fill(Qt::white);
    batch.fill(Qt::white);
    {
        PainterDc a(one), b(batch);
        for (PainterDc* dc : {&a, &b}) {
            dc->BeginPath();
            dc->MoveTo(10, 10);
        }
        for (const Point& p : pts) a.LineTo(p.x, p.y);
        b.LinesTo(pts);
        for (PainterDc* dc : {&a, &b}) {
            dc->EndPath();
            dc->SelectPen(Pen::Geometric(PenStyle::Solid, 6, Rgb(0, 0, 0), PenCap::Flat, PenJoin::Miter));
            dc->StrokePath();
        }
    }
    EXPECT_TRUE(one == batch);
    EXPECT_NE(one.pixel(20, 70) & 0xFFFFFFu, 0xFFFFFFu);  // something was drawn: not a trivial match
}
