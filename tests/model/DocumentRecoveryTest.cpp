// A drawing whose save was killed while the file was written in place opens
// whole, and the user is told which content it holds.

#include "base/AtomicWrite.h"
#include "base/SaveTestSupport.h"
#include "common/RecordingNotifier.h"
#include "common/ScratchFolder.h"
#include "model/Document.h"
#include "model/Notify.h"
#include "model/SaveMessages.h"
#include "model/Settings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// What an open that could not have the file's lock says.
std::string InUse(const fs::path& file)
{
    return file.string() + "\nは、ほかのプログラムが使用しているため、開けませんでした。\n"
                           "しばらく待ってから、もう一度開いて下さい。";
}

class DocumentRecoveryTest : public ::testing::Test {
protected:
    ScratchFolder scratch{"orvik-docrecovery"};
    fs::path folder = scratch.path();
    RecordingNotifier notifier;

    void SetUp() override
    {
        DataFolder = (folder / "data").string();
        fs::create_directories(DataFolder);
        SettingsLoaded = 0;
        SetNotifier(&notifier);
        wait = AtomicWriteLockWait();
    }
    void TearDown() override
    {
        SetNotifier(nullptr);
        SetAtomicWriteLockWait(wait);
        SetAtomicWriteWaitHook(nullptr);
        SetAtomicWriteFlockRefusal(0);
    }
    std::chrono::milliseconds wait{};

    static void AddLines(COrvikCadDoc& doc, int count, double y)
    {
        const int16_t codes[] = {10, 20, 11, 22};
        for (int i = 0; i < count; ++i) {
            const double values[] = {double(i), y, double(i) + 0.5, y + 1};
            ASSERT_EQ(doc.AddEntity({20, 0, 0, 0, 4}, codes, 0, values), 0);
        }
    }
    // A drawing of `lines` lines saved as plan and given the second name
    // other; then a line added and saved by a process that is killed while
    // it writes the file.
    static void KilledSaveOfLinkedDrawing(const fs::path& plan, const fs::path& other, int lines)
    {
        COrvikCadDoc doc;
        AddLines(doc, lines, 0);
        ASSERT_TRUE(doc.OnSaveDocument(plan));
        fs::create_hard_link(plan, other);
        AddLines(doc, 1, 50);
        ASSERT_TRUE(savetest::SaveKilledAt(AtomicWriteStage::Overwriting, [&] { doc.OnSaveDocument(plan); }));
    }
    static int Count(const COrvikCadDoc& doc)
    {
        int n = 0;
        for (CEntity* e = doc.list.first; e; e = e->next) ++n;
        return n;
    }
};

} // namespace

TEST_F(DocumentRecoveryTest, DrawingWhoseSaveWasKilledOpensWholeWithAWord)
{
    // Enough lines that the file is overwritten in several pieces.
    constexpr int Lines = 30000;
    const fs::path plan = folder / "plan.orv", other = folder / "other.orv";
    enum class Damage { None, NewContent };
    for (Damage damage : {Damage::None, Damage::NewContent}) {
        fs::remove(plan);
        fs::remove(other);
        ASSERT_NO_FATAL_FAILURE(KilledSaveOfLinkedDrawing(plan, other, Lines));
        if (damage == Damage::NewContent) {
            const std::string prefix = AtomicWriteTemporaryPrefix(plan);
            for (const auto& e : fs::directory_iterator(folder)) {
                const std::string name = e.path().filename().string();
                if (name.rfind(prefix, 0) == 0 && name.find("-backup-") == std::string::npos &&
                    name.find("-journal-") == std::string::npos)
                    fs::resize_file(e.path(), fs::file_size(e.path()) - 1); // its last byte lost
            }
        }
        notifier.messages.clear();
        COrvikCadDoc doc;
        ASSERT_EQ(doc.OnOpenDocument(other), OpenResult::Ok);
        const std::string said = other.string() + "\nの前回の保存は、途中で中断されていました。\n";
        if (damage == Damage::None) {
            EXPECT_EQ(notifier.messages,
                      std::vector<std::string>{said + "図面を、中断された保存の後の内容（保存しようとした内容）に戻しました。"});
            EXPECT_EQ(Count(doc), Lines + 1);
        } else {
            EXPECT_EQ(notifier.messages,
                      std::vector<std::string>{said + "保存しようとした内容が残っていなかったため、図面を、中断された保存の前の内容に戻しました。"});
            EXPECT_EQ(Count(doc), Lines);
        }
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(folder)) names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        EXPECT_EQ(names, (std::vector<std::string>{"data", "other.orv", "plan.orv"}));
    }
}

