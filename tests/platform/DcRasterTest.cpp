// Pixel rules of the image device context.
#include "platform/PainterDc.h"

#include <QImage>

#include <gtest/gtest.h>

#include <random>
#include <set>
#include <string>

using namespace platform;

namespace {

// Qt reports RGB32 pixels with the alpha byte set to 0xFF, so the reference colours carry that
// byte too and compare equal to what pixel() returns.
constexpr QRgb kWhite = 0xFFFFFFFF;
constexpr QRgb kBlack = 0xFF000000;

// A white canvas makes any drawn colour other than white visible to Ink, including the default
// black pen.
QImage Blank(int w = 64, int h = 64)
{
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(kWhite);
    return img;
}

// A fixed seed gives every call with the same arguments the same image. The random background
// catches drawing that changes pixels it should leave alone, which a plain white canvas could hide
// under the not-XOR and blit mixes.
QImage Noise(int w, int h, unsigned seed = 7)
{
    QImage img(w, h, QImage::Format_RGB32);
    std::mt19937 rng(seed);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) img.setPixel(x, y, 0xFF000000u | (rng() & 0xFFFFFF));
    return img;
}

// Any pixel that is not pure white counts as ink, so a figure drawn in white would not register
// here.
bool Ink(const QImage& img, int x, int y) { return img.pixel(x, y) != kWhite; }

int CountInk(const QImage& img)
{
    int n = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) n += Ink(img, x, y);
    return n;
}

// The run lengths of ink / no ink along row y from x0 to x1 (exclusive),
// starting with ink.
std::vector<int> Runs(const QImage& img, int y, int x0, int x1)
{
    // The first run always counts ink, so a row that starts with no ink yields a leading 0: for
    // ink-less, ink, ink, gap the result is {0, 2, 1}, and for ink, ink, gap, gap, gap, ink it is
    // {2, 3, 1}.
    std::vector<int> runs;
    bool on = true;
    int n = 0;
    for (int x = x0; x < x1; ++x) {
        if (Ink(img, x, y) == on) {
            ++n;
        } else {
            runs.push_back(n);
            on = !on;
            n = 1;
        }
    }
    // The loop closes a run only when the colour changes, so the last run is pushed here. An empty
    // range gives {0}.
    runs.push_back(n);
    return runs;
}

} // namespace

// Each case checks that the start pixel is inked, the end pixel is not, and that one pixel is
// drawn per step along the longer axis. For example, (5,5) to (30,15) has dx 25 and dy 10, so 25
// pixels are expected. The cases cover every direction and both ends of each line.
TEST(DcRaster, LineCoversFirstPixelAndLeavesOutLast)
{
    struct Case {
        Point a, b;
    };
    const Case cases[] = {
        {{5, 5}, {25, 5}},  {{25, 5}, {5, 5}},   {{5, 5}, {5, 30}},   {{5, 30}, {5, 5}},
        {{5, 5}, {30, 15}}, {{30, 15}, {5, 5}},  {{5, 5}, {12, 40}},  {{40, 40}, {10, 20}},
        {{5, 5}, {25, 25}}, {{25, 5}, {5, 25}},
    };
    for (const Case& c : cases) {
        QImage img = Blank();
        {
            PainterDc dc(img);
            dc.MoveTo(c.a.x, c.a.y);
            dc.LineTo(c.b.x, c.b.y);
        }
        SCOPED_TRACE(std::to_string(c.a.x) + "," + std::to_string(c.a.y) + " -> " + std::to_string(c.b.x) + "," +
                     std::to_string(c.b.y));
        EXPECT_EQ(img.pixel(c.a.x, c.a.y), kBlack);
        EXPECT_EQ(img.pixel(c.b.x, c.b.y), kWhite);
        EXPECT_EQ(CountInk(img), std::max(std::abs(c.b.x - c.a.x), std::abs(c.b.y - c.a.y)));
    }
}

// The second LineTo starts where the first stopped. The first line's left-out end pixel (20,10)
// becomes the second line's first pixel, so the two 10-step lines give 20 pixels with none shared
// or missing.
TEST(DcRaster, LineToMovesTheCurrentPositionAndPolylineSharesVertices)
{
    QImage img = Blank();
    PainterDc dc(img);
    dc.MoveTo(10, 10);
    dc.LineTo(20, 10);
    dc.LineTo(20, 20);
    EXPECT_EQ(dc.GetCurrentPosition(), (Point{20, 20}));
    EXPECT_EQ(img.pixel(20, 10), kBlack); // start of the second line
    EXPECT_EQ(img.pixel(20, 20), kWhite);
    EXPECT_EQ(CountInk(img), 20);
}

