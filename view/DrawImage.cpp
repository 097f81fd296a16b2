// EntityRenderer: the placed-image drawer. The image file is stretched into
// the entity's rectangle; an image on an off-colour layer is faded, and a
// highlighted or selected one shows as a box in its state colour.

#include "view/EntityRenderer.h"

#include "platform/Encoding.h"
#include "platform/Images.h"

#include "base/FileStamp.h"

#include <QFile>

#include <algorithm>
#include <list>
#include <optional>

namespace {

// Decoded images by path, kept while the file's stamp stays the same. A
// paint never waits for a file: one that cannot be read now (another program
// holds its lock, a save's marker stands beside it) is drawn as missing, and
// that is kept too, so that it is read again only once its stamp changes.
class ImageCache {
public:
    QImage Get(const QString& path)
    {
        const std::optional<FileStamp> stamp = ReadFileStamp(QFile::encodeName(path).toStdString());
        if (!stamp)
            return {};
        for (auto it = entries.begin(); it != entries.end(); ++it) {
            if (it->path != path)
                continue;
            if (it->stamp == *stamp) {
                entries.splice(entries.begin(), entries, it);
                return entries.front().image;
            }
            entries.erase(it);
            break;
        }
        QImage image = platform::readImage(path, nullptr, /*wait=*/false);
        entries.push_front({path, *stamp, image});
        if (entries.size() > MaxEntries)
            entries.pop_back();
        return image;
    }

private:
    static constexpr std::size_t MaxEntries = 8;
    struct Entry {
        QString path;
        FileStamp stamp;
        QImage image; // null: the file could not be read
    };
    std::list<Entry> entries;
};

ImageCache& Images()
{
    static ImageCache cache;
    return cache;
}

} // namespace

void EntityRenderer::DrawImage(const CEntity* e, int state)
{
    DrawKindFigure(e, state);
}

void EntityRenderer::Image(GeoPoint from, GeoPoint to, std::string_view path)
{
    const CEntity* e = current;
    const double x1 = from.x, y1 = from.y, x2 = to.x, y2 = to.y;
    if (!(std::min(x1, x2) <= visibleX1 && std::max(x1, x2) >= visibleX0 && std::min(y1, y2) <= visibleY1 &&
          std::max(y1, y2) >= visibleY0))
        return;
    const platform::Point a = ToPixel(x1, y1), b = ToPixel(x2, y2);
    const int drawState = EffectiveState(e, currentState);
    if (drawState != 0 && drawState != 2) {
        const COLORREF colour = GetStateColor(drawState, e->colour);
        const platform::Pen oldPen = dc.SelectPen(platform::Pen::Make(platform::PenStyle::Solid, 1, colour));
        const platform::Brush oldBrush = dc.SelectBrush(platform::Brush::Solid(colour));
        dc.Rectangle(a.x, a.y, b.x, b.y);
        dc.SelectBrush(oldBrush);
        dc.SelectPen(oldPen);
    } else {
        const QImage image = Images().Get(FromCp932(path));
        if (!image.isNull()) {
            const platform::Rect dest{std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
            if (drawState == 2)
                dc.DrawImage(dest, image, 0.8f, 0.4f);
            else
                dc.DrawImage(dest, image);
        }
    }
    if (e->state == EntityState::Selected)
        DrawGrips(e);
}
