// A drawing's file saved by another program (another instance of this one)
// after the drawing read it is not overwritten without asking; a file only
// this drawing wrote is saved without a question.

#include "base/AtomicWrite.h"
#include "base/FileStamp.h"
#include "base/SaveTestSupport.h"
#include "common/RecordingNotifier.h"
#include "common/ScratchFolder.h"
#include "model/Document.h"
#include "model/Notify.h"
#include "model/SaveMessages.h"
#include "model/Settings.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

std::string Question(const fs::path& file)
{
    return file.string() +
           "\nは、この図面を開いた後（または保存した後）に、ほかのプログラムによって変更されています。\n"
           "上書き保存すると、その変更は失われます。上書き保存しますか？";
}

std::string Bytes(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void AddLines(COrvikCadDoc& doc, int count, double y = 0)
{
    const int16_t codes[] = {10, 20, 11, 22};
    for (int i = 0; i < count; ++i) {
        const double values[] = {double(i), y, double(i) + 0.5, y + 1};
        ASSERT_EQ(doc.AddEntity({20, 0, 0, 0, 4}, codes, 0, values), 0);
    }
}

int Count(const COrvikCadDoc& doc)
{
    int n = 0;
    for (const CEntity* e = doc.list.first; e; e = e->next) ++n;
    return n;
}

// How many entities the drawing in file holds; -1 when it does not open.
int CountIn(const fs::path& file)
{
    COrvikCadDoc back;
    return back.OnOpenDocument(file) == OpenResult::Ok ? Count(back) : -1;
}

// The names in the file's folder of what the saves of file left there.
std::vector<std::string> LeftoversOf(const fs::path& file)
{
    std::vector<std::string> found;
    const std::string prefix = AtomicWriteTemporaryPrefix(file);
    for (const auto& e : fs::directory_iterator(file.parent_path()))
        if (e.path().filename().string().rfind(prefix, 0) == 0) found.push_back(e.path().filename().string());
    return found;
}

// Writes bytes over the file's content where it is (the same inode).
void RewriteInPlace(const fs::path& file, const std::string& bytes)
{
    std::fstream out(file, std::ios::in | std::ios::out | std::ios::binary);
    out.write(bytes.data(), std::streamsize(bytes.size()));
}

class DocumentSameFileTest : public ::testing::Test {
protected:
    ScratchFolder scratch{"orvik-samefile"};
    fs::path folder = scratch.path();
    RecordingNotifier notifier;

    void SetUp() override
    {
        DataFolder = (folder / "data").string();
        fs::create_directories(DataFolder);
        SettingsLoaded = 0;
        SetNotifier(&notifier);
    }
    void TearDown() override { SetNotifier(nullptr); }

    // A drawing of `lines` lines saved to file by a document of its own.
    void SaveDrawing(const fs::path& file, int lines)
    {
        COrvikCadDoc doc;
        AddLines(doc, lines);
        ASSERT_EQ(doc.SaveDocument(file), SaveResult::Ok);
    }
};

} // namespace