// Rectangle(10,10,20,16) outlines columns 10 to 19 and rows 10 to 15 and fills the inside with
// red. All 10 × 6 = 60 pixels are inked, while column 20 and row 16 stay white.
TEST(DcRaster, RectangleLeavesOutRightColumnAndBottomRow)
{
    QImage img = Blank();
    PainterDc dc(img);
    dc.SelectBrush(Brush::Solid(Rgb(255, 0, 0)));
    dc.Rectangle(10, 10, 20, 16);
    EXPECT_EQ(img.pixel(10, 10), kBlack);
    EXPECT_EQ(img.pixel(19, 10), kBlack);
    EXPECT_EQ(img.pixel(19, 15), kBlack);
    EXPECT_EQ(img.pixel(10, 15), kBlack);
    EXPECT_EQ(img.pixel(11, 11), 0xFFFF0000);
    EXPECT_EQ(img.pixel(18, 14), 0xFFFF0000);
    for (int y = 8; y < 18; ++y) EXPECT_EQ(img.pixel(20, y), kWhite);
    for (int x = 8; x < 22; ++x) EXPECT_EQ(img.pixel(x, 16), kWhite);
    EXPECT_EQ(CountInk(img), 10 * 6);
}

// With no outline only the brush paints. It covers columns 10 to 18 and rows 10 to 14, which is 9
// × 5 = 45 pixels.
TEST(DcRaster, RectangleWithoutPenFillsOneColumnAndRowLess)
{
    QImage img = Blank();
    PainterDc dc(img);
    dc.SelectPen(Pen::Make(PenStyle::Null, 0, 0));
    dc.SelectBrush(Brush::Solid(0));
    dc.Rectangle(10, 10, 20, 16);
    EXPECT_EQ(CountInk(img), 9 * 5);
    EXPECT_TRUE(Ink(img, 10, 10));
    EXPECT_TRUE(Ink(img, 18, 14));
    EXPECT_FALSE(Ink(img, 19, 14));
    EXPECT_FALSE(Ink(img, 18, 15));
}

// The ink's bounding box must run from left to right − 1 and from top to bottom − 1. The symmetry
// check pairs column x with left + right − 1 − x: for the box 10..31, column 10 pairs with 30.
// Only left-right mirroring is checked.
TEST(DcRaster, EllipseTouchesItsBoxLessRightAndBottom)
{
    const Rect boxes[] = {{10, 10, 31, 21}, {10, 10, 30, 30}, {5, 7, 50, 12}, {20, 20, 23, 24}};
    for (const Rect& b : boxes) {
        QImage img = Blank();
        {
            PainterDc dc(img);
            dc.SelectBrush(Brush::NullBrush());
            dc.Ellipse(b.left, b.top, b.right, b.bottom);
        }
        SCOPED_TRACE(std::to_string(b.left) + "," + std::to_string(b.top) + "," + std::to_string(b.right) + "," +
                     std::to_string(b.bottom));
        int minX = 999, minY = 999, maxX = -1, maxY = -1;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                if (Ink(img, x, y)) {
                    minX = std::min(minX, x);
                    maxX = std::max(maxX, x);
                    minY = std::min(minY, y);
                    maxY = std::max(maxY, y);
                }
        EXPECT_EQ(minX, b.left);
        EXPECT_EQ(minY, b.top);
        EXPECT_EQ(maxX, b.right - 1);
        EXPECT_EQ(maxY, b.bottom - 1);
        // Mirror symmetric about the box centre.
        for (int y = b.top; y < b.bottom; ++y)
            for (int x = b.left; x < b.right; ++x)
                ASSERT_EQ(Ink(img, x, y), Ink(img, b.left + b.right - 1 - x, y));
    }
}

