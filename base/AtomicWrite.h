#pragma once
// Saving a file so that nothing the user had is lost on the way.
//
// Every writer of the program (drawings, parts, DXF, JWW, HP-GL, CSV, the
// settings file, images) saves through this one helper:
//
//     AtomicWrite w(path);
//     w.Write(bytes); ...
//     switch (w.Commit()) { ... }
//
// One save is followed through ten things (names in base/SaveJournal.h):
//
//  1. The temporary: the bytes go to a new hidden file beside the target;
//     Commit() puts it on the disk and renames it over the target, so that
//     the target holds the old or the new content, never a mixture. A link
//     is followed; the file keeps its mode bits, owner and group.
//  2. The turn: every save, by rename or in place, takes the file's own lock
//     at its name, checks that the name still holds the file it locked,
//     compares the stamp, replaces the file and only then lets go. A read
//     holds the lock shared (LockedRead).
//  3. The marker: where the file system keeps no locks, a file of a fixed
//     name beside the temporary, made with O_CREAT|O_EXCL and saying who
//     made it, stands in for the lock (of two saves one alone makes it);
//     right before it replaces the file, a save makes sure it is its own.
//  4. The stamp (FileStamp, ReplaceOnly): what another program did to the
//     file since the caller looked ends the commit as Changed, unreplaced.
//  5. The deadline: a wait for a lock or a marker ends by one deadline for
//     each action of the user (SetAtomicWriteLockWait, AtomicWriteWaitScope);
//     then the save ends Busy and the file is untouched.
//  6. In place: where a rename would lose what the user has (several names,
//     an owner the new file cannot take, a file we may write in a folder we
//     may not), the file is overwritten, but only once its old content is
//     in a backup and a journal naming both copies (sizes and hashes) is on
//     the disk. A write that fails half-way puts the old content back.
//  7. The maker: a journal, record, trail or marker says who made it (the
//     machine, its boot, the pid namespace, the process and its start).
//  8. Who stands in the way (WhoStandsInTheWay): one rule tells a save that
//     runs here from one proven dead and from one that cannot be asked
//     after. Only what a dead save left is settled or removed; what another
//     machine left is named to the user.
//  9. The recovery: the open of a file through any of its names
//     (RecoverInterruptedSaves) and every start (RecoverInterruptedSavesIn)
//     put a whole content back where a killed in-place save left its
//     journal; a file changed since, or a journal that cannot be read, is
//     left as it is and the save's files are named.
// 10. The record and the trail: small files in the data folder by which the
//     file's other names, and the next start, find what a save left.
//
// A new file in a folder we may not write cannot be made (EACCES); a file
// that may not be written is not replaced (WriteProtected).

#include "base/FileStamp.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

struct stat;
namespace savejournal {
class Marker;
}

enum class AtomicWriteResult {
    Ok,
    WriteProtected, // the file exists and may not be written; left as it was
    Failed,         // the data could not be written in full; the target is as it was
    Busy,           // another held the file's lock (or marker) past the deadline; left as it was
    Changed,        // the name holds another file than the one the caller last saw (ReplaceOnly); left as it was
};

class AtomicWrite {
public:
    explicit AtomicWrite(const std::filesystem::path& target);
    ~AtomicWrite();
    AtomicWrite(const AtomicWrite&) = delete;
    AtomicWrite& operator=(const AtomicWrite&) = delete;

    // True while the temporary is open for writing.
    bool IsOpen() const { return fd_ >= 0; }
    // What the save would come to so far: WriteProtected as soon as the
    // target is found protected, Failed after a failed step.
    AtomicWriteResult Status() const { return status_; }

    // Appends bytes to the temporary; false (and remembered) on failure.
    // Small pieces gather and go to the disk in large writes, so a content
    // made a line at a time costs few calls of the system; a failure of
    // such a write shows at the write that sends it, or at the commit.
    bool Write(const void* data, std::size_t size);
    bool Write(std::string_view bytes) { return Write(bytes.data(), bytes.size()); }
    bool Write(std::span<const uint8_t> bytes) { return Write(bytes.data(), bytes.size()); }

