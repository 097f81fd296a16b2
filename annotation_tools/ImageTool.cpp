// CImageTool: the two clicks, the file, the record.

#include "annotation_tools/ImageTool.h"

#include "model/ChosenFileRead.h"
#include "model/SaveMessages.h"
#include "model/Settings.h"
#include "platform/Encoding.h"
#include "platform/Images.h"
#include "platform/Places.h"
#include "platform/Ui.h"
#include "toolkit/LengthReadout.h"
#include "toolkit/ToolEdit.h"
#include "view/OrvikCadView.h"
#include "model/EntityKinds.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

const char* const StartPrompt = "画像を作図します。開始位置を指示して下さい。";
const char* const EndPrompt = "終了位置を指示して下さい。[マウス右：中止]";

// The record's text holds at most this many bytes of the path.
constexpr std::size_t MaxRecordTextBytes = 255;

} // namespace

CImageTool::StoredPath CImageTool::PathForRecord(const QString& path)
{
    StoredPath out;
    out.cp932 = platform::ToCp932(path);
    if (platform::FromCp932(out.cp932) != path) {
        out.refusal = QStringLiteral("%1\nこのファイル名には図面に記録できない文字が含まれているため、画像を貼り付けできません。")
                          .arg(path);
    } else if (out.cp932.size() > MaxStoredPathBytes || out.cp932.size() > MaxRecordTextBytes) {
        out.refusal = QStringLiteral("%1\nファイルのパスが長すぎるため、画像を貼り付けできません。\n"
                                     "パスが %2 バイト以内の場所に置いて下さい。")
                          .arg(path)
                          .arg(MaxStoredPathBytes);
    }
    if (!out.refusal.isEmpty())
        out.cp932.clear();
    return out;
}

FigurePoint CImageTool::BandEnd(GeoPoint to) const
{
    return toolAux == 1 ? FigurePoint::Drawing(to.x, Y[0]) : FigurePoint::Drawing(X[0], to.y);
}

void CImageTool::EraseLabel()
{
    // A label the last click drew over (readoutKind 0) is only forgotten.
    if (readoutKind != 0)
        readout.Erase();
    else
        readout.Forget();
    readoutKind = 0;
}

void CImageTool::EraseBandAndCross()
{
    band_.Erase();
    cross_.Erase();
}

void CImageTool::OnLButtonUp(COrvikCadView* view, unsigned, platform::Point* point)
{
    if (!view || !point)
        return;
    if (readoutKind == 1)
        EraseLabel();
    readoutKind = 0;
    PlaceImage(view, *point);
    XorPreviewShown = 0;
}

void CImageTool::OnMouseMove(COrvikCadView* view, unsigned, platform::Point* point)
{
    if (!view || !point)
        return;
    if (InputPointCount == 1)
        DrawRubberBand(view, *point);
    UpdateMagnetMarker(view, *point);
}

void CImageTool::DrawRubberBand(COrvikCadView* view, platform::Point point)
{
    if (XorPreviewShown == 1) {
        band_.Erase();
        pointer_ = {view->XToModel(point.x), view->YToModel(point.y)};
        if (LengthReadoutEnabled && readoutKind != 0)
            EraseLabel();
    }
    // Along the axis the pointer is farther from the first point on.
    const platform::Point start = StartPixel(view), to = PreviewPoint(view, pointer_.x, pointer_.y);
    toolAux = std::abs(to.x - start.x) >= std::abs(to.y - start.y) ? 1 : 0;
    band_.ShowLine(view, xorColor, FigurePoint::Drawing(X[0], Y[0]), BandEnd(pointer_));
    XorPreviewShown = 1;
    if (LengthReadoutEnabled) {
        const double x = view->XToModel(point.x), y = view->YToModel(point.y);
        readoutPos[0] = x;
        readoutPos[1] = y;
        const int orientation = toolAux;
        readout.Show(view, 1, [this, x, y, orientation](COrvikCadView* v) {
            DrawLengthLabel(*this, v, x, y, orientation);
        });
        readoutKind = 1;
    }
}

