// The delete tool and the selection tool's move outline at scale.
//
// CrossingDelete / AreaDelete: a drawing of 1,000,000 lines of which 100,000
// lie across a crossing line (inside a rectangle); one delete of those
// 100,000 with the full redraw after it, and its undo with the redraw.
// OpenedCrossingDelete (…Undo, …Redo: the second undo, which deletes them
// again): the same in a drawing whose indexes are filed as an open files
// them, with the 100,000 lines 40 long, or standing the sheet's height (too
// long for the trees' small nodes); long ones should cost about what short
// ones cost.
// MoveOutline: one mouse move of a move drag over 100,000 selected lines,
// beside one full redraw of the same drawing (FullRedraw); MoveOutlineStart
// the first move of such a drag, which makes the outline. MoveOutlineKinds,
// MoveOutlineKindsStart and FullRedrawKinds: the same over 100,000 entities
// of every kind the outline draws. PointerOverMarked: a mouse move of the
// other tools that work on a selection, with 100,000 lines marked.
// WindowSelect / ClickSelect / DragMove / DragMoveUndo: the selection tool
// on the same drawing: a window over the 100,000 lines across y = 0, a
// click on one of them, and the release of a move drag of those 100,000
// with the full redraw after it, and its undo.
// MoveToolWindow: the move tool's release of a window over the same
// 100,000 lines (the marking every tool that marks by window shares).
// SelectAll: Ctrl+A with the selection tool until the screen is settled
// (the repaint it asks for done, as the event loop does it), each time on
// a drawing just opened, as at the first Ctrl+A, beside its yardsticks on
// the same drawing: Repaint, one whole repaint with nothing selected, and
// RepaintSelected, the same with every line selected, grips and all (the
// 100,000 across y = 0 cross the sheet's frame).
// FullRedrawOneKind: a whole redraw of 10,000 small or big arcs, circles,
// ellipses or elliptic arcs.
// RowsRepaint / RowsSelectAll / RowsLetGo: a drawing of lines drawn one
// after another along rows, as a user draws them (each line starts where
// the one before ended, a thousand to a row), in the order drawn
// (scattered 0) and the same lines in random order (scattered 1): one
// whole repaint with nothing selected, the first Ctrl+A on the drawing just
// opened until the screen is settled, and Escape letting go of all of them
// selected until the screen is settled. FewAreasApart: a dozen small areas
// stacked at the top left and one at the bottom right over the scattered
// lines, painted.
// The tenth-size rows are for counting instructions under a profiler.
#include "BenchScene.h"
#include "GuiBenchMain.h"

#include "edit_tools/DeleteTool.h"
#include "edit_tools/MarkSelection.h"
#include "edit_tools/MoveTool.h"
#include "edit_tools/SelectTool.h"
#include "edit_tools/TransformTool.h"
#include "model/Document.h"
#include "model/EntityKinds.h"
#include "platform/BackBuffer.h"
#include "view/OrvikCadView.h"
#include "view/ToolList.h"
#include "view/ToolState.h"

#include <QApplication>

#include <algorithm>
#include <memory>
#include <random>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include <benchmark/benchmark.h>

namespace {

using bench::Height;
using bench::Scene;
using bench::Width;

void CrossDeleteOnce(Scene& s)
{
    CDeleteTool& tool = bench::ToolOf<CDeleteTool>();
    tool.X[0] = -10;
    tool.Y[0] = 0;
    tool.X[1] = 80010;
    tool.Y[1] = 0;
    tool.DeleteCrossedRecords(s.view.get());
}

void AreaDeleteOnce(Scene& s)
{
    CDeleteTool& tool = bench::ToolOf<CDeleteTool>();
    tool.SelectInRect(s.view.get(), -10, -30, 80010, 30, EntityState::Highlighted);
    CDeleteTool::DeleteWithMembers(s.view.get(),
                                   tool.MarkRecordsInArea(s.view.get(), 0, 0, DeleteKindFlags{}));
}

void UndoOnce(Scene& s)
{
    bench::ToolOf<CDeleteTool>().Undo(s.view.get());
}

Scene& PlainScene(const benchmark::State& state)
{
    return bench::AcrossScene(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
}

Scene& OpenedScene(const benchmark::State& state)
{
    return bench::OpenedAcrossScene(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)),
                                    static_cast<int>(state.range(2)));
}

