#include "base/AtomicWrite.h"
#include "base/FileStamp.h"
#include "SaveTestSupport.h"
#include "common/ScratchFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;
using namespace savetest;

namespace {

class AtomicWriteTest : public ::testing::Test {
protected:
    ScratchFolder scratch{"orvik-atomic"};
    const fs::path folder = scratch.path();

    static struct stat Stat(const fs::path& p)
    {
        struct stat st {};
        EXPECT_EQ(::stat(p.c_str(), &st), 0) << p;
        return st;
    }
    static unsigned Mode(const fs::path& p)
    {
        struct stat st {};
        EXPECT_EQ(::stat(p.c_str(), &st), 0) << p;
        return st.st_mode & 07777;
    }
};

// Keeps writes beyond `bytes` from succeeding while it lives.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        ::getrlimit(RLIMIT_FSIZE, &old_);
        oldHandler_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = old_;
        limit.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit()
    {
        ::setrlimit(RLIMIT_FSIZE, &old_);
        std::signal(SIGXFSZ, oldHandler_);
    }

private:
    rlimit old_{};
    void (*oldHandler_)(int) = nullptr;
};

} // namespace

TEST_F(AtomicWriteTest, ReplacedFileKeepsItsModeAndNewFileTakesTheUmask)
{
    struct Case {
        unsigned before;
        unsigned after;
    };
    const mode_t mask = ::umask(022);
    ::umask(mask);
    const Case cases[] = {
        {0600, 0600}, {0640, 0640}, {0644, 0644}, {0755, 0755}, {0660, 0660}, {0, 0666 & ~mask},
    };
    for (const Case& c : cases) {
        const fs::path target = folder / ("drawing-" + std::to_string(c.before) + ".orv");
        if (c.before != 0) {
            Put(target, "old");
            ASSERT_EQ(::chmod(target.c_str(), c.before), 0);
        }
        EXPECT_EQ(WriteFileAtomically(target, std::string_view("new content")), AtomicWriteResult::Ok);
        EXPECT_EQ(Read(target), "new content");
        EXPECT_EQ(Mode(target), c.after) << std::oct << c.before;
    }
    EXPECT_EQ(Names(folder).size(), std::size(cases)) << "a temporary was left";
}

TEST_F(AtomicWriteTest, LinkIsFollowedAndStaysALink)
{
    struct Case {
        const char* name;
        bool absolute;
        int hops;
    };
    const Case cases[] = {{"relative", false, 1}, {"absolute", true, 1}, {"chain", false, 2}};
    for (const Case& c : cases) {
        const fs::path real = folder / "real" / (std::string(c.name) + ".orv");
        fs::create_directories(real.parent_path());
        Put(real, "old drawing");
        ASSERT_EQ(::chmod(real.c_str(), 0600), 0);
        fs::path linkFolder = folder / "links";
        fs::create_directories(linkFolder);
        fs::path pointsTo = c.absolute ? real : fs::path("..") / "real" / real.filename();
        fs::path link = linkFolder / (std::string(c.name) + "-1.orv");
        fs::create_symlink(pointsTo, link);
        for (int hop = 1; hop < c.hops; ++hop) {
            fs::path next = linkFolder / (std::string(c.name) + "-" + std::to_string(hop + 1) + ".orv");
            fs::create_symlink(link.filename(), next);
            link = next;
        }

        AtomicWrite w(link);
        ASSERT_TRUE(w.IsOpen()) << c.name;
        EXPECT_EQ(fs::weakly_canonical(w.Target()), fs::weakly_canonical(real)) << c.name;
        // The temporary sits beside the real file, so the rename never crosses a file system.
        EXPECT_EQ(fs::weakly_canonical(w.TemporaryPath().parent_path()), fs::weakly_canonical(real.parent_path()));
        w.Write(std::string_view("new drawing"));
        ASSERT_EQ(w.Commit(), AtomicWriteResult::Ok) << c.name;

        EXPECT_TRUE(fs::is_symlink(link)) << c.name;
        EXPECT_EQ(Read(real), "new drawing") << c.name;
        EXPECT_EQ(Read(link), "new drawing") << c.name;
        EXPECT_EQ(Mode(real), 0600u) << c.name;
    }
    EXPECT_EQ(Names(folder / "real").size(), std::size(cases));
}

