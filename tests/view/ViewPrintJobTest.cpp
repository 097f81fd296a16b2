// The drawing on paper: the printer's mapping at true scale and fitted to
// the page, the printer's paper, a job through the print dialog (with the
// paper chosen in its properties), and the screen left exactly as it was.

#include "common/PdfContent.h"
#include "common/ToolHarness.h"

#include "model/Document.h"
#include "platform/Printing.h"
#include "view/PageSetupDlg.h"
#include "platform/Controls.h"
#include "platform/RecordingDc.h"
#include "resources/Resource.h"

#include <QComboBox>
#include <QFile>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>

namespace {

class ViewPrintJobTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        pdf = dir.filePath(QStringLiteral("page.pdf"));
        qputenv("ORVIKCAD_PRINT_PDF", pdf.toLocal8Bit());
        h = std::make_unique<ToolHarness>(1000, 700);
    }
    void TearDown() override
    {
        h.reset();
        qunsetenv("ORVIKCAD_PRINT_PDF");
    }
    COrvikCadView& V() { return h->View(); }
    void AddLine(double x0, double y0, double x1, double y1)
    {
        double v[] = {x0, y0, x1, y1};
        const int16_t codes[] = {10, 20, 11, 22};
        EntityHeader eh{EntityType::Line, 0, 0, 0, 4};
        ASSERT_EQ(h->Doc().list.AddEntity(eh, codes, 0, v, {}), 0);
    }
    // A text whose lower-left corner stands at (x, y), in "ＭＳゴシック".
    void AddText(double x, double y, double height, const std::string& text)
    {
        double v[] = {x, y, height, height, 0};
        const int16_t codes[] = {10, 20, 30, 40, 50};
        EntityHeader eh{EntityType::Text, 0, 0, 0, 5};
        ASSERT_EQ(h->Doc().list.AddEntity(eh, codes, 0, v, text, "\x82\x6c\x82\x72\x83\x53\x83\x56\x83\x62\x83\x4e"),
                  0);
    }
    // Everything of the screen's mapping a page could disturb.
    struct Screen {
        ViewMapping mapping;
        double visible[4];
        int scaleDenominator;
        bool operator==(const Screen& o) const
        {
            return mapping == o.mapping && std::equal(visible, visible + 4, o.visible) &&
                   scaleDenominator == o.scaleDenominator;
        }
    };
    Screen Shot()
    {
        return {V().Mapping(), {V().visibleX0, V().visibleY0, V().visibleX1, V().visibleY1}, ScaleDenominator};
    }

    std::unique_ptr<ToolHarness> h;
    QTemporaryDir dir;
    QString pdf;
};

// An A3 drawing at 1:1 on a 600-dpi printer: a paper millimetre prints as a
// millimetre, the drawing's lower-left extent at the page's left edge.
TEST_F(ViewPrintJobTest, TrueScalePrintsAMillimetreAsAMillimetre)
{
    h->Doc().header.scale = 1;
    h->Doc().header.printFit = 0;
    V().printFit = 0;
    V().paperSource = 0;
    V().paperW = 420;
    V().paperH = 297;
    h->Doc().ExtentsMin = {0, 0, 0};
    AddLine(10, 20, 110, 20);
    const Screen before = Shot();

    platform::RecordingDc dc(9921, 7016, 600, true);
    const COrvikCadView::PrinterSetup page = V().PrinterMapping(dc);
    EXPECT_NEAR(page.mapping.zoom, 600 / 25.4, 1e-9);
    EXPECT_EQ(page.mapping.clientW, 9921);
    EXPECT_EQ(page.mapping.clientH, 7015);  // trunc(297 x 600 / 25.4)
    EXPECT_EQ(page.mapping.scrollX, 0);
    EXPECT_FLOAT_EQ(page.pxPerMm, float(600 / 25.4));
    EXPECT_EQ(page.mapping.ToPixel(110, 20).x - page.mapping.ToPixel(10, 20).x, 2362);

    V().OnDraw(dc);
    // The line went onto the page at the page's pixels, nothing else of
    // the screen's (grid, range frame, origin mark) with it.
    bool found = false;
    for (const auto& r : dc.Records())
        if (r.op == "LineTo" && r.args.size() == 2 && r.args[0] == page.mapping.XToDevice(110))
            found = true;
    EXPECT_TRUE(found);
    EXPECT_TRUE(Shot() == before);
}

