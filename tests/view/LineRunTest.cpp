// Plain lines met one after another in a pass are drawn as runs: on the
// screen one run of segments per pen, on a printer one stroked path per
// look. What comes out is what drawing each entity on its own gives, in the
// same order, whatever else (other looks, other kinds, grips, other layers)
// stands between the lines.

#include "DrawingViewFixture.h"
#include "common/PdfContent.h"

#include <QPageSize>
#include <QPrinter>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdlib>
#include <random>

namespace {

class LineRunTest : public DrawingViewTest {
protected:
    // A drawing whose lines change look now and then: colours, line types,
    // thick lines, another layer shown greyed, a selected line with grips, a
    // circle and a text in between, an infinite line.
    void MixedDrawing()
    {
        std::mt19937 rng(9);
        std::uniform_real_distribution<double> pos(-20, 420), step(-60, 60);
        const COLORREF colours[] = {0x000000, 0x0000FF, 0x00A000};
        const int16_t styles[] = {0, 0, 0, 100, 200, 300, 400, 500, 600, 700};
        for (int i = 0; i < 400; ++i) {
            const double x = pos(rng), y = pos(rng);
            CEntity* e = Add(EntityType::Line, 0, styles[(i / 25) % 10], {10, 20, 11, 22},
                             {x, y, x + step(rng), y + step(rng)}, colours[(i / 7) % 3], {}, {},
                             int16_t(i % 53 == 0 ? 1 : 0));
            if (i == 120)
                e->state = EntityState::Selected;
            if (i == 200)
                Add(EntityType::Circle, 0, 0, {10, 20, 40}, {200, 150, 60}, 0xFF0000);
            if (i == 260)
                Add(EntityType::Text, 0, 0, {10, 20, 40, 41, 50}, {150, 120, 12, 6, 0}, 0x008000, "RUN", "Sans");
            if (i == 300)
                Add(EntityType::InfiniteLine, 0, 0, {10, 20, 11, 22}, {0, 0, 400, 300}, 0x808080);
        }
        view->layerState[1] = 1;
    }
    // Every entity drawn on its own, other shown layers first, as the two
    // passes order them.
    template <class DcT>
    void OneByOne(DcT& dc)
    {
        for (int pass = 0; pass < 2; ++pass)
            for (CEntity* e = doc->list.first; e; e = e->next)
                if ((e->layer == view->currentLayer) == (pass == 1))
                    view->DrawEntity(dc, e, e->state);
    }
    static std::vector<std::string> Strings(const std::vector<platform::DcRecord>& records)
    {
        std::vector<std::string> out;
        for (const auto& r : records)
            out.push_back(r.ToString());
        return out;
    }
    static std::vector<std::string> Strokes(const std::vector<platform::DcRecord>& records)
    {
        std::vector<std::string> out;
        for (const auto& r : records)
            if (r.op == "MoveTo" || r.op == "LineTo" || r.op == "StrokePath")
                out.push_back(r.ToString());
        return out;
    }
};

} // namespace

TEST_F(LineRunTest, ScreenRunsPaintWhatEachEntityPaintsOnItsOwn)
{
    MixedDrawing();
    const QImage runs = Render();
    QImage single(Width, Height, QImage::Format_RGB32);
    single.fill(Qt::white);
    {
        platform::PainterDc dc(single);
        OneByOne(dc);
    }
    ASSERT_GT(CountColour(runs, 0x000000), 1000);
    EXPECT_TRUE(runs == single);
}

TEST_F(LineRunTest, ScreenRunSelectsItsPenOnceAndKeepsTheLinesInOrder)
{
    for (int i = 0; i < 30; ++i)
        AddLine(10 + i, 10, 10 + i, 200, 0x0000FF);
    for (int i = 0; i < 30; ++i)
        AddLine(10, 20 + i, 300, 20 + i, 0x00FF00);
    const auto records = Record();
    EXPECT_EQ(Only(records, "SelectPen").size(), 4u);  // each run's pen and the pen it replaced
    EXPECT_EQ(Only(records, "LineTo").size(), 60u);

    platform::RecordingDc single(Width, Height);
    OneByOne(single);
    EXPECT_EQ(Strokes(records), Strokes(single.Records()));
    EXPECT_EQ(Only(single.Records(), "SelectPen").size(), 120u);
}

