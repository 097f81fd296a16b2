// Finding the saves that did not finish, and putting a whole content back.

#include "base/SaveJournal.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <optional>
#include <set>
#include <string>
#include <tuple>
#include <utility>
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
constexpr std::size_t LargestRecord = 1 << 13;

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
    void reset(int fd)
    {
        if (fd_ >= 0) ::close(fd_);
        fd_ = fd;
    }

private:
    int fd_;
};

// The names in folder; nothing when it cannot be read.
std::optional<std::vector<std::string>> Names(const fs::path& folder)
{
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) return std::nullopt;
    std::vector<std::string> names;
    while (dirent* entry = ::readdir(dir)) names.emplace_back(entry->d_name);
    ::closedir(dir);
    std::sort(names.begin(), names.end());
    return names;
}

// A regular file of ours (a journal, record, temporary or backup is never
// anyone else's: one planted by another user is not trusted).
bool OursAndRegular(const struct stat& st)
{
    return S_ISREG(st.st_mode) && st.st_uid == ::geteuid();
}

// Reads up to size bytes at offset; the count read, or -1.
ssize_t ReadAt(int fd, char* into, std::size_t size, off_t at)
{
    std::size_t done = 0;
    while (done < size) {
        ssize_t n = ::pread(fd, into + done, size - done, at + static_cast<off_t>(done));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return -1;
        if (n == 0) break;
        done += static_cast<std::size_t>(n);
    }
    return static_cast<ssize_t>(done);
}

// The whole small file open as fd, when it is no larger than largest.
bool ReadSmall(int fd, std::size_t largest, std::string& out)
{
    out.assign(largest + 1, '\0');
    const ssize_t n = ReadAt(fd, out.data(), out.size(), 0);
    if (n < 0 || static_cast<std::size_t>(n) > largest) return false;
    out.resize(static_cast<std::size_t>(n));
    return true;
}

// The identity part and the process of a leftover's name: the save it
// belongs to.
struct SaveOf {
    std::string prefix;
    long process = 0;
    bool operator<(const SaveOf& o) const { return std::tie(prefix, process) < std::tie(o.prefix, o.process); }
    bool operator==(const SaveOf& o) const = default;
};

SaveOf SaveOfName(const std::string& name, const Leftover& l)
{
    return {name.substr(0, l.prefixLength), l.process};
}

