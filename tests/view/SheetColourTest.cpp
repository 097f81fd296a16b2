// Entities in the colour under them stand out in black or white, whatever
// their kind: on the screen (and a picture painted on its background)
// against the sheet, on paper, in the print preview and in a metafile
// against white paper; every other entity keeps its own colour.

#include "DrawingViewFixture.h"

#include "common/EmfToSvg.h"
#include "common/PdfContent.h"
#include "common/PrinterStandIn.h"
#include "common/ToolHarness.h"

#include "model/HatchTestSupport.h"
#include "platform/Printing.h"
#include "resources/Resource.h"

#include <QFile>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>

#include <algorithm>
#include <functional>
#include <regex>
#include <set>
#include <string>

namespace {

constexpr COLORREF Black = 0x000000;
constexpr COLORREF White = 0xFFFFFF;

// "ＭＳゴシック" in code page 932.
const std::string GothicFace = "\x82\x6c\x82\x72\x83\x53\x83\x56\x83\x62\x83\x4e";

// A distance dimension whose line runs from (x, y) to (x + 100, y), its
// value text "100.0" 10 high above the line, a dot of radius 4 at each end.
struct DimensionRecord {
    std::vector<int16_t> codes;
    std::vector<double> values;
};

DimensionRecord DistanceDimension(double x, double y)
{
    return {{30, 31, 32, 10, 11, 12, 13, 14, 15, 16, 18, 19, 21, 22, 40, 41, 50, 51},
            {0, 0, 0, 100, 10, 0, 1110, 11122, 10, 10, 10, 10, x, y - 20, x, y, x + 100, y}};
}

// ---- the screen ----

class SheetColourScreenTest : public DrawingViewTest {
public:
    // For the table's cases.
    using DrawingViewTest::Add;
    using DrawingViewTest::AddLine;

protected:
    // The view drawn (both passes) over a sheet of the given colour.
    QImage RenderOn(COLORREF sheet)
    {
        view->colors[0] = sheet;
        QImage image(Width, Height, QImage::Format_RGB32);
        image.fill(Rgb(sheet));
        platform::PainterDc dc(image);
        view->DrawAll(dc, 0);
        view->DrawAll(dc, 1);
        return image;
    }
};

// Each kind alone on a sheet of its own colour, black and white: it shows
// in the other, inside its own box of the client.
TEST_F(SheetColourScreenTest, EveryKindInTheSheetsColourStandsOut)
{
    struct Case {
        const char* name;
        std::function<void(SheetColourScreenTest&, COLORREF)> add;
        int x0, y0, x1, y1;  // client pixels where it shows
    };
    const Case cases[] = {
        {"line", [](SheetColourScreenTest& t, COLORREF c) { t.AddLine(20, 150, 300, 150, c); }, 0, 140, 400, 160},
        {"circle",
         [](SheetColourScreenTest& t, COLORREF c) { t.Add(EntityType::Circle, 0, 0, {10, 20, 40}, {200, 150, 50}, c); },
         140, 90, 260, 210},
        {"text",
         [](SheetColourScreenTest& t, COLORREF c) {
             t.Add(EntityType::Text, 0, 0, {10, 20, 30, 40, 50}, {100, 100, 30, 30, 0}, c, "ABC", GothicFace);
         },
         90, 160, 200, 210},
        {"leader text",
         [](SheetColourScreenTest& t, COLORREF c) {
             t.Add(EntityType::LeaderText, 3, 0, {10, 20, 30, 40, 50, 11, 21, 12, 22, 13, 23},
                   {200, 100, 30, 30, 0, 50, 50, 150, 50, 150, 50}, c, "AB", GothicFace);
         },
         190, 160, 300, 210},
        // The dimension's value alone: its lines are lines.
        {"dimension value",
         [](SheetColourScreenTest& t, COLORREF c) {
             const DimensionRecord r = DistanceDimension(100, 100);
             t.Add(EntityType::Dimension, 0, 0, r.codes, r.values, c);
         },
         110, 165, 200, 198},
        {"hatch",
         [](SheetColourScreenTest& t, COLORREF c) {
             hatchtest::Hatch h(1, 10, 10, 0);
             h.rect(100, 100, 200, 200).vertex(100, 100);
             const CEntity& e = h.entity();
             t.Add(EntityType::Hatch, e.subtype, 0, e.codes.ToVector(), e.values.ToVector(), c);
         },
         105, 105, 195, 195},
    };
    for (const Case& c : cases) {
        for (const COLORREF sheet : {Black, White}) {
            SCOPED_TRACE(std::string(c.name) + (sheet == Black ? " on black" : " on white"));
            doc->list.RemoveAll();
            c.add(*this, sheet);
            const QImage image = RenderOn(sheet);
            const QRgb other = Rgb(sheet == Black ? White : Black);
            EXPECT_GE(CountColour(image, other, c.x0, c.y0, c.x1, c.y1), 10);
            // The entity keeps its colour: only its drawing changes.
            for (const CEntity* e = doc->list.first; e; e = e->next) {
                if (e->type != EntityType::Grid) {
                    EXPECT_EQ(e->colour, sheet);
                }
            }
        }
    }
}

// A dimension's dots stand out with its lines and value.
TEST_F(SheetColourScreenTest, DimensionDotsStandOut)
{
    const DimensionRecord r = DistanceDimension(100, 100);
    Add(EntityType::Dimension, 0, 0, r.codes, r.values, Black);
    const QImage image = RenderOn(Black);
    EXPECT_EQ(PixelAt(image, 97, 102), Rgb(White));
    EXPECT_EQ(PixelAt(image, 202, 99), Rgb(White));
}

// ---- paper, preview and metafile ----

// What a drawing on a black sheet comes out in on paper: white pens in
// black, every other colour (black included) as it is.
struct PaperCase {
    const char* name;
    COLORREF pens;
    QColor printed;
};
const PaperCase PaperCases[] = {
    {"white pens", White, QColor(Qt::black)},
    {"red pens", 0x0000FF, QColor(Qt::red)},
    {"black pens", Black, QColor(Qt::black)},
};

class SheetColourOutputTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        h = std::make_unique<ToolHarness>(1000, 700);
        h->Doc().DrawingSettingsBlock.SetDisplayColor(0, Black);
        h->Doc().header.scale = 1;
        h->View().printFit = 0;
    }
    void TearDown() override { h.reset(); }
    // A line, a circle, a text and a dimension in one colour around the
    // middle of the paper, in place of whatever was drawn.
    void DrawIn(COLORREF colour)
    {
        h->Doc().list.RemoveAll();
        const double ox = h->Doc().DrawingOrigin[0], oy = h->Doc().DrawingOrigin[1];
        Add(colour, EntityType::Line, {10, 20, 11, 22}, {ox - 150, oy - 80, ox - 60, oy - 80});
        Add(colour, EntityType::Circle, {10, 20, 40}, {ox - 100, oy + 40, 30});
        Add(colour, EntityType::Text, {10, 20, 30, 40, 50}, {ox + 20, oy + 40, 10, 10, 0}, "ABC", GothicFace);
        const DimensionRecord r = DistanceDimension(ox + 20, oy - 60);
        Add(colour, EntityType::Dimension, r.codes, r.values);
        h->View().RedrawNow();
    }
    void Add(COLORREF colour, int16_t type, std::vector<int16_t> codes, std::vector<double> values,
             const std::string& text = {}, const std::string& font = {})
    {
        EntityHeader eh{type, 0, 0, 0, int16_t(values.size())};
        ASSERT_EQ(h->Doc().list.AddEntity(eh, codes.data(), colour, values.data(), text, font), 0);
    }
    // Everything a page strokes and writes: straight pieces, curves and
    // texts, each in one colour.
    static void ExpectAllIn(const PdfMarks& page, const QColor& colour)
    {
        // The line, the dimension's lines and the circle (in straight
        // pieces or curves).
        EXPECT_GE(page.lines.size() + page.curves.size(), 12u);
        EXPECT_GE(page.texts.size(), 2u);   // the text and the dimension's value
        for (const PdfMarks::Line& l : page.lines)
            EXPECT_EQ(l.colour, colour) << l.colour.name().toStdString();
        for (const QColor& c : page.curves)
            EXPECT_EQ(c, colour) << c.name().toStdString();
        for (const PdfMarks::Text& t : page.texts)
            EXPECT_EQ(t.colour, colour) << t.colour.name().toStdString();
    }
    static int CountWhite(const QImage& image)
    {
        int white = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                white += (image.pixel(x, y) & 0xFFFFFF) == 0xFFFFFF;
        return white;
    }

    PrinterStandIn printer;
    std::unique_ptr<ToolHarness> h;
};

