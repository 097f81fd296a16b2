// Finding the saves that did not finish, and putting a whole content back.

#include "base/SaveJournal.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <memory>
#include <map>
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

// True when st is the status of the file the journal j was written for.
bool JournaledFile(const struct stat& st, const Journal& j)
{
    return static_cast<std::uint64_t>(st.st_dev) == j.device && static_cast<std::uint64_t>(st.st_ino) == j.inode;
}

// The identity part and the process of a leftover's name: the save it
// belongs to.
struct SaveOf {
    std::string prefix;
    long process = 0;
    std::string run;
    bool operator<(const SaveOf& o) const
    {
        return std::tie(prefix, process, run) < std::tie(o.prefix, o.process, o.run);
    }
    bool operator==(const SaveOf& o) const = default;
};

SaveOf SaveOfName(const std::string& name, const Leftover& l)
{
    return {name.substr(0, l.prefixLength), l.process, l.run};
}

// The folders listed on this thread, for a test to count.
thread_local std::vector<std::string> Listed;

// One open's, save's or start's look at the folders: each is listed once,
// in the order the system gives, and what the look removes is struck off.
class Scan {
public:
    // The names in folder, less those removed since; null when it cannot
    // be read.
    const std::vector<std::string>* Names(const fs::path& folder)
    {
        Listing& l = Of(folder);
        return l.readable ? &l.names : nullptr;
    }
    // The saves whose journals are in folder now.
    const std::set<SaveOf>& Journals(const fs::path& folder)
    {
        Listing& l = Of(folder);
        if (!l.journalsKnown) {
            for (const std::string& name : l.names) {
                Leftover o;
                if (ParseLeftover(name, o) && o.kind == LeftoverKind::Journal && !l.removed.count(name))
                    l.journals.insert(SaveOfName(name, o));
            }
            l.journalsKnown = true;
        }
        return l.journals;
    }
    bool Removed(const fs::path& folder, const std::string& name)
    {
        const std::set<std::string>& removed = Of(folder).removed;
        return !removed.empty() && removed.count(name) > 0;
    }
    // Strikes off a name that is gone (removed by another way).
    void Gone(const fs::path& folder, const std::string& name) { Of(folder).removed.insert(name); }
    // A wait for a file's lock ran out in this look: no other wait, and no
    // other word of it (the open stops at the first).
    bool waitedOut = false;
    void Unlink(const fs::path& folder, const std::string& name)
    {
        ::unlink((folder / name).c_str());
        Listing& l = Of(folder);
        l.removed.insert(name);
        Leftover o;
        if (ParseLeftover(name, o) && o.kind == LeftoverKind::Journal) l.journals.erase(SaveOfName(name, o));
    }

private:
    struct Listing {
        bool readable = false;
        std::vector<std::string> names;
        std::set<std::string> removed;
        bool journalsKnown = false;
        std::set<SaveOf> journals;
    };
    Listing& Of(const fs::path& folder)
    {
        // Asked of one folder many times in a row: its full path is worked
        // out once.
        if (last_ && folder.native() == lastPath_.native()) return *last_;
        const std::string key = FullFolder(folder);
        auto found = folders_.find(key);
        Listing* l = found != folders_.end() ? &found->second : nullptr;
        if (!l) {
            l = &folders_[key];
            savejournal::NoteListed(key);
            if (DIR* dir = ::opendir(folder.c_str())) {
                l->readable = true;
                // Only what a save may have left is kept: a folder of many
                // drawings costs its listing, not a copy of every name.
                while (dirent* entry = ::readdir(dir))
                    if (MayBeOurs(entry->d_name)) l->names.emplace_back(entry->d_name);
                ::closedir(dir);
            }
        }
        lastPath_ = folder;
        last_ = l;
        return *l;
    }
    std::map<std::string, Listing> folders_;
    fs::path lastPath_;
    Listing* last_ = nullptr;
};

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
    if (!ofThisSave(j.temporary, LeftoverKind::Temporary) ||
        (!j.Claim() && !ofThisSave(j.backup, LeftoverKind::Backup)) || Prefix(j.target) != save.prefix)
        return std::nullopt;
    return j;
}

// True when prefix is the identity part of the names of a save's files
// through another name in folder of the file `same`.
bool OfAnotherName(const fs::path& folder, const std::string& prefix, const struct stat& same)
{
    // ".<name>.orvik-<hash>-": the name is whole unless it was cut.
    constexpr std::size_t Tail = 7 + 16 + 1;
    if (prefix.size() < Tail + 2) return false;
    const fs::path other = folder / prefix.substr(1, prefix.size() - Tail - 1);
    struct stat st {};
    return ::stat(other.c_str(), &st) == 0 && st.st_dev == same.st_dev && st.st_ino == same.st_ino &&
           Prefix(other) == prefix;
}

