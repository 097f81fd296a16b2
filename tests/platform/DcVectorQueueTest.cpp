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

#include <algorithm>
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

namespace {

// A printer writing a 600-dpi A4 page without margins into a PDF file.
struct PdfPage {
    QTemporaryDir dir;
    QString path = dir.filePath(QStringLiteral("page.pdf"));
    QPrinter printer{QPrinter::HighResolution};
    QRect sheet;
    PdfPage()
    {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(path);
        printer.setPageSize(QPageSize(QPageSize::A4));
        printer.setResolution(600);
        printer.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
        sheet = printer.pageLayout().fullRectPixels(600);
    }
};

} // namespace

TEST(DcVectorQueue, AnArcNearTheSheetsEdgeIsLeftOutOnlyWhenItsPenCannotReachTheSheet)
{
    // Each arc alone on a page: a quarter of a circle of radius 100 whose
    // box lies a gap (pixels) right of the sheet's last column, drawn with a
    // pen of the width given.
    struct Case {
        const char* what;
        int gap, penWidth;
        bool printed;
    } const cases[] = {
        {"box on the sheet's last column", 0, 1, true},
        {"within a thin pen's reach", 2, 1, true},
        {"beyond a thin pen's reach", 4, 1, false},
        {"within a wide pen's half", 20, 40, true},
        {"beyond a wide pen's half", 30, 40, false},
    };
    for (const Case& c : cases) {
        PdfPage page;
        ASSERT_TRUE(page.dir.isValid());
        const int left = page.sheet.right() + c.gap;
        {
            PainterDc dc(page.printer);
            dc.Begin();
            dc.SelectPen(Pen::Geometric(PenStyle::Solid, c.penWidth, Rgb(0, 0, 0), PenCap::Flat, PenJoin::Miter));
            dc.SetArcDirection(ArcDirection::CounterClockwise);
            // The quarter from the top to the left of the circle: the part
            // nearest the sheet.
            dc.Arc(left, 1000, left + 200, 1200, left + 100, 1000, left, 1100);
        }
        const QByteArray content = PdfPageContent(page.path);
        ASSERT_FALSE(content.isEmpty()) << c.what;
        EXPECT_EQ(content.count(" c\n") > 0, c.printed) << c.what;
    }
    // A circle larger than the sheet whose arc crosses it is drawn whole.
    PdfPage page;
    {
        PainterDc dc(page.printer);
        dc.SelectPen(Pen::Geometric(PenStyle::Solid, 4, Rgb(0, 0, 0), PenCap::Flat, PenJoin::Miter));
        const QRect s = page.sheet;
        dc.Arc(s.left() - 3000, s.top() - 3000, s.right() + 3000, s.bottom() + 3000, s.right() + 3000,
               s.center().y(), s.center().x(), s.top() - 3000);
    }
    EXPECT_GT(PdfPageContent(page.path).count(" c\n"), 0);
}

TEST(DcVectorQueue, EachChangeOfPenMappingOrClipStrokesInItsOwnState)
{
    // Outlines one after another, each after one change of what makes up
    // its stroke; the page shows each in its own width, colour and clip.
    PdfPage page;
    ASSERT_TRUE(page.dir.isValid());
    {
        PainterDc dc(page.printer);
        dc.SetBkMode(BkMode::Transparent);
        dc.SelectPen(Pen::Geometric(PenStyle::Solid, 7, Rgb(0, 0, 0), PenCap::Flat, PenJoin::Miter));
        dc.Polyline({{100, 100}, {900, 100}});
        dc.Polyline({{100, 200}, {900, 200}});  // the same state: the same stroke
        dc.SetMapMode(MapMode::Anisotropic);  // logical units of three pixels: a pen of 21
        dc.SetWindowExt(1, 1);
        dc.SetViewportExt(3, 3);
        dc.Polyline({{100, 300}, {300, 300}});
        dc.SetMapMode(MapMode::Text);
        dc.SelectPen(Pen::Geometric(PenStyle::Solid, 7, Rgb(255, 0, 0), PenCap::Flat, PenJoin::Miter));
        dc.Polyline({{100, 400}, {900, 400}});
        dc.IntersectClipRect(0, 0, 500, 5000);
        dc.Polyline({{100, 500}, {900, 500}});
        dc.ResetClip();
        dc.SetBkMode(BkMode::Opaque);
        dc.SelectPen(Pen::Make(PenStyle::Dash, 0, Rgb(0, 0, 255)));
        dc.SetBkColor(Rgb(0, 255, 0));
        dc.Polyline({{100, 600}, {900, 600}});
        dc.SetBkColor(Rgb(255, 255, 0));
        dc.Polyline({{100, 700}, {900, 700}});
    }
    // The page's strokes: the colour and width in force, and the rows of
    // the figures' first points.
    struct Stroke {
        QByteArray colour;
        int width = -1;
        std::vector<int> rows;
    };
    std::vector<Stroke> strokes;
    Stroke now;
    for (const QByteArray& line : PdfPageContent(page.path).split('\n')) {
        const QList<QByteArray> words = line.split(' ');
        if (line.endsWith(" SCN"))
            now.colour = line.left(line.size() - 4);
        else if (words.size() > 1 && words[1] == "w")
            now.width = words[0].toInt();
        else if (words.size() == 3 && words[2] == "m")
            now.rows.push_back(words[1].toInt());
        else if (line == "S") {
            strokes.push_back(now);
            now.rows.clear();
        }
    }
    const auto strokeOf = [&](int row) -> const Stroke* {
        for (const Stroke& s : strokes)
            if (std::find(s.rows.begin(), s.rows.end(), row) != s.rows.end())
                return &s;
        return nullptr;
    };
    const struct {
        int row;
        const char* colour;
        int width;
    } expected[] = {
        {100, "0 0 0", 7}, {200, "0 0 0", 7}, {900, "0 0 0", 21}, {400, "1 0 0", 7}, {500, "1 0 0", 7},
    };
    for (const auto& e : expected) {
        const Stroke* s = strokeOf(e.row);
        ASSERT_NE(s, nullptr) << e.row;
        EXPECT_EQ(s->colour, e.colour) << e.row;
        EXPECT_EQ(s->width, e.width) << e.row;
    }
    EXPECT_EQ(strokeOf(100), strokeOf(200)) << "one state, one stroke";
    EXPECT_NE(strokeOf(400), strokeOf(500)) << "the clip came between";
    // The dashed lines: their gaps filled in the background colour of each.
    std::vector<QByteArray> gaps;
    for (const Stroke& s : strokes)
        if (s.colour != "0 0 1" && !s.rows.empty() && (s.rows.front() == 600 || s.rows.front() == 700))
            gaps.push_back(s.colour);
    EXPECT_EQ(gaps, (std::vector<QByteArray>{"0 1 0", "1 1 0"}));
}