// Whatever another program did to the file since the drawing read it: a
// save by another document, a rewrite in place or a new file put in its
// place (the modification time given explicitly, so that no clock tick
// decides), and what does not change the content at all.
TEST_F(DocumentSameFileTest, ChangeSinceTheReadAsksBeforeTheSave)
{
    const fs::path file = folder / "plan.orv";
    const auto oneSecond = std::chrono::seconds(1);
    struct Case {
        const char* what;
        std::function<void()> change;
        bool asks;
    } cases[] = {
        {"another document opened and saved it",
         [&] {
             COrvikCadDoc other;
             ASSERT_EQ(other.OnOpenDocument(file), OpenResult::Ok);
             AddLines(other, 1, 10);
             ASSERT_EQ(other.SaveDocument(file), SaveResult::Ok);
         },
         true},
        {"rewritten in place, same size, later time",
         [&] {
             const auto time = fs::last_write_time(file);
             RewriteInPlace(file, Bytes(file));
             fs::last_write_time(file, time + oneSecond);
         },
         true},
        {"grown in place, same time",
         [&] {
             const auto time = fs::last_write_time(file);
             std::ofstream(file, std::ios::binary | std::ios::app) << "more";
             fs::last_write_time(file, time);
         },
         true},
        {"replaced by a copy of the same size and time",
         [&] {
             const fs::path copy = folder / "copy.orv";
             fs::copy_file(file, copy);
             fs::last_write_time(copy, fs::last_write_time(file));
             fs::rename(copy, file);
         },
         true},
        {"given a second name", [&] { fs::create_hard_link(file, folder / "second.orv"); }, false},
        {"removed", [&] { fs::remove(file); }, false},
        {"left alone", [] {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove(folder / "second.orv");
        SaveDrawing(file, 1);
        COrvikCadDoc doc;
        ASSERT_EQ(doc.OnOpenDocument(file), OpenResult::Ok);
        AddLines(doc, 2, 20);
        c.change();
        notifier.messages.clear();
        notifier.flags.clear();
        if (c.asks) {
            // No: the file stays as the other program left it, and so does
            // the drawing, modified.
            const std::string theirs = Bytes(file);
            const std::optional<FileStamp> before = ReadFileStamp(file);
            notifier.answer = IDNO;
            EXPECT_EQ(doc.SaveDocument(file), SaveResult::Failed);
            EXPECT_EQ(notifier.messages, std::vector<std::string>{Question(file)});
            ASSERT_EQ(notifier.flags.size(), 1u);
            EXPECT_EQ(notifier.flags[0], unsigned(MB_YESNO | MB_ICONEXCLAMATION));
            EXPECT_EQ(Bytes(file), theirs);
            EXPECT_EQ(ReadFileStamp(file), before);
            EXPECT_TRUE(doc.modified);
            // Yes: the drawing replaces it.
            notifier.messages.clear();
            notifier.answer = IDYES;
            EXPECT_EQ(doc.SaveDocument(file), SaveResult::Ok);
            EXPECT_EQ(notifier.messages, std::vector<std::string>{Question(file)});
            EXPECT_FALSE(doc.modified);
        } else {
            notifier.answer = IDNO;
            EXPECT_EQ(doc.SaveDocument(file), SaveResult::Ok);
            EXPECT_TRUE(notifier.messages.empty());
        }
        EXPECT_EQ(CountIn(file), Count(doc));
        // The file is now the drawing's own again.
        notifier.messages.clear();
        AddLines(doc, 1, 30);
        EXPECT_EQ(doc.SaveDocument(file), SaveResult::Ok);
        EXPECT_TRUE(notifier.messages.empty());
        EXPECT_EQ(CountIn(file), Count(doc));
    }
}

// Two drawings of one file: whichever saves second is asked, and after a yes
// the other one is asked in turn.
TEST_F(DocumentSameFileTest, SecondOfTwoDrawingsOfOneFileIsAskedInTurn)
{
    const fs::path file = folder / "shared.orv";
    SaveDrawing(file, 1);
    COrvikCadDoc first, second;
    ASSERT_EQ(first.OnOpenDocument(file), OpenResult::Ok);
    ASSERT_EQ(second.OnOpenDocument(file), OpenResult::Ok);
    AddLines(first, 1, 10);
    ASSERT_EQ(first.SaveDocument(file), SaveResult::Ok);
    const std::string firstBytes = Bytes(file);
    EXPECT_TRUE(notifier.messages.empty());

    // A drawing never changed is asked too: its save would undo the other's.
    notifier.answer = IDNO;
    EXPECT_EQ(second.SaveDocument(file), SaveResult::Failed);
    EXPECT_EQ(notifier.messages, std::vector<std::string>{Question(file)});
    EXPECT_EQ(Bytes(file), firstBytes);
    EXPECT_FALSE(second.modified);

    notifier.messages.clear();
    notifier.answer = IDYES;
    AddLines(second, 3, 20);
    EXPECT_EQ(second.SaveDocument(file), SaveResult::Ok);
    EXPECT_EQ(notifier.messages, std::vector<std::string>{Question(file)});
    EXPECT_EQ(CountIn(file), 4);

    notifier.messages.clear();
    notifier.answer = IDNO;
    EXPECT_EQ(first.SaveDocument(file), SaveResult::Failed);
    EXPECT_EQ(notifier.messages, std::vector<std::string>{Question(file)});
    EXPECT_EQ(CountIn(file), 4);
}

// Saves of a file only this drawing wrote, one after the other, and of a
// file opened after another program's save, ask nothing.
TEST_F(DocumentSameFileTest, FileOnlyThisDrawingWroteIsSavedWithoutAQuestion)
{
    const fs::path file = folder / "mine.orv";
    notifier.answer = IDNO;
    COrvikCadDoc made;
    for (int round = 0; round < 3; ++round) {
        AddLines(made, 1, round);
        EXPECT_EQ(made.SaveDocument(file), SaveResult::Ok);
    }
    COrvikCadDoc opened;
    ASSERT_EQ(opened.OnOpenDocument(file), OpenResult::Ok);
    for (int round = 0; round < 3; ++round) {
        AddLines(opened, 1, 10 + round);
        EXPECT_EQ(opened.SaveDocument(file), SaveResult::Ok);
    }
    // A drawing opened after the other's saves knows them.
    COrvikCadDoc later;
    ASSERT_EQ(later.OnOpenDocument(file), OpenResult::Ok);
    EXPECT_EQ(later.SaveDocument(file), SaveResult::Ok);
    EXPECT_EQ(notifier.messages, std::vector<std::string>{});
    EXPECT_EQ(CountIn(file), 6);
}

// A save under another name asks nothing new, unless the name is another
// way to the drawing's own file.
TEST_F(DocumentSameFileTest, SaveUnderAnotherNameAsksOnlyForTheDrawingsOwnFile)
{
    const fs::path own = folder / "own.orv", other = folder / "other.orv", link = folder / "link.orv";
    SaveDrawing(own, 1);
    COrvikCadDoc doc;
    ASSERT_EQ(doc.OnOpenDocument(own), OpenResult::Ok);
    AddLines(doc, 2, 10);
    // Both files written by others since the drawing was read.
    SaveDrawing(own, 5);
    SaveDrawing(other, 7);
    notifier.answer = IDNO;
    EXPECT_EQ(doc.SaveDocument(other), SaveResult::Ok);
    EXPECT_TRUE(notifier.messages.empty());
    EXPECT_EQ(CountIn(other), 3);
    // The old file is no longer the drawing's.
    SaveDrawing(own, 4);
    AddLines(doc, 1, 20);
    EXPECT_EQ(doc.SaveDocument(other), SaveResult::Ok);
    EXPECT_TRUE(notifier.messages.empty());

    // Its own file changed, reached through a link.
    fs::create_symlink(other.filename(), link);
    SaveDrawing(other, 9);
    EXPECT_EQ(doc.SaveDocument(link), SaveResult::Failed);
    EXPECT_EQ(notifier.messages, std::vector<std::string>{Question(link)});
    EXPECT_EQ(CountIn(other), 9);
    EXPECT_EQ(CountIn(own), 4);
}

// A file whose save was cut off is put right when it is opened; that is
// part of the read, not another program's change.
TEST_F(DocumentSameFileTest, FileRecoveredAtOpenIsSavedWithoutAQuestion)
{
    // Enough lines that the file is overwritten in several pieces.
    constexpr int Lines = 30000;
    const fs::path plan = folder / "plan.orv", other = folder / "other.orv";
    {
        COrvikCadDoc doc;
        AddLines(doc, Lines);
        ASSERT_EQ(doc.SaveDocument(plan), SaveResult::Ok);
        // A second name makes the save write in place.
        fs::create_hard_link(plan, other);
        AddLines(doc, 1, 50);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            SetAtomicWriteStageHook(
                [](AtomicWriteStage stage) { if (stage == AtomicWriteStage::Overwriting) ::kill(::getpid(), SIGKILL); });
            doc.SaveDocument(plan);
            ::_exit(0);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status));
    }
    COrvikCadDoc doc;
    ASSERT_EQ(doc.OnOpenDocument(plan), OpenResult::Ok);
    ASSERT_EQ(notifier.messages.size(), 1u) << "the recovery was not reported";
    notifier.messages.clear();
    notifier.answer = IDNO;
    AddLines(doc, 1, 60);
    EXPECT_EQ(doc.SaveDocument(plan), SaveResult::Ok);
    EXPECT_EQ(notifier.messages, std::vector<std::string>{});
    EXPECT_EQ(CountIn(other), Count(doc));
}

