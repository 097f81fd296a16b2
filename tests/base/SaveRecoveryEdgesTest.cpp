// An interrupted save is put back only where that save left the file, from
// any of its names; a later save, a second saver or a damaged journal never
// turns it against the user, and nothing named to the user is removed.

#include "base/AtomicWrite.h"
#include "base/SaveJournal.h"
#include "SaveTestSupport.h"
#include "common/ScratchFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;
using namespace savetest;

namespace {

fs::path LeftoverOf(const fs::path& folder, const fs::path& file, const std::string& kind)
{
    for (const std::string& name : LeftoversOf(folder, file)) {
        const bool journal = name.find("-journal-") != std::string::npos;
        const bool backup = name.find("-backup-") != std::string::npos;
        if ((kind == "journal" && journal) || (kind == "backup" && backup) ||
            (kind == "temporary" && !journal && !backup))
            return folder / name;
    }
    return {};
}

class SaveRecoveryEdgesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        fs::create_directories(data);
        SetAtomicWriteSpareFolder(data);
        wait = AtomicWriteLockWait();
    }
    void TearDown() override
    {
        SetAtomicWriteSpareFolder({});
        SetAtomicWriteLockWait(wait);
    }

    void KilledSave(const fs::path& plan, const fs::path& other, AtomicWriteStage stage)
    {
        ASSERT_TRUE(KilledSaveOfLinked(plan, other, old, fresh, stage));
    }

    ScratchFolder scratch{"orvik-recovery-edges"};
    const fs::path folder = scratch.path();
    const fs::path data = folder / "data";
    const std::string old = Content(2'600'000, 'o'), fresh = Content(3'000'000, 'n');
    std::chrono::milliseconds wait{};
};

} // namespace

TEST_F(SaveRecoveryEdgesTest, AnInterruptedSaveIsFoundFromANameInAnotherFolder)
{
    const fs::path a = folder / "a", b = folder / "b";
    fs::create_directories(a);
    fs::create_directories(b);
    const fs::path plan = a / "plan.orv", plan2 = b / "plan2.orv";
    for (AtomicWriteStage stage : {AtomicWriteStage::JournalWritten, AtomicWriteStage::Overwriting,
                                   AtomicWriteStage::Overwritten, AtomicWriteStage::Truncated}) {
        // Opened through the other folder's name...
        KilledSave(plan, plan2, stage);
        std::vector<SaveRecovery> done = RecoverInterruptedSaves(plan2);
        ASSERT_EQ(done.size(), 1u) << NameOf(stage);
        EXPECT_EQ(done[0].outcome, SaveRecoveryOutcome::RestoredNew) << NameOf(stage);
        EXPECT_EQ(done[0].file, plan2);
        EXPECT_TRUE(Read(plan2) == fresh) << NameOf(stage);
        EXPECT_EQ(Names(a), std::vector<std::string>{"plan.orv"}) << NameOf(stage);
        EXPECT_TRUE(Names(data).empty()) << NameOf(stage) << ": the record stayed";

        // ...or saved through it: the save settles it first.
        KilledSave(plan, plan2, stage);
        EXPECT_EQ(WriteFileAtomically(plan2, std::string_view("later")), AtomicWriteResult::Ok);
        EXPECT_EQ(fs::hard_link_count(plan), 2u);
        EXPECT_TRUE(RecoverInterruptedSaves(plan).empty()) << NameOf(stage);
        EXPECT_EQ(Read(plan), "later") << NameOf(stage);
        EXPECT_EQ(Names(a), std::vector<std::string>{"plan.orv"}) << NameOf(stage);
        EXPECT_EQ(Names(b), std::vector<std::string>{"plan2.orv"}) << NameOf(stage);
        EXPECT_TRUE(Names(data).empty()) << NameOf(stage);
    }
}