// The box spans columns 10 to 40 and rows 10 to 30. The four extreme points of the ellipse must be
// pen, the centre brush, and (11,11) near the corner outside both.
TEST(DcRaster, EllipseFillStaysInsideItsOutline)
{
    QImage img = Blank();
    PainterDc dc(img);
    dc.SelectBrush(Brush::Solid(Rgb(0, 0, 255)));
    dc.Ellipse(10, 10, 41, 31);
    EXPECT_EQ(img.pixel(25, 20), 0xFF0000FF); // centre: brush
    EXPECT_EQ(img.pixel(10, 20), kBlack);     // left end: pen
    EXPECT_EQ(img.pixel(40, 20), kBlack);
    EXPECT_EQ(img.pixel(25, 10), kBlack);
    EXPECT_EQ(img.pixel(25, 30), kBlack);
    EXPECT_EQ(img.pixel(11, 11), kWhite); // the corner is outside
}

// Width-0 pens on a transparent background leave their gaps white, so the row splits cleanly into
// ink and no-ink runs.
TEST(DcRaster, CosmeticDashPatterns)
{
    struct Case {
        PenStyle style;
        std::vector<int> pattern; // drawn, skipped, drawn, ...
    };
    const Case cases[] = {
        {PenStyle::Dash, {18, 6}},
        {PenStyle::Dot, {3, 3}},
        {PenStyle::DashDot, {9, 6, 3, 6}},
        {PenStyle::DashDotDot, {9, 3, 3, 3, 3, 3}},
    };
    for (const Case& c : cases) {
        QImage img = Blank(120, 8);
        {
            PainterDc dc(img);
            dc.SetBkMode(BkMode::Transparent);
            dc.SelectPen(Pen::Make(c.style, 0, 0));
            dc.MoveTo(0, 2);
            dc.LineTo(100, 2);
        }
        // The pattern repeated over the 100 pixels of the line.
        std::vector<int> expected;
        // The pattern repeats until 100 pixels are used, with the last run cut short. For Dash
        // {18, 6} this gives 18,6,18,6,18,6,18,6,4, since four pairs make 96.
        for (int left = 100, i = 0; left > 0; ++i) {
            const int run = std::min(left, c.pattern[size_t(i) % c.pattern.size()]);
            expected.push_back(run);
            left -= run;
        }
        SCOPED_TRACE(int(c.style));
        EXPECT_EQ(Runs(img, 2, 0, 100), expected);
        EXPECT_EQ(img.pixel(100, 2), kWhite);
    }
}

// No background mode is set here, yet the gaps must come out green, so this also asserts that the
// default mode paints gaps. The first line uses 10 of the 18 dash pixels and the second carries
// on: the dash ends at 17, the gap covers 18 to 23, and the next dash starts at 24.
TEST(DcRaster, DashPatternRunsOnAcrossLineToAndOpaqueGapsTakeTheBackground)
{
    QImage img = Blank(80, 8);
    PainterDc dc(img);
    dc.SetBkColor(Rgb(0, 255, 0));
    dc.SelectPen(Pen::Make(PenStyle::Dash, 1, 0));
    dc.MoveTo(0, 2);
    dc.LineTo(10, 2);
    dc.LineTo(30, 2);
    EXPECT_EQ(img.pixel(17, 2), kBlack);
    EXPECT_EQ(img.pixel(18, 2), 0xFF00FF00); // the gap starts after 18 pixels
    EXPECT_EQ(img.pixel(23, 2), 0xFF00FF00);
    EXPECT_EQ(img.pixel(24, 2), kBlack);
    EXPECT_EQ(img.pixel(30, 2), kWhite);
}

