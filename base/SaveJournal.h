#pragma once
// What AtomicWrite and the recovery of an interrupted save share: the names
// of the files a save leaves beside its target, the journal an in-place save
// writes before it touches the file, and the copy and check of a content.
//
// The files of one save all carry the identity of the file saved: its name
// (cut when long) and a hash of its full path, so that the leftovers of
// /a/plan.orv are never taken for those of /b/plan.orv, even where both are
// made in one spare folder:
//
//     .<name>.orvik-<hash>-<process>-<run>-<random>           the new content
//     .<name>.orvik-<hash>-backup-<process>-<run>-<random>    the old content
//     .<name>.orvik-<hash>-journal-<process>-<run>-<random>   the journal
//
// While the journal (see Journal) exists, the target is neither surely old
// nor surely new. The save holds the target's lock (shared by every name of
// the file) until the journal is gone, so a journal whose file can be
// locked was left by a save that did not finish.
//
// An in-place save also leaves a record (see FileRecord) in the data folder
// (the spare folder set at start-up), named after the file's device and
// inode, by which an open or save of the file through any of its names
// finds what a save cut off left:
//
//     .orvik-inode-<device>-<inode>-<process>-<random>
//
// A journal, a record and a marker also say who made them (see Maker); a
// temporary, backup or journal says it in its name's <run>, drawn from the
// boot and the pid namespace.
//
// Where the file system keeps no locks, a save puts out its marker in the
// folder of its temporary instead (AtomicWrite.h), sealed and written in
// one write, so that one read part-way is known for one being made:
//
//     .<name>.orvik-<hash>.lock
//
// A save in place of a file of several names also puts one out in the data
// folder, named after the file's device and inode, so that saves through
// its other names on this machine meet there:
//
//     .orvik-inode-<device>-<inode>.lock
//
// A marker stays from before the save looks at anything until the file is
// whole again; a put-back of a cut-off save takes the same markers, a read
// none (LockedRead.h). One whose maker is proven dead (WhoMade) is removed;
// one made elsewhere is waited for up to the deadline and then named to
// the user, never removed.

#include "base/AtomicWrite.h"

#include <cstdint>
#include <ctime>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <sys/stat.h>
#include <sys/types.h>