// Which saves' leftovers in one folder are the opened file's.
struct Owner {
    std::set<std::string> prefixes;   // of names of the file
    const struct stat* same = nullptr; // the file, when its other names in the folder count too

    bool Owns(const fs::path& folder, const std::string& name, const Leftover& l) const
    {
        return OwnsMarker(folder, name.substr(0, l.prefixLength));
    }
    // The marker of the saves whose files lie here under prefix.
    bool OwnsMarker(const fs::path& folder, const std::string& prefix) const
    {
        return prefixes.count(prefix) > 0 || (same && OfAnotherName(folder, prefix, *same));
    }
};

// Removes from folder what no journal there keeps and whose save is proven
// dead (WhoLeft): the temporaries and backups of the owner's file (of any
// file, when owner is null), and the markers of saves whose process is
// proven gone. A journal keeps every leftover of its own save, even when it
// cannot be read.
void RemoveStale(Scan& scan, const fs::path& folder, const Owner* owner)
{
    const std::vector<std::string>* names = scan.Names(folder);
    if (!names) return;
    const std::set<SaveOf>& journaled = scan.Journals(folder);
    std::vector<std::string> stale, markers;
    for (const std::string& name : *names) {
        if (scan.Removed(folder, name)) continue;
        std::string prefix;
        if (ParseMarkerName(name, prefix)) {
            // A marker of a file's inode is the owner's only by its name.
            if (!owner || (!prefix.empty() && owner->OwnsMarker(folder, prefix))) markers.push_back(name);
            continue;
        }
        Leftover l;
        if (!ParseLeftover(name, l) || l.kind == LeftoverKind::Journal) continue;
        if (owner && !owner->Owns(folder, name, l)) continue;
        if (journaled.count(SaveOfName(name, l))) continue;
        struct stat st {};
        if (::lstat((folder / name).c_str(), &st) != 0 || !OursAndRegular(st)) continue;
        if (WhoLeft(l, st.st_mtime) != SaveInTheWay::Dead) continue;
        stale.push_back(name);
    }
    for (const std::string& name : stale) scan.Unlink(folder, name);
    for (const std::string& name : markers)
        if (RemoveDeadMarker(folder / name)) scan.Gone(folder, name);
}

void AddIfThere(std::vector<fs::path>& out, const fs::path& path)
{
    struct stat st {};
    if (::lstat(path.c_str(), &st) == 0) out.push_back(path);
}