TEST_F(SheetColourOutputTest, PrintedPageShowsWhitePensInBlackAndEveryOtherInItsOwnColour)
{
    const QString pdf = printer.folder.filePath(QStringLiteral("page.pdf"));
    for (const PaperCase& c : PaperCases) {
        SCOPED_TRACE(c.name);
        DrawIn(c.pens);
        QFile::remove(pdf);
        h->Ui().dialog(IDOK);
        h->Key(ID_FILE_PRINT);
        EXPECT_TRUE(h->Ui().problems().isEmpty());
        ExpectAllIn(PdfPageMarks(pdf), c.printed);
    }
    // The screen still makes black pens stand out on the black sheet.
    h->View().RedrawNow();
    EXPECT_GE(CountWhite(h->Screen()), 50);
}

// The preview as the user sees it: its page, grabbed from the preview's
// own widget, shows the drawing dark on white; the page it draws is the
// printed one.
TEST_F(SheetColourOutputTest, PreviewShowsTheEntitiesOnThePage)
{
    for (const PaperCase& c : PaperCases) {
        SCOPED_TRACE(c.name);
        DrawIn(c.pens);
        int dark = -1;
        h->Ui().dialog([&](QDialog& d) {
            auto* preview = d.findChild<QPrintPreviewWidget*>();
            ASSERT_NE(preview, nullptr);
            d.resize(1400, 1000);
            preview->resize(1300, 900);
            preview->setZoomMode(QPrintPreviewWidget::FitInView);
            preview->updatePreview();
            QApplication::processEvents();
            const QImage shot = preview->grab().toImage();
            // The page is the one white area; what is drawn on it is dark.
            int whites = 0;
            dark = 0;
            for (int y = 0; y < shot.height(); ++y)
                for (int x = 0; x < shot.width(); ++x) {
                    const int g = qGray(shot.pixel(x, y));
                    whites += g == 255;
                    // Inside the page: with white on either side along the row.
                    if (g < 160 && x > 0 && x + 1 < shot.width() && qGray(shot.pixel(x - 1, y)) >= 200 &&
                        qGray(shot.pixel(x + 1, y)) >= 200)
                        ++dark;
                }
            EXPECT_GT(whites, shot.width() * shot.height() / 10);
            d.reject();
        });
        h->Key(ID_FILE_PRINT_PREVIEW);
        EXPECT_GE(dark, 20);

        // The page the preview draws, on a PDF printer.
        const QString shown = printer.folder.filePath(QStringLiteral("preview.pdf"));
        QFile::remove(shown);
        QPrinter pdf(QPrinter::HighResolution);
        pdf.setOutputFormat(QPrinter::PdfFormat);
        pdf.setOutputFileName(shown);
        pdf.setPageLayout(platform::applicationPrinter().pageLayout());
        h->View().PrintPage(pdf);
        ExpectAllIn(PdfPageMarks(shown), c.printed);
    }
}

