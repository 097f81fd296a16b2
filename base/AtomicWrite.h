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
// The bytes go to a temporary file of a unique name in the target's own
// folder (".<name>.orvik-<hash>-<process>-<random>", hidden and
// recognisable as ours). Commit() puts the data on the disk, renames the temporary over the
// target and then puts the folder on the disk, so after a crash the target
// holds either the old or the new content, never a mixture. Until then the
// target is untouched; any failure, and an object that goes away without a
// commit, removes the temporary. While a large file is written, what is
// written already starts on its way to the disk, so that the sync at the
// commit waits for the last part only.
//
// - A target that is a symbolic link is followed: the file it names is
//   replaced and the link stays a link.
// - The replaced file keeps its permission bits (and its owner and group
//   where the system allows); a new file gets the usual ones (umask).
// - Where a rename would lose what the user has, the file is written in
//   place instead: a file with more than one name (hard links), a file whose
//   owner or group the new file could not take, and a file we may write in a
//   folder we may not (its temporary then goes to the spare folder). The new
//   content is made in full in the temporary first, the old content is
//   copied to a backup beside it, and a small journal naming the target, the
//   temporary and the backup (with their sizes and hashes) is put on the
//   disk, all before the file itself is touched. The file is then
//   overwritten, cut to its new length and put on the disk; the journal goes
//   first, then the backup and the temporary. A write that fails half-way
//   puts the old content back.
// - In-place saves of one file exclude each other: each holds a lock on the
//   file itself from before its backup is made until its journal is gone.
//   The lock is waited for a few seconds at most (another program may hold
//   it as long as it likes): then the save ends as Busy and the file is
//   untouched. With the lock held, the save makes sure its name still names
//   the file it locked; a file replaced meanwhile is decided for afresh.
//   Where the file system keeps no locks, the journals stand in for them: a
//   save puts its journal out as a claim before it looks for others, waits
//   as long while another process's save of the file (or a read's claim) is
//   out, and never settles such a journal (base/SaveJournal.h).
// - The journal is made under another name and renamed into place once it
//   is on the disk: a journal is whole or not there.
// - A save killed while the file was written in place leaves its journal.
//   RecoverInterruptedSaves(), called when a file is opened through any of
//   its names (and by the next save of it), and RecoverInterruptedSavesIn()
//   at every start, find it and, when the file holds what that overwrite
//   can have left, put a whole content back: the new one when the temporary
//   is whole, as the user asked for that save, else the old one from the
//   backup; they say which, and the caller tells the user. A file that holds
//   one whole content (old or new) is never said to be broken, whichever
//   copies are left; one torn by the overwrite, with one whole copy left, is
//   given that copy's content where the overwrite's order shows it torn so
//   (see LeftByTheSaveWithOneCopy). A file changed since, a
//   journal that cannot be read, a file that may be a mixture with copies
//   that are not whole: nothing is written or removed, and the files are
//   named. Only a put-back takes the file's lock exclusively; the rest
//   needs it shared, which another program that reads the file leaves free.
// - A new file in a folder we may not write cannot be made: the save fails
//   with the system's EACCES.
// - A file that exists and may not be written (no write permission for us,
//   or no write bit at all) is not replaced: the result says so and the
//   caller tells the user.
// - Every file a save leaves beside its target carries the target's name and
//   a hash of its full path (see base/SaveJournal.h), so the leftovers of
//   one folder's plan.orv are never taken for another's. The temporaries and
//   backups of the same target left by a save that was killed (their process
//   no longer runs) are removed when the file is opened or saved next,
//   through any of its names, except those of a save whose journal is still
//   there, readable or not. A save whose temporary lies beside its file
//   leaves a trail in the data folder while it runs, so that the temporary
//   of one killed (a plot, an image, a list the program writes but never
//   opens) is removed at the next start as well.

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
class Look;
}

enum class AtomicWriteResult {
    Ok,
    WriteProtected, // the file exists and may not be written; left as it was
    Failed,         // the data could not be written in full; the target is as it was
    Busy,           // another program held the file's lock past the deadline; left as it was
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
    bool Write(const void* data, std::size_t size);
    bool Write(std::string_view bytes) { return Write(bytes.data(), bytes.size()); }
    bool Write(std::span<const uint8_t> bytes) { return Write(bytes.data(), bytes.size()); }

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
    // With trail, the temporary's trail is put out before it is made.
    bool OpenTemporary(const std::filesystem::path& folder, const std::string& prefix, bool trail = false);
    void DropTrail();
    // True when the commit was settled in place (done, failed or busy);
    // false when the name now holds a file the temporary replaces by rename.
    bool CommitInPlace();
    // The file at the target's name, open and locked (its stat in st);
    // RenameInstead, or -1 with the status set.
    static constexpr int RenameInstead = -2;
    // Without locks, look is the one that found no other save running, made
    // once this save's claim (at journal) was out.
    int LockTarget(struct stat& st, std::unique_ptr<savejournal::Look>& look, const std::filesystem::path& journal);
    // Puts this save's claim at journal, for the file open as target; false
    // (the status set) when it cannot.
    bool PutClaim(int target, const std::filesystem::path& journal);
    void WithdrawClaim();
    void MakeRecord(const std::filesystem::path& folder, const std::string& prefix, const struct stat& file);
    void DropRecord();

    std::filesystem::path target_;
    std::filesystem::path temporary_;
    int fd_ = -1;
    int error_ = 0;
    // Bytes written, and how many of them the disk was asked to take so far.
    std::uint64_t written_ = 0;
    std::uint64_t started_ = 0;
    AtomicWriteResult status_ = AtomicWriteResult::Ok;
    bool done_ = false;
    bool inPlace_ = false;
    // The temporary lies beside the target (it can be renamed over it).
    bool beside_ = false;
    // The file's permission bits when the save began.
    unsigned oldMode_ = 0;
    // The record by which the other names of the file find this save, and
    // the file it was made for.
    std::filesystem::path record_;
    std::uint64_t recordDevice_ = 0, recordInode_ = 0;
    // The record could not be made where it belongs.
    bool recordLost_ = false;
    // The file system keeps the file's lock (not so on a mount without a
    // lock service).
    bool locksKept_ = true;
    // Without locks: the journal's path while this save's claim is there.
    std::filesystem::path claim_;
    std::optional<FileStamp> writtenStamp_;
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
// Told when a wait for a file's lock starts (true) and ends (false), so that
// the user sees the program is busy.
using AtomicWriteWaitHook = void (*)(bool waiting);
void SetAtomicWriteWaitHook(AtomicWriteWaitHook hook);
// Told after an in-place save of file whose record could not be written in
// the data folder: were that save cut off, the opens of the file's other
// names would not find it.
using AtomicWriteRecordLostHook = void (*)(const std::filesystem::path& file, const std::filesystem::path& folder);
void SetAtomicWriteRecordLostHook(AtomicWriteRecordLostHook hook);

// What a file a save left beside its target holds, by its name.
enum class SaveLeftoverKind {
    None,       // not a save's leftover
    NewContent, // the content the save was to write
    OldContent, // the content before the save
    Journal,    // the save's journal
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
    Claimed,        // in place without locks: the save's claim is out, nothing looked at yet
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
// Test seam: the machine (its id and host name), the boot and the pid
// namespace that this process's saves say they were made in, as another
// computer's or another namespace's would; empty strings let the system
// answer again.
void SetAtomicWriteMaker(const std::string& machine, const std::string& boot, const std::string& pids);