template <void (*Delete)(Scene&), Scene& (*SceneOf)(const benchmark::State&) = PlainScene>
void DeleteWithRedraw(benchmark::State& state)
{
    Scene& s = SceneOf(state);
    for (auto _ : state) {
        Delete(s);
        s.view->RedrawNow();
        state.PauseTiming();
        UndoOnce(s);
        s.view->RedrawNow();
        state.ResumeTiming();
    }
}

template <void (*Delete)(Scene&), Scene& (*SceneOf)(const benchmark::State&) = PlainScene>
void UndoWithRedraw(benchmark::State& state)
{
    Scene& s = SceneOf(state);
    for (auto _ : state) {
        state.PauseTiming();
        Delete(s);
        s.view->RedrawNow();
        state.ResumeTiming();
        UndoOnce(s);
        s.view->RedrawNow();
    }
}

template <void (*Delete)(Scene&), Scene& (*SceneOf)(const benchmark::State&) = PlainScene>
void RedoWithRedraw(benchmark::State& state)
{
    Scene& s = SceneOf(state);
    for (auto _ : state) {
        state.PauseTiming();
        Delete(s);
        s.view->RedrawNow();
        UndoOnce(s);
        s.view->RedrawNow();
        state.ResumeTiming();
        UndoOnce(s);
        s.view->RedrawNow();
        state.PauseTiming();
        UndoOnce(s);
        s.view->RedrawNow();
        state.ResumeTiming();
    }
}

void CrossingDelete(benchmark::State& state) { DeleteWithRedraw<CrossDeleteOnce>(state); }
void CrossingDeleteUndo(benchmark::State& state) { UndoWithRedraw<CrossDeleteOnce>(state); }
void AreaDelete(benchmark::State& state) { DeleteWithRedraw<AreaDeleteOnce>(state); }
void AreaDeleteUndo(benchmark::State& state) { UndoWithRedraw<AreaDeleteOnce>(state); }
BENCHMARK(CrossingDelete)->Args({1000000, 100000})->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(CrossingDeleteUndo)
    ->Args({1000000, 100000})
    ->Args({100000, 10000})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
BENCHMARK(AreaDelete)->Args({1000000, 100000})->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(AreaDeleteUndo)->Args({1000000, 100000})->Unit(benchmark::kMillisecond)->Iterations(3);

void OpenedCrossingDelete(benchmark::State& state) { DeleteWithRedraw<CrossDeleteOnce, OpenedScene>(state); }
void OpenedCrossingDeleteUndo(benchmark::State& state) { UndoWithRedraw<CrossDeleteOnce, OpenedScene>(state); }
void OpenedCrossingDeleteRedo(benchmark::State& state) { RedoWithRedraw<CrossDeleteOnce, OpenedScene>(state); }
// Lines 40 long (short), or standing the sheet's height (long).
constexpr int ShortLine = 40, TallLine = 59000;
BENCHMARK(OpenedCrossingDelete)
    ->Args({1000000, 100000, ShortLine})
    ->Args({1000000, 100000, TallLine})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
BENCHMARK(OpenedCrossingDeleteUndo)
    ->Args({1000000, 100000, ShortLine})
    ->Args({1000000, 100000, TallLine})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
BENCHMARK(OpenedCrossingDeleteRedo)
    ->Args({1000000, 100000, ShortLine})
    ->Args({1000000, 100000, TallLine})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

// A move drag armed at the view's centre on what is selected, as a press on
// the selection arms it; no outline drawn yet.
CSelectTool& ArmMoveDrag(Scene& s)
{
    CSelectTool& tool = bench::ToolOf<CSelectTool>();
    CurrentToolId = ToolId::Select;
    ToolSubMode = 0;
    ButtonDownPending = 1;
    tool.m_selectState = 2;
    tool.m_dragKind = 0;
    tool.m_previewShown = 0;
    const platform::Point press{Width / 2, Height / 2};
    tool.BeginDragRect(s.view.get(), press);
    tool.StartDragAt(s.view.get(), press);
    return tool;
}

void EndMoveDrag(CSelectTool& tool)
{
    tool.EndDragPreview();
    tool.m_selectState = 0;
    tool.m_previewShown = 0;
    ButtonDownPending = 0;
}

void SelectEverything(Scene& s, bool linesOnly)
{
    for (CEntity* e = s.doc->list.first; e; e = e->next)
        if (e->type != EntityType::Grid && (!linesOnly || e->type == EntityType::Line))
            s.doc->list.SetState(e, EntityState::Selected);
}