namespace {

// Runs `during` once, the first time an open shows how far it has come:
// while the drawing is being built from what was read.
class HookedHost : public DocumentHost {
public:
    std::function<void()> during;
    bool RunDrawingInfoDialog(COrvikCadDoc&, DrawingInfo&) override { return false; }
    void ShowOpenProgress(int) override
    {
        if (!during) return;
        auto run = std::move(during);
        during = nullptr;
        run();
    }
};

// The host above for the while it lives, with the progress shown at once.
class HostInstalled {
public:
    explicit HostInstalled(DocumentHost& host) : host_(TheDocumentHost), delay_(OpenProgressDelay)
    {
        TheDocumentHost = &host;
        OpenProgressDelay = 0;
    }
    ~HostInstalled()
    {
        TheDocumentHost = host_;
        OpenProgressDelay = delay_;
    }
    HostInstalled(const HostInstalled&) = delete;
    HostInstalled& operator=(const HostInstalled&) = delete;

private:
    DocumentHost* host_;
    double delay_;
};

// What another program does to the file at one moment of this program's
// save, set by the test, run by the stage hook.
AtomicWriteStage LandAt = AtomicWriteStage::Renamed;
std::function<void()> Landing;

void LandHere(AtomicWriteStage stage)
{
    if (stage != LandAt || !Landing) return;
    auto run = std::move(Landing);
    Landing = nullptr;
    run();
}

} // namespace

