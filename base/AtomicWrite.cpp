#include "base/AtomicWrite.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <string>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// A file name is at most 255 bytes; the temporary adds a tag, the process
// number and a random part to the target's name, so a long name is cut.
constexpr std::size_t KeptNameBytes = 180;
constexpr const char* Tag = ".orvik-";
// A backup's name carries a word where a temporary has its process number,
// so that it is never taken for a stale temporary.
constexpr const char* BackupTag = "backup-";
constexpr int RandomLength = 6;
constexpr int MaxLinkHops = 40;

// Follows symbolic links until a path that is not one (or does not exist).
fs::path FollowLinks(fs::path path)
{
    for (int hop = 0; hop < MaxLinkHops; ++hop) {
        struct stat st {};
        if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return path;
        std::string link(static_cast<std::size_t>(st.st_size > 0 ? st.st_size : 255) + 1, '\0');
        ssize_t n = ::readlink(path.c_str(), link.data(), link.size());
        if (n < 0 || static_cast<std::size_t>(n) >= link.size()) return path;
        link.resize(static_cast<std::size_t>(n));
        fs::path next(link);
        path = next.is_absolute() ? next : path.parent_path() / next;
    }
    return path;
}

fs::path FolderOf(const fs::path& path)
{
    fs::path folder = path.parent_path();
    return folder.empty() ? fs::path(".") : folder;
}

std::string NameStem(const fs::path& target)
{
    std::string name = target.filename().native();
    if (name.size() > KeptNameBytes) {
        std::size_t cut = KeptNameBytes;
        // Keep whole UTF-8 characters.
        while (cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80) --cut;
        name.resize(cut);
    }
    return "." + name + Tag;
}

std::string RandomPart()
{
    static std::atomic<unsigned long long> counter{0};
    static const char digits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    unsigned long long seed = static_cast<unsigned long long>(
                                  std::chrono::high_resolution_clock::now().time_since_epoch().count()) ^
                              (counter.fetch_add(1) * 0x9E3779B97F4A7C15ull) ^
                              (static_cast<unsigned long long>(::getpid()) << 32);
    std::string out;
    for (int i = 0; i < RandomLength; ++i) {
        seed ^= seed >> 33;
        seed *= 0xFF51AFD7ED558CCDull;
        seed ^= seed >> 29;
        out += digits[seed % (sizeof digits - 1)];
    }
    return out;
}

// The process number a temporary of prefix carries, or 0 when name is not
// one of ours.
long TemporaryOwner(std::string_view name, std::string_view prefix)
{
    if (name.size() <= prefix.size() || name.substr(0, prefix.size()) != prefix) return 0;
    std::string_view rest = name.substr(prefix.size());
    std::size_t dash = rest.find('-');
    if (dash == 0 || dash == std::string_view::npos || rest.size() - dash - 1 != RandomLength) return 0;
    long pid = 0;
    for (char c : rest.substr(0, dash)) {
        if (c < '0' || c > '9' || pid > 100000000) return 0;
        pid = pid * 10 + (c - '0');
    }
    return pid;
}

// Removes the temporaries of a save of the same file whose process is gone.
void RemoveStaleTemporaries(const fs::path& folder, const std::string& prefix)
{
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) return;
    const pid_t self = ::getpid();
    while (dirent* entry = ::readdir(dir)) {
        std::string_view name(entry->d_name);
        long pid = TemporaryOwner(name, prefix);
        if (pid <= 0 || pid == self) continue;
        if (::kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH) continue; // still running
        fs::path stale = folder / std::string(name);
        struct stat st {};
        if (::lstat(stale.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid()) continue;
        ::unlink(stale.c_str());
    }
    ::closedir(dir);
}

fs::path& SpareFolder()
{
    static fs::path folder;
    return folder;
}

bool CannotWriteFolder(int error)
{
    return error == EACCES || error == EPERM || error == EROFS;
}

// Copies every byte of the file open as `from` over the start of `to`,
// cuts `to` at that length and puts it on the disk.
bool CopyOver(int from, int to)
{
    char buffer[1 << 16];
    off_t at = 0;
    for (;;) {
        ssize_t n = ::pread(from, buffer, sizeof buffer, at);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        if (n == 0) break;
        for (ssize_t done = 0; done < n;) {
            ssize_t w = ::pwrite(to, buffer + done, static_cast<std::size_t>(n - done), at + done);
            if (w < 0 && errno == EINTR) continue;
            if (w <= 0) {
                if (w == 0) errno = ENOSPC;
                return false;
            }
            done += w;
        }
        at += n;
    }
    return ::ftruncate(to, at) == 0 && ::fsync(to) == 0;
}

int OpenNew(const fs::path& path)
{
    return ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
}

void SyncFolder(const fs::path& folder)
{
    int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    // Some file systems cannot sync a folder; the rename has happened all the same.
    ::fsync(fd);
    ::close(fd);
}

} // namespace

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
    return NameStem(target);
}

void SetAtomicWriteSpareFolder(const fs::path& folder)
{
    SpareFolder() = folder;
}

