// A save killed while it wrote its new content beside the file (a plot, an
// image, a list: files the program writes but never opens) leaves its
// temporary; the next start removes it where that save is surely over, and
// never that of a save that may still run.

#include "base/AtomicWrite.h"
#include "base/SaveJournal.h"
#include "SaveTestSupport.h"
#include "common/ScratchFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <ctime>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;
using namespace savetest;

namespace {

class KilledWriteTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        fs::create_directories(data);
        fs::create_directories(files);
        SetAtomicWriteSpareFolder(data);
    }
    void TearDown() override { SetAtomicWriteSpareFolder({}); }

    ScratchFolder scratch{"orvik-killed-write"};
    const fs::path folder = scratch.path();
    const fs::path data = folder / "data";
    const fs::path files = folder / "files";
    const fs::path plot = files / "plot.pgl";
    const std::string older = Content(300'000, 'o'), fresh = Content(3'000'000, 'n');
};

// The machine, boot and pid namespace a save in a child claims to be made in.
struct MadeIn {
    std::string machine, boot, pids;
};

// A save of content to target that stops in the middle of its writes: it
// kills its process there, or (run as a HeldSave at Committing) waits there
// until it is let go, as a slow writer would.
std::function<bool()> SaveStoppingMidWrite(const fs::path& target, const std::string& content, bool kill,
                                           const std::optional<MadeIn>& maker = std::nullopt)
{
    return [=] {
        if (maker) SetAtomicWriteMaker(maker->machine, maker->boot, maker->pids);
        AtomicWrite w(target);
        w.Write(std::string_view(content).substr(0, content.size() / 2));
        if (kill) ::kill(::getpid(), SIGKILL);
        HoldHere(AtomicWriteStage::Committing);
        w.Write(std::string_view(content).substr(content.size() / 2));
        return w.Commit() == AtomicWriteResult::Ok;
    };
}

bool KilledMidWrite(const fs::path& target, const std::string& content, const std::optional<MadeIn>& maker = std::nullopt)
{
    const std::function<bool()> save = SaveStoppingMidWrite(target, content, true, maker);
    return SaveKilledAt(std::nullopt, [&] { save(); });
}

void Age(const fs::path& path, std::time_t seconds)
{
    struct timespec times[2];
    times[0].tv_sec = times[1].tv_sec = std::time(nullptr) - seconds;
    times[0].tv_nsec = times[1].tv_nsec = 0;
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW), 0);
}

} // namespace

