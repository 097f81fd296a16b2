#pragma once
// What the tests of saving share: whole files read and written, a process
// number no process has, work run as an ordinary user, and saves run in a
// child process that is killed, or held, at a stage of its commit.

#include "base/AtomicWrite.h"
#include "base/LockedRead.h"
#include "base/SaveJournal.h"
#include "common/ScratchFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

namespace savetest {

inline std::string Read(const std::filesystem::path& p)
{
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

inline void Put(const std::filesystem::path& p, const std::string& bytes)
{
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// A process number that no process has (a child that has been reaped).
inline pid_t DeadProcess()
{
    pid_t child = ::fork();
    if (child == 0) ::_exit(0);
    int status = 0;
    ::waitpid(child, &status, 0);
    return child;
}

// Runs body in a child process as an ordinary user (root becomes nobody, to
// whom folders can be closed) and returns what it returned; -1 when the
// child could not run it.
inline int RunAsOrdinaryUser(const std::function<int()>& body)
{
    pid_t child = ::fork();
    if (child < 0) return -1;
    if (child == 0) {
        if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(100);
        ::_exit(body());
    }
    int status = 0;
    if (::waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

inline const char* NameOf(AtomicWriteStage stage)
{
    switch (stage) {
    case AtomicWriteStage::Committing: return "Committing";
    case AtomicWriteStage::Renamed: return "Renamed";
    case AtomicWriteStage::Marked: return "Marked";
    case AtomicWriteStage::Checked: return "Checked";
    case AtomicWriteStage::MarkerJudged: return "MarkerJudged";
    case AtomicWriteStage::BackupMade: return "BackupMade";
    case AtomicWriteStage::JournalStarted: return "JournalStarted";
    case AtomicWriteStage::JournalWritten: return "JournalWritten";
    case AtomicWriteStage::Overwriting: return "Overwriting";
    case AtomicWriteStage::Overwritten: return "Overwritten";
    case AtomicWriteStage::Truncated: return "Truncated";
    case AtomicWriteStage::JournalRemoved: return "JournalRemoved";
    }
    return "?";
}

// A content of n bytes that differs from every other seed's at every line,
// so that a mixture of two is never taken for either.
inline std::string Content(std::size_t n, char seed)
{
    std::string s;
    s.reserve(n);
    for (std::size_t i = 0; s.size() < n; ++i) s += seed + std::to_string(i) + "\n";
    s.resize(n);
    return s;
}

inline std::vector<std::string> Names(const std::filesystem::path& where)
{
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(where)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// "<process>-<run>-": the part of a leftover's name that says it was made
// by process in this run of this machine.
inline std::string OwnedBy(long process)
{
    return std::to_string(process) + "-" + savejournal::RunOf(savejournal::ThisMaker()) + "-";
}

// The marker in folder of the saves of file whose files lie there.
inline std::filesystem::path MarkerOf(const std::filesystem::path& folder, const std::filesystem::path& file)
{
    return savejournal::MarkerIn(folder, AtomicWriteTemporaryPrefix(file));
}

// The names in folder of what the saves of file left there.
inline std::vector<std::string> LeftoversOf(const std::filesystem::path& folder, const std::filesystem::path& file)
{
    std::vector<std::string> found;
    const std::string prefix = AtomicWriteTemporaryPrefix(file);
    for (const std::string& name : Names(folder))
        if (name.rfind(prefix, 0) == 0) found.push_back(name);
    return found;
}

// The stage at which the child that saves stops, as a kill would stop it.
inline std::optional<AtomicWriteStage> StopAt;

inline void StopHere(AtomicWriteStage stage)
{
    if (StopAt && *StopAt == stage) ::kill(::getpid(), SIGKILL);
}

// Runs save in a child process that the stage hook kills at stage (or that
// is killed after save returns, when it is not reached); true when the child
// died by the kill.
inline bool SaveKilledAt(std::optional<AtomicWriteStage> stage, const std::function<void()>& save)
{
    pid_t child = ::fork();
    if (child < 0) return false;
    if (child == 0) {
        StopAt = stage;
        SetAtomicWriteStageHook(StopHere);
        save();
        if (!stage) ::kill(::getpid(), SIGKILL);
        ::_exit(0); // the stage was never reached
    }
    int status = 0;
    if (::waitpid(child, &status, 0) != child) return false;
    return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
}

// A save of content to target in a child process, killed at stage. True
// when the kill came.
inline bool WriteKilledAt(std::optional<AtomicWriteStage> stage, const std::filesystem::path& target,
                          const std::string& content)
{
    return SaveKilledAt(stage, [&] { WriteFileAtomically(target, content); });
}

// plan holding old, with a second name other; a save of fresh through plan
// killed at stage. True when the kill came.
inline bool KilledSaveOfLinked(const std::filesystem::path& plan, const std::filesystem::path& other,
                               const std::string& old, const std::string& fresh, AtomicWriteStage stage)
{
    std::filesystem::remove(plan);
    std::filesystem::remove(other);
    Put(plan, old);
    std::filesystem::create_hard_link(plan, other);
    return WriteKilledAt(stage, plan, fresh);
}

// A save in a child process that stops at a stage and waits there until it
// is let go, as a slow disk would hold it.
inline int HoldIn = -1, HoldOut = -1;
inline std::optional<AtomicWriteStage> HoldAt;

inline void HoldHere(AtomicWriteStage stage)
{
    if (!HoldAt || *HoldAt != stage) return;
    char c = 'x';
    if (::write(HoldOut, &c, 1) != 1 || ::read(HoldIn, &c, 1) != 1) ::_exit(3);
    // Once: a stage reached again (a save that waits and tries again) goes on.
    HoldAt.reset();
}

class HeldSave {
public:
    // save returns true when its commit succeeded.
    HeldSave(std::optional<AtomicWriteStage> stage, const std::function<bool()>& save)
    {
        // The way down is a socket, so that letting go a child that has
        // ended already raises no signal.
        int up[2], down[2];
        if (::pipe(up) != 0 || ::socketpair(AF_UNIX, SOCK_STREAM, 0, down) != 0) return;
        pid_ = ::fork();
        if (pid_ == 0) {
            ::close(up[0]);
            ::close(down[1]);
            HoldOut = up[1];
            HoldIn = down[0];
            HoldAt = stage;
            SetAtomicWriteStageHook(HoldHere);
            ::_exit(save() ? 0 : 1);
        }
        ::close(up[1]);
        ::close(down[0]);
        fromChild_ = up[0];
        toChild_ = down[1];
    }
    ~HeldSave()
    {
        Release();
        Finish();
        if (fromChild_ >= 0) ::close(fromChild_);
    }
    pid_t Pid() const { return pid_; }
    // Waits until the save reaches its stage; false when it ended first.
    bool Reached()
    {
        char c;
        return pid_ > 0 && ::read(fromChild_, &c, 1) == 1;
    }
    // Lets the save go on `after` from now, on a thread of its own, while
    // the test's thread waits for it elsewhere (a reader that waits).
    void ReleaseAfter(std::chrono::milliseconds after)
    {
        releaser_ = std::thread([this, after] {
            std::this_thread::sleep_for(after);
            Send();
        });
    }
    void Release()
    {
        if (releaser_.joinable()) releaser_.join();
        Send();
    }
    // True when the save ended without waiting.
    bool Ended()
    {
        int status = 0;
        if (pid_ <= 0 || exit_) return true;
        if (::waitpid(pid_, &status, WNOHANG) != pid_) return false;
        exit_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        return true;
    }
    // The child's exit: 0 when its commit succeeded.
    int Finish()
    {
        if (pid_ > 0 && !exit_) {
            int status = 0;
            exit_ = ::waitpid(pid_, &status, 0) == pid_ && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        }
        return exit_.value_or(-1);
    }

private:
    void Send()
    {
        // A byte, not the end of the pipe: a child forked since holds the
        // other end's copy.
        char c = 'x';
        if (toChild_ >= 0) {
            ::send(toChild_, &c, 1, MSG_NOSIGNAL);
            ::close(toChild_);
        }
        toChild_ = -1;
    }

    pid_t pid_ = -1;
    int fromChild_ = -1, toChild_ = -1;
    std::optional<int> exit_;
    std::thread releaser_;
};

// Another program that holds the file's lock until the test lets it go
// (Release, or the end of this object or of the test's process), never
// after a pause of its own: a slow machine never sees it let go early.
// Given bytes, it opens the file for writing and, when let go, cuts it and
// writes them through its descriptor before its lock goes.
class Holder {
public:
    Holder(const std::filesystem::path& file, int operation, std::optional<std::string> bytes = std::nullopt)
    {
        int up[2], down[2];
        if (::pipe(up) != 0 || ::socketpair(AF_UNIX, SOCK_STREAM, 0, down) != 0) return;
        pid_ = ::fork();
        if (pid_ == 0) {
            ::close(up[0]);
            ::close(down[1]);
            const int fd = ::open(file.c_str(), bytes ? O_RDWR : O_RDONLY);
            char c = fd >= 0 && ::flock(fd, operation) == 0 ? 'y' : 'n';
            if (::write(up[1], &c, 1) != 1) ::_exit(1);
            if (::read(down[0], &c, 1) < 0) ::_exit(1);
            if (bytes && (::ftruncate(fd, 0) != 0 || ::pwrite(fd, bytes->data(), bytes->size(), 0) !=
                                                          static_cast<ssize_t>(bytes->size())))
                ::_exit(1);
            ::_exit(0);
        }
        ::close(up[1]);
        ::close(down[0]);
        char c = 0;
        holding_ = ::read(up[0], &c, 1) == 1 && c == 'y';
        ::close(up[0]);
        toChild_ = down[1];
    }
    ~Holder() { Release(); }
    bool Holding() const { return holding_; }
    // True when the other program ended well (its bytes, if any, written).
    bool Release()
    {
        if (toChild_ >= 0) {
            char c = 'x';
            ::send(toChild_, &c, 1, MSG_NOSIGNAL);
            ::close(toChild_);
            toChild_ = -1;
        }
        int status = 0;
        if (pid_ > 0 && ::waitpid(pid_, &status, 0) == pid_) ended_ = WIFEXITED(status) && WEXITSTATUS(status) == 0;
        pid_ = -1;
        return ended_;
    }

private:
    pid_t pid_ = -1;
    int toChild_ = -1;
    bool holding_ = false, ended_ = false;
};

// Runs check as a user who is not root, so that a file's permission bits
// hold for it: in a child process that has become nobody when the tests run
// as root, else here. What check returned; false as well when the child
// could not become nobody. The folders on the way to the files check looks
// at must let others in (OpenToOthers).
inline bool AsAnotherUser(const std::function<bool()>& check)
{
    if (::geteuid() != 0) return check();
    const struct passwd* nobody = ::getpwnam("nobody");
    const uid_t uid = nobody ? nobody->pw_uid : 65534;
    const gid_t gid = nobody ? nobody->pw_gid : 65534;
    const pid_t child = ::fork();
    if (child < 0) return false;
    if (child == 0) {
        if (::setgroups(0, nullptr) != 0 || ::setgid(gid) != 0 || ::setuid(uid) != 0) ::_exit(2);
        ::_exit(check() ? 0 : 1);
    }
    int status = 0;
    return ::waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Lets every user into folder and the folders under it (a scratch folder is
// its maker's alone).
inline void OpenToOthers(const std::filesystem::path& folder)
{
    namespace fs = std::filesystem;
    const fs::perms in = fs::perms::group_read | fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec;
    fs::permissions(folder, in, fs::perm_options::add);
    for (const auto& e : fs::recursive_directory_iterator(folder))
        if (e.is_directory()) fs::permissions(e.path(), in, fs::perm_options::add);
}

// The whole of p as a locked read gets it, and how the read went.
inline LockedRead::Status ReadLocked(const std::filesystem::path& p, std::string& out)
{
    LockedRead r;
    const LockedRead::Status status = r.Open(p);
    out.assign(static_cast<std::size_t>(r.Size()), '\0');
    if (status == LockedRead::Status::Ok && !r.Read(0, out.size(), reinterpret_cast<std::uint8_t*>(out.data())))
        return LockedRead::Status::Unreadable;
    return status;
}

// The waits for a file's lock that the user would be shown, in order.
inline std::vector<bool> Waits;
// The file each of them was for.
inline std::vector<std::filesystem::path> WaitedFiles;
inline std::atomic<bool> Waiting{false};
inline std::atomic<int> WaitsBegun{0};

inline void NoteWait(bool waiting, const std::filesystem::path& file)
{
    Waits.push_back(waiting);
    WaitedFiles.push_back(file);
    Waiting = waiting;
    if (waiting) ++WaitsBegun;
}

// A save run on a thread of its own, so that the test can act while it
// waits for a lock or a marker (the wait hook must be NoteWait).
class SaveOnAThread {
public:
    explicit SaveOnAThread(const std::function<AtomicWriteResult()>& save)
    {
        begun_ = WaitsBegun.load();
        thread_ = std::thread([this, save] {
            result_ = save();
            done_ = true;
        });
    }
    ~SaveOnAThread()
    {
        if (thread_.joinable()) thread_.join();
    }
    // Returns once the save waits, true, or has ended without a wait, false.
    bool Waits()
    {
        while (WaitsBegun.load() == begun_ && !done_) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return WaitsBegun.load() != begun_;
    }
    AtomicWriteResult Result()
    {
        if (thread_.joinable()) thread_.join();
        return result_;
    }

private:
    int begun_ = 0;
    std::atomic<bool> done_{false};
    AtomicWriteResult result_ = AtomicWriteResult::Failed;
    std::thread thread_;
};

// A test of saves in place: a folder of its own with a data folder in it for
// the records, a short wait for locks, and the waits noted in Waits.
class ShortWaitTest : public ::testing::Test {
protected:
    explicit ShortWaitTest(const std::string& stem) : scratch(stem) {}
    void SetUp() override
    {
        std::filesystem::create_directories(data);
        SetAtomicWriteSpareFolder(data);
        wait = AtomicWriteLockWait();
        SetAtomicWriteLockWait(std::chrono::milliseconds(300));
        Waits.clear();
        WaitedFiles.clear();
        Waiting = false;
        SetAtomicWriteWaitHook(NoteWait);
    }
    void TearDown() override
    {
        SetAtomicWriteSpareFolder({});
        SetAtomicWriteLockWait(wait);
        SetAtomicWriteWaitHook(nullptr);
    }

    ScratchFolder scratch;
    const std::filesystem::path folder = scratch.path();
    const std::filesystem::path data = folder / "data";
    std::chrono::milliseconds wait{};
};

// The spare folder (where saves in place keep their records) set to a folder
// of the test's own for as long as this lives, whatever another test left.
class OwnSpareFolder {
public:
    explicit OwnSpareFolder(const std::filesystem::path& folder)
    {
        std::filesystem::create_directories(folder);
        SetAtomicWriteSpareFolder(folder);
    }
    ~OwnSpareFolder() { SetAtomicWriteSpareFolder({}); }
    OwnSpareFolder(const OwnSpareFolder&) = delete;
    OwnSpareFolder& operator=(const OwnSpareFolder&) = delete;
};

} // namespace savetest
