// Sending the drawing out to other programs' formats.

#include "exchange/DocumentImport.h"

#include "base/AtomicWrite.h"
#include "base/VectorState.h"
#include "exchange/DxfFile.h"
#include "exchange/JwwFile.h"

#include "model/Document.h"
#include "model/Notify.h"
#include "model/OpenProgress.h"
#include "model/PaperSizes.h"

#include <array>
#include <string>
#include <string_view>
#include <tuple>

std::string LeftOutOfRangeMessage(int count, std::string_view format)
{
    return "座標が扱える範囲を超える図形 " + std::to_string(count) + " 個は" + std::string(format) +
           "ファイルに書き出しませんでした。";
}

bool ExportDxf(COrvikCadDoc& drawing, const ChosenFile& file)
{
    const AtomicWriteWaitScope action;
    ClearUpperVectorState();
    CDxfFile dxf;
    dxf.SelectedOnly = 0;
    dxf.LtScale = drawing.header.scale;
    for (int i = 0; i < 3; ++i) {
        dxf.ExtMin[i] = drawing.ExtentsMin[i];
        dxf.ExtMax[i] = drawing.ExtentsMax[i];
        dxf.LimMin[i] = drawing.LimitsMin[i];
        dxf.LimMax[i] = drawing.LimitsMax[i];
    }
    dxf.OriginX = drawing.DrawingOrigin[0];
    dxf.OriginY = drawing.DrawingOrigin[1];
    // A long export shows how far its records have come, as a long open
    // does; the bar goes once they are all made, before the file is
    // written and anything told of it.
    OpenProgress progress;
    dxf.progress = [&progress](std::size_t done, std::size_t total) {
        progress.Report(done, total);
        if (done == total) progress.Finish();
    };
    const bool written = dxf.Write(file, drawing.list.first);
    if (written && dxf.LeftOutOfRange > 0) ShowMessage(LeftOutOfRangeMessage(dxf.LeftOutOfRange, "ＤＸＦ"));
    drawing.SetModifiedFlag(true);
    return written;
}

bool ExportJww(COrvikCadDoc& drawing, const ChosenFile& file)
{
    const AtomicWriteWaitScope action;
    ClearUpperVectorState();
    CJwwWriter writer;
    writer.SelectedOnly = 0;
    writer.PaperCode = JwwPaperCode(drawing.header.paperIndex);
    // A JWW sheet has its middle at zero. Ours lies from ExtentsMin over
    // twice the origin's offset (as the view frames it), so coordinates are
    // counted from its middle: a drawing opened from a file whose sheet does
    // not start at zero lands on the JWW sheet as it lies on ours.
    writer.OriginX = drawing.ExtentsMin[0] + drawing.DrawingOrigin[0];
    writer.OriginY = drawing.ExtentsMin[1] + drawing.DrawingOrigin[1];
    writer.Scale = drawing.header.scale;
    // The file opens as the drawing shows now: its hidden layers hidden and
    // on its current layer.
    static_assert(std::tuple_size_v<decltype(writer.LayerStates)> == COrvikCadDoc::MaxLayers);
    writer.LayerStates = drawing.layerStates;
    writer.CurrentLayer = drawing.currentLayer;
    const bool written = WriteJwwFile(file, writer, drawing.list.first);
    const int beyond = written ? writer.CountBeyondRange(drawing.list.first) : 0;
    if (beyond > 0) ShowMessage(LeftOutOfRangeMessage(beyond, "ＪＷＷ"));
    drawing.SetModifiedFlag(true);
    return written;
}
