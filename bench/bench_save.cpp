// What settling the saves that were cut off costs the saves, the opens and
// the start in crowded folders: an in-place save of a small drawing with a
// second name among 10,000 and 100,000 other files, and the open of it among
// 100,000, each with the file system's locks and without them (a network
// mount without its lock service); and the start-up scan of the data folder
// when ten saves into a folder of 100,000 files are pending.

#include "base/AtomicWrite.h"
#include "base/LockedRead.h"

#include <benchmark/benchmark.h>

#include <cerrno>
#include <csignal>
#include <cstdint>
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