    // Replaces only what the caller last saw at the name: seen is that
    // file's stamp, nothing when there was no file. At the last moment before
    // the file is replaced (after any wait for its lock, under that lock, and
    // right before the rename of a save by rename) a file at the name with
    // another stamp, or any file where none was seen, ends the commit as
    // Changed with the file as it is; a file gone meanwhile held nothing to
    // lose. The caller may ask the user and save again.
    void ReplaceOnly(const std::optional<FileStamp>& seen);
    // A content made only once (written as it was made): a commit that ends
    // Changed keeps the temporary, so that the caller may ask the user, call
    // ReplaceOnly again and commit the same content once more. Discard, or
    // the end of the AtomicWrite, removes it.
    void KeepWhenChanged() { keepWhenChanged_ = true; }

    // Puts the written bytes in the target's place (see above).
    AtomicWriteResult Commit();
    // Gives up: removes the temporary, the target stays as it was.
    void Discard();

    // The file that is replaced: the target with its links followed.
    const std::filesystem::path& Target() const { return target_; }
    const std::filesystem::path& TemporaryPath() const { return temporary_; }
    // The system's error number of the first failure (0 when none).
    int Error() const { return error_; }
    // True when the commit writes the file in place (see above).
    bool InPlace() const { return inPlace_; }
    // After a commit that went through: the stamp of the file written, taken
    // from that file itself (what the name holds later may be another's).
    const std::optional<FileStamp>& Written() const { return writtenStamp_; }

private:
    void Fail(int error);
    // Sends the gathered pieces to the temporary.
    bool Flush();
    // A commit that ended Changed keeps its content (KeepWhenChanged).
    bool KeptForAnotherTry() const { return keepWhenChanged_ && status_ == AtomicWriteResult::Changed; }
    bool WriteOut(const char* data, std::size_t size);
    // False (the status Changed) when now is not what ReplaceOnly allows.
    bool StillAsSeen(const std::optional<FileStamp>& now);
    // With trail, the temporary's trail is put out before it is made.
    bool OpenTemporary(const std::filesystem::path& folder, const std::string& prefix, bool trail = false);
    void DropTrail();
    // The turn: the file at the target's name, open, locked (its status in
    // st) and still at the name, or marked where the file system keeps no
    // locks; NoFile when there is none, or -1 with the status set. How it
    // is replaced is decided again when it is not the file the save began
    // with.
    static constexpr int NoFile = -2;
    int TakeTurn(struct stat& st);
    void DecideAfresh(const struct stat& named);
    // Writes the file open and locked as target in place.
    void CommitInPlace(int target, struct stat st);
    // Without locks, puts out the markers of a save of the file of status
    // st; false (the status set) when another's stands past the deadline.
    bool Mark(const struct stat& st);
    // False (the status Busy) when a marker of this save is no longer its
    // own: another took it for a dead one's.
    bool StillMarked();
    void Unmark();
    void MakeRecord(const std::filesystem::path& folder, const std::string& prefix, const struct stat& file);
    void DropRecord();

    // The name the save was given (what a wait for the file names), and the
    // file it replaces.
    std::filesystem::path named_;
    std::filesystem::path target_;
    std::filesystem::path temporary_;
    int fd_ = -1;
    int error_ = 0;
    // Bytes written, and how many of them the disk was asked to take so far.
    std::uint64_t written_ = 0;
    std::uint64_t started_ = 0;
    // Small pieces not yet written.
    std::string pending_;
    // The temporary is whole, on the disk and closed (a commit began), and
    // its stamp: the stamp of the file a rename puts at the name.
    bool staged_ = false;
    std::optional<FileStamp> stagedStamp_;
    bool keepWhenChanged_ = false;
    AtomicWriteResult status_ = AtomicWriteResult::Ok;
    bool done_ = false;
    bool inPlace_ = false;
    // The temporary lies beside the target (it can be renamed over it).
    bool beside_ = false;
    // The file's permission bits when the save began, and which file it was.
    unsigned oldMode_ = 0;
    std::uint64_t startDevice_ = 0, startInode_ = 0;
    // The record by which the other names of the file find this save, and
    // the file it was made for.
    std::filesystem::path record_;
    std::uint64_t recordDevice_ = 0, recordInode_ = 0;
    // The record could not be made where it belongs.
    bool recordLost_ = false;
    // The file system keeps the file's lock (not so on a mount without a
    // lock service).
    bool locksKept_ = true;
    // Without locks: the markers this save holds.
    std::vector<std::unique_ptr<savejournal::Marker>> markers_;
    std::optional<FileStamp> writtenStamp_;
    // What ReplaceOnly allows, when it was called.
    bool replaceOnly_ = false;
    std::optional<FileStamp> seen_;
    // The trail by which the next start finds the temporary of this save,
    // were it killed (see base/SaveJournal.h).
    std::filesystem::path trail_;
};

