// What settling the saves that were cut off costs the saves and the start
// in crowded folders: an in-place save of a small drawing with a second
// name among 10,000 and 100,000 other files, and the start-up scan of the
// data folder when ten saves into a folder of 100,000 files are pending.

#include "base/AtomicWrite.h"

#include <benchmark/benchmark.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <string>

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

void InPlaceSave(benchmark::State& state)
{
    CrowdedFolder folder(static_cast<int>(state.range(0)));
    if (!folder.Made()) {
        state.SkipWithError("no scratch folder");
        return;
    }
    SetAtomicWriteSpareFolder(folder.Data());
    const fs::path plan = folder.Files() / "plan.orv";
    std::ofstream(plan) << "a small drawing";
    fs::create_hard_link(plan, folder.Files() / "plan-link.orv");
    const std::string drawing(20'000, 'd');
    for (auto _ : state) {
        if (WriteFileAtomically(plan, drawing) != AtomicWriteResult::Ok) state.SkipWithError("the save failed");
    }
    SetAtomicWriteSpareFolder({});
}
BENCHMARK(InPlaceSave)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond)->UseRealTime();

void StartWithPendingSaves(benchmark::State& state)
{
    CrowdedFolder folder(100'000);
    if (!folder.Made()) {
        state.SkipWithError("no scratch folder");
        return;
    }
    SetAtomicWriteSpareFolder(folder.Data());
    // Ten drawings with second names whose saves were killed mid-overwrite:
    // their journals wait in the crowded folder, their records in the data
    // folder, for the drawings' next open.
    const std::string old(300'000, 'o'), fresh(400'000, 'n');
    for (int i = 0; i < 10; ++i) {
        const fs::path plan = folder.Files() / ("pending" + std::to_string(i) + ".orv");
        std::ofstream(plan) << old;
        fs::create_hard_link(plan, folder.Files() / ("pending-link" + std::to_string(i) + ".orv"));
        const pid_t child = ::fork();
        if (child == 0) {
            SetAtomicWriteStageHook(KillWhileOverwriting);
            WriteFileAtomically(plan, fresh);
            ::_exit(0);
        }
        int status = 0;
        ::waitpid(child, &status, 0);
    }
    for (auto _ : state) benchmark::DoNotOptimize(RecoverInterruptedSavesIn(folder.Data()));
    SetAtomicWriteSpareFolder({});
}
BENCHMARK(StartWithPendingSaves)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
