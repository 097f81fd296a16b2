// Ctrl+Z and the paint it causes, at the view of the whole drawing: what the
// user waits for between the key and a settled screen, and nothing after it
// (no full redraw, which would hide what the undo's own paint costs).
//
// A drawing of 1,000,000 short lines on an A1 sheet at 1:100, shown whole
// in a full-HD view; 300 of them stand across y = 0, spread over the sheet's
// width, the rest lie scattered above. The 300 are 40 long (short), or stand
// the sheet's height in a drawing whose indexes are filed as an open files
// them (tall: each repaints a strip as high as the view, and the strips of
// many make an area most of the view). Each iteration takes n of the 300 out
// with a crossing delete, outside the timing, and then times
//  - UndoPaint: Ctrl+Z bringing them back, with the paint it asks for;
//  - RedoPaint: the second Ctrl+Z taking them out again, with its paint.
// Up to 256 lines are repainted where each lies; more are repainted as one
// area round them all. FullRepaint is the paint of the whole view beside
// them. The tenth-size rows (100,000 lines) are for counting instructions
// under a profiler:
//   valgrind --tool=callgrind --toggle-collect='*CtrlZAndPaint*'
//            bench_undopaint --benchmark_filter='UndoPaint/100000/1/40$'
// (one command line)
// counts the ten timed iterations alone.
#include "BenchScene.h"
#include "GuiBenchMain.h"

#include "edit_tools/DeleteTool.h"
#include "model/Document.h"
#include "view/OrvikCadView.h"

#include <QApplication>

#include <benchmark/benchmark.h>

namespace {

using bench::Scene;

constexpr int Across = 300;
// The height of the lines across y = 0.
constexpr int ShortLine = 40, TallLine = 59400;

Scene& Drawing(int64_t total, int64_t height)
{
    return height == ShortLine ? bench::AcrossScene(static_cast<int>(total), Across)
                               : bench::OpenedAcrossScene(static_cast<int>(total), Across, static_cast<int>(height));
}

// What the event loop does once the key's handler has returned: the paint
// of what was marked for it.
void Settle(Scene& s)
{
    QApplication::processEvents();
    s.view->Buffer().Validate();
}

// A crossing line over the first n of the lines across y = 0.
void CrossDelete(Scene& s, int n)
{
    CDeleteTool& tool = bench::ToolOf<CDeleteTool>();
    tool.X[0] = -10;
    tool.Y[0] = 0;
    tool.X[1] = 80000.0 * (n - 1) / Across + 10;
    tool.Y[1] = 0;
    tool.DeleteCrossedRecords(s.view.get());
}

void CtrlZ(Scene& s)
{
    bench::ToolOf<CDeleteTool>().Undo(s.view.get());
}

// What is timed: the key and the paint it causes (a profiler counts this
// function alone with --toggle-collect).
[[gnu::noinline]] void CtrlZAndPaint(Scene& s)
{
    CtrlZ(s);
    Settle(s);
}

void UndoPaint(benchmark::State& state)
{
    Scene& s = Drawing(state.range(0), state.range(2));
    const int n = static_cast<int>(state.range(1));
    Settle(s);
    for (auto _ : state) {
        state.PauseTiming();
        CrossDelete(s, n);
        Settle(s);
        state.ResumeTiming();
        CtrlZAndPaint(s);
    }
    state.counters["lines"] = n;
}

void RedoPaint(benchmark::State& state)
{
    Scene& s = Drawing(state.range(0), state.range(2));
    const int n = static_cast<int>(state.range(1));
    Settle(s);
    for (auto _ : state) {
        state.PauseTiming();
        CrossDelete(s, n);
        Settle(s);
        CtrlZ(s);
        Settle(s);
        state.ResumeTiming();
        CtrlZAndPaint(s);
        state.PauseTiming();
        CtrlZ(s);
        Settle(s);
        state.ResumeTiming();
    }
    state.counters["lines"] = n;
}

void FullRepaint(benchmark::State& state)
{
    Scene& s = Drawing(state.range(0), state.range(1));
    Settle(s);
    for (auto _ : state)
        s.view->RedrawNow();
}

void Rows(benchmark::internal::Benchmark* b)
{
    for (int height : {ShortLine, TallLine})
        for (int total : {1000000, 100000})
            for (int n : {1, 200, 300})
                b->Args({total, n, height});
    b->Unit(benchmark::kMillisecond);
}

void RepaintRows(benchmark::internal::Benchmark* b)
{
    for (int height : {ShortLine, TallLine})
        for (int total : {1000000, 100000})
            b->Args({total, height});
    b->Unit(benchmark::kMillisecond);
}

BENCHMARK(UndoPaint)->Apply(Rows)->Iterations(10);
BENCHMARK(RedoPaint)->Apply(Rows)->Iterations(10);
BENCHMARK(FullRepaint)->Apply(RepaintRows)->Iterations(5);

} // namespace

int main(int argc, char** argv)
{
    return RunGuiBenchmarks(argc, argv);
}