void UnselectEverything(Scene& s)
{
    for (CEntity* e = s.doc->list.first; e; e = e->next)
        e->state = EntityState::Normal;
}

// Each iteration is one mouse move of a move drag over every selected
// entity after its first: the outline erased and drawn again elsewhere.
void MovePointer(benchmark::State& state, Scene& s, bool linesOnly)
{
    SelectEverything(s, linesOnly);
    s.view->RedrawNow();
    CSelectTool& tool = ArmMoveDrag(s);
    // The first move, which makes the outline, is StartPointer's.
    platform::Point first{Width / 2 + 10, Height / 2 + 10};
    tool.OnMouseMove(s.view.get(), ToolFlags::LButton, &first);
    int i = 0;
    for (auto _ : state) {
        platform::Point p{Width / 2 + 40 + (i % 2) * 30, Height / 2 + 20};
        tool.OnMouseMove(s.view.get(), ToolFlags::LButton, &p);
        ++i;
    }
    EndMoveDrag(tool);
    UnselectEverything(s);
}

// Each iteration is the first mouse move of a move drag: the outline made,
// painted where the drag starts and shown at the pointer.
void StartPointer(benchmark::State& state, Scene& s, bool linesOnly)
{
    SelectEverything(s, linesOnly);
    s.view->RedrawNow();
    for (auto _ : state) {
        CSelectTool& tool = ArmMoveDrag(s);
        platform::Point p{Width / 2 + 40, Height / 2 + 20};
        tool.OnMouseMove(s.view.get(), ToolFlags::LButton, &p);
        state.PauseTiming();
        EndMoveDrag(tool);
        s.view->RedrawNow();
        state.ResumeTiming();
    }
    UnselectEverything(s);
}

void Redraw(benchmark::State& state, Scene& s, bool linesOnly)
{
    SelectEverything(s, linesOnly);
    for (auto _ : state)
        s.view->RedrawNow();
    UnselectEverything(s);
}

Scene& LinesScene(const benchmark::State& state)
{
    return bench::AcrossScene(static_cast<int>(state.range(0)), 0);
}

// `total` entities of the kinds a move outline draws, in turn: lines,
// circles, arcs, ellipses, elliptic arcs, texts, points, curves, freehand
// curves and polygons, each up to 60 long, scattered over the sheet.
Scene& KindsScene(const benchmark::State& state)
{
    const int total = static_cast<int>(state.range(0));
    return bench::Cached(std::pair{std::string("kinds"), total}, [total](Scene& s) {
        std::mt19937 rng(12);
        std::uniform_real_distribution<double> px(0, bench::ModelW), py(0, bench::ModelH), len(5, 30);
        CEntityList& list = s.doc->list;
        auto add = [&](int16_t type, int16_t subtype, std::vector<int16_t> codes, const std::vector<double>& v,
                       const std::string& text = {}) {
            codes.resize(v.size(), 0);
            list.AddEntity({type, subtype, 0, 0, static_cast<int16_t>(v.size())}, codes.data(), 0, v.data(), text);
        };
        for (int i = 0; i < total; ++i) {
            const double x = px(rng), y = py(rng), a = len(rng), b = len(rng) / 2;
            switch (i % 10) {
            case 0: add(EntityType::Line, 0, CodesOf(EntityType::Line), {x, y, x + a, y + b}); break;
            case 1: add(EntityType::Circle, 0, CodesOf(EntityType::Circle), {x, y, a}); break;
            case 2: add(EntityType::Arc, 1, CodesOf(EntityType::Arc), {x, y, a, 30, 200}); break;
            case 3: add(EntityType::Ellipse, 0, CodesOf(EntityType::Ellipse), {x, y, a, b, 20}); break;
            case 4:
                add(EntityType::EllipticArc, 0, CodesOf(EntityType::EllipticArc), {x, y, a, b, 20, 10, 250});
                break;
            case 5: add(EntityType::Text, 0, CodesOf(EntityType::Text), {x, y, b, b, 15}, "Text"); break;
            case 6: add(EntityType::Point, 0, CodesOf(EntityType::Point), {x, y}); break;
            case 7:
                add(EntityType::Curve, 0, *LayoutCodes(EntityType::Curve, 0, 8),
                    {x, y, x + a, y + b, x + 2 * a, y, x + 3 * a, y + b});
                break;
            case 8: {
                std::vector<double> v;
                for (int k = 0; k < 10; ++k)
                    v.insert(v.end(), {x + k * a / 10, y + (k % 3) * b / 3});
                add(EntityType::FreehandCurve, 0, {}, v);
                break;
            }
            default: add(EntityType::Polygon, 0, {}, {x, y, x + a, y, x + a, y + b, x, y + b}); break;
            }
        }
        s.Open();
    });
}