void CImageTool::PlaceImage(COrvikCadView* view, platform::Point point)
{
    if (InputPointCount != 1) {
        NumericInputPending = 0;
        toolAux = 0;
        const TakenPoint p = TakePoint(view, point, 0);
        X[0] = p.x;
        Y[0] = p.y;
        pointer_ = {p.x, p.y};
        cross_.ShowCross(view, xorColor, FigurePoint::Drawing(X[0], Y[0]));
        InputPointCount = 1;
        Prompt(EndPrompt);
        return;
    }

    TakenPoint p;
    if (NumericInputPending == 1) {
        NumericInputPending = 0;
        const double length = NumericInputValue;
        // Towards the side of the pointer.
        if (toolAux == 1)
            p = TypedPoint(view, pointer_.x < X[0] ? X[0] - length : X[0] + length, Y[0]);
        else
            p = TypedPoint(view, X[0], pointer_.y < Y[0] ? Y[0] - length : Y[0] + length);
    } else {
        p = TakePoint(view, point, 0);
    }
    X[1] = p.x;
    Y[1] = p.y;
    InputPointCount = 0;
    Prompt(StartPrompt);
    EraseBandAndCross();
    if (p.view == StartPixel(view))
        return;

    platform::FileRequest request;
    request.title = QStringLiteral("画像ファイル指定");
    request.filter = QStringLiteral("すべてのファイル(*.*)|*.*|jpg(*.jpg)|*.jpg|gif(*.gif)|*.gif|"
                                    "png(*.png)|*.png|tif(*.fif)|*.tif||");
    const platform::FileChoice choice = platform::chooseOpenFile(request, view);
    if (!choice)
        return;
    platform::writeIniString(QStringLiteral("OrvikCAD"), QStringLiteral("OpenDir"),
                             QFileInfo(choice.path).absolutePath());
    AddImage(view, choice.path);
}

void CImageTool::AddImage(COrvikCadView* view, const QString& path)
{
    // Refusals come before the drawing is touched: a picture that cannot be
    // read has no aspect ratio, and a path the drawing file cannot keep whole
    // would lose the picture at the next save.
    const StoredPath stored = PathForRecord(path);
    if (!stored.refusal.isEmpty()) {
        platform::beep(0);
        platform::messageBox(stored.refusal);
        return;
    }
    // Read as a drawing is opened: a save of the picture that was cut off
    // is settled first, one that runs is waited for and never read
    // half-way; one another program holds is not read now (the user was
    // told).
    std::string bytes;
    const WholeFileRead read =
        ReadChosenFile(QFile::encodeName(path).toStdString(), platform::MostImageFileBytes, bytes);
    if (read == WholeFileRead::Busy)
        return;
    const QSize size = read == WholeFileRead::Ok ? platform::imageSize(QByteArray::fromStdString(bytes)) : QSize();
    if (!size.isValid() || size.width() <= 0 || size.height() <= 0) {
        platform::beep(0);
        platform::messageBox(QStringLiteral("%1\nこのファイルは画像として読めないため、貼り付けできません。").arg(path));
        return;
    }
    const double w = size.width(), h = size.height();

    double v[4];
    int16_t subtype = 0;
    if (toolAux == 1) {
        subtype = 1;
        v[0] = std::min(X[0], X[1]);
        v[2] = std::max(X[0], X[1]);
        v[1] = Y[0];
        v[3] = Y[0] + (v[2] - v[0]) * h / w;
    } else {
        v[0] = X[0];
        v[1] = std::min(Y[0], Y[1]);
        v[3] = std::max(Y[0], Y[1]);
        // The width lands on a whole screen pixel at the zoom of the moment.
        const platform::Point a = StartPixel(view), b = PreviewPoint(view, X[1], Y[1]);
        const double px = std::trunc(a.x + std::fabs(static_cast<double>(b.y - a.y)) * w / h);
        v[2] = view->XToModel(static_cast<int>(std::clamp(px, -2.0e9, 2.0e9)));
    }

    ToolEdit edit(view);
    if (!edit.Ready())
        return;
    const int16_t* codes = FixedCodes(EntityType::Image).data();
    edit.Add(edit.Header(EntityType::Image, subtype, 4), codes, v, stored.cp932);
}

void CImageTool::OnRButtonDown(COrvikCadView* view, unsigned, platform::Point*)
{
    if (InputPointCount != 1)
        return;
    if (readoutKind != 0)
        EraseLabel();
    readoutKind = 0;
    EraseBandAndCross();
    Prompt(StartPrompt);
    InputPointCount = 0;
    OperationRestarted = 1;
    (void)view;
}

void CImageTool::Reset(COrvikCadView* view)
{
    OnRButtonDown(view, ToolFlags::RButton, nullptr);
}

void CImageTool::RedrawToolFigures(COrvikCadView* view, platform::Dc& dc)
{
    if (!view)
        return;
    band_.Redraw(view, dc);
    cross_.Redraw(view, dc);
}