// The journal open as fd, named name, when it is whole and names only the
// files its own save made beside it, for the file its name is made for.
std::optional<Journal> WholeJournal(int fd, const std::string& name, const Leftover& l)
{
    std::string bytes;
    Journal j;
    if (!ReadSmall(fd, LargestJournal, bytes) || !ParseJournal(bytes, j)) return std::nullopt;
    const SaveOf save = SaveOfName(name, l);
    auto ofThisSave = [&](const std::string& n, LeftoverKind kind) {
        Leftover o;
        return ParseLeftover(n, o) && o.kind == kind && SaveOfName(n, o) == save;
    };
    if (!ofThisSave(j.temporary, LeftoverKind::Temporary) || !ofThisSave(j.backup, LeftoverKind::Backup) ||
        Prefix(j.target) != save.prefix)
        return std::nullopt;
    return j;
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

// Which saves' leftovers in one folder are the opened file's.
struct Owner {
    std::set<std::string> prefixes;   // of names of the file
    const struct stat* same = nullptr; // the file, when its other names in the folder count too

    bool Owns(const fs::path& folder, const std::string& name, const Leftover& l) const
    {
        return prefixes.count(name.substr(0, l.prefixLength)) > 0 ||
               (same && OfAnotherName(folder, name, l.prefixLength, *same));
    }
};

// Removes the temporaries and backups in folder whose process is gone and
// that belong to no journal there: those of the owner's file (any, when
// owner is null). A journal keeps every leftover of its own save, even when
// it cannot be read.
void RemoveStale(const fs::path& folder, const Owner* owner)
{
    const std::optional<std::vector<std::string>> names = Names(folder);
    if (!names) return;
    std::set<SaveOf> journaled;
    for (const std::string& name : *names) {
        Leftover l;
        if (ParseLeftover(name, l) && l.kind == LeftoverKind::Journal) journaled.insert(SaveOfName(name, l));
    }
    for (const std::string& name : *names) {
        Leftover l;
        if (!ParseLeftover(name, l) || l.kind == LeftoverKind::Journal) continue;
        if (owner && !owner->Owns(folder, name, l)) continue;
        if (journaled.count(SaveOfName(name, l)) || !ProcessGone(l.process)) continue;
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

// What a save whose journal cannot be read left: every leftover of that
// save, kept as it is.
SaveRecovery Unreadable(const fs::path& folder, const std::string& journal, const Leftover& l, const fs::path& file)
{
    SaveRecovery r;
    r.file = file;
    r.outcome = SaveRecoveryOutcome::Unreadable;
    const SaveOf save = SaveOfName(journal, l);
    for (const std::string& name : Names(folder).value_or(std::vector<std::string>{})) {
        Leftover o;
        if (name != journal && ParseLeftover(name, o) && o.kind != LeftoverKind::Journal &&
            SaveOfName(name, o) == save)
            r.kept.push_back(folder / name);
    }
    r.kept.push_back(folder / journal);
    return r;
}

// True when the file open as file holds what the overwrite of the journal's
// save, cut off at any moment (or a recovery of it, cut off in turn), can
// have left: a length between the old and the new one, and at every offset
// the old content's byte (from backup) or the new content's (from
// temporary). A copy that is not there, or shorter, proves nothing where it
// is missing.
enum class Left { BySave, NotBySave, OtherLength };

Left LeftByTheSave(int file, int backup, int temporary, const Journal& j)
{
    struct stat st {};
    if (::fstat(file, &st) != 0) return Left::NotBySave;
    const std::uint64_t length = static_cast<std::uint64_t>(st.st_size);
    if (length < std::min(j.oldSize, j.newSize) || length > std::max(j.oldSize, j.newSize)) return Left::OtherLength;
    constexpr std::size_t Block = std::size_t(1) << 20;
    std::vector<char> f(Block), b(Block), t(Block);
    for (std::uint64_t at = 0; at < length;) {
        const std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(Block, length - at));
        const off_t offset = static_cast<off_t>(at);
        if (ReadAt(file, f.data(), n, offset) != static_cast<ssize_t>(n)) return Left::NotBySave;
        // How many bytes of each copy can speak for this block.
        auto usable = [&](int fd, std::vector<char>& into, std::uint64_t size) -> std::size_t {
            if (fd < 0 || at >= size) return 0;
            const std::size_t wanted = static_cast<std::size_t>(std::min<std::uint64_t>(n, size - at));
            const ssize_t got = ReadAt(fd, into.data(), wanted, offset);
            return got > 0 ? static_cast<std::size_t>(got) : 0;
        };
        const std::size_t bn = usable(backup, b, j.oldSize), tn = usable(temporary, t, j.newSize);
        const bool oldBlock = bn == n && std::memcmp(f.data(), b.data(), n) == 0;
        const bool newBlock = tn == n && std::memcmp(f.data(), t.data(), n) == 0;
        if (!oldBlock && !newBlock) {
            for (std::size_t i = 0; i < n; ++i)
                if (!(i < bn && f[i] == b[i]) && !(i < tn && f[i] == t[i])) return Left::NotBySave;
        }
        at += n;
    }
    return Left::BySave;
}

// A copy named by a journal, open, with whether it is whole.
struct Copy {
    Descriptor fd;
    bool whole = false;
};

void OpenCopy(Copy& c, const fs::path& path, std::uint64_t size, std::uint64_t hash)
{
    c.fd.reset(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK));
    struct stat st {};
    if (!c.fd.ok() || ::fstat(c.fd.get(), &st) != 0 || !OursAndRegular(st)) {
        c.fd.reset(-1);
        return;
    }
    std::uint64_t hadSize = 0, hadHash = 0;
    c.whole = static_cast<std::uint64_t>(st.st_size) == size && HashOf(c.fd.get(), hadSize, hadHash) &&
              hadSize == size && hadHash == hash;
}

// Takes the lock on the file that every in-place save of it holds, so that
// no live save is taken for a dead one and two recoveries do not meet. The
// journal was left by process; when the lock is busy and that process is
// gone, the holder is another recovery or a later save of the file: it is
// waited for, and has then settled the journal. False when a save runs.
bool LockFile(int fd, long process)
{
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) return true;
    if (errno != EWOULDBLOCK && errno != EINTR) {
        // A file system without locks: the process is all there is to go by.
        return ProcessGone(process);
    }
    if (!ProcessGone(process)) return false;
    while (::flock(fd, LOCK_EX) != 0)
        if (errno != EINTR) return false;
    return true;
}

