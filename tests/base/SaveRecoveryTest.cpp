// A save killed at any moment leaves its file whole, or the next open puts a
// whole content back and says which; the leftovers of one file are never
// taken for another's.

#include "base/AtomicWrite.h"
#include "SaveTestSupport.h"
#include "common/ScratchFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;
using namespace savetest;

namespace {

class SaveRecoveryTest : public ::testing::Test {
protected:
    ScratchFolder scratch{"orvik-recovery"};
    const fs::path folder = scratch.path();
};

} // namespace

TEST_F(SaveRecoveryTest, InPlaceSaveKilledAtAnyStageIsWholeOrPutBackAtTheOpen)
{
    // The contents span several blocks of the copy, so that a save cut off
    // while the file is overwritten leaves a mixture.
    const std::string old = Content(2'600'000, 'o');
    struct Case {
        AtomicWriteStage stage;
        bool restored; // else the file is left whole as it was...
        bool isNew;    // ...holding the new content
    };
    const Case cases[] = {
        {AtomicWriteStage::Committing, false, false},    {AtomicWriteStage::BackupMade, false, false},
        {AtomicWriteStage::JournalStarted, false, false},  {AtomicWriteStage::JournalWritten, true, true},  {AtomicWriteStage::Overwriting, true, true},
        {AtomicWriteStage::Overwritten, true, true},     {AtomicWriteStage::Truncated, true, true},
        {AtomicWriteStage::JournalRemoved, false, true},
    };
    for (const Case& c : cases) {
        // A longer and a shorter new content, the file opened through
        // either of its names.
        for (std::size_t size : {std::size_t(3'500'000), std::size_t(1'700'000)}) {
            const std::string fresh = Content(size, 'n');
            const std::string label = std::string(NameOf(c.stage)) + " " + std::to_string(size);
            const fs::path plan = folder / "plan.orv", other = folder / "other.orv";
            fs::remove(plan);
            fs::remove(other);
            Put(plan, old);
            fs::create_hard_link(plan, other);

            ASSERT_TRUE(SaveKilledAt(c.stage, [&] {
                AtomicWrite w(plan);
                if (!w.InPlace()) return;
                w.Write(fresh);
                w.Commit();
            })) << label;

            const fs::path opened = size > 2'600'000 ? plan : other;
            const std::vector<SaveRecovery> done = RecoverInterruptedSaves(opened);
            if (c.restored) {
                ASSERT_EQ(done.size(), 1u) << label;
                EXPECT_EQ(done[0].outcome, SaveRecoveryOutcome::RestoredNew) << label;
                EXPECT_EQ(done[0].file, opened) << label;
                EXPECT_TRUE(done[0].kept.empty()) << label;
            } else {
                EXPECT_TRUE(done.empty()) << label;
            }
            const std::string& expected = c.isNew ? fresh : old;
            EXPECT_TRUE(Read(plan) == expected) << label;
            EXPECT_TRUE(Read(other) == expected) << label;
            EXPECT_EQ(fs::hard_link_count(plan), 2u) << label;
            EXPECT_EQ(Names(folder), (std::vector<std::string>{"other.orv", "plan.orv"})) << label << ": a leftover stayed";
        }
    }
}

TEST_F(SaveRecoveryTest, RenameSaveKilledAtAnyStageLeavesTheOldOrTheNewWhole)
{
    const std::string old = Content(300'000, 'o'), fresh = Content(200'000, 'n');
    struct Case {
        std::optional<AtomicWriteStage> stage; // none: killed while the temporary is written
        bool isNew;
    };
    const Case cases[] = {{std::nullopt, false}, {AtomicWriteStage::Committing, false}, {AtomicWriteStage::Renamed, true}};
    for (const Case& c : cases) {
        const std::string label = c.stage ? NameOf(*c.stage) : "writing";
        const fs::path plan = folder / "plan.orv";
        Put(plan, old);
        ASSERT_TRUE(SaveKilledAt(c.stage, [&] {
            AtomicWrite w(plan);
            w.Write(fresh);
            if (c.stage) w.Commit();
        })) << label;
        EXPECT_TRUE(Read(plan) == (c.isNew ? fresh : old)) << label;
        EXPECT_TRUE(RecoverInterruptedSaves(plan).empty()) << label;
        EXPECT_TRUE(Read(plan) == (c.isNew ? fresh : old)) << label;
        EXPECT_EQ(Names(folder), std::vector<std::string>{"plan.orv"}) << label << ": a leftover stayed";
    }
}

