// A run of separate lines given at once draws exactly what the same lines
// drawn one by one with MoveTo and LineTo draw: the same pixels (last pixel
// left out, every dash pattern restarting on each line, gaps of an opaque
// background, the not-XOR mix), the same touched rectangle, the same current
// position and dash phase afterwards, under any mapping and clip.
#include "platform/PainterDc.h"

#include <QImage>

#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <string>
#include <vector>

using namespace platform;

namespace {

QImage Noise(int w, int h)
{
    QImage img(w, h, QImage::Format_RGB32);
    std::mt19937 rng(3);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) img.setPixel(x, y, 0xFF000000u | (rng() & 0xFFFFFF));
    return img;
}

// Short and long lines in every direction, some running off the image and
// some far outside it, a zero-length one and an odd point at the end.
std::vector<Point> Ends()
{
    std::mt19937 rng(11);
    std::uniform_int_distribution<int> pos(-40, 200), step(-12, 12), far(-5000, 5000);
    std::vector<Point> ends;
    for (int i = 0; i < 300; ++i) {
        const Point a{pos(rng), pos(rng)};
        ends.push_back(a);
        ends.push_back(i % 10 == 0 ? Point{far(rng), far(rng)} : Point{a.x + step(rng), a.y + step(rng)});
    }
    ends.push_back({50, 50});
    ends.push_back({50, 50});
    ends.push_back({7, 9});
    return ends;
}

struct PenSetup {
    const char* name;
    PenStyle style;
    Rop2 rop;
    BkMode bk;
    std::function<void(Dc&)> prepare;
};

} // namespace

TEST(DcLineSegments, DrawLikeMoveToAndLineToPairs)
{
    const auto none = [](Dc&) {};
    const PenSetup setups[] = {
        {"solid copy", PenStyle::Solid, Rop2::CopyPen, BkMode::Transparent, none},
        {"dashed copy", PenStyle::Dash, Rop2::CopyPen, BkMode::Transparent, none},
        {"dotted, opaque gaps", PenStyle::Dot, Rop2::CopyPen, BkMode::Opaque, none},
        {"dash-dot-dot not-XOR", PenStyle::DashDotDot, Rop2::NotXorPen, BkMode::Transparent, none},
        {"solid not-XOR", PenStyle::Solid, Rop2::NotXorPen, BkMode::Transparent, none},
        {"clipped", PenStyle::DashDot, Rop2::CopyPen, BkMode::Transparent,
         [](Dc& dc) { dc.IntersectClipRect(20, 30, 130, 110); }},
        {"shifted origin", PenStyle::Solid, Rop2::CopyPen, BkMode::Transparent,
         [](Dc& dc) {
             dc.SetWindowOrg(-15, 7);
             dc.SetViewportOrg(3, -4);
         }},
        {"scaled mapping", PenStyle::Dash, Rop2::CopyPen, BkMode::Transparent,
         [](Dc& dc) {
             dc.SetMapMode(MapMode::Anisotropic);
             dc.SetWindowExt(100, 100);
             dc.SetViewportExt(70, -90);
             dc.SetViewportOrg(10, 150);
         }},
    };
    const std::vector<Point> ends = Ends();
    for (const PenSetup& s : setups) {
        QImage one = Noise(160, 160), batch = one;
        PainterDc a(one), b(batch);
        for (PainterDc* dc : {&a, &b}) {
            s.prepare(*dc);
            dc->SetRop2(s.rop);
            dc->SetBkMode(s.bk);
            dc->SetBkColor(Rgb(0, 200, 0));
            dc->SelectPen(Pen::Make(s.style, 0, Rgb(200, 20, 90)));
        }
        for (std::size_t i = 0; i + 1 < ends.size(); i += 2) {
            a.MoveTo(ends[i].x, ends[i].y);
            a.LineTo(ends[i + 1].x, ends[i + 1].y);
        }
        b.LineSegments(ends);
        EXPECT_TRUE(one == batch) << s.name;
        EXPECT_EQ(a.Touched(), b.Touched()) << s.name;
        EXPECT_EQ(a.GetCurrentPosition(), b.GetCurrentPosition()) << s.name;
        // A LineTo after the run goes on with the dash phase the last line left.
        a.LineTo(90, 140);
        b.LineTo(90, 140);
        EXPECT_TRUE(one == batch) << s.name << ": after a further LineTo";
    }
}

TEST(DcLineSegments, InAPathOrWithAWidePenTheyBecomeFiguresAndStrokes)
{
    const std::vector<Point> ends{{10, 10}, {60, 20}, {20, 50}, {20, 90}};
    QImage one(100, 100, QImage::Format_RGB32), batch(100, 100, QImage::Format_RGB32);
    one.fill(Qt::white);
    batch.fill(Qt::white);
    {
        PainterDc a(one), b(batch);
        for (PainterDc* dc : {&a, &b}) dc->SelectPen(Pen::Make(PenStyle::Solid, 5, Rgb(0, 0, 200)));
        a.MoveTo(10, 10);
        a.LineTo(60, 20);
        a.MoveTo(20, 50);
        a.LineTo(20, 90);
        b.LineSegments(ends);
    }
    EXPECT_TRUE(one == batch) << "wide pen";

    one.fill(Qt::white);
    batch.fill(Qt::white);
    {
        PainterDc a(one), b(batch);
        for (PainterDc* dc : {&a, &b}) {
            dc->SelectBrush(Brush::Solid(Rgb(0, 0, 0)));
            dc->BeginPath();
        }
        a.MoveTo(10, 10);
        a.LineTo(60, 20);
        a.MoveTo(20, 50);
        a.LineTo(20, 90);
        b.LineSegments(ends);
        for (PainterDc* dc : {&a, &b}) {
            dc->EndPath();
            dc->SelectPen(Pen::Make(PenStyle::Solid, 0, Rgb(0, 0, 0)));
            dc->StrokePath();
        }
    }
    EXPECT_TRUE(one == batch) << "path";
    EXPECT_NE(batch.pixel(30, 14), qRgb(255, 255, 255));
}
