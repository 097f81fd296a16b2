// A drawing's file saved by another program (another instance of this one)
// after the drawing read it is not overwritten without asking; a file only
// this drawing wrote is saved without a question.

#include "base/AtomicWrite.h"
#include "base/FileStamp.h"
#include "common/RecordingNotifier.h"
#include "common/ScratchFolder.h"
#include "model/Document.h"
#include "model/Notify.h"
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