TEST(DcVectorQueue, PensOfOneOpaqueColourShareAQueueAndOthersKeepTheirOrder)
{
    // Three lines, the first and the last with the same pen: whether the
    // last goes out in the first one's stroke (ahead of the middle one).
    const Pen flat = Pen::Geometric(PenStyle::Solid, 9, Rgb(0, 0, 0), PenCap::Flat, PenJoin::Miter);
    struct Case {
        const char* what;
        Pen middle;
        BkMode mode;
        bool lastWithFirst;
    } const cases[] = {
        {"the same colour with round caps", Pen::Make(PenStyle::Solid, 5, Rgb(0, 0, 0)), BkMode::Transparent, true},
        {"the same colour, a thin pen", Pen::Make(PenStyle::Solid, 0, Rgb(0, 0, 0)), BkMode::Transparent, true},
        {"the same colour dashed, gaps left open", Pen::Make(PenStyle::Dash, 0, Rgb(0, 0, 0)), BkMode::Transparent,
         true},
        {"the same colour dashed, gaps filled", Pen::Make(PenStyle::Dash, 0, Rgb(0, 0, 0)), BkMode::Opaque, false},
        {"another colour", Pen::Geometric(PenStyle::Solid, 9, Rgb(0, 0, 255), PenCap::Flat, PenJoin::Miter),
         BkMode::Transparent, false},
    };
    for (const Case& c : cases) {
        PdfPage page;
        ASSERT_TRUE(page.dir.isValid());
        {
            PainterDc dc(page.printer);
            dc.SetBkMode(c.mode);
            dc.SetBkColor(Rgb(255, 255, 255));
            dc.SelectPen(flat);
            dc.Polyline({{100, 100}, {900, 100}});
            dc.SelectPen(c.middle);
            dc.Polyline({{100, 200}, {900, 200}});
            dc.SelectPen(flat);
            dc.Polyline({{100, 300}, {900, 300}});
        }
        const QByteArray content = PdfPageContent(page.path);
        const qsizetype first = content.indexOf("100 100 m\n"), last = content.indexOf("100 300 m\n"),
                        middle = content.indexOf("100 200 m\n");
        ASSERT_TRUE(first >= 0 && last >= 0 && middle >= 0) << c.what;
        const bool together = content.indexOf("\nS\n", first) > last;
        EXPECT_EQ(together, c.lastWithFirst) << c.what << "\n" << content.toStdString();
        if (!c.lastWithFirst) {
            EXPECT_LT(middle, last) << c.what;
        }
    }
}

TEST(DcVectorQueue, ADashedLineWithFilledGapsStaysUnderTheLineDrawnAfterIt)
{
    // A wide black line, a dashed black line with white gaps across the
    // place of the next, then a second wide black line over it: no white
    // gap may show on the second line.
    QPicture picture;
    {
        PainterDc dc(picture);
        dc.SelectPen(Pen::Geometric(PenStyle::Solid, 41, Rgb(0, 0, 0), PenCap::Flat, PenJoin::Miter));
        dc.Polyline({{50, 100}, {50, 400}});
        dc.SetBkMode(BkMode::Opaque);
        dc.SetBkColor(Rgb(255, 255, 255));
        dc.SelectPen(Pen::Make(PenStyle::Dash, 0, Rgb(0, 0, 0)));
        dc.Polyline({{10, 250}, {390, 250}});
        dc.SelectPen(Pen::Geometric(PenStyle::Solid, 41, Rgb(0, 0, 0), PenCap::Flat, PenJoin::Miter));
        dc.Polyline({{300, 100}, {300, 400}});
    }
    QImage page(400, 500, QImage::Format_RGB32);
    page.fill(Qt::red);
    {
        QPainter p(&page);
        p.drawPicture(0, 0, picture);
    }
    int white = 0, whiteOnFirst = 0;
    for (int x = 0; x < 400; ++x) {
        white += At(page, x, 250) == 0xFFFFFFu;
        whiteOnFirst += x >= 35 && x <= 65 && At(page, x, 250) == 0xFFFFFFu;
    }
    ASSERT_GT(white, 20) << "the dashed line's gaps are filled";
    EXPECT_GT(whiteOnFirst, 0) << "its gaps lie on the first line";
    for (int x = 285; x <= 315; ++x)
        EXPECT_EQ(At(page, x, 250), 0u) << x;
}
