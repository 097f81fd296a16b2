// HP-GL of a drawing of 100,000 lines, as the plot run sends it into a file.

#include "exchange/PlotRun.h"
#include "model/EntityKinds.h"
#include "model/EntityList.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

constexpr int kLines = 100000;

const CEntityList& Lines()
{
    // Built once on the first call and kept for the whole process by a static pointer. Line i sits
    // at column i % 1000 and row i / 1000 and takes pen 1 + (i / 100) % 7: i = 1234 is at (234 ×
    // 15.123456, 25.654321) with pen 6.
    static CEntityList* list = [] {
        auto* l = new CEntityList;
        for (int i = 0; i < kLines; ++i) {
            const double x = (i % 1000) * 15.123456, y = (i / 1000) * 25.654321;
            const double values[4] = {x, y, x + 10.5, y + 5.25};
            EntityHeader h{EntityType::Line, 0, static_cast<int16_t>(1 + (i / 100) % 7), 0, 4};
            l->AddEntity(h, FixedCodes(EntityType::Line).data(), 0, values);
        }
        return l;
    }();
    return *list;
}

void BM_HpglPlotRun(benchmark::State& state)
{
    const CEntityList& lines = Lines();
    std::size_t bytes = 0;
    for (auto _ : state) {
        PlotJob job;
        job.ToFile = 1;
        job.ScaleIndex = 1;
        job.ExtMaxX = 15200;
        job.ExtMaxY = 2600;
        job.First = lines.first;
        PlotTextChannel channel(true);
        // Reserving 4 MiB up front keeps the string's growth out of the timing for output up to
        // that size.
        channel.text.reserve(4u << 20);
        CPlotRun run(job, channel);
        run.Start();
        // Tick advances the run; the loop stops at the first step other than Running, whatever
        // that step is.
        while (run.Tick() == CPlotRun::Step::Running) {
        }
        bytes = channel.text.size();
        benchmark::DoNotOptimize(channel.text.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
    state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_HpglPlotRun)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