namespace savejournal {

enum class LeftoverKind { Temporary, Backup, Journal };

struct Leftover {
    LeftoverKind kind = LeftoverKind::Temporary;
    long process = 0;
    // Where the process number belongs (see RunOf); empty in the names an
    // earlier version gave.
    std::string run;
    // Where the name's identity part (".<name>.orvik-<hash>-") ends.
    std::size_t prefixLength = 0;
};

// Parses a file name as one of the leftovers above; false for any other name.
bool ParseLeftover(std::string_view name, Leftover& out);

// The full path of folder, its links resolved.
std::string FullFolder(const std::filesystem::path& folder);
// The full path that identifies target: its folder with every link resolved
// and its own name (the name itself is not followed).
std::string Identity(const std::filesystem::path& target);
// ".<name>.orvik-<hash>-" for target.
std::string Prefix(const std::filesystem::path& target);

// Who made a journal, record or marker. Those an earlier version wrote say
// nothing of it (Known() false): they are taken as made here.
struct Maker {
    std::string machine;       // the machine's id and its host name
    std::string boot;          // the id of the machine's boot
    std::string pids;          // the pid namespace (its inode)
    std::uint64_t started = 0; // when the process began, in clock ticks after the boot
    bool Known() const { return !boot.empty(); }
    bool operator==(const Maker&) const = default;
};

// This process (with what a test made it claim, see SetAtomicWriteMaker()).
Maker ThisMaker();
// This process's number, as its saves write it.
long ThisProcess();
// The <run> of the names a maker's saves give their files: drawn from its
// boot and pid namespace, so that it is this run of this machine's alone.
std::string RunOf(const Maker& maker);
// "<process>-<run>-": who made a leftover, in its name.
std::string OwnerPart();

// The one rule of who stands in the way (see AtomicWrite.h): the save of
// process, made by maker, judged by when what it made was last written
// (made). Dead: its process is proven gone (this machine, this boot or one
// before it started again, the number free or taken by a process that began
// at another time). LiveHere: it runs here. Elsewhere: made on another
// machine, in another pid namespace, or under another boot of this machine
// since it started (a clone of it): it cannot be asked after. With a maker
// not known (an earlier version's), the process began not after made.
// Our own process runs.
SaveInTheWay::Who WhoMade(long process, const Maker& maker, std::time_t made);
// A save that cannot be asked after is over once what it left has been
// untouched for a day.
constexpr std::time_t ADay = 24 * 60 * 60;

struct Journal {
    std::string target;    // full path of the file written in place
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::string temporary; // names beside the journal
    std::string backup;
    std::uint64_t newSize = 0, newHash = 0;
    std::uint64_t oldSize = 0, oldHash = 0;
    // Judged already: the file was changed after the save was cut off, or
    // saved whole again since. The journal only keeps the copies named; it
    // never puts anything back.
    bool superseded = false;
    Maker maker;
    // An earlier version's claim, put out before that save looked for
    // others: it names no backup, and the file is untouched.
    bool Claim() const { return backup.empty(); }
};

std::string FormatJournal(const Journal& journal);
// False for anything that is not a whole journal.
bool ParseJournal(std::string_view bytes, Journal& out);

struct FileRecord {
    std::string folder; // full path of the folder that holds the save's files
    std::string prefix; // the identity part of their names
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    Maker maker;
};

std::string FormatRecord(const FileRecord& record);
// False for anything that is not a whole record.
bool ParseRecord(std::string_view bytes, FileRecord& out);
// ".orvik-inode-<device>-<inode>-": the start of the names of the records
// of one file.
std::string RecordPrefix(std::uint64_t device, std::uint64_t inode);
// The process that wrote the record named name, and the record prefix the
// name starts with; 0 when the name is not a record's.
long RecordProcess(std::string_view name, std::string& recordPrefix);

// A hash of a content, fed in pieces of any size.
class ContentHash {
public:
    void Add(const void* data, std::size_t size);
    std::uint64_t Value() const;

private:
    std::uint64_t state_ = 0x6A09E667F3BCC908ull;
    std::uint64_t length_ = 0;
    unsigned char carry_[8] = {};
    std::size_t carried_ = 0;
    void Mix(std::uint64_t word);
};

// Reads up to size bytes at offset at of the file open as fd; the count
// read (less only at the end of the file), or -1.
ssize_t ReadAt(int fd, char* into, std::size_t size, off_t at);
// Copies every byte of the file open as from over the start of to, cuts to
// at that length and puts it on the disk. With hash, what is read is hashed;
// with stages, the overwrite's stages are announced to the test hook.
bool CopyOver(int from, int to, ContentHash* hash = nullptr, bool stages = false);
// The size and hash of the file open as fd; false when it cannot be read.
bool HashOf(int fd, std::uint64_t& size, std::uint64_t& hash);

void SyncFolder(const std::filesystem::path& folder);
// Follows symbolic links until a path that is not one (or does not exist).
std::filesystem::path FollowLinks(std::filesystem::path path);
std::filesystem::path FolderOf(const std::filesystem::path& path);

// The random part of a leftover's name.
std::string RandomName();

// Announces a stage of a save to the test hook, if one is set.
void Reach(AtomicWriteStage stage);

// The spare folders in the order they serve: the one set at start-up, then
// the system's temporary folder (those that exist and differ).
std::vector<std::filesystem::path> SpareFolders();
// The folder that holds the records of in-place saves: the spare folder set
// at start-up (the program's data folder); empty when none is set, and then
// no record is kept.
std::filesystem::path RecordFolder();

// A new file of a unique name starting with stem in folder, for our eyes
// only (mode 0600); its descriptor, or -1 with errno set.
int OpenUnique(const std::filesystem::path& folder, const std::string& stem, std::filesystem::path& made);
// Puts the record of this process's save of the file `file` (its status),
// whose files lie in folder under prefix, into the record folder, on the
// disk; without file, the trail (see below) of the temporary whose name
// ends in random. Its path, or empty when there is no record folder or it
// cannot be made.
std::filesystem::path PutRecord(const std::filesystem::path& folder, const std::string& prefix,
                                const struct stat* file, const std::string& random = {});
// Writes all of bytes to fd; false (errno set) when it cannot.
bool WriteAll(int fd, std::string_view bytes);
// A regular file of ours: a journal, record, trail, marker, temporary or
// backup is never anyone else's (one planted by another user is not
// trusted).
bool OursAndRegular(const struct stat& st);
// Whether a name in a folder may be one a save gave its files: every one
// is hidden and carries the tag ".orvik-".
bool MayBeOurs(std::string_view name);
// The largest journal a save writes; one larger is not ours.
constexpr std::size_t LargestJournal = std::size_t(1) << 16;
// The whole of the small file open as fd, from its start, when it is no
// larger than largest; false when it is larger or cannot be read.
bool ReadSmall(int fd, std::size_t largest, std::string& out);

// A save whose temporary lies beside its file, where no start looks, leaves
// a trail in the record folder while it runs:
//
//     .orvik-trail-<process>-<random>
//
// named after its process and the random part of its temporary's name, and
// holding a record of the folder, the prefix and who made it (the device
// and inode say nothing). It is not put on the disk: a kill leaves it, and
// the next start removes the temporary of a save proven over by it.
// The process and the random part of a trail's name; false for any other
// name.
bool ParseTrail(std::string_view name, long& process, std::string& random);

// Renames from to to, never over a file there (false, errno EEXIST); where
// the system cannot say so (an old kernel, a sandbox), a plain rename does
// what it can.
bool RenameNoReplace(const std::filesystem::path& from, const std::filesystem::path& to);
// Writes the journal to path whole or not at all: it is made under a name of
// a temporary of the same save (prefix and process), put on the disk, and
// renamed into place; with replace, over a journal that is there. A kill at
// any moment leaves either no journal or a whole one. False on failure, with
// errno set.
bool PutJournal(const std::filesystem::path& path, const Journal& journal, bool replace, bool stages = false);
// Marks the journal at path superseded (see Journal), when it is whole.
void MarkSuperseded(const std::filesystem::path& path);

// How a wait for a file's lock came out.
enum class LockTaken {
    Taken,   // held now
    NoLocks, // the file system keeps no locks: there is nothing to hold
    Busy,    // another holds it still at the deadline (or, without wait, now)
};
// Takes the lock on the file open as fd (LOCK_EX or LOCK_SH), waiting up to
// the deadline set by SetAtomicWriteLockWait() when wait is true; the wait
// hook hears when a wait starts and ends, and that it is for file.
LockTaken TakeLock(int fd, int operation, bool wait, const std::filesystem::path& file);
// Asks done() until it says true or the deadline set by
// SetAtomicWriteLockWait() passes (the wait hook hears of the wait, for
// file); whether it said true.
bool WaitUntil(const std::filesystem::path& file, const std::function<bool()>& done);

// ---- Markers ---------------------------------------------------------------

// The marker of the saves whose files lie in folder under prefix.
std::filesystem::path MarkerIn(const std::filesystem::path& folder, const std::string& prefix);
// The marker of the saves in place of the file of device and inode through
// any of its names, in the data folder; empty when there is none.
std::filesystem::path InodeMarker(std::uint64_t device, std::uint64_t inode);
// The markers a save or put-back of the file `file` (its status), whose
// files lie in folder under prefix, puts out, in the order it takes them.
std::vector<std::filesystem::path> MarkersFor(const std::filesystem::path& folder, const std::string& prefix,
                                              const struct stat& file);

// What a marker says: who made it, and where that save's files lie.
struct MarkerSays {
    long process = 0;
    Maker maker;
    std::string folder, prefix;
};
std::string FormatMarker(const MarkerSays& marker);
// False for anything that is not a whole marker.
bool ParseMarker(std::string_view bytes, MarkerSays& out);
// True when name is a marker's; prefix then is the identity part of the
// names of its save's files (empty for a marker in the data folder).
bool ParseMarkerName(std::string_view name, std::string& prefix);

// A marker put out by this process. Taking one this thread holds already
// takes it again (a change of the profile saves it while holding it).
class Marker {
public:
    Marker() = default;
    ~Marker() { Release(); }
    Marker(const Marker&) = delete;
    Marker& operator=(const Marker&) = delete;

