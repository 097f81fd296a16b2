#pragma once
// Reading a file while no save of it writes it in place.
//
// An in-place save holds the file's own lock from before it touches the
// file until the file is whole again (base/AtomicWrite.h). A read that
// holds the same lock shared sees the file before such a save or after it,
// never half-way. Another program may hold the lock as long as it likes, so
// the wait has the save's deadline (one for the whole open, however many
// turns it takes), or none at all for a read that must not wait (a paint).
//
// What is read is the file the name holds once the lock is had: a file that
// lost the name meanwhile (another program saved by putting a new file in
// its place) is let go and the new one opened. Its stamp is taken from the
// open file under the lock, so that it is the stamp of what is read, never
// of whatever is at the name later.
//
// Where the file system keeps no locks, the saves' markers stand in for the
// lock (base/SaveJournal.h): the open waits while one stands, and
// Unchanged() tells afterwards whether the file's stamp changed or a marker
// came out while the file was read. A read puts out nothing itself: a read
// killed anywhere leaves nothing that could keep a save waiting, and reads
// never wait for each other. A save that wrote the file while it was read
// either has its marker out still, or has ended and changed the stamp (a
// save in place moves the file's time on when it would not change).

#include "base/FileStamp.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>

class LockedRead {
public:
    enum class Status {
        Ok,
        Missing,    // no such file (nor such folder): nothing there to keep
        NotRegular, // a folder, device, FIFO or socket
        Unreadable, // there, but not to be opened or read (Error() says why)
        Busy,       // a save (or another program) held the lock past the deadline
    };

    LockedRead() = default;
    ~LockedRead();
    LockedRead(const LockedRead&) = delete;
    LockedRead& operator=(const LockedRead&) = delete;

    // Opens path and takes its lock shared; the size is the file's then.
    // Without wait, a lock or marker that another holds now makes it Busy.
    Status Open(const std::filesystem::path& path, bool wait = true);
    std::uint64_t Size() const { return size_; }
    // The stamp of the file open, taken under the lock (after Ok).
    const FileStamp& Stamp() const { return stamp_; }
    // The system's error number of an open that was Missing or Unreadable.
    int Error() const { return error_; }
    // Reads length bytes at offset; false when fewer are there.
    bool Read(std::uint64_t offset, std::size_t length, std::uint8_t* to) const;
    // After the reads: true when what was read is the file as Open found it.
    // Always so where the file's lock was held; on a file system without
    // locks, false when a save's marker stands now or the file's stamp
    // changed meanwhile (read it again: the next Open waits for that save).
    bool Unchanged() const;

    // Test seam: every open is refused with error (EIO: a failing disk);
    // 0 lets the system answer again.
    static void RefuseOpens(int error);

private:
    int fd_ = -1;
    int error_ = 0;
    bool locksKept_ = true;
    std::filesystem::path path_;
    std::uint64_t size_ = 0;
    FileStamp stamp_;
};
