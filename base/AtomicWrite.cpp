#include "base/AtomicWrite.h"

#include "base/SaveJournal.h"

#include <atomic>
#include <cerrno>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using namespace savejournal;

// How much of a content made in small pieces gathers before it is written,
// and the pieces that gather (a larger one is written as it comes).
constexpr std::size_t GatherBytes = std::size_t(1) << 20;
constexpr std::size_t SmallPieceBytes = std::size_t(64) << 10;

fs::path& SpareFolder()
{
    static fs::path folder;
    return folder;
}

bool CannotWriteFolder(int error)
{
    return error == EACCES || error == EPERM || error == EROFS;
}

} // namespace

namespace savejournal {

std::vector<fs::path> SpareFolders()
{
    std::vector<fs::path> folders;
    std::error_code ec;
    const fs::path system = fs::temp_directory_path(ec);
    for (const fs::path& f : {SpareFolder(), system}) {
        if (f.empty() || !fs::is_directory(f, ec)) continue;
        bool seen = false;
        for (const fs::path& g : folders) seen = seen || fs::equivalent(f, g, ec);
        if (!seen) folders.push_back(f);
    }
    return folders;
}

fs::path RecordFolder()
{
    std::error_code ec;
    return !SpareFolder().empty() && fs::is_directory(SpareFolder(), ec) ? SpareFolder() : fs::path();
}

} // namespace savejournal

namespace {

std::atomic<AtomicWriteRecordLostHook> RecordLostHook{nullptr};

// Tells the user once a run, for each file, that a save of it left no record.
void TellRecordLost(const fs::path& file)
{
    static std::mutex told;
    static std::set<std::string> files;
    const AtomicWriteRecordLostHook hook = RecordLostHook.load();
    if (!hook) return;
    {
        std::lock_guard<std::mutex> hold(told);
        if (!files.insert(Identity(file)).second) return;
    }
    hook(file, SpareFolder());
}

} // namespace

void SetAtomicWriteRecordLostHook(AtomicWriteRecordLostHook hook)
{
    RecordLostHook.store(hook);
}

bool IsWriteProtectedFile(const fs::path& path)
{
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return false;
    if ((st.st_mode & 0222) == 0) return true;
    if (::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) == 0) return false;
    return errno == EACCES || errno == EPERM || errno == EROFS;
}

std::string AtomicWriteTemporaryPrefix(const fs::path& target)
{
    return Prefix(target);
}

void SetAtomicWriteSpareFolder(const fs::path& folder)
{
    SpareFolder() = folder;
}

bool AtomicWrite::OpenTemporary(const fs::path& folder, const std::string& prefix, bool trail)
{
    const std::string owner = prefix + OwnerPart();
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::string random = RandomName();
        // The trail is out before the temporary it leads to is there.
        if (trail) trail_ = PutRecord(folder, prefix, nullptr, random);
        fs::path candidate = folder / (owner + random);
        // A new file gets 0666 less the umask; a replaced one its old bits below.
        int fd = ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) {
            fd_ = fd;
            temporary_ = candidate;
            return true;
        }
        const int error = errno;
        DropTrail();
        if (error != EEXIST) {
            errno = error;
            return false;
        }
    }
    errno = EEXIST;
    return false;
}

AtomicWrite::AtomicWrite(const fs::path& target) : named_(target), target_(FollowLinks(target))
{
    struct stat old {};
    const bool exists = ::stat(target_.c_str(), &old) == 0;
    if (exists && !S_ISREG(old.st_mode)) {
        Fail(S_ISDIR(old.st_mode) ? EISDIR : EINVAL);
        return;
    }
    if (exists && IsWriteProtectedFile(target_)) {
        status_ = AtomicWriteResult::WriteProtected;
        error_ = EACCES;
        done_ = true;
        return;
    }
    if (exists) {
        oldMode_ = static_cast<unsigned>(old.st_mode & 07777);
        startDevice_ = static_cast<std::uint64_t>(old.st_dev);
        startInode_ = static_cast<std::uint64_t>(old.st_ino);
    }

    const fs::path folder = FolderOf(target_);
    const std::string prefix = Prefix(target_);
    // Another name of the same file would keep the old content after a rename.
    inPlace_ = exists && old.st_nlink > 1;
    if (inPlace_) MakeRecord(folder, prefix, old);
    // A save in place has its record already, which leads to its files.
    beside_ = OpenTemporary(folder, prefix, record_.empty());
    if (!beside_) {
        const int error = errno;
        if (!exists || !CannotWriteFolder(error)) {
            Fail(error);
            return;
        }
        // A file we may write in a folder we may not: written in place, its
        // new content made in the spare folder first.
        inPlace_ = true;
        bool opened = false;
        for (const fs::path& spare : SpareFolders()) {
            MakeRecord(spare, prefix, old);
            if ((opened = OpenTemporary(spare, prefix))) break;
        }
        if (!opened) {
            Fail(error);
            return;
        }
    }
    if (exists && !inPlace_) {
        // The new file takes the old one's owner and group; where the system
        // does not allow that, the file is written in place and keeps both.
        // (It has this one name, so its leftovers lie beside it.)
        if (::fchown(fd_, old.st_uid, old.st_gid) != 0) inPlace_ = true;
    }
    if (inPlace_) {
        // The file keeps its own mode; the temporary is for our eyes only.
        if (::fchmod(fd_, 0600) != 0) Fail(errno);
    } else if (exists) {
        if (::fchmod(fd_, old.st_mode & 07777) != 0) Fail(errno);
    }
    // A save of this file that was cut off, through this name or another,
    // is settled first, so that the file is whole whatever becomes of this
    // one; then what dead saves of it left goes. One that cannot be settled
    // keeps its files, and the next open names them. A save in place does
    // this once, under the file's lock, at its commit.
    if (!inPlace_ && status_ == AtomicWriteResult::Ok) RecoverInterruptedSaves(target_);
}