TEST_F(AtomicWriteTest, FileWithoutWriteBitsIsNotReplaced)
{
    for (unsigned mode : {0444u, 0400u, 0555u, 0u}) {
        const fs::path target = folder / ("protected-" + std::to_string(mode) + ".orv");
        Put(target, "kept");
        ASSERT_EQ(::chmod(target.c_str(), mode), 0);
        EXPECT_TRUE(IsWriteProtectedFile(target));
        AtomicWrite w(target);
        EXPECT_FALSE(w.IsOpen());
        EXPECT_EQ(w.Status(), AtomicWriteResult::WriteProtected);
        EXPECT_FALSE(w.Write(std::string_view("replacement")));
        EXPECT_EQ(w.Commit(), AtomicWriteResult::WriteProtected) << std::oct << mode;
        ASSERT_EQ(::chmod(target.c_str(), 0600), 0);
        EXPECT_EQ(Read(target), "kept");
        ASSERT_EQ(::chmod(target.c_str(), mode), 0);
        EXPECT_EQ(Mode(target), mode);
    }
    EXPECT_EQ(Names(folder).size(), 4u) << "a temporary was left";
    EXPECT_FALSE(IsWriteProtectedFile(folder / "missing.orv"));
}

TEST_F(AtomicWriteTest, FileWeMayNotWriteIsNotReplaced)
{
    if (::geteuid() == 0) GTEST_SKIP() << "runs as root, who may write every file; run as an ordinary user";
    // Writable by the group only: we own it but may not write it.
    const fs::path target = folder / "group-only.orv";
    Put(target, "kept");
    ASSERT_EQ(::chmod(target.c_str(), 0464), 0);
    EXPECT_EQ(WriteFileAtomically(target, std::string_view("replacement")), AtomicWriteResult::WriteProtected);
    EXPECT_EQ(Mode(target), 0464u);
    ASSERT_EQ(::chmod(target.c_str(), 0644), 0);
    EXPECT_EQ(Read(target), "kept");
    EXPECT_EQ(Names(folder), std::vector<std::string>{"group-only.orv"});
}

TEST_F(AtomicWriteTest, FailedWriteLeavesTheOldFileAndNoTemporary)
{
    const fs::path target = folder / "drawing.orv";
    std::string old;
    for (int i = 0; i < 3000; ++i) old += static_cast<char>(i * 7 + 3);
    Put(target, old);
    {
        FileSizeLimit limit(8192);
        AtomicWrite w(target);
        ASSERT_TRUE(w.IsOpen());
        EXPECT_FALSE(w.Write(std::string(200000, 'x')));
        EXPECT_NE(w.Error(), 0);
        EXPECT_EQ(w.Commit(), AtomicWriteResult::Failed);
    }
    EXPECT_EQ(Read(target), old);
    EXPECT_EQ(Names(folder), std::vector<std::string>{"drawing.orv"});

    // Abandoned without a commit, and a target that is a folder or lies in no folder.
    {
        AtomicWrite w(target);
        w.Write(std::string_view("half"));
    }
    EXPECT_EQ(Read(target), old);
    EXPECT_EQ(WriteFileAtomically(folder, std::string_view("x")), AtomicWriteResult::Failed);
    EXPECT_EQ(WriteFileAtomically(folder / "no" / "such" / "x.orv", std::string_view("x")), AtomicWriteResult::Failed);
    EXPECT_EQ(Names(folder), std::vector<std::string>{"drawing.orv"});
}

TEST_F(AtomicWriteTest, TemporariesAreUniqueHiddenAndNamedAfterTheTarget)
{
    const fs::path target = folder / "plan.orv";
    AtomicWrite first(target);
    AtomicWrite second(target);
    ASSERT_TRUE(first.IsOpen());
    ASSERT_TRUE(second.IsOpen());
    EXPECT_NE(first.TemporaryPath(), second.TemporaryPath());
    const std::string prefix = AtomicWriteTemporaryPrefix(target);
    EXPECT_EQ(prefix.front(), '.');
    for (const AtomicWrite* w : {&first, &second}) {
        const std::string name = w->TemporaryPath().filename().string();
        EXPECT_EQ(name.rfind(prefix, 0), 0u) << name;
        EXPECT_EQ(w->TemporaryPath().parent_path(), folder);
    }
    first.Write(std::string_view("first"));
    second.Write(std::string_view("second"));
    EXPECT_EQ(first.Commit(), AtomicWriteResult::Ok);
    EXPECT_EQ(second.Commit(), AtomicWriteResult::Ok);
    EXPECT_EQ(Read(target), "second");
    EXPECT_EQ(Names(folder), std::vector<std::string>{"plan.orv"});

    // A name as long as a file name may be still saves.
    const fs::path longName = folder / (std::string(250, 'n') + ".orv");
    EXPECT_EQ(WriteFileAtomically(longName, std::string_view("long")), AtomicWriteResult::Ok);
    EXPECT_EQ(Read(longName), "long");
}

