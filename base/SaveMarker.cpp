// Markers, and who stands in the way of a save or a read, where the file
// system keeps no locks (base/SaveJournal.h).

#include "base/SaveJournal.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <ctime>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace savejournal {

namespace {

constexpr std::size_t LargestMarker = std::size_t(1) << 13;

// The markers this thread holds, by full path: how many times each is
// taken, and the very file made.
struct HeldMarker {
    int count = 0;
    std::uint64_t device = 0, inode = 0;
    std::string bytes;
};
thread_local std::map<std::string, HeldMarker> HeldHere;


// The marker at a path, read afresh (another machine's cached view of it
// is checked again at every open).
struct Found {
    bool whole = false;
    MarkerSays says;
    std::string bytes;
    struct stat st {};
};

std::optional<Found> ReadMarker(const fs::path& path)
{
    Found f;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0) {
        if (errno == ENOENT || errno == ENOTDIR) return std::nullopt;
        // There, but not ours to read: who made it cannot be told.
        if (::lstat(path.c_str(), &f.st) != 0) return std::nullopt;
        return f;
    }
    const bool read = ::fstat(fd, &f.st) == 0 && ReadSmall(fd, LargestMarker, f.bytes);
    ::close(fd);
    f.whole = read && ParseMarker(f.bytes, f.says);
    return f;
}

// The one rule, for a marker found. One not yet whole (its maker writes it
// now), or left so by a kill: who made it cannot be told.
SaveInTheWay::Who WhoMarked(const Found& f)
{
    return f.whole ? WhoMade(f.says.process, f.says.maker, f.st.st_mtime) : SaveInTheWay::Elsewhere;
}

// The files the save that made the marker left where it makes them: its
// temporaries and backups, then its journals.
void AddFilesOf(SaveInTheWay& w, const Found& f)
{
    if (!f.whole) return;
    const fs::path folder(f.says.folder);
    const std::string run = RunOf(f.says.maker);
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) return;
    NoteListed(FullFolder(folder));
    std::vector<std::string> copies, journals;
    while (dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        Leftover l;
        if (name.compare(0, f.says.prefix.size(), f.says.prefix) != 0 || !ParseLeftover(name, l) ||
            l.prefixLength != f.says.prefix.size() || l.process != f.says.process ||
            (f.says.maker.Known() && l.run != run))
            continue;
        (l.kind == LeftoverKind::Journal ? journals : copies).push_back(name);
    }
    ::closedir(dir);
    std::sort(copies.begin(), copies.end());
    std::sort(journals.begin(), journals.end());
    for (const std::string& name : copies) w.files.push_back(folder / name);
    for (const std::string& name : journals) w.files.push_back(folder / name);
}

// Who stands at the marker at path, and what it says; nobody for one this
// thread holds.
SaveInTheWay::Who WhoIsAt(const fs::path& marker, std::optional<Found>& found)
{
    found = ReadMarker(marker);
    if (!found) return SaveInTheWay::Nobody;
    if (!HeldHere.empty()) {
        const auto held = HeldHere.find(Identity(marker));
        if (held != HeldHere.end() && held->second.device == static_cast<std::uint64_t>(found->st.st_dev) &&
            held->second.inode == static_cast<std::uint64_t>(found->st.st_ino))
            return SaveInTheWay::Nobody;
    }
    return WhoMarked(*found);
}

SaveInTheWay AtMarker(const fs::path& marker)
{
    SaveInTheWay w;
    std::optional<Found> f;
    w.who = WhoIsAt(marker, f);
    if (w.who != SaveInTheWay::Nobody) {
        w.files.push_back(marker);
        AddFilesOf(w, *f);
    }
    return w;
}