TEST_F(SaveRecoveryTest, OldContentComesBackWhenTheNewIsNotWholeAndNothingIsLostWhenNeitherIs)
{
    const std::string old = Content(2'600'000, 'o'), fresh = Content(3'000'000, 'n');
    enum class Damage { Temporary, Both };
    for (Damage damage : {Damage::Temporary, Damage::Both}) {
        const fs::path plan = folder / "plan.orv", other = folder / "other.orv";
        fs::remove(plan);
        fs::remove(other);
        Put(plan, old);
        fs::create_hard_link(plan, other);
        const std::string prefix = AtomicWriteTemporaryPrefix(plan);
        ASSERT_TRUE(WriteKilledAt(AtomicWriteStage::Overwriting, plan, fresh));
        const std::string mixed = Read(plan);
        ASSERT_TRUE(mixed != old && mixed != fresh) << "the kill came too early or too late";
        // Cut the leftovers short, as a damaged disk or a careless hand would:
        // the new content after the part the kill had written, the old one
        // within it.
        std::vector<std::string> leftovers;
        for (const std::string& name : Names(folder)) {
            if (name.rfind(prefix, 0) != 0) continue;
            leftovers.push_back(name);
            const bool journal = name.find("-journal-") != std::string::npos;
            const bool backup = name.find("-backup-") != std::string::npos;
            if (!journal && !backup) fs::resize_file(folder / name, 2'000'000);
            if (backup && damage == Damage::Both) fs::resize_file(folder / name, 1000);
        }
        ASSERT_EQ(leftovers.size(), 3u);

        const std::vector<SaveRecovery> done = RecoverInterruptedSaves(plan);
        ASSERT_EQ(done.size(), 1u);
        if (damage == Damage::Temporary) {
            EXPECT_EQ(done[0].outcome, SaveRecoveryOutcome::RestoredOld);
            EXPECT_TRUE(Read(other) == old);
            EXPECT_EQ(Names(folder), (std::vector<std::string>{"other.orv", "plan.orv"}));
        } else {
            // Nothing is put back and nothing removed: the files are named.
            EXPECT_EQ(done[0].outcome, SaveRecoveryOutcome::NotRestored);
            EXPECT_EQ(done[0].kept.size(), 3u);
            for (const fs::path& kept : done[0].kept) EXPECT_TRUE(fs::exists(kept)) << kept;
            EXPECT_TRUE(Read(plan) == mixed);
            EXPECT_EQ(Names(folder).size(), 5u);
            EXPECT_EQ(RecoverInterruptedSaves(other).size(), 1u) << "told again at the next open";
            // A save of the file then makes it whole; what the message named
            // stays, and the next open says the file has changed since.
            EXPECT_EQ(WriteFileAtomically(plan, std::string_view("saved again")), AtomicWriteResult::Ok);
            EXPECT_EQ(Read(other), "saved again");
            for (const fs::path& kept : done[0].kept) EXPECT_TRUE(fs::exists(kept)) << kept;
            const std::vector<SaveRecovery> after = RecoverInterruptedSaves(other);
            ASSERT_EQ(after.size(), 1u);
            EXPECT_EQ(after[0].outcome, SaveRecoveryOutcome::ChangedSince);
            EXPECT_EQ(after[0].kept, done[0].kept);
            EXPECT_EQ(Read(other), "saved again");
            for (const fs::path& kept : done[0].kept) fs::remove(kept);
        }
    }
}

TEST_F(SaveRecoveryTest, NextSaveSettlesAnInterruptedSaveBeforeItRemovesLeftovers)
{
    const std::string old = Content(2'600'000, 'o'), fresh = Content(3'000'000, 'n');
    const fs::path plan = folder / "plan.orv", other = folder / "other.orv", third = folder / "third.orv";
    Put(plan, old);
    fs::create_hard_link(plan, other);
    Put(third, "third");
    ASSERT_TRUE(WriteKilledAt(AtomicWriteStage::Overwriting, plan, fresh));
    const std::vector<std::string> leftBehind = Names(folder);
    ASSERT_EQ(leftBehind.size(), 6u);

    // A save of another file of the folder leaves them alone.
    EXPECT_EQ(WriteFileAtomically(third, std::string_view("third, saved")), AtomicWriteResult::Ok);
    EXPECT_EQ(Names(folder), leftBehind);

    // The next save of the file itself settles it under the file's lock,
    // before it makes its own backup, then writes over it.
    AtomicWrite w(other);
    w.Write(std::string_view("newest"));
    ASSERT_EQ(w.Commit(), AtomicWriteResult::Ok);
    EXPECT_EQ(Read(plan), "newest");
    EXPECT_EQ(Names(folder), (std::vector<std::string>{"other.orv", "plan.orv", "third.orv"}));
}