TEST_F(KilledWriteTest, TheStartRemovesWhatASaveKilledWhileItWroteLeft)
{
    struct Case {
        const char* label;
        bool exists;                          // the file was there before the save
        std::optional<AtomicWriteStage> stage; // none: killed in the middle of its writes
        bool saved;                           // the file holds the new content
    };
    const Case cases[] = {
        {"over an older file, mid-write", true, std::nullopt, false},
        {"to a new name, mid-write", false, std::nullopt, false},
        {"over an older file, all written", true, AtomicWriteStage::Committing, false},
        {"over an older file, renamed", true, AtomicWriteStage::Renamed, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        fs::remove(plot);
        if (c.exists) Put(plot, older);
        ASSERT_TRUE(c.stage ? WriteKilledAt(c.stage, plot, fresh) : KilledMidWrite(plot, fresh));
        // Renamed, the save has nothing more beside the file.
        EXPECT_EQ(LeftoversOf(files, plot).size(), c.saved ? 0u : 1u);
        EXPECT_EQ(Names(data).size(), c.saved ? 0u : 1u);

        EXPECT_TRUE(RecoverInterruptedSavesIn(data).empty());
        EXPECT_EQ(Names(files), c.exists ? std::vector<std::string>{"plot.pgl"} : std::vector<std::string>{});
        EXPECT_TRUE(Names(data).empty());
        if (c.exists) {
            EXPECT_TRUE(Read(plot) == (c.saved ? fresh : older));
        }
    }
}

TEST_F(KilledWriteTest, TheStartLeavesTheTemporaryOfASaveThatMayRun)
{
    Put(plot, older);
    // One that runs here.
    {
        HeldSave save(AtomicWriteStage::Committing, SaveStoppingMidWrite(plot, fresh, false));
        ASSERT_TRUE(save.Reached());
        const std::vector<std::string> during = Names(files), trails = Names(data);
        ASSERT_EQ(during.size(), 2u);
        ASSERT_EQ(trails.size(), 1u);
        EXPECT_TRUE(RecoverInterruptedSavesIn(data).empty());
        EXPECT_EQ(Names(files), during) << "a live save lost its temporary";
        EXPECT_EQ(Names(data), trails);
        save.Release();
        EXPECT_EQ(save.Finish(), 0);
        EXPECT_TRUE(Read(plot) == fresh);
        EXPECT_EQ(Names(files), std::vector<std::string>{"plot.pgl"});
        EXPECT_TRUE(Names(data).empty());
    }
    // Killed, but made on another machine or in another pid namespace: its
    // process cannot be asked after from here. Left for a day.
    const savejournal::Maker here = savejournal::ThisMaker();
    const MadeIn elsewhere[] = {{"another machine/host", "another boot", here.pids},
                               {here.machine, here.boot, "4026599999"}};
    for (const MadeIn& m : elsewhere) {
        SCOPED_TRACE(m.machine + " " + m.pids);
        Put(plot, older);
        ASSERT_TRUE(KilledMidWrite(plot, fresh, m));
        const std::vector<std::string> left = Names(files), trails = Names(data);
        ASSERT_EQ(left.size(), 2u);
        ASSERT_EQ(trails.size(), 1u);
        EXPECT_TRUE(RecoverInterruptedSavesIn(data).empty());
        EXPECT_EQ(Names(files), left) << "the temporary of a save elsewhere went";
        EXPECT_EQ(Names(data), trails);
        for (const std::string& name : LeftoversOf(files, plot)) Age(files / name, 25 * 60 * 60);
        EXPECT_TRUE(RecoverInterruptedSavesIn(data).empty());
        EXPECT_EQ(Names(files), std::vector<std::string>{"plot.pgl"});
        EXPECT_TRUE(Names(data).empty());
        EXPECT_TRUE(Read(plot) == older);
    }
}

TEST_F(KilledWriteTest, AFileWrittenInPlaceForItsOwnerIsSettledAtTheStart)
{
    // A file of another user that we may write, in a folder we may write:
    // the new file could not take its owner, so the save goes in place
    // (with the file's one name, it leaves no record in the data folder).
    // Killed while it overwrote the file, the start puts the new content in
    // by its journal; the temporary that journal names is not lost on the way.
    if (::geteuid() != 0) GTEST_SKIP() << "needs another user to save as";
    for (const fs::path& f : {folder, files, data}) ASSERT_EQ(::chmod(f.c_str(), 0777), 0);
    Put(plot, older);
    ASSERT_EQ(::chmod(plot.c_str(), 0666), 0);
    enum : int { Killed = 1, LeftItsFiles = 2, PutBack = 4, NothingLeft = 8 };
    const int outcome = RunAsOrdinaryUser([&] {
        SetAtomicWriteSpareFolder(data);
        int result = 0;
        if (WriteKilledAt(AtomicWriteStage::Overwriting, plot, fresh)) result |= Killed;
        if (LeftoversOf(files, plot).size() == 3) result |= LeftItsFiles;
        const std::vector<SaveRecovery> done = RecoverInterruptedSavesIn(data);
        if (done.size() == 1 && done[0].outcome == SaveRecoveryOutcome::RestoredNew) result |= PutBack;
        if (Names(files) == std::vector<std::string>{"plot.pgl"} && Names(data).empty()) result |= NothingLeft;
        return result;
    });
    ASSERT_GE(outcome, 0) << "the save did not run";
    EXPECT_EQ(outcome, Killed | LeftItsFiles | PutBack | NothingLeft);
    EXPECT_TRUE(Read(plot) == fresh);
}