// Another instance saves the file while this one builds the drawing it has
// read (after the read, before the open is done): the next save asks, as
// the drawing does not hold what the other saved. Through one name the
// other save puts a new file in place; through two it writes it in place.
TEST_F(DocumentSameFileTest, ASaveThatLandsWhileTheDrawingIsBuiltMakesTheNextSaveAsk)
{
    const fs::path file = folder / "plan.orv", second = folder / "second.orv";
    HookedHost host;
    HostInstalled installed(host);
    for (bool twoNames : {false, true}) {
        SCOPED_TRACE(twoNames ? "two names" : "one name");
        fs::remove(second);
        SaveDrawing(file, 3);
        if (twoNames) fs::create_hard_link(file, second);
        host.during = [&] {
            COrvikCadDoc other;
            AddLines(other, 7, 10);
            ASSERT_EQ(other.SaveDocument(file), SaveResult::Ok);
        };
        COrvikCadDoc doc;
        ASSERT_EQ(doc.OnOpenDocument(file), OpenResult::Ok);
        EXPECT_FALSE(host.during) << "the other save did not land";
        EXPECT_EQ(Count(doc), 3);
        notifier.messages.clear();
        notifier.answer = IDNO;
        EXPECT_EQ(doc.SaveDocument(file), SaveResult::Failed);
        EXPECT_EQ(notifier.messages, std::vector<std::string>{Question(file)});
        EXPECT_EQ(CountIn(file), 7) << "the other save was lost";
    }
}

// Another program puts its own file at the name the moment this program's
// save is done with it, before the save returns: the drawing's stamp is the
// file it wrote, so the next save asks.
TEST_F(DocumentSameFileTest, ASaveStampsTheFileItWroteNotTheOneAtTheNameAfter)
{
    const fs::path file = folder / "plan.orv", second = folder / "second.orv", theirs = folder / "theirs.orv";
    struct Case {
        const char* what;
        bool twoNames;           // the save writes in place
        AtomicWriteStage stage;  // the last one of the save
    } cases[] = {
        {"saved by rename", false, AtomicWriteStage::Renamed},
        {"saved in place", true, AtomicWriteStage::JournalRemoved},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove(second);
        SaveDrawing(file, 1);
        if (c.twoNames) fs::create_hard_link(file, second);
        SaveDrawing(theirs, 5);
        COrvikCadDoc doc;
        ASSERT_EQ(doc.OnOpenDocument(file), OpenResult::Ok);
        AddLines(doc, 2, 20);
        LandAt = c.stage;
        Landing = [&] { fs::rename(theirs, file); };
        SetAtomicWriteStageHook(LandHere);
        const SaveResult saved = doc.SaveDocument(file);
        SetAtomicWriteStageHook(nullptr);
        Landing = nullptr;
        ASSERT_EQ(saved, SaveResult::Ok);
        ASSERT_FALSE(fs::exists(theirs)) << "the other program's file did not land";
        notifier.messages.clear();
        notifier.answer = IDNO;
        AddLines(doc, 1, 30);
        EXPECT_EQ(doc.SaveDocument(file), SaveResult::Failed);
        EXPECT_EQ(notifier.messages, std::vector<std::string>{Question(file)});
        EXPECT_EQ(CountIn(file), 5) << "the other program's file was lost";
    }
}