void AtomicWrite::MakeRecord(const fs::path& folder, const std::string& prefix, const struct stat& file)
{
    DropRecord();
    recordDevice_ = static_cast<std::uint64_t>(file.st_dev);
    recordInode_ = static_cast<std::uint64_t>(file.st_ino);
    // Without the record the save is still found through the name it was
    // made through; only the other names lose sight of it, and the user is
    // told so once the save is done.
    recordLost_ = true;
    if (RecordFolder().empty()) {
        // No data folder set (a tool, a test): no record is kept anywhere.
        recordLost_ = !SpareFolder().empty();
        return;
    }
    record_ = PutRecord(folder, prefix, &file);
    recordLost_ = record_.empty();
}

void AtomicWrite::DropTrail()
{
    if (trail_.empty()) return;
    ::unlink(trail_.c_str());
    trail_.clear();
}

void AtomicWrite::DropRecord()
{
    if (record_.empty()) return;
    ::unlink(record_.c_str());
    record_.clear();
}

AtomicWrite::~AtomicWrite()
{
    Discard();
}

void AtomicWrite::Fail(int error)
{
    if (status_ == AtomicWriteResult::Ok) {
        status_ = AtomicWriteResult::Failed;
        error_ = error ? error : EIO;
    }
}

void AtomicWrite::ReplaceOnly(const std::optional<FileStamp>& seen)
{
    replaceOnly_ = true;
    seen_ = seen;
}

bool AtomicWrite::StillAsSeen(const std::optional<FileStamp>& now)
{
    if (!replaceOnly_ || !now || now == seen_) return true;
    status_ = AtomicWriteResult::Changed;
    error_ = 0;
    return false;
}

bool AtomicWrite::Write(const void* data, std::size_t size)
{
    if (fd_ < 0 || status_ != AtomicWriteResult::Ok) {
        if (status_ == AtomicWriteResult::Ok) Fail(EBADF);
        return false;
    }
    const char* bytes = static_cast<const char*>(data);
    if (size >= SmallPieceBytes) return Flush() && WriteOut(bytes, size);
    if (pending_.size() + size > GatherBytes && !Flush()) return false;
    // The gathering place is made whole once, not grown a piece at a time.
    if (pending_.capacity() < GatherBytes) pending_.reserve(GatherBytes);
    pending_.append(bytes, size);
    return true;
}

bool AtomicWrite::Flush()
{
    const bool written = pending_.empty() || WriteOut(pending_.data(), pending_.size());
    pending_.clear();
    return written;
}

bool AtomicWrite::WriteOut(const char* data, std::size_t size)
{
    if (!WriteAll(fd_, std::string_view(data, size))) {
        Fail(errno);
        return false;
    }
    written_ += size;
#ifdef __linux__
    // Start writing back what has gathered, without waiting for it: the
    // disk works while the rest is made, and the commit's fsync (which the
    // guarantees rest on) finds little left to do.
    constexpr std::uint64_t Batch = std::uint64_t(8) << 20;
    if (written_ - started_ >= Batch) {
        ::sync_file_range(fd_, static_cast<off64_t>(started_), static_cast<off64_t>(written_ - started_),
                          SYNC_FILE_RANGE_WRITE);
        started_ = written_;
    }
#endif
    return true;
}

