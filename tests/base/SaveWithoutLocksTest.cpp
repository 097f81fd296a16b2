// Where the file system keeps no locks (a network mount without its lock
// service) or refuses renameat2() (an old kernel, a sandbox filter), a save
// in place still never mixes two contents, never settles another's live
// save, and goes through when nothing stands in its way.

#include "base/AtomicWrite.h"
#include "base/LockedRead.h"
#include "SaveTestSupport.h"
#include "common/ScratchFolder.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using namespace savetest;

namespace {

// What the parent's own save does at a stage of its commit.
std::function<void(AtomicWriteStage)> AtStage;

void CallAtStage(AtomicWriteStage stage)
{
    if (AtStage) AtStage(stage);
}

class SaveWithoutLocksTest : public ShortWaitTest {
protected:
    SaveWithoutLocksTest() : ShortWaitTest("orvik-save-nolocks") {}
    void SetUp() override
    {
        ShortWaitTest::SetUp();
        SetAtomicWriteFlockRefusal(ENOLCK);
        Put(plan, old);
        fs::create_hard_link(plan, other);
    }
    void TearDown() override
    {
        SetAtomicWriteFlockRefusal(0);
        SetAtomicWriteRenameRefusal(0);
        SetAtomicWriteStageHook(nullptr);
        AtStage = nullptr;
        ShortWaitTest::TearDown();
    }

    const fs::path plan = folder / "plan.orv", other = folder / "other.orv";
    const std::string old = Content(2'600'000, 'o'), fresh = Content(3'000'000, 'n'), third = Content(2'800'000, 't');
};

} // namespace

TEST_F(SaveWithoutLocksTest, ASaveWaitsForAnotherThatRunsAndNeverSettlesIt)
{
    {
        HeldSave first(AtomicWriteStage::Overwriting,
                       [&] { return WriteFileAtomically(plan, fresh) == AtomicWriteResult::Ok; });
        ASSERT_TRUE(first.Reached());
        const std::vector<std::string> left = LeftoversOf(folder, plan);
        ASSERT_EQ(left.size(), 3u) << "the first save's journal, backup and temporary";
        const std::string during = Read(plan);

        AtomicWrite second(other);
        ASSERT_TRUE(second.InPlace());
        second.Write(third);
        EXPECT_EQ(second.Commit(), AtomicWriteResult::Busy);
        EXPECT_EQ(Waits, (std::vector<bool>{true, false})) << "the user was not shown the wait";
        // Neither an open's recovery nor a read takes the live save for a
        // dead one, or its half-written file for a whole one.
        EXPECT_TRUE(RecoverInterruptedSaves(other).empty());
        std::string got;
        EXPECT_EQ(ReadLocked(other, got), LockedRead::Status::Busy);
        EXPECT_TRUE(Read(plan) == during);
        EXPECT_EQ(LeftoversOf(folder, plan), left);

        first.Release();
        EXPECT_EQ(first.Finish(), 0);
    }
    EXPECT_TRUE(Read(plan) == fresh);
    // Once it is done the same save goes through, into both names.
    EXPECT_EQ(WriteFileAtomically(other, third), AtomicWriteResult::Ok);
    EXPECT_TRUE(Read(plan) == third);
    EXPECT_TRUE(Read(other) == third);
    EXPECT_TRUE(LeftoversOf(folder, plan).empty());
    EXPECT_TRUE(LeftoversOf(folder, other).empty());
}

TEST_F(SaveWithoutLocksTest, TwoSavesThatMeetGiveWayRatherThanMix)
{
    // The first is held after its backup, before its journal is out; the
    // second gets its own journal out, then lets the first go on and waits
    // for it to end before it looks for another's journal.
    HeldSave first(AtomicWriteStage::BackupMade,
                   [&] { return WriteFileAtomically(plan, fresh) == AtomicWriteResult::Ok; });
    ASSERT_TRUE(first.Reached());
    int firstExit = -2;
    AtStage = [&](AtomicWriteStage stage) {
        if (stage != AtomicWriteStage::JournalWritten) return;
        first.Release();
        firstExit = first.Finish();
    };
    SetAtomicWriteStageHook(CallAtStage);
    EXPECT_EQ(WriteFileAtomically(other, third), AtomicWriteResult::Ok);
    SetAtomicWriteStageHook(nullptr);
    // The first found the second's journal beside its own and gave way.
    EXPECT_EQ(firstExit, 1);
    EXPECT_TRUE(Read(plan) == third);
    EXPECT_TRUE(LeftoversOf(folder, plan).empty());
    EXPECT_TRUE(LeftoversOf(folder, other).empty());
}

TEST_F(SaveWithoutLocksTest, ASaveWhoseBackupAnotherWroteIntoGivesWay)
{
    // Another save (gone again before this one's journal is out) writes the
    // file while this one copies its backup: that backup may be neither
    // content, so no journal names it, and this save gives way and leaves
    // the other's content.
    const std::string others = Content(old.size(), 'x');
    bool journalMade = false;
    AtStage = [&](AtomicWriteStage stage) {
        if (stage == AtomicWriteStage::BackupMade) Put(plan, others);
        journalMade = journalMade || stage == AtomicWriteStage::JournalStarted;
    };
    SetAtomicWriteStageHook(CallAtStage);
    EXPECT_EQ(WriteFileAtomically(other, fresh), AtomicWriteResult::Busy);
    SetAtomicWriteStageHook(nullptr);
    EXPECT_FALSE(journalMade) << "a journal named a backup that may be neither content";
    EXPECT_TRUE(Read(plan) == others);
    EXPECT_TRUE(LeftoversOf(folder, plan).empty());
    EXPECT_TRUE(LeftoversOf(folder, other).empty());
}

