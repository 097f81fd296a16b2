// Printing a large drawing: one page of 100,000 lines and 10,000 arcs on an
// A3 PDF page at the printer's high resolution, at true scale and fitted to
// the page, beside the full screen redraw of the same drawing (bench_view's
// FullRedrawAtFitAll draws the same scene). A good part of a page's time is
// the PDF engine writing the page's operators and compressing them, which a
// printer job goes through as well.
//
// PrintAgainstScreen prints the page and redraws the screen in the same
// iteration; its counters are the mean times, the page's time as a multiple
// of the redraw's, and the bytes of the page's content stream (before and
// after compression) per entity.
#include "GuiBenchMain.h"
#include "view/OrvikCadView.h"
#include "model/Document.h"
#include "platform/PainterDc.h"
#include "model/EntityKinds.h"

#include <QByteArray>
#include <QFile>
#include <QImage>
#include <QPageSize>
#include <QPrinter>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <random>

namespace {

constexpr int Width = 1920, Height = 1080;
constexpr double Scale = 100;
constexpr double ModelW = 84000, ModelH = 59400;  // A1 at 1:100

struct Scene {
    std::unique_ptr<COrvikCadDoc> doc = std::make_unique<COrvikCadDoc>();
    std::unique_ptr<COrvikCadView> view = std::make_unique<COrvikCadView>();
    QImage image{Width, Height, QImage::Format_RGB32};
    QTemporaryDir dir;

    Scene()
    {
        view->AttachDrawing(doc.get());
        view->resize(Width, Height);
        view->SetScrollSizes(0, 0);
        doc->header.scale = float(Scale);
        view->scale = Scale;
        view->clientW = view->areaW = Width;
        view->clientH = view->areaH = Height;
        view->paperW = 840;
        view->paperH = 594;
        view->windowX0 = 0;
        view->windowY0 = 0;
        view->windowX1 = ModelW;
        view->windowY1 = ModelH;
        view->FitScale();
        std::mt19937 rng(7);
        std::uniform_real_distribution<double> px(0, ModelW), py(0, ModelH), len(-400, 400), rad(20, 600);
        std::uniform_real_distribution<double> ang(0, 360);
        const int16_t* lineCodes = FixedCodes(EntityType::Line).data();
        const int16_t* arcCodes = FixedCodes(EntityType::Arc).data();
        EntityHeader line{EntityType::Line, 0, 0, 0, 4};
        for (int i = 0; i < 100000; ++i) {
            const double x = px(rng), y = py(rng);
            const double v[4] = {x, y, x + len(rng), y + len(rng)};
            doc->list.AddEntity(line, lineCodes, 0, v);
        }
        EntityHeader arc{EntityType::Arc, 1, 0, 0, 5};
        for (int i = 0; i < 10000; ++i) {
            const double v[5] = {px(rng), py(rng), rad(rng), ang(rng), ang(rng)};
            doc->list.AddEntity(arc, arcCodes, 0x0000FF, v);
        }
    }
    void PrintPage()
    {
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(dir.filePath(QStringLiteral("page.pdf")));
        printer.setPageSize(QPageSize(QPageSize::A3));
        view->PrintPage(printer);
    }
};

constexpr int Entities = 110000;

// The largest stream of a PDF file: its compressed and inflated sizes.
std::pair<qsizetype, qsizetype> ContentStream(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {0, 0};
    const QByteArray pdf = f.readAll();
    QByteArray best;
    for (qsizetype at = pdf.indexOf("stream\n"); at >= 0; at = pdf.indexOf("stream\n", at + 1)) {
        if (at > 2 && pdf.mid(at - 3, 3) == "end")
            continue;
        const qsizetype from = at + 7;
        const qsizetype to = pdf.indexOf("endstream", from);
        if (to < 0)
            break;
        if (to - from > best.size())
            best = pdf.mid(from, to - from);
    }
    if (best.isEmpty())
        return {0, 0};
    // qUncompress wants the expected size in front; it grows the buffer as needed.
    QByteArray framed(4, '\0');
    const quint32 guess = quint32(best.size()) * 8;
    framed[0] = char(guess >> 24);
    framed[1] = char(guess >> 16);
    framed[2] = char(guess >> 8);
    framed[3] = char(guess);
    framed += best;
    return {best.size(), qUncompress(framed).size()};
}

Scene& Drawing()
{
    static Scene* scene = new Scene;
    return *scene;
}

void ScreenRedraw(benchmark::State& state)
{
    Scene& s = Drawing();
    for (auto _ : state) {
        platform::PainterDc dc(s.image);
        s.view->OnDraw(dc);
        dc.Flush();
    }
}
BENCHMARK(ScreenRedraw)->Unit(benchmark::kMillisecond);

void PrintTrueScale(benchmark::State& state)
{
    Scene& s = Drawing();
    s.view->printFit = 0;
    for (auto _ : state)
        s.PrintPage();
}
BENCHMARK(PrintTrueScale)->Unit(benchmark::kMillisecond);

void PrintFitToPage(benchmark::State& state)
{
    Scene& s = Drawing();
    s.view->printFit = 1;
    for (auto _ : state)
        s.PrintPage();
    s.view->printFit = 0;
}
BENCHMARK(PrintFitToPage)->Unit(benchmark::kMillisecond);

void PrintAgainstScreen(benchmark::State& state)
{
    Scene& s = Drawing();
    s.view->printFit = 0;
    using Clock = std::chrono::steady_clock;
    std::chrono::duration<double, std::milli> screen{}, page{};
    for (auto _ : state) {
        const auto t0 = Clock::now();
        {
            platform::PainterDc dc(s.image);
            s.view->OnDraw(dc);
            dc.Flush();
        }
        const auto t1 = Clock::now();
        s.PrintPage();
        const auto t2 = Clock::now();
        screen += t1 - t0;
        page += t2 - t1;
    }
    const double n = double(state.iterations());
    state.counters["screen_ms"] = screen.count() / n;
    state.counters["page_ms"] = page.count() / n;
    state.counters["x_screen"] = page.count() / screen.count();
    const auto [packed, plain] = ContentStream(s.dir.filePath(QStringLiteral("page.pdf")));
    state.counters["stream_B_per_entity"] = double(plain) / Entities;
    state.counters["packed_B_per_entity"] = double(packed) / Entities;
}
BENCHMARK(PrintAgainstScreen)->Unit(benchmark::kMillisecond)->MinTime(3.0);

} // namespace

int main(int argc, char** argv)
{
    return RunGuiBenchmarks(argc, argv);
}
