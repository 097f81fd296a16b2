// Lines with grip squares among them, given at once, draw what the lines and
// the squares drawn one by one in the same order draw (a black one-pixel
// ring round a solid inside), under a moved origin and a clip, and through
// the general way where the squares cannot go straight into the raster; a
// square draws only the pixels it is told show.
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
    std::mt19937 rng(7);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) img.setPixel(x, y, 0xFF000000u | (rng() & 0xFFFFFF));
    return img;
}

struct Case {
    const char* name;
    Pen pen;
    Rop2 rop;
    std::function<void(Dc&)> prepare;
};

} // namespace

TEST(DcMarkedSegments, DrawLikeTheLinesAndSquaresOneByOne)
{
    const auto none = [](Dc&) {};
    const COLORREF ink = Rgb(30, 60, 220);
    const Case cases[] = {
        {"solid", Pen::Make(PenStyle::Solid, 0, ink), Rop2::CopyPen, none},
        {"dashed", Pen::Make(PenStyle::Dash, 0, ink), Rop2::CopyPen, none},
        {"clipped, origin moved", Pen::Make(PenStyle::Solid, 0, ink), Rop2::CopyPen,
         [](Dc& dc) {
             dc.IntersectClipRect(25, 18, 120, 101);
             dc.SetViewportOrg(7, -4);
         }},
        // The general way: a mix, a scaled mapping, a wide pen.
        {"not-XOR", Pen::Make(PenStyle::Solid, 0, ink), Rop2::NotXorPen, none},
        {"scaled mapping", Pen::Make(PenStyle::Solid, 0, ink), Rop2::CopyPen,
         [](Dc& dc) {
             dc.SetMapMode(MapMode::Anisotropic);
             dc.SetWindowExt(100, 100);
             dc.SetViewportExt(80, 90);
         }},
        {"wide pen", Pen::Make(PenStyle::Solid, 3, ink), Rop2::CopyPen, none},
    };
    std::mt19937 rng(3);
    std::uniform_int_distribution<int> at(-5, 145), step(-12, 12);
    std::vector<Point> ends;
    for (int i = 0; i < 40; ++i) {
        const Point a{at(rng), at(rng)};
        ends.push_back(a);
        ends.push_back({a.x + step(rng), a.y + step(rng)});
    }
    std::vector<SquareMark> marks;
    for (uint32_t i = 0; i < 60; ++i)
        marks.push_back({i * 2 / 3, {at(rng), at(rng)}, i % 3 ? COLORREF(0x00FF00) : COLORREF(0xFF80FF)});
    for (const Case& c : cases) {
        QImage oneByOne = Noise(150, 150), atOnce = oneByOne;
        {
            PainterDc a(oneByOne), b(atOnce);
            for (PainterDc* dc : {&a, &b}) {
                c.prepare(*dc);
                dc->SetRop2(c.rop);
                dc->SelectPen(c.pen);
            }
            std::size_t drawn = 0;
            auto linesTo = [&](std::size_t upTo) {
                a.LineSegments(std::vector<Point>(ends.begin() + 2 * drawn, ends.begin() + 2 * upTo));
                drawn = upTo;
            };
            for (const SquareMark& m : marks) {
                linesTo(m.after);
                const Pen line = a.SelectPen(Pen::Make(PenStyle::Solid, 1, 0x000000));
                const Brush brush = a.SelectBrush(Brush::Solid(m.fill));
                a.Rectangle(m.centre.x - 3, m.centre.y - 3, m.centre.x + 3, m.centre.y + 3);
                a.SelectBrush(brush);
                a.SelectPen(line);
            }
            linesTo(ends.size() / 2);
            b.MarkedSegments(ends, marks);
            EXPECT_EQ(a.Touched(), b.Touched()) << c.name;
            EXPECT_EQ(a.GetCurrentPosition(), b.GetCurrentPosition()) << c.name;
            EXPECT_TRUE(a.CurrentPen() == b.CurrentPen()) << c.name;
        }
        EXPECT_TRUE(oneByOne == atOnce) << c.name;
    }
}

TEST(DcMarkedSegments, ASquareDrawsOnlyThePixelsThatShow)
{
    // Its top row's left half, its right column's inside, its last inside pixel.
    const uint64_t shown = 0b000111 | uint64_t(1) << (6 * 2 + 5) | uint64_t(1) << (6 * 3 + 5) |
                           uint64_t(1) << (6 * 4 + 4);
    const QImage before = Noise(40, 40);
    QImage image = before;
    {
        PainterDc dc(image);
        dc.SelectPen(Pen::Make(PenStyle::Solid, 0, Rgb(1, 2, 3)));
        const SquareMark mark{0, {20, 20}, 0x00FF00, shown};
        dc.MarkedSegments({}, std::span(&mark, 1));
    }
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 40; ++x) {
            const int row = y - 17, column = x - 17;
            const bool inSquare = row >= 0 && row < 6 && column >= 0 && column < 6;
            if (!inSquare || !(shown >> (6 * row + column) & 1)) {
                EXPECT_EQ(image.pixel(x, y), before.pixel(x, y)) << x << "," << y;
                continue;
            }
            const bool ring = row == 0 || row == 5 || column == 0 || column == 5;
            EXPECT_EQ(image.pixel(x, y) & 0xFFFFFFu, ring ? 0x000000u : 0x00FF00u) << x << "," << y;
        }
}