namespace {

// Another program that takes the file's lock, tells the test so, keeps it a
// while, then writes bytes over the file where it is and lets the lock go:
// a child process, so that the lock is another's as it is for a real one.
class LockingWriter {
public:
    LockingWriter(const fs::path& file, const std::string& bytes, std::chrono::milliseconds hold)
    {
        int ready[2];
        if (::pipe(ready) != 0) return;
        pid_ = ::fork();
        if (pid_ == 0) {
            ::close(ready[0]);
            const int fd = ::open(file.c_str(), O_RDWR | O_CLOEXEC);
            if (fd < 0 || ::flock(fd, LOCK_EX) != 0) ::_exit(2);
            char c = 'x';
            if (::write(ready[1], &c, 1) != 1) ::_exit(3);
            ::usleep(static_cast<useconds_t>(hold.count() * 1000));
            const bool written = ::pwrite(fd, bytes.data(), bytes.size(), 0) == ssize_t(bytes.size()) &&
                                 ::ftruncate(fd, off_t(bytes.size())) == 0;
            ::_exit(written ? 0 : 4);
        }
        ::close(ready[1]);
        char c;
        holding_ = pid_ > 0 && ::read(ready[0], &c, 1) == 1;
        ::close(ready[0]);
    }
    ~LockingWriter() { Finish(); }
    bool Holding() const { return holding_; }
    // The child's exit: 0 when it wrote the file.
    int Finish()
    {
        if (pid_ > 0) {
            int status = 0;
            exit_ = ::waitpid(pid_, &status, 0) == pid_ && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            pid_ = -1;
        }
        return exit_;
    }

private:
    pid_t pid_ = -1;
    bool holding_ = false;
    int exit_ = -1;
};

// True when another open of file could take its lock now: the save holds
// none.
bool LockIsFree(const fs::path& file)
{
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return true;
    const bool free = ::flock(fd, LOCK_EX | LOCK_NB) == 0;
    ::close(fd);
    return free;
}

// A notifier that also looks at the file's lock whenever a question is
// shown.
class LockWatchingNotifier : public RecordingNotifier {
public:
    fs::path file;
    std::vector<bool> lockFree;
    int MessageBox(std::string_view text, std::string_view caption, unsigned how) override
    {
        lockFree.push_back(LockIsFree(file));
        return RecordingNotifier::MessageBox(text, caption, how);
    }
};

} // namespace

// Another program holds the file's lock when the drawing is saved, and
// rewrites the file before it lets go. The save waits for it, then finds
// the change under the lock and leaves the file as the other wrote it; the
// user is asked (with no lock held while the question is read), a no keeps
// the drawing modified, a yes saves it.
TEST_F(DocumentSameFileTest, ASaveThatWaitsForAnotherProgramsLockAsksAboutWhatItWrote)
{
    const fs::path file = folder / "plan.orv", second = folder / "second.orv", theirs = folder / "theirs.orv";
    SaveDrawing(theirs, 5);
    const std::string theirBytes = Bytes(theirs);
    LockWatchingNotifier watching;
    watching.file = file;
    SetNotifier(&watching);
    for (int answer : {IDNO, IDYES}) {
        SCOPED_TRACE(answer == IDNO ? "no" : "yes");
        fs::remove(second);
        SaveDrawing(file, 1);
        // A second name: the save goes in place, under the file's lock.
        fs::create_hard_link(file, second);
        COrvikCadDoc doc;
        ASSERT_EQ(doc.OnOpenDocument(file), OpenResult::Ok);
        AddLines(doc, 2, 20);
        watching.messages.clear();
        watching.lockFree.clear();
        watching.answer = answer;
        SaveResult saved;
        {
            LockingWriter other(file, theirBytes, std::chrono::milliseconds(400));
            ASSERT_TRUE(other.Holding());
            saved = doc.SaveDocument(file);
            ASSERT_EQ(other.Finish(), 0) << "the other program did not write";
        }
        EXPECT_EQ(watching.messages, std::vector<std::string>{Question(file)}) << "the other's change was not shown";
        EXPECT_EQ(watching.lockFree, std::vector<bool>{true}) << "the question was asked under the file's lock";
        if (answer == IDNO) {
            EXPECT_EQ(saved, SaveResult::Failed);
            EXPECT_EQ(Bytes(file), theirBytes) << "the other program's write was lost";
            EXPECT_TRUE(doc.modified);
        } else {
            EXPECT_EQ(saved, SaveResult::Ok);
            EXPECT_EQ(CountIn(file), Count(doc));
            EXPECT_FALSE(doc.modified);
        }
        EXPECT_EQ(Bytes(second), Bytes(file));
    }
    SetNotifier(&notifier);
}