// What a save whose journal cannot be read left: every leftover of that
// save, kept as it is (what each holds is told by its name), journal last.
SaveRecovery Unreadable(Scan& scan, const fs::path& folder, const std::string& journal, const Leftover& l,
                        const fs::path& file)
{
    SaveRecovery r;
    r.file = file;
    r.outcome = SaveRecoveryOutcome::Unreadable;
    const SaveOf save = SaveOfName(journal, l);
    std::vector<std::string> kept;
    if (const std::vector<std::string>* names = scan.Names(folder)) {
        for (const std::string& name : *names) {
            Leftover o;
            if (name != journal && ParseLeftover(name, o) && o.kind != LeftoverKind::Journal &&
                SaveOfName(name, o) == save && !scan.Removed(folder, name))
                kept.push_back(name);
        }
    }
    std::sort(kept.begin(), kept.end());
    for (const std::string& name : kept) r.kept.push_back(folder / name);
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

// The same with one whole copy only, the other lost or damaged: the bytes
// that copy cannot speak for must lie where the overwrite's order leaves the
// other content, and the file must have the length that overwrite leaves
// before it is cut. The overwrite writes the new content from the start on,
// so with the new copy (fresh true) the file is the new content up to some
// offset and, from there, the rest of the old one, as long as the old one;
// with the old copy, the new content's first part at most and, beyond it,
// the old one up to its end. At least one byte of each content must be
// there (a file that is one whole content was judged already), except where
// the file outgrew the old content: then the new copy must speak for all of
// it. A file whose differing bytes lie elsewhere, or of another length, is
// not taken for what the save left: without the other copy nothing proves
// it was not written since.
Left LeftByTheSaveWithOneCopy(int file, int copy, bool fresh, const Journal& j)
{
    struct stat st {};
    if (::fstat(file, &st) != 0) return Left::NotBySave;
    const std::uint64_t length = static_cast<std::uint64_t>(st.st_size);
    const std::uint64_t copySize = fresh ? j.newSize : j.oldSize;
    if (length != j.oldSize) {
        // Only a new content longer than the old one grows the file, and
        // what it grew by is the new content's (so is all of the old length
        // before it): the new copy speaks for every byte, the old one for
        // none.
        if (!fresh || length < j.oldSize || length > j.newSize) return Left::NotBySave;
    }
    // The first and the last offset where the file differs from the copy.
    const std::uint64_t common = std::min(length, copySize);
    std::uint64_t first = common, last = 0;
    bool differs = false;
    constexpr std::size_t Block = std::size_t(1) << 20;
    std::vector<char> f(Block), c(Block);
    for (std::uint64_t at = 0; at < common;) {
        const std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(Block, common - at));
        const off_t offset = static_cast<off_t>(at);
        if (ReadAt(file, f.data(), n, offset) != static_cast<ssize_t>(n) ||
            ReadAt(copy, c.data(), n, offset) != static_cast<ssize_t>(n))
            return Left::NotBySave;
        if (std::memcmp(f.data(), c.data(), n) != 0) {
            for (std::size_t i = 0; i < n; ++i) {
                if (f[i] == c[i]) continue;
                if (!differs) first = at + i;
                differs = true;
                last = at + i;
            }
        }
        at += n;
    }
    if (fresh) {
        // The new content from the start, then the old one's rest.
        if (!differs) return Left::BySave;
        return first > 0 && length == j.oldSize ? Left::BySave : Left::NotBySave;
    }
    // The new content's first part, then the old one to its end.
    return differs && last + 1 < length && last < j.newSize ? Left::BySave : Left::NotBySave;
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

// How a recovery may come by the lock that every in-place save of the file
// holds (so that no live save is taken for a dead one and two recoveries do
// not meet).
enum class Locking {
    Held,   // a save holds it already: any journal of the file is over
    Wait,   // an open: a dead save's file is waited for, up to the deadline
    NoWait, // the start: a file whose lock another holds waits for its open
};

enum class Lock { Have, LiveSave, Elsewhere, Busy };

// The save that left a journal, as the liveness rule asks after it.
struct SaveBy {
    long process = 0;
    Maker maker;          // not known for a journal that cannot be read
    std::time_t made = 0; // when the journal was last written
    // Surely over: its markers are held by this recovery.
    bool over = false;
    SaveInTheWay::Who Who() const { return WhoMade(process, maker, made); }
};

// Without locks, the markers that keep the saves of a file away while a
// journal of it is settled: those its save put out (see MarkersFor), held
// from the first look at the file until the journal is settled.
struct Guard {
    fs::path folder;
    std::string prefix;
    std::vector<fs::path> paths;
    std::vector<std::unique_ptr<Marker>> held;
    // The markers that stood in the way.
    std::vector<fs::path> standing;
};

// Without locks: who stands at the journal's markers. A save that runs
// there settles the journal itself (or it is another of this machine's
// that waits for it); where none stands, the save is over.
Lock MarkFor(Guard& guard)
{
    if (!guard.held.empty()) return Lock::Have;
    guard.standing.clear();
    bool here = false;
    for (const fs::path& p : guard.paths) {
        const SaveInTheWay::Who who = WhoStandsInTheWay(p).who;
        if (!Stands(who)) continue;
        guard.standing.push_back(p);
        here = here || who == SaveInTheWay::LiveHere;
    }
    if (here) return Lock::LiveSave;
    if (!guard.standing.empty()) return Lock::Elsewhere;
    // One that comes out now is a save that settles the journal itself.
    if (TakeMarkers(guard.held, guard.paths, guard.folder, guard.prefix, false, {}) != Marker::Taken::Held)
        return Lock::LiveSave;
    return Lock::Have;
}

// Takes the lock on file, open as fd, that the next step needs: shared to
// judge what the file holds (a save of ours holds it exclusively all the
// while it writes, while another program that only reads the file does not
// stand in the way), exclusive to write it. The journal was left by save.
// When the lock is busy and that save runs, it is left alone (the read that
// follows waits for it); when it is gone, the holder is another program, a
// recovery or a later save: it is waited for, and has then settled the
// journal, or the open gives up. One look waits out the deadline once at
// most: after that, what cannot be had at once is left for the next open.
// Without locks, the journal's markers stand in for the lock.
Lock LockFor(Scan& scan, const fs::path& file, int fd, const SaveBy& save, Locking locking, int operation,
             Guard& guard)
{
    if (locking == Locking::Held) return Lock::Have;
    switch (TakeLock(fd, operation, false, file)) {
    case LockTaken::Taken:
        return Lock::Have;
    case LockTaken::NoLocks:
        return MarkFor(guard);
    case LockTaken::Busy:
        break;
    }
    if (save.Who() != SaveInTheWay::Dead || locking == Locking::NoWait || scan.waitedOut) return Lock::LiveSave;
    if (TakeLock(fd, operation, true, file) != LockTaken::Busy) return Lock::Have;
    scan.waitedOut = true;
    return Lock::Busy;
}

// What becomes of a journal whose save is over.
enum class Step {
    Leave,   // nothing now: settled meanwhile, or a save of it may run still
    Forget,  // the file is whole and nothing of the save is left to name
    Keep,    // the file is left as it is, and so is all the save left
    Settle,  // the file holds a whole content already: what the save left goes
    Restore, // a whole content is written over the file, then what the save left goes
};

struct Verdict {
    Step step = Step::Leave;
    SaveRecoveryOutcome outcome = SaveRecoveryOutcome::NotRestored;
    const Copy* source = nullptr; // for Restore
};

// Judges, under the lock, what the save whose journal is open as journal
// left in the file open as file, and what is to be done.
Verdict Judge(int journal, int file, const Journal& j, const Copy& fresh, const Copy& old, const SaveBy& save)
{
    auto verdict = [](Step step, SaveRecoveryOutcome outcome = SaveRecoveryOutcome::NotRestored,
                      const Copy* source = nullptr) { return Verdict{step, outcome, source}; };
    // Settled meanwhile by whoever held the lock.
    struct stat st {};
    if (::fstat(journal, &st) != 0 || st.st_nlink == 0) return verdict(Step::Leave);
    if (::fstat(file, &st) != 0) return verdict(Step::Leave);
    // A file replaced since (another program saved it by renaming) is not
    // written into; what the save left stays for the user. The lock held is
    // the new file's: a save of the old one that runs still is left alone.
    if (!JournaledFile(st, j)) {
        if (!save.over && save.process != ThisProcess() && save.Who() != SaveInTheWay::Dead)
            return verdict(Step::Leave);
        return verdict(Step::Keep, SaveRecoveryOutcome::ChangedSince);
    }
    // A file that is one whole content, the one before the save or the one
    // it was to write, cannot be broken, whichever copies are left.
    const std::uint64_t length = static_cast<std::uint64_t>(st.st_size);
    std::uint64_t size = 0, hash = 0;
    const bool hashed = (length == j.oldSize || length == j.newSize) && HashOf(file, size, hash);
    const bool isNew = hashed && size == j.newSize && hash == j.newHash;
    const bool isOld = hashed && size == j.oldSize && hash == j.oldHash;
    if (isNew || isOld) {
        // Nothing is left to prove or put back: the journal only repeats
        // what no longer matters (the user removed the copies named).
        if (!fresh.fd.ok() && !old.fd.ok()) return verdict(Step::Forget);
        // The new content when it is whole (the user asked for that save).
        if (isNew) return verdict(Step::Settle, SaveRecoveryOutcome::RestoredNew);
        if (fresh.whole) return verdict(Step::Restore, SaveRecoveryOutcome::RestoredNew, &fresh);
        return verdict(Step::Settle, SaveRecoveryOutcome::RestoredOld);
    }
    switch (LeftByTheSave(file, old.fd.get(), fresh.fd.get(), j)) {
    case Left::BySave:
        break;
    case Left::OtherLength:
        // No overwrite of that save makes a file of this length.
        return verdict(Step::Keep, SaveRecoveryOutcome::ChangedSince);
    case Left::NotBySave:
        // With both copies whole, the file cannot be what the save left: it
        // was written since. With one, the overwrite's order can still show
        // that it is (the other copy's content where that one cannot speak);
        // else a damaged or missing copy may be the cause, and the file may
        // be a mixture.
        if (fresh.whole && old.whole) return verdict(Step::Keep, SaveRecoveryOutcome::ChangedSince);
        if (fresh.whole && LeftByTheSaveWithOneCopy(file, fresh.fd.get(), true, j) == Left::BySave) break;
        if (old.whole && LeftByTheSaveWithOneCopy(file, old.fd.get(), false, j) == Left::BySave) break;
        return verdict(Step::Keep, SaveRecoveryOutcome::NotRestored);
    }
    // The new content when it is whole, else the old one.
    if (fresh.whole) return verdict(Step::Restore, SaveRecoveryOutcome::RestoredNew, &fresh);
    if (old.whole) return verdict(Step::Restore, SaveRecoveryOutcome::RestoredOld, &old);
    return verdict(Step::Keep, SaveRecoveryOutcome::NotRestored);
}

// Settles the save whose journal is folder/name, when that save is over and
// it wrote `opened` (when given; else whatever file it names, when that is
// there). owner says whether a journal that cannot be read is the opened
// file's.
std::optional<SaveRecovery> Resolve(Scan& scan, const fs::path& folder, const std::string& name, const Leftover& l,
                                    const fs::path* opened, const Owner* owner, Locking locking)
{
    const fs::path journalPath = folder / name;
    Descriptor fd(::open(journalPath.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK));
    struct stat st {};
    if (!fd.ok() || ::fstat(fd.get(), &st) != 0 || !OursAndRegular(st)) return std::nullopt;
    const std::optional<Journal> j = WholeJournal(fd.get(), name, l);
    if (!j) {
        // A journal is renamed into place whole, so this one was damaged
        // since: it is left with every file of its save, and the file's
        // open names them.
        if (!opened || !owner || !owner->Owns(folder, name, l)) return std::nullopt;
        if (locking != Locking::Held && WhoLeft(l, st.st_mtime) == SaveInTheWay::LiveHere) return std::nullopt;
        return Unreadable(scan, folder, name, l, *opened);
    }
    if (j->Claim()) {
        // An earlier version's claim: that save never touched the file.
        // Once it is over the claim goes, and its new content with the
        // stale leftovers.
        if (!Stands(WhoStandsInTheWay(MarkerIn(folder, name.substr(0, l.prefixLength))).who)) scan.Unlink(folder, name);
        return std::nullopt;
    }

    struct stat now {};
    SaveRecovery r;
    if (opened) {
        if (::stat(opened->c_str(), &now) != 0) return std::nullopt;
        const bool samePath = j->target == Identity(FollowLinks(*opened));
        bool sameFile = JournaledFile(now, *j);
        if (sameFile && !samePath) {
            // Another name of the file; unless the journal's own name now
            // holds another file, which took over a number freed since.
            struct stat there {};
            if (::stat(j->target.c_str(), &there) == 0 && !JournaledFile(there, *j)) sameFile = false;
        }
        if (!samePath && !sameFile) return std::nullopt;
        r.file = *opened;
    } else {
        // A file that is not there (a drive not mounted) waits for its open.
        if (::stat(j->target.c_str(), &now) != 0) return std::nullopt;
        r.file = j->target;
    }
    if (!S_ISREG(now.st_mode)) return std::nullopt;

    const fs::path temporary = folder / j->temporary, backup = folder / j->backup;
    Copy fresh, old;
    OpenCopy(fresh, temporary, j->newSize, j->newHash);
    OpenCopy(old, backup, j->oldSize, j->oldHash);
    auto forget = [&]() -> std::optional<SaveRecovery> {
        scan.Unlink(folder, name);
        SyncFolder(folder);
        return std::nullopt;
    };
    auto keep = [&](SaveRecoveryOutcome outcome) -> std::optional<SaveRecovery> {
        r.outcome = outcome;
        AddIfThere(r.kept, temporary);
        AddIfThere(r.kept, backup);
        if (fresh.whole) r.newCopy = temporary;
        if (old.whole) r.oldCopy = backup;
        if (r.kept.empty()) {
            // The copies are gone (the user removed those a message named).
            // A file changed since is the later save's; one that may be
            // broken is said so once more.
            forget();
            return outcome == SaveRecoveryOutcome::ChangedSince ? std::nullopt : std::optional<SaveRecovery>(r);
        }
        // The verdict stands: whatever the file holds later is newer still.
        if (outcome == SaveRecoveryOutcome::ChangedSince && !j->superseded) MarkSuperseded(journalPath);
        r.kept.push_back(journalPath);
        return r;
    };
    // Judged before: the file was changed after the save was cut off. The
    // verdict needs no look at the file, nor its lock, whoever holds it.
    if (j->superseded) {
        if (::fstat(fd.get(), &st) != 0 || st.st_nlink == 0) return std::nullopt;
        return keep(SaveRecoveryOutcome::ChangedSince);
    }

    Descriptor file(::open(r.file.c_str(), O_RDWR | O_CLOEXEC));
    // A file we may only read can still be judged (and the user told).
    if (!file.ok()) file.reset(::open(r.file.c_str(), O_RDONLY | O_CLOEXEC));
    if (!file.ok()) return std::nullopt;
    // Judged under the shared lock; only a verdict that writes the file
    // takes it exclusively, and is reached again under it (the lock may be
    // let go for a moment on the way).
    std::optional<SaveRecovery> stop;
    SaveBy save{l.process, j->maker, st.st_mtime};
    Guard guard;
    guard.folder = folder;
    guard.prefix = name.substr(0, l.prefixLength);
    if (struct stat f {}; ::fstat(file.get(), &f) == 0) guard.paths = MarkersFor(folder, guard.prefix, f);
    auto locked = [&](int operation) {
        for (;;) {
            switch (LockFor(scan, r.file, file.get(), save, locking, operation, guard)) {
            case Lock::Have:
                // Under the journal's markers its save is surely over.
                save.over = !guard.held.empty();
                return true;
            case Lock::LiveSave:
                return false;
            case Lock::Elsewhere:
                // A save on another machine: the file may be half-written,
                // and whether that save runs cannot be told from here. An
                // open waits for its marker to go, as for a save here; one
                // that stays past the deadline is refused as for a file in
                // use, and the marker and the save's files are named, so
                // that the user can remove the marker once that save is
                // surely over. The start leaves it for the open.
                if (!opened) return false;
                if (locking != Locking::NoWait && !scan.waitedOut) {
                    bool gone = false;
                    auto over = [&] {
                        struct stat there {};
                        gone = ::lstat(journalPath.c_str(), &there) != 0 && errno == ENOENT;
                        if (gone) return true;
                        for (const fs::path& p : guard.standing)
                            if (Stands(WhoStandsInTheWay(p).who)) return false;
                        return true;
                    };
                    if (WaitUntil(r.file, over)) {
                        // Settled by that save; or over, and judged again.
                        if (gone) return false;
                        continue;
                    }
                    scan.waitedOut = true;
                }
                r.outcome = SaveRecoveryOutcome::Busy;
                r.kept = guard.standing;
                AddIfThere(r.kept, temporary);
                AddIfThere(r.kept, backup);
                r.kept.push_back(journalPath);
                stop = r;
                return false;
            case Lock::Busy:
                r.outcome = SaveRecoveryOutcome::Busy;
                stop = r;
                return false;
            }
            return false;
        }
    };
    if (!locked(LOCK_SH)) return stop;
    Verdict v = Judge(fd.get(), file.get(), *j, fresh, old, save);
    if (v.step == Step::Restore && locking != Locking::Held) {
        if (!locked(LOCK_EX)) return stop;
        v = Judge(fd.get(), file.get(), *j, fresh, old, save);
    }
    switch (v.step) {
    case Step::Leave:
        return std::nullopt;
    case Step::Forget:
        return forget();
    case Step::Keep:
        return keep(v.outcome);
    case Step::Settle:
        break;
    case Step::Restore:
        if (!CopyOver(v.source->fd.get(), file.get())) return keep(SaveRecoveryOutcome::NotRestored);
        break;
    }
    r.outcome = v.outcome;
    // The journal goes first: without it, what is left is only a copy.
    scan.Unlink(folder, name);
    SyncFolder(folder);
    scan.Unlink(folder, j->temporary);
    scan.Unlink(folder, j->backup);
    return r;
}

// Settles the journals in folder (of the save only, when given).
std::vector<SaveRecovery> ResolveIn(Scan& scan, const fs::path& folder, const fs::path* opened, const Owner* owner,
                                    Locking locking, const SaveOf* only = nullptr)
{
    std::vector<std::string> journals;
    if (const std::vector<std::string>* names = scan.Names(folder)) {
        for (const std::string& name : *names) {
            Leftover l;
            if (ParseLeftover(name, l) && l.kind == LeftoverKind::Journal && !scan.Removed(folder, name) &&
                (!only || SaveOfName(name, l) == *only))
                journals.push_back(name);
        }
    }
    // The few found are settled, and told, in a steady order.
    std::sort(journals.begin(), journals.end());
    std::vector<SaveRecovery> done;
    for (const std::string& name : journals) {
        Leftover l;
        ParseLeftover(name, l);
        if (std::optional<SaveRecovery> r = Resolve(scan, folder, name, l, opened, owner, locking))
            done.push_back(std::move(*r));
    }
    return done;
}

// A record of an in-place save.
struct FoundRecord {
    fs::path path;
    FileRecord record;
    long process = 0;
    bool gone = false; // its process runs no more
};

// The records in folder of saves of the file whose records' names start
// with recordPrefix (of any file, for ".orvik-inode-"), whatever their
// process; a record of a save that is over and cannot be read goes.
std::vector<FoundRecord> RecordsIn(Scan& scan, const fs::path& folder, const std::string& recordPrefix)
{
    std::vector<FoundRecord> found;
    const std::vector<std::string>* names = scan.Names(folder);
    if (!names) return found;
    std::vector<std::string> unreadable;
    for (const std::string& name : *names) {
        std::string own;
        const long process = RecordProcess(name, own);
        if (process <= 0 || own.compare(0, recordPrefix.size(), recordPrefix) != 0) continue;
        FoundRecord d{folder / name, {}, process, false};
        Descriptor fd(::open(d.path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK));
        struct stat st {};
        std::string bytes;
        if (!fd.ok() || ::fstat(fd.get(), &st) != 0 || !OursAndRegular(st)) continue;
        if (!ReadSmall(fd.get(), LargestRecord, bytes) || !ParseRecord(bytes, d.record) ||
            own != RecordPrefix(d.record.device, d.record.inode)) {
            // A live save may be writing it still.
            if (WhoMade(process, Maker{}, st.st_mtime) == SaveInTheWay::Dead) unreadable.push_back(name);
            continue;
        }
        d.gone = WhoMade(process, d.record.maker, st.st_mtime) == SaveInTheWay::Dead;
        found.push_back(std::move(d));
    }
    for (const std::string& name : unreadable) scan.Unlink(folder, name);
    return found;
}

// The save a record is of, as its leftovers' names say.
SaveOf SaveOfRecord(const FoundRecord& d)
{
    return {d.record.prefix, d.process, d.record.maker.Known() ? RunOf(d.record.maker) : std::string()};
}

// Removes the record of a save that is over once its folder holds no
// journal of it, or is gone with whatever the save left in it.
void DropRecordIfSettled(Scan& scan, const FoundRecord& d)
{
    if (!d.gone) return;
    const fs::path folder(d.record.folder);
    const std::vector<std::string>* names = scan.Names(folder);
    const fs::path recordFolder = FolderOf(d.path);
    const std::string recordName = d.path.filename().native();
    if (!names) {
        // A folder that cannot be read now may hold a journal still.
        std::error_code ec;
        if (!fs::exists(folder, ec) && !ec) scan.Unlink(recordFolder, recordName);
        return;
    }
    if (scan.Journals(folder).count(SaveOfRecord(d))) return;
    scan.Unlink(recordFolder, recordName);
}

void AddFolder(std::vector<fs::path>& folders, const fs::path& folder)
{
    std::error_code ec;
    for (const fs::path& f : folders)
        if (f == folder || fs::equivalent(f, folder, ec)) return;
    folders.push_back(folder);
}

// Where the saves of a file leave their files, and which of what lies
// there is the file's.
struct Place {
    fs::path folder;
    Owner owner;
};

// The places of file: its own folder, the spare folders, and whatever folder
// a record of a save of another name says (whatever its process: under the
// lock, or with it taken later, a save that runs no longer is told from one
// that does). Its records go to records.
std::vector<Place> PlacesOf(Scan& scan, const fs::path& file, struct stat& same, std::vector<FoundRecord>& records)
{
    const fs::path real = FollowLinks(file);
    const std::string prefix = Prefix(real);
    const bool exists = ::stat(real.c_str(), &same) == 0;

    std::vector<fs::path> folders{FolderOf(real)};
    for (const fs::path& spare : SpareFolders()) AddFolder(folders, spare);
    if (const fs::path recordFolder = RecordFolder(); exists && !recordFolder.empty())
        records = RecordsIn(scan, recordFolder,
                            RecordPrefix(static_cast<std::uint64_t>(same.st_dev), static_cast<std::uint64_t>(same.st_ino)));
    for (const FoundRecord& d : records) AddFolder(folders, d.record.folder);

    std::vector<Place> places;
    for (std::size_t i = 0; i < folders.size(); ++i) {
        Place p{folders[i], {}};
        p.owner.prefixes.insert(prefix);
        std::error_code ec;
        for (const FoundRecord& d : records)
            if (fs::equivalent(folders[i], d.record.folder, ec)) p.owner.prefixes.insert(d.record.prefix);
        if (i == 0 && exists && same.st_nlink > 1) p.owner.same = &same;
        places.push_back(std::move(p));
    }
    return places;
}

std::vector<SaveRecovery> Recover(Scan& scan, const fs::path& file, Locking locking)
{
    struct stat same {};
    std::vector<FoundRecord> records;
    std::vector<SaveRecovery> done;
    const std::vector<Place> places = PlacesOf(scan, file, same, records);
    for (const Place& p : places) {
        for (SaveRecovery& r : ResolveIn(scan, p.folder, &file, &p.owner, locking)) done.push_back(std::move(r));
        RemoveStale(scan, p.folder, &p.owner);
    }
    // The marker of the file's inode, by its name (the data folder holds
    // those of every file).
    if (same.st_nlink > 1) {
        const fs::path inode =
            InodeMarker(static_cast<std::uint64_t>(same.st_dev), static_cast<std::uint64_t>(same.st_ino));
        if (!inode.empty()) RemoveDeadMarker(inode);
    }
    for (const FoundRecord& d : records) DropRecordIfSettled(scan, d);
    return done;
}

// The trails in folder (see PutRecord): the temporary of a save proven over,
// or of one made elsewhere and untouched for a day, goes, and its trail with
// it; a live save's stay. Where a journal of that save names the temporary
// (a save in place), it is settled as a record's is, and keeps its files
// while it stays.
void FollowTrails(Scan& scan, const fs::path& folder, std::vector<SaveRecovery>& done)
{
    const std::vector<std::string>* names = scan.Names(folder);
    if (!names) return;
    std::vector<std::tuple<std::string, long, std::string>> trails;
    for (const std::string& name : *names) {
        long process = 0;
        std::string random;
        if (ParseTrail(name, process, random) && !scan.Removed(folder, name))
            trails.emplace_back(name, process, random);
    }
    std::sort(trails.begin(), trails.end());
    const std::time_t now = std::time(nullptr);
    for (const auto& [name, process, random] : trails) {
        Descriptor fd(::open((folder / name).c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK));
        struct stat st {};
        if (!fd.ok() || ::fstat(fd.get(), &st) != 0 || !OursAndRegular(st)) continue;
        std::string bytes;
        FileRecord r;
        if (!ReadSmall(fd.get(), LargestRecord, bytes) || !ParseRecord(bytes, r)) {
            // Cut off as it was written: it leads nowhere.
            if (WhoMade(process, Maker{}, st.st_mtime) == SaveInTheWay::Dead) scan.Unlink(folder, name);
            continue;
        }
        const fs::path there(r.folder);
        const std::string temporary = r.prefix + std::to_string(process) + "-" + RunOf(r.maker) + "-" + random;
        struct stat left {};
        const bool isLeft = ::lstat((there / temporary).c_str(), &left) == 0;
        // Another machine's or another pid namespace's save cannot be asked
        // after: only a day without a write ends it.
        const SaveInTheWay::Who who = WhoMade(process, r.maker, st.st_mtime);
        if (who == SaveInTheWay::LiveHere || (who == SaveInTheWay::Elsewhere &&
                                              now - (isLeft ? left.st_mtime : st.st_mtime) <= ADay))
            continue;
        if (isLeft) {
            const SaveOf save{r.prefix, process, RunOf(r.maker)};
            if (scan.Journals(there).count(save)) {
                for (SaveRecovery& r : ResolveIn(scan, there, nullptr, nullptr, Locking::NoWait, &save))
                    done.push_back(std::move(r));
                if (scan.Journals(there).count(save)) continue;
            }
            if (!scan.Removed(there, temporary) && OursAndRegular(left)) scan.Unlink(there, temporary);
        }
        scan.Unlink(folder, name);
    }
}

} // namespace

