// COrvikCadView: pictures drawn missing. On the screen, where a paint never
// waits, the places of pictures that could not be read now are painted again
// once the retry interval has passed, until their files read; a page, a
// metafile or a picture reads them as any reader does and names the files
// still missing once it is made.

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
    settings.waitForPictures = output;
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
    // A file that holds no picture is not tried until it changes.
    if (picture.why == platform::ImageReadError::NotAnImage)
        return;
    const bool noted = std::any_of(missedOnScreen.begin(), missedOnScreen.end(), [&](const MissingPicture& m) {
        return m.path == picture.path && m.x0 == picture.x0 && m.y0 == picture.y0 && m.x1 == picture.x1 &&
               m.y1 == picture.y1;
    });
    if (!noted)
        missedOnScreen.push_back(picture);
    if (!pictureRetry->isActive())
        pictureRetry->start();
}

bool COrvikCadView::PicturesAwaitRetry() const
{
    return !missedOnScreen.empty() && pictureRetry->isActive();
}

void COrvikCadView::RetryMissingPictures()
{
    pictureRetry->stop();
    std::vector<MissingPicture> missed;
    missed.swap(missedOnScreen);
    for (const MissingPicture& m : missed) {
        ModelBox box;
        box.Add(m.x0, m.y0);
        box.Add(m.x1, m.y1);
        InvalidateModelBox(box);
    }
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
