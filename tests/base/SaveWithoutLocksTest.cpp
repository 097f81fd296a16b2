// Where the file system keeps no locks (a network mount without its lock
// service) or refuses renameat2() (an old kernel, a sandbox filter), the
// saves keep each other apart by their markers: two never write one file,
// a live save (here or on another machine) is never settled, what a dead
// one of this machine left is settled and its marker removed without a
// word, and what a save made elsewhere left is named.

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
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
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

const char* const AnotherMachine = "0123456789abcdef/another-host";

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
    // The markers of a save of plan: beside it, and of its inode in the
    // data folder.
    fs::path NameMarker() const { return MarkerOf(folder, plan); }
    fs::path InodeMarker() const
    {
        struct stat st {};
        if (::stat(plan.c_str(), &st) != 0) return {};
        return savejournal::InodeMarker(static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino));
    }
    // No marker of plan or other is left anywhere.
    bool NoMarkers() const
    {
        for (const fs::path& f : {folder, data})
            for (const std::string& name : Names(f))
                if (SaveLeftoverKindOf(f / name) == SaveLeftoverKind::Marker) return false;
        return true;
    }
    // A marker of plan's saves made by process as maker says.
    void PutMarker(const fs::path& at, long process, const savejournal::Maker& maker) const
    {
        savejournal::MarkerSays m;
        m.process = process;
        m.maker = maker;
        m.folder = folder.native();
        m.prefix = AtomicWriteTemporaryPrefix(plan);
        Put(at, savejournal::FormatMarker(m));
    }

    const fs::path plan = folder / "plan.orv", other = folder / "other.orv";
    const std::string old = Content(2'600'000, 'o'), fresh = Content(3'000'000, 'n'), third = Content(2'800'000, 't');
};

savejournal::Maker OfAnotherMachine()
{
    savejournal::Maker m = savejournal::ThisMaker();
    m.machine = AnotherMachine;
    m.boot = "another-boot";
    return m;
}

} // namespace

TEST_F(SaveWithoutLocksTest, TwoSavesNeverBothWriteTheFile)
{
    // A first save held at any stage from its marker on, through one name;
    // a second through the same name or the other: the second waits, gives
    // up and leaves the file as the first has it. A save by rename (a file
    // of one name) is kept apart the same way from its marker to its rename.
    struct Case {
        AtomicWriteStage stage;
        bool oneName;
        bool throughOther;
    };
    const Case cases[] = {
        {AtomicWriteStage::Marked, false, false},         {AtomicWriteStage::Marked, false, true},
        {AtomicWriteStage::BackupMade, false, true},      {AtomicWriteStage::JournalWritten, false, false},
        {AtomicWriteStage::Overwriting, false, true},     {AtomicWriteStage::Overwritten, false, false},
        {AtomicWriteStage::Marked, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(NameOf(c.stage)) + (c.oneName ? ", one name" : c.throughOther ? ", other" : ""));
        Fresh();
        if (c.oneName) fs::remove(other);
        HeldSave first(c.stage, [&] { return WriteFileAtomically(plan, fresh) == AtomicWriteResult::Ok; });
        ASSERT_TRUE(first.Reached());
        const std::string during = Read(plan);
        Waits.clear();
        EXPECT_EQ(WriteFileAtomically(c.throughOther ? other : plan, third), AtomicWriteResult::Busy);
        EXPECT_EQ(Waits, (std::vector<bool>{true, false})) << "the user was not shown the wait";
        EXPECT_TRUE(Read(plan) == during) << "the second save wrote the file";
        first.Release();
        EXPECT_EQ(first.Finish(), 0);
        EXPECT_TRUE(Read(plan) == fresh);
        EXPECT_EQ(WriteFileAtomically(c.throughOther ? other : plan, third), AtomicWriteResult::Ok);
        EXPECT_TRUE(Read(plan) == third);
        EXPECT_TRUE(LeftoversOf(folder, plan).empty());
        EXPECT_TRUE(LeftoversOf(folder, other).empty());
        EXPECT_TRUE(NoMarkers());
    }
}

