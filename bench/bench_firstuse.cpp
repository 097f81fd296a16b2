// The first use of a large drawing in the application, as a person meets
// it: a native file of short random lines opened through the application,
// the line tool picked from the drawing menu, then two lines drawn with
// real mouse events on the view. Each click (the start point, and the one
// that commits the line) is timed on its own up to the point where the
// program is idle again, its repaints done; so is the mouse move between
// them that stretches the rubber band (move*_s: one move, on average).
// Counters in seconds; the open and the pick of the tool are timed too,
// for reference. The clicks land around a hole in the drawing, so that the
// magnet snaps the ends meant for it and no other.
#include "GuiBenchMain.h"
#include "app/ChildFrame.h"
#include "app/MainFrame.h"
#include "app/OrvikCadApp.h"
#include "model/Document.h"
#include "model/EntityKinds.h"
#include "model/Settings.h"
#include "view/DrawingDocument.h"
#include "view/OrvikCadView.h"
#include "view/ToolState.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMouseEvent>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <random>
#include <string>

namespace {

// Where the benchmark clicks: a hole in the middle of the sheet that no line
// enters, and the line ends nearest its left and right edges.
struct Landmarks {
    double holeX0 = 32000, holeY0 = 22000, holeX1 = 52000, holeY1 = 38000;
    double leftX = 0, leftY = 0, rightX = 0, rightY = 0;
};

// n lines up to 250 long, spread over an A1 sheet at 1:100 around the hole.
QString ShortLinesFile(const QDir& folder, int n, Landmarks& marks)
{
    COrvikCadDoc source;
    source.header.scale = 100.0f;
    source.header.paperIndex = 1;  // A1 across
    source.ExtentsMin = {0, 0, 0};
    source.ExtentsMax = {84100, 59400, 0};
    std::mt19937 rng(17);
    std::uniform_real_distribution<double> px(0, 84100), py(0, 59400), d(-250, 250);
    source.AddGridRecord();  // as every drawing the program makes starts
    const int16_t* codes = FixedCodes(EntityType::Line).data();
    auto inHole = [&marks](double x, double y) {
        return x >= marks.holeX0 && x <= marks.holeX1 && y >= marks.holeY0 && y <= marks.holeY1;
    };
    const double leftAt[2] = {marks.holeX0, (marks.holeY0 + marks.holeY1) / 2};
    const double rightAt[2] = {marks.holeX1, marks.holeY0 + (marks.holeY1 - marks.holeY0) / 3};
    double leftBest = 1e300, rightBest = 1e300;
    for (int added = 0; added < n;) {
        const double x = px(rng), y = py(rng);
        const double v[4] = {x, y, x + d(rng), y + d(rng)};
        if (inHole(v[0], v[1]) || inHole(v[2], v[3]) || inHole((v[0] + v[2]) / 2, (v[1] + v[3]) / 2))
            continue;
        source.list.AddEntity({EntityType::Line, 0, 1, 0, 4}, codes, 0, v);
        ++added;
        for (int end = 0; end < 4; end += 2) {
            const double l = std::hypot(v[end] - leftAt[0], v[end + 1] - leftAt[1]);
            const double r = std::hypot(v[end] - rightAt[0], v[end + 1] - rightAt[1]);
            if (l < leftBest) {
                leftBest = l;
                marks.leftX = v[end];
                marks.leftY = v[end + 1];
            }
            if (r < rightBest) {
                rightBest = r;
                marks.rightX = v[end];
                marks.rightY = v[end + 1];
            }
        }
    }
    const QString path = folder.filePath(QStringLiteral("firstuse%1.orv").arg(n));
    return source.OnSaveDocument(QFile::encodeName(path).toStdString()) ? path : QString();
}

// Lets the program run until nothing is left for it to do: posted events,
// the paints they asked for, timers already due.
void Settle()
{
    for (int round = 0; round < 4; ++round) {
        QCoreApplication::sendPostedEvents();
        QApplication::processEvents(QEventLoop::AllEvents);
    }
}

struct OpenedDrawing {
    CChildFrame* child;
    COrvikCadView* view;
    CDrawingDocument* doc;
};

// Opens a drawing through the application and lets its window settle; the
// view and document are null when the open failed.
OpenedDrawing OpenDrawing(const QString& path)
{
    CChildFrame* child = AfxGetApp().OpenDocumentFile(path);
    auto* view = child ? dynamic_cast<COrvikCadView*>(child->GetActiveView()) : nullptr;
    auto* doc = child ? dynamic_cast<CDrawingDocument*>(child->GetActiveDocument()) : nullptr;
    if (view && doc)
        Settle();
    return {child, view, doc};
}

// Mouse events at model points of the view, as the window system sends them.
class Mouse {
public:
    explicit Mouse(COrvikCadView& view) : view_(view) {}
    QPointF At(double x, double y) const
    {
        return QPointF(view_.XToDevice(x) - view_.FrameScrollX() + 0.5,
                       view_.YToDevice(y) - view_.FrameScrollY() + 0.5);
    }
    void Move(double x, double y)
    {
        const QPointF p = At(x, y);
        QMouseEvent e(QEvent::MouseMove, p, view_.mapToGlobal(p), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&view_, &e);
    }
    void Click(double x, double y)
    {
        const QPointF p = At(x, y);
        QMouseEvent down(QEvent::MouseButtonPress, p, view_.mapToGlobal(p), Qt::LeftButton, Qt::LeftButton,
                         Qt::NoModifier);
        QCoreApplication::sendEvent(&view_, &down);
        QMouseEvent up(QEvent::MouseButtonRelease, p, view_.mapToGlobal(p), Qt::LeftButton, Qt::NoButton,
                       Qt::NoModifier);
        QCoreApplication::sendEvent(&view_, &up);
    }

private:
    COrvikCadView& view_;
};

using Clock = std::chrono::steady_clock;

double Since(Clock::time_point t)
{
    return std::chrono::duration<double>(Clock::now() - t).count();
}

// A model point, and the point `t` of the way from a to b.
struct Step {
    double x, y;
};
Step Between(Step a, Step b, double t)
{
    return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
}

void FirstClicks(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    QTemporaryDir files;
    Landmarks marks;
    const QString path = ShortLinesFile(QDir(files.path()), n, marks);
    CMainFrame* frame = AfxGetApp().m_pMainWnd;
    QAction* lineCommand = frame ? frame->CommandAction(32811) : nullptr;  // 作図 > 直線
    if (path.isEmpty() || !frame || !lineCommand) {
        state.SkipWithError("no file, frame or line command");
        return;
    }
    // The two-point line: no length or angle fixed beforehand.
    LineMode = 0;
    LineLengthGiven = 0;
    LineAngleGiven = 0;
    // The first line from a line end at the hole's left edge to a point in
    // the hole, snapped by the magnet; the second from a point in the hole
    // to a line end at its right edge. The mouse crosses the hole between
    // the clicks, where no snap point is near, as a hand would move it.
    const double midY = (marks.holeY0 + marks.holeY1) / 2;
    const Step lines[2][2] = {{{marks.leftX, marks.leftY}, {marks.holeX0 + 8000, midY + 1000}},
                              {{marks.holeX0 + 12000, midY - 3000}, {marks.rightX, marks.rightY}}};
    constexpr int MovesBetween = 8;
    double open = 0, pick = 0;
    double click[2] = {0, 0}, band[2] = {0, 0}, commit[2] = {0, 0};
    for (auto _ : state) {
        auto t = Clock::now();
        const auto [child, view, doc] = OpenDrawing(path);
        if (!view || !doc) {
            state.SkipWithError("open failed");
            break;
        }
        open += Since(t);

        t = Clock::now();
        lineCommand->trigger();
        Settle();
        pick += Since(t);
        if (CurrentToolId != ToolId::Line) {
            state.SkipWithError("the line tool did not start");
            break;
        }

        Mouse mouse(*view);
        const std::size_t before = doc->Drawing().list.Size();
        for (int line = 0; line < 2; ++line) {
            const Step from = lines[line][0], to = lines[line][1];
            // The pointer arrives at the first point (the marker shows), then clicks.
            mouse.Move(from.x - 600, from.y);
            Settle();
            mouse.Move(from.x, from.y);
            Settle();
            t = Clock::now();
            mouse.Click(from.x, from.y);
            Settle();
            click[line] += Since(t);

            // It moves across to the second point, the rubber band following.
            t = Clock::now();
            for (int i = 1; i <= MovesBetween; ++i) {
                const Step p = Between(from, to, static_cast<double>(i) / MovesBetween);
                mouse.Move(p.x, p.y);
                Settle();
            }
            band[line] += Since(t) / MovesBetween;

            t = Clock::now();
            mouse.Click(to.x, to.y);
            Settle();
            commit[line] += Since(t);
        }
        if (doc->Drawing().list.Size() != before + 2) {
            const std::string drawn = std::to_string(doc->Drawing().list.Size() - before);
            state.SkipWithError(("the clicks drew " + drawn + " entities, not two lines").c_str());
            break;
        }

        state.PauseTiming();
        doc->Drawing().SetModifiedFlag(false);  // closes without asking
        delete child;
        QApplication::processEvents();
        state.ResumeTiming();
    }
    const double runs = static_cast<double>(state.iterations());
    state.counters["open_s"] = open / runs;
    state.counters["pick_tool_s"] = pick / runs;
    state.counters["click1_s"] = click[0] / runs;
    state.counters["move1_s"] = band[0] / runs;
    state.counters["commit1_s"] = commit[0] / runs;
    state.counters["click2_s"] = click[1] / runs;
    state.counters["move2_s"] = band[1] / runs;
    state.counters["commit2_s"] = commit[1] / runs;
}
// Argument: lines in the drawing.
BENCHMARK(FirstClicks)->Arg(100000)->Arg(1000000)->Iterations(1)->Unit(benchmark::kMillisecond);

// Changes of tool in a drawing of n lines, made from the drawing menu as a
// person makes them: the selection tool and drawing tools whose option
// panels differ, in turn. Each change is timed up to the point where the
// program is idle again. view_resized counts the changes after which the
// view had another size than before (each such change draws the whole
// drawing again).
void ToolChanges(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    QTemporaryDir files;
    Landmarks marks;
    const QString path = ShortLinesFile(QDir(files.path()), n, marks);
    CMainFrame* frame = AfxGetApp().m_pMainWnd;
    // 図形選択, 直線, 円（半径指定）, ボックス, 塗りつぶし, 移動
    const unsigned commands[] = {32801, 32811, 32801, 32824, 32829, 32801, 32863, 32855};
    if (path.isEmpty() || !frame) {
        state.SkipWithError("no file or frame");
        return;
    }
    // A desktop screen's frame, wide enough for every panel.
    frame->resize(1920, 1080);
    Settle();
    double total = 0, longest = 0;
    int changes = 0, resized = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const auto [child, view, doc] = OpenDrawing(path);
        if (!view || !doc) {
            state.SkipWithError("open failed");
            break;
        }
        state.ResumeTiming();
        for (unsigned id : commands) {
            QAction* command = frame->CommandAction(id);
            if (!command) {
                state.SkipWithError("a drawing command is missing");
                break;
            }
            const QSize before = view->size();
            const auto t = Clock::now();
            command->trigger();
            Settle();
            const double took = Since(t);
            total += took;
            longest = std::max(longest, took);
            ++changes;
            if (view->size() != before)
                ++resized;
        }
        state.PauseTiming();
        doc->Drawing().SetModifiedFlag(false);  // closes without asking
        delete child;
        QApplication::processEvents();
        state.ResumeTiming();
    }
    const double runs = static_cast<double>(state.iterations());
    state.counters["change_s"] = changes ? total / changes : 0.0;
    state.counters["longest_change_s"] = longest;
    state.counters["view_resized"] = resized / runs;
}
// Argument: lines in the drawing.
BENCHMARK(ToolChanges)->Arg(1000000)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return RunGuiBenchmarks(argc, argv, true);
}
