// EntityRenderer: the placed-image drawer. The image file is stretched into
// the entity's rectangle; an image on an off-colour layer is faded, and a
// highlighted or selected one shows as a box in its state colour. An image
// whose file gives no picture shows where it stands: its rectangle framed
// and crossed.

#include "view/EntityRenderer.h"
#include "view/PictureCache.h"

#include "platform/Encoding.h"

#include <algorithm>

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
        const platform::Rect dest{std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
        // A page or an output reads the file as its reads do, waiting for it
        // once; the screen never waits.
        const QString file = FromCp932(path);
        const PictureCache::Picture picture =
            settings.outputPictures ? settings.outputPictures->Get(file) : Pictures().Get(file, false);
        if (!picture.image.isNull()) {
            if (drawState == 2)
                dc.DrawImage(dest, picture.image, 0.8f, 0.4f);
            else
                dc.DrawImage(dest, picture.image);
        } else {
            const Look look = LookOf(e, drawState);
            const platform::Pen oldPen =
                SelectDrawerPen(platform::Pen::Make(platform::PenStyle::Solid, look.width, look.colour));
            const platform::Brush oldBrush = dc.SelectBrush(platform::Brush::NullBrush());
            dc.Rectangle(dest.left, dest.top, dest.right, dest.bottom);
            dc.MoveTo(dest.left, dest.top);
            dc.LineTo(dest.right, dest.bottom);
            dc.MoveTo(dest.left, dest.bottom);
            dc.LineTo(dest.right, dest.top);
            dc.SelectBrush(oldBrush);
            dc.SelectPen(oldPen);
            if (settings.pictureMissing)
                settings.pictureMissing({std::string(path), picture.error, x1, y1, x2, y2});
        }
    }
    if (e->state == EntityState::Selected)
        DrawGrips(e);
}