TEST_F(AtomicWriteTest, TemporaryOfAKilledSaveGoesAtTheNextSave)
{
    const fs::path target = folder / "plan.orv";
    Put(target, "old");
    const std::string prefix = AtomicWriteTemporaryPrefix(target);

    // A save killed half-way leaves its partial temporary behind.
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        AtomicWrite w(target);
        w.Write(std::string(100000, 'p'));
        ::kill(::getpid(), SIGKILL);
        ::_exit(1);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status));
    ASSERT_EQ(Names(folder).size(), 2u);
    EXPECT_EQ(Read(target), "old");

    // What is left alone: another drawing's temporary, a temporary of a
    // process still running, one made in another run of a machine (another
    // computer, another pid namespace: its number means nothing here), one
    // whose name does not say where it was made (an earlier version's), and
    // files of the user that merely look alike. What goes besides: the
    // temporary of a save of this run whose process is gone, and one that
    // is more than a day old, wherever it was made.
    const long dead = static_cast<long>(DeadProcess());
    const std::string elsewhere = std::to_string(dead) + "-0123456789ab-";
    const std::vector<std::string> kept = {
        AtomicWriteTemporaryPrefix(folder / "other.orv") + OwnedBy(dead) + "ABCDEF",
        prefix + OwnedBy(::getppid()) + "ABCDEF",
        prefix + elsewhere + "ABCDEF",
        prefix + std::to_string(dead) + "-ABCDEF",
        prefix + OwnedBy(dead) + "ABC",
        prefix + "x" + OwnedBy(dead) + "ABCDEF",
        "plan.orv.orvtmp",
        "plan.orv.tmp",
    };
    for (const std::string& name : kept) Put(folder / name, "keep");
    Put(folder / (prefix + OwnedBy(dead) + "QWERTY"), "stale");
    const fs::path dayOld = folder / (prefix + elsewhere + "DAYOLD");
    Put(dayOld, "stale");
    fs::last_write_time(dayOld, fs::last_write_time(dayOld) - std::chrono::hours(25));

    EXPECT_EQ(WriteFileAtomically(target, std::string_view("new")), AtomicWriteResult::Ok);
    EXPECT_EQ(Read(target), "new");
    std::vector<std::string> expected = kept;
    expected.push_back("plan.orv");
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(Names(folder), expected);
}

TEST_F(AtomicWriteTest, HardLinkedFileIsWrittenInPlaceAndEveryNameSeesTheSave)
{
    // Saved through either name: a rename would leave the other name with
    // the old drawing.
    for (const char* through : {"plan.orv", "copy-of-plan.orv"}) {
        const fs::path plan = folder / "plan.orv", other = folder / "copy-of-plan.orv";
        fs::remove(plan);
        fs::remove(other);
        Put(plan, "old drawing");
        ASSERT_EQ(::chmod(plan.c_str(), 0640), 0);
        fs::create_hard_link(plan, other);
        const ino_t inode = Stat(plan).st_ino;

        const std::string saved = std::string("new drawing saved through ") + through;
        AtomicWrite w(folder / through);
        ASSERT_TRUE(w.IsOpen());
        EXPECT_TRUE(w.InPlace());
        w.Write(std::string_view(saved));
        EXPECT_EQ(Read(plan), "old drawing") << "nothing is touched before the commit";
        ASSERT_EQ(w.Commit(), AtomicWriteResult::Ok) << through;
        for (const fs::path& name : {plan, other}) {
            EXPECT_EQ(Read(name), saved) << name;
            EXPECT_EQ(Stat(name).st_ino, inode) << name;
            EXPECT_EQ(Stat(name).st_nlink, 2u) << name;
            EXPECT_EQ(Mode(name), 0640u) << name;
        }
        // A shorter content leaves no tail of the longer one.
        EXPECT_EQ(WriteFileAtomically(other, std::string_view("short")), AtomicWriteResult::Ok);
        EXPECT_EQ(Read(plan), "short");
        EXPECT_EQ(Names(folder), (std::vector<std::string>{"copy-of-plan.orv", "plan.orv"})) << "a temporary or backup was left";
    }
    // A file of one name is still replaced by a rename.
    Put(folder / "single.orv", "old");
    const ino_t before = Stat(folder / "single.orv").st_ino;
    AtomicWrite w(folder / "single.orv");
    EXPECT_FALSE(w.InPlace());
    w.Write(std::string_view("new"));
    ASSERT_EQ(w.Commit(), AtomicWriteResult::Ok);
    EXPECT_NE(Stat(folder / "single.orv").st_ino, before);
}

