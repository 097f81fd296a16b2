// A drawing laid out again on its paper (a new scale, paper or printer):
// every entity of a 1,000,000-line drawing moves, together with what the
// undo step holds out of the list.
//
// Shift: the model's move alone (ShiftDrawing: the entities and the undo
// step moved, the indexes told, the snap points registered afresh), with an
// undo step holding nothing, or a delete of the 100,000 lines across y = 0.
// Relayout: the view's relayout as the user waits for it after the
// drawing-information dialog: the move, the base view and its full redraw.
#include "BenchScene.h"
#include "GuiBenchMain.h"

#include "model/Document.h"
#include "model/EditDoor.h"
#include "view/OrvikCadView.h"

#include <benchmark/benchmark.h>

#include <array>
#include <vector>

namespace {

using bench::Scene;

// Leaves the undo step of the scene's drawing holding a delete of its first
// `held` lines (the lines across y = 0), or nothing when held is 0.
void HoldDelete(Scene& s, int held)
{
    COrvikCadDoc& doc = *s.doc;
    if (held == 0) {
        EditDoor::DropUndo(doc);
        return;
    }
    std::vector<CEntity*> doomed;
    doomed.reserve(static_cast<std::size_t>(held));
    for (CEntity* e = doc.list.first; e && static_cast<int>(doomed.size()) < held; e = e->next)
        if (e->type == EntityType::Line)
            doomed.push_back(e);
    EditDoor door(doc);
    for (CEntity* e : doomed)
        door.Delete(e);
    door.FinishDeleted();
}

// Brings back what the step holds and drops it, so the next benchmark finds
// the drawing whole.
void Restore(Scene& s, int held)
{
    if (held > 0)
        s.doc->list.UndoRedo();
    EditDoor::DropUndo(*s.doc);
    s.view->RedrawNow();
}

void Shift(benchmark::State& state)
{
    const int held = static_cast<int>(state.range(1));
    Scene& s = bench::AcrossScene(static_cast<int>(state.range(0)), 100000);
    HoldDelete(s, held);
    int i = 0;
    for (auto _ : state) {
        const double d = i++ % 2 ? -10.0 : 10.0;
        ShiftDrawing(*s.doc, d, d);
    }
    if (i % 2)
        ShiftDrawing(*s.doc, -10.0, -10.0);
    Restore(s, held);
}
BENCHMARK(Shift)
    ->Args({1000000, 0})
    ->Args({1000000, 100000})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(6);

void Relayout(benchmark::State& state)
{
    const int held = static_cast<int>(state.range(1));
    Scene& s = bench::AcrossScene(static_cast<int>(state.range(0)), 100000);
    COrvikCadDoc& doc = *s.doc;
    HoldDelete(s, held);
    // Laid out once, so that each run below moves the drawing by a little.
    s.view->RelayoutPaper();
    const std::array<double, 2> origin{doc.DrawingOrigin[0], doc.DrawingOrigin[1]};
    int i = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const double d = i++ % 2 ? -10.0 : 10.0;
        doc.DrawingOrigin[0] = origin[0] + d;
        doc.DrawingOrigin[1] = origin[1] + d;
        state.ResumeTiming();
        s.view->RelayoutPaper();
        s.view->RedrawNow();
    }
    if (i % 2) {
        doc.DrawingOrigin[0] = origin[0] - 10.0;
        doc.DrawingOrigin[1] = origin[1] - 10.0;
        s.view->RelayoutPaper();
    }
    Restore(s, held);
}
BENCHMARK(Relayout)
    ->Args({1000000, 0})
    ->Args({1000000, 100000})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(4);

} // namespace

int main(int argc, char** argv)
{
    return RunGuiBenchmarks(argc, argv);
}