TEST(DcRaster, HatchBrushes)
{
    struct Case {
        HatchStyle hatch;
        std::set<std::pair<int, int>> cell; // ink within the 8 x 8 cell
    };
    // Forward puts ink at (i, i), falling to the right as y grows. Backward puts it at (7 − i, i).
    auto diag = [](bool forward) {
        std::set<std::pair<int, int>> s;
        for (int i = 0; i < 8; ++i) s.insert({forward ? i : 7 - i, i});
        return s;
    };
    std::set<std::pair<int, int>> row, col;
    for (int i = 0; i < 8; ++i) {
        row.insert({i, 0});
        col.insert({0, i});
    }
    auto both = [](std::set<std::pair<int, int>> a, const std::set<std::pair<int, int>>& b) {
        a.insert(b.begin(), b.end());
        return a;
    };
    const Case cases[] = {
        {HatchStyle::Horizontal, row},
        {HatchStyle::Vertical, col},
        {HatchStyle::ForwardDiagonal, diag(true)},  // falls to the right
        {HatchStyle::BackwardDiagonal, diag(false)}, // rises to the right
        {HatchStyle::Cross, both(row, col)},
        {HatchStyle::DiagonalCross, both(diag(true), diag(false))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.hatch));
        QImage img = Blank(40, 40);
        {
            PainterDc dc(img);
            dc.SetBkMode(BkMode::Transparent);
            // A viewport origin that is not a multiple of 8: the hatch stays
            // aligned to the device, not to the figure.
            dc.SetViewportOrg(3, 5);
            dc.FillRect({0, 0, 30, 30}, Brush::Hatched(c.hatch, Rgb(255, 0, 0)));
        }
        // The expected ink uses device coordinates modulo 8 over the device rectangle 3..32 by
        // 5..34, where logical 0..30 lands under the origin (3,5).
        for (int y = 5; y < 35; ++y)
            for (int x = 3; x < 33; ++x) {
                const bool expected = c.cell.count({x % 8, y % 8}) > 0;
                ASSERT_EQ(img.pixel(x, y), expected ? 0xFFFF0000 : kWhite) << x << "," << y;
            }
        // (33,8) is just right of the filled area and must stay untouched.
        EXPECT_EQ(img.pixel(33, 8), kWhite);
    }
}

// The background mode is left at its default, which this test asserts is opaque. Row 0 is a hatch
// line in red, and row 1 is a gap in the blue background colour.
TEST(DcRaster, OpaqueHatchPaintsTheGapsInTheBackgroundColour)
{
    QImage img = Blank(16, 16);
    PainterDc dc(img);
    dc.SetBkColor(Rgb(0, 0, 255));
    dc.FillRect({0, 0, 16, 16}, Brush::Hatched(HatchStyle::Horizontal, Rgb(255, 0, 0)));
    EXPECT_EQ(img.pixel(3, 0), 0xFFFF0000);
    EXPECT_EQ(img.pixel(3, 1), 0xFF0000FF);
}

TEST(DcRaster, NotXorFiguresDrawnTwiceLeaveTheImageAsItWas)
{
    using Draw = std::function<void(Dc&)>;
    const std::pair<const char*, Draw> figures[] = {
        {"line", [](Dc& dc) { dc.MoveTo(3, 4); dc.LineTo(90, 57); }},
        {"lines", [](Dc& dc) { dc.MoveTo(3, 4); dc.LineTo(90, 57); dc.LineTo(10, 60); dc.LineTo(3, 4); }},
        {"polyline", [](Dc& dc) { dc.Polyline({{5, 5}, {80, 60}, {80, 5}, {5, 60}, {5, 5}}); }},
        {"rectangle", [](Dc& dc) { dc.Rectangle(10, 12, 70, 50); }},
        {"thin rectangle", [](Dc& dc) { dc.Rectangle(10, 12, 11, 50); }},
        {"ellipse", [](Dc& dc) { dc.Ellipse(7, 9, 88, 61); }},
        {"arc", [](Dc& dc) { dc.Arc(7, 9, 88, 61, 90, 10, 0, 70); }},
        {"full arc", [](Dc& dc) { dc.Arc(7, 9, 88, 61, 7, 9, 7, 9); }},
        {"dotted rectangle", [](Dc& dc) { dc.SelectPen(Pen::Make(PenStyle::Dot, 1, Rgb(0, 90, 200))); dc.Rectangle(10, 12, 70, 50); }},
        {"dashed polyline", [](Dc& dc) { dc.SelectPen(Pen::Make(PenStyle::DashDot, 0, Rgb(250, 0, 0))); dc.Polyline({{5, 5}, {80, 60}, {80, 5}}); }},
        {"polygon", [](Dc& dc) { dc.SelectBrush(Brush::Solid(Rgb(20, 40, 60))); dc.Polygon({{5, 5}, {80, 60}, {80, 5}, {5, 60}}); }},
        {"wide line", [](Dc& dc) { dc.SelectPen(Pen::Make(PenStyle::Solid, 5, Rgb(0, 128, 0))); dc.Polyline({{5, 5}, {80, 60}, {80, 5}}); }},
        {"bezier", [](Dc& dc) { dc.PolyBezier({{5, 5}, {80, 0}, {0, 60}, {80, 60}}); }},
    };
    // Not-XOR is its own inverse per pixel: ~(s ^ ~(s ^ d)) = d. A figure drawn twice in exactly
    // the same way therefore restores the image. A fresh context for each pass gives both passes
    // the same state, including the dash phase.
    for (const auto& [name, draw] : figures) {
        SCOPED_TRACE(name);
        const QImage before = Noise(96, 64);
        QImage img = before;
        {
            PainterDc dc(img);
            dc.SetRop2(Rop2::NotXorPen);
            dc.SelectPen(Pen::Make(PenStyle::Solid, 0, Rgb(200, 30, 90)));
            draw(dc);
        }
        // This guards against a figure that draws nothing, which would pass the restore check
        // without testing anything.
        EXPECT_NE(img, before);
        {
            PainterDc dc(img);
            dc.SetRop2(Rop2::NotXorPen);
            dc.SelectPen(Pen::Make(PenStyle::Solid, 0, Rgb(200, 30, 90)));
            draw(dc);
        }
        EXPECT_EQ(img, before);
    }
}

