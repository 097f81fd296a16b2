/*
 * Builds a FileStamp from a file's status, looked up either by name or by open descriptor; when
 * the lookup fails, nothing is returned.
 */
#include "base/FileStamp.h"

#include <sys/stat.h>

FileStamp FileStampOf(const struct stat& st)
{
    FileStamp stamp;
    stamp.device = static_cast<std::uint64_t>(st.st_dev);
    stamp.inode = static_cast<std::uint64_t>(st.st_ino);
    stamp.size = static_cast<std::uint64_t>(st.st_size);
    // Whole seconds are scaled to nanoseconds and the part-second is added: 3 s and 250 ns give
    // 3000000250.
    stamp.modifiedNs = static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    return stamp;
}

std::optional<FileStamp> ReadFileStamp(const std::filesystem::path& path)
{
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return std::nullopt;
    return FileStampOf(st);
}

std::optional<FileStamp> ReadFileStamp(int fd)
{
    struct stat st {};
    if (::fstat(fd, &st) != 0) return std::nullopt;
    return FileStampOf(st);
}
