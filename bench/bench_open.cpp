// Opening a drawing of short random lines in the application as a person
// does, up to its first paint: the frame is up, the file is read, the
// drawing window comes up, its view is fitted, and the paint event that
// follows puts the drawing on the screen; then, with a second argument of
// 1, the first snap search and the paint of a zoomed view, each timed on
// its own (counters).
#include "GuiBenchMain.h"
#include "app/ChildFrame.h"
#include "app/MainFrame.h"
#include "app/OrvikCadApp.h"
#include "model/Document.h"
#include "view/OrvikCadView.h"
#include "model/EntityKinds.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <chrono>
#include <random>
#include <string>

namespace {

QString ShortLinesFile(const QDir& folder, int n)
{
    COrvikCadDoc source;
    source.header.scale = 100.0f;
    source.header.paperIndex = 1;  // A1 across
    source.ExtentsMin = {0, 0, 0};
    source.ExtentsMax = {84100, 59400, 0};
    source.DrawingSettingsBlock.SetDisplayColor(0, 0xFFFFFF);
    std::mt19937 rng(9);
    std::uniform_real_distribution<double> px(0, 84100), py(0, 59400), d(-250, 250);
    const int16_t* codes = FixedCodes(EntityType::Line).data();
    for (int i = 0; i < n; ++i) {
        const double x = px(rng), y = py(rng);
        const double v[4] = {x, y, x + d(rng), y + d(rng)};
        source.list.AddEntity({EntityType::Line, 0, 1, 0, 4}, codes, 0, v);
    }
    const QString path = folder.filePath(QStringLiteral("lines%1.orv").arg(n));
    return source.OnSaveDocument(QFile::encodeName(path).toStdString()) ? path : QString();
}

void OpenToFirstPaint(benchmark::State& state)
{
    QTemporaryDir files;
    const QString path = ShortLinesFile(QDir(files.path()), static_cast<int>(state.range(0)));
    CMainFrame* frame = AfxGetApp().m_pMainWnd;
    if (path.isEmpty() || !frame) {
        state.SkipWithError("no file or no frame");
        return;
    }
    double open = 0, paint = 0, snap = 0, zoomed = 0;
    using Clock = std::chrono::steady_clock;
    auto since = [](Clock::time_point t) { return std::chrono::duration<double>(Clock::now() - t).count(); };
    for (auto _ : state) {
        auto t = Clock::now();
        CChildFrame* child = AfxGetApp().OpenDocumentFile(path);
        auto* view = child ? dynamic_cast<COrvikCadView*>(child->GetActiveView()) : nullptr;
        if (!view) {
            state.SkipWithError("open failed");
            break;
        }
        open += since(t);
        t = Clock::now();
        view->repaint();  // the first paint event
        paint += since(t);
        if (state.range(1) != 0) {
            // The first snap search, as the first click makes it.
            t = Clock::now();
            double x = 0, y = 0;
            benchmark::DoNotOptimize(view->FindNearestSnapPoint(view->width() / 3, view->height() / 3, x, y));
            snap += since(t);
            // A view of a small part of the sheet, painted.
            t = Clock::now();
            view->windowX0 = 20000;
            view->windowY0 = 20000;
            view->windowX1 = 24000;
            view->windowY1 = 22800;
            view->FitScale();
            view->RedrawNow();
            zoomed += since(t);
        }
        state.PauseTiming();
        delete child;
        QApplication::processEvents();
        state.ResumeTiming();
    }
    const double runs = static_cast<double>(state.iterations());
    state.counters["open_s"] = open / runs;
    state.counters["paint_s"] = paint / runs;
    state.counters["snap_s"] = snap / runs;
    state.counters["zoomed_s"] = zoomed / runs;
    state.counters["ns_per_entity"] = (open + paint + snap + zoomed) / runs / static_cast<double>(state.range(0)) * 1e9;
}
// Arguments: lines; 1 to go on to the first snap search and a zoomed paint.
BENCHMARK(OpenToFirstPaint)
    ->Args({100000, 0})
    ->Args({1000000, 0})
    ->Args({100000, 1})
    ->Args({1000000, 1})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return RunGuiBenchmarks(argc, argv, true);
}
