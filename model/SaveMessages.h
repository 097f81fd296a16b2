#pragma once
// What a save tells the user, shared by the native save and every export.

#include <filesystem>
#include <string>

// Said when a save meets a file that may not be written, asking whether to
// save under another name.
std::string WriteProtectedFileMessage(const std::filesystem::path& file);