void MoveOutline(benchmark::State& state) { MovePointer(state, LinesScene(state), true); }
void MoveOutlineStart(benchmark::State& state) { StartPointer(state, LinesScene(state), true); }
void FullRedraw(benchmark::State& state) { Redraw(state, LinesScene(state), true); }
void MoveOutlineKinds(benchmark::State& state) { MovePointer(state, KindsScene(state), false); }
void MoveOutlineKindsStart(benchmark::State& state) { StartPointer(state, KindsScene(state), false); }
void FullRedrawKinds(benchmark::State& state) { Redraw(state, KindsScene(state), false); }
// 10,000 entities of one kind scattered over the sheet, each 5 to 30 in
// radius or semi-axis (about a pixel at 1:100 on the whole sheet) or 500 to
// 3,000 (tens of pixels), with tilts and ends anywhere: a whole redraw,
// nothing selected. An ellipse should cost about what an arc or a circle of
// its size costs.
Scene& OneKindScene(int16_t type, bool big)
{
    return bench::Cached(std::tuple{std::string("one kind"), type, big}, [type, big](Scene& s) {
        std::mt19937 rng(13);
        std::uniform_real_distribution<double> px(0, bench::ModelW), py(0, bench::ModelH), turn(0, 360);
        std::uniform_real_distribution<double> len(big ? 500 : 5, big ? 3000 : 30), ratio(0.3, 1);
        CEntityList& list = s.doc->list;
        for (int i = 0; i < 10000; ++i) {
            const double x = px(rng), y = py(rng), a = len(rng), b = a * ratio(rng), tilt = turn(rng);
            const double from = turn(rng), to = turn(rng);
            std::vector<double> v;
            int16_t subtype = 0;
            if (type == EntityType::Circle) {
                v = {x, y, a};
            } else if (type == EntityType::Arc) {
                v = {x, y, a, from, to};
                subtype = 1;
            } else if (type == EntityType::Ellipse) {
                v = {x, y, a, b, tilt};
            } else {
                v = {x, y, a, b, tilt, from, to};
            }
            std::vector<int16_t> codes = CodesOf(type);
            codes.resize(v.size(), 0);
            list.AddEntity({type, subtype, 0, 0, static_cast<int16_t>(v.size())}, codes.data(), 0, v.data());
        }
        s.Open();
    });
}