TEST_F(DocumentRecoveryTest, WhatCouldNotBePutBackIsNamed)
{
    const fs::path temporary = folder / ".plan.orv.orvik-0123456789abcdef-12-ABCDEF",
                   backup = folder / ".plan.orv.orvik-0123456789abcdef-backup-12-ABCDEF",
                   journal = folder / ".plan.orv.orvik-0123456789abcdef-journal-12-ABCDEF";
    const std::string file = (folder / "plan.orv").string();
    const std::string cut = "、途中で中断されていました。\n";
    const std::string untilRemoved = "\nこれらのファイルを削除するまで、図面を開くたびにこのことをお知らせします。";
    struct Case {
        SaveRecoveryOutcome outcome;
        bool whole; // both copies
        std::string text;
    };
    // Each file is named with what it holds, and where the hidden files are.
    const std::string roles = "\n" + temporary.string() + "\n（保存しようとした内容。完全とは限りません）\n" +
                              backup.string() + "\n（保存の前の内容。完全とは限りません）\n" + journal.string() +
                              "\n（保存の記録）";
    const std::string hidden = "\nこれらは名前が「.」で始まる隠しファイルで、フォルダー\n" + folder.string() + "\nにあります。";
    const Case cases[] = {
        {SaveRecoveryOutcome::NotRestored, false,
         file + "\nの前回の保存は" + cut + "保存の前の内容も後の内容も元に戻せなかったため、図面が壊れている可能性があります。" +
             "\n保存の途中で作られた次のファイルを、そのまま残してあります。" + roles + hidden + untilRemoved},
        {SaveRecoveryOutcome::ChangedSince, true,
         file + "\nの以前の保存は" + cut + "図面はその後に変更されているため、元に戻していません。\n" +
             "保存しようとした内容は、次のファイルに残っています。\n" + temporary.string() +
             "\n保存の前の内容は、次のファイルに残っています。\n" + backup.string() +
             "\n保存の途中で作られた次のファイルも、そのまま残してあります。\n" + journal.string() + "\n（保存の記録）" +
             hidden + untilRemoved},
        {SaveRecoveryOutcome::Unreadable, false,
         file + "\nの前回の保存は" + cut + "保存の記録が読めないため、図面を元に戻していません。図面が壊れている可能性があります。" +
             "\n保存の途中で作られた次のファイルを、そのまま残してあります。" + roles + hidden + untilRemoved},
        {SaveRecoveryOutcome::Busy, false, InUse(folder / "plan.orv")},
    };
    for (const Case& c : cases) {
        SaveRecovery r;
        r.file = folder / "plan.orv";
        r.outcome = c.outcome;
        if (c.outcome != SaveRecoveryOutcome::Busy) r.kept = {temporary, backup, journal};
        if (c.whole) {
            r.newCopy = temporary;
            r.oldCopy = backup;
        }
        EXPECT_EQ(InterruptedSaveMessage(r), c.text);
    }
}