namespace savejournal {

std::vector<SaveRecovery> RecoverInterruptedSavesLocked(const fs::path& file, bool locksKept)
{
    // Without locks the journals are judged by their markers, the save's
    // own among them (taken again, as this thread holds them).
    Scan scan;
    return Recover(scan, file, locksKept ? Locking::Held : Locking::Wait);
}

std::vector<std::string> TakeListedFolders()
{
    std::vector<std::string> listed;
    listed.swap(Listed);
    return listed;
}

void NoteListed(const std::string& folder)
{
    if (Listed.size() < 4096) Listed.push_back(folder);
}

} // namespace savejournal

std::vector<SaveRecovery> RecoverInterruptedSaves(const fs::path& file)
{
    Scan scan;
    return Recover(scan, file, Locking::Wait);
}

std::vector<SaveRecovery> RecoverInterruptedSavesIn(const fs::path& folder)
{
    Scan scan;
    std::vector<SaveRecovery> done = ResolveIn(scan, folder, nullptr, nullptr, Locking::NoWait);
    // What no journal names was made before its save touched the file or
    // after the file was whole again: nothing needs it.
    RemoveStale(scan, folder, nullptr);
    // A record of a save through another folder: that save is settled here
    // too, wherever its journal lies and whatever file it wrote, the file
    // found by the name the journal gives (one not there waits for its
    // open); then the leftovers of it that no journal keeps, and the
    // record, go.
    std::vector<FoundRecord> records = RecordsIn(scan, folder, std::string(".orvik-inode-"));
    std::sort(records.begin(), records.end(),
              [](const FoundRecord& a, const FoundRecord& b) { return a.path < b.path; });
    for (const FoundRecord& d : records) {
        if (!d.gone) continue;
        const fs::path there(d.record.folder);
        std::error_code ec;
        if (fs::equivalent(folder, there, ec)) {
            DropRecordIfSettled(scan, d);
            continue;
        }
        const SaveOf save = SaveOfRecord(d);
        for (SaveRecovery& r : ResolveIn(scan, there, nullptr, nullptr, Locking::NoWait, &save))
            done.push_back(std::move(r));
        Owner owner;
        owner.prefixes.insert(d.record.prefix);
        RemoveStale(scan, there, &owner);
        DropRecordIfSettled(scan, d);
    }
    // The saves that wrote beside their files and were killed there.
    FollowTrails(scan, folder, done);
    return done;
}
