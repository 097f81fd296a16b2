// COrvikCadView: the drawing-information command of an open drawing. A new
// scale, paper or paper source lays the drawing out again on its paper.

#include "view/OrvikCadView.h"
#include "model/Document.h"
#include "model/PaperSizes.h"
#include "model/Settings.h"

#include <algorithm>
#include <cmath>

void COrvikCadView::OnDrawingInfo()
{
    COrvikCadDoc* doc = GetDrawing();
    if (!doc)
        return;
    const DrawingHeader before = doc->header;
    if (!doc->EditDrawingInfo(true))
        return;
    // The dialog gives the drawing the smallest area, as for a drawing not
    // yet in a window; this window keeps its own size, or the grid, the
    // drawing and what is drawn next would fill only that part of it.
    doc->ClientSizeRecord[0] = std::max(clientW, 594);
    doc->ClientSizeRecord[1] = std::max(clientH, 420);
    if (!(doc->header == before))
        doc->SetModifiedFlag(true);

    printFit = static_cast<int16_t>(doc->header.printFit);
    paperSource = doc->header.paperSource;
    PaperSheet(doc->header.paperIndex, doc->header.orientation, paperW, paperH);
    if (paperSource)
        TakePrinterPage(doc->header.orientation);

    const auto whole = [](float s) { return std::isfinite(s) ? std::trunc(static_cast<double>(s)) : 1.0; };
    if (whole(doc->header.scale) == whole(before.scale) && doc->header.paperIndex == before.paperIndex &&
        doc->header.paperSource == before.paperSource)
        return;

    ScaleDenominator = ScaleDenominatorFor(doc->header.scale);
    scale = doc->header.scale;
    if (TheDocumentHost)
        TheDocumentHost->RepaintScaleReadout();
    RelayoutPaper();
}