// The metafile as another program reads it: every pen and every text in
// the colour the page shows, nothing white; a copy on the clipboard's
// picture, painted on the sheet, shows black pens white.
TEST_F(SheetColourOutputTest, MetafileShowsWhitePensInBlackAndEveryOtherInItsOwnColour)
{
    if (!emf2svg_reader::Available())
        GTEST_SKIP() << "libemf2svg is not available";
    const std::regex stroke(R"(stroke\s*[=:]\s*"?\s*(#[0-9A-Fa-f]{6}))"), fill(R"(fill\s*[=:]\s*"?\s*(#[0-9A-Fa-f]{6}))");
    for (const PaperCase& c : PaperCases) {
        SCOPED_TRACE(c.name);
        DrawIn(c.pens);
        const QByteArray emf = h->View().DrawingAsEmf();
        const std::string svg = emf2svg_reader::ToSvg(std::vector<std::uint8_t>(emf.begin(), emf.end()));
        ASSERT_FALSE(svg.empty());
        std::set<std::string> strokes, fills;
        for (auto it = std::sregex_iterator(svg.begin(), svg.end(), stroke); it != std::sregex_iterator(); ++it)
            strokes.insert(QString::fromStdString((*it)[1]).toLower().toStdString());
        for (auto it = std::sregex_iterator(svg.begin(), svg.end(), fill); it != std::sregex_iterator(); ++it)
            fills.insert(QString::fromStdString((*it)[1]).toLower().toStdString());
        const std::string printed = c.printed.name().toStdString();
        EXPECT_EQ(strokes, std::set<std::string>{printed}) << svg;
        EXPECT_EQ(fills.count("#ffffff"), 0u) << svg;
        EXPECT_TRUE(std::includes(strokes.begin(), strokes.end(), fills.begin(), fills.end())) << svg;
        EXPECT_NE(svg.find("ABC"), std::string::npos) << svg;
    }

    DrawIn(Black);
    EXPECT_GE(CountWhite(h->View().DrawingAsImage()), 50);
}

// A metafile saved right after the sheet's colour changed, before the
// screen was painted again, holds no sheet: only the screen is filled.
TEST_F(SheetColourOutputTest, AMetafileSavedRightAfterTheSheetChangedHoldsNoSheet)
{
    if (!emf2svg_reader::Available())
        GTEST_SKIP() << "libemf2svg is not available";
    DrawIn(Black);
    h->Doc().DrawingSettingsBlock.SetDisplayColor(0, 0x336633);
    const QByteArray emf = h->View().DrawingAsEmf();
    const std::string svg = emf2svg_reader::ToSvg(std::vector<std::uint8_t>(emf.begin(), emf.end()));
    ASSERT_FALSE(svg.empty());
    EXPECT_EQ(QString::fromStdString(svg).toLower().indexOf(QStringLiteral("#336633")), -1) << svg;
}

} // namespace