SaveInTheWay ForFile(const fs::path& file)
{
    const fs::path real = FollowLinks(file);
    const std::string prefix = Prefix(real);
    std::vector<fs::path> markers{MarkerIn(FolderOf(real), prefix)};
    const std::string beside = FullFolder(FolderOf(real));
    for (const fs::path& spare : SpareFolders())
        if (FullFolder(spare) != beside) markers.push_back(MarkerIn(spare, prefix));
    // The marker of the inode is named after those of names.
    struct stat st {};
    const fs::path inode = ::stat(real.c_str(), &st) == 0 ? InodeMarker(static_cast<std::uint64_t>(st.st_dev),
                                                                         static_cast<std::uint64_t>(st.st_ino))
                                                          : fs::path();
    if (!inode.empty()) markers.push_back(inode);
    // The first that stands answers. Its files are every marker that
    // stands (that of a save through another name too, which a marker of
    // the inode names), then what the first one's save left.
    SaveInTheWay first, dead;
    std::optional<Found> firstFound;
    std::vector<fs::path> standing;
    for (std::size_t i = 0; i < markers.size(); ++i) {
        std::optional<Found> f;
        const SaveInTheWay::Who who = WhoIsAt(markers[i], f);
        if (who == SaveInTheWay::Nobody) continue;
        if (!Stands(who)) {
            if (dead.who == SaveInTheWay::Nobody) dead = AtMarker(markers[i]);
            continue;
        }
        standing.push_back(markers[i]);
        if (f->whole && !f->says.prefix.empty()) {
            const fs::path own = MarkerIn(f->says.folder, f->says.prefix);
            const std::string key = Identity(own);
            if (std::none_of(markers.begin(), markers.end(), [&](const fs::path& m) { return Identity(m) == key; }))
                markers.push_back(own);
        }
        if (first.who == SaveInTheWay::Nobody) {
            first.who = who;
            firstFound = std::move(f);
        }
    }
    if (first.who == SaveInTheWay::Nobody) return dead;
    const auto at = std::find(standing.begin(), standing.end(), inode);
    if (!inode.empty() && at != standing.end()) std::rotate(at, at + 1, standing.end());
    first.files = standing;
    AddFilesOf(first, *firstFound);
    return first;
}

} // namespace

SaveInTheWay::Who WhoLeft(const Leftover& leftover, std::time_t made)
{
    if (std::time(nullptr) - made > ADay) return SaveInTheWay::Dead;
    // A number means something only in the numbering of this run of this
    // machine; an earlier version's names do not say which that was.
    if (leftover.run.empty() || leftover.run != RunOf(ThisMaker())) return SaveInTheWay::Elsewhere;
    if (leftover.process == ThisProcess()) return SaveInTheWay::LiveHere;
    return WhoMade(leftover.process, Maker{}, made);
}

bool RemoveDeadMarker(const fs::path& path)
{
    const std::optional<Found> f = ReadMarker(path);
    if (!f) return true;
    if (WhoMarked(*f) != SaveInTheWay::Dead || !OursAndRegular(f->st)) return false;
    // Moved aside first, and removed only when it is the very marker judged:
    // another process may have removed it and put out its own meanwhile.
    // The name aside is one the clean-up knows for ours, should we be
    // killed before it goes.
    const std::string name = path.filename().native();
    std::string prefix;
    if (!ParseMarkerName(name, prefix)) return false;
    const std::string aside =
        (prefix.empty() ? name.substr(0, name.size() - 5) + "-" + std::to_string(ThisProcess()) + "-"
                        : prefix + OwnerPart()) +
        RandomName();
    const fs::path moved = FolderOf(path) / aside;
    Reach(AtomicWriteStage::MarkerJudged);
    if (::rename(path.c_str(), moved.c_str()) != 0) return errno == ENOENT;
    // Judged by what it says, not by its inode alone: a file system gives a
    // new file the number of one just removed. A marker is written whole in
    // one write, and a live one says another process or start.
    const std::optional<Found> now = ReadMarker(moved);
    if (now && now->whole && now->bytes == f->bytes && OursAndRegular(now->st)) {
        ::unlink(moved.c_str());
        return true;
    }
    // Another's, put out since: back in its place (when a third has taken
    // the name meanwhile, the one moved is lost, and its save finds so
    // before it writes).
    ::link(moved.c_str(), path.c_str());
    ::unlink(moved.c_str());
    return false;
}