TEST_F(SaveRecoveryEdgesTest, AStaleJournalNeverUndoesALaterSave)
{
    // The record that leads other names to the save is lost (a data folder
    // that could not take it): the later save through the other folder does
    // not see the journal, and the open of the first name must not undo it.
    const fs::path a = folder / "a", b = folder / "b";
    fs::create_directories(a);
    fs::create_directories(b);
    const fs::path plan = a / "plan.orv", plan2 = b / "plan2.orv";
    for (AtomicWriteStage stage : {AtomicWriteStage::JournalWritten, AtomicWriteStage::Overwriting}) {
        KilledSave(plan, plan2, stage);
        for (const std::string& name : Names(data)) fs::remove(data / name);
        const std::string later = Content(2'800'000, 'L');
        ASSERT_EQ(WriteFileAtomically(plan2, later), AtomicWriteResult::Ok);
        const std::vector<std::string> left = LeftoversOf(a, plan);
        ASSERT_EQ(left.size(), 3u);

        const std::vector<SaveRecovery> done = RecoverInterruptedSaves(plan);
        ASSERT_EQ(done.size(), 1u) << NameOf(stage);
        EXPECT_EQ(done[0].outcome, SaveRecoveryOutcome::ChangedSince) << NameOf(stage);
        EXPECT_TRUE(Read(plan) == later) << NameOf(stage) << ": the later save was undone";
        EXPECT_EQ(LeftoversOf(a, plan), left);
        ASSERT_EQ(done[0].kept.size(), 3u);
        EXPECT_TRUE(Read(done[0].newCopy) == fresh);
        EXPECT_TRUE(Read(done[0].oldCopy) == old);
        for (const std::string& name : left) fs::remove(a / name);
    }
}

TEST_F(SaveRecoveryEdgesTest, InPlaceSavesOfOneFileWaitForEachOther)
{
    // However slow the disk, the second save outwaits the first.
    SetAtomicWriteLockWait(std::chrono::seconds(60));
    const fs::path plan = folder / "plan.orv", other = folder / "other.orv";
    Put(plan, old);
    fs::create_hard_link(plan, other);
    const std::string first = Content(3'000'000, 'A'), second = Content(3'000'000, 'B');
    HeldSave a(AtomicWriteStage::Overwriting, [&] { return WriteFileAtomically(plan, first) == AtomicWriteResult::Ok; });
    ASSERT_TRUE(a.Reached());
    HeldSave b(std::nullopt, [&] { return WriteFileAtomically(other, second) == AtomicWriteResult::Ok; });
    // The second save must wait for the lock the first holds (well within
    // its deadline).
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_FALSE(b.Ended()) << "the second save ran while the first wrote the file";
    a.Release();
    EXPECT_EQ(a.Finish(), 0);
    EXPECT_EQ(b.Finish(), 0);
    EXPECT_TRUE(Read(plan) == second) << "the file is a mixture";
    EXPECT_EQ(Names(folder), (std::vector<std::string>{"data", "other.orv", "plan.orv"}));
}

TEST_F(SaveRecoveryEdgesTest, AnOpenDuringALiveSaveLeavesItAlone)
{
    const fs::path plan = folder / "plan.orv", other = folder / "other.orv";
    for (AtomicWriteStage stage : {AtomicWriteStage::JournalWritten, AtomicWriteStage::Overwriting,
                                   AtomicWriteStage::Overwritten, AtomicWriteStage::Truncated}) {
        fs::remove(plan);
        fs::remove(other);
        Put(plan, old);
        fs::create_hard_link(plan, other);
        HeldSave save(stage, [&] { return WriteFileAtomically(plan, fresh) == AtomicWriteResult::Ok; });
        ASSERT_TRUE(save.Reached()) << NameOf(stage);
        const std::vector<std::string> during = Names(folder);
        EXPECT_TRUE(RecoverInterruptedSaves(other).empty()) << NameOf(stage) << ": a live save was taken for a dead one";
        EXPECT_EQ(Names(folder), during) << NameOf(stage);
        save.Release();
        EXPECT_EQ(save.Finish(), 0) << NameOf(stage);
        EXPECT_TRUE(Read(other) == fresh) << NameOf(stage);
        EXPECT_EQ(Names(folder), (std::vector<std::string>{"data", "other.orv", "plan.orv"})) << NameOf(stage);
    }
}

