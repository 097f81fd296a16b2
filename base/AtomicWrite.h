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
// folder (".<name>.orvik-<process>-<random>", hidden and recognisable as
// ours). Commit() puts the data on the disk, renames the temporary over the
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
//   content is made in full in the temporary first, and the old content is
//   copied to a backup beside the temporary and put on the disk, before the
//   file itself is touched; a write that fails half-way puts the old content
//   back. The backup goes when the save is done; one left by a save that was
//   killed half-way stays (".<name>.orvik-backup-..."), so the old drawing
//   can still be found.
// - A new file in a folder we may not write cannot be made: the save fails
//   with the system's EACCES.
// - A file that exists and may not be written (no write permission for us,
//   or no write bit at all) is not replaced: the result says so and the
//   caller tells the user.
// - Temporaries of the same target left by a save that was killed (their
//   process no longer runs) are removed when the next save of it begins.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>

enum class AtomicWriteResult {
    Ok,
    WriteProtected, // the file exists and may not be written; left as it was
    Failed,         // the data could not be written in full; the target is as it was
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

private:
    void Fail(int error);
    bool OpenTemporary(const std::filesystem::path& folder, const std::string& prefix);
    void CommitInPlace();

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
};

// Replaces the content of target with bytes as described above.
AtomicWriteResult WriteFileAtomically(const std::filesystem::path& target, std::string_view bytes);
AtomicWriteResult WriteFileAtomically(const std::filesystem::path& target, std::span<const uint8_t> bytes);

// The start of the name every temporary of target has, without its folder
// (the target's links are not followed here).
std::string AtomicWriteTemporaryPrefix(const std::filesystem::path& target);

// True when path names an existing file that a save may not replace.
bool IsWriteProtectedFile(const std::filesystem::path& path);

// The folder that takes the temporary and the backup of a file written in
// place whose own folder we may not write: the program's data folder, set at
// start-up. Until it is set, or when it cannot take them, the system's
// temporary folder serves.
void SetAtomicWriteSpareFolder(const std::filesystem::path& folder);

