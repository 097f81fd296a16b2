// A save, an open and a read never wait without end for a file another
// program holds, never take a live save's half-written file for a drawing,
// follow the name to the file now there, and say nothing untrue about a save
// that was cut off.

#include "base/AtomicWrite.h"
#include "base/FileStamp.h"
#include "base/LockedRead.h"
#include "base/SaveJournal.h"
#include "SaveTestSupport.h"
#include "common/ScratchFolder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;
using namespace savetest;

namespace {

std::vector<fs::path> Told;

void NoteRecordLost(const fs::path& file, const fs::path&)
{
    Told.push_back(file);
}

fs::path JournalOf(const fs::path& folder, const fs::path& file)
{
    for (const std::string& name : LeftoversOf(folder, file))
        if (SaveLeftoverKindOf(name) == SaveLeftoverKind::Journal) return folder / name;
    return {};
}

class SaveLockTest : public ShortWaitTest {
protected:
    SaveLockTest() : ShortWaitTest("orvik-save-lock") {}
    void TearDown() override
    {
        ShortWaitTest::TearDown();
        SetAtomicWriteRecordLostHook(nullptr);
        SetAtomicWriteFlockRefusal(0);
    }

    void KilledSave(const fs::path& plan, const fs::path& other, AtomicWriteStage stage)
    {
        ASSERT_TRUE(KilledSaveOfLinked(plan, other, old, fresh, stage));
    }

    const std::string old = Content(2'600'000, 'o'), fresh = Content(3'000'000, 'n');
};

} // namespace

TEST_F(SaveLockTest, ASaveOfAFileAnotherProgramHoldsEndsAsBusy)
{
    const fs::path plan = folder / "plan.orv", other = folder / "other.orv";
    Put(plan, old);
    fs::create_hard_link(plan, other);
    for (int operation : {LOCK_SH, LOCK_EX}) {
        Holder holder(plan, operation);
        ASSERT_TRUE(holder.Holding());
        Waits.clear();
        AtomicWrite w(other);
        ASSERT_TRUE(w.InPlace());
        w.Write(fresh);
        EXPECT_EQ(w.Commit(), AtomicWriteResult::Busy) << "the save waited past the deadline";
        EXPECT_EQ(Waits, (std::vector<bool>{true, false})) << "the user was not shown the wait";
        // Untouched, and nothing left behind: not the temporary, not the record.
        EXPECT_TRUE(Read(plan) == old);
        EXPECT_EQ(Names(folder), (std::vector<std::string>{"data", "other.orv", "plan.orv"}));
        EXPECT_TRUE(Names(data).empty());
    }
    // Once it is let go, the same save goes through.
    EXPECT_EQ(WriteFileAtomically(other, fresh), AtomicWriteResult::Ok);
    EXPECT_TRUE(Read(plan) == fresh);
}

