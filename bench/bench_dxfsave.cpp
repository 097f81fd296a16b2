// Saving a drawing as DXF against saving it natively, side by side, in a
// process that runs the application as the program does (its locale, its
// main frame): the drawing is 100,000 or 1,000,000 lines, half of them at
// random points as drawn by hand, half at points that came from a DXF file
// (short decimals counted from the sheet's centre). The application matters:
// once it is made, the processor's vector registers are left in a state
// (upper halves in use) that makes the C++ library's number printing about
// three times slower than in a bare process.
#include "GuiBenchMain.h"
#include "exchange/DocumentImport.h"
#include "model/Document.h"
#include "model/EntityKinds.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <random>
#include <string>

namespace {

// n lines up to 250 long over an A1 sheet at 1:100; the origin is the
// sheet's centre, as for every drawing the program makes.
void FillLines(COrvikCadDoc& doc, int n)
{
    doc.header.scale = 100.0f;
    doc.header.paperIndex = 1;  // A1 across
    doc.ExtentsMin = {0, 0, 0};
    doc.ExtentsMax = {84100, 59400, 0};
    doc.DrawingOrigin[0] = 42050;
    doc.DrawingOrigin[1] = 29700;
    std::mt19937 rng(23);
    std::uniform_real_distribution<double> px(0, 84100), py(0, 59400), d(-250, 250);
    const int16_t* codes = FixedCodes(EntityType::Line).data();
    // A value of a file written to three decimals, as the open made it.
    auto fromFile = [](double model, double origin) { return std::round((model - origin) * 1000) / 1000 + origin; };
    for (int i = 0; i < n; ++i) {
        const double x = px(rng), y = py(rng);
        double v[4] = {x, y, x + d(rng), y + d(rng)};
        if (i % 2 == 1)
            for (int k = 0; k < 4; ++k) v[k] = fromFile(v[k], doc.DrawingOrigin[k % 2]);
        doc.list.AddEntity({EntityType::Line, 0, 1, 0, 4}, codes, 0, v);
    }
}

// Each save timed on its own three times, taking turns at going first;
// "ratio" is the quickest DXF save over the quickest native save, so that
// a busy machine weighs on both alike.
void BM_DxfSaveOverNativeSave(benchmark::State& state)
{
    QTemporaryDir files;
    const std::filesystem::path folder = files.path().toStdString();
    COrvikCadDoc doc;
    FillLines(doc, static_cast<int>(state.range(0)));
    using Clock = std::chrono::steady_clock;
    double dxfSeconds = 1e300, nativeSeconds = 1e300;
    auto saveNative = [&] {
        const Clock::time_point t0 = Clock::now();
        const bool ok = doc.OnSaveDocument(folder / "lines.orv");
        nativeSeconds = std::min(nativeSeconds, std::chrono::duration<double>(Clock::now() - t0).count());
        return ok;
    };
    auto saveDxf = [&] {
        const Clock::time_point t0 = Clock::now();
        const bool ok = ExportDxf(doc, ChosenFileAtUsersWord(folder / "lines.dxf"));
        dxfSeconds = std::min(dxfSeconds, std::chrono::duration<double>(Clock::now() - t0).count());
        return ok;
    };
    for (auto _ : state) {
        for (int round = 0; round < 3; ++round) {
            const bool ok = round % 2 == 0 ? saveNative() && saveDxf() : saveDxf() && saveNative();
            if (!ok) {
                state.SkipWithError("a save failed");
                return;
            }
        }
    }
    state.counters["native_ms"] = 1000.0 * nativeSeconds;
    state.counters["dxf_ms"] = 1000.0 * dxfSeconds;
    state.counters["ratio"] = dxfSeconds / nativeSeconds;
    state.counters["dxf_bytes"] = static_cast<double>(std::filesystem::file_size(folder / "lines.dxf"));
}
BENCHMARK(BM_DxfSaveOverNativeSave)->Arg(100000)->Arg(1000000)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return RunGuiBenchmarks(argc, argv, true);
}
