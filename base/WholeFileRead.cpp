#include "base/WholeFileRead.h"

#include "base/AtomicWrite.h"
#include "base/LockedRead.h"

#include <new>
#include <optional>

namespace {

// Reads that find the file changed each time give up after this many.
constexpr int MostTurns = 4;

WholeFileRead Opened(LockedRead::Status status)
{
    switch (status) {
    case LockedRead::Status::Ok:
        return WholeFileRead::Ok;
    case LockedRead::Status::Missing:
        return WholeFileRead::Missing;
    case LockedRead::Status::NotRegular:
        return WholeFileRead::NotRegular;
    case LockedRead::Status::Unreadable:
        return WholeFileRead::Unreadable;
    case LockedRead::Status::Busy:
        break;
    }
    return WholeFileRead::Busy;
}

// Opens path and runs body under the lock, again while the file did not
// stay as it was opened: a save began meanwhile (without locks), or
// something else wrote it or put another file at the name.
template <class Body>
WholeFileRead Turns(const std::filesystem::path& path, bool wait, Body&& body)
{
    const AtomicWriteWaitScope action; // one deadline for all the turns
    for (int turn = 0; turn < MostTurns; ++turn) {
        LockedRead file;
        const WholeFileRead opened = Opened(file.Open(path, wait));
        if (opened != WholeFileRead::Ok) return opened;
        const WholeFileRead read = body(file);
        const std::optional<FileStamp> now = ReadFileStamp(path);
        if (file.Unchanged() && now && *now == file.Stamp()) return read;
    }
    return WholeFileRead::Busy;
}

template <class Bytes>
WholeFileRead ReadInto(const std::filesystem::path& path, std::uint64_t maxBytes, Bytes& out, FileStamp* stamp,
                       bool wait)
{
    const WholeFileRead rc = Turns(path, wait, [&](const LockedRead& file) {
        out.clear();
        if (file.Size() > maxBytes) return WholeFileRead::TooLarge;
        try {
            out.resize(static_cast<std::size_t>(file.Size()));
        } catch (const std::bad_alloc&) {
            return WholeFileRead::TooLarge;
        } catch (const std::length_error&) {
            return WholeFileRead::TooLarge;
        }
        if (!file.Read(0, out.size(), reinterpret_cast<std::uint8_t*>(out.data()))) return WholeFileRead::Unreadable;
        if (stamp) *stamp = file.Stamp();
        return WholeFileRead::Ok;
    });
    if (rc != WholeFileRead::Ok) Bytes().swap(out);
    return rc;
}

} // namespace

WholeFileRead ReadWholeFile(const std::filesystem::path& path, std::uint64_t maxBytes, std::string& out,
                            FileStamp* stamp, bool wait)
{
    return ReadInto(path, maxBytes, out, stamp, wait);
}

WholeFileRead ReadWholeFile(const std::filesystem::path& path, std::uint64_t maxBytes, std::vector<std::uint8_t>& out,
                            FileStamp* stamp, bool wait)
{
    return ReadInto(path, maxBytes, out, stamp, wait);
}

WholeFileRead ReadUnderLock(const std::filesystem::path& path, const std::function<void()>& read)
{
    return Turns(path, true, [&](const LockedRead&) {
        read();
        return WholeFileRead::Ok;
    });
}
