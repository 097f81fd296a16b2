// A whole-file read meets a save of the file held half-way through its
// overwrite: it waits, and takes the whole new content once the save goes
// on, or says Busy past the deadline; never a mixture. A file that changes
// while it is read is read again.

#include "base/WholeFileRead.h"
#include "SaveTestSupport.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <string>
#include <thread>

namespace fs = std::filesystem;
using namespace savetest;

namespace {

constexpr std::uint64_t Any = std::numeric_limits<std::uint64_t>::max();

class WholeFileReadTest : public ShortWaitTest {
protected:
    WholeFileReadTest() : ShortWaitTest("orvik-whole-read") {}
    void TearDown() override
    {
        SetAtomicWriteFlockRefusal(0);
        ShortWaitTest::TearDown();
    }
    const std::string old = Content(2'600'000, 'o'), fresh = Content(3'000'000, 'n');
};

} // namespace

TEST_F(WholeFileReadTest, AReadWaitsForASaveHeldHalfWayOrSaysBusy)
{
    const fs::path plan = folder / "plan.csv", other = folder / "other.csv";
    // The two ways a reader reads: the bytes, or a library's own reads of
    // the file under its lock.
    const std::function<WholeFileRead(std::string&)> readers[] = {
        [&](std::string& got) { return ReadWholeFile(other, Any, got); },
        [&](std::string& got) { return ReadUnderLock(other, [&] { got = Read(other); }); },
    };
    for (bool locks : {true, false}) {
        for (bool goesOn : {true, false}) {
            for (const auto& reader : readers) {
                SCOPED_TRACE(std::string(locks ? "locks" : "no locks") + (goesOn ? ", the save goes on" : ", held"));
                SetAtomicWriteFlockRefusal(locks ? 0 : ENOLCK);
                fs::remove(plan);
                fs::remove(other);
                Put(plan, old);
                // A second name: the save writes the file in place.
                fs::create_hard_link(plan, other);
                HeldSave save(AtomicWriteStage::Overwriting,
                              [&] { return WriteFileAtomically(plan, fresh) == AtomicWriteResult::Ok; });
                ASSERT_TRUE(save.Reached());
                ASSERT_NE(Read(other), old);
                ASSERT_NE(Read(other), fresh);
                SetAtomicWriteLockWait(goesOn ? std::chrono::milliseconds(10000) : std::chrono::milliseconds(300));
                if (goesOn) save.ReleaseAfter(std::chrono::milliseconds(200));
                std::string got;
                const WholeFileRead read = reader(got);
                save.Release();
                if (goesOn) {
                    EXPECT_EQ(read, WholeFileRead::Ok);
                    EXPECT_TRUE(got == fresh) << "not the whole new content: " << got.size() << " bytes";
                } else {
                    EXPECT_EQ(read, WholeFileRead::Busy);
                    EXPECT_TRUE(got.empty() || got == old) << "a mixture was taken";
                }
                save.Release();
                EXPECT_EQ(save.Finish(), 0);
            }
        }
    }
}

// Another program puts a new file at the name while a reader reads the old
// one: the read goes round again and takes the new file whole. One that
// keeps doing so makes the read Busy.
TEST_F(WholeFileReadTest, AFileReplacedWhileItIsReadIsReadAgain)
{
    const fs::path file = folder / "list.csv", theirs = folder / "theirs.csv";
    for (bool keepsChanging : {false, true}) {
        SCOPED_TRACE(keepsChanging ? "keeps changing" : "changed once");
        Put(file, old);
        int reads = 0;
        std::string got;
        const WholeFileRead read = ReadUnderLock(file, [&] {
            got = Read(file);
            if (reads++ > 0 && !keepsChanging) return;
            Put(theirs, reads % 2 ? fresh : old + "x");
            fs::rename(theirs, file);
        });
        if (keepsChanging) {
            EXPECT_EQ(read, WholeFileRead::Busy);
        } else {
            EXPECT_EQ(read, WholeFileRead::Ok);
            EXPECT_EQ(reads, 2);
            EXPECT_TRUE(got == fresh);
        }
    }
    // A file left alone is read once, whole; one past the bound not at all.
    Put(file, old);
    std::string got;
    EXPECT_EQ(ReadWholeFile(file, Any, got), WholeFileRead::Ok);
    EXPECT_TRUE(got == old);
    EXPECT_EQ(ReadWholeFile(file, old.size() - 1, got), WholeFileRead::TooLarge);
    EXPECT_TRUE(got.empty());
}