TEST_F(SaveWithoutLocksTest, ASaveWaitsForAnotherThatRunsAndNeverSettlesIt)
{
    {
        HeldSave first(AtomicWriteStage::Overwriting,
                       [&] { return WriteFileAtomically(plan, fresh) == AtomicWriteResult::Ok; });
        ASSERT_TRUE(first.Reached());
        const std::vector<std::string> left = LeftoversOf(folder, plan);
        ASSERT_EQ(left.size(), 3u) << "the first save's journal, backup and temporary";
        EXPECT_TRUE(fs::exists(NameMarker()));
        EXPECT_TRUE(fs::exists(InodeMarker()));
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
        EXPECT_EQ(WhoStandsInTheWay(other).who, SaveInTheWay::LiveHere);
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
    EXPECT_TRUE(NoMarkers());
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
    EXPECT_TRUE(NoMarkers());
}

TEST_F(SaveWithoutLocksTest, AReadTellsWhenTheFileChangedOrAMarkerCameOutWhileItRead)
{
    const std::vector<std::string> before = Names(folder);
    {
        LockedRead r;
        ASSERT_EQ(r.Open(plan), LockedRead::Status::Ok);
        EXPECT_TRUE(r.Unchanged());
        Put(plan, third);
        EXPECT_FALSE(r.Unchanged()) << "the content changed while it was read";
    }
    {
        LockedRead r;
        ASSERT_EQ(r.Open(plan), LockedRead::Status::Ok);
        // A save of another thread of this process has put its marker out
        // since the open; one whose process is gone stands in no one's way.
        PutMarker(NameMarker(), savejournal::ThisProcess(), savejournal::ThisMaker());
        EXPECT_FALSE(r.Unchanged()) << "a save began while it was read";
        PutMarker(NameMarker(), static_cast<long>(DeadProcess()), savejournal::ThisMaker());
        EXPECT_TRUE(r.Unchanged());
        PutMarker(InodeMarker(), savejournal::ThisProcess(), savejournal::ThisMaker());
        EXPECT_FALSE(r.Unchanged()) << "a save through another name began while it was read";
        fs::remove(NameMarker());
        fs::remove(InodeMarker());
        EXPECT_TRUE(r.Unchanged());
    }
    // A read leaves nothing behind.
    EXPECT_EQ(Names(folder), before);
    EXPECT_TRUE(Names(data).empty());
    // Where the lock was held, nothing could have written the file.
    SetAtomicWriteFlockRefusal(0);
    LockedRead r;
    ASSERT_EQ(r.Open(other), LockedRead::Status::Ok);
    Put(plan, old);
    EXPECT_TRUE(r.Unchanged());
}

TEST_F(SaveWithoutLocksTest, AReadWaitsForASaveThroughAnyNameAndLeavesNothing)
{
    // A read through a third name in another folder, while a save of
    // another process through the first name overwrites the file: only the
    // marker of the file's inode tells it.
    const fs::path sub = folder / "sub", third_name = sub / "plan.orv";
    fs::create_directories(sub);
    fs::create_hard_link(plan, third_name);
    HeldSave save(AtomicWriteStage::Overwriting, [&] { return WriteFileAtomically(plan, fresh) == AtomicWriteResult::Ok; });
    ASSERT_TRUE(save.Reached());
    std::string got;
    EXPECT_EQ(ReadLocked(third_name, got), LockedRead::Status::Busy);
    EXPECT_EQ(Waits, (std::vector<bool>{true, false}));
    EXPECT_EQ(Names(sub), std::vector<std::string>{"plan.orv"}) << "the read left something";
    save.Release();
    EXPECT_EQ(save.Finish(), 0);
    EXPECT_EQ(ReadLocked(third_name, got), LockedRead::Status::Ok);
    EXPECT_TRUE(got == fresh);
    EXPECT_TRUE(NoMarkers());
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
    // Its markers, of a process of this machine that is gone, are removed
    // with what it left, and nothing is said of a save that never touched
    // the file.
    for (AtomicWriteStage stage :
         {AtomicWriteStage::Marked, AtomicWriteStage::BackupMade, AtomicWriteStage::JournalStarted,
          AtomicWriteStage::JournalWritten, AtomicWriteStage::Overwriting, AtomicWriteStage::Overwritten,
          AtomicWriteStage::Truncated, AtomicWriteStage::JournalRemoved}) {
        SCOPED_TRACE(NameOf(stage));
        ASSERT_TRUE(KilledSaveOfLinked(plan, other, old, fresh, stage));
        EXPECT_TRUE(fs::exists(NameMarker()));
        const std::vector<SaveRecovery> done = RecoverInterruptedSaves(other);
        const bool touched = stage != AtomicWriteStage::Marked && stage != AtomicWriteStage::BackupMade &&
                             stage != AtomicWriteStage::JournalStarted && stage != AtomicWriteStage::JournalRemoved;
        EXPECT_EQ(done.size(), touched ? 1u : 0u);
        const std::string now = Read(plan);
        EXPECT_TRUE(now == old || now == fresh);
        EXPECT_TRUE(Read(other) == now);
        EXPECT_TRUE(LeftoversOf(folder, plan).empty());
        EXPECT_TRUE(NoMarkers()) << "a dead save's marker stays";
        std::string got;
        EXPECT_EQ(ReadLocked(other, got), LockedRead::Status::Ok);
    }
}

TEST_F(SaveWithoutLocksTest, AMarkerIsJudgedByWhoMadeIt)
{
    // A marker alone, as a save killed before it copied anything leaves it:
    // one of a process of this machine that is gone is removed without a
    // word; one of a process that runs, of another machine, or not whole
    // (being made, or cut off while it was) stands: saves and reads wait,
    // and it stays. The marker of a name keeps the saves through that name
    // away, that of the inode those through any name.
    savejournal::Maker later = savejournal::ThisMaker();
    later.started += 12345;
    savejournal::Maker earlierBoot = savejournal::ThisMaker();
    earlierBoot.boot = "an-earlier-boot";
    struct Case {
        const char* label;
        long process;
        std::optional<savejournal::Maker> maker; // none: not whole
        bool stands;
        bool beforeBoot = false; // written before this machine started
    };
    const long dead = static_cast<long>(DeadProcess());
    const Case cases[] = {
        {"a process of this machine that is gone", dead, savejournal::ThisMaker(), false},
        {"a number another process took since", static_cast<long>(::getppid()), later, false},
        {"this machine before it started again", dead, earlierBoot, false, true},
        {"another save of this process", savejournal::ThisProcess(), savejournal::ThisMaker(), true},
        {"another machine", dead, OfAnotherMachine(), true},
        {"not whole", dead, std::nullopt, true},
    };
    for (const Case& c : cases) {
        for (const bool inode : {false, true}) {
            SCOPED_TRACE(std::string(c.label) + (inode ? ", of the inode" : ""));
            const fs::path marker = inode ? InodeMarker() : NameMarker();
            const fs::path through = inode ? other : plan;
            auto put = [&] {
                if (c.maker) {
                    PutMarker(marker, c.process, *c.maker);
                } else {
                    Put(marker, std::string("orvik-save-marker 1\nprocess 5\n12345\n"));
                }
                const struct timespec longAgo[2] = {{86400, 0}, {86400, 0}};
                if (c.beforeBoot) ::utimensat(AT_FDCWD, marker.c_str(), longAgo, 0);
            };
            put();
            const SaveInTheWay::Who who = !c.stands ? SaveInTheWay::Dead
                                          : c.maker && c.process == savejournal::ThisProcess() ? SaveInTheWay::LiveHere
                                                                                                 : SaveInTheWay::Elsewhere;
            EXPECT_EQ(WhoStandsInTheWay(through).who, who);
            EXPECT_TRUE(RecoverInterruptedSaves(through).empty()) << "something was said";
            EXPECT_EQ(fs::exists(marker), c.stands);
            put();
            std::string got;
            EXPECT_EQ(ReadLocked(through, got), c.stands ? LockedRead::Status::Busy : LockedRead::Status::Ok);
            EXPECT_EQ(WriteFileAtomically(through, third), c.stands ? AtomicWriteResult::Busy : AtomicWriteResult::Ok);
            EXPECT_TRUE(Read(plan) == (c.stands ? old : third));
            EXPECT_EQ(fs::exists(marker), c.stands);
            fs::remove(marker);
            EXPECT_TRUE(NoMarkers());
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
    EXPECT_TRUE(RecoverInterruptedSaves(plan).empty());
    std::string got;
    LockedRead r;
    ASSERT_EQ(r.Open(plan), LockedRead::Status::Ok);
    got.resize(static_cast<std::size_t>(r.Size()));
    ASSERT_TRUE(r.Read(0, got.size(), reinterpret_cast<std::uint8_t*>(got.data())));
    EXPECT_TRUE(r.Unchanged());
    EXPECT_TRUE(got == fresh);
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
        {"another machine", AnotherMachine, "another-boot", "", true},
        {"another pid namespace", "", "", "1", true},
        {"this machine before it started again", "", "an-earlier-boot", "", false},
        // A boot's id is this run of this machine alone, whatever the
        // machine has been renamed since.
        {"this run of this machine under another host name", AnotherMachine, "", "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        Fresh();
        ASSERT_TRUE(SaveKilledAt(AtomicWriteStage::Overwriting, [&] {
            SetAtomicWriteMaker(c.machine, c.boot, c.pids);
            WriteFileAtomically(plan, fresh);
        }));
        // What this machine made before it started again was written
        // before then (anything written since is a clone's).
        const struct timespec longAgo[2] = {{86400, 0}, {86400, 0}};
        for (const fs::path& f : {folder, data})
            for (const std::string& name : Names(f))
                if (!c.elsewhere && !c.boot.empty() && savejournal::MayBeOurs(name))
                    ::utimensat(AT_FDCWD, (f / name).c_str(), longAgo, AT_SYMLINK_NOFOLLOW);
        const std::vector<std::string> left = LeftoversOf(folder, plan);
        ASSERT_EQ(left.size(), 3u) << "its temporary, backup and journal";
        const std::string torn = Read(plan);
        const std::vector<SaveRecovery> done = RecoverInterruptedSaves(other);
        ASSERT_EQ(done.size(), 1u);
        if (!c.elsewhere) {
            EXPECT_EQ(done[0].outcome, SaveRecoveryOutcome::RestoredNew);
            EXPECT_TRUE(Read(other) == fresh);
            EXPECT_TRUE(LeftoversOf(folder, plan).empty());
            EXPECT_TRUE(NoMarkers());
            continue;
        }
        // The open is refused as for a file in use, and names that save's
        // markers and what it left (temporary, backup, journal last).
        EXPECT_EQ(done[0].outcome, SaveRecoveryOutcome::Busy);
        std::vector<fs::path> named{NameMarker(), InodeMarker()};
        for (const std::string& name : left) named.push_back(folder / name);
        EXPECT_EQ(done[0].kept, named);
        EXPECT_EQ(WhoStandsInTheWay(other).files, named);
        // Nor does a save, a read or the start settle it.
        EXPECT_EQ(WriteFileAtomically(other, third), AtomicWriteResult::Busy);
        std::string got;
        EXPECT_EQ(ReadLocked(other, got), LockedRead::Status::Busy);
        EXPECT_TRUE(RecoverInterruptedSavesIn(data).empty());
        EXPECT_FALSE(Names(data).empty()) << "the record of that save went";
        EXPECT_TRUE(Read(plan) == torn);
        EXPECT_EQ(LeftoversOf(folder, plan), left);
        // Once the user has removed its markers (that save surely over),
        // the next open puts the file back whole, and it is saved again.
        fs::remove(named[0]);
        fs::remove(named[1]);
        const std::vector<SaveRecovery> after = RecoverInterruptedSaves(other);
        ASSERT_EQ(after.size(), 1u);
        EXPECT_EQ(after[0].outcome, SaveRecoveryOutcome::RestoredNew);
        EXPECT_TRUE(Read(plan) == fresh);
        EXPECT_TRUE(LeftoversOf(folder, plan).empty());
        EXPECT_EQ(WriteFileAtomically(other, third), AtomicWriteResult::Ok);
        EXPECT_TRUE(Read(plan) == third);
    }
}

TEST_F(SaveWithoutLocksTest, WhatASaveOnAnotherMachineLeftIsNamedWhateverItsStage)
{
    // Killed before it copied anything, once its backup was made, and while
    // it overwrote the file: each time the open and the save wait, give up,
    // and what stands in their way names the markers and that save's files.
    struct Case {
        AtomicWriteStage stage;
        std::size_t files; // its temporary, backup, journal
    };
    for (const Case c : {Case{AtomicWriteStage::Marked, 1}, Case{AtomicWriteStage::BackupMade, 2},
                         Case{AtomicWriteStage::Overwriting, 3}}) {
        SCOPED_TRACE(NameOf(c.stage));
        Fresh();
        ASSERT_TRUE(SaveKilledAt(c.stage, [&] {
            SetAtomicWriteMaker(AnotherMachine, "another-boot", "");
            WriteFileAtomically(plan, fresh);
        }));
        const std::vector<std::string> left = LeftoversOf(folder, plan);
        ASSERT_EQ(left.size(), c.files);
        std::vector<fs::path> named{NameMarker(), InodeMarker()};
        for (const std::string& name : left) named.push_back(folder / name);
        const SaveInTheWay w = WhoStandsInTheWay(other);
        EXPECT_EQ(w.who, SaveInTheWay::Elsewhere);
        EXPECT_EQ(w.files, named);
        const std::vector<SaveRecovery> done = RecoverInterruptedSaves(other);
        std::string got;
        const LockedRead::Status read = ReadLocked(other, got);
        if (c.files == 3) {
            ASSERT_EQ(done.size(), 1u);
            EXPECT_EQ(done[0].outcome, SaveRecoveryOutcome::Busy);
            EXPECT_EQ(done[0].kept, named);
        } else {
            EXPECT_TRUE(done.empty());
            EXPECT_EQ(read, LockedRead::Status::Busy);
        }
        EXPECT_EQ(WriteFileAtomically(other, third), AtomicWriteResult::Busy);
        EXPECT_EQ(LeftoversOf(folder, plan), left) << "another machine's files were removed";
        // What the user is told to remove once that save has surely ended:
        // the markers alone where a journal can put the file back, else all.
        for (const fs::path& p : named)
            if (c.files < 3 || SaveLeftoverKindOf(p) == SaveLeftoverKind::Marker) fs::remove(p);
        RecoverInterruptedSaves(other);
        EXPECT_EQ(ReadLocked(other, got), LockedRead::Status::Ok);
        EXPECT_TRUE(got == (c.files == 3 ? fresh : old));
        EXPECT_TRUE(LeftoversOf(folder, plan).empty());
        EXPECT_TRUE(NoMarkers());
    }
}

TEST_F(SaveWithoutLocksTest, AnOpenWaitsForASaveOnAnotherMachineThatEnds)
{
    // A save said to run on another machine, held mid-overwrite, then let
    // go while an open waits for it: the open reads its new content whole,
    // with nothing to tell.
    HeldSave save(AtomicWriteStage::Overwriting, [&] {
        SetAtomicWriteMaker(AnotherMachine, "another-boot", "");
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
    // A save killed mid-overwrite whose markers then bear the number of a
    // process that runs (our parent), as when numbers come round again:
    // they say when their own process began, which is not when that one
    // did.
    ASSERT_TRUE(WriteKilledAt(AtomicWriteStage::Overwriting, plan, fresh));
    for (const fs::path& marker : {NameMarker(), InodeMarker()}) {
        savejournal::MarkerSays m;
        ASSERT_TRUE(savejournal::ParseMarker(Read(marker), m));
        m.process = static_cast<long>(::getppid());
        Put(marker, savejournal::FormatMarker(m));
    }
    const std::vector<SaveRecovery> done = RecoverInterruptedSaves(other);
    ASSERT_EQ(done.size(), 1u);
    EXPECT_EQ(done[0].outcome, SaveRecoveryOutcome::RestoredNew);
    std::string got;
    EXPECT_EQ(ReadLocked(other, got), LockedRead::Status::Ok);
    EXPECT_TRUE(got == fresh);
    EXPECT_TRUE(LeftoversOf(folder, plan).empty());
    EXPECT_TRUE(NoMarkers());
    EXPECT_EQ(WriteFileAtomically(other, third), AtomicWriteResult::Ok);
    EXPECT_TRUE(Read(plan) == third);
}

TEST_F(SaveWithoutLocksTest, ALiveSaveOnAnotherMachineKeepsItsTemporaryWithLocksOrWithout)
{
    // A save by rename of a file of one name, on another machine, held
    // before its commit: its process number runs nothing here. An open and
    // a save here leave its temporary alone, and its commit goes through.
    fs::remove(other);
    const long elsewhere = static_cast<long>(DeadProcess());
    for (const int refusal : {0, ENOLCK}) {
        SCOPED_TRACE(refusal);
        SetAtomicWriteFlockRefusal(refusal);
        Put(plan, old);
        HeldSave save(AtomicWriteStage::Committing, [&] {
            SetAtomicWriteMaker(AnotherMachine, "another-boot", "", elsewhere);
            return WriteFileAtomically(plan, fresh) == AtomicWriteResult::Ok;
        });
        ASSERT_TRUE(save.Reached());
        const std::vector<std::string> left = LeftoversOf(folder, plan);
        ASSERT_EQ(left.size(), 1u) << "its temporary";
        EXPECT_TRUE(RecoverInterruptedSaves(plan).empty());
        std::string got;
        EXPECT_EQ(ReadLocked(plan, got), LockedRead::Status::Ok);
        EXPECT_TRUE(got == old);
        EXPECT_EQ(LeftoversOf(folder, plan), left) << "the open removed another machine's temporary";
        save.Release();
        EXPECT_EQ(save.Finish(), 0) << "its commit failed";
        EXPECT_TRUE(Read(plan) == fresh);
        EXPECT_TRUE(LeftoversOf(folder, plan).empty());
        EXPECT_TRUE(NoMarkers());
    }
}

TEST(SaveLivenessTest, OneRuleByNumberStartAndMachine)
{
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
        SaveInTheWay::Who who;
    };
    const std::time_t now = std::time(nullptr);
    const Case cases[] = {
        {"ours", static_cast<long>(::getpid()), here, now, SaveInTheWay::LiveHere},
        {"a process that ended", static_cast<long>(DeadProcess()), here, now, SaveInTheWay::Dead},
        {"a number another process took", parent, later, now, SaveInTheWay::Dead},
        {"an earlier version's, made since that process began", parent, {}, now, SaveInTheWay::LiveHere},
        {"an earlier version's, made before", parent, {}, now - 365 * 24 * 3600, SaveInTheWay::Dead},
        {"another machine's", static_cast<long>(DeadProcess()), with([](auto& m) {
             m.machine = "another";
             m.boot = "another's";
         }),
         now, SaveInTheWay::Elsewhere},
        // The boot's id is this run of this machine, whatever it is called now.
        {"this run's, under another host name", static_cast<long>(DeadProcess()),
         with([](auto& m) { m.machine = "renamed"; }), now, SaveInTheWay::Dead},
        {"another pid namespace's", static_cast<long>(DeadProcess()), with([](auto& m) { m.pids = "1"; }), now,
         SaveInTheWay::Elsewhere},
        {"this machine's, before it started again", parent, with([](auto& m) { m.boot = "earlier"; }), 86400,
         SaveInTheWay::Dead},
        // Machines cloned from one image share the machine's id and name.
        {"this machine's under another boot, since it started", parent, with([](auto& m) { m.boot = "earlier"; }),
         now, SaveInTheWay::Elsewhere},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(savejournal::WhoMade(c.process, c.maker, c.made), c.who);
    }
}

TEST(SaveJournalFormatTest, TheMakerIsKeptAndWhatAnEarlierVersionWroteStillReads)
{
    savejournal::Journal j;
    j.target = "/a/plan.orv";
    j.temporary = ".plan.orv.orvik-0123456789abcdef-42-0123456789ab-ABCDEF";
    j.backup = ".plan.orv.orvik-0123456789abcdef-backup-42-0123456789ab-ABCDEF";
    savejournal::FileRecord r;
    r.folder = "/a";
    r.prefix = ".plan.orv.orvik-0123456789abcdef-";
    savejournal::MarkerSays m;
    m.process = 42;
    m.folder = "/a";
    m.prefix = r.prefix;
    const savejournal::Maker maker{"machine/host", "boot", "4026531836", 1234};
    for (bool known : {true, false}) {
        SCOPED_TRACE(known);
        j.maker = r.maker = m.maker = known ? maker : savejournal::Maker{};
        const std::string journal = savejournal::FormatJournal(j), record = savejournal::FormatRecord(r),
                          marker = savejournal::FormatMarker(m);
        // What an earlier version wrote has no maker at all.
        EXPECT_EQ(journal.find("machine"), known ? journal.find("machine") : std::string::npos);
        savejournal::Journal jj;
        savejournal::FileRecord rr;
        savejournal::MarkerSays mm;
        ASSERT_TRUE(savejournal::ParseJournal(journal, jj));
        ASSERT_TRUE(savejournal::ParseRecord(record, rr));
        ASSERT_TRUE(savejournal::ParseMarker(marker, mm));
        EXPECT_EQ(jj.maker, j.maker);
        EXPECT_EQ(rr.maker, r.maker);
        EXPECT_EQ(mm.maker, m.maker);
        EXPECT_EQ(mm.process, 42);
        EXPECT_EQ(jj.maker.Known(), known);
        // A marker cut anywhere is not whole.
        for (std::size_t cut = 0; cut < marker.size(); cut += 7)
            EXPECT_FALSE(savejournal::ParseMarker(marker.substr(0, cut), mm)) << cut;
        // Marked superseded, it keeps its maker.
        jj.superseded = true;
        savejournal::Journal marked;
        ASSERT_TRUE(savejournal::ParseJournal(savejournal::FormatJournal(jj), marked));
        EXPECT_EQ(marked.maker, j.maker);
    }
    // The names a save gives its files say who made them, and an earlier
    // version's, which do not, still read.
    savejournal::Leftover l;
    ASSERT_TRUE(savejournal::ParseLeftover(j.backup, l));
    EXPECT_EQ(l.kind, savejournal::LeftoverKind::Backup);
    EXPECT_EQ(l.process, 42);
    EXPECT_EQ(l.run, "0123456789ab");
    ASSERT_TRUE(savejournal::ParseLeftover(".plan.orv.orvik-0123456789abcdef-journal-42-ABCDEF", l));
    EXPECT_EQ(l.kind, savejournal::LeftoverKind::Journal);
    EXPECT_EQ(l.process, 42);
    EXPECT_TRUE(l.run.empty());
    std::string prefix;
    EXPECT_TRUE(savejournal::ParseMarkerName(".plan.orv.orvik-0123456789abcdef.lock", prefix));
    EXPECT_EQ(prefix, r.prefix);
    EXPECT_TRUE(savejournal::ParseMarkerName(".orvik-inode-12-34.lock", prefix));
    EXPECT_TRUE(prefix.empty());
    EXPECT_FALSE(savejournal::ParseMarkerName("plan.orv.lock", prefix));
}

// Without locks a marker may still be removed from under a live save (one
// that took it for a dead one's and lost a race, or a user who removed what
// a message named). A save held at any step from its marker on loses its
// marker to such a breaker, and a second save takes its own and passes
// every check of its own: the first finds its marker is no longer its own
// right before it renames or overwrites, and gives way; the second's
// content is whole.
TEST_F(SaveWithoutLocksTest, ASaveWhoseMarkerABreakerRemovedGivesWay)
{
    SetAtomicWriteLockWait(std::chrono::minutes(2));
    struct Case {
        AtomicWriteStage stage;
        bool twoNames;
    } const cases[] = {
        {AtomicWriteStage::Marked, false},         {AtomicWriteStage::Marked, true},
        {AtomicWriteStage::BackupMade, true},      {AtomicWriteStage::JournalStarted, true},
        {AtomicWriteStage::JournalWritten, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(NameOf(c.stage)) + (c.twoNames ? ", in place" : ", by rename"));
        Fresh();
        if (!c.twoNames) fs::remove(other);
        HeldSave first(c.stage, [&] { return WriteFileAtomically(plan, fresh) == AtomicWriteResult::Ok; });
        ASSERT_TRUE(first.Reached());
        // The breaker: every marker goes.
        for (const fs::path& f : {folder, data})
            for (const std::string& name : Names(f))
                if (SaveLeftoverKindOf(f / name) == SaveLeftoverKind::Marker) fs::remove(f / name);
        HeldSave second(AtomicWriteStage::Checked,
                        [&] { return WriteFileAtomically(plan, third) == AtomicWriteResult::Ok; });
        ASSERT_TRUE(second.Reached()) << "the second save did not take its turn";
        first.Release();
        EXPECT_NE(first.Finish(), 0) << "the save whose marker was removed went on";
        second.Release();
        EXPECT_EQ(second.Finish(), 0);
        EXPECT_TRUE(Read(plan) == third);
        EXPECT_TRUE(LeftoversOf(folder, plan).empty());
        EXPECT_TRUE(NoMarkers());
    }
}

// Machines cloned from one image share their machine id and host name, and
// each boot draws its own id: a marker of this machine under another boot
// is from before this machine started again only when it was written
// before then. One written since is a clone's, which runs: it stands.
TEST_F(SaveWithoutLocksTest, AMarkerWrittenSinceThisMachineStartedIsNeverTakenForOneFromBeforeARestart)
{
    savejournal::Maker earlierBoot = savejournal::ThisMaker();
    earlierBoot.boot = "another-boot-of-this-machine";
    const long dead = static_cast<long>(DeadProcess());
    const std::time_t longAgo = 86400; // 2 January 1970, before any boot
    struct Case {
        const char* what;
        std::optional<std::time_t> made; // none: now
        SaveInTheWay::Who who;
    } const cases[] = {
        {"written before this machine started", longAgo, SaveInTheWay::Dead},
        {"written since, by a clone", std::nullopt, SaveInTheWay::Elsewhere},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PutMarker(NameMarker(), dead, earlierBoot);
        if (c.made) {
            const struct timespec times[2] = {{*c.made, 0}, {*c.made, 0}};
            ASSERT_EQ(::utimensat(AT_FDCWD, NameMarker().c_str(), times, 0), 0);
        }
        EXPECT_EQ(WhoStandsInTheWay(plan).who, c.who);
        const bool stands = c.who != SaveInTheWay::Dead;
        EXPECT_EQ(WriteFileAtomically(plan, third), stands ? AtomicWriteResult::Busy : AtomicWriteResult::Ok);
        EXPECT_EQ(fs::exists(NameMarker()), stands);
        fs::remove(NameMarker());
        Fresh();
    }
}

// A name no folder can hold (a '/' or a NUL in it) is never taken for a
// marker's, a leftover's, a record's or a trail's, whatever else it looks
// like.
TEST(SaveJournalFormatTest, NoNameAFolderCannotHoldIsTakenForASaves)
{
    using namespace std::string_literals;
    struct Case {
        std::string name;
        bool holdable;
    } const cases[] = {
        {".plan.orv.orvik-0123456789abcdef.lock", true},
        {".pl/an.orv.orvik-0123456789abcdef.lock", false},
        {".pl\0an.orv.orvik-0123456789abcdef.lock"s, false},
        {".orvik-inode-12-34.lock", true},
        {"/.orvik-inode-12-34.lock", false},
        {".plan.orv.orvik-0123456789abcdef-backup-42-0123456789ab-ABCDEF", true},
        {".pl/n.orv.orvik-0123456789abcdef-backup-42-0123456789ab-ABCDEF", false},
        {".pl\0n.orv.orvik-0123456789abcdef-42-ABCDEF"s, false},
        {".orvik-inode-12-34-42-ABCDEF", true},
        {".orvik-trail-42-ABCDEF", true},
    };
    for (const Case& c : cases) {
        for (const std::string& name : {c.name, c.name.substr(0, 1) + "/" + c.name.substr(1), c.name + "\0"s}) {
            SCOPED_TRACE(::testing::PrintToString(name));
            const bool holdable = name == c.name && c.holdable;
            std::string prefix;
            savejournal::Leftover l;
            long process = 0;
            std::string random;
            const bool taken = savejournal::ParseMarkerName(name, prefix) || savejournal::ParseLeftover(name, l) ||
                               savejournal::RecordProcess(name, prefix) > 0 ||
                               savejournal::ParseTrail(name, process, random);
            EXPECT_EQ(taken, holdable);
        }
    }
}

// A dead save's marker is judged, and before it is moved aside another
// removes it and a live save puts out its own at the same name (a file
// system gives a new file the number of one just removed): what is moved
// aside says another maker, so it goes back, and the save that judged waits
// for the live one instead of removing its marker.
TEST_F(SaveWithoutLocksTest, AMarkerPutOutSinceADeadOneWasJudgedIsNeverRemoved)
{
    fs::remove(other);
    PutMarker(NameMarker(), static_cast<long>(DeadProcess()), savejournal::ThisMaker());
    std::string live;
    AtStage = [&](AtomicWriteStage stage) {
        if (stage != AtomicWriteStage::MarkerJudged || !live.empty()) return;
        fs::remove(NameMarker());
        PutMarker(NameMarker(), savejournal::ThisProcess(), savejournal::ThisMaker());
        live = Read(NameMarker());
    };
    SetAtomicWriteStageHook(CallAtStage);
    const AtomicWriteResult result = WriteFileAtomically(plan, fresh);
    SetAtomicWriteStageHook(nullptr);
    ASSERT_FALSE(live.empty()) << "no dead marker was judged";
    EXPECT_EQ(result, AtomicWriteResult::Busy) << "the live save's marker was taken for the dead one";
    EXPECT_EQ(Read(NameMarker()), live);
    EXPECT_TRUE(Read(plan) == old);
    fs::remove(NameMarker());
    EXPECT_TRUE(LeftoversOf(folder, plan).empty());
}