AtomicWriteResult AtomicWrite::Commit()
{
    if (done_ || (fd_ < 0 && !staged_)) {
        if (status_ == AtomicWriteResult::Ok) Fail(EBADF);
        Discard();
        return status_;
    }
    // Another try of a content kept when the file had changed.
    if (status_ == AtomicWriteResult::Changed) status_ = AtomicWriteResult::Ok;
    if (fd_ >= 0) {
        if (status_ == AtomicWriteResult::Ok) Flush();
        std::string().swap(pending_);
        if (status_ == AtomicWriteResult::Ok && ::fsync(fd_) != 0) Fail(errno);
        // A rename puts this very file at the name.
        stagedStamp_ = ReadFileStamp(fd_);
        // The temporary lies where the target does: its lock tells whether
        // the file system keeps any.
        if (beside_ && TakeLock(fd_, LOCK_SH, false, named_) == LockTaken::NoLocks) locksKept_ = false;
        if (::close(fd_) != 0) Fail(errno);
        fd_ = -1;
        staged_ = true;
    }
    const std::optional<FileStamp> renamed = stagedStamp_;
    if (status_ == AtomicWriteResult::Ok) Reach(AtomicWriteStage::Committing);
    // The turn: the file at the name, locked (or marked), whichever way it
    // is replaced.
    struct stat st {};
    const int target = status_ == AtomicWriteResult::Ok ? TakeTurn(st) : -1;
    if (target >= 0 && inPlace_) {
        CommitInPlace(target, st);
        if (KeptForAnotherTry()) return status_;
        done_ = true;
        DropTrail();
        if (status_ == AtomicWriteResult::Ok && recordLost_) TellRecordLost(target_);
        return status_;
    }
    if (target == NoFile && !locksKept_) {
        // Without locks a save of a new file, too, waits for the other
        // saves of its name.
        struct stat one {};
        one.st_nlink = 1;
        if (Mark(one)) Reach(AtomicWriteStage::Marked);
    }
    // Under the turn, right before the rename: what another program did at
    // the name since the caller looked is not replaced unseen, and neither
    // is a file another save put where there was none.
    if (status_ == AtomicWriteResult::Ok && StillAsSeen(ReadFileStamp(target_)) && StillMarked()) {
        Reach(AtomicWriteStage::Checked);
        const bool noneSeen = replaceOnly_ && !seen_;
        if (!(noneSeen ? RenameNoReplace(temporary_, target_) : ::rename(temporary_.c_str(), target_.c_str()) == 0)) {
            if (noneSeen && errno == EEXIST)
                StillAsSeen(ReadFileStamp(target_));
            else
                Fail(errno);
        }
    }
    if (status_ != AtomicWriteResult::Ok) {
        if (target >= 0) ::close(target);
        if (KeptForAnotherTry()) {
            Unmark();
            return status_;
        }
        Discard();
        return status_;
    }
    done_ = true;
    writtenStamp_ = renamed;
    DropTrail();
    Reach(AtomicWriteStage::Renamed);
    SyncFolder(FolderOf(target_));
    // Closing the file that lost the name lets its lock go.
    if (target >= 0) ::close(target);
    Unmark();
    DropRecord();
    return AtomicWriteResult::Ok;
}

bool AtomicWrite::Mark(const struct stat& st)
{
    if (!markers_.empty()) return true;
    const fs::path folder = FolderOf(temporary_);
    const std::string prefix = Prefix(target_);
    if (TakeMarkers(markers_, MarkersFor(folder, prefix, st), folder, prefix, true, named_) == Marker::Taken::Held)
        return true;
    status_ = AtomicWriteResult::Busy;
    error_ = EWOULDBLOCK;
    return false;
}

bool AtomicWrite::StillMarked()
{
    for (const auto& m : markers_) {
        if (m->StillOurs()) continue;
        // Removed by one that took this save for a dead one: another save
        // may hold the file now.
        status_ = AtomicWriteResult::Busy;
        error_ = EWOULDBLOCK;
        return false;
    }
    return true;
}

void AtomicWrite::Unmark()
{
    // Let go in the reverse order of taking.
    while (!markers_.empty()) markers_.pop_back();
}