    enum class Taken {
        Held,     // it is ours
        Busy,     // another's stands (still at the deadline, with wait)
        NotMade,  // it cannot be made here (a folder we may not write)
    };
    // Puts out the marker at path for this process's save whose files lie
    // in folder under prefix; one whose maker is proven dead is removed
    // first. With wait, waits while another stands, up to the deadline (a
    // wait for file, the one the save writes).
    Taken Take(const std::filesystem::path& path, const std::filesystem::path& folder, const std::string& prefix,
               bool wait, const std::filesystem::path& file);
    // Takes it back, unless another has taken its place.
    void Release();
    bool Held() const { return !path_.empty(); }
    // True while the marker at its path is still the very one made (its
    // file and what it says): one that took it for a dead one's may have
    // removed it, and another save put out its own.
    bool StillOurs() const;

private:
    std::filesystem::path path_;
    std::string key_;
};

// Puts out every marker of paths in turn (see Marker::Take) into held;
// Busy as soon as one is, and then none is held.
Marker::Taken TakeMarkers(std::vector<std::unique_ptr<Marker>>& held, const std::vector<std::filesystem::path>& paths,
                          const std::filesystem::path& folder, const std::string& prefix, bool wait,
                          const std::filesystem::path& file);

// ---- Who stands in the way (WhoStandsInTheWay in AtomicWrite.h) ------------

// Of a temporary or backup that no journal names, by its name and when it
// was last written: Dead where its save is proven dead (this run of this
// machine, its process gone) or it is older than a day; a save that runs
// here or cannot be asked after otherwise.
SaveInTheWay::Who WhoLeft(const Leftover& leftover, std::time_t made);
// True while a save stands in the way (runs here or cannot be asked after).
inline bool Stands(SaveInTheWay::Who who)
{
    return who == SaveInTheWay::LiveHere || who == SaveInTheWay::Elsewhere;
}
// Removes the marker at path when its maker is proven dead and what is
// removed is still that very marker, by what it says; true when it is gone.
bool RemoveDeadMarker(const std::filesystem::path& path);

// The folders the looks of this thread have listed since the last call, in
// order (a test counts them); NoteListed() tells of one.
std::vector<std::string> TakeListedFolders();
void NoteListed(const std::string& folder);

// RecoverInterruptedSaves() for a save that holds the file's lock, or its
// markers, already (it settles what an earlier save left before it makes
// its backup).
std::vector<SaveRecovery> RecoverInterruptedSavesLocked(const std::filesystem::path& file, bool locksKept = true);

} // namespace savejournal