TEST_F(SaveRecoveryEdgesTest, ACopyDamagedWithoutChangingItsSizeIsNeverPutBack)
{
    // The kill comes after the first mebibyte of the new content is written:
    // beyond it the file still holds the old content.
    const fs::path plan = folder / "plan.orv", other = folder / "other.orv";
    struct Case {
        const char* label;
        std::function<void(const fs::path& temporary, const fs::path& backup)> damage;
        SaveRecoveryOutcome outcome;
        bool fileIsOld; // else left as the kill left it
    };
    auto flip = [](const fs::path& p, std::uintmax_t at) {
        std::fstream f(p, std::ios::in | std::ios::out | std::ios::binary);
        f.seekg(static_cast<std::streamoff>(at));
        char c = 0;
        f.get(c);
        f.seekp(static_cast<std::streamoff>(at));
        f.put(static_cast<char>(c ^ 0x20));
    };
    const Case cases[] = {
        {"new copy damaged where the file is still old",
         [&](const fs::path& t, const fs::path&) { flip(t, 2'000'000); }, SaveRecoveryOutcome::RestoredOld, true},
        {"both copies damaged, the old one where the file is new",
         [&](const fs::path& t, const fs::path& b) {
             fs::resize_file(t, 2'000'000);
             flip(b, 100);
         },
         SaveRecoveryOutcome::NotRestored, false},
    };
    for (const Case& c : cases) {
        KilledSave(plan, other, AtomicWriteStage::Overwriting);
        const std::string mixed = Read(plan);
        ASSERT_TRUE(mixed != old && mixed != fresh);
        c.damage(LeftoverOf(folder, plan, "temporary"), LeftoverOf(folder, plan, "backup"));
        const std::vector<SaveRecovery> done = RecoverInterruptedSaves(other);
        ASSERT_EQ(done.size(), 1u) << c.label;
        EXPECT_EQ(done[0].outcome, c.outcome) << c.label;
        EXPECT_TRUE(Read(plan) == (c.fileIsOld ? old : mixed)) << c.label;
        if (c.outcome == SaveRecoveryOutcome::NotRestored) {
            EXPECT_EQ(done[0].kept.size(), 3u) << c.label;
            EXPECT_TRUE(done[0].oldCopy.empty() && done[0].newCopy.empty()) << c.label;
        }
        for (const std::string& name : LeftoversOf(folder, plan)) fs::remove(folder / name);
    }
}

