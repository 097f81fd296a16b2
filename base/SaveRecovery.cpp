// Finding the saves that did not finish, and putting a whole content back.

#include "base/SaveJournal.h"

#include <cerrno>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;
using namespace savejournal;

namespace {

constexpr std::size_t LargestJournal = 1 << 16;

class Descriptor {
public:
    explicit Descriptor(int fd = -1) : fd_(fd) {}
    ~Descriptor()
    {
        if (fd_ >= 0) ::close(fd_);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return fd_; }
    bool ok() const { return fd_ >= 0; }

private:
    int fd_;
};

std::vector<std::string> Names(const fs::path& folder)
{
    std::vector<std::string> names;
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) return names;
    while (dirent* entry = ::readdir(dir)) names.emplace_back(entry->d_name);
    ::closedir(dir);
    return names;
}

// A regular file of ours (a journal, temporary or backup is never anyone
// else's: one planted by another user is not trusted).
bool OursAndRegular(const struct stat& st)
{
    return S_ISREG(st.st_mode) && st.st_uid == ::geteuid();
}

bool ReadJournal(int fd, std::string& out)
{
    out.assign(LargestJournal + 1, '\0');
    std::size_t at = 0;
    while (at < out.size()) {
        ssize_t n = ::pread(fd, out.data() + at, out.size() - at, static_cast<off_t>(at));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        if (n == 0) break;
        at += static_cast<std::size_t>(n);
    }
    if (at > LargestJournal) return false;
    out.resize(at);
    return true;
}

std::optional<Journal> JournalAt(const fs::path& path)
{
    Descriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK));
    struct stat st {};
    std::string bytes;
    Journal j;
    if (!fd.ok() || ::fstat(fd.get(), &st) != 0 || !OursAndRegular(st) || !ReadJournal(fd.get(), bytes) ||
        !ParseJournal(bytes, j))
        return std::nullopt;
    return j;
}

// The names the journals in folder still need.
std::set<std::string> NamedByJournals(const fs::path& folder, const std::vector<std::string>& names)
{
    std::set<std::string> named;
    for (const std::string& name : names) {
        Leftover l;
        if (!ParseLeftover(name, l) || l.kind != LeftoverKind::Journal) continue;
        if (std::optional<Journal> j = JournalAt(folder / name)) {
            named.insert(j->temporary);
            named.insert(j->backup);
        }
    }
    return named;
}

// True when the leftover name (whose identity part ends at prefixLength) was
// made by a save of another name in folder of the file `same`.
bool OfAnotherName(const fs::path& folder, const std::string& name, std::size_t prefixLength, const struct stat& same)
{
    // ".<name>.orvik-<hash>-": the name is whole unless it was cut.
    constexpr std::size_t Tail = 7 + 16 + 1;
    if (prefixLength < Tail + 2) return false;
    const fs::path other = folder / name.substr(1, prefixLength - Tail - 1);
    struct stat st {};
    return ::stat(other.c_str(), &st) == 0 && st.st_dev == same.st_dev && st.st_ino == same.st_ino &&
           Prefix(other) == name.substr(0, prefixLength);
}

// Removes the temporaries and backups in folder whose process is gone and
// that no journal names: those of prefix's file (any, when prefix is null),
// and those that a save of another name of the file `same` left there.
void RemoveStale(const fs::path& folder, const std::string* prefix, const struct stat* same = nullptr)
{
    const std::vector<std::string> names = Names(folder);
    std::set<std::string> named;
    bool journalsRead = false;
    for (const std::string& name : names) {
        Leftover l;
        if (!ParseLeftover(name, l) || l.kind == LeftoverKind::Journal) continue;
        const bool ofPrefix =
            !prefix || (l.prefixLength == prefix->size() && name.compare(0, prefix->size(), *prefix) == 0);
        if (!ofPrefix && !(same && OfAnotherName(folder, name, l.prefixLength, *same))) continue;
        if (!ProcessGone(l.process)) continue;
        if (!journalsRead) {
            named = NamedByJournals(folder, names);
            journalsRead = true;
        }
        if (named.count(name)) continue;
        const fs::path stale = folder / name;
        struct stat st {};
        if (::lstat(stale.c_str(), &st) != 0 || !OursAndRegular(st)) continue;
        ::unlink(stale.c_str());
    }
}

void AddIfThere(std::vector<fs::path>& out, const fs::path& path)
{
    struct stat st {};
    if (::lstat(path.c_str(), &st) == 0) out.push_back(path);
}