// Replaces the content of target with bytes as described above.
AtomicWriteResult WriteFileAtomically(const std::filesystem::path& target, std::string_view bytes);
AtomicWriteResult WriteFileAtomically(const std::filesystem::path& target, std::span<const uint8_t> bytes);

// The start of the name every temporary, backup and journal of target has,
// without its folder: the target's name and a hash of its full path (the
// target's own link is not followed here, its folder's are).
std::string AtomicWriteTemporaryPrefix(const std::filesystem::path& target);

// True when path names an existing file that a save may not replace.
bool IsWriteProtectedFile(const std::filesystem::path& path);

// The folder that takes the temporary and the backup of a file written in
// place whose own folder we may not write: the program's data folder, set at
// start-up. Until it is set, or when it cannot take them, the system's
// temporary folder serves.
void SetAtomicWriteSpareFolder(const std::filesystem::path& folder);


// How long a save, an open or a read waits at most for a file's lock that
// another holds (some seconds; tests make it short).
void SetAtomicWriteLockWait(std::chrono::milliseconds wait);
std::chrono::milliseconds AtomicWriteLockWait();
// One action of the user (an open, a save, an import, a registration) waits
// at most one deadline in all, however many locks and markers it meets on its
// way: while an AtomicWriteWaitScope lives on this thread, its waits share
// the time the outermost one was given. Only the waiting counts: the reading
// and writing between the waits, however long, leaves them their time. A
// wait outside any scope has a deadline of its own.
class AtomicWriteWaitScope {
public:
    AtomicWriteWaitScope();
    ~AtomicWriteWaitScope();
    AtomicWriteWaitScope(const AtomicWriteWaitScope&) = delete;
    AtomicWriteWaitScope& operator=(const AtomicWriteWaitScope&) = delete;

private:
    bool outermost_ = false;
};
// Told when a wait for a file's lock starts (true) and ends (false), with
// the file waited for (by the name the save or the read was given), so that
// the user sees the program is busy and what it waits for.
using AtomicWriteWaitHook = void (*)(bool waiting, const std::filesystem::path& file);
void SetAtomicWriteWaitHook(AtomicWriteWaitHook hook);
// Told after an in-place save of file whose record could not be written in
// the data folder: were that save cut off, the opens of the file's other
// names would not find it.
using AtomicWriteRecordLostHook = void (*)(const std::filesystem::path& file, const std::filesystem::path& folder);
void SetAtomicWriteRecordLostHook(AtomicWriteRecordLostHook hook);

// Who stands in the way of a save or a read of a file where the file
// system keeps no locks, as the saves, the reads, the recovery, the clean-up,
// the records, the trails and the journals all judge it (by one rule,
// savejournal::WhoMade):
struct SaveInTheWay {
    enum Who {
        Nobody,    // nothing: go on
        LiveHere,  // a save (or put-back) of this machine whose process runs
        Elsewhere, // one made on another machine or in another pid namespace,
                   // or whose marker is not whole: it cannot be asked after
                   // from here, and is waited for, then named, never removed
        Dead,      // one whose process is proven gone: what it left is settled
    };
    Who who = Nobody;
    // What that save left: its marker first, then its temporaries and
    // backups, its journal last (for the user to be told).
    std::vector<std::filesystem::path> files;
};
// Of a file: its markers (beside it, in the spare folders, and of its
// inode), the first that stands. Of a marker (path names one): the save that
// put it out; one not yet whole (being made, or left so by a kill) cannot be
// asked after. A marker this thread holds is nobody.
SaveInTheWay WhoStandsInTheWay(const std::filesystem::path& path);

// A turn at a change of target made of a read and a save (the profile's):
// while it is held, the other turns at target wait for it, and where the
// file system keeps no locks, so does every save of target but this
// thread's. It is the lock on target's folder where the file system keeps
// locks, else target's marker. Held() is false when another held it past
// the deadline; where neither can be had (a folder we may not write on a
// mount without locks) the change goes on without it.
class AtomicWriteTurn {
public:
    explicit AtomicWriteTurn(const std::filesystem::path& target);
    ~AtomicWriteTurn();
    AtomicWriteTurn(const AtomicWriteTurn&) = delete;
    AtomicWriteTurn& operator=(const AtomicWriteTurn&) = delete;
    bool Held() const { return held_; }

private:
    int folder_ = -1;
    std::unique_ptr<savejournal::Marker> marker_;
    bool held_ = true;
};

