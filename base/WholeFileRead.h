#pragma once
// Reading the whole of a file that a save may be writing, as the open of a
// drawing reads it: under the file's lock (base/LockedRead.h), so that a
// save of it in place is waited for and never read half-way, and once more
// when the file changed while it was read (a save where the file system
// keeps no locks, another program that writes without the lock, a new file
// put at the name). Past the deadline (one for the whole read, however many
// turns it takes), or when the file keeps changing, the read is Busy and
// nothing is taken. A read without wait (a paint's) is Busy at once where a
// save or another program holds the file now.
//
// The saves of the file that were cut off are the caller's to settle first
// (and the user to be told): model/ChosenFileRead.h does both for a file the
// user chose.

#include "base/FileStamp.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

enum class WholeFileRead {
    Ok,
    Missing,    // no such file: nothing there to keep
    NotRegular, // a folder, device, FIFO or socket (never waited on)
    Unreadable, // there, but not to be opened or read (no permission, a disk error)
    TooLarge,   // more than the bytes allowed, or more than memory takes
    Busy,       // a save of it (or another program) held it past the deadline, or it kept changing
};

// The whole of the regular file at path, of at most maxBytes bytes, in out
// (empty unless Ok); stamp, when given, is told the stamp of what was read.
WholeFileRead ReadWholeFile(const std::filesystem::path& path, std::uint64_t maxBytes, std::string& out,
                            FileStamp* stamp = nullptr, bool wait = true);
WholeFileRead ReadWholeFile(const std::filesystem::path& path, std::uint64_t maxBytes, std::vector<std::uint8_t>& out,
                            FileStamp* stamp = nullptr, bool wait = true);

// For a reader that opens the file itself (a library's): runs read while the
// file's lock is held shared, so that no save of it in place runs
// meanwhile, and again while the file changed under it; Ok once read ran on
// an unchanged file (whatever it returned, which is the caller's to keep).
WholeFileRead ReadUnderLock(const std::filesystem::path& path, const std::function<void()>& read);