// Puts back a whole content for the save whose journal is folder/name, when
// that save is over (its lock is free) and it wrote `opened` (when given;
// else whatever file it names, when that is there).
std::optional<SaveRecovery> Resolve(const fs::path& folder, const std::string& name, const fs::path* opened)
{
    const fs::path journalPath = folder / name;
    Descriptor fd(::open(journalPath.c_str(), O_RDWR | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK));
    struct stat st {};
    if (!fd.ok() || ::fstat(fd.get(), &st) != 0 || !OursAndRegular(st)) return std::nullopt;
    Leftover l;
    const bool named = ParseLeftover(name, l);
    std::string bytes;
    Journal j;
    if (!ReadJournal(fd.get(), bytes) || !ParseJournal(bytes, j)) {
        // Cut off while it was written: its save had not touched its file.
        if (named && ProcessGone(l.process) && ::flock(fd.get(), LOCK_EX | LOCK_NB) == 0) ::unlink(journalPath.c_str());
        return std::nullopt;
    }

    // Only the journal of this file is locked, so that the open of another
    // file never keeps its own recovery from running.
    struct stat now {};
    SaveRecovery r;
    if (opened) {
        if (::stat(opened->c_str(), &now) != 0) return std::nullopt;
        const bool samePath = j.target == Identity(FollowLinks(*opened));
        const bool sameFile = static_cast<std::uint64_t>(now.st_dev) == j.device &&
                              static_cast<std::uint64_t>(now.st_ino) == j.inode;
        if (!samePath && !sameFile) return std::nullopt;
        r.file = *opened;
    } else {
        // A file that is not there (a drive not mounted) waits for its open.
        if (::stat(j.target.c_str(), &now) != 0) return std::nullopt;
        r.file = j.target;
    }
    // The save holds the lock while it runs. When its process is gone, the
    // holder is another program's recovery of the same file: it is waited
    // for, and has then done the work.
    if (::flock(fd.get(), LOCK_EX | LOCK_NB) != 0) {
        if (!named || !ProcessGone(l.process)) return std::nullopt;
        while (::flock(fd.get(), LOCK_EX) != 0)
            if (errno != EINTR) return std::nullopt;
    }
    if (::fstat(fd.get(), &st) != 0 || st.st_nlink == 0) return std::nullopt;
    if (::stat(r.file.c_str(), &now) != 0) return std::nullopt;
    const fs::path temporary = folder / j.temporary, backup = folder / j.backup;
    auto keep = [&] {
        r.outcome = SaveRecoveryOutcome::NotRestored;
        AddIfThere(r.kept, temporary);
        AddIfThere(r.kept, backup);
        if (r.kept.empty()) {
            // Nothing is left to put back; the journal only repeats that.
            ::unlink(journalPath.c_str());
        } else {
            r.kept.push_back(journalPath);
        }
        return r;
    };
    // A file replaced since (another program saved it by renaming) is
    // not written into; what the save left stays for the user.
    if (static_cast<std::uint64_t>(now.st_dev) != j.device || static_cast<std::uint64_t>(now.st_ino) != j.inode)
        return keep();

    // The new content when it is whole (the user asked for that save), else
    // the old one.
    struct Candidate {
        const fs::path* path;
        std::uint64_t size, hash;
        SaveRecoveryOutcome outcome;
    };
    const Candidate candidates[] = {{&temporary, j.newSize, j.newHash, SaveRecoveryOutcome::RestoredNew},
                                    {&backup, j.oldSize, j.oldHash, SaveRecoveryOutcome::RestoredOld}};
    int source = -1;
    for (const Candidate& c : candidates) {
        int f = ::open(c.path->c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
        struct stat cs {};
        std::uint64_t size = 0, hash = 0;
        if (f >= 0 && ::fstat(f, &cs) == 0 && OursAndRegular(cs) && static_cast<std::uint64_t>(cs.st_size) == c.size &&
            HashOf(f, size, hash) && size == c.size && hash == c.hash) {
            source = f;
            r.outcome = c.outcome;
            break;
        }
        if (f >= 0) ::close(f);
    }
    if (source < 0) return keep();
    Descriptor from(source);
    Descriptor to(::open(r.file.c_str(), O_RDWR | O_CLOEXEC));
    if (!to.ok() || !CopyOver(from.get(), to.get())) return keep();
    // The journal goes first: without it, what is left is only a copy.
    ::unlink(journalPath.c_str());
    SyncFolder(folder);
    ::unlink(temporary.c_str());
    ::unlink(backup.c_str());
    return r;
}

std::vector<SaveRecovery> ResolveIn(const fs::path& folder, const fs::path* opened)
{
    std::vector<SaveRecovery> done;
    for (const std::string& name : Names(folder)) {
        Leftover l;
        if (!ParseLeftover(name, l) || l.kind != LeftoverKind::Journal) continue;
        if (std::optional<SaveRecovery> r = Resolve(folder, name, opened)) done.push_back(std::move(*r));
    }
    return done;
}

} // namespace

namespace savejournal {

void RemoveStaleLeftovers(const fs::path& folder, const std::string& prefix)
{
    RemoveStale(folder, &prefix);
}

} // namespace savejournal

std::vector<SaveRecovery> RecoverInterruptedSaves(const fs::path& file)
{
    const fs::path real = FollowLinks(file);
    std::vector<fs::path> folders{FolderOf(real)};
    for (const fs::path& spare : SpareFolders()) {
        std::error_code ec;
        bool seen = false;
        for (const fs::path& f : folders) seen = seen || fs::equivalent(f, spare, ec);
        if (!seen) folders.push_back(spare);
    }
    std::vector<SaveRecovery> done;
    for (const fs::path& folder : folders) {
        std::vector<SaveRecovery> here = ResolveIn(folder, &file);
        for (SaveRecovery& r : here) done.push_back(std::move(r));
    }
    const std::string prefix = Prefix(real);
    struct stat same {};
    const bool exists = ::stat(real.c_str(), &same) == 0 && same.st_nlink > 1;
    for (std::size_t i = 0; i < folders.size(); ++i) RemoveStale(folders[i], &prefix, i == 0 && exists ? &same : nullptr);
    return done;
}

std::vector<SaveRecovery> RecoverInterruptedSavesIn(const fs::path& folder)
{
    std::vector<SaveRecovery> done = ResolveIn(folder, nullptr);
    // What no journal names was made before its save touched the file or
    // after the file was whole again: nothing needs it.
    RemoveStale(folder, nullptr);
    return done;
}
