/*
 * Writes a drawing's marked entities as a part file, with the format picked by SavePartFile under
 * one wait scope. The native path builds a CDrawingFile from the document, asks the user before
 * any text gets shortened, and then hands the write to WriteChosenFile. Inside the write, the
 * writer's result is turned into a FileWriteTry: RefusedMessage catches values that the file
 * format cannot hold, and TryOf handles every other outcome. DXF goes through CDxfFile and JWW
 * through WritePartsJww, each with the drawing scale.
 */
#include "dialogs/PartsSave.h"

#include "base/AtomicWrite.h"
#include "exchange/DxfFile.h"
#include "exchange/JwwFile.h"
#include "model/DrawingFile.h"
#include "model/Document.h"
#include "model/Notify.h"
#include "model/SaveMessages.h"
#include "view/PartsRegistration.h"

namespace {

// Why a part is not written although the file could be: said before
// anything is written. Empty for a part the file takes.
std::string RefusedMessage(int result)
{
    // Three result codes get a message: a value that is not finite, a coordinate out of range, and
    // an image path that is too long. Every other code falls through to the empty string.
    switch (result) {
    case DrawingFileNotFinite:
        return "図面に数値として扱えない値（無限大または非数）があるため、保存できません。";
    case DrawingFileBeyondRange:
        return "座標が扱える範囲（-9999999999.9 ～ 99999999999.9）を超える図形があるため、保存できません。";
    case DrawingFileOverlongPath:
        return "画像ファイルのパスが長すぎるため、部品データを保存できません。";
    default:
        return {};
    }
}

// Only DrawingFileOk drops the error number, to 0. Any code not listed here, including refusals
// that reach this function, becomes Failed and keeps its error. The last field is false in every
// case.
FileWriteTry TryOf(int result, int error)
{
    switch (result) {
    case DrawingFileOk:
        return {AtomicWriteResult::Ok, 0, false};
    case DrawingFileWriteProtected:
        return {AtomicWriteResult::WriteProtected, error, false};
    case DrawingFileBusy:
        return {AtomicWriteResult::Busy, error, false};
    case DrawingFileChanged:
        return {AtomicWriteResult::Changed, error, false};
    default:
        return {AtomicWriteResult::Failed, error, false};
    }
}

bool SaveNative(const COrvikCadDoc& doc, const ChosenFile& chosen)
{
    CDrawingFile file;
    // Makes the writer take only the marked entities, not the whole list.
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
    // The loop is bounded by both layerCount and MaxLayers, so the names and states arrays are
    // never indexed past the table's size.
    for (int i = 0; i < doc.layerCount && i < LayerTable::MaxLayers; ++i) {
        file.layers.names[static_cast<std::size_t>(i)] = doc.layerNames[static_cast<std::size_t>(i)];
        file.layers.states[static_cast<std::size_t>(i)] = doc.layerStates[static_cast<std::size_t>(i)];
    }
    // A text longer than a part gives back when it is placed is not cut
    // without the user's word; a cancel writes nothing.
    if (!MayShortenStrings(file.StringsToShorten(doc.list.first, CDrawingFile::MaxPartTextBytes), NativeWrite::Part))
        return false;
    return WriteChosenFile(chosen, "ファイルの書き込みに失敗しました。",
                           [&](const std::optional<FileStamp>& replaceOnly) {
                               int error = 0;
                               const int result =
                                   file.SaveDrawing(chosen.path, doc.list.first, nullptr, nullptr, &replaceOnly, &error);
                               const std::string refused = RefusedMessage(result);
                               if (refused.empty()) return TryOf(result, error);
                               ShowMessage(refused);
                               // The refusal has already been shown, so it is reported as Failed
                               // with error 0. This is the only place where the last field is set
                               // to true.
                               return FileWriteTry{AtomicWriteResult::Failed, 0, true};
                           });
}

bool SaveDxf(const COrvikCadDoc& doc, const ChosenFile& chosen, double scale)
{
    CDxfFile dxf;
    dxf.SelectedOnly = 1;
    // The DXF line-type scale follows the drawing scale that was passed in.
    dxf.LtScale = scale;
    return dxf.Write(chosen, doc.list.first);
}

} // namespace

bool SavePartFile(const COrvikCadDoc& doc, const ChosenFile& file, PartFormat format, double scale)
{
    // One deadline for all the waits of the registration.
    const AtomicWriteWaitScope action;
    switch (format) {
    case PartFormat::Dxf:
        return SaveDxf(doc, file, scale);
    case PartFormat::Native:
        return SaveNative(doc, file);
    case PartFormat::Jww:
        return WritePartsJww(doc, file, scale);
    }
    // Reached only by a format value outside the three enumerators.
    return false;
}
