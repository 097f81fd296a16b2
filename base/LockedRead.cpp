#include "base/LockedRead.h"

#include "base/SaveJournal.h"

#include <atomic>
#include <cerrno>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

static std::atomic<int> OpenRefusal{0};

void LockedRead::RefuseOpens(int error) { OpenRefusal.store(error); }

LockedRead::~LockedRead()
{
    // Closing the file lets its lock go.
    if (fd_ >= 0) ::close(fd_);
}

LockedRead::Status LockedRead::Open(const std::filesystem::path& path, bool wait)
{
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    size_ = 0;
    stamp_ = {};
    const AtomicWriteWaitScope action; // one deadline for all the turns
    // Only a name that holds nothing is missing: a file that cannot be had
    // (no permission, a disk or network error) is not taken for none.
    auto failed = [&](int error) {
        error_ = error;
        return error == ENOENT || error == ENOTDIR ? Status::Missing : Status::Unreadable;
    };
    // A name that keeps changing hands is given up on after a few turns.
    constexpr int MostTurns = 8;
    for (int turn = 0;; ++turn) {
        struct stat st {};
        if (::stat(path.c_str(), &st) != 0) return failed(errno);
        if (!S_ISREG(st.st_mode)) return Status::NotRegular;
        // Not blocking: a FIFO put at the name meanwhile does not hang the open.
        const int refused = OpenRefusal.load();
        const int fd = refused ? -1 : ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
        if (fd < 0) return failed(refused ? refused : errno);
        if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
            ::close(fd);
            return Status::NotRegular;
        }
        const savejournal::LockTaken lock = savejournal::TakeLock(fd, LOCK_SH, wait, path);
        locksKept_ = lock != savejournal::LockTaken::NoLocks;
        // Without locks, a save of the file is known by its marker.
        auto noneStands = [&] { return !savejournal::Stands(WhoStandsInTheWay(path).who); };
        if (lock == savejournal::LockTaken::Busy ||
            (!locksKept_ && !(wait ? savejournal::WaitUntil(path, noneStands) : noneStands()))) {
            ::close(fd);
            return Status::Busy;
        }
        // The size and stamp once no save of it runs.
        if (::fstat(fd, &st) != 0) {
            error_ = errno;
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
    return !savejournal::Stands(WhoStandsInTheWay(path_).who);
}

bool LockedRead::Read(std::uint64_t offset, std::size_t length, std::uint8_t* to) const
{
    return fd_ >= 0 && savejournal::ReadAt(fd_, reinterpret_cast<char*>(to), length, static_cast<off_t>(offset)) ==
                           static_cast<ssize_t>(length);
}