TEST_F(SaveRecoveryTest, LeftoversInTheSpareFolderBelongToOneFolderOnly)
{
    // Two drawings of the same name in two folders the user may not write:
    // both are saved in place through one spare folder.
    ASSERT_EQ(::chmod(folder.c_str(), 0755), 0);
    const fs::path a = folder / "a", b = folder / "b", spare = folder / "spare";
    for (const fs::path& f : {a, b, spare}) fs::create_directories(f);
    ASSERT_EQ(::chmod(spare.c_str(), 0777), 0);
    const fs::path planA = a / "plan.orv", planB = b / "plan.orv";
    const std::string oldB = Content(2'600'000, 'b'), freshB = Content(3'000'000, 'B');
    Put(planA, "drawing of a");
    Put(planB, oldB);
    for (const fs::path& f : {planA, planB}) ASSERT_EQ(::chmod(f.c_str(), 0666), 0);
    for (const fs::path& f : {a, b}) ASSERT_EQ(::chmod(f.c_str(), 0555), 0);
    EXPECT_NE(AtomicWriteTemporaryPrefix(planA), AtomicWriteTemporaryPrefix(planB));

    // What killed saves of a and of b would have left in the spare folder
    // before they touched their files, and what b's save killed while it
    // overwrites b leaves there.
    const std::string dead = OwnedBy(DeadProcess());
    const std::vector<std::string> ofA = {AtomicWriteTemporaryPrefix(planA) + dead + "ABCDEF",
                                          AtomicWriteTemporaryPrefix(planA) + "backup-" + dead + "ABCDEF"};
    const std::vector<std::string> ofB = {AtomicWriteTemporaryPrefix(planB) + dead + "ABCDEF",
                                          AtomicWriteTemporaryPrefix(planB) + "backup-" + dead + "ABCDEF"};
    enum : int { SavedA = 1, BKept = 2, BRestored = 4, SpareEmpty = 8 };
    const int outcome = RunAsOrdinaryUser([&] {
        SetAtomicWriteSpareFolder(spare);
        const bool killed = WriteKilledAt(AtomicWriteStage::Overwriting, planB, freshB);
        if (!killed) return 100;
        for (const std::vector<std::string>& names : {ofA, ofB})
            for (const std::string& name : names) Put(spare / name, "leftover");
        std::vector<std::string> keptForB = Names(spare);
        keptForB.erase(std::remove_if(keptForB.begin(), keptForB.end(),
                                      [&](const std::string& n) { return std::find(ofA.begin(), ofA.end(), n) != ofA.end(); }),
                       keptForB.end());
        int result = 0;
        if (WriteFileAtomically(planA, std::string_view("a, saved")) == AtomicWriteResult::Ok) result |= SavedA;
        // B's temporary, backup, journal and record, and A's two leftovers.
        if (Names(spare) == keptForB && keptForB.size() == 6) result |= BKept;
        const std::vector<SaveRecovery> done = RecoverInterruptedSaves(planB);
        if (done.size() == 1 && done[0].outcome == SaveRecoveryOutcome::RestoredNew && Read(planB) == freshB)
            result |= BRestored;
        if (fs::is_empty(spare)) result |= SpareEmpty;
        return result;
    });
    EXPECT_EQ(outcome, SavedA | BKept | BRestored | SpareEmpty);
    EXPECT_EQ(Read(planA), "a, saved");
    EXPECT_EQ(Names(a), std::vector<std::string>{"plan.orv"});
    EXPECT_EQ(Names(b), std::vector<std::string>{"plan.orv"});
}

TEST_F(SaveRecoveryTest, StartUpPutsBackWhatTheSpareFolderHoldsForFilesThatAreThere)
{
    ASSERT_EQ(::chmod(folder.c_str(), 0755), 0);
    const fs::path locked = folder / "locked", spare = folder / "spare";
    fs::create_directories(locked);
    fs::create_directories(spare);
    ASSERT_EQ(::chmod(spare.c_str(), 0777), 0);
    const fs::path here = locked / "here.orv", gone = locked / "gone.orv";
    const std::string old = Content(2'600'000, 'o'), fresh = Content(3'000'000, 'n');
    for (const fs::path& f : {here, gone}) {
        Put(f, old);
        ASSERT_EQ(::chmod(f.c_str(), 0666), 0);
    }
    ASSERT_EQ(::chmod(locked.c_str(), 0555), 0);
    enum : int { Killed = 1, OneRestored = 2, GoneKept = 4 };
    const int outcome = RunAsOrdinaryUser([&] {
        SetAtomicWriteSpareFolder(spare);
        int result = Killed;
        for (const fs::path& f : {here, gone}) {
            if (!WriteKilledAt(AtomicWriteStage::Truncated, f, fresh))
                result &= ~Killed;
        }
        return result;
    });
    ASSERT_EQ(outcome, Killed);
    // Each save's temporary, backup, journal and record.
    ASSERT_EQ(Names(spare).size(), 8u);
    // The drive that holds gone.orv is not there at this start.
    ASSERT_EQ(::chmod(locked.c_str(), 0755), 0);
    fs::rename(gone, folder / "elsewhere.orv");
    ASSERT_EQ(::chmod(locked.c_str(), 0555), 0);
    const int found = RunAsOrdinaryUser([&] {
        const std::vector<SaveRecovery> done = RecoverInterruptedSavesIn(spare);
        int result = 0;
        if (done.size() == 1 && done[0].file == here && done[0].outcome == SaveRecoveryOutcome::RestoredNew)
            result |= OneRestored;
        if (Names(spare).size() == 4) result |= GoneKept;
        return result;
    });
    EXPECT_EQ(found, OneRestored | GoneKept);
    EXPECT_TRUE(Read(here) == fresh);
}
