#include "platform/BusyCursor.h"

#include <QApplication>
#include <QCursor>
#include <QElapsedTimer>
#include <QEvent>
#include <QGuiApplication>
#include <QThread>
#include <QWidget>
#include <QWindow>

#include <functional>

namespace platform {

namespace {

bool HasWindows()
{
    return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr;
}

int CommandDepth = 0;
BusyCommand::Hook CommandHook = nullptr;

QElapsedTimer ClosedAt;

// Notes that the screen has shown one of the program's windows afresh.
class ExposeWatch : public QObject {
public:
    bool seen = false;
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Expose && watched->isWindowType())
            seen = true;
        return false;
    }
};

// Lets the program's own events in (no input) until done() says so, for at
// most mostMs milliseconds. Syncing with the window system each round makes
// it act on what was asked of it (a window taken away) sooner, but lets the
// input that waits in too.
void LetEventsInUntil(const std::function<bool()>& done, qint64 mostMs, bool syncing)
{
    QElapsedTimer waited;
    waited.start();
    while (!done() && waited.elapsed() < mostMs) {
        if (syncing)
            QGuiApplication::sync();
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents, 5);
        if (!done())
            QThread::msleep(2);
    }
}

// A window that closed just before is still on the screen until the window
// manager takes its frame away; what it covered is shown again only by the
// expose that follows, which is waited for at most a fifth of a second.
void LetTheClosedWindowGo()
{
    ExposeWatch watch;
    QCoreApplication::instance()->installEventFilter(&watch);
    LetEventsInUntil([&watch] { return watch.seen; }, 200, true);
    QCoreApplication::instance()->removeEventFilter(&watch);
}

// Paints every shown window now, over what a window that closed just before
// left on the screen.
void PaintWindowsNow()
{
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        return;
    if (ClosedAt.isValid() && ClosedAt.elapsed() < 1000)
        LetTheClosedWindowGo();
    ClosedAt.invalidate();
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && !w->isMinimized())
            w->repaint();
}

} // namespace

void BusyCursor::show(bool busy)
{
    if (!HasWindows())
        return;
    if (busy)
        QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    else
        QGuiApplication::restoreOverrideCursor();
}

bool BusyCursor::shown()
{
    const QCursor* cursor = HasWindows() ? QGuiApplication::overrideCursor() : nullptr;
    return cursor && cursor->shape() == Qt::WaitCursor;
}

BusyCommand::BusyCommand() : outermost_(CommandDepth++ == 0)
{
    if (!outermost_)
        return;
    PaintWindowsNow();
    if (CommandHook)
        CommandHook(true);
}

BusyCommand::~BusyCommand()
{
    if (--CommandDepth == 0 && CommandHook)
        CommandHook(false);
}

void paintOnceExposed(QWidget& window, int mostMs)
{
    if (!window.isVisible())
        return;
    if (const QWindow* handle = window.windowHandle())
        LetEventsInUntil([handle] { return handle->isExposed(); }, mostMs, false);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    window.repaint();
}

void windowClosed()
{
    ClosedAt.start();
}

void BusyCommand::setHook(Hook hook)
{
    CommandHook = hook;
}

UsualCursor::UsualCursor() : shown_(BusyCursor::shown())
{
    if (shown_)
        QGuiApplication::setOverrideCursor(QCursor(Qt::ArrowCursor));
}

UsualCursor::~UsualCursor()
{
    if (shown_)
        QGuiApplication::restoreOverrideCursor();
}

} // namespace platform