TEST_F(AtomicWriteTest, FailedWriteInPlacePutsTheOldContentBack)
{
    const fs::path plan = folder / "plan.orv", other = folder / "other.orv";
    std::string old;
    for (int i = 0; i < 3000; ++i) old += static_cast<char>(i * 7 + 3);
    Put(plan, old);
    fs::create_hard_link(plan, other);
    AtomicWrite w(plan);
    ASSERT_TRUE(w.InPlace());
    ASSERT_TRUE(w.Write(std::string(200000, 'x')));
    {
        // The new content is made; writing it over the file fails half-way.
        FileSizeLimit limit(8192);
        EXPECT_EQ(w.Commit(), AtomicWriteResult::Failed);
    }
    EXPECT_NE(w.Error(), 0);
    EXPECT_EQ(Read(plan), old);
    EXPECT_EQ(Read(other), old);
    EXPECT_EQ(Stat(plan).st_nlink, 2u);
    EXPECT_EQ(Names(folder), (std::vector<std::string>{"other.orv", "plan.orv"}));
}

TEST_F(AtomicWriteTest, WritableFileInAFolderWeMayNotWriteIsWrittenInPlace)
{
    // The folders are opened to the ordinary user the save runs as; the
    // folder of the drawing is then closed to it.
    ASSERT_EQ(::chmod(folder.c_str(), 0755), 0);
    const fs::path locked = folder / "locked", spare = folder / "spare";
    fs::create_directories(locked);
    fs::create_directories(spare);
    ASSERT_EQ(::chmod(spare.c_str(), 0777), 0);
    const fs::path drawing = locked / "a.orv";
    Put(drawing, "the old drawing, somewhat longer than the new one");
    ASSERT_EQ(::chmod(drawing.c_str(), 0666), 0);
    ASSERT_EQ(::chmod(locked.c_str(), 0555), 0);
    const uid_t owner = Stat(drawing).st_uid;

    enum : int { Saved = 1, NewFileRefused = 2, SpareLeftEmpty = 4 };
    const int outcome = RunAsOrdinaryUser([&] {
        SetAtomicWriteSpareFolder(spare);
        int result = 0;
        if (WriteFileAtomically(drawing, std::string_view("new drawing")) == AtomicWriteResult::Ok) result |= Saved;
        // A file that is not there yet cannot be made in such a folder.
        AtomicWrite fresh(locked / "b.orv");
        fresh.Write(std::string_view("x"));
        if (fresh.Commit() == AtomicWriteResult::Failed && fresh.Error() == EACCES) result |= NewFileRefused;
        if (fs::is_empty(spare)) result |= SpareLeftEmpty;
        return result;
    });
    ASSERT_GE(outcome, 0) << "the save did not run";
    EXPECT_EQ(outcome, Saved | NewFileRefused | SpareLeftEmpty);
    EXPECT_EQ(Read(drawing), "new drawing");
    EXPECT_EQ(Mode(drawing), 0666u);
    EXPECT_EQ(Stat(drawing).st_uid, owner);
    EXPECT_EQ(Names(locked), std::vector<std::string>{"a.orv"});
    ASSERT_EQ(::chmod(locked.c_str(), 0755), 0);
}

namespace {

// What another program does to the target at one stage of a commit.
std::function<void()> AtStage;
AtomicWriteStage StageToAct = AtomicWriteStage::Committing;

void ActAtStage(AtomicWriteStage stage)
{
    if (stage != StageToAct || !AtStage) return;
    auto act = std::move(AtStage);
    AtStage = nullptr;
    act();
}

} // namespace

