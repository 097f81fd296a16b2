// Reading, opening and writing DXF drawings of 100,000 and 1,000,000 lines,
// and opening a DXF file against opening the same lines from a native file.

#include "exchange/DxfFile.h"
#include "exchange/DocumentImport.h"
#include "model/Document.h"
#include "model/ForeignDrawing.h"
#include "model/EntityList.h"
#include "model/Settings.h"
#include "model/EntityKinds.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace {

constexpr int kLines = 100000;

// n LINE records with all six coordinates and a line type, about 130 bytes
// each, after a header with extents and scale.
const std::string& LineFile(int n)
{
    static std::map<int, std::string> files;
    std::string& s = files[n];
    if (!s.empty()) return s;
    s = "  0\r\nSECTION\r\n  2\r\nHEADER\r\n  9\r\n$EXTMAX\r\n 10\r\n42000.0\r\n 20\r\n29700.0\r\n"
        "  9\r\n$LTSCALE\r\n 40\r\n100.0\r\n  0\r\nENDSEC\r\n  0\r\nSECTION\r\n  2\r\nENTITIES\r\n";
    char buf[256];
    for (int i = 0; i < n; ++i) {
        const double x = (i % 1000) * 15.123456, y = (i / 1000 % 1000) * 25.654321;
        int k = std::snprintf(buf, sizeof buf,
                              "  0\r\nLINE\r\n  8\r\nPEN1\r\n 10\r\n%.6f\r\n 20\r\n%.6f\r\n 30\r\n0.0\r\n 11\r\n%.6f\r\n"
                              " 21\r\n%.6f\r\n 31\r\n0.0\r\n  6\r\nCONTINUOUS\r\n",
                              x - 21000, y - 14850, x + 10.5 - 21000, y + 5.25 - 14850);
        s.append(buf, static_cast<std::size_t>(k));
    }
    s += "  0\r\nENDSEC\r\n  0\r\nEOF\r\n";
    return s;
}

void BM_DxfRead(benchmark::State& state)
{
    const std::string& text = LineFile(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        CEntityList list;
        CDxfFile dxf;
        benchmark::DoNotOptimize(dxf.ReadText(text, list));
        state.PauseTiming();
        list.RemoveAll();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_DxfRead)->Arg(kLines)->Arg(10 * kLines)->Unit(benchmark::kMillisecond);

// A folder of the benchmark's own with the settings folder the documents use.
struct BenchFolder {
    std::filesystem::path path;
    explicit BenchFolder(const char* name) : path(std::filesystem::temp_directory_path() / name)
    {
        std::filesystem::create_directories(path / "data");
        DataFolder = (path / "data").string();
    }
    ~BenchFolder() { std::filesystem::remove_all(path); }
};

// Opening as a new drawing as the shell does: the file read aside, then
// the drawing built from it (moved by the origin, snap points registered).
bool OpenDxf(const std::filesystem::path& file, COrvikCadDoc& doc)
{
    ForeignDrawing read;
    if (!ReadDxfDrawing(file, read)) return false;
    doc.BuildFromForeign(read);
    return true;
}

void BM_DxfOpen(benchmark::State& state)
{
    BenchFolder folder("orvik-bench-dxf-open");
    const std::filesystem::path file = folder.path / "lines.dxf";
    std::ofstream(file, std::ios::binary) << LineFile(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        auto* doc = new COrvikCadDoc;
        state.ResumeTiming();
        benchmark::DoNotOptimize(OpenDxf(file, *doc));
        state.PauseTiming();
        delete doc;
        state.ResumeTiming();
    }
}
BENCHMARK(BM_DxfOpen)->Arg(kLines)->Arg(10 * kLines)->Unit(benchmark::kMillisecond);

// The same lines opened from a DXF file and from a native file, each open
// timed on its own three times, taking turns at going first; "ratio" is the
// quickest DXF open over the quickest native open, so that a busy machine
// and the memory a first open has to fetch weigh on both alike.
void BM_DxfOpenOverNativeOpen(benchmark::State& state)
{
    BenchFolder folder("orvik-bench-dxf-native");
    const std::filesystem::path dxfFile = folder.path / "lines.dxf";
    const std::filesystem::path orvFile = folder.path / "lines.orv";
    std::ofstream(dxfFile, std::ios::binary) << LineFile(static_cast<int>(state.range(0)));
    {
        COrvikCadDoc doc;
        if (!OpenDxf(dxfFile, doc) || !doc.OnSaveDocument(orvFile)) {
            state.SkipWithError("no native file");
            return;
        }
    }
    using Clock = std::chrono::steady_clock;
    double dxfSeconds = 1e300, nativeSeconds = 1e300;
    auto openNative = [&] {
        auto* doc = new COrvikCadDoc;
        const Clock::time_point t0 = Clock::now();
        benchmark::DoNotOptimize(doc->OnOpenDocument(orvFile));
        nativeSeconds = std::min(nativeSeconds, std::chrono::duration<double>(Clock::now() - t0).count());
        return doc;
    };
    auto openDxf = [&] {
        auto* doc = new COrvikCadDoc;
        const Clock::time_point t0 = Clock::now();
        benchmark::DoNotOptimize(OpenDxf(dxfFile, *doc));
        dxfSeconds = std::min(dxfSeconds, std::chrono::duration<double>(Clock::now() - t0).count());
        return doc;
    };
    for (auto _ : state) {
        for (int round = 0; round < 3; ++round) {
            COrvikCadDoc* native = nullptr;
            COrvikCadDoc* dxf = nullptr;
            if (round % 2 == 0) {
                native = openNative();
                dxf = openDxf();
            } else {
                dxf = openDxf();
                native = openNative();
            }
            if (native->list.Size() != dxf->list.Size()) state.SkipWithError("the two opens differ");
            delete native;
            delete dxf;
        }
    }
    state.counters["native_ms"] = 1000.0 * nativeSeconds;
    state.counters["dxf_ms"] = 1000.0 * dxfSeconds;
    state.counters["ratio"] = dxfSeconds / nativeSeconds;
}
BENCHMARK(BM_DxfOpenOverNativeOpen)->Arg(kLines)->Arg(10 * kLines)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_DxfWrite(benchmark::State& state)
{
    CEntityList list;
    for (int i = 0; i < kLines; ++i) {
        const double x = (i % 1000) * 15.123456, y = (i / 1000) * 25.654321;
        switch (i % 4) {
        case 0:
        case 1: {
            const int16_t* codes = FixedCodes(EntityType::Line).data();
            const double v[] = {x, y, x + 10.5, y + 5.25};
            list.AddEntity(EntityHeader{20, 0, 203, 0, 4}, codes, 0, v);
            break;
        }
        case 2: {
            const int16_t* codes = FixedCodes(EntityType::Arc).data();
            const double v[] = {x, y, 4.75, 10, 200};
            list.AddEntity(EntityHeader{31, 1, 1, 0, 5}, codes, 0, v);
            break;
        }
        default: {
            const int16_t* codes = FixedCodes(EntityType::Text).data();
            const double v[] = {x, y, 3.5, 3.5, 0};
            list.AddEntity(EntityHeader{40, 0, 2, 0, 5}, codes, 0, v, "Text", DefaultTextFont);
            break;
        }
        }
    }
    std::size_t bytes = 0;
    for (auto _ : state) {
        std::string out;
        CDxfFile dxf;
        dxf.OriginX = 21000;
        dxf.OriginY = 14850;
        dxf.WriteText(out, list.first);
        bytes = out.size();
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
}
BENCHMARK(BM_DxfWrite)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
