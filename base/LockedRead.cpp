#include "base/LockedRead.h"

#include "base/SaveJournal.h"

#include <cerrno>
#include <string>
#include <memory>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

LockedRead::~LockedRead()
{
    // Closing the file lets its lock go.
    if (fd_ >= 0) ::close(fd_);
}

LockedRead::Status LockedRead::Open(const std::filesystem::path& path)
{
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    size_ = 0;
    stamp_ = {};
    // A name that keeps changing hands is given up on after a few turns.
    constexpr int MostTurns = 8;
    for (int turn = 0;; ++turn) {
        struct stat st {};
        if (::stat(path.c_str(), &st) != 0) return Status::Missing;
        if (!S_ISREG(st.st_mode)) return Status::NotRegular;
        // Not blocking: a FIFO put at the name meanwhile does not hang the open.
        const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
        if (fd < 0) return Status::Missing;
        if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
            ::close(fd);
            return Status::NotRegular;
        }
        const savejournal::LockTaken lock = savejournal::TakeLock(fd, LOCK_SH, true);
        locksKept_ = lock != savejournal::LockTaken::NoLocks;
        // Without locks, a save of the file in place is known by its journal.
        // The first look is the one the open's recovery of the file made
        // just now, when there is one (Unchanged() looks afresh); each look
        // after it, while a save runs, lists the folders again.
        std::unique_ptr<savejournal::Look> look;
        if (!locksKept_) look = savejournal::TakeRecoveryLook(path);
        auto noneRuns = [&] {
            if (!look) {
                look = std::make_unique<savejournal::Look>();
                look->claimed = savejournal::ReadingClaimed(path);
            }
            const bool none = !savejournal::AnotherLiveSave(path, *look);
            claimed_ = look->claimed;
            look.reset();
            return none;
        };
        if (lock == savejournal::LockTaken::Busy ||
            (lock == savejournal::LockTaken::NoLocks && !savejournal::WaitUntil(noneRuns))) {
            ::close(fd);
            return Status::Busy;
        }
        // The size and stamp once no save of it runs.
        if (::fstat(fd, &st) != 0) {
            ::close(fd);
            return Status::Unreadable;
        }
        // Another program may have put a new file at the name between the
        // open and the lock: that one is what the user asked for.
        struct stat named {};
        if (::stat(path.c_str(), &named) == 0 && named.st_dev == st.st_dev && named.st_ino == st.st_ino) {
            fd_ = fd;
            size_ = static_cast<std::uint64_t>(st.st_size);
            stamp_ = FileStampOf(st);
            path_ = path;
            return Status::Ok;
        }
        ::close(fd);
        if (turn + 1 >= MostTurns) return Status::Busy;
    }
}

bool LockedRead::Unchanged() const
{
    if (fd_ < 0 || locksKept_) return true;
    struct stat st {};
    if (::fstat(fd_, &st) != 0 || FileStampOf(st) != stamp_) return false;
    // With the read's claim out since before the look, a save that began
    // after it waits: no need to look again.
    if (claimed_ && savejournal::ReadingClaimed(path_)) return true;
    return !savejournal::AnotherLiveSave(path_);
}

ReadingClaim::ReadingClaim(const std::filesystem::path& file)
{
    using namespace savejournal;
    const std::filesystem::path real = FollowLinks(file);
    const int fd = ::open(real.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return;
    struct stat st {};
    const bool noLocks = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && TakeLock(fd, LOCK_SH, false) == LockTaken::NoLocks;
    // Closing it lets the lock go where one was taken.
    ::close(fd);
    if (!noLocks) return;
    const std::filesystem::path folder = FolderOf(real);
    const std::string prefix = Prefix(real), process = std::to_string(::getpid()) + "-";
    const FileRecord r = RecordOf(folder, prefix, st);
    // Written under a temporary's name and renamed into place whole: a save
    // on another machine reads who made it from the first moment it sees it.
    std::filesystem::path staged;
    const int out = OpenUnique(folder, prefix + process, staged);
    if (out < 0) return;
    const bool written = WriteAll(out, FormatRecord(r));
    ::close(out);
    const std::filesystem::path claim = folder / (prefix + "reading-" + process + RandomName());
    if (!written || ::rename(staged.c_str(), claim.c_str()) != 0) {
        ::unlink(staged.c_str());
        return;
    }
    claim_ = claim;
    if (st.st_nlink > 1) record_ = PutRecord(folder, prefix, st, false);
    identity_ = Identity(real);
    NoteReadingClaim(identity_, 1);
}

ReadingClaim::~ReadingClaim()
{
    Release();
}

void ReadingClaim::Release()
{
    if (claim_.empty()) return;
    savejournal::NoteReadingClaim(identity_, -1);
    if (!record_.empty()) ::unlink(record_.c_str());
    ::unlink(claim_.c_str());
    claim_.clear();
    record_.clear();
}

bool LockedRead::Read(std::uint64_t offset, std::size_t length, std::uint8_t* to) const
{
    if (fd_ < 0) return false;
    std::size_t done = 0;
    while (done < length) {
        const ssize_t n = ::pread(fd_, to + done, length - done, static_cast<off_t>(offset + done));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}
