// The move tool's engine at scale: a drawing of 1,000,000 lines of which
// 100,000 are marked (or selected); one move, copy, paste or quarter turn of
// those 100,000 with the full redraw after it, and its undo with the redraw;
// the same for the mirror move, mirror copy and flip. MoveUndo has a
// tenth-size row for counting instructions under a profiler.
#include "BenchScene.h"
#include "GuiBenchMain.h"

#include "edit_tools/MoveTool.h"
#include "edit_tools/ReplaceSelection.h"
#include "model/EntityTransform.h"
#include "model/Document.h"
#include "model/EntityList.h"
#include "model/SnapPointList.h"
#include "view/OrvikCadView.h"
#include "view/ToolList.h"
#include "view/ToolState.h"

#include <QApplication>

#include <benchmark/benchmark.h>


namespace {

using bench::Scene;

// The 100,000 short lines across y = 0 get `state`.
void MarkAcross(Scene& s, int16_t state)
{
    // Sets the state of every line whose first y value is below zero; every other entity keeps its
    // state.
    for (CEntity* e = s.doc->list.first; e; e = e->next)
        if (e->type == EntityType::Line && e->values[1] < 0.0)
            s.doc->list.SetState(e, state);
}

// Points 2 and 3 of the tool are set to (0, 0) and (10, 5), the same shift that DragOneLine builds
// with MoveMatrix.
void Shift(CMoveTool& tool)
{
    tool.X[2] = 0;
    tool.Y[2] = 0;
    tool.X[3] = 10;
    tool.Y[3] = 5;
}

void MoveOnce(Scene& s)
{
    CMoveTool& tool = bench::ToolOf<CMoveTool>();
    Shift(tool);
    // MoveOnce, CopyOnce and PasteOnce differ only in their two integer arguments, (0, 1), (0, 0)
    // and (1, 0), each followed by 1.0 and 0.0.
    tool.TransformSelection(s.view.get(), 0, 1, 1.0, 0.0);
}

void CopyOnce(Scene& s)
{
    CMoveTool& tool = bench::ToolOf<CMoveTool>();
    Shift(tool);
    tool.TransformSelection(s.view.get(), 0, 0, 1.0, 0.0);
}

void PasteOnce(Scene& s)
{
    CMoveTool& tool = bench::ToolOf<CMoveTool>();
    Shift(tool);
    tool.TransformSelection(s.view.get(), 1, 0, 1.0, 0.0);
}

void TurnOnce(Scene& s)
{
    CMoveTool::RotateSelection90(s.view.get(), 0);
}

void MirrorMoveOnce(Scene& s)
{
    CMoveTool& tool = bench::ToolOf<CMoveTool>();
    // Point 2 is put at (40000, 0) before the mirror; the mirror move passes 1 as its last
    // argument, the mirror copy passes 0.
    tool.X[2] = 40000;
    tool.Y[2] = 0;
    tool.MirrorSelection(s.view.get(), 0, 1);
}

void MirrorCopyOnce(Scene& s)
{
    CMoveTool& tool = bench::ToolOf<CMoveTool>();
    tool.X[2] = 40000;
    tool.Y[2] = 0;
    tool.MirrorSelection(s.view.get(), 0, 0);
}

void FlipOnce(Scene& s)
{
    CMoveTool::MirrorSelectionInPlace(s.view.get(), 0);
}

void Prepare(Scene& s, void (*edit)(Scene&))
{
    // The quarter turn and the flip work on Selected entities, the other edits on Marked ones.
    if (edit == TurnOnce || edit == FlipOnce) {
        MarkAcross(s, EntityState::Selected);
    } else if (edit == PasteOnce) {
        // The buffer is filled from the marked lines only while it is empty, so later rounds paste
        // the same buffer and mark nothing.
        if (!EntityBuffer.first) {
            MarkAcross(s, EntityState::Marked);
            bench::ToolOf<CMoveTool>().CopySelectionToBuffer(s.view.get());
        }
    } else {
        MarkAcross(s, EntityState::Marked);
    }
    // Dropping the earlier undo steps leaves the edit that follows as the one UndoOnce takes back.
    s.doc->list.DiscardUndo(&s.doc->snaps);
}

void UndoOnce(Scene& s)
{
    bench::ToolOf<CMoveTool>().Undo(s.view.get());
}

// One untimed round on a new scene: the first edit of a drawing builds
// what the view and the snap points index lazily.
void WarmUp(Scene& s, void (*edit)(Scene&))
{
    // Keyed by the scene's address alone: the first benchmark to reach a scene warms it, and
    // benchmarks with other edits on that scene skip their warm-up.
    static std::map<Scene*, bool> warm;
    if (warm[&s])
        return;
    warm[&s] = true;
    Prepare(s, edit);
    edit(s);
    s.view->RedrawNow();
    UndoOnce(s);
    s.view->RedrawNow();
}

template <void (*Edit)(Scene&)>
void EditWithRedraw(benchmark::State& state)
{
    Scene& s = bench::AcrossScene(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    WarmUp(s, Edit);
    // Only the edit and the redraw after it are timed; the preparing, the redraw before, the undo
    // and its redraw all run with timing paused.
    for (auto _ : state) {
        state.PauseTiming();
        Prepare(s, Edit);
        s.view->RedrawNow();
        state.ResumeTiming();
        Edit(s);
        s.view->RedrawNow();
        state.PauseTiming();
        UndoOnce(s);
        s.view->RedrawNow();
        state.ResumeTiming();
    }
}

template <void (*Edit)(Scene&)>
void UndoWithRedraw(benchmark::State& state)
{
    Scene& s = bench::AcrossScene(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    WarmUp(s, Edit);
    // The edit and its redraw run paused; the undo and its redraw are timed, and timing is left
    // running at the end of each round until the next PauseTiming.
    for (auto _ : state) {
        state.PauseTiming();
        Prepare(s, Edit);
        Edit(s);
        s.view->RedrawNow();
        state.ResumeTiming();
        UndoOnce(s);
        s.view->RedrawNow();
    }
}

void Move(benchmark::State& state) { EditWithRedraw<MoveOnce>(state); }
void MoveUndo(benchmark::State& state) { UndoWithRedraw<MoveOnce>(state); }
void Copy(benchmark::State& state) { EditWithRedraw<CopyOnce>(state); }
void CopyUndo(benchmark::State& state) { UndoWithRedraw<CopyOnce>(state); }
void Paste(benchmark::State& state) { EditWithRedraw<PasteOnce>(state); }
void PasteUndo(benchmark::State& state) { UndoWithRedraw<PasteOnce>(state); }
void QuarterTurn(benchmark::State& state) { EditWithRedraw<TurnOnce>(state); }
void QuarterTurnUndo(benchmark::State& state) { UndoWithRedraw<TurnOnce>(state); }
void MirrorMove(benchmark::State& state) { EditWithRedraw<MirrorMoveOnce>(state); }
void MirrorMoveUndo(benchmark::State& state) { UndoWithRedraw<MirrorMoveOnce>(state); }
void MirrorCopy(benchmark::State& state) { EditWithRedraw<MirrorCopyOnce>(state); }
void MirrorCopyUndo(benchmark::State& state) { UndoWithRedraw<MirrorCopyOnce>(state); }
void Flip(benchmark::State& state) { EditWithRedraw<FlipOnce>(state); }
void FlipUndo(benchmark::State& state) { UndoWithRedraw<FlipOnce>(state); }
// The model work of dragging one selected line of a large drawing and of
// its undo: the replacing edit (gathering the selection, the copy through
// the door, the undo step) without the repaint.
void DragOneLine(benchmark::State& state)
{
    // A scene with a second argument of 1; the line found here is used only by DoNotOptimize.
    Scene& s = bench::AcrossScene(static_cast<int>(state.range(0)), 1);
    CEntity* line = nullptr;
    for (CEntity* e = s.doc->list.first; e && !line; e = e->next)
        if (e->type == EntityType::Line)
            line = e;
    TransformPolicy policy;
    policy.keepLayer = true;
    // The matrix is built once outside the loop and reused by every replacement.
    const TransformMatrix shift = MoveMatrix({0, 0}, {10, 5}, 1.0, 0.0);
    for (auto _ : state) {
        state.PauseTiming();
        s.doc->list.DiscardUndo(&s.doc->snaps);
        // Walking back from the end selects the last line of the list, after the undo steps of the
        // previous round are dropped.
        for (CEntity* e = s.doc->list.last; e; e = e->previous)
            if (e->type == EntityType::Line) {
                s.doc->list.SetState(e, EntityState::Selected);
                break;
            }
        state.ResumeTiming();
        // Timed: each Selected entity is replaced by a copy shifted by (10, 5) that keeps its
        // layer, then the undo, with no redraw.
        ReplaceSelection(s.view.get(), EntityState::Selected,
                         [&](const CEntity& source) { return TransformedCopy(source, shift, 1.0, 0.0, policy); });
        UndoOnce(s);
        state.PauseTiming();
        // MarkAllDrawn runs untimed, which keeps the view buffer's work out of this model-only
        // measure.
        s.view->Buffer().MarkAllDrawn();
        state.ResumeTiming();
    }
    benchmark::DoNotOptimize(line);
}
// Each row passes its two arguments to AcrossScene; three iterations each, reported in
// milliseconds.
BENCHMARK(Move)->Args({1000000, 100000})->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(MoveUndo)->Args({1000000, 100000})->Args({100000, 10000})->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(Copy)->Args({1000000, 100000})->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(CopyUndo)->Args({1000000, 100000})->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(Paste)->Args({1000000, 100000})->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(PasteUndo)->Args({1000000, 100000})->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(QuarterTurn)->Args({1000000, 100000})->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(QuarterTurnUndo)->Args({1000000, 100000})->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(MirrorMove)->Args({1000000, 100000})->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(MirrorMoveUndo)->Args({1000000, 100000})->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(MirrorCopy)->Args({1000000, 100000})->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(MirrorCopyUndo)->Args({1000000, 100000})->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(Flip)->Args({1000000, 100000})->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(FlipUndo)->Args({1000000, 100000})->Unit(benchmark::kMillisecond)->Iterations(3);
// DragOneLine uses only its first argument, with 50 iterations reported in microseconds.
BENCHMARK(DragOneLine)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMicrosecond)->Iterations(50);

} // namespace

int main(int argc, char** argv)
{
    return RunGuiBenchmarks(argc, argv);
}