// The open of a file another program holds says it is in use, with the
// warning a save that meets it gives: whether that program is another
// instance half-way through a save or only holds the file.
TEST_F(DocumentRecoveryTest, AnOpenWhileAnotherInstanceSavesReadsTheWholeDrawingOrNothing)
{
    SetAtomicWriteLockWait(std::chrono::milliseconds(200));
    const fs::path plan = folder / "plan.orv", other = folder / "other.orv";
    {
        COrvikCadDoc doc;
        AddLines(doc, 20000, 0);
        ASSERT_TRUE(doc.OnSaveDocument(plan));
    }
    fs::create_hard_link(plan, other);
    {
        // The other instance is half-way through writing a larger drawing.
        savetest::HeldSave save(AtomicWriteStage::Overwriting, [&] {
            COrvikCadDoc doc;
            AddLines(doc, 30000, 0);
            return doc.OnSaveDocument(plan);
        });
        ASSERT_TRUE(save.Reached());
        notifier.messages.clear();
        notifier.flags.clear();
        COrvikCadDoc doc;
        EXPECT_EQ(doc.OnOpenDocument(other), OpenResult::Failed);
        EXPECT_EQ(notifier.messages, std::vector<std::string>{InUse(other)});
        EXPECT_EQ(notifier.flags, std::vector<unsigned>{MB_OK | MB_ICONEXCLAMATION});
        EXPECT_EQ(Count(doc), 0);
        save.Release();
        EXPECT_EQ(save.Finish(), 0);
    }
    COrvikCadDoc doc;
    ASSERT_EQ(doc.OnOpenDocument(other), OpenResult::Ok);
    EXPECT_EQ(Count(doc), 30000);
    {
        // Another program only holds it, and writes nothing.
        savetest::Holder holder(plan, LOCK_EX);
        ASSERT_TRUE(holder.Holding());
        notifier.messages.clear();
        notifier.flags.clear();
        COrvikCadDoc held;
        EXPECT_EQ(held.OnOpenDocument(plan), OpenResult::Failed);
        EXPECT_EQ(notifier.messages, std::vector<std::string>{InUse(plan)});
        EXPECT_EQ(notifier.flags, std::vector<unsigned>{MB_OK | MB_ICONEXCLAMATION});
        EXPECT_EQ(Count(held), 0);
    }
}

TEST_F(DocumentRecoveryTest, ASaveOfADrawingAnotherProgramHoldsSaysSoAndKeepsTheEdits)
{
    SetAtomicWriteLockWait(std::chrono::milliseconds(200));
    const fs::path plan = folder / "plan.orv", other = folder / "other.orv";
    COrvikCadDoc doc;
    AddLines(doc, 10, 0);
    ASSERT_TRUE(doc.OnSaveDocument(plan));
    fs::create_hard_link(plan, other);
    const std::string before = savetest::Read(plan);
    AddLines(doc, 1, 5);
    ASSERT_TRUE(doc.modified);
    {
        savetest::Holder holder(plan, LOCK_SH);
        ASSERT_TRUE(holder.Holding());
        notifier.messages.clear();
        EXPECT_FALSE(doc.OnSaveDocument(plan));
        EXPECT_EQ(notifier.messages, std::vector<std::string>{FileInUseSaveMessage(plan)});
        EXPECT_TRUE(doc.modified);
        EXPECT_TRUE(savetest::Read(plan) == before);
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(folder)) names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        EXPECT_EQ(names, (std::vector<std::string>{"data", "other.orv", "plan.orv"}));
    }
    EXPECT_TRUE(doc.OnSaveDocument(plan));
    EXPECT_FALSE(doc.modified);
}

TEST_F(DocumentRecoveryTest, AnOpenThatCannotSettleAKilledSaveOpensNothingAndSaysTheFileIsInUse)
{
    SetAtomicWriteLockWait(std::chrono::milliseconds(200));
    const fs::path plan = folder / "plan.orv", other = folder / "other.orv";
    ASSERT_NO_FATAL_FAILURE(KilledSaveOfLinkedDrawing(plan, other, 20000));
    {
        savetest::Holder holder(plan, LOCK_SH);
        ASSERT_TRUE(holder.Holding());
        notifier.messages.clear();
        COrvikCadDoc doc;
        EXPECT_EQ(doc.OnOpenDocument(other), OpenResult::Failed);
        EXPECT_EQ(notifier.messages, std::vector<std::string>{InUse(other)});
        EXPECT_EQ(Count(doc), 0);
    }
    // Once the other program lets go, the next open settles it.
    notifier.messages.clear();
    COrvikCadDoc doc;
    ASSERT_EQ(doc.OnOpenDocument(other), OpenResult::Ok);
    EXPECT_EQ(Count(doc), 20001);
    ASSERT_EQ(notifier.messages.size(), 1u);
}