int AtomicWrite::TakeTurn(struct stat& st)
{
    for (int attempt = 0; attempt < 8; ++attempt) {
        const int target = ::open(target_.c_str(), O_RDWR | O_CLOEXEC);
        if (target < 0) {
            const int error = errno;
            // Gone meanwhile: the new content takes the name, when it can,
            // with the mode the file had.
            if (error == ENOENT && beside_ && (!inPlace_ || ::chmod(temporary_.c_str(), oldMode_) == 0))
                return NoFile;
            if ((error == EACCES || error == EPERM) && IsWriteProtectedFile(target_)) {
                status_ = AtomicWriteResult::WriteProtected;
                error_ = EACCES;
            } else {
                Fail(error);
            }
            return -1;
        }
        const LockTaken lock = TakeLock(target, LOCK_EX, true, named_);
        locksKept_ = lock != LockTaken::NoLocks;
        if (lock == LockTaken::Busy) {
            ::close(target);
            status_ = AtomicWriteResult::Busy;
            error_ = EWOULDBLOCK;
            return -1;
        }
        if (::fstat(target, &st) != 0) {
            Fail(errno);
            ::close(target);
            return -1;
        }
        // Without locks, the markers stand in for the lock, out before this
        // save looks at anything.
        if (!locksKept_) {
            if (!Mark(st)) {
                ::close(target);
                return -1;
            }
            Reach(AtomicWriteStage::Marked);
        }
        // The name may have been given to another file (another program's
        // save by rename) while this one waited: the content goes where the
        // user saved it, not into a file that has lost that name.
        struct stat named {};
        const bool stillNamed = ::stat(target_.c_str(), &named) == 0;
        if (stillNamed && named.st_dev == st.st_dev && named.st_ino == st.st_ino) {
            if (named.st_dev != startDevice_ || named.st_ino != startInode_ || (!inPlace_ && named.st_nlink > 1))
                DecideAfresh(named);
            if (status_ == AtomicWriteResult::Ok) return target;
            ::close(target);
            return -1;
        }
        ::close(target);
        // The markers were for the file that lost the name.
        Unmark();
        if (stillNamed && !S_ISREG(named.st_mode)) {
            Fail(S_ISDIR(named.st_mode) ? EISDIR : EINVAL);
            return -1;
        }
    }
    // The name changes hands faster than a save can follow.
    Fail(EAGAIN);
    return -1;
}

void AtomicWrite::DecideAfresh(const struct stat& named)
{
    // One name, ours to replace, goes by rename; else in place, with a
    // record of its own.
    if (beside_ && named.st_nlink <= 1 && ::chown(temporary_.c_str(), named.st_uid, named.st_gid) == 0 &&
        ::chmod(temporary_.c_str(), named.st_mode & 07777) == 0) {
        inPlace_ = false;
        return;
    }
    if (!inPlace_ && ::chmod(temporary_.c_str(), 0600) != 0) Fail(errno);
    inPlace_ = true;
    if (named.st_nlink > 1 || !beside_ || !record_.empty() || recordLost_)
        MakeRecord(FolderOf(temporary_), Prefix(target_), named);
}