// Every wait for a file another holds is told with the file by the name the
// save, the read or the change of the settings was given (a link's own
// name, not the file it leads to): what the user is shown the program
// waits for is what the user named.
TEST_F(SaveLockTest, AWaitIsToldWithTheFileByTheNameItWasGiven)
{
    const fs::path plan = folder / "plan.orv", link = folder / "link.orv";
    Put(plan, old);
    fs::create_symlink(plan, link);
    std::string got;
    struct Case {
        const char* what;
        fs::path name;            // the name the action was given
        fs::path held;            // what another holds, and how
        int operation;
        std::function<bool()> act; // true when it ended as busy
    } cases[] = {
        {"a save", plan, plan, LOCK_SH, [&] { return WriteFileAtomically(plan, fresh) == AtomicWriteResult::Busy; }},
        {"a save through a link", link, plan, LOCK_SH,
         [&] { return WriteFileAtomically(link, fresh) == AtomicWriteResult::Busy; }},
        {"a read", plan, plan, LOCK_EX, [&] { return ReadLocked(plan, got) == LockedRead::Status::Busy; }},
        {"a read through a link", link, plan, LOCK_EX,
         [&] { return ReadLocked(link, got) == LockedRead::Status::Busy; }},
        {"a change of the settings", plan, folder, LOCK_EX, [&] { return !AtomicWriteTurn(plan).Held(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Another open of it, this process's own: the lock is another's all the same.
        const int other = ::open(c.held.c_str(), O_RDONLY | O_CLOEXEC);
        ASSERT_GE(other, 0);
        ASSERT_EQ(::flock(other, c.operation | LOCK_NB), 0);
        Waits.clear();
        WaitedFiles.clear();
        EXPECT_TRUE(c.act());
        ::close(other);
        EXPECT_EQ(Waits, (std::vector<bool>{true, false}));
        EXPECT_EQ(WaitedFiles, (std::vector<fs::path>{c.name, c.name}));
    }
    EXPECT_TRUE(Read(plan) == old);
}

TEST_F(SaveLockTest, AnOpenThatCannotSettleAKilledSaveSaysBusyAndTheStartDoesNotWait)
{
    const fs::path plan = folder / "plan.orv", other = folder / "other.orv";
    KilledSave(plan, other, AtomicWriteStage::Overwriting);
    const std::string mixed = Read(plan);
    const std::vector<std::string> left = LeftoversOf(folder, plan);
    ASSERT_EQ(left.size(), 3u);
    {
        Holder holder(plan, LOCK_SH);
        ASSERT_TRUE(holder.Holding());
        const std::vector<SaveRecovery> done = RecoverInterruptedSaves(other);
        ASSERT_EQ(done.size(), 1u);
        EXPECT_EQ(done[0].outcome, SaveRecoveryOutcome::Busy);
        EXPECT_EQ(done[0].file, other);
        Waits.clear();
        EXPECT_TRUE(RecoverInterruptedSavesIn(folder).empty());
        EXPECT_TRUE(Waits.empty()) << "the start waited";
        EXPECT_TRUE(Read(plan) == mixed);
        EXPECT_EQ(LeftoversOf(folder, plan), left);
    }
    const std::vector<SaveRecovery> done = RecoverInterruptedSaves(other);
    ASSERT_EQ(done.size(), 1u);
    EXPECT_EQ(done[0].outcome, SaveRecoveryOutcome::RestoredNew);
    EXPECT_TRUE(Read(plan) == fresh);
    EXPECT_TRUE(LeftoversOf(folder, plan).empty());
}

TEST_F(SaveLockTest, AReadNeverSeesALiveSaveHalfWay)
{
    const fs::path plan = folder / "plan.orv", other = folder / "other.orv";
    Put(plan, old);
    fs::create_hard_link(plan, other);
    std::string got;
    {
        HeldSave save(AtomicWriteStage::Overwriting, [&] { return WriteFileAtomically(plan, fresh) == AtomicWriteResult::Ok; });
        ASSERT_TRUE(save.Reached());
        EXPECT_EQ(ReadLocked(other, got), LockedRead::Status::Busy) << "a half-written file was read";
        save.Release();
        EXPECT_EQ(save.Finish(), 0);
    }
    ASSERT_EQ(ReadLocked(other, got), LockedRead::Status::Ok);
    EXPECT_TRUE(got == fresh);
    // Another program that only reads it does not keep it from us.
    Holder reader(plan, LOCK_SH);
    ASSERT_EQ(ReadLocked(plan, got), LockedRead::Status::Ok);
    EXPECT_TRUE(got == fresh);
    // Nor is anything but a regular file opened.
    EXPECT_EQ(ReadLocked(folder, got), LockedRead::Status::NotRegular);
    EXPECT_EQ(ReadLocked(folder / "none", got), LockedRead::Status::Missing);
}

TEST_F(SaveLockTest, ASaveFollowsTheNameToTheFileNowThere)
{
    // Another program replaces the file by renaming while our save waits for
    // the lock: the content goes where the user saved it.
    SetAtomicWriteLockWait(std::chrono::milliseconds(5000));
    const fs::path plan = folder / "plan.orv", other = folder / "other.orv", third = folder / "third.orv";
    for (bool replacementHasTwoNames : {false, true}) {
        for (const fs::path& p : {plan, other, third}) fs::remove(p);
        Put(plan, old);
        fs::create_hard_link(plan, other);
        Holder holder(plan, LOCK_SH);
        ASSERT_TRUE(holder.Holding());
        Waiting = false;
        AtomicWriteResult result = AtomicWriteResult::Failed;
        std::thread save([&] { result = WriteFileAtomically(plan, fresh); });
        while (!Waiting) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        Put(folder / "replacement", "written by another program");
        if (replacementHasTwoNames) fs::create_hard_link(folder / "replacement", third);
        fs::rename(folder / "replacement", plan);
        holder.Release();
        save.join();
        const std::string label = replacementHasTwoNames ? "two names" : "one name";
        EXPECT_EQ(result, AtomicWriteResult::Ok) << label;
        EXPECT_TRUE(Read(plan) == fresh) << label << ": the save went elsewhere";
        EXPECT_TRUE(Read(other) == old) << label << ": the file that lost the name was written";
        if (replacementHasTwoNames) {
            EXPECT_TRUE(Read(third) == fresh) << label;
            EXPECT_EQ(fs::hard_link_count(plan), 2u) << label;
        }
        EXPECT_TRUE(LeftoversOf(folder, plan).empty()) << label;
        EXPECT_TRUE(Names(data).empty()) << label;
    }
}

TEST_F(SaveLockTest, AKillBeforeTheJournalIsWholeLeavesNothingToSay)
{
    const fs::path plan = folder / "plan.orv", other = folder / "other.orv";
    KilledSave(plan, other, AtomicWriteStage::JournalStarted);
    // No journal is there to be read half-written.
    EXPECT_TRUE(JournalOf(folder, plan).empty());
    EXPECT_TRUE(RecoverInterruptedSaves(other).empty());
    EXPECT_TRUE(RecoverInterruptedSaves(plan).empty());
    EXPECT_TRUE(Read(plan) == old);
    EXPECT_EQ(Names(folder), (std::vector<std::string>{"data", "other.orv", "plan.orv"}));
    EXPECT_TRUE(Names(data).empty());
}

TEST_F(SaveLockTest, AJournalKeepsItsVerdictOnceTheFileChangedSince)
{
    const fs::path plan = folder / "plan.orv", other = folder / "other.orv";
    const std::string later = Content(2'800'000, 'L');
    // Another program writes the file in place after the kill.
    auto overwrite = [&](const std::string& bytes) {
        std::ofstream out(plan, std::ios::binary | std::ios::in | std::ios::out | std::ios::trunc);
        out << bytes;
    };

    // The user removes the copies the message named: nothing more is said
    // of a file that is the later whole save.
    KilledSave(plan, other, AtomicWriteStage::Overwriting);
    overwrite(later);
    std::vector<SaveRecovery> done = RecoverInterruptedSaves(plan);
    ASSERT_EQ(done.size(), 1u);
    EXPECT_EQ(done[0].outcome, SaveRecoveryOutcome::ChangedSince);
    fs::remove(done[0].newCopy);
    fs::remove(done[0].oldCopy);
    EXPECT_TRUE(RecoverInterruptedSaves(other).empty()) << "a whole drawing was said to be broken";
    EXPECT_TRUE(LeftoversOf(folder, plan).empty());
    EXPECT_TRUE(Read(plan) == later);

    // The file written once more, now with the bytes it held before the
    // save: that later save is never undone.
    KilledSave(plan, other, AtomicWriteStage::Overwriting);
    overwrite(later);
    ASSERT_EQ(RecoverInterruptedSaves(plan).size(), 1u);
    overwrite(old);
    done = RecoverInterruptedSaves(other);
    ASSERT_EQ(done.size(), 1u);
    EXPECT_EQ(done[0].outcome, SaveRecoveryOutcome::ChangedSince);
    EXPECT_TRUE(Read(plan) == old) << "the later save was undone";
    EXPECT_EQ(LeftoversOf(folder, plan).size(), 3u);
}

TEST_F(SaveLockTest, AKilledSaveNotYetReapedIsSettledByTheNextSave)
{
    const fs::path a = folder / "a", b = folder / "b";
    fs::create_directories(a);
    fs::create_directories(b);
    const fs::path plan = a / "plan.orv", plan2 = b / "plan2.orv";
    Put(plan, old);
    fs::create_hard_link(plan, plan2);
    // Killed mid-overwrite, and not yet reaped: the process still answers.
    const pid_t child = ::fork();
    if (child == 0) {
        StopAt = AtomicWriteStage::Overwriting;
        SetAtomicWriteStageHook(StopHere);
        WriteFileAtomically(plan, fresh);
        ::_exit(0);
    }
    ASSERT_GT(child, 0);
    bool zombie = false;
    for (int i = 0; i < 5000 && !zombie; ++i) {
        std::ifstream stat("/proc/" + std::to_string(child) + "/stat");
        std::string line;
        std::getline(stat, line);
        const std::size_t end = line.rfind(')');
        zombie = end != std::string::npos && end + 2 < line.size() && line[end + 2] == 'Z';
        if (!zombie) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    ASSERT_TRUE(zombie);
    ASSERT_EQ(::kill(child, 0), 0);
    // The user undid the edits and saved through the other folder's name.
    EXPECT_EQ(WriteFileAtomically(plan2, old), AtomicWriteResult::Ok);
    EXPECT_EQ(Names(a), std::vector<std::string>{"plan.orv"}) << "the killed save was left unsettled";
    EXPECT_TRUE(RecoverInterruptedSaves(plan).empty());
    EXPECT_TRUE(Read(plan) == old) << "the later save was undone";
    int status = 0;
    ::waitpid(child, &status, 0);
    EXPECT_TRUE(Names(data).empty());
}

TEST_F(SaveLockTest, ARecordThatCannotBeKeptIsToldOncePerFile)
{
    SetAtomicWriteRecordLostHook(NoteRecordLost);
    Told.clear();
    // The data folder is missing.
    SetAtomicWriteSpareFolder(folder / "gone");
    const fs::path plan = folder / "plan.orv", other = folder / "other.orv", single = folder / "single.orv";
    Put(plan, old);
    fs::create_hard_link(plan, other);
    Put(single, old);
    EXPECT_EQ(WriteFileAtomically(plan, "one"), AtomicWriteResult::Ok);
    EXPECT_EQ(WriteFileAtomically(other, "two"), AtomicWriteResult::Ok);
    EXPECT_EQ(WriteFileAtomically(plan, "three"), AtomicWriteResult::Ok);
    // A file of one name needs no record.
    EXPECT_EQ(WriteFileAtomically(single, "four"), AtomicWriteResult::Ok);
    EXPECT_EQ(Told, (std::vector<fs::path>{plan, other}));
    EXPECT_EQ(Read(plan), "three");
}

TEST_F(SaveLockTest, AJournalIsTakenOnlyForTheFileItWasMadeFor)
{
    const fs::path plan = folder / "plan.orv", other = folder / "other.orv", precious = folder / "precious.orv";
    KilledSave(plan, other, AtomicWriteStage::Overwriting);
    Put(precious, "the user's own file");
    const fs::path journal = JournalOf(folder, plan);
    ASSERT_FALSE(journal.empty());
    const std::string kept = Read(journal);
    savejournal::Journal j;
    ASSERT_TRUE(savejournal::ParseJournal(kept, j));
    struct stat st {};
    ASSERT_EQ(::stat(precious.c_str(), &st), 0);
    const struct Case {
        const char* label;
        std::function<void(savejournal::Journal&)> change;
    } cases[] = {
        // The inode the journal names is another file's now (a number
        // reused), while the journal's own name holds the file it wrote.
        {"a reused inode",
         [&](savejournal::Journal& k) {
             k.device = static_cast<std::uint64_t>(st.st_dev);
             k.inode = static_cast<std::uint64_t>(st.st_ino);
         }},
        // A whole journal, named for plan.orv, that says it wrote another.
        {"another target", [&](savejournal::Journal& k) { k.target = fs::canonical(precious).string(); }},
    };
    for (const Case& c : cases) {
        savejournal::Journal k = j;
        c.change(k);
        Put(journal, savejournal::FormatJournal(k));
        EXPECT_TRUE(RecoverInterruptedSaves(precious).empty()) << c.label;
        EXPECT_EQ(Read(precious), "the user's own file") << c.label;
        EXPECT_EQ(Read(journal), savejournal::FormatJournal(k)) << c.label << ": the journal was changed";
    }
    Put(journal, kept);
    const std::vector<SaveRecovery> done = RecoverInterruptedSaves(other);
    ASSERT_EQ(done.size(), 1u);
    EXPECT_EQ(done[0].outcome, SaveRecoveryOutcome::RestoredNew);
}

TEST_F(SaveLockTest, AReadFollowsTheNameToTheFileNowThereAndStampsWhatItRead)
{
    // Another program holds the file while our read waits for its lock, and
    // puts a new file at the name before it lets go: what is read, and
    // stamped, is the file the name holds once the lock is had.
    SetAtomicWriteLockWait(std::chrono::milliseconds(5000));
    const fs::path plan = folder / "plan.orv", replacement = folder / "replacement";
    Put(plan, old);
    const std::optional<FileStamp> before = ReadFileStamp(plan);
    Holder holder(plan, LOCK_EX);
    ASSERT_TRUE(holder.Holding());
    Waiting = false;
    LockedRead r;
    LockedRead::Status status = LockedRead::Status::Unreadable;
    std::thread read([&] { status = r.Open(plan); });
    while (!Waiting) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    Put(replacement, fresh);
    fs::rename(replacement, plan);
    const std::optional<FileStamp> theirs = ReadFileStamp(plan);
    holder.Release();
    read.join();
    ASSERT_EQ(status, LockedRead::Status::Ok);
    std::string got(static_cast<std::size_t>(r.Size()), '\0');
    ASSERT_TRUE(r.Read(0, got.size(), reinterpret_cast<std::uint8_t*>(got.data())));
    EXPECT_TRUE(got == fresh) << "the file that lost the name was read";
    ASSERT_TRUE(theirs && before);
    EXPECT_EQ(r.Stamp(), *theirs);
    EXPECT_FALSE(r.Stamp().SameFile(*before));
    // A file put at the name after the read leaves its stamp as it was.
    Put(replacement, "later");
    fs::rename(replacement, plan);
    EXPECT_EQ(r.Stamp(), *theirs);
}

namespace {

// Another open file description of file in this process holding its lock
// shared, as a backup or sync program that reads it would.
class SharedReader {
public:
    explicit SharedReader(const fs::path& file) : fd_(::open(file.c_str(), O_RDONLY | O_CLOEXEC))
    {
        holding_ = fd_ >= 0 && ::flock(fd_, LOCK_SH | LOCK_NB) == 0;
    }
    ~SharedReader()
    {
        if (fd_ >= 0) ::close(fd_);
    }
    SharedReader(const SharedReader&) = delete;
    SharedReader& operator=(const SharedReader&) = delete;
    bool Holding() const { return holding_; }

private:
    int fd_;
    bool holding_ = false;
};

// Writes bytes over the file where it is, as another program would.
void Overwrite(const fs::path& file, const std::string& bytes)
{
    std::ofstream out(file, std::ios::binary | std::ios::in | std::ios::out | std::ios::trunc);
    out << bytes;
}

} // namespace

TEST_F(SaveLockTest, JournalsThatWriteNothingNeedNoLockAnotherReaderHolds)
{
    // Two saves killed in turn, the file written by another program after
    // each: the first one's verdict is kept already, the second one's is
    // reached while another program reads the file. Neither writes to the
    // file, so neither waits for that program.
    const fs::path plan = folder / "plan.orv", other = folder / "other.orv";
    KilledSave(plan, other, AtomicWriteStage::Overwriting);
    Overwrite(plan, Content(2'800'000, 'L'));
    std::vector<SaveRecovery> done = RecoverInterruptedSaves(plan);
    ASSERT_EQ(done.size(), 1u);
    ASSERT_EQ(done[0].outcome, SaveRecoveryOutcome::ChangedSince);
    ASSERT_TRUE(WriteKilledAt(AtomicWriteStage::Overwriting, plan, Content(2'700'000, 'm')));
    const std::string later = Content(2'750'000, 'K');
    Overwrite(plan, later);
    for (int open = 0; open < 2; ++open) {
        SharedReader reader(plan);
        ASSERT_TRUE(reader.Holding());
        Waits.clear();
        done = RecoverInterruptedSaves(open == 0 ? other : plan);
        EXPECT_TRUE(Waits.empty()) << "open " << open << " waited for the reader";
        ASSERT_EQ(done.size(), 2u) << "open " << open;
        for (const SaveRecovery& r : done) {
            EXPECT_EQ(r.outcome, SaveRecoveryOutcome::ChangedSince) << "open " << open;
            EXPECT_EQ(r.kept.size(), 3u) << "open " << open;
        }
        EXPECT_TRUE(Read(plan) == later);
    }
    EXPECT_EQ(LeftoversOf(folder, plan).size(), 6u);
}

TEST_F(SaveLockTest, AnOpenWaitsForAnotherReaderOnceAndSaysSoOnceWhateverItMustPutBack)
{
    // Two killed saves of the file that both would put the new content back
    // (the second a copy of the first under another process's name).
    const fs::path plan = folder / "plan.orv", other = folder / "other.orv";
    KilledSave(plan, other, AtomicWriteStage::JournalWritten);
    const fs::path journal = JournalOf(folder, plan);
    ASSERT_FALSE(journal.empty());
    savejournal::Journal j;
    ASSERT_TRUE(savejournal::ParseJournal(Read(journal), j));
    savejournal::Leftover l;
    ASSERT_TRUE(savejournal::ParseLeftover(journal.filename().native(), l));
    const std::string stem = journal.filename().native().substr(0, l.prefixLength);
    const std::string process = std::to_string(DeadProcess()) + "-";
    savejournal::Journal copy = j;
    copy.temporary = stem + process + "ABCDEF";
    copy.backup = stem + "backup-" + process + "ABCDEF";
    fs::copy_file(folder / j.temporary, folder / copy.temporary);
    fs::copy_file(folder / j.backup, folder / copy.backup);
    Put(folder / (stem + "journal-" + process + "ABCDEF"), savejournal::FormatJournal(copy));
    const std::vector<std::string> left = LeftoversOf(folder, plan);
    ASSERT_EQ(left.size(), 6u);
    {
        SharedReader reader(plan);
        ASSERT_TRUE(reader.Holding());
        Waits.clear();
        const std::vector<SaveRecovery> done = RecoverInterruptedSaves(other);
        EXPECT_EQ(Waits, (std::vector<bool>{true, false})) << "not one wait";
        ASSERT_EQ(done.size(), 1u) << "not one word";
        EXPECT_EQ(done[0].outcome, SaveRecoveryOutcome::Busy);
        EXPECT_TRUE(Read(plan) == old);
        EXPECT_EQ(LeftoversOf(folder, plan), left);
    }
    // Once the reader is gone, both are settled: the first puts the new
    // content back, the second finds it there.
    const std::vector<SaveRecovery> done = RecoverInterruptedSaves(other);
    ASSERT_EQ(done.size(), 2u);
    for (const SaveRecovery& r : done) EXPECT_EQ(r.outcome, SaveRecoveryOutcome::RestoredNew);
    EXPECT_TRUE(Read(plan) == fresh);
    EXPECT_TRUE(LeftoversOf(folder, plan).empty());
}

// Another program opens the drawing, takes its lock and, after the save has
// begun, cuts it and writes through its descriptor. Whether the save goes by
// rename (one name) or in place (two), it waits for the lock and then asks,
// Changed: the other's write is what the file holds, and the user may save
// over it knowingly.
TEST_F(SaveLockTest, ASaveWaitsForAnotherProgramsLockAndNeverLosesWhatItWrote)
{
    const fs::path plan = folder / "plan.orv", other = folder / "other.orv";
    const std::string theirs = "their content, written while the save waited\n";
    // No clock decides here: the other program lets go when the test says so.
    SetAtomicWriteLockWait(std::chrono::minutes(2));
    for (const bool twoNames : {false, true}) {
        SCOPED_TRACE(twoNames ? "in place" : "by rename");
        for (const fs::path& p : {plan, other}) fs::remove(p);
        Put(plan, old);
        if (twoNames) fs::create_hard_link(plan, other);
        const std::optional<FileStamp> seen = ReadFileStamp(plan);
        Holder writer(plan, LOCK_EX, theirs);
        ASSERT_TRUE(writer.Holding());
        SaveOnAThread save([&] {
            AtomicWrite w(plan);
            w.ReplaceOnly(seen);
            w.Write(fresh);
            return w.Commit();
        });
        ASSERT_TRUE(save.Waits()) << "the save did not wait for the other program's lock";
        EXPECT_TRUE(Read(plan) == old);
        ASSERT_TRUE(writer.Release());
        EXPECT_EQ(save.Result(), AtomicWriteResult::Changed);
        EXPECT_EQ(Read(plan), theirs);
        EXPECT_TRUE(LeftoversOf(folder, plan).empty());
        // Asked, the user saves over it.
        EXPECT_EQ(WriteFileAtomically(plan, fresh), AtomicWriteResult::Ok);
        EXPECT_TRUE(Read(plan) == fresh);
        EXPECT_TRUE(!twoNames || Read(other) == fresh);
    }
}

// Two saves of one file that both saw the same stamp, the first held right
// before its replace (a process preempted there): the second waits for the
// first's turn, or finds the first's file, and is never done beside it.
TEST_F(SaveLockTest, OfTwoSavesThatSawOneFileOneAloneIsDone)
{
    const fs::path plan = folder / "plan.orv", other = folder / "other.orv";
    const std::string third = Content(2'800'000, 't');
    SetAtomicWriteLockWait(std::chrono::minutes(2));
    struct Case {
        const char* what;
        bool locks;
        bool exists;
        bool twoNames;
    } const cases[] = {
        {"by rename", true, true, false},
        {"in place", true, true, true},
        {"a new file", true, false, false},
        {"by rename, without locks", false, true, false},
        {"in place, without locks", false, true, true},
        {"a new file, without locks", false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetAtomicWriteFlockRefusal(c.locks ? 0 : ENOLCK);
        for (const fs::path& p : {plan, other}) fs::remove(p);
        if (c.exists) Put(plan, old);
        if (c.twoNames) fs::create_hard_link(plan, other);
        const std::optional<FileStamp> seen = ReadFileStamp(plan);
        auto saveOf = [&](const std::string& content) {
            AtomicWrite w(plan);
            w.ReplaceOnly(seen);
            w.Write(content);
            return w.Commit();
        };
        HeldSave first(AtomicWriteStage::Checked, [&] { return saveOf(fresh) == AtomicWriteResult::Ok; });
        ASSERT_TRUE(first.Reached());
        SaveOnAThread second([&] { return saveOf(third); });
        const bool waited = second.Waits();
        first.Release();
        const bool firstDone = first.Finish() == 0;
        const AtomicWriteResult secondResult = second.Result();
        EXPECT_NE(firstDone, secondResult == AtomicWriteResult::Ok) << "both saves were done, or neither";
        EXPECT_EQ(secondResult == AtomicWriteResult::Ok ? Read(plan) == third : Read(plan) == fresh, true);
        if (c.exists) {
            EXPECT_TRUE(waited) << "the second save did not wait for the first's turn";
            EXPECT_TRUE(firstDone);
            EXPECT_EQ(secondResult, AtomicWriteResult::Changed);
        }
        EXPECT_TRUE(LeftoversOf(folder, plan).empty());
    }
}

namespace {

// A lock on the file another open of it holds until the first wait for it
// begins (this process's own lock, let go at once, so that the wait is not
// at the mercy of another process being scheduled).
int HeldUntilWaited = -1;

void LetGoWhenWaited(bool waiting, const std::filesystem::path& file)
{
    NoteWait(waiting, file);
    if (!waiting || HeldUntilWaited < 0) return;
    ::close(HeldUntilWaited);
    HeldUntilWaited = -1;
}

} // namespace

// A save whose writing takes longer than the deadline, of a file another
// holds until the save waits for it: the wait still has its time, and the
// save goes through. Only waiting counts against the deadline, by rename
// and in place.
TEST_F(SaveLockTest, AWriteLongerThanTheDeadlineLeavesTheWaitItsTime)
{
    const fs::path plan = folder / "plan.orv", other = folder / "other.orv";
    Put(plan, "old");
    SetAtomicWriteWaitHook(LetGoWhenWaited);
    for (const bool inPlace : {false, true}) {
        SCOPED_TRACE(inPlace ? "in place" : "by rename");
        if (inPlace) fs::create_hard_link(plan, other);
        HeldUntilWaited = ::open(plan.c_str(), O_RDONLY | O_CLOEXEC);
        ASSERT_GE(HeldUntilWaited, 0);
        ASSERT_EQ(::flock(HeldUntilWaited, LOCK_EX | LOCK_NB), 0);
        Waits.clear();
        {
            const AtomicWriteWaitScope action;
            AtomicWrite w(plan);
            ASSERT_EQ(w.InPlace(), inPlace);
            // The content takes past the deadline to make (a large drawing
            // on slow storage).
            const auto made = std::chrono::steady_clock::now() + 2 * AtomicWriteLockWait();
            while (std::chrono::steady_clock::now() < made) std::this_thread::sleep_for(std::chrono::milliseconds(20));
            w.Write(fresh);
            EXPECT_EQ(w.Commit(), AtomicWriteResult::Ok);
        }
        if (HeldUntilWaited >= 0) ::close(HeldUntilWaited);
        HeldUntilWaited = -1;
        EXPECT_EQ(Waits, (std::vector<bool>{true, false})) << "the wait never began";
        EXPECT_TRUE(Read(plan) == fresh);
        Put(plan, "old");
    }
}