// A rectangle on the image is its brush inside and its outline: the box
// less one column and row filled as a polygon, then a closed polyline through
// the last included column and row, pixel for pixel, for every size, mix,
// brush and clip.
TEST(DcRaster, RectangleIsItsInsideFilledAndItsOutlineStroked)
{
    struct Look {
        const char* name;
        Rop2 rop;
        Brush brush;
        PenStyle pen;
    };
    const Look looks[] = {
        {"copy, solid", Rop2::CopyPen, Brush::Solid(Rgb(0, 255, 0)), PenStyle::Solid},
        {"not-xor, solid", Rop2::NotXorPen, Brush::Solid(Rgb(255, 128, 255)), PenStyle::Solid},
        {"copy, hatched", Rop2::CopyPen, Brush::Hatched(HatchStyle::Cross, Rgb(0, 0, 200)), PenStyle::Solid},
        {"copy, no brush", Rop2::CopyPen, Brush::NullBrush(), PenStyle::Solid},
        {"copy, dotted", Rop2::CopyPen, Brush::Solid(Rgb(9, 9, 9)), PenStyle::Dot},
    };
    // The boxes include 2-wide and 2-high sizes with no inside, one that runs off the top left
    // corner, and {30,30,20,24}, which has its corners swapped and must behave like its normalized
    // box.
    const Rect boxes[] = {{20, 20, 26, 26}, {20, 20, 22, 22}, {20, 20, 23, 22}, {20, 20, 22, 30},
                          {-3, -3, 3, 3},   {60, 40, 66, 46}, {5, 7, 75, 50},  {30, 30, 20, 24}};
    for (const Look& look : looks)
        for (const Rect& box : boxes)
            for (const bool clipped : {false, true}) {
                SCOPED_TRACE(testing::Message() << look.name << ", box " << box.left << " " << box.top << " "
                                                << box.right << " " << box.bottom << (clipped ? ", clipped" : ""));
                const QImage before = Noise(64, 48, 11);
                auto prepare = [&](PainterDc& dc) {
                    // The clip cuts into several boxes so the fill and outline are both checked at
                    // a clip edge.
                    if (clipped) dc.IntersectClipRect(22, 21, 63, 45);
                    dc.SetRop2(look.rop);
                    dc.SelectBrush(look.brush);
                    dc.SelectPen(Pen::Make(look.pen, 1, Rgb(200, 30, 90)));
                };
                QImage drawn = before;
                {
                    PainterDc dc(drawn);
                    prepare(dc);
                    dc.Rectangle(box.left, box.top, box.right, box.bottom);
                }
                QImage expected = before;
                {
                    PainterDc dc(expected);
                    prepare(dc);
                    const Rect b = box.Normalized();
                    // r and btm are the last included column and row, since the rectangle leaves
                    // out its right column and bottom row.
                    const int l = b.left, t = b.top, r = b.right - 1, btm = b.bottom - 1;
                    // The null pen makes the polygon paint brush only. SelectPen returns the
                    // previous pen, which is put back for the outline.
                    const Pen pen = dc.SelectPen(Pen::Make(PenStyle::Null, 0, 0));
                    // A polygon leaves out its right and bottom edges, so corners (l+1,t+1) to
                    // (r,btm) fill columns l+1 to r−1 and rows t+1 to btm−1, exactly inside the
                    // outline. A box 2 or fewer wide or high has no inside, and the fill is
                    // skipped.
                    if (b.Width() > 2 && b.Height() > 2) dc.Polygon({{l + 1, t + 1}, {r, t + 1}, {r, btm}, {l + 1, btm}});
                    dc.SelectPen(pen);
                    dc.Polyline({{l, t}, {r, t}, {r, btm}, {l, btm}, {l, t}});
                }
                EXPECT_EQ(drawn, expected);
            }
}

