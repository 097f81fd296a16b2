// Where the file system keeps no locks (a network mount without its lock
// service) or refuses renameat2() (an old kernel, a sandbox filter), a save
// in place still never mixes two contents, never settles another's live
// save (nor one on another machine), and goes through when nothing stands
// in its way.

#include "base/AtomicWrite.h"
#include "base/LockedRead.h"
#include "base/SaveJournal.h"
#include "SaveTestSupport.h"
#include "common/ScratchFolder.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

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
        SetAtomicWriteMaker("", "", "");
        AtStage = nullptr;
        ShortWaitTest::TearDown();
    }

    // plan, with its second name other, holding old again.
    void Fresh()
    {
        fs::remove(plan);
        fs::remove(other);
        Put(plan, old);
        fs::create_hard_link(plan, other);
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

TEST_F(SaveWithoutLocksTest, ASaveThatBeginsAfterAnothersLookWaitsForIt)
{
    // The first has looked and made its backup: only its claim is out, no
    // journal names a backup yet. A save that begins now sees the claim,
    // waits for it, and neither writes the file nor settles the other.
    HeldSave first(AtomicWriteStage::BackupMade,
                   [&] { return WriteFileAtomically(plan, fresh) == AtomicWriteResult::Ok; });
    ASSERT_TRUE(first.Reached());
    const std::vector<std::string> left = LeftoversOf(folder, plan);
    ASSERT_EQ(left.size(), 3u) << "the first save's claim, backup and temporary";
    EXPECT_EQ(WriteFileAtomically(other, third), AtomicWriteResult::Busy);
    EXPECT_EQ(Waits, (std::vector<bool>{true, false}));
    EXPECT_TRUE(Read(plan) == old);
    EXPECT_EQ(LeftoversOf(folder, plan), left);
    first.Release();
    EXPECT_EQ(first.Finish(), 0);
    EXPECT_TRUE(Read(other) == fresh);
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
         {AtomicWriteStage::Claimed, AtomicWriteStage::BackupMade, AtomicWriteStage::JournalStarted,
          AtomicWriteStage::JournalWritten,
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

TEST_F(SaveWithoutLocksTest, AJournalOrReadWhoseProcessNumberCameRoundAgainStandsInNoOnesWay)
{
    // A save's journal, or a read's claim on the other name, under the
    // number of a process that runs (our parent): made now, it is that
    // process's; made long before that process began, the number is only a
    // number used again. A read's claim keeps saves waiting, not reads; a
    // dead one goes, where another's journal is never removed.
    savejournal::FileRecord read;
    read.folder = folder.native();
    read.prefix = AtomicWriteTemporaryPrefix(other);
    const std::string running = std::to_string(::getppid()) + "-abcdef";
    struct Kind {
        const char* label;
        fs::path path;
        std::string content;
        bool reading;
    };
    const Kind kinds[] = {
        {"a save's journal", folder / (AtomicWriteTemporaryPrefix(plan) + "journal-" + running), "not ours to read", false},
        {"a read's claim", folder / (AtomicWriteTemporaryPrefix(other) + "reading-" + running),
         savejournal::FormatRecord(read), true},
    };
    struct Case {
        std::chrono::seconds age;
        AtomicWriteResult result;
    };
    for (const Kind& k : kinds) {
        for (const Case c : {Case{std::chrono::seconds(0), AtomicWriteResult::Busy},
                             Case{std::chrono::hours(24 * 365), AtomicWriteResult::Ok}}) {
            SCOPED_TRACE(std::string(k.label) + ", " + std::to_string(c.age.count()));
            Put(k.path, k.content);
            fs::last_write_time(k.path, fs::last_write_time(k.path) - c.age);
            const std::string before = Read(plan);
            std::string got;
            if (k.reading) {
                EXPECT_EQ(ReadLocked(plan, got), LockedRead::Status::Ok);
            }
            EXPECT_EQ(WriteFileAtomically(other, third), c.result);
            EXPECT_TRUE(Read(plan) == (c.result == AtomicWriteResult::Ok ? third : before));
            if (k.reading) {
                EXPECT_EQ(fs::exists(k.path), c.result == AtomicWriteResult::Busy) << "a dead read's claim stays";
            } else {
                EXPECT_TRUE(fs::exists(k.path)) << "another's journal is never removed";
            }
            fs::remove(k.path);
            Fresh();
        }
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

TEST_F(SaveWithoutLocksTest, ASaveLooksForOthersOnlyOnceItsClaimIsOut)
{
    // The first is held with its claim out, before it has looked; the
    // second gets its claim out, then lets the first go on and waits for it
    // to end before it looks. Only a look made after the first's claim was
    // out can see the second's, and so the first gives way.
    HeldSave first(AtomicWriteStage::Claimed,
                   [&] { return WriteFileAtomically(plan, fresh) == AtomicWriteResult::Ok; });
    ASSERT_TRUE(first.Reached());
    int firstExit = -2;
    AtStage = [&](AtomicWriteStage stage) {
        if (stage != AtomicWriteStage::Claimed || firstExit != -2) return;
        first.Release();
        firstExit = first.Finish();
    };
    SetAtomicWriteStageHook(CallAtStage);
    EXPECT_EQ(WriteFileAtomically(other, third), AtomicWriteResult::Ok);
    SetAtomicWriteStageHook(nullptr);
    EXPECT_EQ(firstExit, 1) << "the first wrote the file while the second's claim was out";
    EXPECT_TRUE(Read(plan) == third);
    EXPECT_TRUE(LeftoversOf(folder, plan).empty());
    EXPECT_TRUE(LeftoversOf(folder, other).empty());
}

TEST_F(SaveWithoutLocksTest, AReadsClaimIsSeenThroughEveryNameAndGoesWithTheRead)
{
    // This process reads through a third name in another folder; a save of
    // another process, through the first name, begins meanwhile: only the
    // record of the read tells it where to look.
    const fs::path sub = folder / "sub", third_name = sub / "plan.orv";
    fs::create_directories(sub);
    fs::create_hard_link(plan, third_name);
    {
        const ReadingClaim claim(third_name);
        ASSERT_TRUE(claim.Out());
        EXPECT_EQ(LeftoversOf(sub, third_name).size(), 1u);
        EXPECT_EQ(Names(data).size(), 1u) << "the record by which the other names find the read";
        HeldSave save(std::nullopt, [&] { return WriteFileAtomically(plan, third) == AtomicWriteResult::Ok; });
        EXPECT_EQ(save.Finish(), 1) << "a save wrote the file while it was read";
        EXPECT_TRUE(Read(third_name) == old);
    }
    EXPECT_TRUE(LeftoversOf(sub, third_name).empty());
    EXPECT_TRUE(Names(data).empty());
    EXPECT_EQ(WriteFileAtomically(plan, third), AtomicWriteResult::Ok);
    EXPECT_TRUE(Read(third_name) == third);
    // Where the lock can be had, no claim is made.
    SetAtomicWriteFlockRefusal(0);
    EXPECT_FALSE(ReadingClaim(third_name).Out());
}

TEST_F(SaveWithoutLocksTest, ASaveAndAnOpenListEachFolderOnce)
{
    // A file of two names, so that the data folder and the spare folders
    // count as well; the folders crowded by leftovers of other files.
    for (int i = 0; i < 3; ++i) Put(folder / ("." + std::to_string(i) + ".orv.orvik-0-1-abcdef"), "x");
    auto listedOnce = [](std::vector<std::string> listed) {
        const std::size_t all = listed.size();
        std::sort(listed.begin(), listed.end());
        listed.erase(std::unique(listed.begin(), listed.end()), listed.end());
        return all > 0 && listed.size() == all;
    };
    savejournal::TakeListedFolders();
    EXPECT_EQ(WriteFileAtomically(other, fresh), AtomicWriteResult::Ok);
    EXPECT_TRUE(listedOnce(savejournal::TakeListedFolders())) << "the save";
    {
        const ReadingClaim claim(plan);
        ASSERT_TRUE(claim.Out());
        EXPECT_TRUE(RecoverInterruptedSaves(plan).empty());
        std::string got;
        LockedRead r;
        ASSERT_EQ(r.Open(plan), LockedRead::Status::Ok);
        got.resize(static_cast<std::size_t>(r.Size()));
        ASSERT_TRUE(r.Read(0, got.size(), reinterpret_cast<std::uint8_t*>(got.data())));
        EXPECT_TRUE(r.Unchanged());
        EXPECT_TRUE(got == fresh);
    }
    EXPECT_TRUE(listedOnce(savejournal::TakeListedFolders())) << "the open";
}

TEST_F(SaveWithoutLocksTest, ASaveMadeOnAnotherMachineIsNeverTakenForADeadOne)
{
    // A save killed mid-overwrite by a process that said it ran on another
    // machine, in another pid namespace, or on this machine before it
    // started again: its number runs no process here, as that of a save
    // held mid-overwrite on another computer would not.
    struct Case {
        const char* label;
        std::string machine, boot, pids;
        bool elsewhere;
    };
    const Case cases[] = {
        {"another machine", "0123456789abcdef/another-host", "another-boot", "", true},
        {"another pid namespace", "", "", "1", true},
        {"this machine before it started again", "", "an-earlier-boot", "", false},
        // A boot's id is this run of this machine alone, whatever the
        // machine has been renamed since.
        {"this run of this machine under another host name", "0123456789abcdef/another-host", "", "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        Fresh();
        ASSERT_TRUE(SaveKilledAt(AtomicWriteStage::Overwriting, [&] {
            SetAtomicWriteMaker(c.machine, c.boot, c.pids);
            WriteFileAtomically(plan, fresh);
        }));
        const std::vector<std::string> left = LeftoversOf(folder, plan);
        ASSERT_EQ(left.size(), 3u) << "its temporary, backup and journal";
        const std::string torn = Read(plan);
        const std::vector<SaveRecovery> done = RecoverInterruptedSaves(other);
        ASSERT_EQ(done.size(), 1u);
        if (!c.elsewhere) {
            EXPECT_EQ(done[0].outcome, SaveRecoveryOutcome::RestoredNew);
            EXPECT_TRUE(Read(other) == fresh);
            EXPECT_TRUE(LeftoversOf(folder, plan).empty());
            continue;
        }
        // The open is refused as for a file in use, and names what that
        // save left (temporary, backup, journal last) for the user to remove.
        EXPECT_EQ(done[0].outcome, SaveRecoveryOutcome::Busy);
        std::vector<fs::path> named;
        for (const std::string& name : left) named.push_back(folder / name);
        EXPECT_EQ(done[0].kept, named);
        // Nor does a save, a read or the start settle it.
        EXPECT_EQ(WriteFileAtomically(other, third), AtomicWriteResult::Busy);
        std::string got;
        EXPECT_EQ(ReadLocked(other, got), LockedRead::Status::Busy);
        EXPECT_TRUE(RecoverInterruptedSavesIn(data).empty());
        EXPECT_FALSE(Names(data).empty()) << "the record of that save went";
        EXPECT_TRUE(Read(plan) == torn);
        EXPECT_EQ(LeftoversOf(folder, plan), left);
        // Once the user has removed them, the file is saved again.
        for (const fs::path& p : named) fs::remove(p);
        EXPECT_EQ(WriteFileAtomically(other, third), AtomicWriteResult::Ok);
        EXPECT_TRUE(Read(plan) == third);
    }
}

TEST_F(SaveWithoutLocksTest, AnOpenWaitsForASaveOnAnotherMachineThatEnds)
{
    // A save said to run on another machine, held mid-overwrite, then let
    // go while an open waits for it: the open reads its new content whole,
    // with nothing to tell.
    HeldSave save(AtomicWriteStage::Overwriting, [&] {
        SetAtomicWriteMaker("0123456789abcdef/another-host", "another-boot", "");
        return WriteFileAtomically(plan, fresh) == AtomicWriteResult::Ok;
    });
    ASSERT_TRUE(save.Reached());
    SetAtomicWriteLockWait(std::chrono::milliseconds(5000));
    // Let go once the open is seen waiting (a slow build reaches its wait
    // later than any fixed pause), or after the open's whole wait.
    std::thread later([&] {
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::milliseconds(5000);
        while (!Waiting && std::chrono::steady_clock::now() < giveUp)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        save.Release();
    });
    const ReadingClaim claim(other);
    EXPECT_TRUE(RecoverInterruptedSaves(other).empty());
    later.join();
    EXPECT_EQ(Waits, (std::vector<bool>{true, false}));
    std::string got;
    EXPECT_EQ(ReadLocked(other, got), LockedRead::Status::Ok);
    EXPECT_TRUE(got == fresh);
    EXPECT_EQ(save.Finish(), 0);
}

TEST_F(SaveWithoutLocksTest, AKilledSaveWhoseNumberAnotherProcessTookIsDeadToEveryLook)
{
    // A save killed mid-overwrite whose files then bear the number of a
    // process that runs (our parent), as when numbers come round again.
    struct Case {
        const char* label;
        bool ofThisVersion; // its journal says when its process began
        std::chrono::hours age;
        bool settled;
    };
    const Case cases[] = {
        {"the journal says when its process began", true, std::chrono::hours(0), true},
        {"an earlier version's journal, made before that process began", false, std::chrono::hours(24 * 365), true},
        {"an earlier version's journal, made since", false, std::chrono::hours(0), false},
    };
    const std::string running = "-" + std::to_string(::getppid()) + "-";
    // "...-<process>-<random>" under the running process's number.
    auto renumbered = [&](const std::string& name) {
        const std::size_t at = name.size() - 7, from = name.rfind('-', at - 1);
        return name.substr(0, from) + running + name.substr(at + 1);
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        Fresh();
        ASSERT_TRUE(WriteKilledAt(AtomicWriteStage::Overwriting, plan, fresh));
        // Its files under the running process's number, the journal last.
        savejournal::Journal j;
        fs::path journal;
        for (const std::string& name : LeftoversOf(folder, plan)) {
            const std::string renamed = renumbered(name);
            if (SaveLeftoverKindOf(folder / name) == SaveLeftoverKind::Journal) {
                ASSERT_TRUE(savejournal::ParseJournal(Read(folder / name), j));
                fs::remove(folder / name);
                journal = folder / renamed;
            } else {
                fs::rename(folder / name, folder / renamed);
            }
        }
        ASSERT_FALSE(journal.empty());
        j.temporary = renumbered(j.temporary);
        j.backup = renumbered(j.backup);
        if (!c.ofThisVersion) j.maker = {};
        Put(journal, savejournal::FormatJournal(j));
        fs::last_write_time(journal, fs::last_write_time(journal) - c.age);
        const std::string torn = Read(plan);

        // The open's recovery, its read and a save judge it alike.
        const std::vector<SaveRecovery> done = RecoverInterruptedSaves(other);
        std::string got;
        const LockedRead::Status read = ReadLocked(other, got);
        if (c.settled) {
            ASSERT_EQ(done.size(), 1u);
            EXPECT_EQ(done[0].outcome, SaveRecoveryOutcome::RestoredNew);
            EXPECT_EQ(read, LockedRead::Status::Ok);
            EXPECT_TRUE(got == fresh);
            EXPECT_TRUE(LeftoversOf(folder, plan).empty());
            EXPECT_EQ(WriteFileAtomically(other, third), AtomicWriteResult::Ok);
            EXPECT_TRUE(Read(plan) == third);
        } else {
            EXPECT_TRUE(done.empty());
            EXPECT_EQ(read, LockedRead::Status::Busy);
            EXPECT_EQ(WriteFileAtomically(other, third), AtomicWriteResult::Busy);
            EXPECT_TRUE(Read(plan) == torn);
            EXPECT_TRUE(fs::exists(journal));
            for (const std::string& name : LeftoversOf(folder, plan)) fs::remove(folder / name);
        }
    }
}

TEST(SaveLivenessTest, OneRuleByNumberStartAndMachine)
{
    using savejournal::SaveLife;
    const savejournal::Maker here = savejournal::ThisMaker();
    ASSERT_TRUE(here.Known()) << "no boot id on this system";
    const long parent = static_cast<long>(::getppid());
    auto with = [&](const std::function<void(savejournal::Maker&)>& change) {
        savejournal::Maker m = here;
        change(m);
        return m;
    };
    // A maker of this machine whose process began after ours, so never
    // our parent: the parent only has the number it names.
    savejournal::Maker later = with([](savejournal::Maker& m) { m.started += 12345; });
    struct Case {
        const char* label;
        long process;
        savejournal::Maker maker;
        std::time_t made;
        SaveLife life;
    };
    const std::time_t now = std::time(nullptr);
    const Case cases[] = {
        {"ours", static_cast<long>(::getpid()), here, now, SaveLife::Runs},
        {"a process that ended", static_cast<long>(DeadProcess()), here, now, SaveLife::Gone},
        {"a number another process took", parent, later, now, SaveLife::Gone},
        {"an earlier version's, made since that process began", parent, {}, now, SaveLife::Runs},
        {"an earlier version's, made before", parent, {}, now - 365 * 24 * 3600, SaveLife::Gone},
        {"another machine's", static_cast<long>(DeadProcess()), with([](auto& m) {
             m.machine = "another";
             m.boot = "another's";
         }),
         now, SaveLife::Elsewhere},
        // The boot's id is this run of this machine, whatever it is called now.
        {"this run's, under another host name", static_cast<long>(DeadProcess()),
         with([](auto& m) { m.machine = "renamed"; }), now, SaveLife::Gone},
        {"another pid namespace's", static_cast<long>(DeadProcess()), with([](auto& m) { m.pids = "1"; }), now,
         SaveLife::Elsewhere},
        {"this machine's, before it started again", parent, with([](auto& m) { m.boot = "earlier"; }), now,
         SaveLife::Gone},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(savejournal::SaveAlive(c.process, c.maker, c.made), c.life);
    }
}

TEST(SaveJournalFormatTest, TheMakerIsKeptAndWhatAnEarlierVersionWroteStillReads)
{
    savejournal::Journal j;
    j.target = "/a/plan.orv";
    j.temporary = ".plan.orv.orvik-0123456789abcdef-42-ABCDEF";
    j.backup = ".plan.orv.orvik-0123456789abcdef-backup-42-ABCDEF";
    savejournal::FileRecord r;
    r.folder = "/a";
    r.prefix = ".plan.orv.orvik-0123456789abcdef-";
    const savejournal::Maker maker{"machine/host", "boot", "4026531836", 1234};
    for (bool known : {true, false}) {
        SCOPED_TRACE(known);
        j.maker = r.maker = known ? maker : savejournal::Maker{};
        const std::string journal = savejournal::FormatJournal(j), record = savejournal::FormatRecord(r);
        // What an earlier version wrote has no maker at all.
        EXPECT_EQ(journal.find("machine"), known ? journal.find("machine") : std::string::npos);
        savejournal::Journal jj;
        savejournal::FileRecord rr;
        ASSERT_TRUE(savejournal::ParseJournal(journal, jj));
        ASSERT_TRUE(savejournal::ParseRecord(record, rr));
        EXPECT_EQ(jj.maker, j.maker);
        EXPECT_EQ(rr.maker, r.maker);
        EXPECT_EQ(jj.maker.Known(), known);
        // Marked superseded, it keeps its maker.
        jj.superseded = true;
        savejournal::Journal marked;
        ASSERT_TRUE(savejournal::ParseJournal(savejournal::FormatJournal(jj), marked));
        EXPECT_EQ(marked.maker, j.maker);
    }
}
