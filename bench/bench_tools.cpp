// The line tool's mouse moves at scale. The rubber band: after the start of
// a line is clicked, 1,000 mouse moves each erase and draw the band and
// look for a snap point under the cursor. The drawing holds 1,000 or
// 100,000 lines; the cost of a move must not grow with it. The magnet
// marker alone, before the start is taken, up to 1,000,000 lines.
#include "BenchScene.h"
#include "GuiBenchMain.h"
#include "view/OrvikCadView.h"
#include "model/Document.h"
#include "model/Settings.h"
#include "model/SnapPointList.h"
#include "view/DrawTool.h"
#include "view/ToolList.h"
#include "view/ToolState.h"

#include <QApplication>
#include <cmath>
#include <QDir>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <map>
#include <memory>
#include <random>

namespace {

using bench::Height;
using bench::Scene;
using bench::Width;

Scene& SceneOf(int lines)
{
    return bench::Cached(lines, [lines](Scene& s) {
        std::mt19937 rng(7);
        std::uniform_real_distribution<double> px(0, bench::ModelW), py(0, bench::ModelH), len(-60, 60);
        for (int i = 0; i < lines; ++i) {
            const double x = px(rng), y = py(rng);
            const double dx = len(rng), dy = len(rng);
            s.AddLine(x, y, x + dx, y + dy);
        }
        s.Open();
    });
}

// The line tool drawing plain lines with the magnet on, the length readout
// as given.
CDrawTool* PlainLineTool(int16_t readout)
{
    CreateTools();
    CurrentToolId = ToolId::Line;
    ToolSubMode = 0;
    LineMode = 0;
    LineLengthGiven = 0;
    LineAngleGiven = 0;
    MagnetEnabled = 1;
    LengthReadoutEnabled = readout;
    return FindCurrentTool();
}

// One click, then 1,000 frames of the free rubber band along a circle.
void RubberBandFrames(benchmark::State& state)
{
    Scene& s = SceneOf(static_cast<int>(state.range(0)));
    CDrawTool* tool = PlainLineTool(1);
    const platform::Point centre{Width / 2, Height / 2};
    for (auto _ : state) {
        InputPointCount = 0;
        XorPreviewShown = 0;
        platform::Point p = centre;
        tool->OnLButtonDown(s.view.get(), ToolFlags::LButton, &p);
        tool->OnLButtonUp(s.view.get(), 0, &p);
        for (int i = 0; i < 1000; ++i) {
            const double a = i * 0.0125;
            platform::Point m{centre.x + static_cast<int>(400 * std::cos(a)),
                              centre.y + static_cast<int>(300 * std::sin(a))};
            tool->OnMouseMove(s.view.get(), 0, &m);
        }
        tool->Reset(s.view.get());
    }
    // Seconds per mouse move.
    state.counters["per_move"] =
        benchmark::Counter(1000, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(RubberBandFrames)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond);

// 500 horizontal and 500 vertical lines 88 apart (under 2 pixels) over the
// lower left of the sheet, and `total` - 1,000 short lines scattered over
// the right: where the mouse goes below, the nearest snap point is a
// crossing wherever it is.
Scene& MeshSceneOf(int total)
{
    return bench::Cached(-total, [total](Scene& s) {
        for (int i = 0; i < 500; ++i) {
            const double at = 1000.0 + 88.0 * i;
            s.AddLine(800, at, 45000, at);
            s.AddLine(at, 800, at, 45000);
        }
        std::mt19937 rng(7);
        std::uniform_real_distribution<double> px(47000, bench::ModelW), py(0, bench::ModelH), len(-60, 60);
        for (int i = 1000; i < total; ++i) {
            const double x = px(rng), y = py(rng);
            s.AddLine(x, y, x + len(rng), y + len(rng));
        }
        s.Open();
    });
}

// The magnet marker alone: the line tool waits for the start of a line
// while the mouse goes 1,000 moves of about 2 pixels (within x and y from
// 3,000 to 43,000), over the scattered
// lines of SceneOf (range 1 = 0) or over the crossings of MeshSceneOf
// (range 1 = 1). At 1,000,000 lines a snap point lies within the snap
// radius almost everywhere on either path, so each move looks for the
// nearest one and weighs the marker against it; over the crossings its
// kind never changes.
void MagnetMarkerMoves(benchmark::State& state)
{
    const int total = static_cast<int>(state.range(0));
    Scene& s = state.range(1) == 0 ? SceneOf(total) : MeshSceneOf(total);
    CDrawTool* tool = PlainLineTool(0);
    InputPointCount = 0;
    XorPreviewShown = 0;
    // Answers the moves after which the marker stood elsewhere or was
    // drawn or erased.
    const auto walk = [&] {
        int changes = 0;
        for (int i = 0; i < 1000; ++i) {
            const int kind = tool->magnetKind;
            const double x = tool->markerPoint[0], y = tool->markerPoint[1];
            platform::Point m = s.view->ToPixel(3000 + 97.5 * (i % 400), 3000 + 40.0 * i);
            tool->OnMouseMove(s.view.get(), 0, &m);
            changes += tool->magnetKind != kind || tool->markerPoint[0] != x || tool->markerPoint[1] != y;
        }
        return changes;
    };
    walk();  // the first searches file the snap points and crossings
    int changes = 0;
    for (auto _ : state)
        changes = walk();
    tool->EraseMagnetMarker(s.view.get());
    // Seconds per mouse move, and how many of the 1,000 moves redrew the marker.
    state.counters["per_move"] =
        benchmark::Counter(1000, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.counters["marker_changes"] = changes;
}
BENCHMARK(MagnetMarkerMoves)
    ->Args({1000, 0})
    ->Args({1000000, 0})
    ->Args({1000000, 1})
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return RunGuiBenchmarks(argc, argv);
}