// Another program puts its file at the name, or writes it in place, while
// the drawing is written out (before the save replaces the file): the save
// leaves it and asks; a yes saves over it, and the drawing's next save asks
// nothing.
TEST_F(DocumentSameFileTest, AFileChangedWhileTheDrawingIsWrittenOutIsNotReplacedUnseen)
{
    const fs::path file = folder / "plan.orv", second = folder / "second.orv", theirs = folder / "theirs.orv";
    struct Case {
        const char* what;
        bool twoNames; // the save goes in place
        bool byRename; // the other program puts a new file at the name
    } cases[] = {
        {"one name, replaced by rename", false, true},
        {"one name, rewritten in place", false, false},
        {"two names, rewritten in place", true, false},
        {"two names, the name given to another file", true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const fs::path& p : {file, second, theirs}) fs::remove(p);
        SaveDrawing(file, 1);
        if (c.twoNames) fs::create_hard_link(file, second);
        SaveDrawing(theirs, 5);
        const std::string theirBytes = Bytes(theirs);
        COrvikCadDoc doc;
        ASSERT_EQ(doc.OnOpenDocument(file), OpenResult::Ok);
        AddLines(doc, 2, 20);
        LandAt = AtomicWriteStage::Committing;
        Landing = [&] {
            if (c.byRename)
                fs::rename(theirs, file);
            else
                RewriteInPlace(file, theirBytes);
        };
        SetAtomicWriteStageHook(LandHere);
        notifier.messages.clear();
        notifier.answer = IDNO;
        const SaveResult saved = doc.SaveDocument(file);
        SetAtomicWriteStageHook(nullptr);
        EXPECT_FALSE(Landing) << "the other program did not act";
        Landing = nullptr;
        EXPECT_EQ(saved, SaveResult::Failed);
        EXPECT_EQ(notifier.messages, std::vector<std::string>{Question(file)});
        EXPECT_EQ(Bytes(file), theirBytes) << "the other program's file was lost";
        EXPECT_TRUE(doc.modified);
        EXPECT_TRUE(LeftoversOf(file).empty());

        notifier.messages.clear();
        notifier.answer = IDYES;
        EXPECT_EQ(doc.SaveDocument(file), SaveResult::Ok);
        EXPECT_EQ(notifier.messages, std::vector<std::string>{Question(file)});
        EXPECT_EQ(CountIn(file), Count(doc));
        notifier.messages.clear();
        AddLines(doc, 1, 30);
        EXPECT_EQ(doc.SaveDocument(file), SaveResult::Ok);
        EXPECT_TRUE(notifier.messages.empty());
    }
}

namespace {

// Asked when the name the user chose to save under holds, at the save,
// another file than the one the user saw there (or any, where there was
// none).
std::string ChosenQuestion(const fs::path& file)
{
    return file.string() +
           "\nは、保存先に選んだ後に、ほかのプログラムによって作られたか変更されています。\n"
           "上書き保存すると、そのファイルの内容は失われます。上書き保存しますか？";
}

} // namespace

