// A plot of a drawing of 100,000 and 1,000,000 lines run into a file, as
// "HPGL形式で保存" does: the plot run in file mode through the plotter port,
// whose commands go into a temporary beside the file as the plot makes them,
// put in the file's place at the end.

#include "dialogs/PlotterPort.h"
#include "exchange/PlotRun.h"
#include "model/EntityKinds.h"
#include "model/EntityList.h"

#include <QFileInfo>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <map>
#include <memory>

namespace {

// Lines in rows of 1,000, one pen to each hundred.
const CEntityList& Lines(int count)
{
    static std::map<int, std::unique_ptr<CEntityList>> lists;
    std::unique_ptr<CEntityList>& list = lists[count];
    if (!list) {
        list = std::make_unique<CEntityList>();
        for (int i = 0; i < count; ++i) {
            const double x = (i % 1000) * 15.123456, y = (i / 1000) * 25.654321;
            const double values[4] = {x, y, x + 10.5, y + 5.25};
            EntityHeader h{EntityType::Line, 0, static_cast<int16_t>(1 + (i / 100) % 7), 0, 4};
            list->AddEntity(h, FixedCodes(EntityType::Line).data(), 0, values);
        }
    }
    return *list;
}

void BM_PlotIntoFile(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    const CEntityList& lines = Lines(count);
    QTemporaryDir dir;
    if (!dir.isValid()) {
        state.SkipWithError("no temporary folder");
        return;
    }
    const QString file = dir.filePath(QStringLiteral("plot.pgl"));
    qint64 bytes = 0;
    for (auto _ : state) {
        PlotJob job;
        job.ToFile = 1;
        job.ScaleIndex = 1;
        job.ExtMaxX = 15200;
        job.ExtMaxY = static_cast<float>(count / 1000) * 25.7f + 10;
        job.First = lines.first;
        CPlotterPort port;
        port.ToFile = 1;
        port.FileName = file;
        CPlotRun run(job, port);
        run.Start();
        CPlotRun::Step step;
        while ((step = run.Tick()) == CPlotRun::Step::Running) {
        }
        if (step != CPlotRun::Step::Finished) {
            state.SkipWithError("the plot was not saved");
            return;
        }
        bytes = QFileInfo(file).size();
    }
    state.SetBytesProcessed(state.iterations() * bytes);
    state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_PlotIntoFile)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
