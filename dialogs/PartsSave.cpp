#include "dialogs/PartsSave.h"

#include "base/AtomicWrite.h"
#include "exchange/DxfFile.h"
#include "exchange/JwwFile.h"
#include "model/DrawingFile.h"
#include "model/Document.h"
#include "model/SaveMessages.h"
#include "view/PartsRegistration.h"

namespace {

PartSaveResult NativeMessage(int result, int error, const std::filesystem::path& path)
{
    switch (result) {
    case DrawingFileOk:
        return {true, {}};
    case DrawingFileWriteProtected:
        return {false, path.string() + "\nは書き込みが禁止されているため、保存できません。"};
    case DrawingFileBusy:
        return {false, FileInUseSaveMessage(path), true};
    case DrawingFileNotFinite:
        return {false, "図面に数値として扱えない値（無限大または非数）があるため、保存できません。"};
    case DrawingFileBeyondRange:
        return {false, "座標が扱える範囲（-9999999999.9 ～ 99999999999.9）を超える図形があるため、保存できません。"};
    case DrawingFileOverlongPath:
        return {false, "画像ファイルのパスが長すぎるため、部品データを保存できません。"};
    default:
        return {false, WriteFailedMessage(path, error)};
    }
}

PartSaveResult SaveNative(const COrvikCadDoc& doc, const std::filesystem::path& path)
{
    CDrawingFile file;
    file.selectedOnly = 1;
    // The part's limits are its drawing's extents.
    file.extents.ExtentsMin = doc.ExtentsMin;
    file.extents.ExtentsMax = doc.ExtentsMax;
    file.extents.LimitsMin = doc.ExtentsMin;
    file.extents.LimitsMax = doc.ExtentsMax;
    file.header = doc.header;
    file.header.currentLayer = 0;
    file.settings = doc.DrawingSettingsBlock;
    file.layers.count = doc.layerCount;
    file.layers.current = 0;
    for (int i = 0; i < doc.layerCount && i < LayerTable::MaxLayers; ++i) {
        file.layers.names[static_cast<std::size_t>(i)] = doc.layerNames[static_cast<std::size_t>(i)];
        file.layers.states[static_cast<std::size_t>(i)] = doc.layerStates[static_cast<std::size_t>(i)];
    }
    // A text longer than a part gives back when it is placed is not cut
    // without the user's word; a cancel writes nothing.
    if (!MayShortenStrings(file.StringsToShorten(doc.list.first, CDrawingFile::MaxPartTextBytes), NativeWrite::Part))
        return {false, {}};
    const AtomicWriteWaitScope action; // one deadline for all the waits of the save
    int error = 0;
    const int result = file.SaveDrawing(path, doc.list.first, nullptr, nullptr, nullptr, &error);
    return NativeMessage(result, error, path);
}

PartSaveResult SaveDxf(const COrvikCadDoc& doc, const std::filesystem::path& path, double scale)
{
    CDxfFile dxf;
    dxf.SelectedOnly = 1;
    dxf.LtScale = scale;
    if (const int result = dxf.Write(path, doc.list.first); result != DxfWriteOk)
        return {false, result == DxfWriteBusy ? FileInUseSaveMessage(path) : DxfWriteOpenErrorMessage,
                result == DxfWriteBusy};
    return {true, {}};
}

PartSaveResult SaveJww(const COrvikCadDoc& doc, const std::filesystem::path& path, double scale)
{
    bool busy = false;
    if (!WritePartsJww(doc, path, scale, &busy))
        return {false, busy ? FileInUseSaveMessage(path) : JwwWriteOpenErrorMessage, busy};
    return {true, {}};
}

} // namespace

PartSaveResult SavePartFile(const COrvikCadDoc& doc, const std::filesystem::path& path, PartFormat format,
                            double scale)
{
    switch (format) {
    case PartFormat::Dxf: {
        const AtomicWriteWaitScope action;
        return SaveDxf(doc, path, scale);
    }
    case PartFormat::Native:
        return SaveNative(doc, path);
    case PartFormat::Jww: {
        const AtomicWriteWaitScope action;
        return SaveJww(doc, path, scale);
    }
    }
    return {false, WriteFailedMessage(path, 0)};
}