// Fitted to the page: the page shows the model window the screen shows,
// the scroll offsets scaled by the ratio of the widths.
TEST_F(ViewPrintJobTest, FitShowsTheScreensWindowScaledByTheWidths)
{
    V().printFit = 1;
    V().clientW = 1000;
    V().scrollX = 30;
    V().scrollY = -20;
    V().ComputeVisibleRect();
    const Screen before = Shot();
    platform::RecordingDc dc(4800, 3360, 600, true);
    const COrvikCadView::PrinterSetup page = V().PrinterMapping(dc);
    EXPECT_EQ(page.mapping.clientW, 4800);
    EXPECT_EQ(page.mapping.clientH, 3360);
    EXPECT_EQ(page.mapping.scrollX, int(std::trunc((30 + V().FrameScrollX()) * 4.8)));
    EXPECT_EQ(page.mapping.scrollY, int(std::trunc((-20 - V().FrameScrollY()) * 4.8)));
    // The page's zoom fits the screen's model window as the screen's does.
    const double w = V().windowX1 - V().windowX0, hgt = V().windowY1 - V().windowY0;
    EXPECT_NEAR(page.mapping.zoom, std::min(4800 / w, 3360 / hgt) * V().MappingScale(), 1e-9);
    V().OnDraw(dc);
    EXPECT_TRUE(Shot() == before);
}

// With the printer's paper chosen, the printer's A4 stands for the paper
// while the page is drawn, long side by the drawing's orientation.
TEST_F(ViewPrintJobTest, PrintersPaperGivesThePaperOfThePage)
{
    platform::applicationPrinter().setPageSize(QPageSize(QPageSize::A4));
    V().printFit = 0;
    V().paperSource = 1;
    V().paperW = 400;
    V().paperH = 280;
    struct {
        int orientation;
        double w, h;
    } cases[] = {{1, 210, 297}, {0, 297, 210}};
    for (const auto& c : cases) {
        h->Doc().header.orientation = static_cast<uint16_t>(c.orientation);
        platform::RecordingDc dc(4960, 7016, 600, true);
        const COrvikCadView::PrinterSetup page = V().PrinterMapping(dc);
        EXPECT_EQ(page.mapping.paperW, c.w);
        EXPECT_EQ(page.mapping.paperH, c.h);
        // The page height stays the one the view held.
        EXPECT_EQ(page.mapping.clientH, int(std::trunc(280 * 600 / 25.4)));
    }
    EXPECT_EQ(V().paperW, 400);
}

// A job through the print dialog writes one page; the preview draws through
// the same path; the screen is as it was after both.
TEST_F(ViewPrintJobTest, PrintDialogJobWritesOnePageAndLeavesTheScreen)
{
    AddLine(10, 20, 110, 70);
    V().RedrawNow();
    const Screen before = Shot();
    h->Ui().dialog(IDOK);
    h->Key(ID_FILE_PRINT);
    QFile file(pdf);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    EXPECT_TRUE(bytes.startsWith("%PDF-"));
    EXPECT_EQ(bytes.count("/Type /Page\n") + bytes.count("/Type /Page\r") + bytes.count("/Type /Page "), 1);
    EXPECT_TRUE(Shot() == before);
    EXPECT_TRUE(h->ScreenIsFreshRedraw());

    // The preview's pages come from the same drawing of a page.
    QPrinter preview(QPrinter::HighResolution);
    preview.setOutputFormat(QPrinter::PdfFormat);
    preview.setOutputFileName(dir.filePath(QStringLiteral("preview.pdf")));
    V().PrintPage(preview);
    EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("preview.pdf"))));
    EXPECT_TRUE(Shot() == before);

    // A cancelled dialog prints nothing.
    QFile::remove(pdf);
    h->Ui().dialog(IDCANCEL);
    h->Key(ID_FILE_PRINT);
    EXPECT_FALSE(QFile::exists(pdf));
}

