#include "dialogs/PartsLoad.h"

#include "base/AtomicWrite.h"
#include "base/LockedRead.h"
#include "base/WholeFileRead.h"

#include "exchange/DocumentImport.h"
#include "exchange/DxfFile.h"
#include "exchange/ImportReport.h"
#include "exchange/JwwArchive.h"
#include "exchange/JwwFile.h"
#include "model/DrawingFile.h"
#include "model/Notify.h"
#include "model/SaveMessages.h"

#include <fstream>
#include <iterator>
#include <limits>
#include <vector>

namespace {

PartLoadResult Failed(CEntityList& list, const std::string& message, bool box = false, unsigned icon = 0)
{
    list.RemoveAll();
    PartLoadResult r;
    r.message = message;
    r.messageBox = box;
    r.icon = icon;
    return r;
}

// Said when a part could not be read in time, as an open says it.
PartLoadResult Busy(CEntityList& list, const std::filesystem::path& path)
{
    return Failed(list, FileInUseOpenMessage(path), true, MB_ICONEXCLAMATION);
}

} // namespace

PartLoadResult LoadPartFile(const std::filesystem::path& path, int kind, CEntityList& list)
{
    const AtomicWriteWaitScope action; // the settling and the read wait one deadline in all
    PartLoadResult ok;
    ok.loaded = true;
    // A save of the part that was cut off is settled before it is read;
    // a part another program holds is not read now (the user was told).
    if (!RecoverInterruptedSavesOf(path)) return Failed(list, "");
    switch (kind) {
    case 1: {
        CDxfFile dxf;
        if (const int read = dxf.Read(path, list); read != DxfReadOk)
            return read == DxfReadBusy ? Busy(list, path) : Failed(list, DxfReadFailedText(dxf.Report));
        // A part from a file cut short is what the file held; the user is
        // told how it ended, as an open tells it.
        ok.message = FileEndMessage(dxf.Report);
        ok.messageBox = !ok.message.empty();
        return ok;
    }
    case 2: {
        DrawingFileImage bytes;
        if (const int read = ReadDrawingFileImage(path, bytes); read != DrawingFileOk)
            return Failed(list, read == DrawingFileBusy ? FileInUseOpenMessage(path) : PartsReadFailedMessage,
                          read == DrawingFileBusy, read == DrawingFileBusy ? MB_ICONEXCLAMATION : 0u);
        CDrawingFile file;
        if (file.ReadParts(bytes, list) != DrawingFileOk)
            return Failed(list, PartsReadFailedMessage);
        return ok;
    }
    case 3: {
        std::vector<uint8_t> bytes;
        if (const WholeFileRead read = ReadWholeFile(path, std::numeric_limits<std::uint64_t>::max(), bytes);
            read != WholeFileRead::Ok)
            return read == WholeFileRead::Busy ? Busy(list, path) : Failed(list, JwwOpenErrorMessage);
        ArchiveReader archive(bytes);
        CJwwReader reader;
        reader.CoordFactor = 1.0;
        const int header = reader.ReadJwwHeader(archive);
        if (header >= 11 && header <= 229)
            return Failed(list, PartsOldJwwMessage, true);
        if (header != JwwHeaderOk)
            return Failed(list, JwwNotJwwMessage);
        reader.ReadJwwEntities(archive, list);
        if (!reader.message.empty())
            return Failed(list, reader.message.c_str());
        return ok;
    }
    default:
        return Failed(list, "");
    }
}