TEST(DcRaster, NotXorWithBlackPenInvertsEachPixelOnce)
{
    QImage img = Blank(64, 64);
    PainterDc dc(img);
    dc.SetRop2(Rop2::NotXorPen);
    // The default black pen under not-XOR turns white into black. Each side of the closed outline
    // is 45 steps with its last pixel left out, so each corner is drawn once. A pixel drawn twice
    // would flip back to white and lower the count below 4 × 45.
    dc.Polyline({{5, 5}, {50, 5}, {50, 50}, {5, 50}, {5, 5}});
    // White under not-XOR with black becomes black: every pixel of the
    // closed outline is touched exactly once.
    EXPECT_EQ(CountInk(img), 4 * 45);
}

// SrcInvert XORs the source into the image. The black parts of the label leave pixels unchanged,
// and the yellow part flips the red and green bytes.
TEST(DcRaster, SourceInvertBlitTwiceRestores)
{
    const QImage before = Noise(80, 40);
    QImage img = before;
    QImage label(60, 15, QImage::Format_RGB32);
    label.fill(kBlack);
    {
        QPainter p(&label);
        p.fillRect(10, 3, 20, 6, Qt::yellow);
    }
    PainterDc dc(img);
    dc.BitBlt(7, 9, 60, 15, label, 0, 0, rop3::SrcInvert);
    // Image pixel (18,13) maps to label pixel (11,4), which lies inside the yellow block covering
    // label columns 10 to 29 and rows 3 to 8.
    EXPECT_EQ(img.pixel(6 + 12, 9 + 4), before.pixel(6 + 12, 9 + 4) ^ 0x00FFFF00);
    EXPECT_EQ(img.pixel(7, 9), before.pixel(7, 9)); // black source leaves it
    dc.BitBlt(7, 9, 60, 15, label, 0, 0, rop3::SrcInvert);
    EXPECT_EQ(img, before);
}

// The null-pen Rectangle(0,0,11,11) fills columns and rows 0 to 10 of the source, so the 10 × 10
// blit is red throughout. It lands on 5..14 by 6..15, and (15,15) stays white.
TEST(DcRaster, SourceCopyBlitBetweenImageContexts)
{
    QImage src = Blank(20, 20);
    QImage dst = Blank(40, 40);
    PainterDc s(src);
    s.SelectBrush(Brush::Solid(Rgb(255, 0, 0)));
    s.SelectPen(Pen::Make(PenStyle::Null, 0, 0));
    s.Rectangle(0, 0, 11, 11);
    PainterDc d(dst);
    d.BitBlt(5, 6, 10, 10, s, 0, 0, rop3::SrcCopy);
    EXPECT_EQ(dst.pixel(5, 6), 0xFFFF0000);
    EXPECT_EQ(dst.pixel(14, 15), 0xFFFF0000);
    EXPECT_EQ(dst.pixel(15, 15), kWhite);
}

// The box 10..51 has its centre near (30,30). The start point (60,30) lies on the ray to the right
// and the end point (30,0) on the ray upward. The thresholds allow for a couple of pixels landing
// on the axes between quarters.
TEST(DcRaster, ArcRunsCounterClockwiseUnlessToldOtherwise)
{
    // From the ray to the right to the ray upwards: the upper right quarter,
    // or with the clockwise direction the other three quarters.
    for (bool clockwise : {false, true}) {
        SCOPED_TRACE(clockwise);
        QImage img = Blank();
        PainterDc dc(img);
        if (clockwise) dc.SetArcDirection(ArcDirection::Clockwise);
        dc.Arc(10, 10, 51, 51, 60, 30, 30, 0);
        int upperRight = 0, others = 0;
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x)
                if (Ink(img, x, y)) (x >= 30 && y <= 30 ? upperRight : others)++;
        if (!clockwise) {
            EXPECT_GT(upperRight, 20);
            EXPECT_LE(others, 2);
        } else {
            EXPECT_LE(upperRight, 2);
            EXPECT_GT(others, 60);
        }
        EXPECT_TRUE(Ink(img, 50, 30) || Ink(img, 50, 29)); // starts on the right
    }
}

