// A printer prints many jobs, each through a context of its own: a job
// comes out as it would on a printer that never printed, whatever the job
// before it ended with (a turned text in another colour).
#include "common/PdfContent.h"
#include "platform/PainterDc.h"

#include <QPrinter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <string>

using namespace platform;

namespace {

constexpr COLORREF Black = Rgb(0, 0, 0), Red = Rgb(255, 0, 0);

std::string Show(const QLineF& l)
{
    return QStringLiteral("(%1, %2)-(%3, %4)").arg(l.x1()).arg(l.y1()).arg(l.x2()).arg(l.y2()).toStdString();
}

void PrintJob(QPrinter& printer, const std::function<void(Dc&)>& draw)
{
    PainterDc dc(printer);
    dc.Begin();
    draw(dc);
}

// A job that ends with a red text moved and turned away from the corner.
void RedTurnedText(Dc& dc)
{
    Font f;
    f.height = 400;
    f.escapement = 300;
    dc.SelectFont(f);
    dc.SetTextColor(Red);
    dc.SetBkMode(BkMode::Transparent);
    dc.TextOut(3000, 4000, QStringLiteral("EARLIER"));
}

void Line(Dc& dc)
{
    dc.SelectPen(Pen::Make(PenStyle::Solid, 0, Black));
    dc.MoveTo(600, 800);
    dc.LineTo(2400, 800);
}

void BlackText(Dc& dc)
{
    Font f;
    f.height = 200;
    dc.SelectFont(f);
    dc.SetTextColor(Black);
    dc.SetBkMode(BkMode::Transparent);
    dc.TextOut(600, 1000, QStringLiteral("ABC"));
}

TEST(DcPrinterJobs, AJobPrintsAsOnAPrinterThatNeverPrinted)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    struct {
        const char* name;
        std::function<void(Dc&)> draw;
    } cases[] = {
        {"a line first", [](Dc& dc) { Line(dc); BlackText(dc); }},
        {"a text first", [](Dc& dc) { BlackText(dc); Line(dc); }},
        {"only a line", [](Dc& dc) { Line(dc); }},
    };
    for (const auto& c : cases) {
        const QString used = dir.filePath(QStringLiteral("used.pdf")), fresh = dir.filePath(QStringLiteral("fresh.pdf"));
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setPageSize(QPageSize(QPageSize::A4));
        printer.setOutputFileName(dir.filePath(QStringLiteral("earlier.pdf")));
        PrintJob(printer, RedTurnedText);
        printer.setPageSize(QPageSize(QPageSize::A3));
        printer.setOutputFileName(used);
        PrintJob(printer, c.draw);

        QPrinter never(QPrinter::HighResolution);
        never.setOutputFormat(QPrinter::PdfFormat);
        never.setPageLayout(printer.pageLayout());
        never.setOutputFileName(fresh);
        PrintJob(never, c.draw);

        const PdfMarks got = PdfPageMarks(used), want = PdfPageMarks(fresh);
        ASSERT_EQ(got.lines.size(), 1u) << c.name;
        ASSERT_EQ(want.lines.size(), 1u) << c.name;
        EXPECT_EQ(got.lines[0].line, want.lines[0].line)
            << c.name << ": " << Show(got.lines[0].line) << " instead of " << Show(want.lines[0].line);
        EXPECT_EQ(got.lines[0].colour, QColor(Qt::black)) << c.name;
        ASSERT_EQ(got.texts.size(), want.texts.size()) << c.name;
        for (std::size_t i = 0; i < got.texts.size(); ++i) {
            EXPECT_EQ(got.texts[i].origin, want.texts[i].origin) << c.name;
            EXPECT_EQ(got.texts[i].colour, QColor(Qt::black)) << c.name << ": " << got.texts[i].colour.name().toStdString();
        }
    }
}

// A text on paper leaves what lies under it whole unless the context is
// opaque, whatever mode the figures drawn before it were in: an opaque
// text has one box of the background colour behind it, a transparent one
// none.
TEST(DcPrinterJobs, OnlyAnOpaqueTextHasABoxBehindIt)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    constexpr COLORREF Yellow = Rgb(255, 255, 0);
    struct {
        const char* name;
        BkMode lineMode, textMode;
        std::size_t boxes;
    } cases[] = {
        {"an opaque line, a transparent text", BkMode::Opaque, BkMode::Transparent, 0},
        {"a transparent line, a transparent text", BkMode::Transparent, BkMode::Transparent, 0},
        {"an opaque line, an opaque text", BkMode::Opaque, BkMode::Opaque, 1},
        {"a transparent line, an opaque text", BkMode::Transparent, BkMode::Opaque, 1},
    };
    for (const auto& c : cases) {
        const QString pdf = dir.filePath(QStringLiteral("text.pdf"));
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setPageSize(QPageSize(QPageSize::A4));
        printer.setOutputFileName(pdf);
        PrintJob(printer, [&](Dc& dc) {
            dc.SetBkColor(Yellow);
            dc.SetBkMode(c.lineMode);
            Line(dc);
            Font f;
            f.height = 200;
            dc.SelectFont(f);
            dc.SetTextColor(Black);
            dc.SetBkMode(c.textMode);
            dc.TextOut(600, 600, QStringLiteral("ABC"));
        });
        const PdfMarks page = PdfPageMarks(pdf);
        ASSERT_FALSE(page.texts.empty()) << c.name;
        EXPECT_EQ(page.fills.size(), c.boxes) << c.name;
        for (const PdfMarks::Fill& box : page.fills)
            EXPECT_EQ(box.colour, QColor(Qt::yellow)) << c.name << ": " << box.colour.name().toStdString();
    }
}

} // namespace