void AtomicWrite::CommitInPlace(const int target, struct stat st)
{
    // Every step below either leaves the file untouched, or runs while a
    // journal on the disk names a whole new content (the temporary) and a
    // whole old one (the backup), so that a save cut off at any moment can
    // be settled at the next open. The file's lock (or its markers) is held
    // from the turn until the journal is gone.
    const fs::path folder = FolderOf(temporary_);
    const std::string prefix = Prefix(target_);
    fs::path backup, journalPath;
    int staged = ::open(temporary_.c_str(), O_RDONLY | O_CLOEXEC);
    int saved = -1;
    bool keepLeftovers = false;
    std::vector<SaveRecovery> earlier;
    Journal j;
    // The file as its backup began to be copied.
    FileStamp copied;
    auto fail = [this](int error) {
        Fail(error);
        return false;
    };
    // Without locks: true (and the save gives way, Busy) when the file has
    // changed since its backup began to be copied (another program wrote
    // it). No other save of ours writes it while the markers are out.
    auto othersWrite = [&] {
        if (locksKept_ || ReadFileStamp(target) == copied) return false;
        status_ = AtomicWriteResult::Busy;
        error_ = EWOULDBLOCK;
        return true;
    };
    const bool ready = [&] {
        if (staged < 0) return fail(errno);
        // Under the lock (or the markers) no save of this file runs:
        // whatever a save of it left is settled now, so that the backup
        // below is a whole content.
        earlier = RecoverInterruptedSavesLocked(target_, locksKept_);
        for (const SaveRecovery& r : earlier) {
            // A save through another name that cannot be asked after still
            // stands: this one gives way.
            if (r.outcome != SaveRecoveryOutcome::Busy) continue;
            status_ = AtomicWriteResult::Busy;
            error_ = EWOULDBLOCK;
            return false;
        }
        if (::fstat(target, &st) != 0) return fail(errno);
        copied = FileStampOf(st);
        // After the wait, under the lock: what another program wrote
        // meanwhile is not overwritten unseen.
        if (!StillAsSeen(copied)) return false;
        j.target = Identity(target_);
        j.device = static_cast<std::uint64_t>(st.st_dev);
        j.inode = static_cast<std::uint64_t>(st.st_ino);
        j.maker = ThisMaker();
        j.temporary = temporary_.filename().native();
        if (!HashOf(staged, j.newSize, j.newHash)) return fail(errno);
        if (j.newSize != written_) return fail(EIO);
        // The old content is made safe first: copied beside the temporary
        // and put on the disk.
        if ((saved = OpenUnique(folder, prefix + "backup-" + OwnerPart(), backup)) < 0) return fail(errno);
        ContentHash old;
        if (!CopyOver(target, saved, &old)) return fail(errno);
        j.backup = backup.filename().native();
        j.oldHash = old.Value();
        if (::fstat(saved, &st) != 0) return fail(errno);
        j.oldSize = static_cast<std::uint64_t>(st.st_size);
        Reach(AtomicWriteStage::BackupMade);
        // A backup that another program wrote into while it was copied may
        // be neither content: no journal ever names it.
        if (othersWrite()) return false;
        journalPath = folder / (prefix + "journal-" + OwnerPart() + RandomName());
        if (!PutJournal(journalPath, j, false, true)) {
            const int error = errno;
            journalPath.clear();
            return fail(error);
        }
        return true;
    }();
    bool overwrite = ready;
    if (ready) {
        Reach(AtomicWriteStage::JournalWritten);
        // Without locks, another program that wrote the file since its
        // backup was copied has made that backup out of date; and a save
        // whose marker another removed holds no turn.
        overwrite = !othersWrite() && StillMarked();
        if (overwrite) Reach(AtomicWriteStage::Checked);
    }
    if (overwrite) {
        if (!CopyOver(staged, target, nullptr, true)) {
            Fail(errno);
            // The old content goes back; when even that fails, the journal
            // and its files stay, and the next open of the file settles it.
            keepLeftovers = !CopyOver(saved, target);
        } else {
            // A read that began before this save and ends after it knows
            // the file changed by its stamp: one written within the tick of
            // the last change is moved on by a nanosecond.
            struct stat now {};
            if (::fstat(target, &now) == 0 && FileStampOf(now).modifiedNs == copied.modifiedNs) {
                struct timespec times[2] = {{0, UTIME_OMIT}, now.st_mtim};
                if (++times[1].tv_nsec >= 1'000'000'000) {
                    times[1].tv_nsec = 0;
                    ++times[1].tv_sec;
                }
                ::futimens(target, times);
            }
            writtenStamp_ = ReadFileStamp(target);
        }
    }
    if (!keepLeftovers) {
        // The journal goes first: without it the rest is only a copy.
        if (!journalPath.empty()) {
            ::unlink(journalPath.c_str());
            SyncFolder(folder);
            if (overwrite) Reach(AtomicWriteStage::JournalRemoved);
        }
        if (!backup.empty()) ::unlink(backup.c_str());
        if (!KeptForAnotherTry()) {
            ::unlink(temporary_.c_str());
            DropRecord();
        }
    }
    // The file is whole again and newer than what an earlier save that
    // could not be settled left: that journal only keeps its copies now.
    if (status_ == AtomicWriteResult::Ok) {
        for (const SaveRecovery& r : earlier)
            if (r.outcome == SaveRecoveryOutcome::NotRestored && !r.kept.empty()) MarkSuperseded(r.kept.back());
    }
    for (int fd : {staged, saved})
        if (fd >= 0) ::close(fd);
    // Taking the markers back, or closing the file, lets the next save of
    // it in (a journal left stays for the next open to settle).
    Unmark();
    if (::close(target) != 0) Fail(errno);
}

void AtomicWrite::Discard()
{
    std::string().swap(pending_);
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
    if (!done_ && !temporary_.empty()) ::unlink(temporary_.c_str());
    Unmark();
    DropTrail();
    if (!done_) DropRecord();
    if (!done_ && status_ == AtomicWriteResult::Ok) status_ = AtomicWriteResult::Failed;
    done_ = true;
}

AtomicWriteResult WriteFileAtomically(const fs::path& target, std::string_view bytes)
{
    AtomicWrite w(target);
    w.Write(bytes);
    return w.Commit();
}

AtomicWriteResult WriteFileAtomically(const fs::path& target, std::span<const uint8_t> bytes)
{
    return WriteFileAtomically(target, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}
