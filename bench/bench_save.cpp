// What settling the saves that were cut off costs the saves, the opens and
// the start in crowded folders: an in-place save of a small drawing with a
// second name among 10,000 and 100,000 other files, and the open of it among
// 100,000, each with the file system's locks and without them (a network
// mount without its lock service); a save of a small file of one name among
// 100,000; and the start-up scan of the data folder when ten saves into a
// folder of 100,000 files were killed.

#include "base/AtomicWrite.h"
#include "base/LockedRead.h"

#include <benchmark/benchmark.h>

#include <cerrno>
#include <csignal>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// A scratch folder holding count files of other names.
class CrowdedFolder {
public:
    explicit CrowdedFolder(int count)
    {
        std::string pattern = (fs::temp_directory_path() / "orvik-bench-save-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) return;
        root_ = pattern;
        fs::create_directories(Files());
        fs::create_directories(Data());
        for (int i = 0; i < count; ++i) std::ofstream(Files() / ("drawing" + std::to_string(i) + ".orv")) << i;
    }
    ~CrowdedFolder()
    {
        std::error_code ec;
        if (!root_.empty()) fs::remove_all(root_, ec);
    }
    bool Made() const { return !root_.empty(); }
    fs::path Files() const { return root_ / "files"; }
    fs::path Data() const { return root_ / "data"; }

private:
    fs::path root_;
};

void KillWhileOverwriting(AtomicWriteStage stage)
{
    if (stage == AtomicWriteStage::Overwriting) ::kill(::getpid(), SIGKILL);
}

// range(1): 1 where flock() is refused as on a mount without locks.
void InPlaceSave(benchmark::State& state)
{
    CrowdedFolder folder(static_cast<int>(state.range(0)));
    if (!folder.Made()) {
        state.SkipWithError("no scratch folder");
        return;
    }
    SetAtomicWriteSpareFolder(folder.Data());
    SetAtomicWriteFlockRefusal(state.range(1) ? ENOLCK : 0);
    const fs::path plan = folder.Files() / "plan.orv";
    std::ofstream(plan) << "a small drawing";
    fs::create_hard_link(plan, folder.Files() / "plan-link.orv");
    const std::string drawing(20'000, 'd');
    for (auto _ : state) {
        if (WriteFileAtomically(plan, drawing) != AtomicWriteResult::Ok) state.SkipWithError("the save failed");
    }
    SetAtomicWriteFlockRefusal(0);
    SetAtomicWriteSpareFolder({});
}
BENCHMARK(InPlaceSave)
    ->Args({10'000, 0})
    ->Args({100'000, 0})
    ->Args({100'000, 1})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// A save of a small file of one name (by rename) among 100,000 other files,
// with the data folder set as the program sets it; range(0): 1 where flock()
// is refused as on a mount without locks.
void RenameSave(benchmark::State& state)
{
    CrowdedFolder folder(100'000);
    if (!folder.Made()) {
        state.SkipWithError("no scratch folder");
        return;
    }
    SetAtomicWriteSpareFolder(folder.Data());
    SetAtomicWriteFlockRefusal(state.range(0) ? ENOLCK : 0);
    const fs::path plot = folder.Files() / "plot.pgl";
    std::ofstream(plot) << "a small plot";
    const std::string content(20'000, 'p');
    for (auto _ : state) {
        if (WriteFileAtomically(plot, content) != AtomicWriteResult::Ok) state.SkipWithError("the save failed");
    }
    SetAtomicWriteFlockRefusal(0);
    SetAtomicWriteSpareFolder({});
}
BENCHMARK(RenameSave)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// What an open of a drawing does with the file before its content is
// parsed: the saves of it that were cut off are settled, then it is read
// whole under its lock (or, without locks, while no save's marker stands)
// and found unchanged. range(0): 1 without locks.
void OpenAmongMany(benchmark::State& state)
{
    CrowdedFolder folder(100'000);
    if (!folder.Made()) {
        state.SkipWithError("no scratch folder");
        return;
    }
    SetAtomicWriteSpareFolder(folder.Data());
    SetAtomicWriteFlockRefusal(state.range(0) ? ENOLCK : 0);
    const fs::path plan = folder.Files() / "plan.orv";
    std::ofstream(plan) << std::string(20'000, 'd');
    fs::create_hard_link(plan, folder.Files() / "plan-link.orv");
    std::string bytes;
    for (auto _ : state) {
        benchmark::DoNotOptimize(RecoverInterruptedSaves(plan));
        LockedRead r;
        if (r.Open(plan) != LockedRead::Status::Ok) {
            state.SkipWithError("the open failed");
            break;
        }
        bytes.resize(static_cast<std::size_t>(r.Size()));
        if (!r.Read(0, bytes.size(), reinterpret_cast<std::uint8_t*>(bytes.data())) || !r.Unchanged())
            state.SkipWithError("the read failed");
    }
    SetAtomicWriteFlockRefusal(0);
    SetAtomicWriteSpareFolder({});
}
BENCHMARK(OpenAmongMany)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// What the start does with ten saves killed into a folder of 100,000 files,
// made afresh before each start is timed. range(0) 0: drawings with second
// names killed mid-overwrite, their journals waiting in the crowded folder
// and their records in the data folder; 1: files of one name (plots, lists)
// killed while their new content was written, their temporaries beside them
// and their trails in the data folder.
void StartWithPendingSaves(benchmark::State& state)
{
    CrowdedFolder folder(100'000);
    if (!folder.Made()) {
        state.SkipWithError("no scratch folder");
        return;
    }
    SetAtomicWriteSpareFolder(folder.Data());
    const bool inPlace = state.range(0) == 0;
    const std::string old(300'000, 'o'), fresh(400'000, 'n');
    std::vector<fs::path> plans;
    for (int i = 0; i < 10; ++i) {
        plans.push_back(folder.Files() / ("pending" + std::to_string(i) + ".orv"));
        std::ofstream(plans.back()) << old;
        if (inPlace) fs::create_hard_link(plans.back(), folder.Files() / ("pending-link" + std::to_string(i) + ".orv"));
    }
    auto killTen = [&] {
        for (const fs::path& plan : plans) {
            std::ofstream(plan) << old;
            const pid_t child = ::fork();
            if (child == 0) {
                if (inPlace) {
                    SetAtomicWriteStageHook(KillWhileOverwriting);
                    WriteFileAtomically(plan, fresh);
                } else {
                    AtomicWrite w(plan);
                    w.Write(fresh);
                    ::kill(::getpid(), SIGKILL);
                }
                ::_exit(0);
            }
            int status = 0;
            ::waitpid(child, &status, 0);
        }
    };
    for (auto _ : state) {
        state.PauseTiming();
        killTen();
        state.ResumeTiming();
        const std::vector<SaveRecovery> done = RecoverInterruptedSavesIn(folder.Data());
        state.PauseTiming();
        // Each start has the ten to settle, and leaves nothing of them.
        const auto left = std::distance(fs::directory_iterator(folder.Files()), fs::directory_iterator());
        if (done.size() != (inPlace ? 10u : 0u) || !fs::is_empty(folder.Data()) ||
            left != 100'000 + static_cast<long>(inPlace ? 20 : 10))
            state.SkipWithError("the saves were not settled");
        state.ResumeTiming();
    }
    SetAtomicWriteSpareFolder({});
}
// Each iteration kills ten saves first: a few are enough.
BENCHMARK(StartWithPendingSaves)->Arg(0)->Arg(1)->Iterations(5)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