namespace {

int LockWaits = 0;

void CountWait(bool waiting, const std::filesystem::path&)
{
    if (waiting) ++LockWaits;
}

} // namespace

// A killed save whose copies are kept, as the file was saved by another
// program since, is told of at every open; while a backup program reads
// the file (holding its lock shared), the drawing still opens at once.
TEST_F(DocumentRecoveryTest, ADrawingWhoseKilledSaveIsKeptOpensAtOnceWhileAnotherProgramReadsIt)
{
    SetAtomicWriteLockWait(std::chrono::milliseconds(200));
    const fs::path plan = folder / "plan.orv", other = folder / "other.orv";
    ASSERT_NO_FATAL_FAILURE(KilledSaveOfLinkedDrawing(plan, other, 20000));
    // Another program writes a drawing of its own over the file.
    {
        COrvikCadDoc theirs;
        AddLines(theirs, 10, 0);
        std::vector<uint8_t> bytes;
        ASSERT_EQ(theirs.StoreDrawingImage(bytes), 0);
        savetest::Put(plan, std::string(bytes.begin(), bytes.end()));
    }
    const std::string kept = "図面はその後に変更されているため、元に戻していません。";
    LockWaits = 0;
    SetAtomicWriteWaitHook(CountWait);
    for (int open = 0; open < 2; ++open) {
        // The second time with a reader holding the file.
        const int reader = open == 0 ? -1 : ::open(plan.c_str(), O_RDONLY | O_CLOEXEC);
        if (open > 0) {
            ASSERT_EQ(::flock(reader, LOCK_SH | LOCK_NB), 0);
        }
        notifier.messages.clear();
        notifier.flags.clear();
        COrvikCadDoc doc;
        EXPECT_EQ(doc.OnOpenDocument(other), OpenResult::Ok) << "open " << open;
        EXPECT_EQ(Count(doc), 10) << "open " << open;
        ASSERT_EQ(notifier.messages.size(), 1u) << "open " << open;
        EXPECT_NE(notifier.messages[0].find(kept), std::string::npos) << notifier.messages[0];
        EXPECT_EQ(notifier.flags, std::vector<unsigned>{MB_OK | MB_ICONEXCLAMATION});
        if (reader >= 0) ::close(reader);
    }
    EXPECT_EQ(LockWaits, 0) << "an open waited for the reader";
}