TEST(DcRaster, PolygonFillModes)
{
    // A five-pointed star: its centre is inside for the winding rule only.
    const std::vector<Point> star{{32, 2}, {50, 58}, {2, 22}, {62, 22}, {14, 58}};
    // The centre pentagon of the star lies where the outline crosses twice. Alternate fill leaves
    // it empty, while winding counts 2 and fills it. The top tip at (32,10) is covered once under
    // either rule.
    for (PolyFillMode mode : {PolyFillMode::Alternate, PolyFillMode::Winding}) {
        QImage img = Blank();
        PainterDc dc(img);
        dc.SetPolyFillMode(mode);
        dc.SelectBrush(Brush::Solid(Rgb(255, 0, 0)));
        dc.SelectPen(Pen::Make(PenStyle::Null, 0, 0));
        dc.Polygon(star);
        EXPECT_EQ(img.pixel(32, 32), mode == PolyFillMode::Winding ? 0xFFFF0000 : kWhite);
        EXPECT_EQ(img.pixel(32, 10), 0xFFFF0000); // a point
    }
}

TEST(DcRaster, PolygonOfABoxFillsWithoutRightAndBottomEdges)
{
    QImage img = Blank();
    PainterDc dc(img);
    dc.SelectPen(Pen::Make(PenStyle::Null, 0, 0));
    dc.SelectBrush(Brush::Solid(0));
    // Corners 10 to 20 fill columns and rows 10 to 19, which is 10 × 10 = 100 pixels.
    dc.Polygon({{10, 10}, {20, 10}, {20, 20}, {10, 20}});
    EXPECT_EQ(CountInk(img), 100);
    EXPECT_TRUE(Ink(img, 19, 19));
    EXPECT_FALSE(Ink(img, 20, 19));
}

TEST(DcRaster, AnisotropicMappingScalesIntoTheViewport)
{
    QImage img = Blank(100, 100);
    PainterDc dc(img);
    dc.SetMapMode(MapMode::Anisotropic);
    dc.SetWindowExt(200, 100);
    dc.SetViewportExt(50, 50);
    dc.SetViewportOrg(10, 20);
    // Device x = 10 + 200 × 50 / 200 = 60, and device y = 20 + 100 × 50 / 100 = 70. The reverse
    // mapping must give the logical point back exactly.
    EXPECT_EQ(dc.LPtoDP({200, 100}), (Point{60, 70}));
    EXPECT_EQ(dc.DPtoLP({60, 70}), (Point{200, 100}));
    dc.SelectBrush(Brush::Solid(0));
    // The logical rectangle maps to device 10..60 by 20..70, and the right column and bottom row
    // are left out as usual.
    dc.Rectangle(0, 0, 200, 100);
    EXPECT_TRUE(Ink(img, 10, 20));
    EXPECT_TRUE(Ink(img, 59, 69));
    EXPECT_FALSE(Ink(img, 60, 69));
    EXPECT_FALSE(Ink(img, 9, 20));
}

TEST(DcRaster, MetricModesAreYUpInTenthsOfMillimetres)
{
    QImage img = Blank(10, 10);
    img.setDotsPerMeterX(23622); // 600 dots per inch
    img.setDotsPerMeterY(23622);
    PainterDc dc(img);
    dc.SetMapMode(MapMode::LoMetric);
    // One logical unit is a tenth of a millimetre, so 254 units are 25.4 mm, one inch, or 600
    // dots. Logical y grows upward, so −254 maps to device row 600.
    EXPECT_EQ(dc.LPtoDP({254, -254}), (Point{600, 600}));
}

TEST(DcRaster, ClipRectangleAndSaveRestore)
{
    QImage img = Blank();
    PainterDc dc(img);
    // SaveDc returns the level that RestoreDc takes back to, dropping the clip that was added
    // after it.
    const int level = dc.SaveDc();
    dc.IntersectClipRect(10, 10, 20, 20);
    EXPECT_EQ(dc.GetClipBox(), (Rect{10, 10, 20, 20}));
    dc.MoveTo(0, 15);
    dc.LineTo(60, 15);
    // Only columns 10 to 19 of the line at y = 15 pass the clip, giving 10 pixels. After the
    // restore, the line at y = 30 adds its 60 pixels, for 70.
    EXPECT_EQ(CountInk(img), 10);
    dc.RestoreDc(level);
    EXPECT_EQ(dc.GetClipBox(), (Rect{0, 0, 64, 64}));
    dc.MoveTo(0, 30);
    dc.LineTo(60, 30);
    EXPECT_EQ(CountInk(img), 70);
}