bool AtomicWrite::OpenTemporary(const fs::path& folder, const std::string& prefix)
{
    const std::string owner = prefix + std::to_string(::getpid()) + "-";
    for (int attempt = 0; attempt < 100; ++attempt) {
        fs::path candidate = folder / (owner + RandomPart());
        // A new file gets 0666 less the umask; a replaced one its old bits below.
        int fd = ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) {
            fd_ = fd;
            temporary_ = candidate;
            return true;
        }
        if (errno != EEXIST) return false;
    }
    errno = EEXIST;
    return false;
}

AtomicWrite::AtomicWrite(const fs::path& target) : target_(FollowLinks(target))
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

    const fs::path folder = FolderOf(target_);
    const std::string prefix = NameStem(target_);
    RemoveStaleTemporaries(folder, prefix);

    // Another name of the same file would keep the old content after a rename.
    inPlace_ = exists && old.st_nlink > 1;
    if (!OpenTemporary(folder, prefix)) {
        const int error = errno;
        if (!exists || !CannotWriteFolder(error)) {
            Fail(error);
            return;
        }
        // A file we may write in a folder we may not: written in place, its
        // new content made in the spare folder first.
        inPlace_ = true;
        bool opened = false;
        std::error_code ec;
        const fs::path system = fs::temp_directory_path(ec);
        for (const fs::path& spare : {SpareFolder(), system}) {
            if (spare.empty()) continue;
            RemoveStaleTemporaries(spare, prefix);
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
        if (::fchown(fd_, old.st_uid, old.st_gid) != 0) inPlace_ = true;
    }
    if (inPlace_) {
        // The file keeps its own mode; the temporary is for our eyes only.
        if (::fchmod(fd_, 0600) != 0) Fail(errno);
    } else if (exists) {
        if (::fchmod(fd_, old.st_mode & 07777) != 0) Fail(errno);
    }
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

bool AtomicWrite::Write(const void* data, std::size_t size)
{
    if (fd_ < 0 || status_ != AtomicWriteResult::Ok) {
        if (status_ == AtomicWriteResult::Ok) Fail(EBADF);
        return false;
    }
    const char* p = static_cast<const char*>(data);
    while (size > 0) {
        ssize_t n = ::write(fd_, p, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            Fail(errno);
            return false;
        }
        if (n == 0) {
            Fail(ENOSPC);
            return false;
        }
        p += n;
        size -= static_cast<std::size_t>(n);
        written_ += static_cast<std::uint64_t>(n);
    }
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
    if (done_ || fd_ < 0) {
        if (status_ == AtomicWriteResult::Ok) Fail(EBADF);
        Discard();
        return status_;
    }
    if (status_ == AtomicWriteResult::Ok && ::fsync(fd_) != 0) Fail(errno);
    if (::close(fd_) != 0) Fail(errno);
    fd_ = -1;
    if (status_ == AtomicWriteResult::Ok && inPlace_) {
        CommitInPlace();
        ::unlink(temporary_.c_str());
        done_ = true;
        return status_;
    }
    if (status_ == AtomicWriteResult::Ok && ::rename(temporary_.c_str(), target_.c_str()) != 0) Fail(errno);
    if (status_ != AtomicWriteResult::Ok) {
        Discard();
        return status_;
    }
    done_ = true;
    SyncFolder(FolderOf(target_));
    return AtomicWriteResult::Ok;
}

void AtomicWrite::CommitInPlace()
{
    const int staged = ::open(temporary_.c_str(), O_RDONLY | O_CLOEXEC);
    const int target = ::open(target_.c_str(), O_RDWR | O_CLOEXEC);
    if (staged < 0 || target < 0) {
        Fail(errno);
        if (staged >= 0) ::close(staged);
        if (target >= 0) ::close(target);
        return;
    }
    // The old content is made safe first: copied beside the temporary and
    // put on the disk.
    const fs::path folder = FolderOf(temporary_);
    const std::string prefix = NameStem(target_) + BackupTag + std::to_string(::getpid()) + "-";
    fs::path backup;
    int saved = -1;
    for (int attempt = 0; attempt < 100 && saved < 0; ++attempt) {
        backup = folder / (prefix + RandomPart());
        saved = OpenNew(backup);
        if (saved < 0 && errno != EEXIST) break;
    }
    if (saved < 0) {
        Fail(errno);
    } else if (!CopyOver(target, saved)) {
        Fail(errno);
        ::close(saved);
        ::unlink(backup.c_str());
    } else {
        SyncFolder(folder);
        if (!CopyOver(staged, target)) {
            Fail(errno);
            // The old content goes back; when even that fails, the backup
            // stays where it is for the user.
            if (!CopyOver(saved, target)) backup.clear();
        }
        ::close(saved);
        if (!backup.empty()) ::unlink(backup.c_str());
    }
    ::close(staged);
    if (::close(target) != 0) Fail(errno);
}

void AtomicWrite::Discard()
{
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
    if (!done_ && !temporary_.empty()) ::unlink(temporary_.c_str());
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
    AtomicWrite w(target);
    w.Write(bytes);
    return w.Commit();
}
