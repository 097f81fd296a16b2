#include "platform/ItemViews.h"

#include <QAbstractItemView>
#include <QEvent>
#include <QMouseEvent>

namespace platform {

namespace {

// Sits on a view's viewport and keeps the right button's presses, releases
// and double clicks from it. The context menu event is made from the press
// apart from it, so the menu still opens.
class RightButtonChoosesNothing : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
            if (static_cast<QMouseEvent*>(event)->button() == Qt::RightButton)
                return true;
            break;
        default:
            break;
        }
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

void chooseWithLeftButtonOnly(QAbstractItemView& view)
{
    view.viewport()->installEventFilter(new RightButtonChoosesNothing(&view));
}

} // namespace platform