// Settles the save whose journal is folder/name, when that save is over and
// it wrote `opened` (when given; else whatever file it names, when that is
// there). owner says whether a journal that cannot be read is the opened
// file's; lockHeld, that the caller holds the file's lock already.
std::optional<SaveRecovery> Resolve(const fs::path& folder, const std::string& name, const Leftover& l,
                                    const fs::path* opened, const Owner* owner, bool lockHeld)
{
    const fs::path journalPath = folder / name;
    Descriptor fd(::open(journalPath.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK));
    struct stat st {};
    if (!fd.ok() || ::fstat(fd.get(), &st) != 0 || !OursAndRegular(st)) return std::nullopt;
    const std::optional<Journal> j = WholeJournal(fd.get(), name, l);
    if (!j) {
        // Damaged, cut short, or not yet written by a save that runs: it is
        // left with every file of its save, and the file's open names them.
        if (!opened || !owner || !ProcessGone(l.process) || !owner->Owns(folder, name, l)) return std::nullopt;
        return Unreadable(folder, name, l, *opened);
    }

    struct stat now {};
    SaveRecovery r;
    if (opened) {
        if (::stat(opened->c_str(), &now) != 0) return std::nullopt;
        const bool samePath = j->target == Identity(FollowLinks(*opened));
        bool sameFile = static_cast<std::uint64_t>(now.st_dev) == j->device &&
                        static_cast<std::uint64_t>(now.st_ino) == j->inode;
        if (sameFile && !samePath) {
            // Another name of the file; unless the journal's own name now
            // holds another file, which took over a number freed since.
            struct stat there {};
            if (::stat(j->target.c_str(), &there) == 0 &&
                (static_cast<std::uint64_t>(there.st_dev) != j->device ||
                 static_cast<std::uint64_t>(there.st_ino) != j->inode))
                sameFile = false;
        }
        if (!samePath && !sameFile) return std::nullopt;
        r.file = *opened;
    } else {
        // A file that is not there (a drive not mounted) waits for its open.
        if (::stat(j->target.c_str(), &now) != 0) return std::nullopt;
        r.file = j->target;
    }
    if (!S_ISREG(now.st_mode)) return std::nullopt;
    Descriptor file(::open(r.file.c_str(), O_RDWR | O_CLOEXEC));
    // A file we may only read can still be judged (and the user told).
    if (!file.ok()) file.reset(::open(r.file.c_str(), O_RDONLY | O_CLOEXEC));
    if (!file.ok()) return std::nullopt;
    if (!lockHeld && !LockFile(file.get(), l.process)) return std::nullopt;
    // Settled meanwhile by whoever held the lock.
    if (::fstat(fd.get(), &st) != 0 || st.st_nlink == 0) return std::nullopt;
    if (::fstat(file.get(), &now) != 0) return std::nullopt;

    const fs::path temporary = folder / j->temporary, backup = folder / j->backup;
    Copy fresh, old;
    OpenCopy(fresh, temporary, j->newSize, j->newHash);
    OpenCopy(old, backup, j->oldSize, j->oldHash);
    auto keep = [&](SaveRecoveryOutcome outcome) -> std::optional<SaveRecovery> {
        r.outcome = outcome;
        AddIfThere(r.kept, temporary);
        AddIfThere(r.kept, backup);
        if (fresh.whole) r.newCopy = temporary;
        if (old.whole) r.oldCopy = backup;
        if (r.kept.empty()) {
            // Nothing is left to put back; the journal only repeats that.
            // (Of a file changed since, nothing is left to say either: the
            // user has removed the copies the last message named.)
            ::unlink(journalPath.c_str());
            if (outcome == SaveRecoveryOutcome::ChangedSince) return std::nullopt;
        } else {
            r.kept.push_back(journalPath);
        }
        return r;
    };
    // A file replaced since (another program saved it by renaming) is not
    // written into; what the save left stays for the user.
    if (static_cast<std::uint64_t>(now.st_dev) != j->device || static_cast<std::uint64_t>(now.st_ino) != j->inode)
        return keep(SaveRecoveryOutcome::ChangedSince);
    switch (LeftByTheSave(file.get(), old.fd.get(), fresh.fd.get(), *j)) {
    case Left::BySave:
        break;
    case Left::OtherLength:
        // No overwrite of that save makes a file of this length.
        return keep(SaveRecoveryOutcome::ChangedSince);
    case Left::NotBySave:
        // With both copies whole, the file cannot be what the save left: it
        // was written since. Otherwise a damaged copy may be the cause.
        return keep(fresh.whole && old.whole ? SaveRecoveryOutcome::ChangedSince : SaveRecoveryOutcome::NotRestored);
    }
    // The new content when it is whole (the user asked for that save), else
    // the old one.
    const Copy* source = fresh.whole ? &fresh : old.whole ? &old : nullptr;
    if (!source) return keep(SaveRecoveryOutcome::NotRestored);
    r.outcome = fresh.whole ? SaveRecoveryOutcome::RestoredNew : SaveRecoveryOutcome::RestoredOld;
    if (!CopyOver(source->fd.get(), file.get())) return keep(SaveRecoveryOutcome::NotRestored);
    // The journal goes first: without it, what is left is only a copy.
    ::unlink(journalPath.c_str());
    SyncFolder(folder);
    ::unlink(temporary.c_str());
    ::unlink(backup.c_str());
    return r;
}

