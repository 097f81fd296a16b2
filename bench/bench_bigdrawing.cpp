// A drawing of n random short lines (A1 at 1/100, as bench_open) from its
// file to everything a person's first minute with it needs, in the model:
//
// BM_ReadBytes: reading the file's bytes, the yardstick.
// BM_OpenToFirstUse: the open (read and decode, records, snap points and
//   whatever the open builds), then the fit-all paint's question to the view
//   index, the first snap search, and a zoomed view's question. Counters:
//   the seconds of each step, the time per entity (on the clock, and in
//   processor time of every thread of the process), and the bytes per entity
//   the process holds with every structure built (resident set, after the
//   file's bytes are freed) and at its peak.
// BM_SaveLines: saving the drawing (on the disk, synced) through the
//   document.
//
// Run one size per process for the memory figures
// (--benchmark_filter=OpenToFirstUse/1000000).

#include "model/Document.h"
#include "model/DrawingFile.h"
#include "model/EntityIndex.h"
#include "model/EntityKinds.h"
#include "model/EntityList.h"
#include "model/SnapPointList.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <string>
#include <vector>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

constexpr double SheetWidth = 84100.0;
constexpr double SheetHeight = 59400.0;

// A folder of this process's own for the files.
const fs::path& Folder()
{
    static const fs::path folder = [] {
        fs::path f = fs::temp_directory_path() / ("orvik_bigdrawing_" + std::to_string(::getpid()));
        fs::create_directories(f);
        std::atexit([] { fs::remove_all(Folder()); });
        return f;
    }();
    return folder;
}

void FillLines(CEntityList& list, int n)
{
    std::mt19937 rng(9);
    std::uniform_real_distribution<double> px(0, SheetWidth), py(0, SheetHeight), d(-250, 250);
    const int16_t* codes = FixedCodes(EntityType::Line).data();
    for (int i = 0; i < n; ++i) {
        const double x = px(rng), y = py(rng);
        const double v[4] = {x, y, x + d(rng), y + d(rng)};
        list.AddEntity({EntityType::Line, 0, 1, 0, 4}, codes, 0, v);
    }
}

fs::path LinesFile(int n)
{
    static std::map<int, fs::path> made;
    if (auto it = made.find(n); it != made.end())
        return it->second;
    const fs::path path = Folder() / ("lines" + std::to_string(n) + ".orv");
    // Made by a child process, so that the memory measured starts from a
    // process that has held no drawing.
    const pid_t child = ::fork();
    if (child == 0) {
        CEntityList list;
        FillLines(list, n);
        CDrawingFile file;
        file.header.scale = 100.0f;
        file.header.paperIndex = 1;
        file.extents.ExtentsMax = {SheetWidth, SheetHeight, 0};
        ::_exit(file.SaveDrawing(path, list.first) == DrawingFileOk ? 0 : 1);
    }
    int status = 0;
    if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return {};
    made[n] = path;
    return path;
}

// Resident and peak bytes of the process.
std::pair<double, double> ProcessBytes()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    double rss = 0, peak = 0;
    while (std::getline(status, line)) {
        if (line.rfind("VmRSS:", 0) == 0)
            rss = std::atof(line.c_str() + 6) * 1024.0;
        else if (line.rfind("VmHWM:", 0) == 0)
            peak = std::atof(line.c_str() + 6) * 1024.0;
    }
    return {rss, peak};
}

// Processor seconds of the whole process, every thread counted: the
// machine may be shared, and then the clock on the wall says little.
double ProcessorSeconds()
{
    rusage use{};
    ::getrusage(RUSAGE_SELF, &use);
    auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec * 1e-6; };
    return seconds(use.ru_utime) + seconds(use.ru_stime);
}

double Seconds(std::chrono::steady_clock::time_point since)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