// Presses the print dialog's properties button and, in the properties that
// open modal over it, chooses the paper and the orientation and presses OK.
void ChoosePaperInProperties(QDialog& printDialog, QPageSize::PageSizeId paper, QPageLayout::Orientation orientation)
{
    auto* properties = printDialog.findChild<QPushButton*>(QStringLiteral("properties"));
    ASSERT_TRUE(properties);
    bool chosen = false;
    // Answered from inside the loop the properties run.
    QMetaObject::invokeMethod(
        &printDialog,
        [&] {
            auto* page = printDialog.findChild<QDialog*>();
            auto* sizes = page ? page->findChild<QComboBox*>(QStringLiteral("pageSizeCombo")) : nullptr;
            auto* turn = page ? page->findChild<QRadioButton*>(orientation == QPageLayout::Portrait
                                                                   ? QStringLiteral("portrait")
                                                                   : QStringLiteral("landscape"))
                              : nullptr;
            if (!sizes || !turn) {
                if (page)
                    page->reject();
                return;
            }
            for (int i = 0; i < sizes->count(); ++i)
                if (sizes->itemData(i).value<QPageSize>().id() == paper)
                    sizes->setCurrentIndex(i);
            turn->click();
            chosen = sizes->currentData().value<QPageSize>().id() == paper;
            page->accept();
        },
        Qt::QueuedConnection);
    properties->click();
    // Had the properties not opened, the answer must not outlive this call.
    QCoreApplication::sendPostedEvents(&printDialog, QEvent::MetaCall);
    EXPECT_TRUE(chosen) << QPageSize(paper).name().toStdString();
}

