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
//     .<name>.orvik-<hash>-<process>-<random>           the new content
//     .<name>.orvik-<hash>-backup-<process>-<random>    the old content
//     .<name>.orvik-<hash>-journal-<process>-<random>   the journal
//     .<name>.orvik-<hash>-reading-<process>-<random>   a read's claim
//
// The journal names the target (its full path, device and inode), the new
// content and the backup beside it with their sizes and hashes. While it
// exists, the target is neither surely old nor surely new. The save holds a
// lock on the target itself (which every name of the file shares) from
// before the backup is made until the journal is gone, so a journal whose
// file can be locked was left by a save that did not finish.
//
// An in-place save also leaves a small record in the program's data folder
// (the spare folder set at start-up), named after the file's device and
// inode:
//
//     .orvik-inode-<device>-<inode>-<process>-<random>
//
// It says in which folder the save makes its files and under which name, so
// that the open or save of the file through any of its names, in any
// folder, finds what a save cut off left.
//
// A journal and a record also say who made them: the machine, its boot, the
// numbering of processes (pid namespace) the process number belongs to, and
// when that process began. Where the file system keeps no locks (a network
// mount without its lock service, which several computers share), that is
// all there is to tell a save that runs from one that was cut off, and a
// save made on another machine or in another numbering cannot be asked
// after from here: it is never taken for a dead one.
//
// Without locks, a save puts its journal out before it looks at the folders
// at all, as a claim that names no backup yet (the file is untouched), and
// looks once: of two saves of one file, the one that looks last sees the
// other's claim and gives way. Its backup made, the whole journal takes the
// claim's place. A read puts out a claim of its own, beside the file, before
// the saves of the file are settled: a save that begins while it reads sees
// it and waits, as it waits for a read's shared lock.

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

enum class LeftoverKind { Temporary, Backup, Journal, Reading };

struct Leftover {
    LeftoverKind kind = LeftoverKind::Temporary;
    long process = 0;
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

// Who made a journal or a record. Those an earlier version wrote say nothing
// of it (Known() false): they are taken as made here.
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

// Whether the save of process, made by maker, runs still.
enum class SaveLife {
    Gone,      // it runs no more: what it left may be settled
    Runs,      // its process runs here, and began before what it made
    Elsewhere, // made on another machine or in another pid namespace: it
               // cannot be asked after, and is taken to run
};
// The one rule for every look at a save without the file's lock: by its
// process number, when that process began (the maker's, or else, for what
// an earlier version made, not after `made`, the time the journal, record or
// copy was last written), and the machine. Our own process runs.
SaveLife SaveAlive(long process, const Maker& maker, std::time_t made);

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
    // A save's claim, put out before it looked for other saves: it names no
    // backup, and the file is untouched.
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
// The record of this process's save (or read) of the file `file` (its
// status), whose files lie in folder under prefix.
FileRecord RecordOf(const std::filesystem::path& folder, const std::string& prefix, const struct stat& file);
// Puts the record of this process's save (or read) of the file `file` (its
// status), whose files lie in folder under prefix, into the record folder;
// with sync, on the disk. Its path, or empty when it cannot be made.
std::filesystem::path PutRecord(const std::filesystem::path& folder, const std::string& prefix,
                                const struct stat& file, bool sync);
// Writes all of bytes to fd; false (errno set) when it cannot.
bool WriteAll(int fd, const std::string& bytes);

// A save whose temporary lies beside its file, where no start looks, leaves
// a trail in the record folder while it runs:
//
//     .orvik-trail-<process>-<random>
//
// named after its process and the random part of its temporary's name, and
// holding a record of the folder, the prefix and who made it (the device
// and inode say nothing). It is not put on the disk: a kill leaves it, and
// the next start removes the temporary of a save proven over by it. Its
// path, or empty when there is no record folder or it cannot be made.
std::filesystem::path PutTrail(const std::filesystem::path& folder, const std::string& prefix,
                               const std::string& random);
// The process and the random part of a trail's name; false for any other
// name.
bool ParseTrail(std::string_view name, long& process, std::string& random);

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
// hook hears when a wait starts and ends.
LockTaken TakeLock(int fd, int operation, bool wait);
// Asks done() until it says true or the deadline set by
// SetAtomicWriteLockWait() passes (the wait hook hears of the wait);
// whether it said true.
bool WaitUntil(const std::function<bool()>& done);
// Sleeps a few milliseconds at random (two waits that keep meeting part).
void BackOffAWhile();

// One look at the places where the saves of a file leave their files: each
// folder is listed once, when it is first needed, and what the look removes
// is struck off. It sees what was there when it listed a folder: what must
// see a journal put out since takes a new look.
class Look {
public:
    Look();
    ~Look();
    Look(const Look&) = delete;
    Look& operator=(const Look&) = delete;

    struct Listings;
    Listings& listings() { return *listings_; }
    // Made while a read's claim on the file was out on this thread (see
    // ReadingClaim): no save of it can begin unseen after this look.
    bool claimed = false;

private:
    std::unique_ptr<Listings> listings_;
};

// True while an in-place save of file through any of its names, by another
// process that still runs (or by one on another machine or in another pid
// namespace, which cannot be asked after), has its journal out: on a file
// system without locks the journals are what tells two saves of one file
// apart. For a save (forSave), a read's claim counts as well. Without a look
// given, it takes one of its own.
bool AnotherLiveSave(const std::filesystem::path& file, Look& look, bool forSave = false);
bool AnotherLiveSave(const std::filesystem::path& file);

// Whether a read's claim on file is out on this thread now; the claims
// counted by the identity of the file's name (see ReadingClaim).
bool ReadingClaimed(const std::filesystem::path& file);
void NoteReadingClaim(const std::string& identity, int change);
// The folders the looks of this thread have listed since the last call, in
// order (a test counts them).
std::vector<std::string> TakeListedFolders();

// The look that the last RecoverInterruptedSaves() of file on this thread
// made, handed over once to the read that follows it at once (an open
// settles the file's saves, then reads it): null when there is none, or it
// is of another file or older than a moment. A read that takes it may miss
// a save begun since, and must tell afterwards whether the file changed
// meanwhile (LockedRead::Unchanged() does, with a look of its own).
std::unique_ptr<Look> TakeRecoveryLook(const std::filesystem::path& file);

// RecoverInterruptedSaves() for a save that holds the lock on file already
// (it settles what an earlier save left before it makes its backup).
// Where the file system keeps no locks (locksKept false), the journals of
// saves that run are left alone. With look, the folders it listed already
// are not listed again.
std::vector<SaveRecovery> RecoverInterruptedSavesLocked(const std::filesystem::path& file, bool locksKept = true,
                                                        Look* look = nullptr);

} // namespace savejournal