void BM_ReadBytes(benchmark::State& state)
{
    const fs::path path = LinesFile(static_cast<int>(state.range(0)));
    std::vector<char> bytes;
    for (auto _ : state) {
        std::FILE* f = std::fopen(path.c_str(), "rb");
        if (!f) {
            state.SkipWithError("no file");
            break;
        }
        bytes.assign(fs::file_size(path), 0);
        benchmark::DoNotOptimize(std::fread(bytes.data(), 1, bytes.size(), f));
        std::fclose(f);
        std::vector<char>().swap(bytes);
    }
}
BENCHMARK(BM_ReadBytes)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->UseRealTime();

struct FirstUseTimes {
    double open = 0, fit = 0, snap = 0, zoom = 0;
};

// The steps measured, in a function of their own so that an instruction
// count can be taken of them alone (callgrind --toggle-collect=*OpenAndFirstUse*).
[[gnu::noinline]] bool OpenAndFirstUse(COrvikCadDoc& doc, EntityIndex& viewIndex, const fs::path& path,
                                       FirstUseTimes& times)
{
    std::vector<CEntity*> shown;
    auto t = std::chrono::steady_clock::now();
    if (doc.OnOpenDocument(path) != OpenResult::Ok)
        return false;
    times.open += Seconds(t);

    t = std::chrono::steady_clock::now();
    viewIndex.Sync(doc.list, &doc.preparedIndex);
    const EntityIndex::Box all{-1000, -1000, SheetWidth + 1000, SheetHeight + 1000};
    if (!viewIndex.Covers(all))
        viewIndex.Query(all, shown);
    times.fit += Seconds(t);

    t = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(doc.snaps.FindNearest(SheetWidth / 3, SheetHeight / 3, 100.0));
    times.snap += Seconds(t);

    t = std::chrono::steady_clock::now();
    viewIndex.Sync(doc.list);
    viewIndex.Query({20000, 20000, 24000, 23000}, shown);
    benchmark::DoNotOptimize(shown.data());
    times.zoom += Seconds(t);
    return true;
}

void BM_OpenToFirstUse(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    const fs::path path = LinesFile(n);
    FirstUseTimes times;
    double held = 0, peak = 0, processor = 0;
    for (auto _ : state) {
        const auto before = ProcessBytes();
        auto doc = std::make_unique<COrvikCadDoc>();
        EntityIndex viewIndex;  // the view's paint and pick index
        const double processorBefore = ProcessorSeconds();
        if (!OpenAndFirstUse(*doc, viewIndex, path, times)) {
            state.SkipWithError("open failed");
            break;
        }
        processor += ProcessorSeconds() - processorBefore;
        const auto after = ProcessBytes();
        held = (after.first - before.first) / n;
        peak = (after.second - before.first) / n;
        state.PauseTiming();
        doc.reset();
        state.ResumeTiming();
    }
    const double runs = static_cast<double>(state.iterations());
    state.counters["open_s"] = times.open / runs;
    state.counters["fit_paint_s"] = times.fit / runs;
    state.counters["first_snap_s"] = times.snap / runs;
    state.counters["zoomed_s"] = times.zoom / runs;
    state.counters["ns_per_entity"] = (times.open + times.fit + times.snap + times.zoom) / runs / n * 1e9;
    state.counters["cpu_s"] = processor / runs;
    state.counters["cpu_ns_per_entity"] = processor / runs / n * 1e9;
    state.counters["B_per_entity"] = held;
    state.counters["peak_B_per_entity"] = peak;
}
BENCHMARK(BM_OpenToFirstUse)->Arg(100000)->Arg(1000000)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_SaveLines(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    COrvikCadDoc doc;
    FillLines(doc.list, n);
    const fs::path path = Folder() / ("saved" + std::to_string(n) + ".orv");
    for (auto _ : state) {
        if (!doc.OnSaveDocument(path)) {
            state.SkipWithError("save failed");
            break;
        }
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(fs::file_size(path)));
}
BENCHMARK(BM_SaveLines)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