TEST_F(SaveRecoveryEdgesTest, AJournalThatCannotBeReadKeepsEveryCopyAndIsNamed)
{
    const fs::path plan = folder / "plan.orv", other = folder / "other.orv", precious = folder / "precious.orv";
    Put(precious, "the user's own file");
    auto rewritten = [&](const fs::path& journal, const std::function<void(savejournal::Journal&)>& change) {
        savejournal::Journal j;
        EXPECT_TRUE(savejournal::ParseJournal(Read(journal), j));
        change(j);
        Put(journal, savejournal::FormatJournal(j));
    };
    struct Case {
        const char* label;
        std::function<void(const fs::path& journal)> damage;
    };
    const Case cases[] = {
        {"a byte flipped",
         [](const fs::path& p) {
             std::string s = Read(p);
             s[s.size() / 2] ^= 0x01;
             Put(p, s);
         }},
        {"cut short", [](const fs::path& p) { fs::resize_file(p, fs::file_size(p) / 2); }},
        {"a wrong checksum",
         [](const fs::path& p) {
             std::string s = Read(p);
             s[s.size() - 2] = s[s.size() - 2] == '0' ? '1' : '0';
             Put(p, s);
         }},
        {"over 64 KiB", [](const fs::path& p) { Put(p, Read(p) + std::string(70'000, '\n')); }},
        {"a name with ..", [&](const fs::path& p) { rewritten(p, [](savejournal::Journal& j) { j.temporary = ".."; }); }},
        // Whole, with a good checksum, but naming a file that no save made:
        // recovery would copy from it and then remove it.
        {"a backup that is the user's file",
         [&](const fs::path& p) {
             rewritten(p, [&](savejournal::Journal& j) {
                 fs::remove(folder / j.temporary);
                 j.backup = "precious.orv";
                 j.oldSize = 19;
                 int fd = ::open(precious.c_str(), O_RDONLY);
                 savejournal::HashOf(fd, j.oldSize, j.oldHash);
                 ::close(fd);
             });
         }},
    };
    for (const Case& c : cases) {
        KilledSave(plan, other, AtomicWriteStage::Overwriting);
        const std::string mixed = Read(plan);
        c.damage(LeftoverOf(folder, plan, "journal"));
        const std::vector<std::string> before = Names(folder);
        for (int open = 0; open < 2; ++open) {
            const std::vector<SaveRecovery> done = RecoverInterruptedSaves(open == 0 ? other : plan);
            ASSERT_EQ(done.size(), 1u) << c.label;
            EXPECT_EQ(done[0].outcome, SaveRecoveryOutcome::Unreadable) << c.label;
            std::vector<fs::path> expected;
            for (const std::string& name : LeftoversOf(folder, plan)) expected.push_back(folder / name);
            std::vector<fs::path> kept = done[0].kept;
            std::sort(kept.begin(), kept.end());
            EXPECT_EQ(kept, expected) << c.label;
        }
        // Nor does the start-up scan take anything.
        EXPECT_TRUE(RecoverInterruptedSavesIn(folder).empty()) << c.label;
        EXPECT_EQ(Names(folder), before) << c.label;
        EXPECT_TRUE(Read(plan) == mixed) << c.label;
        EXPECT_EQ(Read(precious), "the user's own file") << c.label;
        for (const std::string& name : LeftoversOf(folder, plan)) fs::remove(folder / name);
    }
}

TEST_F(SaveRecoveryEdgesTest, FilesAMessageNamedStayUntilTheUserRemovesThem)
{
    // After the kill, another program replaces the file by renaming.
    const fs::path plan = folder / "plan.orv", other = folder / "other.orv";
    KilledSave(plan, other, AtomicWriteStage::Overwriting);
    Put(folder / "replacement", "written by another program");
    fs::rename(folder / "replacement", plan);
    const std::vector<std::string> left = LeftoversOf(folder, plan);
    ASSERT_EQ(left.size(), 3u);

    std::vector<SaveRecovery> done = RecoverInterruptedSaves(plan);
    ASSERT_EQ(done.size(), 1u);
    EXPECT_EQ(done[0].outcome, SaveRecoveryOutcome::ChangedSince);
    EXPECT_EQ(done[0].kept.size(), 3u);
    EXPECT_TRUE(Read(done[0].newCopy) == fresh);
    EXPECT_TRUE(Read(done[0].oldCopy) == old);
    EXPECT_EQ(Read(plan), "written by another program");

    // Saves and opens after it keep them, and keep naming them.
    EXPECT_EQ(WriteFileAtomically(plan, std::string_view("saved")), AtomicWriteResult::Ok);
    done = RecoverInterruptedSaves(plan);
    ASSERT_EQ(done.size(), 1u);
    EXPECT_EQ(done[0].outcome, SaveRecoveryOutcome::ChangedSince);
    EXPECT_EQ(LeftoversOf(folder, plan), left);
    EXPECT_EQ(Read(plan), "saved");

    // Once the user has removed the copies, nothing more is said.
    fs::remove(done[0].newCopy);
    fs::remove(done[0].oldCopy);
    EXPECT_TRUE(RecoverInterruptedSaves(plan).empty());
    EXPECT_TRUE(LeftoversOf(folder, plan).empty());
}

TEST_F(SaveRecoveryEdgesTest, TheDataFolderIsClearedAtTheOpenThroughAnyName)
{
    // A file in a folder the user may not write, with a second name: its
    // saves are made in the data folder.
    ASSERT_EQ(::chmod(folder.c_str(), 0755), 0);
    const fs::path locked = folder / "locked", spare = folder / "spare";
    fs::create_directories(locked);
    fs::create_directories(spare);
    ASSERT_EQ(::chmod(spare.c_str(), 0777), 0);
    const fs::path plan = locked / "plan.orv", other = locked / "other.orv";
    Put(plan, old);
    ASSERT_EQ(::chmod(plan.c_str(), 0666), 0);
    fs::create_hard_link(plan, other);
    ASSERT_EQ(::chmod(locked.c_str(), 0555), 0);
    for (AtomicWriteStage stage : {AtomicWriteStage::Committing, AtomicWriteStage::BackupMade,
                                   AtomicWriteStage::JournalRemoved}) {
        enum : int { Killed = 1, LeftThere = 2, Cleared = 4, Whole = 8 };
        const int outcome = RunAsOrdinaryUser([&] {
            SetAtomicWriteSpareFolder(spare);
            int result = 0;
            if (WriteKilledAt(stage, plan, fresh))
                result |= Killed;
            if (!fs::is_empty(spare)) result |= LeftThere;
            if (RecoverInterruptedSaves(other).empty() && fs::is_empty(spare)) result |= Cleared;
            const std::string now = Read(other);
            if (now == old || now == fresh) result |= Whole;
            return result;
        });
        EXPECT_EQ(outcome, Killed | LeftThere | Cleared | Whole) << NameOf(stage);
    }
}

TEST_F(SaveRecoveryEdgesTest, ARecordWhoseFolderIsGoneGoesToo)
{
    // The folder the save went through is removed with all the save left in
    // it; the file lives on under its other name.
    const fs::path a = folder / "a", b = folder / "b";
    fs::create_directories(a);
    fs::create_directories(b);
    const fs::path plan = a / "plan.orv", plan2 = b / "plan2.orv";
    for (bool atStart : {false, true}) {
        fs::create_directories(a);
        KilledSave(plan, plan2, AtomicWriteStage::Overwriting);
        ASSERT_EQ(Names(data).size(), 1u);
        fs::remove_all(a);
        if (atStart)
            EXPECT_TRUE(RecoverInterruptedSavesIn(data).empty());
        else
            EXPECT_TRUE(RecoverInterruptedSaves(plan2).empty());
        EXPECT_TRUE(Names(data).empty()) << (atStart ? "at start" : "at the open");
        fs::remove(plan2);
    }
}

TEST_F(SaveRecoveryEdgesTest, AFileThatIsOneWholeContentIsNeverSaidToBeBroken)
{
    // Whichever copies of a killed save are left, a file that holds the
    // content before the save or the one it was to write, whole, is left
    // whole or given the new content; a file torn by the overwrite is given
    // the content of a whole copy left, even with the other copy gone; only
    // a file that may be a mixture of another kind is said to be broken, and
    // one written since is never written into. The file's content is set
    // after the kill, as the kill or another hand could have left it.
    const fs::path plan = folder / "plan.orv", other = folder / "other.orv";
    constexpr std::size_t Piece = std::size_t(1) << 20;
    // What a kill after the first piece of the overwrite leaves.
    const std::string mixed = fresh.substr(0, Piece) + old.substr(Piece);
    // What a put-back of the old content, cut off in turn, leaves: the
    // save's overwrite cannot make it, so the new copy alone proves nothing;
    // the old copy is whole to the content's end, and is put back.
    const std::string oldFirst = old.substr(0, Piece) + fresh.substr(Piece, old.size() - Piece);
    // The old content with its end written over by another program.
    const std::string edited = old.substr(0, old.size() - 10) + std::string(10, 'X');
    // A torn file that another program made longer: the overwrite, which
    // writes the new content from the start, grows the file only once all
    // of the old length is new, so no copy can speak for this one.
    const std::string grown = mixed + std::string(10, 'X');
    enum class Copies { Both, NewOnly, OldOnly, None };
    enum class File { Old, New, Mixed, OldFirst, Edited, Grown };
    struct Expected {
        Copies copies;
        File file;
        std::optional<SaveRecoveryOutcome> outcome; // none: nothing said
        File after;
    };
    using O = SaveRecoveryOutcome;
    const Expected table[] = {
        {Copies::Both, File::Old, O::RestoredNew, File::New},
        {Copies::Both, File::New, O::RestoredNew, File::New},
        {Copies::Both, File::Mixed, O::RestoredNew, File::New},
        {Copies::Both, File::OldFirst, O::RestoredNew, File::New},
        {Copies::Both, File::Edited, O::ChangedSince, File::Edited},
        {Copies::Both, File::Grown, O::ChangedSince, File::Grown},
        {Copies::NewOnly, File::Old, O::RestoredNew, File::New},
        {Copies::NewOnly, File::New, O::RestoredNew, File::New},
        {Copies::NewOnly, File::Mixed, O::RestoredNew, File::New},
        {Copies::NewOnly, File::OldFirst, O::NotRestored, File::OldFirst},
        {Copies::NewOnly, File::Edited, O::NotRestored, File::Edited},
        {Copies::NewOnly, File::Grown, O::NotRestored, File::Grown},
        {Copies::OldOnly, File::Old, O::RestoredOld, File::Old},
        {Copies::OldOnly, File::New, O::RestoredNew, File::New},
        {Copies::OldOnly, File::Mixed, O::RestoredOld, File::Old},
        {Copies::OldOnly, File::OldFirst, O::RestoredOld, File::Old},
        {Copies::OldOnly, File::Edited, O::NotRestored, File::Edited},
        {Copies::OldOnly, File::Grown, O::NotRestored, File::Grown},
        {Copies::None, File::Old, std::nullopt, File::Old},
        {Copies::None, File::New, std::nullopt, File::New},
        {Copies::None, File::Mixed, O::NotRestored, File::Mixed},
    };
    auto content = [&](File f) -> const std::string& {
        switch (f) {
        case File::Old: return old;
        case File::New: return fresh;
        case File::Mixed: return mixed;
        case File::OldFirst: return oldFirst;
        case File::Grown: return grown;
        case File::Edited: break;
        }
        return edited;
    };
    for (AtomicWriteStage stage :
         {AtomicWriteStage::JournalWritten, AtomicWriteStage::Overwriting, AtomicWriteStage::Truncated}) {
        for (const Expected& e : table) {
            const std::string label = std::string(NameOf(stage)) + " copies " + std::to_string(int(e.copies)) +
                                      " file " + std::to_string(int(e.file));
            KilledSave(plan, other, stage);
            const fs::path temporary = LeftoverOf(folder, plan, "temporary"), backup = LeftoverOf(folder, plan, "backup");
            ASSERT_FALSE(temporary.empty() || backup.empty()) << label;
            {
                // Where it is, as the kill left it.
                std::ofstream out(plan, std::ios::binary | std::ios::in | std::ios::out | std::ios::trunc);
                out << content(e.file);
            }
            if (e.copies == Copies::OldOnly || e.copies == Copies::None) fs::remove(temporary);
            if (e.copies == Copies::NewOnly || e.copies == Copies::None) fs::remove(backup);
            const std::vector<SaveRecovery> done = RecoverInterruptedSaves(other);
            if (!e.outcome) {
                EXPECT_TRUE(done.empty()) << label;
            } else {
                ASSERT_EQ(done.size(), 1u) << label;
                EXPECT_EQ(done[0].outcome, *e.outcome) << label;
            }
            EXPECT_TRUE(Read(plan) == content(e.after)) << label;
            if (e.outcome == O::NotRestored || e.outcome == O::ChangedSince) {
                // Said again at each open while a copy is left to name.
                const std::size_t copies = e.copies == Copies::None ? 0 : e.copies == Copies::Both ? 2 : 1;
                EXPECT_EQ(done[0].kept.size(), copies ? copies + 1 : 0) << label;
                EXPECT_EQ(RecoverInterruptedSaves(plan).size(), copies ? 1u : 0u) << label;
                EXPECT_TRUE(Read(plan) == content(e.after)) << label;
            } else {
                // Settled: nothing is left, and nothing more is said.
                EXPECT_TRUE(LeftoversOf(folder, plan).empty()) << label;
                EXPECT_TRUE(RecoverInterruptedSaves(plan).empty()) << label;
            }
            for (const std::string& name : LeftoversOf(folder, plan)) fs::remove(folder / name);
        }
    }
}

TEST_F(SaveRecoveryEdgesTest, TheStartSettlesEverySaveTheDataFolderRecords)
{
    // A plot or a list the program writes but never opens: the start is the
    // one look it gets, wherever its save made its files.
    const fs::path a = folder / "a", b = folder / "b";
    fs::create_directories(a);
    fs::create_directories(b);
    const fs::path plan = a / "plot.plt", plan2 = b / "plot2.plt";
    struct Case {
        AtomicWriteStage stage;
        bool told; // a whole content was put back, and said so
    };
    const Case cases[] = {
        {AtomicWriteStage::BackupMade, false}, {AtomicWriteStage::JournalWritten, true},
        {AtomicWriteStage::Overwriting, true}, {AtomicWriteStage::Overwritten, true},
        {AtomicWriteStage::Truncated, true},   {AtomicWriteStage::JournalRemoved, false},
    };
    for (const Case& c : cases) {
        KilledSave(plan, plan2, c.stage);
        ASSERT_EQ(Names(data).size(), 1u) << NameOf(c.stage);
        const std::vector<SaveRecovery> done = RecoverInterruptedSavesIn(data);
        if (c.told) {
            ASSERT_EQ(done.size(), 1u) << NameOf(c.stage);
            EXPECT_EQ(done[0].outcome, SaveRecoveryOutcome::RestoredNew) << NameOf(c.stage);
            EXPECT_EQ(done[0].file, plan) << NameOf(c.stage);
            EXPECT_TRUE(done[0].kept.empty()) << NameOf(c.stage);
        } else {
            EXPECT_TRUE(done.empty()) << NameOf(c.stage);
        }
        // Whole at both names, nothing left beside it, the record gone.
        EXPECT_TRUE(Read(plan2) == (c.stage == AtomicWriteStage::BackupMade ? old : fresh)) << NameOf(c.stage);
        EXPECT_EQ(fs::hard_link_count(plan), 2u);
        EXPECT_EQ(Names(a), std::vector<std::string>{"plot.plt"}) << NameOf(c.stage);
        EXPECT_EQ(Names(b), std::vector<std::string>{"plot2.plt"}) << NameOf(c.stage);
        EXPECT_TRUE(Names(data).empty()) << NameOf(c.stage);
        EXPECT_TRUE(RecoverInterruptedSaves(plan2).empty()) << NameOf(c.stage);
    }

    // A torn file whose backup was removed is given the new content.
    KilledSave(plan, plan2, AtomicWriteStage::Overwriting);
    fs::remove(LeftoverOf(a, plan, "backup"));
    std::vector<SaveRecovery> done = RecoverInterruptedSavesIn(data);
    ASSERT_EQ(done.size(), 1u);
    EXPECT_EQ(done[0].outcome, SaveRecoveryOutcome::RestoredNew);
    EXPECT_TRUE(Read(plan2) == fresh);
    EXPECT_EQ(Names(a), std::vector<std::string>{"plot.plt"});
    EXPECT_TRUE(Names(data).empty());

    // A file not there now under the name its journal gives waits, with
    // all its save left.
    KilledSave(plan, plan2, AtomicWriteStage::Overwriting);
    const std::string torn = Read(plan2);
    const fs::path away = folder / "away";
    fs::rename(plan, away);
    const std::vector<std::string> left = Names(a);
    EXPECT_TRUE(RecoverInterruptedSavesIn(data).empty());
    EXPECT_EQ(Names(data).size(), 1u);
    EXPECT_EQ(Names(a), left);
    EXPECT_TRUE(Read(plan2) == torn);
    fs::rename(away, plan);
    done = RecoverInterruptedSavesIn(data);
    ASSERT_EQ(done.size(), 1u);
    EXPECT_EQ(done[0].outcome, SaveRecoveryOutcome::RestoredNew);
    EXPECT_TRUE(Read(plan2) == fresh);
    EXPECT_TRUE(Names(data).empty());
}

TEST_F(SaveRecoveryEdgesTest, TheStartLeavesASaveThatRunsAlone)
{
    // Another instance saves the file through another folder right now.
    const fs::path a = folder / "a", b = folder / "b";
    fs::create_directories(a);
    fs::create_directories(b);
    const fs::path plan = a / "plot.plt", plan2 = b / "plot2.plt";
    Put(plan, old);
    fs::create_hard_link(plan, plan2);
    HeldSave save(AtomicWriteStage::Overwriting, [&] { return WriteFileAtomically(plan, fresh) == AtomicWriteResult::Ok; });
    ASSERT_TRUE(save.Reached());
    const std::vector<std::string> during = Names(a), records = Names(data);
    EXPECT_TRUE(RecoverInterruptedSavesIn(data).empty()) << "a live save was taken for a dead one";
    EXPECT_EQ(Names(a), during);
    EXPECT_EQ(Names(data), records);
    save.Release();
    EXPECT_EQ(save.Finish(), 0);
    EXPECT_TRUE(Read(plan2) == fresh);
}

TEST_F(SaveRecoveryEdgesTest, TheStartPutsBackASaveMadeThroughTheSpareFolder)
{
    // A file in a folder the user may not write: its temporary, backup and
    // journal lie in the data folder, beside the record.
    ASSERT_EQ(::chmod(folder.c_str(), 0755), 0);
    const fs::path locked = folder / "locked", spare = folder / "spare";
    fs::create_directories(locked);
    fs::create_directories(spare);
    ASSERT_EQ(::chmod(spare.c_str(), 0777), 0);
    const fs::path plan = locked / "plot.plt";
    Put(plan, old);
    ASSERT_EQ(::chmod(plan.c_str(), 0666), 0);
    ASSERT_EQ(::chmod(locked.c_str(), 0555), 0);
    for (AtomicWriteStage stage : {AtomicWriteStage::Overwriting, AtomicWriteStage::Overwritten}) {
        enum : int { Killed = 1, LeftThere = 2, Told = 4, Cleared = 8, New = 16 };
        const int outcome = RunAsOrdinaryUser([&] {
            SetAtomicWriteSpareFolder(spare);
            int result = 0;
            if (WriteKilledAt(stage, plan, fresh))
                result |= Killed;
            if (!fs::is_empty(spare)) result |= LeftThere;
            const std::vector<SaveRecovery> done = RecoverInterruptedSavesIn(spare);
            if (done.size() == 1 && done[0].outcome == SaveRecoveryOutcome::RestoredNew) result |= Told;
            if (fs::is_empty(spare)) result |= Cleared;
            if (Read(plan) == fresh) result |= New;
            return result;
        });
        EXPECT_EQ(outcome, Killed | LeftThere | Told | Cleared | New) << NameOf(stage);
        ASSERT_EQ(::chmod(locked.c_str(), 0755), 0);
        Put(plan, old);
        ASSERT_EQ(::chmod(locked.c_str(), 0555), 0);
    }
    ASSERT_EQ(::chmod(locked.c_str(), 0755), 0);
}