std::vector<SaveRecovery> ResolveIn(const fs::path& folder, const fs::path* opened, const Owner* owner,
                                    bool lockHeld)
{
    std::vector<SaveRecovery> done;
    for (const std::string& name : Names(folder).value_or(std::vector<std::string>{})) {
        Leftover l;
        if (!ParseLeftover(name, l) || l.kind != LeftoverKind::Journal) continue;
        if (std::optional<SaveRecovery> r = Resolve(folder, name, l, opened, owner, lockHeld))
            done.push_back(std::move(*r));
    }
    return done;
}

// A record of an in-place save whose process is gone.
struct DeadRecord {
    fs::path path;
    FileRecord record;
    long process = 0;
};

// The records in folder of saves of the file whose records' names start
// with recordPrefix (of any file, for ".orvik-inode-") whose process is
// gone; a record that cannot be read goes.
std::vector<DeadRecord> DeadRecordsIn(const fs::path& folder, const std::string& recordPrefix)
{
    std::vector<DeadRecord> found;
    for (const std::string& name : Names(folder).value_or(std::vector<std::string>{})) {
        std::string own;
        const long process = RecordProcess(name, own);
        if (process <= 0 || own.compare(0, recordPrefix.size(), recordPrefix) != 0 || !ProcessGone(process)) continue;
        DeadRecord d{folder / name, {}, process};
        Descriptor fd(::open(d.path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK));
        struct stat st {};
        std::string bytes;
        if (!fd.ok() || ::fstat(fd.get(), &st) != 0 || !OursAndRegular(st)) continue;
        if (!ReadSmall(fd.get(), LargestRecord, bytes) || !ParseRecord(bytes, d.record) ||
            own != RecordPrefix(d.record.device, d.record.inode)) {
            ::unlink(d.path.c_str());
            continue;
        }
        found.push_back(std::move(d));
    }
    return found;
}