Marker::Taken Marker::Take(const fs::path& path, const fs::path& folder, const std::string& prefix, bool wait,
                           const fs::path& file)
{
    Release();
    const std::string key = Identity(path);
    if (auto held = HeldHere.find(key); held != HeldHere.end()) {
        ++held->second.count;
        path_ = path;
        key_ = key;
        return Taken::Held;
    }
    MarkerSays says;
    says.process = ThisProcess();
    says.maker = ThisMaker();
    says.folder = FullFolder(folder);
    says.prefix = prefix;
    const std::string bytes = FormatMarker(says);
    std::optional<Taken> outcome;
    HeldMarker made;
    auto attempt = [&] {
        // A dead one removed, the next turn makes ours (unless another's
        // came first).
        for (int turn = 0; turn < 4; ++turn) {
            const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
            if (fd >= 0) {
                // One write: a reader sees it whole or not yet sealed.
                struct stat st {};
                const bool written = WriteAll(fd, bytes) && ::fstat(fd, &st) == 0;
                ::close(fd);
                if (!written) {
                    ::unlink(path.c_str());
                    outcome = Taken::NotMade;
                    return true;
                }
                made = {1, static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino), bytes};
                outcome = Taken::Held;
                return true;
            }
            if (errno != EEXIST) {
                outcome = Taken::NotMade;
                return true;
            }
            if (!RemoveDeadMarker(path)) return false;
        }
        return false;
    };
    if (!(wait ? WaitUntil(file, attempt) : attempt())) return Taken::Busy;
    if (*outcome == Taken::Held) {
        path_ = path;
        key_ = key;
        HeldHere[key] = std::move(made);
    }
    return *outcome;
}

bool Marker::StillOurs() const
{
    const auto held = HeldHere.find(key_);
    if (path_.empty() || held == HeldHere.end()) return false;
    const std::optional<Found> f = ReadMarker(path_);
    return f && f->bytes == held->second.bytes && static_cast<std::uint64_t>(f->st.st_dev) == held->second.device &&
           static_cast<std::uint64_t>(f->st.st_ino) == held->second.inode;
}

void Marker::Release()
{
    if (path_.empty()) return;
    const auto held = HeldHere.find(key_);
    if (held != HeldHere.end() && --held->second.count <= 0) {
        // Removed only while it is still the one made: never another's.
        if (StillOurs()) ::unlink(path_.c_str());
        HeldHere.erase(held);
    }
    path_.clear();
    key_.clear();
}

Marker::Taken TakeMarkers(std::vector<std::unique_ptr<Marker>>& held, const std::vector<fs::path>& paths,
                          const fs::path& folder, const std::string& prefix, bool wait, const fs::path& file)
{
    for (const fs::path& path : paths) {
        auto marker = std::make_unique<Marker>();
        switch (marker->Take(path, folder, prefix, wait, file)) {
        case Marker::Taken::Held:
            held.push_back(std::move(marker));
            break;
        case Marker::Taken::NotMade:
            // Where none can be made, the save goes on without it.
            break;
        case Marker::Taken::Busy:
            // Let go in the reverse order.
            while (!held.empty()) held.pop_back();
            return Marker::Taken::Busy;
        }
    }
    return Marker::Taken::Held;
}

} // namespace savejournal

SaveInTheWay WhoStandsInTheWay(const fs::path& path)
{
    std::string prefix;
    return savejournal::ParseMarkerName(path.filename().native(), prefix) ? savejournal::AtMarker(path)
                                                                          : savejournal::ForFile(path);
}

AtomicWriteTurn::AtomicWriteTurn(const fs::path& target)
{
    using namespace savejournal;
    const fs::path real = FollowLinks(target);
    const fs::path folder = FolderOf(real);
    folder_ = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // No folder to lock: nothing stands in the way of the change.
    if (folder_ < 0) return;
    const LockTaken lock = TakeLock(folder_, LOCK_EX, true, target);
    if (lock == LockTaken::Taken) return;
    ::close(folder_);
    folder_ = -1;
    if (lock == LockTaken::Busy) {
        held_ = false;
        return;
    }
    // The marker the save of target takes: beside it, or in the spare
    // folder where its temporary goes when that folder may not be written.
    const std::string prefix = Prefix(real);
    marker_ = std::make_unique<Marker>();
    Marker::Taken taken = marker_->Take(MarkerIn(folder, prefix), folder, prefix, true, target);
    for (const fs::path& spare : SpareFolders()) {
        if (taken != Marker::Taken::NotMade) break;
        taken = marker_->Take(MarkerIn(spare, prefix), spare, prefix, true, target);
    }
    held_ = taken != Marker::Taken::Busy;
}

AtomicWriteTurn::~AtomicWriteTurn()
{
    // Closing the folder lets its lock go.
    if (folder_ >= 0) ::close(folder_);
}