// Only a name that holds nothing is missing. A file that is there but cannot
// be had (no permission, a disk error) is Unreadable, its error kept, so that
// no caller takes it for an empty one and writes over it.
TEST_F(WholeFileReadTest, OnlyANameThatHoldsNothingIsMissing)
{
    const fs::path file = folder / "settings.ini";
    Put(file, "[Recent]\nFile1=/d/a.orv\n");
    fs::permissions(file, fs::perms::none);
    OpenToOthers(folder);
    struct Case {
        const char* name;
        fs::path path;
        int refusal;    // the error every open is given
        bool otherUser; // read as a user who is not root
        LockedRead::Status status;
        WholeFileRead whole;
        int error;
    };
    const Case cases[] = {
        {"no such file", folder / "none", 0, false, LockedRead::Status::Missing, WholeFileRead::Missing, ENOENT},
        {"no such folder", folder / "none" / "a.ini", 0, false, LockedRead::Status::Missing, WholeFileRead::Missing,
         ENOENT},
        {"a file for a folder", file / "a.ini", 0, false, LockedRead::Status::Missing, WholeFileRead::Missing, ENOTDIR},
        {"a disk error", file, EIO, false, LockedRead::Status::Unreadable, WholeFileRead::Unreadable, EIO},
        {"no permission", file, 0, true, LockedRead::Status::Unreadable, WholeFileRead::Unreadable, EACCES},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LockedRead::RefuseOpens(c.refusal);
        auto check = [&] {
            LockedRead r;
            std::string got = "left over";
            return r.Open(c.path) == c.status && r.Error() == c.error && ReadWholeFile(c.path, Any, got) == c.whole &&
                   got.empty();
        };
        EXPECT_TRUE(c.otherUser ? AsAnotherUser(check) : check());
        LockedRead::RefuseOpens(0);
    }
    fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write);
    std::string got;
    EXPECT_EQ(ReadWholeFile(file, Any, got), WholeFileRead::Ok);
}

// A read that must not wait (a paint's) is Busy at once where another
// program holds the file, however long the deadline: no wait is begun.
// Where the file system keeps no locks, a save's marker beside the file
// stands for the lock.
TEST_F(WholeFileReadTest, AReadWithoutWaitNeverWaits)
{
    const fs::path plan = folder / "picture.png", other = folder / "other.png";
    Put(plan, old);
    SetAtomicWriteLockWait(std::chrono::milliseconds(60'000));
    std::string got;
    {
        Holder holder(plan, LOCK_EX);
        ASSERT_TRUE(holder.Holding());
        EXPECT_EQ(ReadWholeFile(plan, Any, got, nullptr, false), WholeFileRead::Busy);
        EXPECT_TRUE(got.empty());
    }
    SetAtomicWriteFlockRefusal(ENOLCK);
    fs::create_hard_link(plan, other);
    HeldSave save(AtomicWriteStage::Overwriting, [&] { return WriteFileAtomically(plan, fresh) == AtomicWriteResult::Ok; });
    ASSERT_TRUE(save.Reached());
    EXPECT_EQ(ReadWholeFile(other, Any, got, nullptr, false), WholeFileRead::Busy);
    save.Release();
    EXPECT_EQ(save.Finish(), 0);
    EXPECT_TRUE(Waits.empty()) << "a read without wait waited";
    EXPECT_EQ(ReadWholeFile(other, Any, got, nullptr, false), WholeFileRead::Ok);
    EXPECT_TRUE(got == fresh);
}
