// Reading a drawing or part file from disk: what kind of file it is, its
// header and the sizes it announces are checked before the rest is read.

#include "model/DrawingFile.h"

#include "base/LockedRead.h"

#include "model/DrawingFileLayout.h"
#include "model/LittleEndian.h"

#include <cstdint>
#include <limits>
#include <system_error>

using namespace DrawingFileLayout;

namespace {

// Reads at absolute offsets of an open file, never past the size it had
// when opened, while no save writes it in place.
class FileWindow {
public:
    LockedRead::Status Open(const std::filesystem::path& path) { return file_.Open(path); }
    uint64_t Size() const { return file_.Size(); }
    const FileStamp& Stamp() const { return file_.Stamp(); }
    bool Read(uint64_t offset, std::size_t length, uint8_t* to) { return file_.Read(offset, length, to); }
    bool Unchanged() const { return file_.Unchanged(); }

private:
    LockedRead file_;
};

// The layout the header and the blocks announce fits a file of `size` bytes.
int CheckAnnouncedLayout(FileWindow& file, uint64_t size)
{
    uint8_t head[HeaderSize];
    if (size < HeaderSize || !file.Read(0, HeaderSize, head)) return DrawingFileRefused;
    if (head[0] != 'O' || head[1] != 'R') return DrawingFileRefused;
    const int version = GetLE<uint16_t>(head + 158) & 0xFF;
    if (version != 1 && version != 2 && version != 3 && version != 5) return DrawingFileRefused;

    uint64_t directoryAt = HeaderSize + BlockSizeV1;
    uint64_t recordSize = RecordSizeV1;
    if (version >= 3) {
        uint8_t count[4];
        if (size < HeaderSize + BlockSize || !file.Read(HeaderSize + 132, 4, count)) return DrawingFileDamaged;
        const int32_t n = GetLE<int32_t>(count);
        if (n < 0) return DrawingFileDamaged;
        directoryAt = HeaderSize + BlockSize + static_cast<uint64_t>(n) * LayerRecordSize;
        recordSize = version == 5 ? RecordSizeV5 : RecordSizeV3;
    }
    uint8_t directory[DirectorySize];
    if (directoryAt + DirectorySize > size || !file.Read(directoryAt, DirectorySize, directory))
        return DrawingFileDamaged;
    const uint64_t firstRecord = GetLE<uint32_t>(directory + 4);
    const uint64_t m = GetLE<uint32_t>(directory + 8);
    if (firstRecord > size || m * recordSize > size - firstRecord) return DrawingFileDamaged;
    return DrawingFileOk;
}

} // namespace

namespace {

// One read of the whole file; Busy as well when a save in place began while
// it was read (only where the file system keeps no locks).
int ReadOnce(const std::filesystem::path& path, DrawingFileImage& out, FileStamp* stamp, bool& changed)
{
    changed = false;
    FileWindow file;
    switch (file.Open(path)) {
    case LockedRead::Status::Ok:
        break;
    case LockedRead::Status::NotRegular:
        return DrawingFileNotRegular;
    case LockedRead::Status::Busy:
        return DrawingFileBusy;
    case LockedRead::Status::Missing:
    case LockedRead::Status::Unreadable:
        return DrawingFileUnreadable;
    }
    const uint64_t size = file.Size();
    int rc = CheckAnnouncedLayout(file, size);
    if (rc == DrawingFileOk) {
        if (size > std::numeric_limits<std::size_t>::max()) return DrawingFileUnreadable;
        out.resize(static_cast<std::size_t>(size));
        // Cut short meanwhile: the reader judges what is there.
        if (!file.Read(0, out.size(), out.data())) rc = DrawingFileUnreadable;
    }
    // What a save wrote into while it was read is read again, whatever it
    // looked like.
    if (!file.Unchanged()) {
        changed = true;
        return DrawingFileBusy;
    }
    if (rc != DrawingFileOk) return rc;
    if (stamp) *stamp = file.Stamp();
    return DrawingFileOk;
}

} // namespace

int ReadDrawingFileImage(const std::filesystem::path& path, DrawingFileImage& out, FileStamp* stamp)
{
    out.clear();
    try {
        // A save that begins while the file is read (without locks) sends
        // the read round again; the next open waits for that save.
        constexpr int MostTurns = 4;
        for (int turn = 0;; ++turn) {
            bool changed = false;
            const int rc = ReadOnce(path, out, stamp, changed);
            if (rc != DrawingFileOk) out.clear();
            if (!changed || turn + 1 >= MostTurns) return rc;
        }
    } catch (const std::exception&) {
        out.clear();
        out.shrink_to_fit();
        return DrawingFileUnreadable;
    }
}
