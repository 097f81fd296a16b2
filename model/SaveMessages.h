#pragma once
// What a save tells the user, shared by the native save and every export,
// and what the open of a file says about a save of it that was cut off.

#include <filesystem>
#include <string>
#include <vector>

struct SaveRecovery;

// Said when a save meets a file that may not be written, asking whether to
// save under another name.
std::string WriteProtectedFileMessage(const std::filesystem::path& file);

// Said after a save that was cut off (the program killed, the machine
// stopped) was found and its file put back, or could not be.
std::string InterruptedSaveMessage(const SaveRecovery& recovery);

// Before a file the user chose is read: settles the saves of it that were
// cut off and tells the user, one message each, what became of the file.
// Returns how many there were.
int RecoverInterruptedSavesOf(const std::filesystem::path& file);
// At start-up: the same for every save whose leftovers lie in folder (the
// spare folder of the saves written in place).
int RecoverInterruptedSavesInFolder(const std::filesystem::path& folder);