// Whatever paper and orientation the print dialog's properties give the
// printer, after a page printed before (as a user prints on A4 first): the
// page comes out on that paper turned as the drawing is, and a line and a
// text that touch on the drawing touch on paper, both where the preview of
// that page puts them.
TEST_F(ViewPrintJobTest, PaperChosenInThePrintDialogKeepsLinesWithTheirTexts)
{
    h->Doc().header.scale = 1;
    V().printFit = 0;
    AddLine(100, 100, 200, 100);
    AddText(100, 100, 10, "ABC");
    const QString preview = dir.filePath(QStringLiteral("preview.pdf"));
    constexpr double Mm = 72 / 25.4;  // points

    struct {
        QPageSize::PageSizeId paper;
        QPageLayout::Orientation chosen;
        uint16_t drawing;  // 0 landscape, 1 portrait
    } cases[] = {
        {QPageSize::A3, QPageLayout::Portrait, 1},  {QPageSize::A3, QPageLayout::Landscape, 0},
        {QPageSize::A3, QPageLayout::Landscape, 1}, {QPageSize::A3, QPageLayout::Portrait, 0},
        {QPageSize::A2, QPageLayout::Portrait, 1},  {QPageSize::A2, QPageLayout::Landscape, 0},
        {QPageSize::A2, QPageLayout::Landscape, 1}, {QPageSize::A2, QPageLayout::Portrait, 0},
    };
    for (const auto& c : cases) {
        const std::string name = QPageSize(c.paper).name().toStdString() + (c.chosen ? " landscape" : " portrait") +
                                 " chosen, drawing " + (c.drawing ? "portrait" : "landscape");
        h->Doc().header.orientation = c.drawing;
        platform::applicationPrinter().setPageSize(QPageSize(QPageSize::A4));
        h->Ui().dialog(IDOK);
        h->Key(ID_FILE_PRINT);
        h->Ui().dialog([&](QDialog& d) {
            ChoosePaperInProperties(d, c.paper, c.chosen);
            d.accept();
        });
        h->Key(ID_FILE_PRINT);
        EXPECT_TRUE(h->Ui().problems().isEmpty()) << name;
        const PdfMarks printed = PdfPageMarks(pdf);

        QSizeF sheet = QPageSize(c.paper).size(QPageSize::Point);
        if (c.drawing == 0)
            sheet.transpose();
        EXPECT_NEAR(printed.page.width(), sheet.width(), 1) << name;
        EXPECT_NEAR(printed.page.height(), sheet.height(), 1) << name;

        // The line from the text's corner to the right, and the text's first glyph.
        ASSERT_FALSE(printed.texts.empty()) << name;
        const PdfMarks::Line* line = nullptr;
        for (const PdfMarks::Line& l : printed.lines)
            if (std::abs(l.line.dy()) < 0.01 && std::abs(std::abs(l.line.dx()) - 100 * Mm) < 0.5)
                line = &l;
        ASSERT_TRUE(line) << name;
        const QPointF corner = line->line.dx() > 0 ? line->line.p1() : line->line.p2();
        const QPointF glyph = printed.texts.front().origin;
        // On its baseline, above the corner by the depth below the baseline.
        EXPECT_NEAR(glyph.x(), corner.x(), 0.5 * Mm) << name;
        EXPECT_GT(glyph.y(), corner.y()) << name;
        EXPECT_LT(glyph.y() - corner.y(), 3 * Mm) << name;

        // The preview draws the page through the same path on a printer of
        // its own: a printer that never printed, with this page, shows them
        // at the same places.
        QPrinter shown(QPrinter::HighResolution);
        shown.setOutputFormat(QPrinter::PdfFormat);
        shown.setOutputFileName(preview);
        shown.setPageLayout(platform::applicationPrinter().pageLayout());
        V().PrintPage(shown);
        const PdfMarks previewed = PdfPageMarks(preview);
        ASSERT_FALSE(previewed.texts.empty()) << name;
        bool lineShown = false;
        for (const PdfMarks::Line& l : previewed.lines)
            lineShown = lineShown || (QLineF(l.line.p1(), line->line.p1()).length() < 0.1 * Mm &&
                                      QLineF(l.line.p2(), line->line.p2()).length() < 0.1 * Mm);
        EXPECT_TRUE(lineShown) << name;
        EXPECT_LT(QLineF(previewed.texts.front().origin, glyph).length(), 0.1 * Mm) << name;
    }
}

// Texts print and preview with nothing behind them, as on the screen: a box
// with a text over its lower-left corner prints its sides whole, with no
// filled rectangle over them.
TEST_F(ViewPrintJobTest, PrintedTextsLeaveTheLinesUnderThemWhole)
{
    h->Doc().header.scale = 1;
    V().printFit = 0;
    AddLine(100, 100, 200, 100);
    AddLine(200, 100, 200, 150);
    AddLine(200, 150, 100, 150);
    AddLine(100, 150, 100, 100);
    AddText(100, 100, 10, "ABC");
    AddText(150, 150, 10, "DEF");
    constexpr double Mm = 72 / 25.4;  // points

    h->Ui().dialog(IDOK);
    h->Key(ID_FILE_PRINT);
    EXPECT_TRUE(h->Ui().problems().isEmpty());
    const QString preview = dir.filePath(QStringLiteral("preview.pdf"));
    QPrinter shown(QPrinter::HighResolution);
    shown.setOutputFormat(QPrinter::PdfFormat);
    shown.setOutputFileName(preview);
    shown.setPageLayout(platform::applicationPrinter().pageLayout());
    V().PrintPage(shown);

    for (const QString& file : {pdf, preview}) {
        SCOPED_TRACE(file.toStdString());
        const PdfMarks page = PdfPageMarks(file);
        EXPECT_GE(page.texts.size(), 2u);
        EXPECT_TRUE(page.fills.empty()) << page.fills.size() << " filled, the first "
                                        << page.fills.front().rect.width() / Mm << " mm wide";
        // The sides, each whole.
        int sides = 0;
        for (const PdfMarks::Line& l : page.lines) {
            const double length = l.line.length() / Mm;
            if (std::abs(length - 100) < 0.1 || std::abs(length - 50) < 0.1)
                ++sides;
        }
        EXPECT_EQ(sides, 4);
    }
}

