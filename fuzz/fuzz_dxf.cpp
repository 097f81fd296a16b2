// Fuzz target of the DXF reader: reads the input as a DXF file. A refused
// file must add nothing; an accepted one keeps its values finite, and what
// it gave is written out and read back with as many entities, less those
// the writer left out for lying beyond the coordinates a drawing holds.
// The input read as a stream in small blocks (their size taken from its
// first byte) gives the same entities as read from memory, and ends early
// on the same line; cut short (where, its second byte says) it gives the
// entities the whole input gives before the cut; what the writer wrote
// never ends early.

#include "exchange/DxfFile.h"
#include "model/EntityList.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string_view text(data ? reinterpret_cast<const char*>(data) : "", size);
    CEntityList list;
    CDxfFile dxf;
    int rc = dxf.ReadText(text, list);
    if (rc != DxfReadOk) {
        if (list.first) std::abort();
        return 0;
    }
    if (!(dxf.LtScale >= 0.001)) std::abort();
    for (int i = 0; i < 3; ++i) {
        if (!std::isfinite(dxf.ExtMin[i]) || !std::isfinite(dxf.ExtMax[i]) || !std::isfinite(dxf.LimMin[i]) ||
            !std::isfinite(dxf.LimMax[i]))
            std::abort();
    }
    std::size_t count = 0;
    for (const CEntity* e = list.first; e; e = e->next, ++count) {
        for (double v : e->values)
            if (!std::isfinite(v)) std::abort();
    }
    {
        std::istringstream in{std::string(text)};
        DxfLineReader lines(in, text.size(), nullptr, size > 0 ? 1 + data[0] % 64 : 1);
        CEntityList streamed;
        CDxfFile blocks;
        if (blocks.ReadLines(lines, streamed) != rc || blocks.EntityCount != dxf.EntityCount ||
            blocks.Report.endsEarlyAtLine != dxf.Report.endsEarlyAtLine ||
            blocks.Report.endMarkMissing != dxf.Report.endMarkMissing)
            std::abort();
        const CEntity* a = list.first;
        const CEntity* b = streamed.first;
        for (; a && b; a = a->next, b = b->next) {
            if (a->type != b->type || a->style != b->style || a->values.size() != b->values.size() ||
                a->text != b->text)
                std::abort();
            for (std::size_t i = 0; i < a->values.size(); ++i)
                if (a->values[i] != b->values[i]) std::abort();
        }
        if (a || b) std::abort();
    }
    {
        // Cut short anywhere, the file gives the entities the whole file
        // gives before the cut, never one made of what the cut broke off.
        const std::size_t at = size > 1 ? size * data[1] / 256 : 0;
        CEntityList cutList;
        CDxfFile cut;
        if (cut.ReadText(text.substr(0, at), cutList) == DxfReadOk) {
            const CEntity* a = list.first;
            for (const CEntity* b = cutList.first; b; b = b->next, a = a->next) {
                if (!a || a->type != b->type || a->style != b->style || a->values.size() != b->values.size() ||
                    a->text != b->text)
                    std::abort();
                for (std::size_t i = 0; i < a->values.size(); ++i)
                    if (a->values[i] != b->values[i]) std::abort();
            }
        }
    }
    std::string out;
    CDxfFile writer;
    writer.LtScale = dxf.LtScale;
    writer.WriteText(out, list.first);
    CEntityList again;
    CDxfFile reader;
    // What the writer wrote is whole.
    if (reader.ReadText(out, again) != DxfReadOk || reader.Report.endsEarlyAtLine != 0 || reader.Report.endMarkMissing)
        std::abort();
    std::size_t countAgain = 0;
    for (const CEntity* e = again.first; e; e = e->next) ++countAgain;
    if (writer.LeftOutOfRange < 0 || countAgain + static_cast<std::size_t>(writer.LeftOutOfRange) != count)
        std::abort();
    return 0;
}