// What a file a save left beside its target holds, by its name.
enum class SaveLeftoverKind {
    None,       // not a save's leftover
    NewContent, // the content the save was to write
    OldContent, // the content before the save
    Journal,    // the save's journal
    Marker,     // the marker of a save where the file system keeps no locks
};
SaveLeftoverKind SaveLeftoverKindOf(const std::filesystem::path& path);

// What the recovery of a save that did not finish did to its file.
enum class SaveRecoveryOutcome {
    RestoredNew,  // the content of the interrupted save, whole
    RestoredOld,  // the content before it, from the backup
    NotRestored,  // neither could be put back; the files in `kept` stay
    ChangedSince, // the file was changed (or replaced) after the save was
                  // cut off: it is left as it is, the files in `kept` stay
    Unreadable,   // the save's journal cannot be read: the file is left as
                  // it is, the files in `kept` stay
    Busy,         // another program held the file's lock past the deadline:
                  // nothing was done; the file must not be read now
};

struct SaveRecovery {
    std::filesystem::path file; // the file put back (the one opened, when given)
    SaveRecoveryOutcome outcome = SaveRecoveryOutcome::NotRestored;
    // What the save left and what stays, journal last.
    std::vector<std::filesystem::path> kept;
    // Among them, the whole copies of the content before the save and of
    // the content it was to write (empty when there is none).
    std::filesystem::path oldCopy, newCopy;
};

// Finds the saves of file that were cut off while it was written in place,
// through any of its names: in its folder, in the spare folders, and where
// the record of a save of another name says. A journal is applied only where
// the file holds what a cut-off overwrite of that very save can have left;
// then a whole content is put back and what the save left is removed. Then
// removes the leftovers of file's saves whose process is gone. Returns what
// was done, one entry per interrupted save (none when there was none).
// Nothing that an entry names as kept is ever removed here. Where the lock a
// dead save's file must be settled under is held by another program past
// the deadline, the entry says Busy and the file is best not read now.
std::vector<SaveRecovery> RecoverInterruptedSaves(const std::filesystem::path& file);
// The same for every interrupted save whose journal lies in folder (the
// spare folder at start-up), whatever file it wrote, and for every save a
// record there names, wherever its journal lies; a file that is not there
// (a drive not mounted) is left for its next open, and so is a journal that
// cannot be read and one whose file's lock another holds (nothing waits).
// The records there of saves that are settled go.
std::vector<SaveRecovery> RecoverInterruptedSavesIn(const std::filesystem::path& folder);

// Test seam: the stages of a commit, announced to a hook that a test sets
// (in a child process it may stop there, as a kill would).
enum class AtomicWriteStage {
    Committing,     // the temporary is whole and on the disk
    Renamed,        // renamed over the target, the folder not yet synced
    Marked,         // without locks: the save's markers are out, nothing looked at yet
    Checked,        // every check passed, under the turn: the rename or the overwrite follows
    MarkerJudged,   // without locks: another's marker judged dead, not yet moved aside
    BackupMade,     // in place: the backup is whole, no journal yet
    JournalStarted, // in place: the journal's file is made, nothing in it yet
    JournalWritten, // in place: the journal is on the disk, the file untouched
    Overwriting,    // in place: the first part of the new content is written
    Overwritten,    // in place: all of it is written, the file not yet cut
    Truncated,      // in place: the file is cut and on the disk
    JournalRemoved, // in place: the journal is gone, backup and temporary not yet
};
using AtomicWriteStageHook = void (*)(AtomicWriteStage);
void SetAtomicWriteStageHook(AtomicWriteStageHook hook);

// Test seams for what a test's own file system does not answer: flock()
// refused with error (ENOLCK: a network mount without its lock service) and
// renameat2() refused with error (ENOSYS: an old kernel, EPERM: a sandbox
// filter). 0 lets the system answer again.
void SetAtomicWriteFlockRefusal(int error);
void SetAtomicWriteRenameRefusal(int error);
// Test seam: the machine (its id and host name), the boot, the pid
// namespace and the process number (0: its own) that this process's saves
// say they were made in, as another computer's or another namespace's
// would; empty strings let the system answer again.
void SetAtomicWriteMaker(const std::string& machine, const std::string& boot, const std::string& pids,
                         long process = 0);