TEST_F(ViewPrintJobTest, PrintWithoutADialogNeedsAPrinter)
{
    AddLine(10, 20, 110, 70);
    h->Key(ID_FILE_PRINT_DIRECT);
    EXPECT_TRUE(QFile::exists(pdf));
    EXPECT_TRUE(h->Ui().messages().isEmpty());
}

// The sample page's margin rectangle: each side moved in proportion to the
// paper, rounded as the framework's MulDiv rounds.
TEST(PageSetupSample, MarginsShrinkTheSampleInProportion)
{
    struct {
        QRect sample;
        int l, t, r, b, paperW, paperH;
        QRect expected;
    } cases[] = {
        {QRect(0, 0, 200, 150), 1000, 1000, 1000, 1000, 11690, 8270, QRect(QPoint(17, 18), QPoint(182, 131))},
        {QRect(10, 20, 200, 150), 0, 0, 0, 0, 11690, 8270, QRect(10, 20, 200, 150)},
        {QRect(0, 0, 100, 100), 500, 250, 0, 1000, 1000, 2000, QRect(QPoint(50, 13), QPoint(99, 49))},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MarginRect(c.sample, c.l, c.t, c.r, c.b, c.paperW, c.paperH), c.expected) << c.l;
}

// Page setup on a drawing window: OK lays the drawing out on the printer's
// printable page; cancel changes nothing; the range frame and origin mark
// switches are back as they were.
TEST_F(ViewPrintJobTest, PageSetupTakesThePrintablePageOnOk)
{
    h->Doc().header.orientation = 0;
    h->Doc().header.scale = 1;
    V().scale = 1;
    AddLine(10, 20, 110, 20);
    // Laid out on A3 before.
    V().paperW = 420;
    V().paperH = 297;
    h->Doc().DrawingOrigin[0] = 210;
    h->Doc().DrawingOrigin[1] = 148.5;
    ShowDrawingRange = 1;
    ShowOriginMark = 1;
    const double paperW = V().paperW, paperH = V().paperH;

    bool switchesOffInside = false;
    h->Ui().dialog([&](QDialog& d) {
        switchesOffInside = ShowDrawingRange == 0 && ShowOriginMark == 0;
        d.reject();
    });
    EXPECT_FALSE(V().OnFilePrintSetup());
    EXPECT_TRUE(switchesOffInside);
    EXPECT_EQ(ShowDrawingRange, 1);
    EXPECT_EQ(ShowOriginMark, 1);
    EXPECT_EQ(V().paperW, paperW);
    EXPECT_EQ(V().paperH, paperH);

    h->Ui().dialog([&](QDialog& d) {
        auto* paper = platform::control<QComboBox>(&d, grafPageSetupDlg::IDC_PAPER);
        ASSERT_TRUE(paper);
        static_cast<grafPageSetupDlg&>(d).setPaper(QPageSize::A4);
        d.accept();
    });
    const double lineX = h->Entities(EntityType::Line)[0]->values[0];
    EXPECT_TRUE(V().OnFilePrintSetup());
    const std::optional<platform::PrinterPaper> printer = platform::printerPaper();
    ASSERT_TRUE(printer);
    const double a = std::trunc(printer->printableMm.width()), b = std::trunc(printer->printableMm.height());
    EXPECT_EQ(V().paperW, std::max(a, b));  // landscape: the longer side across
    EXPECT_EQ(V().paperH, std::min(a, b));
    EXPECT_EQ(h->Doc().DrawingOrigin[0], V().paperW / 2);
    EXPECT_EQ(h->Doc().DrawingOrigin[1], V().paperH / 2);
    // Every entity moved with the origin.
    EXPECT_DOUBLE_EQ(h->Entities(EntityType::Line)[0]->values[0], lineX + V().paperW / 2 - 210);
    EXPECT_EQ(ShowDrawingRange, 1);
}

} // namespace
