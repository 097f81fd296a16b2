// On a vector device (here a picture, as a print preview records a page)
// outlines of one pen wait and go out together, many of them counted from
// the corners of squares of the page. What the page shows must not change:
// everything at its place, each outline in its own pen, and a fill drawn
// after outlines covers them while outlines drawn after a fill lie on it.
#include "common/PdfContent.h"
#include "platform/PainterDc.h"

#include <QImage>
#include <QPageSize>
#include <QPainter>
#include <QPicture>
#include <QPixmap>
#include <QPrinter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <random>
#include <vector>

using namespace platform;

namespace {

constexpr int W = 2600, H = 1300;  // three squares across, two down
constexpr COLORREF Blue = Rgb(0, 0, 255), Red = Rgb(255, 0, 0), Yellow = Rgb(255, 255, 0);

void DrawPage(Dc& dc)
{
    std::mt19937 rng(4);
    std::uniform_int_distribution<int> x(5, W - 60), y(5, H - 60), d(-50, 50);
    dc.SetBkMode(BkMode::Transparent);
    dc.SelectPen(Pen::Geometric(PenStyle::Solid, 2, Blue, PenCap::Flat, PenJoin::Miter));
    for (int i = 0; i < 400; ++i) {
        const int ax = x(rng), ay = y(rng);
        dc.Polyline({{ax, ay}, {ax + d(rng), ay + d(rng)}, {ax + d(rng), ay + d(rng)}});
    }
    dc.MoveTo(100, 300);  // under the fill
    dc.LineTo(500, 300);
    dc.SelectPen(Pen::Geometric(PenStyle::Solid, 2, Rgb(0, 0, 0), PenCap::Flat, PenJoin::Miter));
    dc.SelectBrush(Brush::Solid(Yellow));
    dc.Polygon({{200, 200}, {400, 200}, {400, 400}, {200, 400}});
    dc.SelectPen(Pen::Geometric(PenStyle::Solid, 2, Red, PenCap::Flat, PenJoin::Miter));
    dc.MoveTo(300, 150);  // over the fill
    dc.LineTo(300, 450);
    dc.SetArcDirection(ArcDirection::CounterClockwise);
    dc.Arc(2000, 800, 2400, 1200, 2400, 1000, 2200, 800);
}

QImage Blank()
{
    QImage img(W, H, QImage::Format_RGB32);
    img.fill(Qt::white);
    return img;
}

QRgb At(const QImage& img, int x, int y) { return img.pixel(x, y) & 0xFFFFFF; }

// The pixels of one colour.
std::vector<QPoint> OfColour(const QImage& img, QRgb colour)
{
    std::vector<QPoint> out;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (At(img, x, y) == colour)
                out.push_back({x, y});
    return out;
}

// Every pixel listed has a pixel of the colour within one pixel in img.
bool Near(const std::vector<QPoint>& pixels, const QImage& img, QRgb colour)
{
    for (const QPoint& p : pixels) {
        bool found = false;
        for (int dy = -1; dy <= 1 && !found; ++dy)
            for (int dx = -1; dx <= 1 && !found; ++dx) {
                const QPoint q = p + QPoint(dx, dy);
                found = img.rect().contains(q) && At(img, q.x(), q.y()) == colour;
            }
        if (!found)
            return false;
    }
    return true;
}

} // namespace

TEST(DcVectorQueue, APageRecordedInOnePieceLooksAsDrawnCallByCall)
{
    // Call by call: a pixmap takes each outline at once.
    QPixmap pixmap(W, H);
    pixmap.fill(Qt::white);
    {
        PainterDc dc(pixmap);
        DrawPage(dc);
    }
    const QImage direct = pixmap.toImage();

    QPicture picture;
    {
        PainterDc dc(picture);
        DrawPage(dc);
    }
    QImage page = Blank();
    {
        QPainter p(&page);
        p.drawPicture(0, 0, picture);
    }

    for (const QRgb colour : {0x0000FFu, 0xFF0000u, 0xFFFF00u, 0x000000u}) {
        const auto want = OfColour(direct, colour), got = OfColour(page, colour);
        ASSERT_GT(want.size(), 100u) << std::hex << colour;
        EXPECT_TRUE(Near(got, direct, colour)) << std::hex << colour;
        EXPECT_TRUE(Near(want, page, colour)) << std::hex << colour;
    }
    // The fill covers the blue line drawn before it; the red line lies on it.
    EXPECT_EQ(At(page, 250, 300), 0xFFFF00u);
    EXPECT_EQ(At(page, 150, 300), 0x0000FFu);
    EXPECT_EQ(At(page, 300, 300), 0xFF0000u);
    EXPECT_EQ(At(page, 300, 170), 0xFF0000u);
    // The arc, far in the last square, where it belongs: a quarter circle of
    // some 300 pixels by two.
    int arc = 0;
    for (int y = 780; y < 1020; ++y)
        for (int x = 2180; x < 2420; ++x) arc += At(page, x, y) == 0xFF0000u;
    EXPECT_GT(arc, 500);
    EXPECT_LT(arc, 800);
}

TEST(DcVectorQueue, APrintedPageLeavesOutWhatLiesWhollyOffTheSheet)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("page.pdf"));
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
    printer.setPageSize(QPageSize(QPageSize::A4));
    printer.setResolution(600);
    printer.setPageMargins(QMarginsF(10, 10, 10, 10), QPageLayout::Millimeter);
    const QRect paint = printer.pageLayout().paintRectPixels(600);
    const QRect sheet = printer.pageLayout().fullRectPixels(600).translated(-paint.topLeft());
    ASSERT_LT(sheet.left(), -100);  // the margin lies left of the origin
    {
        PainterDc dc(printer);
        dc.SelectPen(Pen::Geometric(PenStyle::Solid, 8, Rgb(0, 0, 0), PenCap::Flat, PenJoin::Miter));
        for (int i = 0; i < 40; ++i) {
            const int y = 100 + 50 * i;
            dc.Polyline({{200, y}, {400, y + 20}});                                          // on the page
            dc.Polyline({{sheet.right() + 50, y}, {sheet.right() + 400, y}});               // right of the sheet
            dc.Polyline({{sheet.left() - 300, y}, {sheet.left() - 10, y}});                 // left of it
            dc.Polyline({{300, sheet.bottom() + 20 + i}, {500, sheet.bottom() + 60}});      // below it
        }
        dc.Polyline({{sheet.left() - 300, 50}, {sheet.left() + 30, 50}});     // across the left edge
        dc.Polyline({{sheet.left() - 50, 70}, {sheet.left() - 1, 70}});      // in reach of the pen's half
        dc.Polyline({{-60, 90}, {-20, 90}});                                  // in the margin
        dc.SetArcDirection(ArcDirection::CounterClockwise);
        dc.Arc(sheet.right() + 100, 100, sheet.right() + 300, 300, sheet.right() + 300, 200, sheet.right() + 200, 100);
    }
    const QByteArray content = PdfPageContent(path);
    ASSERT_FALSE(content.isEmpty());
    EXPECT_EQ(content.count(" m\n"), 43) << content.toStdString();
    EXPECT_EQ(content.count(" c\n"), 0);
}