void FullRedrawOneKind(benchmark::State& state, int16_t type, bool big)
{
    Scene& s = OneKindScene(type, big);
    for (auto _ : state)
        s.view->RedrawNow();
}
BENCHMARK_CAPTURE(FullRedrawOneKind, SmallArcs, EntityType::Arc, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(FullRedrawOneKind, SmallEllipses, EntityType::Ellipse, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(FullRedrawOneKind, SmallEllipticArcs, EntityType::EllipticArc, false)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(FullRedrawOneKind, BigCircles, EntityType::Circle, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(FullRedrawOneKind, BigEllipses, EntityType::Ellipse, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(FullRedrawOneKind, BigEllipticArcs, EntityType::EllipticArc, true)->Unit(benchmark::kMillisecond);

BENCHMARK(MoveOutline)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(MoveOutlineStart)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(FullRedraw)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(MoveOutlineKinds)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(MoveOutlineKindsStart)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(FullRedrawKinds)->Arg(100000)->Unit(benchmark::kMillisecond);

// The other tools that work on a selection show no figure of it while the
// pointer moves: 移動, 複写 and 図面間複写 at their destination step show the
// base-point cross and the magnet marker, 反転 the axis through the pointer;
// 拡大・縮小, ストレッチ and オフセット nothing after the selection. Each
// iteration is one mouse move with the 100,000 lines marked (argument 1:
// the move tool's sub-mode, 0 move, 2 mirror, 6 copy between drawings;
// -1 the transform tool).
void PointerOverMarked(benchmark::State& state)
{
    Scene& s = LinesScene(state);
    const int subMode = static_cast<int>(state.range(1));
    for (CEntity* e = s.doc->list.first; e; e = e->next)
        if (e->type == EntityType::Line)
            s.doc->list.SetState(e, EntityState::Marked);
    s.view->RedrawNow();
    CDrawTool* tool = subMode < 0 ? static_cast<CDrawTool*>(&bench::ToolOf<CTransformTool>())
                                  : static_cast<CDrawTool*>(&bench::ToolOf<CMoveTool>());
    CurrentToolId = subMode < 0 ? ToolId::Transform : ToolId::Move;
    ToolSubMode = subMode < 0 ? 0 : subMode;
    InputPointCount = subMode == 0 || subMode == 6 ? 3 : subMode < 0 ? 1 : 2;
    ButtonDownPending = 0;
    int i = 0;
    for (auto _ : state) {
        platform::Point p{Width / 2 + 40 + (i % 2) * 30, Height / 2 + 20};
        tool->OnMouseMove(s.view.get(), 0, &p);
        ++i;
    }
    tool->Reset(s.view.get());
    InputPointCount = 0;
    UnselectEverything(s);
    s.view->RedrawNow();
}
BENCHMARK(PointerOverMarked)
    ->Args({100000, 0})
    ->Args({100000, 2})
    ->Args({100000, 6})
    ->Args({100000, -1})
    ->Unit(benchmark::kMillisecond);

void ClearSelection(Scene& s)
{
    for (CEntity* e = s.doc->list.first; e; e = e->next)
        e->state = EntityState::Normal;
    s.doc->snaps.CopyStatesFromEntities();
}

// The lines across y = 0 selected by a window, as the tool does it.
void WindowOverTheCrossingLines(Scene& s)
{
    CSelectTool& tool = bench::ToolOf<CSelectTool>();
    tool.BeginDragRect(s.view.get(), {s.view->XToDevice(-10), s.view->YToDevice(-90)});
    tool.SelectInWindow(s.view.get(), {s.view->XToDevice(80010), s.view->YToDevice(90)}, EntityState::Selected);
}

void WindowSelect(benchmark::State& state)
{
    Scene& s = bench::AcrossScene(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    CurrentToolId = ToolId::Select;
    ToolSubMode = 0;
    int selected = 0;
    for (auto _ : state) {
        WindowOverTheCrossingLines(s);
        state.PauseTiming();
        selected = 0;
        for (const CEntity* e = s.doc->list.first; e; e = e->next)
            selected += e->state == EntityState::Selected;
        ClearSelection(s);
        state.ResumeTiming();
    }
    state.counters["selected"] = selected;
}
BENCHMARK(WindowSelect)->Args({1000000, 100000})->Unit(benchmark::kMillisecond)->Iterations(3);

void MoveToolWindow(benchmark::State& state)
{
    Scene& s = bench::AcrossScene(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    CurrentToolId = ToolId::Move;
    ToolSubMode = 0;
    InputPointCount = 0;
    CMoveTool& tool = bench::ToolOf<CMoveTool>();
    int marked = 0;
    for (auto _ : state) {
        tool.BeginDragRect(s.view.get(), {s.view->XToDevice(-10), s.view->YToDevice(-90)});
        ButtonDownPending = 0;
        MarkOnRelease(tool, s.view.get(), {s.view->XToDevice(80010), s.view->YToDevice(90)});
        state.PauseTiming();
        marked = 0;
        for (const CEntity* e = s.doc->list.first; e; e = e->next)
            marked += e->state == EntityState::Marked;
        ClearSelection(s);
        state.ResumeTiming();
    }
    state.counters["marked"] = marked;
}
BENCHMARK(MoveToolWindow)->Args({1000000, 100000})->Unit(benchmark::kMillisecond)->Iterations(3);

void SelectAll(benchmark::State& state)
{
    CurrentToolId = ToolId::Select;
    ToolSubMode = 0;
    CSelectTool& tool = bench::ToolOf<CSelectTool>();
    int selected = 0;
    for (auto _ : state) {
        // A drawing just opened, as at the first Ctrl+A: nothing the list
        // keeps of a selection has been touched yet.
        state.PauseTiming();
        auto s = std::make_unique<Scene>();
        bench::AddAcross(*s, static_cast<int>(state.range(0)), static_cast<int>(state.range(1)), 40);
        s->Open(-100);
        state.ResumeTiming();
        tool.SelectAll(s->view.get());
        s->view->Buffer().Validate();
        state.PauseTiming();
        selected = 0;
        for (const CEntity* e = s->doc->list.first; e; e = e->next)
            selected += e->state == EntityState::Selected;
        s.reset();
        state.ResumeTiming();
    }
    state.counters["selected"] = selected;
}
BENCHMARK(SelectAll)->Args({1000000, 100000})->Args({100000, 10000})->Unit(benchmark::kMillisecond)->Iterations(3);

template <bool Selected>
void RepaintOf(benchmark::State& state)
{
    Scene& s = bench::AcrossScene(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    for (CEntity* e = s.doc->list.first; e; e = e->next)
        if (Selected && e->type == EntityType::Line)
            s.doc->list.SetState(e, EntityState::Selected);
    for (auto _ : state)
        s.view->RedrawNow();
    ClearSelection(s);
    s.view->RedrawNow();
}
void Repaint(benchmark::State& state) { RepaintOf<false>(state); }
void RepaintSelected(benchmark::State& state) { RepaintOf<true>(state); }
BENCHMARK(Repaint)->Args({1000000, 100000})->Args({100000, 10000})->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(RepaintSelected)
    ->Args({1000000, 100000})
    ->Args({100000, 10000})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

// `total` lines in rows of a thousand across the sheet, each from where the
// one before ended, zigzagging a little; in random order when `scattered`.
void AddRows(Scene& s, int total, bool scattered)
{
    constexpr int PerRow = 1000;
    const int rows = std::max(1, total / PerRow);
    const double dx = bench::ModelW / PerRow, dy = bench::ModelH / rows;
    struct Segment {
        double x1, y1, x2, y2;
    };
    std::vector<Segment> lines;
    lines.reserve(total);
    for (int i = 0; i < total; ++i) {
        const int row = i / PerRow, at = i % PerRow;
        const double y = row * dy;
        lines.push_back({at * dx, y + (at % 2) * 30.0, (at + 1) * dx, y + ((at + 1) % 2) * 30.0});
    }
    if (scattered)
        std::shuffle(lines.begin(), lines.end(), std::mt19937(5));
    for (const Segment& l : lines)
        s.AddLine(l.x1, l.y1, l.x2, l.y2);
}

Scene& RowsScene(const benchmark::State& state)
{
    const int total = static_cast<int>(state.range(0));
    const bool scattered = state.range(1) != 0;
    return bench::Cached(std::pair{total, scattered}, [total, scattered](Scene& s) {
        AddRows(s, total, scattered);
        s.Open();
    });
}

// The paint the event loop does after a step: the invalid area drawn into
// the back buffer, the widget shown.
void Settle(Scene& s)
{
    s.view->Buffer().Validate();
    QApplication::processEvents();
}

void RowsRepaint(benchmark::State& state)
{
    Scene& s = RowsScene(state);
    for (auto _ : state) {
        s.view->RedrawNow();
        QApplication::processEvents();
    }
}

void RowsSelectAll(benchmark::State& state)
{
    CurrentToolId = ToolId::Select;
    ToolSubMode = 0;
    int selected = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto s = std::make_unique<Scene>();
        AddRows(*s, static_cast<int>(state.range(0)), state.range(1) != 0);
        s->Open();
        QApplication::processEvents();
        state.ResumeTiming();
        s->view->OnSelectAll();
        Settle(*s);
        state.PauseTiming();
        selected = 0;
        for (const CEntity* e = s->doc->list.first; e; e = e->next)
            selected += e->state == EntityState::Selected;
        s.reset();
        state.ResumeTiming();
    }
    state.counters["selected"] = selected;
}

void RowsLetGo(benchmark::State& state)
{
    CurrentToolId = ToolId::Select;
    ToolSubMode = 0;
    Scene& s = RowsScene(state);
    int selected = 0;
    for (auto _ : state) {
        state.PauseTiming();
        s.view->OnSelectAll();
        Settle(s);
        selected = 0;
        for (const CEntity* e = s.doc->list.first; e; e = e->next)
            selected += e->state == EntityState::Selected;
        state.ResumeTiming();
        s.view->OnToolReset();
        Settle(s);
    }
    state.counters["selected"] = selected;
}
// A few small areas far apart over the same lines scattered: a dozen
// squares of twelve pixels stacked at the top left and one at the bottom
// right (a column of marks, or a small cluster let go of together with one
// entity far away), asked for and painted as the event loop does it.
void FewAreasApart(benchmark::State& state)
{
    Scene& s = RowsScene(state);
    platform::BackBuffer& buffer = s.view->Buffer();
    for (auto _ : state) {
        for (int i = 0; i < 12; ++i)
            buffer.Invalidate({0, 12 * i, 12, 12 * i + 12}, true);
        buffer.Invalidate({Width - 12, Height - 12, Width, Height}, true);
        Settle(s);
    }
}
BENCHMARK(RowsRepaint)
    ->ArgNames({"lines", "scattered"})
    ->Args({1000000, 0})
    ->Args({1000000, 1})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
BENCHMARK(RowsSelectAll)
    ->ArgNames({"lines", "scattered"})
    ->Args({1000000, 0})
    ->Args({1000000, 1})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
BENCHMARK(RowsLetGo)
    ->ArgNames({"lines", "scattered"})
    ->Args({1000000, 0})
    ->Args({1000000, 1})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
BENCHMARK(FewAreasApart)
    ->ArgNames({"lines", "scattered"})
    ->Args({1000000, 1})
    ->Unit(benchmark::kMillisecond);

// Each iteration toggles one line on or off.
void ClickSelect(benchmark::State& state)
{
    Scene& s = bench::AcrossScene(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    CurrentToolId = ToolId::Select;
    ToolSubMode = 0;
    CSelectTool& tool = bench::ToolOf<CSelectTool>();
    const platform::Point on{s.view->XToDevice(40000), s.view->YToDevice(0)};
    for (auto _ : state)
        tool.SelectAtPoint(s.view.get(), on, EntityState::Selected);
    ClearSelection(s);
}
BENCHMARK(ClickSelect)->Args({1000000, 100000})->Unit(benchmark::kMillisecond);

void ReleaseMoveDrag(Scene& s)
{
    CSelectTool& tool = bench::ToolOf<CSelectTool>();
    tool.StartDragAt(s.view.get(), {Width / 2, Height / 2});
    tool.ApplyMove(s.view.get(), {Width / 2 + 37, Height / 2 + 23});
}

// The magnet of a move drag alone: every vertex of the 100,000 selected
// lines looked up among the snap and grid points.
void MoveMagnet(benchmark::State& state)
{
    Scene& s = bench::AcrossScene(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    CurrentToolId = ToolId::Select;
    WindowOverTheCrossingLines(s);
    CSelectTool& tool = bench::ToolOf<CSelectTool>();
    tool.StartDragAt(s.view.get(), {Width / 2, Height / 2});
    for (auto _ : state)
        benchmark::DoNotOptimize(tool.SnapMoveVector(s.view.get(), {Width / 2 + 37, Height / 2 + 23}));
    ClearSelection(s);
}
BENCHMARK(MoveMagnet)->Args({1000000, 100000})->Unit(benchmark::kMillisecond)->Iterations(3);

void DragMove(benchmark::State& state)
{
    Scene& s = bench::AcrossScene(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    CurrentToolId = ToolId::Select;
    for (auto _ : state) {
        state.PauseTiming();
        WindowOverTheCrossingLines(s);
        state.ResumeTiming();
        ReleaseMoveDrag(s);
        s.view->RedrawNow();
        state.PauseTiming();
        UndoOnce(s);
        // The undone copies' snap points stay in the search tree, dead, until
        // the step is dropped; the same drag again would land on them.
        s.doc->list.DiscardUndo(&s.doc->snaps);
        s.view->RedrawNow();
        state.ResumeTiming();
    }
}
BENCHMARK(DragMove)->Args({1000000, 100000})->Unit(benchmark::kMillisecond)->Iterations(3);

void DragMoveUndo(benchmark::State& state)
{
    Scene& s = bench::AcrossScene(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    CurrentToolId = ToolId::Select;
    for (auto _ : state) {
        state.PauseTiming();
        WindowOverTheCrossingLines(s);
        ReleaseMoveDrag(s);
        s.view->RedrawNow();
        state.ResumeTiming();
        UndoOnce(s);
        s.view->RedrawNow();
    }
}
BENCHMARK(DragMoveUndo)->Args({1000000, 100000})->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv)
{
    return RunGuiBenchmarks(argc, argv);
}
