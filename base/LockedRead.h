#pragma once
// Reading a file while no save of it writes it in place.
//
// An in-place save holds the file's own lock from before it touches the
// file until the file is whole again (base/AtomicWrite.h). A read that
// holds the same lock shared sees the file before such a save or after it,
// never half-way. Another program may hold the lock as long as it likes, so
// the wait has the save's deadline.
//
// What is read is the file the name holds once the lock is had: a file that
// lost the name meanwhile (another program saved by putting a new file in
// its place) is let go and the new one opened. Its stamp is taken from the
// open file under the lock, so that it is the stamp of what is read, never
// of whatever is at the name later.
//
// Where the file system keeps no locks, the journals of saves in place stand
// in for them: the open waits while one of another process's is out, and
// Unchanged() tells afterwards whether a save began while the file was read.
// A ReadingClaim put out before the file's saves are settled and it is read
// makes that a matter of the file's stamp: a save that begins meanwhile
// sees the claim and waits, as it would for the shared lock.

#include "base/FileStamp.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

class LockedRead {
public:
    enum class Status {
        Ok,
        Missing,    // no such file, or no permission to open it
        NotRegular, // a folder, device, FIFO or socket
        Unreadable, // a read error
        Busy,       // a save (or another program) held the lock past the deadline
    };

    LockedRead() = default;
    ~LockedRead();
    LockedRead(const LockedRead&) = delete;
    LockedRead& operator=(const LockedRead&) = delete;

    // Opens path and takes its lock shared; the size is the file's then.
    Status Open(const std::filesystem::path& path);
    std::uint64_t Size() const { return size_; }
    // The stamp of the file open, taken under the lock (after Ok).
    const FileStamp& Stamp() const { return stamp_; }
    // Reads length bytes at offset; false when fewer are there.
    bool Read(std::uint64_t offset, std::size_t length, std::uint8_t* to) const;
    // After the reads: true when what was read is the file as Open found it.
    // Always so where the file's lock was held; on a file system without
    // locks, false when a save in place of it has its journal out now or its
    // content changed meanwhile (read it again: the next Open waits for that
    // save).
    bool Unchanged() const;

private:
    int fd_ = -1;
    bool locksKept_ = true;
    // Without locks: the look that found no save running was made while a
    // ReadingClaim of this thread on the file was out.
    bool claimed_ = false;
    std::filesystem::path path_;
    std::uint64_t size_ = 0;
    FileStamp stamp_;
};

// Where the file system keeps no locks, a read's claim on a file, beside it
// (and, for a file of several names, recorded where saves through the other
// names look), from before its interrupted saves are settled until it has
// been read: an in-place save of the file by another process sees it and
// waits. Nothing where the file's lock can be had, or the folder may not be
// written (the read then looks for saves again once it has read).
class ReadingClaim {
public:
    explicit ReadingClaim(const std::filesystem::path& file);
    ~ReadingClaim();
    ReadingClaim(const ReadingClaim&) = delete;
    ReadingClaim& operator=(const ReadingClaim&) = delete;
    bool Out() const { return !claim_.empty(); }
    // Takes the claim back before its time.
    void Release();

private:
    std::filesystem::path claim_, record_;
    std::string identity_;
};