// Without file-system locks, what a save on another computer left stands in
// the way of the drawing: it is never taken for what a dead save left, the
// open and the save wait and give up, and their messages name the markers
// and that save's files, with what the user may remove once that save has
// surely ended. Once they are removed as told, the drawing opens whole.
TEST_F(DocumentRecoveryTest, WhatASaveOnAnotherComputerLeftIsNamedInTheOpensAndTheSavesMessage)
{
    SetAtomicWriteLockWait(std::chrono::milliseconds(200));
    SetAtomicWriteFlockRefusal(ENOLCK);
    // The data folder, as the program sets it, keeps the marker of the
    // file's inode.
    savetest::OwnSpareFolder spare(DataFolder);
    const fs::path plan = folder / "plan.orv", other = folder / "other.orv";
    struct Case {
        AtomicWriteStage stage;
        const char* roles[3];
    };
    const Case cases[] = {
        // Killed before it copied anything: the file is untouched.
        {AtomicWriteStage::Marked, {"（保存しようとした内容。完全とは限りません）"}},
        // Killed while it overwrote the file: it may be half-written.
        {AtomicWriteStage::Overwriting,
         {"（保存しようとした内容。完全とは限りません）", "（保存の前の内容。完全とは限りません）", "（保存の記録）"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(savetest::NameOf(c.stage));
        fs::remove(plan);
        fs::remove(other);
        {
            COrvikCadDoc doc;
            AddLines(doc, 20000, 0);
            ASSERT_TRUE(doc.OnSaveDocument(plan));
            fs::create_hard_link(plan, other);
            AddLines(doc, 1, 50);
            ASSERT_TRUE(savetest::SaveKilledAt(c.stage, [&] {
                SetAtomicWriteMaker("0123456789abcdef/another-host", "another-boot", "");
                doc.OnSaveDocument(plan);
            }));
        }
        const bool journal = c.stage == AtomicWriteStage::Overwriting;
        const std::vector<std::string> left = savetest::LeftoversOf(folder, plan);
        ASSERT_EQ(left.size(), journal ? 3u : 1u);
        struct stat st {};
        ASSERT_EQ(::stat(plan.c_str(), &st), 0);
        const fs::path markers[] = {savetest::MarkerOf(folder, plan),
                                    fs::path(DataFolder) / (".orvik-inode-" + std::to_string(st.st_dev) + "-" +
                                                            std::to_string(st.st_ino) + ".lock")};
        std::string files;
        for (const fs::path& m : markers) files += "\n" + m.string() + "\n（保存中の印）";
        for (std::size_t i = 0; i < left.size(); ++i) files += "\n" + (folder / left[i]).string() + "\n" + c.roles[i];
        auto told = [&](bool forSave) {
            std::string text = "\nほかのコンピューター（またはコンテナーなど、このコンピューターの別の環境）で、このファイルの保存が終わっていない可能性があります。"
                               "その保存の次のファイルが残っています。" +
                               files + "\nこれらは名前が「.」で始まる隠しファイルです。" +
                               "\nその保存が終わっていないときは、これらのファイルを削除しないで下さい。";
            if (journal)
                return text + "保存したプログラムが終了していることが確かなときは、保存中の印のファイル\n" +
                       markers[0].string() + "\n" + markers[1].string() +
                       "\nだけを削除して下さい。次に開くか保存するときに、残りのファイルからファイルを元に戻します。";
            return text + "保存したプログラムが終了していることが確かなときは、これらのファイルを削除して下さい。" +
                   (forSave ? "保存できるようになります。" : "開けるようになります。") +
                   "その保存は、まだファイルを変更していません。";
        };
        const std::string before = savetest::Read(plan);
        notifier.messages.clear();
        notifier.flags.clear();
        {
            COrvikCadDoc doc;
            EXPECT_EQ(doc.OnOpenDocument(plan), OpenResult::Failed);
            EXPECT_EQ(Count(doc), 0);
        }
        {
            COrvikCadDoc doc;
            AddLines(doc, 3, 0);
            EXPECT_FALSE(doc.OnSaveDocument(other));
            EXPECT_TRUE(doc.modified);
        }
        EXPECT_EQ(notifier.messages,
                  (std::vector<std::string>{
                      InUse(plan) + told(false),
                      other.string() + "\nは、ほかのプログラムが使用しているため、保存できませんでした。"
                                       "ファイルは変更していません。\nしばらく待ってから、もう一度保存して下さい。" +
                          told(true)}));
        EXPECT_EQ(notifier.flags, (std::vector<unsigned>{MB_OK | MB_ICONEXCLAMATION, MB_OK | MB_ICONEXCLAMATION}));
        EXPECT_TRUE(savetest::Read(plan) == before);
        EXPECT_EQ(savetest::LeftoversOf(folder, plan), left);
        // Removed as told: the markers alone where the journal puts the
        // drawing back, else all.
        for (const fs::path& m : markers) fs::remove(m);
        if (!journal)
            for (const std::string& name : left) fs::remove(folder / name);
        COrvikCadDoc doc;
        EXPECT_EQ(doc.OnOpenDocument(plan), OpenResult::Ok);
        EXPECT_EQ(Count(doc), journal ? 20001 : 20000);
        EXPECT_TRUE(savetest::LeftoversOf(folder, plan).empty());
    }
}