TEST_F(SaveWithoutLocksTest, AReadTellsWhenASaveBeganWhileItRead)
{
    std::string got;
    {
        LockedRead r;
        ASSERT_EQ(r.Open(other), LockedRead::Status::Ok);
        EXPECT_TRUE(r.Unchanged());
        Put(plan, third);
        EXPECT_FALSE(r.Unchanged()) << "the content changed while it was read";
    }
    {
        LockedRead r;
        ASSERT_EQ(r.Open(other), LockedRead::Status::Ok);
        // Another process's save has put its journal out since the open.
        const fs::path journal =
            folder / (AtomicWriteTemporaryPrefix(plan) + "journal-" + std::to_string(::getppid()) + "-abcdef");
        Put(journal, "");
        EXPECT_FALSE(r.Unchanged()) << "a save began while it was read";
        fs::remove(journal);
        EXPECT_TRUE(r.Unchanged());
    }
    // Where the lock was held, nothing could have written the file.
    SetAtomicWriteFlockRefusal(0);
    LockedRead r;
    ASSERT_EQ(r.Open(other), LockedRead::Status::Ok);
    Put(plan, old);
    EXPECT_TRUE(r.Unchanged());
}

TEST_F(SaveWithoutLocksTest, AKilledSaveIsStillSettledByTheNextSave)
{
    SetAtomicWriteFlockRefusal(0);
    ASSERT_TRUE(KilledSaveOfLinked(plan, other, old, fresh, AtomicWriteStage::Overwriting));
    SetAtomicWriteFlockRefusal(ENOLCK);
    EXPECT_EQ(WriteFileAtomically(other, third), AtomicWriteResult::Ok);
    EXPECT_TRUE(Read(plan) == third);
    EXPECT_TRUE(LeftoversOf(folder, plan).empty());
}

TEST_F(SaveWithoutLocksTest, ASaveKilledAtAnyStageLeavesAWholeFileForTheNextOpen)
{
    for (AtomicWriteStage stage :
         {AtomicWriteStage::BackupMade, AtomicWriteStage::JournalStarted, AtomicWriteStage::JournalWritten,
          AtomicWriteStage::Overwriting, AtomicWriteStage::Overwritten, AtomicWriteStage::Truncated,
          AtomicWriteStage::JournalRemoved}) {
        SCOPED_TRACE(NameOf(stage));
        ASSERT_TRUE(KilledSaveOfLinked(plan, other, old, fresh, stage));
        RecoverInterruptedSaves(other);
        const std::string now = Read(plan);
        EXPECT_TRUE(now == old || now == fresh);
        EXPECT_TRUE(Read(other) == now);
        EXPECT_TRUE(LeftoversOf(folder, plan).empty());
    }
}

TEST_F(SaveWithoutLocksTest, AJournalWhoseProcessNumberCameRoundAgainStandsInNoOnesWay)
{
    // A journal under the number of a process that runs (our parent): made
    // now, it is that process's live save; made long before that process
    // began, the number is only a number used again.
    const fs::path journal = folder / (AtomicWriteTemporaryPrefix(plan) + "journal-" + std::to_string(::getppid()) + "-abcdef");
    struct Case {
        std::chrono::seconds age;
        AtomicWriteResult result;
    };
    for (const Case c : {Case{std::chrono::seconds(0), AtomicWriteResult::Busy},
                         Case{std::chrono::hours(24 * 365), AtomicWriteResult::Ok}}) {
        SCOPED_TRACE(c.age.count());
        Put(journal, "not ours to read");
        fs::last_write_time(journal, fs::last_write_time(journal) - c.age);
        const std::string before = Read(plan);
        EXPECT_EQ(WriteFileAtomically(other, third), c.result);
        EXPECT_TRUE(Read(plan) == (c.result == AtomicWriteResult::Ok ? third : before));
        EXPECT_TRUE(fs::exists(journal)) << "another's journal is never removed";
    }
}

TEST(SaveRenameRefusedTest, AnInPlaceSaveFallsBackToAPlainRenameOfItsJournal)
{
    ScratchFolder scratch{"orvik-save-rename"};
    const fs::path plan = scratch.path() / "plan.orv", other = scratch.path() / "other.orv";
    Put(plan, "old");
    fs::create_hard_link(plan, other);
    struct Case {
        int error;
        AtomicWriteResult result;
    };
    // The answers of a kernel or file system that does not know the call or
    // its flag; any other error is a failure of the save.
    const Case cases[] = {
        {EINVAL, AtomicWriteResult::Ok},
        {ENOSYS, AtomicWriteResult::Ok},
        {EOPNOTSUPP, AtomicWriteResult::Ok},
        {EPERM, AtomicWriteResult::Ok},
        {EIO, AtomicWriteResult::Failed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.error);
        const std::string before = Read(plan), content = "new " + std::to_string(c.error);
        SetAtomicWriteRenameRefusal(c.error);
        EXPECT_EQ(WriteFileAtomically(other, content), c.result);
        SetAtomicWriteRenameRefusal(0);
        const std::string expected = c.result == AtomicWriteResult::Ok ? content : before;
        EXPECT_EQ(Read(plan), expected);
        EXPECT_EQ(Read(other), expected);
        EXPECT_TRUE(LeftoversOf(scratch.path(), plan).empty());
    }
}
