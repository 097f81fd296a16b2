// COrvikCadView: pictures drawn missing. On the screen, where a paint never
// waits, the files of pictures that could not be read now are looked at once
// the retry interval has passed, and the place of each is painted again only
// once it may show; a page, a metafile or a picture reads them as any reader
// does, waiting once for each command, and names the files still missing
// once it is made.

#include "view/OrvikCadView.h"
#include "view/PictureCache.h"

#include "base/AtomicWrite.h"
#include "model/EntityBox.h"
#include "platform/Encoding.h"
#include "platform/Ui.h"

#include <QStringList>
#include <QTimer>

#include <algorithm>

namespace {

QString Why(platform::ImageReadError why)
{
    switch (why) {
    case platform::ImageReadError::Missing: return QStringLiteral("ファイルがありません");
    case platform::ImageReadError::InUse: return QStringLiteral("他のプログラムが使用中です");
    case platform::ImageReadError::NotAnImage: return QStringLiteral("画像として読み込めません");
    case platform::ImageReadError::None:
    case platform::ImageReadError::Unreadable: break;
    }
    return QStringLiteral("ファイルを読み込めません");
}

} // namespace

void COrvikCadView::PictureReads(RenderSettings& settings, const platform::Dc& dc) const
{
    const bool output = dc.IsPrinting() || exporting != 0 || picturesAsOutput;
    // An output outside any command reads for this render alone.
    if (output)
        settings.outputPictures = outputPictures ? outputPictures : std::make_shared<OutputPictures>();
    settings.pictureMissing = [this, output](const MissingPicture& picture) { NoteMissingPicture(picture, output); };
}

void COrvikCadView::RepaintPicturesAsOutput(const platform::Rect& band)
{
    // What waits to be painted is painted as the screen paints it first.
    backBuffer.Validate();
    int x0 = std::min(band.left, band.right), y0 = std::min(band.top, band.bottom);
    int x1 = std::max(band.left, band.right), y1 = std::max(band.top, band.bottom);
    LogicalToDevice(x0, y0);
    LogicalToDevice(x1, y1);
    const AtomicWriteWaitScope action;
    const OutputPictureReads reads(*this);
    picturesAsOutput = true;
    backBuffer.Invalidate({x0, y0, x1, y1}, true);
    backBuffer.Validate();
    picturesAsOutput = false;
}

void COrvikCadView::NoteMissingPicture(const MissingPicture& picture, bool output) const
{
    if (output) {
        const bool named = std::any_of(missedInOutput.begin(), missedInOutput.end(),
                                       [&](const MissingPicture& m) { return m.path == picture.path; });
        if (!named)
            missedInOutput.push_back(picture);
        return;
    }
    const bool noted = std::any_of(missedOnScreen.begin(), missedOnScreen.end(), [&](const MissingPicture& m) {
        return m.path == picture.path && m.x0 == picture.x0 && m.y0 == picture.y0 && m.x1 == picture.x1 &&
               m.y1 == picture.y1;
    });
    if (!noted)
        missedOnScreen.push_back(picture);
    if (!pictureRetry->isActive())
        pictureRetry->start();
}

void COrvikCadView::ForgetMissedPicturesIn(const platform::Rect& area)
{
    // A paint as output notes what it misses for the output, not the screen.
    if (picturesAsOutput)
        return;
    std::erase_if(missedOnScreen, [&](const MissingPicture& m) {
        const int x0 = XToDevice(m.x0), y0 = YToDevice(m.y0), x1 = XToDevice(m.x1), y1 = YToDevice(m.y1);
        return std::min(x0, x1) >= area.left && std::max(x0, x1) <= area.right && std::min(y0, y1) >= area.top &&
               std::max(y0, y1) <= area.bottom;
    });
}

bool COrvikCadView::PicturesAwaitRetry() const
{
    return !missedOnScreen.empty() && pictureRetry->isActive();
}

bool COrvikCadView::InSight(const MissingPicture& picture) const
{
    int x0 = XToDevice(picture.x0), y0 = YToDevice(picture.y0);
    int x1 = XToDevice(picture.x1), y1 = YToDevice(picture.y1);
    LogicalToDevice(x0, y0);
    LogicalToDevice(x1, y1);
    return std::max(x0, x1) >= 0 && std::min(x0, x1) < backBuffer.Width() && std::max(y0, y1) >= 0 &&
           std::min(y0, y1) < backBuffer.Height();
}

void COrvikCadView::RetryMissingPictures()
{
    pictureRetry->stop();
    // Only a place that can be seen is looked at: one scrolled out of view
    // is forgotten until a paint shows it, and misses it, again. A file
    // that stays as it was costs a look and no paint.
    std::erase_if(missedOnScreen, [this](const MissingPicture& m) {
        if (!InSight(m))
            return true;
        if (!Pictures().ShowsAnew(FromCp932(m.path)))
            return false;
        ModelBox box;
        box.Add(m.x0, m.y0);
        box.Add(m.x1, m.y1);
        InvalidateModelBox(box);
        return true;
    });
    if (!missedOnScreen.empty())
        pictureRetry->start();
}

COrvikCadView::OutputPictureReads::OutputPictureReads(COrvikCadView& view) : view(view), made(!view.outputPictures)
{
    if (made)
        view.outputPictures = std::make_shared<OutputPictures>();
}

COrvikCadView::OutputPictureReads::~OutputPictureReads()
{
    view.outputPictures->RenderDone();
    if (made)
        view.outputPictures.reset();
}

QString COrvikCadView::MissingPicturesMessage(const std::vector<MissingPicture>& pictures)
{
    QStringList lines{QStringLiteral("次の画像を読み込めなかったため、その位置には枠と×印だけを出力しました。"),
                      QString()};
    for (const MissingPicture& m : pictures)
        lines << QStringLiteral("%1（%2）").arg(FromCp932(m.path), Why(m.why));
    return lines.join(QLatin1Char('\n'));
}

void COrvikCadView::TellMissingPictures()
{
    if (missedInOutput.empty())
        return;
    const QString text = MissingPicturesMessage(missedInOutput);
    missedInOutput.clear();
    platform::messageBox(text, QString(), MB_OK | MB_ICONEXCLAMATION, this);
}