TEST(DcRaster, PathsFillAndStroke)
{
    QImage img = Blank();
    PainterDc dc(img);
    dc.SelectBrush(Brush::Solid(Rgb(0, 0, 255)));
    dc.BeginPath();
    dc.MoveTo(10, 10);
    dc.LineTo(40, 10);
    dc.LineTo(40, 40);
    dc.LineTo(10, 40);
    dc.CloseFigure();
    dc.EndPath();
    // Calls between BeginPath and EndPath only record the figure; FillPath is what paints it.
    EXPECT_EQ(CountInk(img), 0); // nothing drawn while the path is built
    dc.FillPath();
    EXPECT_EQ(img.pixel(25, 25), 0xFF0000FF);
    EXPECT_EQ(img.pixel(40, 40), kWhite);

    QImage thick = Blank();
    PainterDc t(thick);
    // A geometric pen 6 wide with flat caps covers about 3 pixels either side of y = 30. The caps
    // end at the path's ends, which is why (6,30) stays white.
    t.SelectPen(Pen::Geometric(PenStyle::Solid, 6, 0, PenCap::Flat, PenJoin::Miter));
    t.BeginPath();
    t.MoveTo(10, 30);
    t.LineTo(50, 30);
    t.EndPath();
    t.StrokePath();
    // t is still alive when its image is read, so Flush is called explicitly before the checks.
    t.Flush();
    EXPECT_EQ(thick.pixel(30, 28), kBlack);
    EXPECT_EQ(thick.pixel(30, 32), kBlack);
    EXPECT_EQ(thick.pixel(30, 36), kWhite);
    EXPECT_EQ(thick.pixel(6, 30), kWhite); // flat caps
}

TEST(DcRaster, BezierStartsAtItsFirstPointAndEndsAtItsLast)
{
    QImage img = Blank();
    PainterDc dc(img);
    dc.MoveTo(5, 50);
    // PolyBezierTo starts at the current position and leaves it at its last point, whose pixel is
    // left out like the end of a line. The checks near the end allow for where the curve's last
    // pixels fall.
    dc.PolyBezierTo({{20, 0}, {40, 0}, {58, 50}});
    EXPECT_EQ(dc.GetCurrentPosition(), (Point{58, 50}));
    EXPECT_TRUE(Ink(img, 5, 50));
    EXPECT_FALSE(Ink(img, 58, 50));
    EXPECT_TRUE(Ink(img, 57, 48) || Ink(img, 57, 49) || Ink(img, 56, 47));
}

TEST(DcRaster, PaletteIndexColoursResolveThroughTheDefaultPalette)
{
    // A palette-index colour must resolve to the RGB values asserted here, both when resolved
    // directly and when used by a pen.
    EXPECT_EQ(ResolveColor(PaletteIndex(0)), Rgb(0, 0, 0));
    EXPECT_EQ(ResolveColor(PaletteIndex(17)), Rgb(255, 0, 255));
    EXPECT_EQ(ResolveColor(PaletteIndex(19)), Rgb(255, 255, 255));
    QImage img = Blank();
    PainterDc dc(img);
    dc.SelectPen(Pen::Make(PenStyle::Solid, 0, PaletteIndex(17)));
    dc.MoveTo(0, 0);
    dc.LineTo(5, 0);
    EXPECT_EQ(img.pixel(0, 0), 0xFFFF00FF);
}

TEST(DcRaster, NotXorRectangleWithTheDefaultWhiteBrushLeavesTheInsideAlone)
{
    const QImage before = Noise(64, 64, 3);
    QImage img = before;
    PainterDc dc(img);
    dc.SetRop2(Rop2::NotXorPen);
    // Not-XOR with the default white brush gives ~(white ^ d) = d, so the inside stays as it was.
    // The default black pen gives ~(0 ^ d) = ~d, so the outline changes.
    dc.Rectangle(10, 10, 50, 40);
    for (int y = 11; y < 39; ++y)
        for (int x = 11; x < 49; ++x) ASSERT_EQ(img.pixel(x, y), before.pixel(x, y)) << x << "," << y;
    EXPECT_NE(img.pixel(10, 10), before.pixel(10, 10));
}