// A content made only once (KeepWhenChanged) outlives a commit that found
// the file changed: the caller may agree to what the name holds now and
// commit the same bytes again, by rename as in place, or give it up; either
// way nothing is left beside the file. Small pieces reach the file whole.
TEST_F(AtomicWriteTest, AContentMadeOnceIsCommittedAgainAfterTheFileChanged)
{
    const fs::path file = folder / "plot.pgl", second = folder / "second.pgl";
    const std::string old = "old plot\n", other = "their plot\n";
    std::string mine;
    for (int i = 0; i < 200000; ++i) mine += "PD" + std::to_string(i) + ",0;\r\n";
    for (const bool twoNames : {false, true}) {
        for (const bool again : {true, false}) {
            SCOPED_TRACE(std::string(twoNames ? "in place" : "by rename") + (again ? ", again" : ", given up"));
            for (const fs::path& p : {file, second}) fs::remove(p);
            Put(file, old);
            if (twoNames) fs::create_hard_link(file, second);
            AtomicWrite w(file);
            w.KeepWhenChanged();
            w.ReplaceOnly(ReadFileStamp(file));
            for (std::size_t at = 0; at < mine.size(); at += 11) w.Write(std::string_view(mine).substr(at, 11));
            AtStage = [&] { Put(file, other); };
            StageToAct = AtomicWriteStage::Committing;
            SetAtomicWriteStageHook(ActAtStage);
            EXPECT_EQ(w.Commit(), AtomicWriteResult::Changed);
            SetAtomicWriteStageHook(nullptr);
            EXPECT_EQ(Read(file), other);
            if (again) {
                w.ReplaceOnly(ReadFileStamp(file));
                EXPECT_EQ(w.Commit(), AtomicWriteResult::Ok);
                EXPECT_TRUE(Read(file) == mine);
            } else {
                w.Discard();
                EXPECT_EQ(Read(file), other);
            }
            if (twoNames) {
                EXPECT_TRUE(Read(second) == Read(file));
            }
            EXPECT_TRUE(LeftoversOf(folder, file).empty());
        }
    }
}

// A save told what the caller last saw at the name replaces only that: what
// another program did to the file while the save's content was written out
// ends the commit as Changed, with the file as the other left it and
// nothing of the save beside it. A file gone meanwhile held nothing to lose.
TEST_F(AtomicWriteTest, ASaveReplacesOnlyTheFileItsCallerSaw)
{
    const fs::path file = folder / "plan.orv", second = folder / "second.orv", theirs = folder / "theirs.orv";
    const std::string old = "old content\n", mine = "my content, longer\n", other = "their content\n";
    struct Case {
        const char* what;
        bool twoNames;                    // the save goes in place
        bool seen;                        // the caller saw the old file (else none)
        std::function<void()> change;     // what another program does meanwhile
        AtomicWriteResult result;
    } cases[] = {
        {"left alone, by rename", false, true, [] {}, AtomicWriteResult::Ok},
        {"left alone, in place", true, true, [] {}, AtomicWriteResult::Ok},
        {"replaced by rename", false, true, [&] { fs::rename(theirs, file); }, AtomicWriteResult::Changed},
        {"rewritten in place, by rename", false, true, [&] { Put(file, other); }, AtomicWriteResult::Changed},
        {"rewritten in place, in place", true, true, [&] { Put(file, other); }, AtomicWriteResult::Changed},
        {"removed, by rename", false, true, [&] { fs::remove(file); }, AtomicWriteResult::Ok},
        {"made where none was", false, false, [&] { fs::rename(theirs, file); }, AtomicWriteResult::Changed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const fs::path& p : {file, second, theirs}) fs::remove(p);
        if (c.seen) Put(file, old);
        if (c.twoNames) fs::create_hard_link(file, second);
        Put(theirs, other);
        const std::optional<FileStamp> seen = ReadFileStamp(file);
        AtStage = c.change;
        StageToAct = AtomicWriteStage::Committing;
        SetAtomicWriteStageHook(ActAtStage);
        AtomicWrite w(file);
        w.ReplaceOnly(seen);
        ASSERT_EQ(w.InPlace(), c.twoNames);
        w.Write(mine);
        const AtomicWriteResult result = w.Commit();
        SetAtomicWriteStageHook(nullptr);
        EXPECT_FALSE(AtStage) << "the other program did not act";
        EXPECT_EQ(result, c.result);
        const bool changed = c.result == AtomicWriteResult::Changed;
        EXPECT_EQ(Read(file), changed ? other : mine);
        if (c.twoNames) {
            EXPECT_EQ(Read(second), Read(file));
        }
        EXPECT_TRUE(LeftoversOf(folder, file).empty());
    }
}
