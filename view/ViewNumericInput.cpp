// COrvikCadView: numeric input. In many tool steps a value may be typed
// instead of clicked; the view asks the current tool whether its step takes
// typed input and which dialog it opens (CDrawTool::NumericInputAt), stores
// the typed values in the shared numeric-input state and feeds the tool a
// click that carries them (NumericInputPending set; the tool clears it when
// it used them).

#include "view/OrvikCadView.h"
#include "view/NumericInputDialogs.h"

#include "model/Notify.h"
#include "model/Settings.h"
#include "view/DrawTool.h"
#include "view/ToolList.h"
#include "view/ToolState.h"

#include <QString>

namespace {

// The point fed with typed values; the tools take the values instead.
constexpr platform::Point FedPoint{100, 100};

// What the current tool takes as typed input at the step; nothing without
// a tool.
NumericInputOffer OfferAt(int step)
{
    const CDrawTool* tool = FindCurrentTool();
    return tool ? tool->NumericInputAt(step) : NumericInputOffer{};
}

} // namespace

void COrvikCadView::OnSpaceKey()
{
    if (OfferAt(InputPointCount).offered)
        OnNumericInput();
}

void COrvikCadView::OnNumericInput()
{
    const int step = InputPointCount;
    CDrawTool* tool = FindCurrentTool();
    if (tool)
        tool->ErasePreview(this);

    bool ok = false;
    const NumericInputOffer offer = tool ? tool->NumericInputAt(step) : NumericInputOffer{};
    if (offer.pair) {
        short kind = NumericInputKind;
        double value1 = LineLengthGiven ? LineLength : 0.0;
        double value2 = LineAngleGiven ? LineAngle : 0.0;
        const auto& ask = TheNumericInputDialogs().askPair;
        ok = ask && ask(this, kind, value1, value2, offer.pairVariant);
        if (ok) {
            NumericInputValue = value1;
            NumericInputValue2 = value2;
            NumericInputKind = kind;
        }
    } else {
        double value = 0.0;
        const auto& ask = TheNumericInputDialogs().askValue;
        ok = ask && ask(this, offer.mode, value, QString());
        if (ok)
            NumericInputValue = value;
    }

    // The dialog may have let other calls run; the step is put back first.
    InputPointCount = step;
    tool = FindCurrentTool();
    if (!ok) {
        if (tool)
            tool->Reset(this);
        return;
    }
    NumericInputPending = 1;
    if (tool) {
        platform::Point point = FedPoint;
        tool->OnLButtonUp(this, 0, &point);
    }
}

void COrvikCadView::OnScaleByNumber()
{
    double value = 0.0;
    const auto& ask = TheNumericInputDialogs().askValue;
    const bool ok = ask && ask(this, 9, value, QString());
    if (ok)
        NumericInputValue = value;
    CDrawTool* tool = FindCurrentTool();
    if (!tool)
        return;
    if (ok)
        tool->EndSelection(this);
    else
        tool->Reset(this);
}

NumericInputDialogs& TheNumericInputDialogs()
{
    static NumericInputDialogs dialogs;
    return dialogs;
}
