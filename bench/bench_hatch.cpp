// Hatch line generation, which runs for every hatch at every paint.
#include "model/EntityKinds.h"
#include "model/HatchLines.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <span>

namespace {

// Builds a hatch entity directly: seven leading codes and values (the spacing, twice the spacing,
// the angle, then 0, 0, 1000, 1000, with codes 60 to 63 on the last four). After them come one run
// of codes and values for each boundary item.
CEntity MakeHatch(int pattern, double spacing, double angle, bool round)
{
    CEntity e;
    e.type = EntityType::Hatch;
    e.subtype = static_cast<int16_t>(pattern);
    e.codes = {0, 0, 0, 60, 61, 62, 63};
    e.values = {spacing, spacing * 2, angle, 0, 0, 1000, 1000};
    int items = 0;
    auto add = [&](int16_t item, std::initializer_list<double> values) {
        const std::span<const int16_t> codes = BoundaryItemCodes(item, true);
        e.codes.insert(e.codes.end(), codes.begin(), codes.end());
        e.values.insert(e.values.end(), values);
        ++items;
    };
    if (round) {
        add(BoundaryItem::Circle, {500, 500, 500});
    } else {
        // A twenty-cornered star.
        for (int i = 0; i < 20; ++i) {
            // Radii alternate between 500 and 250 every π/10, giving ten outer and ten inner
            // corners round (500, 500); i = 1 gives r = 250 at 18°, about (737.8, 577.3).
            const double r = i % 2 ? 250 : 500;
            const double t = i * 3.14159265358979323846 / 10;
            add(BoundaryItem::Vertex, {500 + r * std::cos(t), 500 + r * std::sin(t)});
        }
    }
    // The leading code becomes the item count and count becomes the value total: 20 items and 7 +
    // 40 = 47 values for the star, 1 item and 10 values for the circle.
    e.codes[0] = static_cast<int16_t>(items);
    e.count = static_cast<int16_t>(e.values.size());
    return e;
}

void BM_HatchStar(benchmark::State& state)
{
    const CEntity e = MakeHatch(static_cast<int>(state.range(0)), 5, 30, false);
    int64_t n = 0;
    for (auto _ : state) {
        // n adds up over every iteration, so the counter divides by the iterations to report
        // segments per run.
        const HatchLinesReport r = GenerateHatchLines(e, [&](const HatchSegment&) { ++n; });
        benchmark::DoNotOptimize(r.segments);
    }
    state.counters["segments"] = benchmark::Counter(static_cast<double>(n) / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_HatchStar)->Arg(1)->Arg(2)->Arg(3);

void BM_HatchCircle(benchmark::State& state)
{
    const CEntity e = MakeHatch(2, 1, 45, true);
    for (auto _ : state) {
        const HatchLinesReport r = GenerateHatchLines(e, nullptr);
        benchmark::DoNotOptimize(r.segments);
    }
}
BENCHMARK(BM_HatchCircle);

} // namespace

BENCHMARK_MAIN();
