#pragma once
// Reading a file the user chose (a CSV list, a picture, a part, a foreign
// drawing) as the open of a drawing reads it: the saves of it that were cut
// off are settled first and the user told what became of the file; then
// the whole file is read under its lock, a save of it that runs is waited
// for, and the file is read again when it changed while it was read
// (base/WholeFileRead.h). Where the file system keeps no locks, the read
// waits while a save's marker stands beside the file and reads again when
// the file changed under it.

#include "base/WholeFileRead.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

// The whole of file, of at most maxBytes bytes, in out (empty unless Ok).
// Busy: the file could not be settled or read in time, and the user has
// been told so with its name; nothing was read. Every other outcome is the
// caller's to tell.
WholeFileRead ReadChosenFile(const std::filesystem::path& file, std::uint64_t maxBytes, std::string& out);
WholeFileRead ReadChosenFile(const std::filesystem::path& file, std::uint64_t maxBytes, std::vector<std::uint8_t>& out);

// Said when a file could not be read in time (see FileInUseOpenMessage).
void TellFileInUse(const std::filesystem::path& file);
// Says message (a settings file that is there but cannot be read, and so is
// not written over) the first time in a run that the file at its name, as
// it stands, is found so; not again while it stays the same.
void TellUnreadableOnce(const std::filesystem::path& file, std::string_view message);
