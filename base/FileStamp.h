#pragma once
// What tells one state of a file from another without reading it: the file
// it is (device and inode), its size and when its content last changed. A
// save by another program, whether it rewrites the file or puts a new one in
// its place, changes at least one of them. (The inode change time is left
// out: a new name for the file changes it and nothing of the content.)

#include <cstdint>
#include <filesystem>
#include <optional>

struct stat;

struct FileStamp {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::uint64_t size = 0;
    std::int64_t modifiedNs = 0;  // nanoseconds since the epoch

    // The same file, whatever its content.
    bool SameFile(const FileStamp& other) const { return device == other.device && inode == other.inode; }
    friend bool operator==(const FileStamp&, const FileStamp&) = default;
};

// The stamp of the file at path, links followed; nothing when there is no
// such file or it cannot be looked at. What is at a name can change the
// moment after: a reader or writer stamps the file it holds open instead.
std::optional<FileStamp> ReadFileStamp(const std::filesystem::path& path);
// The stamp of the file open as fd; nothing when it cannot be looked at.
std::optional<FileStamp> ReadFileStamp(int fd);
// The stamp a file's status gives.
FileStamp FileStampOf(const struct stat& st);