TEST_F(LineRunTest, PrintedRunsStrokeOnePathPerLookInOrder)
{
    view->printerPxPerMm = 600 / 25.4f;
    // Solid blue, dashed blue, solid blue again, then a circle, then blue.
    for (int i = 0; i < 5; ++i)
        AddLine(10, 10 + 10 * i, 200, 10 + 10 * i, 0xFF0000);
    for (int i = 0; i < 3; ++i)
        Add(EntityType::Line, 0, 200, {10, 20, 11, 22}, {10, 100 + 10.0 * i, 200, 100 + 10.0 * i}, 0xFF0000);
    for (int i = 0; i < 4; ++i)
        AddLine(10, 150 + 10 * i, 200, 150 + 10 * i, 0xFF0000);
    Add(EntityType::Circle, 0, 0, {10, 20, 40}, {300, 150, 40}, 0xFF0000);
    AddLine(10, 250, 200, 250, 0xFF0000);

    const auto records = Record(true);
    EXPECT_EQ(Only(records, "BeginPath").size(), 5u);  // three runs, the circle, the last line
    EXPECT_EQ(Only(records, "StrokePath").size(), 5u);

    platform::RecordingDc single(Width, Height, 96, true);
    OneByOne(single);
    EXPECT_EQ(Only(single.Records(), "StrokePath").size(), 14u);
    // The same pieces, the dash pattern restarting on every line.
    std::vector<std::string> runPieces, singlePieces;
    for (const auto& s : Strokes(records))
        if (s != "StrokePath()")
            runPieces.push_back(s);
    for (const auto& s : Strokes(single.Records()))
        if (s != "StrokePath()")
            singlePieces.push_back(s);
    EXPECT_EQ(runPieces, singlePieces);
    // The pen in place after every run is the one before it.
    const auto pens = Only(records, "SelectPen");
    ASSERT_GE(pens.size(), 2u);
    EXPECT_EQ(pens.back().ToString(), Only(single.Records(), "SelectPen").back().ToString());
}

TEST_F(LineRunTest, APrintedPageStrokesARunOfLinesAsFewPathsOfShortNumbers)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    view->paperW = 420;
    view->paperH = 297;
    view->printFit = 1;
    view->windowX0 = 0;
    view->windowY0 = 0;
    view->windowX1 = Width;
    view->windowY1 = Height;
    // The inflated content of the page printed now.
    const auto page = [&] {
        const QString path = dir.filePath(QStringLiteral("page.pdf"));
        {
            QPrinter printer(QPrinter::HighResolution);
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(path);
            printer.setPageSize(QPageSize(QPageSize::A3));
            view->PrintPage(printer);
        }
        return PdfPageContent(path);
    };

    // A run of a hundred lines: one path, stroked once.
    for (int i = 0; i < 100; ++i)
        AddLine(10 + (i % 10) * 38, 10 + (i / 10) * 28, 30 + (i % 10) * 38, 25 + (i / 10) * 28);
    QByteArray content = page();
    ASSERT_FALSE(content.isEmpty());
    EXPECT_EQ(content.count(" m\n"), 100);
    EXPECT_EQ(content.count(" l\n"), 100);
    EXPECT_EQ(content.count("\nS\n"), 1) << content.left(600).toStdString();

    // Many thousand lines over the whole page (some twenty thousand pixels
    // across): each point's numbers counted from the corner of its square of
    // the page, so they stay small.
    std::mt19937 rng(2);
    std::uniform_real_distribution<double> x(0, Width - 10), y(0, Height - 10), d(0, 8);
    for (int i = 0; i < 12000; ++i) {
        const double x0 = x(rng), y0 = y(rng);
        AddLine(x0, y0, x0 + d(rng), y0 + d(rng));
    }
    content = page();
    int points = 0, largest = 0;
    for (const QByteArray& line : content.split('\n')) {
        const QList<QByteArray> words = line.split(' ');
        if (words.size() != 3 || (words[2] != "m" && words[2] != "l"))
            continue;
        ++points;
        largest = std::max({largest, std::abs(words[0].toInt()), std::abs(words[1].toInt())});
    }
    EXPECT_EQ(points, 2 * 12100);
    EXPECT_LT(largest, 2500);  // a square and the longest line
}