// Two instances save new drawings to one new name at once: one instance's
// save is held at a stage of its commit while the other's runs whole. Never
// do both end saved: the one that finds the other's file asks (here the
// user keeps that file), or, where it meets the other's turn, waits and says
// the file is in use. With the file system's locks and without them.
TEST_F(DocumentSameFileTest, TwoSavesToOneNewNameNeverBothEndSaved)
{
    const fs::path file = folder / "new.orv";
    const std::chrono::milliseconds wait = AtomicWriteLockWait();
    SetAtomicWriteLockWait(std::chrono::milliseconds(300));
    // The settings file is there, so that the held save is the drawing's.
    { COrvikCadDoc first; }
    struct Case {
        const char* what;
        int flockRefusal;       // ENOLCK: a mount without locks
        AtomicWriteStage stage; // where the held instance's save stands
    } cases[] = {
        {"locks, before the turn", 0, AtomicWriteStage::Committing},
        {"locks, at the last moment", 0, AtomicWriteStage::Checked},
        {"no locks, before the turn", ENOLCK, AtomicWriteStage::Committing},
        {"no locks, at the last moment", ENOLCK, AtomicWriteStage::Checked},
    };
    // The held instance's answer: 0 saved, 2 asked as below and kept the
    // other's file, 1 anything else.
    enum { Saved = 0, Other = 1, AskedAndKept = 2 };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove(file);
        SetAtomicWriteFlockRefusal(c.flockRefusal);
        savetest::HeldSave held(c.stage, [&] {
            RecordingNotifier own;
            own.answer = IDNO;
            SetNotifier(&own);
            COrvikCadDoc first;
            AddLines(first, 3);
            const SaveResult saved = first.SaveDocument(file);
            ::_exit(saved == SaveResult::Ok                                                       ? Saved
                    : own.messages == std::vector<std::string>{ChosenQuestion(file)} && saved == SaveResult::Failed
                        ? AskedAndKept
                        : Other);
            return false;
        });
        ASSERT_TRUE(held.Reached());
        notifier.messages.clear();
        COrvikCadDoc second;
        AddLines(second, 7);
        const SaveResult secondSaved = second.SaveDocument(file);
        held.Release();
        const int first = held.Finish();
        SetAtomicWriteFlockRefusal(0);
        EXPECT_NE(first == Saved, secondSaved == SaveResult::Ok) << "both or neither ended saved";
        if (secondSaved == SaveResult::Ok) {
            EXPECT_EQ(first, AskedAndKept);
            EXPECT_EQ(CountIn(file), 7);
        } else {
            EXPECT_EQ(notifier.messages, std::vector<std::string>{FileInUseSaveMessage(file)});
            EXPECT_EQ(CountIn(file), 3);
        }
        EXPECT_TRUE(LeftoversOf(file).empty());
    }
    SetAtomicWriteLockWait(wait);
}

// A name the user chose to save over (not the drawing's own file), whose
// file another program writes after the user's word: while the save waits
// for the lock the other holds as it writes, or while the drawing is written
// out. The save asks; a no keeps what the other wrote, a yes saves over it.
TEST_F(DocumentSameFileTest, ASaveOverAnotherFileWrittenMeanwhileAsks)
{
    const fs::path other = folder / "other.orv", theirs = folder / "theirs.orv";
    SaveDrawing(theirs, 5);
    const std::string theirBytes = Bytes(theirs);
    struct Case {
        const char* what;
        bool duringTheWait;
    } cases[] = {{"written while the save waits", true}, {"written while the drawing is written out", false}};
    for (const Case& c : cases) {
        for (int answer : {IDNO, IDYES}) {
            SCOPED_TRACE(std::string(c.what) + (answer == IDNO ? ", no" : ", yes"));
            SaveDrawing(other, 1);
            COrvikCadDoc doc;
            AddLines(doc, 2, 20);
            notifier.messages.clear();
            notifier.answer = answer;
            SaveResult saved;
            if (c.duringTheWait) {
                LockingWriter writer(other, theirBytes, std::chrono::milliseconds(300));
                ASSERT_TRUE(writer.Holding());
                saved = doc.SaveDocument(other);
                ASSERT_EQ(writer.Finish(), 0) << "the other program did not write";
            } else {
                LandAt = AtomicWriteStage::Committing;
                Landing = [&] { RewriteInPlace(other, theirBytes); };
                SetAtomicWriteStageHook(LandHere);
                saved = doc.SaveDocument(other);
                SetAtomicWriteStageHook(nullptr);
                EXPECT_FALSE(Landing) << "the other program did not act";
                Landing = nullptr;
            }
            EXPECT_EQ(notifier.messages, std::vector<std::string>{ChosenQuestion(other)});
            if (answer == IDNO) {
                EXPECT_EQ(saved, SaveResult::Failed);
                EXPECT_EQ(Bytes(other), theirBytes) << "the other program's write was lost";
                EXPECT_TRUE(doc.modified);
            } else {
                EXPECT_EQ(saved, SaveResult::Ok);
                EXPECT_EQ(CountIn(other), 2);
            }
        }
    }
}
