// The drawing view with texts, hatches and picks: a full redraw of 10,000
// texts and 1,000 hatches at fit-all on a 1920 x 1080 view and of a zoomed-in
// corner of them, and a pick among a million entities through the box index.
#include "GuiBenchMain.h"
#include "view/OrvikCadView.h"
#include "model/Document.h"
#include "model/Settings.h"
#include "platform/PainterDc.h"
#include "model/EntityKinds.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>
#include <random>
#include <vector>

namespace {

// FitAll maps this whole sheet into these pixels, so every Scene renders the same 84000 x 59400
// sheet into the same 1920 x 1080 image.
constexpr int Width = 1920, Height = 1080;
constexpr double Scale = 100;
constexpr double ModelW = 84000, ModelH = 59400;  // A1 at 1:100

// doc is declared before view, so the view is destroyed first and never outlives the document it
// is attached to; image is the one target that every Paint draws into.
struct Scene {
    std::unique_ptr<COrvikCadDoc> doc;
    std::unique_ptr<COrvikCadView> view;
    QImage image{Width, Height, QImage::Format_RGB32};

    // Sets the view's pixel sizes, client and area sizes and scale directly to the fixed values,
    // fills every layer state with 2, and ends with FitAll, so a new Scene already stands at
    // fit-all.
    Scene()
    {
        doc = std::make_unique<COrvikCadDoc>();
        view = std::make_unique<COrvikCadView>();
        view->AttachDrawing(doc.get());
        view->resize(Width, Height);
        view->SetScrollSizes(0, 0);
        doc->header.scale = float(Scale);
        view->scale = Scale;
        view->clientW = view->areaW = Width;
        view->clientH = view->areaH = Height;
        view->layerState.fill(2);
        FitAll();
    }
    // FitScale derives the zoom from the window set just before it, so the window must come first;
    // the scroll is cleared after it.
    void FitAll()
    {
        view->windowX0 = 0;
        view->windowY0 = 0;
        view->windowX1 = ModelW;
        view->windowY1 = ModelH;
        view->FitScale();
        view->scrollX = view->scrollY = 0;
    }
    // The timed unit of the redraw benchmarks: a PainterDc on the shared image, OnDraw into it,
    // then Flush before the dc is destroyed at the end of the block.
    void Paint()
    {
        platform::PainterDc dc(image);
        view->OnDraw(dc);
        dc.Flush();
    }
};

// "ＭＳゴシック" in code page 932.
const char* const Gothic = "\x82\x6c\x82\x72\x83\x53\x83\x56\x83\x62\x83\x4e";

// Adds one hatch bounded by the rectangle x..x+w, y..y+h: seven leading codes with seven values
// (spacing twice, angle, then the two opposite corners), then one vertex item and its x and y for
// each corner, in order round the rectangle, giving 7 + 4 * 2 = 15 values in the header's count.
void AddHatch(COrvikCadDoc& doc, int pattern, double x, double y, double w, double h, double spacing, double angle)
{
    std::vector<int16_t> codes = {4, 0, 0, 60, 61, 62, 63};
    std::vector<double> values = {spacing, spacing, angle, x, y, x + w, y + h};
    const double corners[4][2] = {{x, y}, {x + w, y}, {x + w, y + h}, {x, y + h}};
    for (const auto& c : corners) {
        const std::span<const int16_t> vertex = BoundaryItemCodes(BoundaryItem::Vertex, true);
        codes.insert(codes.end(), vertex.begin(), vertex.end());
        values.insert(values.end(), {c[0], c[1]});
    }
    EntityHeader header{EntityType::Hatch, int16_t(pattern), 0, 0, int16_t(values.size())};
    doc.list.AddEntity(header, codes.data(), 0xFF0000, values.data());
}

// Built on the first call and kept for the rest of the process, so both text benchmarks share one
// drawing; the fixed seed 5 gives the same drawing on every run.
Scene& TextsAndHatches()
{
    static Scene* scene = [] {
        auto* s = new Scene;
        std::mt19937 rng(5);
        std::uniform_real_distribution<double> px(0, ModelW), py(0, ModelH), size(200, 800), ang(0, 360);
        std::uniform_int_distribution<int> pattern(0, 3);
        const int16_t* textCodes = FixedCodes(EntityType::Text).data();
        EntityHeader text{EntityType::Text, 0, 0, 0, 5};
        for (int i = 0; i < 10000; ++i) {
            // Height and width are both half a draw from 200..800, so 100 to 400; texts 0, 4, 8,
            // ... get a random angle and the others stand level.
            const double h = size(rng) / 2;
            const double v[5] = {px(rng), py(rng), h, h, i % 4 == 0 ? ang(rng) : 0.0};
            s->doc->list.AddEntity(text, textCodes, 0, v, "\x90\x7d\x96\xca 1-A", Gothic);
        }
        for (int i = 0; i < 1000; ++i)
            AddHatch(*s->doc, pattern(rng), px(rng), py(rng), size(rng) * 2, size(rng) * 2, 100, i % 3 ? 0.0 : 45.0);
        return s;
    }();
    return *scene;
}

void FullRedrawOfTextsAndHatches(benchmark::State& state)
{
    Scene& s = TextsAndHatches();
    // FitAll here keeps this benchmark from depending on the state in which the previous one left
    // the shared scene.
    s.FitAll();
    for (auto _ : state)
        s.Paint();
}
BENCHMARK(FullRedrawOfTextsAndHatches)->Unit(benchmark::kMillisecond);

void ZoomedInCornerOfTextsAndHatches(benchmark::State& state)
{
    Scene& s = TextsAndHatches();
    s.FitAll();
    s.view->zoom *= 20;  // a corner of 1/20 of the width
    // Scroll 0,0 keeps the zoomed view on the sheet's origin corner; the FitAll after the loop
    // undoes the zoom for later users of the scene.
    s.view->scrollX = 0;
    s.view->scrollY = 0;
    for (auto _ : state)
        s.Paint();
    s.FitAll();
}
BENCHMARK(ZoomedInCornerOfTextsAndHatches)->Unit(benchmark::kMillisecond);

void PickAmongAMillionEntities(benchmark::State& state)
{
    // A separate scene, built once: entities 0, 5, 10, ... are circles of radius 20 to 300, and
    // the rest are lines up to 400 long in each axis.
    static Scene* s = [] {
        auto* scene = new Scene;
        std::mt19937 rng(9);
        std::uniform_real_distribution<double> px(0, ModelW), py(0, ModelH), len(-400, 400), rad(20, 300);
        const int16_t* lineCodes = FixedCodes(EntityType::Line).data();
        const int16_t* circleCodes = FixedCodes(EntityType::Circle).data();
        EntityHeader line{EntityType::Line, 0, 0, 0, 4}, circle{EntityType::Circle, 0, 0, 0, 3};
        for (int i = 0; i < 1000000; ++i) {
            const double x = px(rng), y = py(rng);
            if (i % 5 == 0) {
                const double v[3] = {x, y, rad(rng)};
                scene->doc->list.AddEntity(circle, circleCodes, 0, v);
            } else {
                const double v[4] = {x, y, x + len(rng), y + len(rng)};
                scene->doc->list.AddEntity(line, lineCodes, 0, v);
            }
        }
        double x, y;
        // This call sits inside the one-time setup, so what it costs stays out of every timed
        // pick.
        scene->view->PickEntity(0, 0, 0, x, y);  // builds the index
        return scene;
    }();
    // The generator is created afresh each time the benchmark runs, so each run picks at the same
    // pixel sequence; x and y only receive what PickEntity writes back.
    std::mt19937 rng(3);
    std::uniform_int_distribution<int> cx(0, Width - 1), cy(0, Height - 1);
    double x = 0, y = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(s->view->PickEntity(1, cx(rng), cy(rng), x, y));
}
BENCHMARK(PickAmongAMillionEntities)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    return RunGuiBenchmarks(argc, argv);
}