// Removes a dead save's record once its folder holds no journal of it, or
// is gone with whatever the save left in it.
void DropRecordIfSettled(const DeadRecord& d)
{
    const std::optional<std::vector<std::string>> names = Names(d.record.folder);
    if (!names) {
        // A folder that cannot be read now may hold a journal still.
        std::error_code ec;
        if (!fs::exists(d.record.folder, ec) && !ec) ::unlink(d.path.c_str());
        return;
    }
    for (const std::string& name : *names) {
        Leftover l;
        if (ParseLeftover(name, l) && l.kind == LeftoverKind::Journal && l.process == d.process &&
            name.compare(0, l.prefixLength, d.record.prefix) == 0 && l.prefixLength == d.record.prefix.size())
            return;
    }
    ::unlink(d.path.c_str());
}

void AddFolder(std::vector<fs::path>& folders, const fs::path& folder)
{
    std::error_code ec;
    for (const fs::path& f : folders)
        if (f == folder || fs::equivalent(f, folder, ec)) return;
    folders.push_back(folder);
}

std::vector<SaveRecovery> Recover(const fs::path& file, bool lockHeld)
{
    const fs::path real = FollowLinks(file);
    const std::string prefix = Prefix(real);
    struct stat same {};
    const bool exists = ::stat(real.c_str(), &same) == 0;

    // Where the file's saves leave their files: its own folder, the spare
    // folders, and whatever folder a record of a save of another name says.
    std::vector<fs::path> folders{FolderOf(real)};
    const std::vector<fs::path> spares = SpareFolders();
    for (const fs::path& spare : spares) AddFolder(folders, spare);
    std::vector<DeadRecord> records;
    if (const fs::path recordFolder = RecordFolder(); exists && !recordFolder.empty())
        records = DeadRecordsIn(recordFolder, RecordPrefix(static_cast<std::uint64_t>(same.st_dev),
                                                           static_cast<std::uint64_t>(same.st_ino)));
    for (const DeadRecord& d : records) AddFolder(folders, d.record.folder);

    std::vector<SaveRecovery> done;
    for (std::size_t i = 0; i < folders.size(); ++i) {
        Owner owner;
        owner.prefixes.insert(prefix);
        std::error_code ec;
        for (const DeadRecord& d : records)
            if (fs::equivalent(folders[i], d.record.folder, ec)) owner.prefixes.insert(d.record.prefix);
        if (i == 0 && exists && same.st_nlink > 1) owner.same = &same;
        for (SaveRecovery& r : ResolveIn(folders[i], &file, &owner, lockHeld)) done.push_back(std::move(r));
        RemoveStale(folders[i], &owner);
    }
    for (const DeadRecord& d : records) DropRecordIfSettled(d);
    return done;
}

} // namespace

namespace savejournal {

std::vector<SaveRecovery> RecoverInterruptedSavesLocked(const fs::path& file)
{
    return Recover(file, true);
}

} // namespace savejournal

std::vector<SaveRecovery> RecoverInterruptedSaves(const fs::path& file)
{
    return Recover(file, false);
}

std::vector<SaveRecovery> RecoverInterruptedSavesIn(const fs::path& folder)
{
    std::vector<SaveRecovery> done = ResolveIn(folder, nullptr, nullptr, false);
    // What no journal names was made before its save touched the file or
    // after the file was whole again: nothing needs it.
    RemoveStale(folder, nullptr);
    // A record of a save through another folder: that save is settled when
    // its file is opened; once it is, only the leftovers of it that no
    // journal keeps, and the record, remain to go.
    for (const DeadRecord& d : DeadRecordsIn(folder, std::string(".orvik-inode-"))) {
        Owner owner;
        owner.prefixes.insert(d.record.prefix);
        std::error_code ec;
        if (!fs::equivalent(folder, d.record.folder, ec)) RemoveStale(d.record.folder, &owner);
        DropRecordIfSettled(d);
    }
    return done;
}
