#include "platform/BusyCursor.h"

#include <QApplication>
#include <QCursor>
#include <QElapsedTimer>
#include <QEvent>
#include <QGuiApplication>
#include <QThread>
#include <QWidget>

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

// A window that closed just before is still on the screen until the window
// manager takes its frame away; what it covered is shown again only by the
// expose that follows. The program's own events (no input) are let in until
// that has come, for at most a fifth of a second.
void LetTheClosedWindowGo()
{
    ExposeWatch watch;
    QCoreApplication::instance()->installEventFilter(&watch);
    QElapsedTimer waited;
    waited.start();
    while (!watch.seen && waited.elapsed() < 200) {
        QGuiApplication::sync();
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents, 5);
        if (!watch.seen)
            QThread::msleep(2);
    }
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
